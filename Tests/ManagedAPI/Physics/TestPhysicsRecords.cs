using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestPhysicsRecords
    {
        public static void TheHitRecordReadsWhatNativeCodeWritesAtItsOffsets()
        {
            RaycastHit hit = new RaycastHit();
            PhysicsProbe.FillHitAtNativeOffsets(ref hit);
            Assert.IsTrue(hit.point == new Vector3(1, 2, 3), "point at 0");
            Assert.IsTrue(hit.normal == new Vector3(4, 5, 6), "normal at 12");
            Assert.AreEqual(7, hit.triangleIndex, "triangle at 24");
            Assert.AreEqual(8.0f, hit.distance, "distance at 28");
            Assert.IsTrue(hit.barycentricCoordinate == new Vector3(0.25f, 0.25f, 0.5f), "pair at 32");
        }

        public static void ADefaultHitHasNoColliderAndTheFirstBarycentricCorner()
        {
            RaycastHit hit = new RaycastHit();
            Assert.IsTrue(hit.barycentricCoordinate == new Vector3(1, 0, 0), "(1, 0, 0)");
            Assert.IsTrue(hit.textureCoord == Vector2.zero, "no texture coordinate");
            Assert.IsTrue(hit.textureCoord1 == hit.textureCoord2, "sets 1 and 2 agree");
            Assert.IsNull(hit.rigidbody, "no rigidbody");
            Assert.IsNull(hit.transform, "no transform");
            Assert.Throws<NullReferenceException>(() => { Vector2 c = hit.lightmapCoord; }, "the light-map coordinate needs a collider");
            hit.barycentricCoordinate = new Vector3(0.2f, 0.3f, 0.9f);
            Vector3 b = hit.barycentricCoordinate;
            Assert.IsTrue(Math.Abs(b.x - 0.5f) < 1e-6f && b.y == 0.2f && b.z == 0.3f, "z dropped: " + b);
        }

        public static void AHitNamesTheBodyOnAParentAndItsTransform()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                GameObject parent = scene.Make("Parent", Vector3.zero);
                Rigidbody body = (Rigidbody)parent.AddComponent("Rigidbody");
                body.useGravity = false;
                GameObject child = scene.Make("Child", new Vector3(0, 0, 5));
                child.transform.parent = parent.transform;
                BoxCollider box = (BoxCollider)child.AddComponent("BoxCollider");
                box.size = Vector3.one;
                RaycastHit hit;
                Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 1), out hit), "a hit");
                Assert.IsTrue(hit.collider == box, "the child's collider");
                Assert.IsTrue(hit.rigidbody == body, "the parent's body");
                Assert.IsTrue(hit.transform == parent.transform, "the body's transform, not the collider's");
                Assert.IsTrue(hit.textureCoord == Vector2.zero, "a box has no texture coordinates");

                RaycastHit[] all = Physics.RaycastAll(Vector3.zero, new Vector3(0, 0, 1));
                Assert.AreEqual(1, all.Length, "one in the array");
                Assert.IsTrue(all[0].collider == box, "with its collider converted");
                GC.Collect();
                Assert.IsTrue(all[0].collider == box, "still there after a collection");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void WheelRecordsSetEachFieldAlone()
        {
            WheelHit hit = new WheelHit();
            hit.force = 3;
            hit.forwardSlip = 0.5f;
            Assert.AreEqual(0.5f, hit.forwardSlip, "forward slip");
            Assert.AreEqual(3.0f, hit.force, "force kept");
            WheelFrictionCurve curve = new WheelFrictionCurve();
            curve.asymptoteSlip = 2;
            curve.stiffnessFactor = 1;
            Assert.AreEqual(2.0f, curve.asymptoteSlip, "asymptote slip");
            Assert.AreEqual(0.0f, curve.extremumSlip, "others untouched");
        }

        public static void OverlapsReturnColliderArrays()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                Assert.AreEqual(0, Physics.OverlapSphere(new Vector3(500, 500, 500), 1).Length, "nothing in range: empty, not null");
                BoxCollider box = scene.Box(Vector3.zero, Vector3.one);
                SphereCollider sphere = scene.Sphere(new Vector3(2, 0, 0), 0.5f);
                Collider[] found = Physics.OverlapSphere(new Vector3(1, 0, 0), 0.6f);
                Assert.AreEqual(2, found.Length, "both");
                Assert.IsTrue((found[0] == box && found[1] == sphere) || (found[0] == sphere && found[1] == box), "as their classes");
            }
            finally
            {
                scene.Dispose();
            }
        }
    }
}
