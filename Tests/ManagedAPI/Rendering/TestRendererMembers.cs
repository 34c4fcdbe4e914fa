using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestRendererMembers
    {
        private static Renderer NewRenderer(string name)
        {
            return new GameObject(name).AddComponent("MeshRenderer") as Renderer;
        }

        public static void SortingLayersByNameAndID()
        {
            Renderer renderer = NewRenderer("Layered");
            try
            {
                Assert.AreEqual("", renderer.sortingLayerName, "the default layer has no name here");
                Assert.AreEqual(0, renderer.sortingLayerID, "nor an ID");
                NativeProbe.SetSortingLayers(new string[] { "Back", "Default", "Fish", "Front" }, new int[] { 11, 0, 22, 33 });
                renderer.sortingLayerName = "Fish";
                Assert.AreEqual("Fish", renderer.sortingLayerName, "by name");
                Assert.AreEqual(22, renderer.sortingLayerID, "its ID");
                renderer.sortingLayerID = 11;
                Assert.AreEqual("Back", renderer.sortingLayerName, "by ID, a layer before the default");
                renderer.sortingLayerName = "Nowhere";
                Assert.AreEqual("", renderer.sortingLayerName, "an unknown name is the default layer");
                Assert.AreEqual(0, renderer.sortingLayerID, "ID 0");
                renderer.sortingLayerID = 33;
                renderer.sortingLayerID = 99;
                Assert.AreEqual(0, renderer.sortingLayerID, "an unknown ID is the default layer");
                renderer.sortingLayerName = "Front";
                renderer.sortingOrder = -12;
                Assert.AreEqual("Front", renderer.sortingLayerName, "the order leaves the layer");
                Assert.AreEqual(-12, renderer.sortingOrder, "and the layer the order");
            }
            finally
            {
                NativeProbe.SetSortingLayers(new string[0], new int[0]);
                VortaEngine.Object.DestroyImmediate(renderer.gameObject, false);
            }
        }

        public static void LightmapIndexTilingAndLightProbes()
        {
            Renderer renderer = NewRenderer("Lit");
            Assert.AreEqual(-1, renderer.lightmapIndex, "no lightmap");
            renderer.lightmapIndex = 3;
            Assert.AreEqual(3, renderer.lightmapIndex, "lightmap 3");
            List<string> seen = LogCapture.During(() => renderer.lightmapIndex = 300);
            Assert.AreEqual("Error:Lightmap index must be less than 256", string.Join("\n", seen.ToArray()), "past 255");
            Assert.AreEqual(-1, renderer.lightmapIndex, "stored as none");
            Assert.AreEqual(new Vector4(1, 1, 0, 0), renderer.lightmapTilingOffset, "the whole lightmap");
            renderer.lightmapTilingOffset = new Vector4(0.5f, 0.25f, 0.5f, 0.75f);
            Assert.AreEqual(new Vector4(0.5f, 0.25f, 0.5f, 0.75f), renderer.lightmapTilingOffset, "its quarter");

            Assert.IsFalse(renderer.useLightProbes, "no light probes by default");
            renderer.useLightProbes = true;
            Assert.IsTrue(renderer.useLightProbes, "light probes");
            Assert.IsNull(renderer.lightProbeAnchor, "no anchor");
            GameObject anchor = new GameObject("Anchor");
            renderer.lightProbeAnchor = anchor.transform;
            Assert.IsTrue(renderer.lightProbeAnchor == anchor.transform, "the anchor");
            VortaEngine.Object.DestroyImmediate(anchor, false);
            Assert.IsNull(renderer.lightProbeAnchor, "a destroyed anchor reads as none");
            renderer.lightProbeAnchor = null;
            Assert.IsNull(renderer.lightProbeAnchor, "none");
            VortaEngine.Object.DestroyImmediate(renderer.gameObject, false);
        }

        public static void MatricesAndTheStaticBatchRoot()
        {
            Renderer renderer = NewRenderer("Placed");
            renderer.transform.position = new Vector3(1, 2, 3);
            renderer.transform.localScale = new Vector3(2, 2, 2);
            Assert.AreEqual(renderer.transform.localToWorldMatrix, renderer.localToWorldMatrix, "its own transform");
            Assert.AreEqual(renderer.transform.worldToLocalMatrix, renderer.worldToLocalMatrix, "and the inverse");
            Assert.IsNull(renderer.staticBatchRootTransform, "no batch root");
            Assert.AreEqual(0, renderer.staticBatchIndex, "not statically batched");
            Assert.IsFalse(renderer.isPartOfStaticBatch, "not part of a batch");
            GameObject root = new GameObject("Root");
            renderer.staticBatchRootTransform = root.transform;
            Assert.IsTrue(renderer.staticBatchRootTransform == root.transform, "the root is stored");
            Assert.AreEqual(0, renderer.staticBatchIndex, "storing a root does not batch the renderer");
            renderer.staticBatchRootTransform = null;
            Assert.IsNull(renderer.staticBatchRootTransform, "none");
            VortaEngine.Object.DestroyImmediate(root, false);
            VortaEngine.Object.DestroyImmediate(renderer.gameObject, false);
        }

        // (material index, sub-mesh, material slots afterwards or the error)
        public static void SubsetIndicesGrowTheSlotsWithinTheirLimits()
        {
            Renderer renderer = NewRenderer("Subsets");
            Assert.AreEqual(1, renderer.sharedMaterials.Length, "one slot");
            renderer.SetSubsetIndex(2, 1);
            Assert.AreEqual(3, renderer.sharedMaterials.Length, "grown to index + 1");
            renderer.SetSubsetIndex(0, 4);
            Assert.AreEqual(3, renderer.sharedMaterials.Length, "a slot there already");
            object[] refused =
            {
                -1, 0, "Error:SetSubsetIndex: material index -1 is outside 0..65535",
                65536, 0, "Error:SetSubsetIndex: material index 65536 is outside 0..65535",
                int.MaxValue, 0, "Error:SetSubsetIndex: material index 2147483647 is outside 0..65535",
                1, -1, "Error:SetSubsetIndex: sub-mesh index -1 is below 0",
            };
            for (int i = 0; i < refused.Length; i += 3)
            {
                int index = (int)refused[i], subMesh = (int)refused[i + 1];
                List<string> seen = LogCapture.During(() => renderer.SetSubsetIndex(index, subMesh));
                Assert.AreEqual(refused[i + 2], string.Join("\n", seen.ToArray()), "refused " + index + ", " + subMesh);
                Assert.AreEqual(3, renderer.sharedMaterials.Length, "no slots added for " + index);
            }
            renderer.SetSubsetIndex(65535, 0);
            Assert.AreEqual(65536, renderer.sharedMaterials.Length, "the last index allowed");
            VortaEngine.Object.DestroyImmediate(renderer.gameObject, false);
        }

        public static void DestroyedRenderersAndMissingBlocksRaise()
        {
            Renderer renderer = NewRenderer("Gone");
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => renderer.GetPropertyBlock(null), "no block");
            Assert.AreEqual("dest property block is null", e.Message, "its message");
            VortaEngine.Object.DestroyImmediate(renderer.gameObject, false);
            Action[] calls =
            {
                () => { Matrix4x4 m = renderer.localToWorldMatrix; }, () => { Vector4 v = renderer.lightmapTilingOffset; },
                () => renderer.SetSubsetIndex(0, 0), () => { int i = renderer.staticBatchIndex; },
                () => renderer.useLightProbes = true, () => renderer.lightProbeAnchor = null,
                () => { Transform t = renderer.staticBatchRootTransform; }, () => renderer.SetPropertyBlock(block),
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(calls[i], "call " + i).Message, "empty message " + i);
        }

        // A null receiver is refused by the runtime before any native code runs (its own message),
        // a destroyed one by the binding (an empty message).
        public static void NullReceiversRaiseBeforeNativeCode()
        {
            Renderer renderer = null;
            LineRenderer line = null;
            TrailRenderer trail = null;
            SkinnedMeshRenderer skinned = null;
            Mesh mesh = null;
            Texture2D texture = null;
            RenderTexture target = null;
            Material material = null;
            TextAsset text = null;
            MaterialPropertyBlock block = null;
            Action[] calls =
            {
                () => renderer.SetSubsetIndex(0, 0), () => { Matrix4x4 m = renderer.worldToLocalMatrix; },
                () => line.SetPosition(0, Vector3.zero), () => line.SetColors(Color.red, Color.red), () => trail.time = 1,
                () => skinned.BakeMesh(null), () => { Bounds b = skinned.localBounds; }, () => mesh.vertices = new Vector3[0],
                () => mesh.GetBlendShapeName(0), () => texture.SetPixels(new Color[0]), () => texture.GetPixels(0, 0, 1, 1),
                () => { bool b = target.sRGB; }, () => target.DiscardContents(), () => material.SetPass(0),
                () => { string t = text.text; }, () => block.AddFloat(0, 1),
            };
            for (int i = 0; i < calls.Length; ++i)
            {
                NullReferenceException e = Assert.Throws<NullReferenceException>(calls[i], "null receiver " + i);
                Assert.IsTrue(e.Message.Length > 0, "the runtime's own message for call " + i);
            }
        }
    }
}
