using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // Records what the collision messages carry.
    public class CollisionRecorder : MonoBehaviour
    {
        public static readonly List<string> log = new List<string>();
        public static readonly List<Collision> received = new List<Collision>();

        void OnCollisionEnter(Collision collision)
        {
            received.Add(collision);
            log.Add(name + " enter " + (collision != null ? collision.collider.name : "null"));
        }
    }

    public static class TestCollisionsAndMeshColliders
    {
        public static void CollisionMessagesCarryTheOtherSideAndItsContacts()
        {
            PhysicsScene scene = new PhysicsScene();
            CollisionRecorder.log.Clear();
            CollisionRecorder.received.Clear();
            try
            {
                SphereCollider ball = scene.Sphere(new Vector3(0, 0, 0), 0.5f);
                ball.gameObject.name = "Ball";
                Rigidbody body = scene.Body(ball);
                body.velocity = new Vector3(5, 0, 0);
                ball.gameObject.AddComponentOfType(typeof(CollisionRecorder));
                BoxCollider wall = scene.Box(new Vector3(1.2f, 0, 0), new Vector3(0.5f, 4, 4));
                wall.gameObject.name = "Wall";
                wall.gameObject.AddComponentOfType(typeof(CollisionRecorder));
                for (int step = 0; step < 20 && CollisionRecorder.received.Count < 2; ++step)
                    PhysicsProbe.Step(1);
                Assert.AreEqual(2, CollisionRecorder.received.Count, string.Join(", ", CollisionRecorder.log.ToArray()));
                Collision atBall = CollisionRecorder.received[0].collider == wall ? CollisionRecorder.received[0] : CollisionRecorder.received[1];
                Collision atWall = CollisionRecorder.received[0].collider == wall ? CollisionRecorder.received[1] : CollisionRecorder.received[0];
                Assert.IsTrue(atBall.collider == wall && atWall.collider == ball, "each side sees the other");
                Assert.IsNull(atBall.rigidbody, "the wall has no body");
                Assert.IsTrue(atWall.rigidbody == body, "the ball's body");
                Assert.IsTrue(atBall.transform == wall.transform && atWall.gameObject == ball.gameObject, "transform and game object");
                Assert.IsTrue(atBall.contacts.Length > 0 && atWall.contacts.Length == atBall.contacts.Length, "contacts on both sides");
                ContactPoint a = atBall.contacts[0], w = atWall.contacts[0];
                Assert.IsTrue((a.normal + w.normal).magnitude < 1e-4f, "the other side's normals are negated: " + a.normal + " " + w.normal);
                Assert.IsTrue(a.thisCollider == ball && a.otherCollider == wall, "the ball's contact names it first");
                Assert.IsTrue(w.thisCollider == wall && w.otherCollider == ball, "the wall's names the wall first");
                Assert.IsTrue((atBall.relativeVelocity + atWall.relativeVelocity).magnitude < 1e-4f, "relative velocities mirror each other");
                Assert.IsTrue(atBall.contacts == atBall.contacts, "the same array each time");
                int seen = 0;
                foreach (ContactPoint p in atBall)
                    seen += p.thisCollider == ball ? 1 : 0;
                Assert.AreEqual(atBall.contacts.Length, seen, "the enumerator walks the contacts");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void AContactRecordBecomesEachSidesCollisionThroughTheModuleInterface()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                SphereCollider ball = scene.Sphere(new Vector3(0, 0, 0), 0.5f);
                Rigidbody body = scene.Body(ball);
                BoxCollider wall = scene.Box(new Vector3(3, 0, 0), new Vector3(1, 1, 1));
                BoxCollider gone = scene.Box(new Vector3(6, 0, 0), new Vector3(1, 1, 1));
                int goneID = gone.instanceIdentifier;
                VortaEngine.Object.DestroyImmediate(gone.gameObject, false);
                // Side 0 is the ball, side 1 the wall; the record's velocity is side 0's minus side 1's
                // and its normal points from side 1 to side 0.
                Vector3 velocity = new Vector3(1, 2, 3);
                Vector3 point = new Vector3(0.5f, 0, 0);
                Vector3 normal = new Vector3(-1, 0, 0);
                Collision atBall = PhysicsProbe.ConvertContactRecord(0, ball.instanceIdentifier, wall.instanceIdentifier, body.instanceIdentifier, 0, ref velocity, ref point, ref normal);
                Collision atWall = PhysicsProbe.ConvertContactRecord(1, ball.instanceIdentifier, wall.instanceIdentifier, body.instanceIdentifier, 0, ref velocity, ref point, ref normal);
                Assert.IsTrue(atBall != null && atWall != null, "both sides converted");
                Assert.AreEqual(-velocity, atBall.relativeVelocity, "the ball sees the wall's velocity minus its own");
                Assert.AreEqual(velocity, atWall.relativeVelocity, "the wall sees the ball's minus its own");
                Assert.IsTrue(atBall.collider == wall && atBall.rigidbody == null, "the ball meets the wall, which has no body");
                Assert.IsTrue(atWall.collider == ball && atWall.rigidbody == body, "the wall meets the ball and its body");
                Assert.AreEqual(1, atBall.contacts.Length, "one contact");
                ContactPoint b = atBall.contacts[0], w = atWall.contacts[0];
                Assert.AreEqual(point, b.point, "point");
                Assert.AreEqual(point, w.point, "the same point");
                Assert.AreEqual(normal, b.normal, "towards the ball");
                Assert.AreEqual(-normal, w.normal, "towards the wall");
                Assert.IsTrue(b.thisCollider == ball && b.otherCollider == wall, "the ball's contact names it first");
                Assert.IsTrue(w.thisCollider == wall && w.otherCollider == ball, "the wall's names the wall first");
                // A side gone by delivery converts to no object rather than a stale one.
                Collision fromGone = PhysicsProbe.ConvertContactRecord(0, ball.instanceIdentifier, goneID, body.instanceIdentifier, 0, ref velocity, ref point, ref normal);
                Assert.IsTrue(fromGone != null && fromGone.collider == null, "no collider for a destroyed one");
                Assert.IsTrue(fromGone.contacts[0].otherCollider == null, "nor in its contact");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void AHitOnAMeshColliderReadsTheTrianglesTextureCoordinates()
        {
            PhysicsScene scene = new PhysicsScene();
            Mesh mesh = new Mesh();
            try
            {
                mesh.vertices = new Vector3[] { new Vector3(-1, -1, 0), new Vector3(1, -1, 0), new Vector3(-1, 1, 0), new Vector3(1, 1, 0) };
                mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) };
                mesh.triangles = new int[] { 0, 2, 1, 1, 2, 3 };
                GameObject quad = scene.Make("Quad", new Vector3(0, 0, 5));
                MeshCollider collider = (MeshCollider)quad.AddComponent("MeshCollider");
                collider.sharedMesh = mesh;
                Assert.IsTrue(collider.mesh == mesh && collider.sharedMesh == mesh, "both names read the mesh");
                Assert.IsFalse(collider.convex, "not convex");
                collider.smoothSphereCollisions = true;
                Assert.IsTrue(collider.smoothSphereCollisions, "smooth spheres kept");
                RaycastHit hit;
                Assert.IsTrue(Physics.Raycast(new Vector3(0.5f, -0.2f, 0), new Vector3(0, 0, 1), out hit), "the quad is hit");
                Assert.IsTrue(hit.collider == collider, "the mesh collider");
                Vector2 uv = hit.textureCoord;
                Assert.IsTrue(Math.Abs(uv.x - 0.75f) < 1e-3f && Math.Abs(uv.y - 0.4f) < 1e-3f, "uv at the hit: " + uv);
                Assert.IsTrue(hit.textureCoord2 == uv, "no second set: the first");
                collider.mesh = null;
                Assert.IsNull(collider.sharedMesh, "cleared through the second name");
                Assert.IsTrue(hit.textureCoord == Vector2.zero, "without a mesh (0, 0)");
            }
            finally
            {
                scene.Dispose();
                VortaEngine.Object.DestroyImmediate(mesh, false);
            }
        }

        public static void CapsulesAndCylindersAreTwoHigh()
        {
            foreach (PrimitiveType type in new[] { PrimitiveType.Capsule, PrimitiveType.Cylinder })
            {
                GameObject primitive = GameObject.CreatePrimitive(type);
                CapsuleCollider capsule = (CapsuleCollider)primitive.collider;
                Assert.IsNotNull(capsule, "a capsule collider on " + type);
                Assert.AreEqual(2.0f, capsule.height, "height of " + type);
                VortaEngine.Object.DestroyImmediate(primitive, false);
            }
        }
    }
}
