using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestRenderer
    {
        public static void TheMaterialIsTheRenderersOwnCopyMadeOnce()
        {
            GameObject gameObject = new GameObject("Drawn");
            Renderer renderer = gameObject.AddComponent("MeshRenderer") as Renderer;
            Assert.IsNotNull(renderer, "a MeshRenderer component");
            Material shared = new Material("Shader \"Managed/Renderer\" { SubShader { Pass { } } }");
            shared.name = "Fish";
            renderer.material = shared;

            Material own = renderer.material;
            Assert.IsTrue(own != null && own != shared, "a copy, not the shared material");
            Assert.AreEqual("Fish (Instance)", own.name, "named after its source");
            Assert.IsTrue(renderer.material == own, "made once");
            Assert.AreEqual("Fish", shared.name, "the source keeps its name");

            renderer.material = shared;
            Assert.IsTrue(renderer.material != shared, "a shared material set again is copied again");
            // Without an applied pass nothing is drawn (the refusal is logged).
            renderer.Render(0);
        }
    

        public static void SortingOrdersPastSixteenBitsAreHeldAtTheNearestEndWithAWarning()
        {
            GameObject gameObject = new GameObject("Ordered");
            Renderer renderer = gameObject.AddComponent("MeshRenderer") as Renderer;
            // (set, read back, warned)
            int[,] cases =
            {
                { 100, 100, 0 }, { -7, -7, 0 }, { 32767, 32767, 0 }, { -32768, -32768, 0 },
                { 40000, 32767, 1 }, { 70000, 32767, 1 }, { -40000, -32768, 1 }, { int.MinValue, -32768, 1 },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                int set = cases[i, 0];
                List<string> seen = LogCapture.During(() => renderer.sortingOrder = set);
                Assert.AreEqual(cases[i, 1], renderer.sortingOrder, "read back after setting " + set);
                string expected = cases[i, 2] == 0 ? ""
                    : "Warning:Sorting order " + set + " is outside -32768..32767; it is set to " + cases[i, 1];
                Assert.AreEqual(expected, string.Join("\n", seen.ToArray()), "messages after setting " + set);
            }
            VortaEngine.Object.DestroyImmediate(gameObject, false);
        }

        private static Material Named(string name)
        {
            Material material = new Material("Shader \"Managed/Slots\" { SubShader { Pass { } } }");
            material.name = name;
            return material;
        }

        public static void SharedMaterialSlotsAreStoredAsGivenAndMaterialsAreTheRenderersCopies()
        {
            GameObject gameObject = new GameObject("Slots");
            Renderer renderer = gameObject.AddComponent("MeshRenderer") as Renderer;
            Assert.IsNull(renderer.sharedMaterial, "a new renderer's one slot is empty");
            Assert.AreEqual(1, renderer.sharedMaterials.Length, "one slot");

            Material a = Named("A"), b = Named("B"), c = Named("C");
            renderer.sharedMaterials = new Material[] { a, null, b };
            Material[] stored = renderer.sharedMaterials;
            Assert.AreEqual(3, stored.Length, "one slot per element");
            Assert.IsTrue(stored[0] == a && stored[1] == null && stored[2] == b, "stored as given, a null slot empty");
            Assert.IsTrue(renderer.sharedMaterial == a, "the first slot");

            renderer.sharedMaterial = c;
            stored = renderer.sharedMaterials;
            Assert.AreEqual(3, stored.Length, "setting the first keeps the others");
            Assert.IsTrue(stored[0] == c && stored[2] == b, "only the first replaced");

            Material[] own = renderer.materials;
            Assert.AreEqual(3, own.Length, "a copy per slot");
            Assert.AreEqual("C (Instance)", own[0].name, "named after its source");
            Assert.AreEqual("B (Instance)", own[2].name, "named after its source");
            Assert.IsNotNull(own[1], "an empty slot gets a material too");
            Assert.IsTrue(own[0] != c && own[2] != b, "copies, not the shared materials");
            Assert.IsTrue(renderer.sharedMaterials[2] == own[2], "the copies are stored in their slots");
            Material[] again = renderer.materials;
            Assert.IsTrue(again[0] == own[0] && again[1] == own[1] && again[2] == own[2], "made once");
            Assert.AreEqual("B", b.name, "the sources keep their names");

            renderer.materials = new Material[] { a };
            Assert.AreEqual(1, renderer.sharedMaterials.Length, "materials set as sharedMaterials are");
            Assert.IsTrue(renderer.sharedMaterial == a, "no copy on setting");
            renderer.sharedMaterials = new Material[0];
            Assert.IsNull(renderer.sharedMaterial, "no slot, no material");
            Assert.AreEqual(0, renderer.sharedMaterials.Length, "no slots");
            Assert.AreEqual(0, renderer.materials.Length, "no copies");

            foreach (Action set in new Action[] { () => renderer.sharedMaterials = null, () => renderer.materials = null })
            {
                NullReferenceException refused = Assert.Throws<NullReferenceException>(set, "a null array");
                Assert.AreEqual("material array is null", refused.Message, "its message");
            }
            Assert.AreEqual(0, renderer.sharedMaterials.Length, "a refused array changes nothing");
            VortaEngine.Object.DestroyImmediate(gameObject, false);
        }

        private const string kTinted = "Shader \"Managed/Tinted\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } " +
                                       "SubShader { Pass { Cull Off SetTexture [_Dummy] { constantColor [_Color] combine constant } } } }";

        public static void BoundsAndPropertyBlocksAreTheRenderersOwn()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                Material shared = new Material(kTinted);
                shared.SetColorByName("_Color", Color.white);
                Renderer[] quads = new Renderer[2];
                for (int i = 0; i < 2; ++i)
                {
                    GameObject gameObject = new GameObject("Tinted " + i);
                    gameObject.transform.position = new Vector3(i == 0 ? -2 : 2, 0.5f, 0);
                    gameObject.transform.localScale = new Vector3(2, 3, 1);
                    quads[i] = gameObject.AddComponent("MeshRenderer") as Renderer;
                    GraphicsProbe.AddQuad(gameObject);
                    quads[i].sharedMaterial = shared;
                }
                Bounds bounds = quads[0].bounds;
                Assert.AreEqual(new Vector3(-2, 0.5f, 0), bounds.center, "world centre");
                Assert.AreEqual(new Vector3(1, 1.5f, 0), bounds.extents, "world extents");
                quads[0].transform.position = new Vector3(-3, 0.5f, 0);
                Assert.AreEqual(new Vector3(-3, 0.5f, 0), quads[0].bounds.center, "follows its transform");
                quads[0].transform.position = new Vector3(-2, 0.5f, 0);

                PictureCamera camera = new PictureCamera("Block camera");
                Texture2D picture = camera.picture;
                Func<int, Color32> render = quad => camera.RenderPixel(quad == 0 ? 4 : 11, 4);
                Color32 white = Color.white, red = Color.red;

                MaterialPropertyBlock block = new MaterialPropertyBlock();
                block.AddColor("_Color", Color.red);
                block.AddFloat("_Shininess", 0.25f);
                block.AddTexture("_MainTex", picture);
                quads[0].SetPropertyBlock(block);
                Assert.AreEqual(red, render(0), "the block colours its renderer");
                Assert.AreEqual(white, render(1), "not the other renderer of the shared material");
                Assert.AreEqual(Color.white, shared.GetColorByName("_Color"), "nor the material");

                block.Clear();
                block.AddColor("_Color", Color.green);
                Assert.AreEqual(red, render(0), "the renderer keeps a copy of the block");

                MaterialPropertyBlock copy = new MaterialPropertyBlock();
                copy.AddFloat("_Stale", 1);
                quads[0].GetPropertyBlock(copy);
                Assert.AreEqual((Vector4)Color.red, copy.GetVector("_Color"), "the block's colour comes back");
                Assert.AreEqual(0.25f, copy.GetFloat("_Shininess"), "and its float");
                Assert.IsTrue(copy.GetTexture("_MainTex") == picture, "and its texture");
                Assert.AreEqual(0.0f, copy.GetFloat("_Stale"), "what the destination held is gone");
                quads[1].GetPropertyBlock(copy);
                Assert.IsNull(copy.GetTexture("_MainTex"), "a renderer without a block empties the destination");

                quads[0].SetPropertyBlock(null);
                Assert.AreEqual(white, render(0), "a null block takes the renderer's block away");
                NullReferenceException refused =
                    Assert.Throws<NullReferenceException>(() => quads[0].GetPropertyBlock(null), "a null destination");
                Assert.AreEqual("dest property block is null", refused.Message, "its message");

                foreach (Renderer quad in quads)
                    VortaEngine.Object.DestroyImmediate(quad.gameObject, false);
                camera.Destroy();
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }
    }
}
