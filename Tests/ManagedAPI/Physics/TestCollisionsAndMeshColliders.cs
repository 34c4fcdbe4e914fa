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

    // Records the trigger messages, with the collider they name.
    public class TriggerRecorder : MonoBehaviour
    {
        public static readonly List<string> log = new List<string>();
        public static readonly List<Collider> others = new List<Collider>();

        void OnTriggerEnter(Collider other) { Add("enter", other); }
        void OnTriggerStay(Collider other) { Add("stay", other); }
        void OnTriggerExit(Collider other) { Add("exit", other); }

        private void Add(string what, Collider other)
        {
            others.Add(other);
            log.Add(name + " " + what + " " + (other != null ? other.name : "null"));
        }
    }

    // A handler that takes no argument receives the message all the same.
    public class TriggerCounter : MonoBehaviour
    {
        public static int enters;

        void OnTriggerEnter() { ++enters; }
    }

    public static class TestCollisionsAndMeshColliders
    {
        // A bullet (kinematic, a sphere trigger) moved through a fish (kinematic, a box) 0.5 a step:
        // both hear of the other at the steps the overlap begins, lasts and ends.
        public static void TriggerMessagesReachBehavioursWithTheOtherCollider()
        {
            PhysicsScene scene = new PhysicsScene();
            TriggerRecorder.log.Clear();
            TriggerRecorder.others.Clear();
            TriggerCounter.enters = 0;
            try
            {
                BoxCollider fish = scene.Box(Vector3.zero, new Vector3(1, 1, 1));
                fish.gameObject.name = "Fish";
                scene.Body(fish).isKinematic = true;
                fish.gameObject.AddComponentOfType(typeof(TriggerRecorder));
                fish.gameObject.AddComponentOfType(typeof(TriggerCounter));
                SphereCollider bullet = scene.Sphere(new Vector3(-3, 0, 0), 0.25f);
                bullet.gameObject.name = "Bullet";
                bullet.isTrigger = true;
                scene.Body(bullet).isKinematic = true;
                bullet.gameObject.AddComponentOfType(typeof(TriggerRecorder));
                var steps = new List<string>();
                for (int k = 1; k <= 8; ++k)
                {
                    bullet.transform.position = new Vector3(-3 + 0.5f * k, 0, 0);
                    PhysicsProbe.Step(1);
                    TriggerRecorder.log.Sort(StringComparer.Ordinal);
                    if (TriggerRecorder.log.Count > 0)
                        steps.Add(k + ": " + string.Join(", ", TriggerRecorder.log.ToArray()));
                    TriggerRecorder.log.Clear();
                }
                Assert.AreEqual("5: Bullet enter Fish, Fish enter Bullet | 6: Bullet stay Fish, Fish stay Bullet | "
                                + "7: Bullet stay Fish, Fish stay Bullet | 8: Bullet exit Fish, Fish exit Bullet",
                                string.Join(" | ", steps.ToArray()), "messages by step");
                Assert.IsTrue(TriggerRecorder.others.Contains(fish) && TriggerRecorder.others.Contains(bullet), "the colliders themselves");
                Assert.AreEqual(1, TriggerCounter.enters, "the argument-less handler");
            }
            finally
            {
                scene.Dispose();
            }
        }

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

        // Each primitive with its built-in mesh registered: the collider of its kind, fitted to the
        // mesh (a ray from outside meets it where the mesh's surface is), the capsule and the
        // cylinder two high, and the one default material they all draw with.
        public static void EachPrimitiveHasTheColliderOfItsShape()
        {
            var cases = new[] {
                new { type = PrimitiveType.Sphere, name = "Sphere", mesh = "New-Sphere.fbx", id = 10207, collider = typeof(SphereCollider), from = new Vector3(0, 10, 0), meets = 9.5f },
                new { type = PrimitiveType.Capsule, name = "Capsule", mesh = "New-Capsule.fbx", id = 10208, collider = typeof(CapsuleCollider), from = new Vector3(0, 10, 0), meets = 9.0f },
                new { type = PrimitiveType.Cylinder, name = "Cylinder", mesh = "New-Cylinder.fbx", id = 10206, collider = typeof(CapsuleCollider), from = new Vector3(0, 10, 0), meets = 9.0f },
                new { type = PrimitiveType.Cube, name = "Cube", mesh = "Cube.fbx", id = 10202, collider = typeof(BoxCollider), from = new Vector3(0, 10, 0), meets = 9.5f },
                new { type = PrimitiveType.Plane, name = "Plane", mesh = "New-Plane.fbx", id = 10209, collider = typeof(MeshCollider), from = new Vector3(4.5f, 10, -4.5f), meets = 10.0f },
                new { type = PrimitiveType.Quad, name = "Quad", mesh = "Quad.fbx", id = 10210, collider = typeof(MeshCollider), from = new Vector3(0.4f, 0.4f, -10), meets = 10.0f },
            };
            var made = new List<VortaEngine.Object>();
            try
            {
                Material shared = null;
                foreach (var c in cases)
                {
                    Mesh mesh = new Mesh();
                    made.Add(mesh);
                    Assert.IsTrue(ShadingProbe.BuildPrimitiveMesh(mesh, c.mesh), "the built-in " + c.mesh);
                    NativeProbe.RegisterBuiltinResource(c.id, mesh);
                    GameObject primitive = GameObject.CreatePrimitive(c.type);
                    made.Add(primitive);
                    Assert.AreEqual(c.name, primitive.name, "name of " + c.type);
                    Component[] components = primitive.GetComponentsOfType(typeof(Component));
                    Assert.AreEqual(4, components.Length, "components of " + c.name);
                    Assert.IsTrue(components[1] is MeshFilter && ((MeshFilter)components[1]).sharedMesh == mesh, "the built-in mesh on " + c.name);
                    Assert.IsTrue(components[2].GetType() == c.collider, c.name + " has a " + c.collider.Name + ", not " + components[2].GetType().Name);
                    Assert.IsTrue(components[3] is Renderer, "then the renderer of " + c.name);
                    Collider collider = primitive.collider;
                    Assert.IsTrue(collider == components[2], "the collider shortcut on " + c.name);
                    if (collider is CapsuleCollider)
                        Assert.AreEqual(2.0f, ((CapsuleCollider)collider).height, "height of " + c.name);
                    if (collider is MeshCollider)
                        Assert.IsTrue(((MeshCollider)collider).sharedMesh == mesh, "the mesh collider of " + c.name + " cooks the built-in mesh");
                    Vector3 inward = c.type == PrimitiveType.Quad ? new Vector3(0, 0, 1) : new Vector3(0, -1, 0);
                    RaycastHit hit;
                    Assert.IsTrue(collider.Raycast(new Ray(c.from, inward), out hit, 100), "a ray meets " + c.name);
                    Assert.IsTrue(Mathf.Abs(hit.distance - c.meets) < 1e-3f, "the surface of " + c.name + " is " + c.meets + " away, not " + hit.distance);
                    Material material = ShadingProbe.RendererMaterial(primitive);
                    Assert.IsNotNull(material, c.name + " draws a material");
                    if (shared == null)
                        shared = material;
                    Assert.IsTrue(material == shared, c.name + " draws the shared default material");
                }
            }
            finally
            {
                for (int i = made.Count - 1; i >= 0; --i)
                    VortaEngine.Object.DestroyImmediate(made[i], false);
            }
        }
    }
}
