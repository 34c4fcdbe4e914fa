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
    }
}
