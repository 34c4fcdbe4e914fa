using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestPhysicsQueries
    {
        public static void MasklessOverloadsLeaveOutLayerTwoButTheMasklessOverlapSphereDoesNot()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                BoxCollider box = scene.Box(new Vector3(0, 0, 5), new Vector3(1, 1, 1));
                box.gameObject.layer = 2;
                Vector3 origin = Vector3.zero;
                Vector3 forward = new Vector3(0, 0, 1);
                RaycastHit hit;
                Assert.IsFalse(Physics.Raycast(origin, forward), "ray, mask -5");
                Assert.IsFalse(Physics.Raycast(origin, forward, out hit), "ray with hit, mask -5");
                Assert.IsFalse(Physics.Linecast(origin, new Vector3(0, 0, 10)), "line, mask -5");
                Assert.IsFalse(Physics.CheckSphere(new Vector3(0, 0, 5), 1), "check, mask -5");
                Assert.IsFalse(Physics.SphereCast(origin, 0.2f, forward, out hit), "sphere cast, mask -5");
                Assert.AreEqual(0, Physics.RaycastAll(origin, forward).Length, "all hits, mask -5");
                Assert.AreEqual(1, Physics.OverlapSphere(new Vector3(0, 0, 5), 1).Length, "overlap, mask -1");
                Assert.AreEqual(0, Physics.OverlapSphere(new Vector3(0, 0, 5), 1, -5).Length, "overlap, mask -5");
                Assert.IsTrue(Physics.Raycast(origin, forward, 100, -1), "ray, mask -1");
                Assert.IsTrue(Physics.Raycast(origin, forward, out hit, 100, 1 << 2), "ray, layer 2 only");
                Assert.IsTrue(hit.collider == box, "the box");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void CastsWithoutADistanceAreUnbounded()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                SphereCollider near = scene.Sphere(new Vector3(0, 0, 999000), 1);
                scene.Sphere(new Vector3(10, 0, 1001000), 1);
                RaycastHit hit;
                Assert.IsTrue(Physics.SphereCast(Vector3.zero, 0.5f, new Vector3(0, 0, 1), out hit), "999,000 away");
                Assert.IsTrue(hit.collider == near, "the near sphere");
                Assert.IsTrue(Math.Abs(hit.distance - 998998.5f) < 1.0f, "distance " + hit.distance);
                Assert.IsFalse(Physics.SphereCast(new Vector3(10, 0, 0), 0.5f, new Vector3(0, 0, 1), out hit), "1,001,000 away");
                Assert.IsTrue(Physics.Raycast(new Vector3(10, 0, 0), new Vector3(0, 0, 1)), "a ray goes any distance");
                Assert.AreEqual(1, Physics.SphereCastAllInfinite(Vector3.zero, 0.5f, new Vector3(0, 0, 1)).Length, "sphere cast all");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void DirectionsAreNormalisedAndDegenerateOnesFindNothing()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                BoxCollider box = scene.Box(new Vector3(0, 0, 5), new Vector3(1, 1, 1));
                RaycastHit unit, longer;
                Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 1), out unit, 10), "unit direction");
                Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 2), out longer, 10), "direction of length 2");
                Assert.AreEqual(unit.distance, longer.distance, "the same distance");
                Assert.IsTrue(unit.point == longer.point, "the same point");
                Assert.IsTrue(Physics.CapsuleCast(new Vector3(0, 0, 0), new Vector3(0, 0.2f, 0), 0.1f, new Vector3(0, 0, 40)), "capsule, long direction");

                Vector3[] degenerate = { Vector3.zero, new Vector3(0, 0, 0.00001f), new Vector3(float.NaN, 0, 1) };
                foreach (Vector3 direction in degenerate)
                {
                    RaycastHit hit = new RaycastHit();
                    Assert.IsFalse(Physics.Raycast(Vector3.zero, direction, out hit, 10, -1), "hit form " + direction);
                    Assert.IsNull(hit.collider, "no collider " + direction);
                    Assert.IsFalse(Physics.Raycast(Vector3.zero, direction, 10, -1), "test form " + direction);
                    RaycastHit[] all = Physics.RaycastAll(Vector3.zero, direction, 10, -1);
                    Assert.IsNotNull(all, "an array " + direction);
                    Assert.AreEqual(0, all.Length, "empty " + direction);
                    Assert.AreEqual(0, Physics.CapsuleCastAll(Vector3.zero, Vector3.zero, 0.1f, direction).Length, "capsule all " + direction);
                    Assert.AreEqual(0, Physics.SphereCastAll(Vector3.zero, 0.1f, direction).Length, "sphere all " + direction);
                }
                Vector3 p = new Vector3(0, 0, 1);
                Assert.IsFalse(Physics.Linecast(p, p), "a line of length 0");
                Assert.IsTrue(Physics.Linecast(Vector3.zero, new Vector3(0, 0, 6)), "through the box");
                Assert.IsFalse(Physics.Linecast(Vector3.zero, new Vector3(0, 0, 4)), "short of the box");
                Assert.IsTrue(box != null, "box kept");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void SphereAndCapsuleFormsAgree()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                scene.Box(new Vector3(0, 0, 5), new Vector3(2, 2, 2));
                RaycastHit sphereHit, capsuleHit;
                Vector3 origin = new Vector3(0.5f, 0, 0);
                Vector3 forward = new Vector3(0, 0, 1);
                Assert.IsTrue(Physics.SphereCast(origin, 0.5f, forward, out sphereHit, 20, -5), "sphere cast");
                Assert.IsTrue(Physics.CapsuleCast(origin, origin, 0.5f, forward, out capsuleHit, 20, -5), "capsule cast");
                Assert.AreEqual(capsuleHit.distance, sphereHit.distance, "same distance");
                Assert.IsTrue(Math.Abs(sphereHit.distance - 3.5f) < 1e-3f, "touches at 3.5: " + sphereHit.distance);
                Assert.AreEqual(Physics.CapsuleCast(origin, origin, 0.5f, forward, out capsuleHit, 20, -5),
                                Physics.CapsuleCast(origin, origin, 0.5f, forward, 20, -5), "the test form answers alike");
                Assert.IsTrue(Physics.SphereCast(new Ray(origin, forward), 0.5f), "ray form");
                Assert.AreEqual(1, Physics.SphereCastAll(new Ray(origin, forward), 0.5f, 20).Length, "all, ray form");
                Assert.IsTrue(Physics.RaycastTestDistance(new Ray(origin, forward), 10), "named test overload");
                Assert.IsFalse(Physics.RaycastTestDistance(new Ray(origin, forward), 3), "named test overload, short");
                Assert.IsTrue(Physics.RaycastTestInfinite(new Ray(origin, forward)), "named unbounded overload");
                Assert.IsTrue(Physics.RaycastHitMasked(new Ray(origin, forward), out sphereHit, 10, -1), "named masked overload");
                Assert.IsTrue(Math.Abs(sphereHit.distance - 4) < 1e-4f, "ray distance 4");
                Assert.IsTrue(Physics.RaycastHitInfinite(new Ray(origin, forward), out sphereHit), "named unbounded hit overload");
                Assert.IsTrue(Physics.CheckCapsule(new Vector3(0, 0, 3), new Vector3(0, 0, 3.5f), 0.6f), "capsule check");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void SettingsTheirAliasesAndThePenaltyForce()
        {
            float before = Physics.bounceThreshold;
            Physics.bounceTreshold = 3.5f;
            Assert.AreEqual(3.5f, Physics.bounceThreshold, "the alias writes the setting");
            Physics.bounceThreshold = 1.25f;
            Assert.AreEqual(1.25f, Physics.bounceTreshold, "and reads it");
            Physics.bounceThreshold = before;

            Physics.penetrationPenaltyForce = 5;
            Assert.AreEqual(0.0f, Physics.penetrationPenaltyForce, "always 0");

            Vector3 gravity = Physics.gravity;
            Physics.gravity = new Vector3(0, -3, 0);
            Assert.IsTrue(Physics.gravity == new Vector3(0, -3, 0), "gravity");
            Physics.gravity = gravity;

            Physics.IgnoreLayerCollision(8, 9);
            Assert.IsTrue(Physics.GetIgnoreLayerCollision(9, 8), "two arguments ignore");
            Physics.IgnoreLayerCollision(8, 9, false);
            Assert.IsFalse(Physics.GetIgnoreLayerCollision(8, 9), "and back");
            Assert.AreEqual(1, PhysicsProbe.BoolByte(true), "booleans arrive as one byte");
        }

        public static void IgnoreCollisionNeedsBothColliders()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                BoxCollider box = scene.Box(Vector3.zero, Vector3.one);
                NullReferenceException e = Assert.Throws<NullReferenceException>(() => Physics.IgnoreCollision(null, box, true), "null first");
                Assert.AreEqual("", e.Message, "empty message");
                Assert.Throws<NullReferenceException>(() => Physics.IgnoreCollision(box, null), "null second");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void ATouchRayThroughAUICameraHitsTheFrontBox()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                GameObject cameraObject = scene.Make("UICamera", new Vector3(0, 0, -10));
                Camera camera = (Camera)cameraObject.AddComponent("Camera");
                camera.orthographic = true;
                camera.orthographicSize = 5;
                camera.nearClipPlane = 0.3f;
                camera.farClipPlane = 30;
                BoxCollider front = scene.Box(new Vector3(1, 1, 0), new Vector3(2, 2, 0.5f));
                BoxCollider back = scene.Box(new Vector3(1, 1, 5), new Vector3(4, 4, 0.5f));
                BoxCollider beyond = scene.Box(new Vector3(-3, -3, 15), new Vector3(2, 2, 0.5f));
                beyond.gameObject.layer = 5;
                // Pixels of the world point (x, y) under the orthographic camera.
                Rect rect = camera.pixelRect;
                float pixelsPerUnit = rect.height * 0.5f / camera.orthographicSize;
                Func<float, float, Vector3> pixel = (x, y) => new Vector3(rect.x + rect.width * 0.5f + x * pixelsPerUnit, rect.y + rect.height * 0.5f + y * pixelsPerUnit, 0);
                Ray ray = camera.ScreenPointToRay(pixel(1, 1));
                RaycastHit hit;
                Assert.IsTrue(Physics.Raycast(ray, out hit, camera.farClipPlane, camera.cullingMask), "a hit along " + ray);
                Assert.IsTrue(hit.collider == front, "the front box");
                Assert.IsTrue(hit.transform == front.transform, "its transform");
                Assert.IsTrue(back != null, "the back box stays behind it");
                Ray corner = camera.ScreenPointToRay(pixel(-3, -3));
                Assert.IsTrue(Physics.Raycast(corner, out hit, camera.farClipPlane, -1), "within the far clip");
                Assert.IsTrue(hit.collider == beyond, "the far box");
                Assert.IsFalse(Physics.Raycast(corner, out hit, camera.farClipPlane, ~(1 << 5)), "its layer masked out");
                Assert.IsFalse(Physics.Raycast(corner, out hit, 20, -1), "past a nearer far clip");
            }
            finally
            {
                scene.Dispose();
            }
        }
    }
}
