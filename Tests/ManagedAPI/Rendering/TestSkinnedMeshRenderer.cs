using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestSkinnedMeshRenderer
    {
        private const string kMissing = ": the skinned-mesh module is not part of this player";

        private static SkinnedMeshRenderer NewRenderer(string name)
        {
            return new GameObject(name).AddComponent("SkinnedMeshRenderer") as SkinnedMeshRenderer;
        }

        public static void MembersReachTheModuleWithObjectsAsInstanceIDs()
        {
            SkinnedMeshProbe.Install();
            try
            {
                SkinnedMeshRenderer renderer = NewRenderer("Fish");
                Assert.IsNotNull(renderer, "a SkinnedMeshRenderer component");
                Transform head = new GameObject("Head").transform, tail = new GameObject("Tail").transform;
                Mesh body = new Mesh();
                body.name = "Body";
                renderer.bones = new Transform[] { head, null, tail };
                Transform[] bones = renderer.bones;
                Assert.AreEqual(3, bones.Length, "three bones");
                Assert.IsTrue(bones[0] == head && bones[1] == null && bones[2] == tail, "in order, the null kept empty");
                renderer.bones = null;
                Assert.AreEqual(0, renderer.bones.Length, "a null array clears the bones");
                renderer.rootBone = head;
                Assert.IsTrue(renderer.rootBone == head, "root bone");
                renderer.quality = SkinQuality.Bone2;
                Assert.AreEqual(SkinQuality.Bone2, renderer.quality, "quality stored unchanged");
                renderer.sharedMesh = body;
                Assert.IsTrue(renderer.sharedMesh == body, "mesh");
                renderer.updateWhenOffscreen = true;
                Assert.IsTrue(renderer.updateWhenOffscreen, "off-screen updates");
                renderer.localBounds = new Bounds(new Vector3(1, 0, 0), new Vector3(4, 4, 4));
                Assert.AreEqual(new Vector3(2, 2, 2), renderer.localBounds.extents, "bounds");
                renderer.BakeMesh(body);
                renderer.SetBlendShapeWeight(1, 0.75f);
                Assert.AreEqual(0.75f, renderer.GetBlendShapeWeight(1), "a weight");
                Assert.AreEqual(0f, renderer.GetBlendShapeWeight(9), "0 outside the weights");
                renderer.trueFlag = false;
                Assert.IsTrue(renderer.trueFlag, "always true");
                string expected =
                    "SetBones(Fish: Head 0 Tail)\nGetBones(Fish)\nSetBones(Fish)\nGetBones(Fish)\n" +
                    "SetRootBone(Fish: Head)\nGetRootBone(Fish)\nSetQuality(Fish: 2)\nGetQuality(Fish)\n" +
                    "SetMesh(Fish: Body)\nGetMesh(Fish)\nSetUpdateWhenOffscreen(Fish: true)\nGetUpdateWhenOffscreen(Fish)\n" +
                    "SetLocalBounds(Fish: 1 2)\nGetLocalBounds(Fish)\nBakeMesh(Fish: Body)\n" +
                    "SetBlendShapeWeight(Fish: 1 0.75)\nGetBlendShapeWeight(Fish: 1)\nGetBlendShapeWeight(Fish: 9)\n";
                Assert.AreEqual(expected, SkinnedMeshProbe.TakeCalls(), "the calls the module received");

                VortaEngine.Object.DestroyImmediate(body, false);
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => renderer.BakeMesh(body), "a dead mesh").Message,
                                "empty message");
                Assert.Throws<NullReferenceException>(() => renderer.BakeMesh(null), "no mesh");
                Assert.AreEqual("", SkinnedMeshProbe.TakeCalls(), "neither reached the module");
                VortaEngine.Object.DestroyImmediate(renderer.gameObject, false);
                Assert.Throws<NullReferenceException>(() => renderer.quality = SkinQuality.Auto, "a destroyed renderer");
                VortaEngine.Object.DestroyImmediate(head.gameObject, false);
                VortaEngine.Object.DestroyImmediate(tail.gameObject, false);
            }
            finally
            {
                SkinnedMeshProbe.Uninstall();
            }
        }

        // Without the module the members say so and reads give a new renderer's values; the
        // component is still a renderer, which draws nothing.
        public static void WithoutTheModuleEveryMemberSaysSo()
        {
            SkinnedMeshProbe.Remove();
            try
            {
                WithoutTheModule();
            }
            finally
            {
                SkinnedMeshProbe.Uninstall();
            }
        }

        private static void WithoutTheModule()
        {
            SkinnedMeshRenderer renderer = NewRenderer("Alone");
            Transform[] bones = null;
            List<string> seen = LogCapture.During(() =>
            {
                renderer.quality = SkinQuality.Bone4;
                bones = renderer.bones;
                renderer.SetBlendShapeWeight(0, 1);
            });
            Assert.AreEqual("Error:SkinnedMeshRenderer.quality" + kMissing + "\nError:SkinnedMeshRenderer.bones" + kMissing +
                            "\nError:SkinnedMeshRenderer.SetBlendShapeWeight" + kMissing, string.Join("\n", seen.ToArray()),
                            "the absence, member by member");
            Assert.AreEqual(0, bones.Length, "no bones");
            renderer.enabled = false;
            Assert.IsFalse(renderer.enabled, "a renderer behind the component");
            Assert.IsNull(renderer.sharedMaterial, "no material");
            renderer.enabled = true;
            renderer.transform.position = new Vector3(3, -2, 1);
            Assert.AreEqual(new Vector3(3, -2, 1), renderer.bounds.center, "its bounds follow its transform");
            VortaEngine.Object.DestroyImmediate(renderer.gameObject, false);
        }
    
        private static bool Near(Vector3 expected, Vector3 actual)
        {
            return Math.Abs(expected.x - actual.x) < 1e-5f && Math.Abs(expected.y - actual.y) < 1e-5f &&
                   Math.Abs(expected.z - actual.z) < 1e-5f;
        }

        // The player's own module: an arm of three vertices, the last on the elbow bone one unit
        // along x from the shoulder.
        public static void EveryMemberKeepsTheRenderersOwnStateAndBakesItsPose()
        {
            SkinnedMeshRenderer renderer = NewRenderer("Arm");
            Transform shoulder = new GameObject("Shoulder").transform, elbow = new GameObject("Elbow").transform;
            elbow.parent = shoulder;
            elbow.localPosition = new Vector3(1, 0, 0);
            Mesh arm = new Mesh();
            arm.name = "Arm";
            arm.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(2, 0, 0) };
            arm.uv = new Vector2[] { new Vector2(0, 0), new Vector2(0.5f, 0), new Vector2(1, 0) };
            arm.triangles = new int[] { 0, 1, 2 };
            BoneWeight[] weights = new BoneWeight[3];
            for (int i = 0; i < 3; ++i)
            {
                weights[i].weight0 = 1;
                weights[i].boneIndex0 = i < 2 ? 0 : 1;
            }
            arm.boneWeights = weights;
            arm.bindposes = new Matrix4x4[] { Matrix4x4.identity,
                                              Matrix4x4.TRS(new Vector3(-1, 0, 0), Quaternion.identity, Vector3.one) };

            Assert.AreEqual(0, renderer.bones.Length, "a new renderer has no bones");
            Assert.IsTrue(renderer.rootBone == null, "no root bone");
            Assert.IsTrue(renderer.sharedMesh == null, "no mesh");
            Assert.AreEqual(SkinQuality.Auto, renderer.quality, "quality from the quality settings");
            Assert.IsFalse(renderer.updateWhenOffscreen, "stored bounds");

            renderer.sharedMesh = arm;
            Assert.IsTrue(renderer.sharedMesh == arm, "the mesh");
            renderer.bones = new Transform[] { shoulder, null };
            Transform[] bones = renderer.bones;
            Assert.IsTrue(bones.Length == 2 && bones[0] == shoulder && bones[1] == null, "a null bone stays empty");
            renderer.bones = new Transform[] { shoulder, elbow };
            Assert.IsTrue(renderer.bones[1] == elbow, "the bones in order");
            renderer.rootBone = elbow;
            Assert.IsTrue(renderer.rootBone == elbow, "the root bone");
            renderer.rootBone = null;
            renderer.quality = (SkinQuality)3;
            Assert.AreEqual((SkinQuality)3, renderer.quality, "stored unchecked");
            renderer.quality = SkinQuality.Bone1;

            renderer.localBounds = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 2, 2));
            Assert.AreEqual(new Vector3(1, 2, 3), renderer.localBounds.center, "stored bounds are given back");
            elbow.localRotation = Quaternion.AngleAxis(90, new Vector3(0, 0, 1));
            renderer.updateWhenOffscreen = true;
            Assert.IsTrue(renderer.updateWhenOffscreen, "exact bounds");
            Bounds exact = renderer.localBounds;
            Assert.IsTrue(exact.max.y > 0.99f && exact.min.x < 0.01f && exact.max.x > 0.99f,
                          "the bent arm's bounds: " + exact.min + " .. " + exact.max);

            Mesh baked = new Mesh();
            renderer.BakeMesh(baked);
            Vector3[] vertices = baked.vertices;
            Assert.AreEqual(3, vertices.Length, "every vertex baked");
            Assert.IsTrue(Near(new Vector3(1, 0, 0), vertices[1]) && Near(new Vector3(1, 1, 0), vertices[2]),
                          "the hand turned up with the elbow: " + vertices[2]);
            Assert.AreEqual(new Vector2(1, 0), baked.uv[2], "the UVs come along");
            Assert.AreEqual(0, baked.boneWeights.Length, "a plain mesh");
            Assert.Throws<NullReferenceException>(() => renderer.BakeMesh(null), "no target");

            Assert.AreEqual(0f, renderer.GetBlendShapeWeight(0), "no channels: 0");
            List<string> seen = LogCapture.During(() => renderer.SetBlendShapeWeight(0, 50));
            Assert.AreEqual("Error:Array index (0) is out of bounds (size=0)", string.Join("\n", seen.ToArray()),
                            "a weight past the channels is refused");

            VortaEngine.Object.DestroyImmediate(renderer.gameObject, false);
            VortaEngine.Object.DestroyImmediate(shoulder.gameObject, false);
            VortaEngine.Object.DestroyImmediate(baked, false);
            VortaEngine.Object.DestroyImmediate(arm, false);
        }
    }
}
