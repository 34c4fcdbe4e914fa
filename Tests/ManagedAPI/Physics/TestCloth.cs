using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestCloth
    {
        // A square sheet of 2 x 2 quads, side 1, in the x-z plane, facing up.
        private static Mesh Sheet()
        {
            Mesh mesh = new Mesh();
            Vector3[] vertices = new Vector3[9];
            Vector3[] normals = new Vector3[9];
            Vector2[] uv = new Vector2[9];
            for (int z = 0; z < 3; ++z)
                for (int x = 0; x < 3; ++x)
                {
                    vertices[z * 3 + x] = new Vector3(x * 0.5f - 0.5f, 0, z * 0.5f - 0.5f);
                    normals[z * 3 + x] = new Vector3(0, 1, 0);
                    uv[z * 3 + x] = new Vector2(x * 0.5f, z * 0.5f);
                }
            mesh.vertices = vertices;
            mesh.normals = normals;
            mesh.uv = uv;
            mesh.triangles = new int[] { 0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 3, 6, 4, 4, 6, 7, 4, 7, 5, 5, 7, 8 };
            return mesh;
        }

        private static InteractiveCloth MakeCloth(PhysicsScene scene, Vector3 position, Mesh mesh)
        {
            InteractiveCloth cloth = (InteractiveCloth)scene.Make("Cloth", position).AddComponent("InteractiveCloth");
            cloth.mesh = mesh;
            return cloth;
        }

        public static void MembersReachTheNativeCloth()
        {
            PhysicsScene scene = new PhysicsScene();
            Mesh mesh = Sheet();
            try
            {
                InteractiveCloth cloth = MakeCloth(scene, new Vector3(0, 5, 0), mesh);
                Assert.IsTrue(cloth.mesh == mesh, "the mesh");
                cloth.bendingStiffness = 0.5f;
                cloth.stretchingStiffness = 0.75f;
                cloth.damping = 0.25f;
                cloth.thickness = 0.1f;
                cloth.externalAcceleration = new Vector3(1, 2, 3);
                cloth.randomAcceleration = new Vector3(0, 0, 4);
                cloth.useGravity = false;
                cloth.selfCollision = true;
                cloth.friction = 0.3f;
                cloth.density = 2;
                cloth.pressure = 1.5f;
                cloth.collisionResponse = 0.4f;
                cloth.tearFactor = 0.5f;
                cloth.attachmentTearFactor = 0.6f;
                cloth.attachmentResponse = 0.7f;
                Assert.AreEqual(0.5f, cloth.bendingStiffness, "bending stiffness");
                Assert.AreEqual(0.75f, cloth.stretchingStiffness, "stretching stiffness");
                Assert.AreEqual(0.25f, cloth.damping, "damping");
                Assert.AreEqual(0.1f, cloth.thickness, "thickness");
                Assert.AreEqual(new Vector3(1, 2, 3), cloth.externalAcceleration, "external acceleration");
                Assert.AreEqual(new Vector3(0, 0, 4), cloth.randomAcceleration, "random acceleration");
                Assert.IsFalse(cloth.useGravity, "gravity");
                Assert.IsTrue(cloth.selfCollision, "self-collision");
                Assert.AreEqual(0.3f, cloth.friction, "friction");
                Assert.AreEqual(2.0f, cloth.density, "density");
                Assert.AreEqual(1.5f, cloth.pressure, "pressure");
                Assert.AreEqual(0.4f, cloth.collisionResponse, "collision response");
                Assert.AreEqual(0.5f, cloth.tearFactor, "tear factor");
                Assert.AreEqual(0.6f, cloth.attachmentTearFactor, "attachment tear factor");
                Assert.AreEqual(0.7f, cloth.attachmentResponse, "attachment response");
                Assert.IsFalse(cloth.isTeared, "not torn");
                Assert.IsTrue(cloth.enabled, "enabled");

                List<string> log = LogCapture.During(() => cloth.density = -1);
                Assert.AreEqual(0.0f, cloth.density, "a negative density stored as 0");
                Assert.AreEqual(1, log.Count, "one message");
                Assert.Contains("value must be greater than 0", log[0], "the density's message");
                Assert.AreEqual(18, cloth.vertices.Length, "the running cloth stays");

                foreach (string name in new string[] { "vertices", "normals", "isTeared" })
                {
                    PropertyInfo property = typeof(InteractiveCloth).GetProperty(name);
                    Assert.IsNotNull(property, name);
                    Assert.IsFalse(property.CanWrite, name + " has no setter");
                }
            }
            finally
            {
                scene.Dispose();
                VortaEngine.Object.DestroyImmediate(mesh, false);
            }
        }

        public static void VerticesAreANewCopyOfTheWholeSimulationBuffer()
        {
            PhysicsScene scene = new PhysicsScene();
            Mesh mesh = Sheet();
            try
            {
                InteractiveCloth unset = (InteractiveCloth)scene.Make("Unset", Vector3.zero).AddComponent("InteractiveCloth");
                Assert.AreEqual(0, unset.vertices.Length, "a cloth never set up has no vertices");
                Assert.AreEqual(0, unset.normals.Length, "nor normals");

                InteractiveCloth cloth = MakeCloth(scene, new Vector3(0, 5, 0), mesh);
                Vector3[] first = cloth.vertices;
                Vector3[] second = cloth.vertices;
                Assert.AreEqual(9, first.Length, "one vertex a welded vertex");
                Assert.IsFalse(ReferenceEquals(first, second), "a new array each read");
                Assert.AreEqual(new Vector3(-0.5f, 5, -0.5f), first[0], "in world space");
                for (int i = 0; i < first.Length; ++i)
                    Assert.AreEqual(first[i], second[i], "equal contents at " + i);
                first[0] = new Vector3(100, 100, 100);
                Assert.AreEqual(new Vector3(-0.5f, 5, -0.5f), second[0], "the other copy untouched");
                Assert.AreEqual(new Vector3(-0.5f, 5, -0.5f), cloth.vertices[0], "the cloth untouched");
                Assert.AreEqual(new Vector3(0, 1, 0), cloth.normals[4], "normals");

                cloth.tearFactor = 0.5f;
                Assert.AreEqual(18, cloth.vertices.Length, "a tearable cloth's room for torn vertices");
                Assert.AreEqual(18, cloth.normals.Length, "normals likewise");
            }
            finally
            {
                scene.Dispose();
                VortaEngine.Object.DestroyImmediate(mesh, false);
            }
        }

        public static void NullAndDestroyedClothsRaise()
        {
            PhysicsScene scene = new PhysicsScene();
            Mesh mesh = Sheet();
            try
            {
                InteractiveCloth none = null;
                Assert.Throws<NullReferenceException>(() => { float f = none.bendingStiffness; }, "a null cloth's property");
                Assert.Throws<NullReferenceException>(() => none.AddForceAtPosition(new Vector3(0, 1, 0), Vector3.zero, 1), "a null cloth's force");
                Assert.Throws<NullReferenceException>(() => none.AttachToCollider(null), "a null cloth's attachment");

                InteractiveCloth cloth = MakeCloth(scene, Vector3.zero, mesh);
                VortaEngine.Object.DestroyImmediate(cloth, false);
                Assert.IsTrue(cloth == null, "a destroyed cloth equals null");
                Exception raised = Assert.Throws<NullReferenceException>(() => { Vector3[] v = cloth.vertices; }, "a destroyed cloth's vertices");
                Assert.AreEqual("", raised.Message, "no message");
                Assert.Throws<NullReferenceException>(() => cloth.enabled = false, "a destroyed cloth's switch");
                Assert.Throws<NullReferenceException>(() => cloth.AddForceAtPosition(new Vector3(0, 1, 0), Vector3.zero, 1, ForceMode.Impulse), "a destroyed cloth's force");
            }
            finally
            {
                scene.Dispose();
                VortaEngine.Object.DestroyImmediate(mesh, false);
            }
        }

        public static void AnAttachedEdgeHoldsAndADestroyedColliderIsIgnored()
        {
            PhysicsScene scene = new PhysicsScene();
            Mesh mesh = Sheet();
            try
            {
                BoxCollider post = scene.Box(new Vector3(-0.5f, 5, 0), new Vector3(0.2f, 0.2f, 2));
                BoxCollider gone = scene.Box(new Vector3(0.5f, 5, 0), new Vector3(0.2f, 0.2f, 2));
                InteractiveCloth cloth = MakeCloth(scene, new Vector3(0, 5, 0), mesh);
                VortaEngine.Object.DestroyImmediate(gone, false);
                cloth.AttachToCollider(gone);
                cloth.AttachToCollider(null, true);
                cloth.DetachFromCollider(null);
                cloth.AttachToCollider(post);
                PhysicsProbe.Step(30);
                Vector3[] vertices = cloth.vertices;
                Assert.IsTrue(Math.Abs(vertices[0].y - 5) < 1e-4f, "the attached edge holds: " + vertices[0]);
                Assert.IsTrue(vertices[2].y < 4.8f, "the free edge falls: " + vertices[2]);
                cloth.DetachFromCollider(post);
                PhysicsProbe.Step(20);
                Assert.IsTrue(cloth.vertices[0].y < 4.9f, "detached, the edge falls too: " + cloth.vertices[0]);
            }
            finally
            {
                scene.Dispose();
                VortaEngine.Object.DestroyImmediate(mesh, false);
            }
        }

        // The shorter forms attach as the three-argument one with false for what they leave out:
        // each holds its edge on its post. (The kit's attachments neither tear nor push back, so
        // the flags themselves change nothing that shows.)
        public static void EachAttachmentFormHoldsTheEdgeOnItsCollider()
        {
            PhysicsScene scene = new PhysicsScene();
            Mesh mesh = Sheet();
            try
            {
                Action<InteractiveCloth, Collider>[] forms = {
                    (cloth, post) => cloth.AttachToCollider(post),
                    (cloth, post) => cloth.AttachToCollider(post, false),
                    (cloth, post) => cloth.AttachToCollider(post, false, false),
                };
                InteractiveCloth[] cloths = new InteractiveCloth[forms.Length];
                for (int i = 0; i < forms.Length; ++i)
                {
                    float x = 10 * i;
                    BoxCollider post = scene.Box(new Vector3(x - 0.5f, 5, 0), new Vector3(0.2f, 0.2f, 2));
                    cloths[i] = MakeCloth(scene, new Vector3(x, 5, 0), mesh);
                    forms[i](cloths[i], post);
                }
                PhysicsProbe.Step(30);
                for (int i = 0; i < forms.Length; ++i)
                {
                    Vector3[] vertices = cloths[i].vertices;
                    Assert.IsTrue(Math.Abs(vertices[0].y - 5) < 1e-4f, "form " + i + ": the attached edge holds: " + vertices[0]);
                    Assert.IsTrue(vertices[2].y < 4.8f, "form " + i + ": the free edge falls: " + vertices[2]);
                }
            }
            finally
            {
                scene.Dispose();
                VortaEngine.Object.DestroyImmediate(mesh, false);
            }
        }

        public static void AForceWithoutAModeIsAForce()
        {
            PhysicsScene scene = new PhysicsScene();
            Mesh mesh = Sheet();
            try
            {
                InteractiveCloth plain = MakeCloth(scene, new Vector3(0, 5, 0), mesh);
                InteractiveCloth forced = MakeCloth(scene, new Vector3(10, 5, 0), mesh);
                InteractiveCloth impulse = MakeCloth(scene, new Vector3(20, 5, 0), mesh);
                foreach (InteractiveCloth cloth in new InteractiveCloth[] { plain, forced, impulse })
                    cloth.useGravity = false;
                Vector3 push = new Vector3(0, 50, 0);
                plain.AddForceAtPosition(push, new Vector3(0.5f, 5, 0.5f), 0.1f);
                forced.AddForceAtPosition(push, new Vector3(10.5f, 5, 0.5f), 0.1f, ForceMode.Force);
                impulse.AddForceAtPosition(push, new Vector3(20.5f, 5, 0.5f), 0.1f, ForceMode.Impulse);
                PhysicsProbe.Step(1);
                float plainRise = plain.vertices[8].y - 5;
                Assert.IsTrue(plainRise > 0, "the corner rose: " + plainRise);
                // The cloths stand apart, so their positions round a little differently.
                float forcedRise = forced.vertices[8].y - 5;
                Assert.IsTrue(Math.Abs(forcedRise - plainRise) < 1e-5f, "as with ForceMode.Force: " + plainRise + " " + forcedRise);
                Assert.IsTrue(Math.Abs(impulse.vertices[8].y - 5 - plainRise) > 1e-2f, "an impulse differs");
            }
            finally
            {
                scene.Dispose();
                VortaEngine.Object.DestroyImmediate(mesh, false);
            }
        }

        public static void ADisabledClothStaysWhereItIs()
        {
            PhysicsScene scene = new PhysicsScene();
            Mesh mesh = Sheet();
            try
            {
                InteractiveCloth cloth = MakeCloth(scene, new Vector3(0, 5, 0), mesh);
                cloth.enabled = false;
                Assert.IsFalse(cloth.enabled, "disabled");
                PhysicsProbe.Step(10);
                Assert.AreEqual(new Vector3(0, 5, 0), cloth.vertices[4], "paused");
                cloth.enabled = true;
                PhysicsProbe.Step(10);
                Assert.IsTrue(cloth.vertices[4].y < 4.9f, "falling again: " + cloth.vertices[4]);
            }
            finally
            {
                scene.Dispose();
                VortaEngine.Object.DestroyImmediate(mesh, false);
            }
        }
    }
}
