using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestSkinnedCloth
    {
        // Two quads side by side, the two seam vertices given twice: 8 vertices that weld into 6.
        private static Mesh SeamedStrip()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] {
                new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 0, 1), new Vector3(1, 0, 1),
                new Vector3(1, 0, 0), new Vector3(2, 0, 0), new Vector3(1, 0, 1), new Vector3(2, 0, 1),
            };
            Vector3[] normals = new Vector3[8];
            for (int i = 0; i < 8; ++i)
                normals[i] = new Vector3(0, 1, 0);
            mesh.normals = normals;
            mesh.triangles = new int[] { 0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7 };
            return mesh;
        }

        // A skinned mesh renderer of the mesh, then the cloth (the module keeps the renderer's mesh).
        private static SkinnedCloth MakeCloth(PhysicsScene scene, Mesh mesh)
        {
            GameObject gameObject = scene.Make("Cape", Vector3.zero);
            SkinnedMeshRenderer renderer = (SkinnedMeshRenderer)gameObject.AddComponent("SkinnedMeshRenderer");
            renderer.sharedMesh = mesh;
            return (SkinnedCloth)gameObject.AddComponent("SkinnedCloth");
        }

        public static void CoefficientsTravelAsCopiesAndOnlyAWholeSetIsTaken()
        {
            SkinnedMeshProbe.Install();
            PhysicsScene scene = new PhysicsScene();
            Mesh mesh = SeamedStrip();
            try
            {
                SkinnedCloth cloth = MakeCloth(scene, mesh);
                ClothSkinningCoefficient[] records = cloth.coefficients;
                Assert.AreEqual(6, records.Length, "one record per welded vertex");
                Assert.IsTrue(records[0].maxDistance == 0.05f && records[0].maxDistanceBias == 0
                              && records[0].collisionSphereRadius == 0.5f && records[0].collisionSphereDistance == 0,
                              "a new record");
                Assert.IsFalse(ReferenceEquals(records, cloth.coefficients), "each read is a new array");
                records[2].maxDistance = 0.25f;
                records[5].collisionSphereDistance = 0.125f;
                Assert.AreEqual(0.05f, cloth.coefficients[2].maxDistance, "changing a copy changes nothing");
                cloth.coefficients = records;
                Assert.AreEqual(0.25f, cloth.coefficients[2].maxDistance, "a whole set is taken");
                Assert.AreEqual(0.125f, cloth.coefficients[5].collisionSphereDistance, "field by field");

                foreach (ClothSkinningCoefficient[] wrong in new[] { new ClothSkinningCoefficient[5], null })
                {
                    List<string> log = LogCapture.During(() => cloth.coefficients = wrong);
                    Assert.AreEqual(1, log.Count, "one message: " + string.Join(" | ", log.ToArray()));
                    Assert.Contains("Number of coefficients must match number of vertices!", log[0], "refused");
                    Assert.AreEqual(0.25f, cloth.coefficients[2].maxDistance, "the records stay");
                }

                Assert.AreEqual(0.5f, cloth.worldVelocityScale, "velocity scale default");
                Assert.AreEqual(1.0f, cloth.worldAccelerationScale, "acceleration scale default");
                cloth.worldVelocityScale = 2;
                cloth.worldAccelerationScale = -1;
                Assert.AreEqual(2.0f, cloth.worldVelocityScale, "stored as given");
                Assert.AreEqual(-1.0f, cloth.worldAccelerationScale, "without a check");

                cloth.enabled = false;
                cloth.SetEnabledFading(true);
                Assert.IsTrue(cloth.enabled, "fading in enables a disabled cloth");
                cloth.SetEnabledFading(false, 1);
                Assert.IsTrue(cloth.enabled, "fading out leaves it enabled until the fade arrives");
            }
            finally
            {
                scene.Dispose();
                VortaEngine.Object.DestroyImmediate(mesh, false);
                SkinnedMeshProbe.Uninstall();
            }
        }

        // The frames of 0.02 s after the fade-out starts until the cloth is disabled, at most 100;
        // the cloth has faded in whole (over 0.1 s) before.
        private static int FramesUntilDisabled(SkinnedCloth cloth, Action fadeOut)
        {
            BehaviourProbe.ResetFrames();
            BehaviourProbe.RunFrames(10);
            fadeOut();
            int frames = 0;
            while (cloth.enabled && frames < 100)
            {
                BehaviourProbe.RunFrames(1);
                ++frames;
            }
            return frames;
        }

        // A fade-out given no time takes half a second, as one given 0.5 does.
        public static void AFadeOutWithoutATimeTakesHalfASecond()
        {
            SkinnedMeshProbe.Install();
            PhysicsScene scene = new PhysicsScene();
            Mesh mesh = SeamedStrip();
            try
            {
                SkinnedCloth plain = MakeCloth(scene, mesh);
                int plainFrames = FramesUntilDisabled(plain, () => plain.SetEnabledFading(false));
                Assert.IsTrue(plainFrames >= 24 && plainFrames <= 27, "disabled after about 25 frames: " + plainFrames);
                SkinnedCloth timed = MakeCloth(scene, mesh);
                Assert.AreEqual(FramesUntilDisabled(timed, () => timed.SetEnabledFading(false, 0.5f)), plainFrames,
                                "as with a time of 0.5");
            }
            finally
            {
                scene.Dispose();
                VortaEngine.Object.DestroyImmediate(mesh, false);
                SkinnedMeshProbe.Uninstall();
            }
        }

        public static void NullAndDestroyedClothsRaise()
        {
            SkinnedCloth none = null;
            Assert.Throws<NullReferenceException>(() => none.SetEnabledFading(true), "null, one argument");
            Assert.Throws<NullReferenceException>(() => none.SetEnabledFading(false, 2), "null, two arguments");
            GameObject gameObject = new GameObject("Gone");
            SkinnedCloth cloth = (SkinnedCloth)gameObject.AddComponent("SkinnedCloth");
            VortaEngine.Object.DestroyImmediate(gameObject, false);
            Assert.Throws<NullReferenceException>(() => { var c = cloth.coefficients; }, "destroyed: coefficients");
            Assert.Throws<NullReferenceException>(() => cloth.worldVelocityScale = 1, "destroyed: a setter");
            Assert.Throws<NullReferenceException>(() => cloth.SetEnabledFading(true), "destroyed: fading");
        }
    }
}
