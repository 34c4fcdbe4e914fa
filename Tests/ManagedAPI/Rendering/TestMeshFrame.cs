using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // A scene built from C# the way the sprite layers build theirs, drawn on the real device and
    // read back pixel by pixel against the picture the test works out itself.
    public static class TestMeshFrame
    {
        private const string kTextured =
            "Shader \"Managed/FrameTexture\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } " +
            "SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Cull Off ZWrite Off SetTexture [_MainTex] { combine texture } } } }";
        private const string kTinted =
            "Shader \"Managed/FrameTint\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } " +
            "SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Cull Off ZWrite Off " +
            "SetTexture [_Dummy] { constantColor [_Color] combine constant } } } }";

        // A strip of two unit quads side by side: sub-mesh 0 the left one, sub-mesh 1 the right one,
        // sub-mesh 2 a line list that no material draws.
        private static Mesh TwoQuads()
        {
            Mesh mesh = new Mesh();
            mesh.name = "Strip";
            Vector3[] vertices =
            {
                new Vector3(-2, -1, 0), new Vector3(0, -1, 0), new Vector3(0, 1, 0), new Vector3(-2, 1, 0),
                new Vector3(0, -1, 0), new Vector3(2, -1, 0), new Vector3(2, 1, 0), new Vector3(0, 1, 0),
            };
            Vector3[] normals = new Vector3[8];
            Vector4[] tangents = new Vector4[8];
            Vector2[] uv = new Vector2[8], uv2 = new Vector2[8];
            Color[] colors = new Color[8];
            Color32[] colors32 = new Color32[8];
            for (int i = 0; i < 8; ++i)
            {
                normals[i] = new Vector3(0, 0, -1);
                tangents[i] = new Vector4(1, 0, 0, -1);
                uv[i] = new Vector2((vertices[i].x + 2) / 4, (vertices[i].y + 1) / 2);
                uv2[i] = new Vector2(i, -i);
                colors[i] = new Color(i / 8f, 0.5f, 0.25f, 1);
                colors32[i] = new Color32((byte)(i * 30), 200, 100, 255);
            }
            mesh.vertices = vertices;
            mesh.normals = normals;
            mesh.tangents = tangents;
            mesh.uv = uv;
            mesh.uv2 = uv2;
            mesh.colors = colors;
            // Colours are kept as 8-bit channels: 0.375, 0.5 and 0.25 come back as 96, 128 and 64 / 255.
            Assert.AreEqual(new Color(96 / 255f, 128 / 255f, 64 / 255f, 1), mesh.colors[3], "float colours read back");
            mesh.colors32 = colors32;
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            Assert.AreEqual(1, mesh.subMeshCount, "triangles make one sub-mesh");
            mesh.subMeshCount = 3;
            mesh.SetTriangles(new int[] { 0, 1, 2, 0, 2, 3 }, 0);
            mesh.SetIndices(new int[] { 4, 5, 6, 4, 6, 7 }, MeshTopology.Triangles, 1);
            mesh.SetIndices(new int[] { 0, 5, 3, 6 }, MeshTopology.Lines, 2);
            mesh.RecalculateBounds();

            Assert.AreEqual(8, mesh.vertexCount, "vertex count");
            Assert.AreEqual(vertices[6], mesh.vertices[6], "positions");
            Assert.AreEqual(normals[2], mesh.normals[2], "normals");
            Assert.AreEqual(tangents[5], mesh.tangents[5], "tangents");
            Assert.AreEqual(uv[7], mesh.uv[7], "uv");
            Assert.AreEqual(uv2[7], mesh.uv2[7], "uv2");
            Assert.AreEqual(colors32[4], mesh.colors32[4], "packed colours");
            Assert.AreEqual(MeshTopology.Lines, mesh.GetTopology(2), "sub-mesh 2 is lines");
            Assert.AreEqual("0 5 3 6", string.Join(" ", Array.ConvertAll(mesh.GetIndices(2), i => i.ToString())), "its indices");
            Assert.AreEqual(6, mesh.GetTriangles(1).Length, "sub-mesh 1 triangles");
            Assert.AreEqual(new Vector3(2, 1, 0), mesh.bounds.extents, "bounds recalculated");
            mesh.bounds = new Bounds(Vector3.zero, new Vector3(4, 2, 2));
            Assert.AreEqual(new Vector3(2, 1, 1), mesh.bounds.extents, "bounds set");
            return mesh;
        }

        private static Texture2D Solid(Color32 color)
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            Color32[] pixels = new Color32[16];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = color;
            texture.SetPixels32(pixels);
            texture.Apply(false);
            return texture;
        }

        public static void AMeshBuiltFromScriptsDrawsThePictureWorkedOutForIt()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            List<VortaEngine.Object> made = new List<VortaEngine.Object>();
            try
            {
                Color32 background = PictureCamera.background, green = new Color32(0, 255, 0, 255);
                Color32 yellow = new Color32(255, 255, 0, 255), red = new Color32(255, 0, 0, 255);
                Texture2D greenTexture = Solid(green);
                made.Add(greenTexture);

                GameObject strip = new GameObject("Strip");
                MeshFilter filter = strip.AddComponent("MeshFilter") as MeshFilter;
                Renderer renderer = strip.AddComponent("MeshRenderer") as Renderer;
                Mesh mesh = TwoQuads();
                made.Add(mesh);
                filter.sharedMesh = mesh;
                Material textured = new Material(kTextured), tinted = new Material(kTinted);
                textured.mainTexture = greenTexture;
                tinted.SetColorByName("_Color", Color.white);
                renderer.sharedMaterials = new Material[] { textured, tinted };
                // The renderer's own copy of the tinted material: the shared one stays white.
                Material own = renderer.materials[1];
                own.SetColorByName("_Color", new Color(1, 1, 0, 1));
                Assert.AreEqual(Color.white, tinted.GetColorByName("_Color"), "the shared material is untouched");

                // A red quad over the right half, in front in depth but behind by sorting order.
                GameObject cover = new GameObject("Cover");
                cover.transform.position = new Vector3(1, 0, -1);
                (cover.AddComponent("MeshFilter") as MeshFilter).sharedMesh = CoverQuad();
                Renderer coverRenderer = cover.AddComponent("MeshRenderer") as Renderer;
                Material redMaterial = new Material(kTinted);
                redMaterial.SetColorByName("_Color", Color.red);
                coverRenderer.sharedMaterial = redMaterial;
                NativeProbe.SetSortingLayers(new string[] { "Default", "Front" }, new int[] { 0, 5 });
                renderer.sortingLayerName = "Front";
                coverRenderer.sortingOrder = 10;

                PictureCamera camera = new PictureCamera("Frame camera");
                Func<Color32[]> render = camera.Render;

                // The view is 8 x 4 units over 16 x 8 pixels: 2 pixels a unit, x from -4, y from -2.
                // The strip covers x -2..2, y -1..1: pixels 4..11 by 2..5; its left half is the green
                // texture, its right half the renderer's yellow copy; the red cover (x 0..2, y -1..1)
                // sorts below the strip's layer.
                Func<int, int, Color32> expected = (x, y) =>
                {
                    if (y < 2 || y > 5 || x < 4 || x > 11)
                        return background;
                    return x < 8 ? green : yellow;
                };
                Color32[] seen = render();
                Compare(expected, seen, "the strip's layer above the cover");

                renderer.sortingLayerName = "";
                Assert.AreEqual(0, renderer.sortingLayerID, "back on the default layer");
                seen = render();
                Compare((x, y) => x >= 8 && expected(x, y).Equals(yellow) ? red : expected(x, y), seen,
                        "the cover's higher order on the same layer");

                camera.Destroy();
                made.Add(strip);
                made.Add(cover);
            }
            finally
            {
                NativeProbe.SetSortingLayers(new string[0], new int[0]);
                foreach (VortaEngine.Object o in made)
                    VortaEngine.Object.DestroyImmediate(o, false);
                GraphicsProbe.CloseDevice();
            }
        }

        private static Mesh CoverQuad()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(-1, -1, 0), new Vector3(1, -1, 0), new Vector3(1, 1, 0), new Vector3(-1, 1, 0) };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            mesh.RecalculateBounds();
            return mesh;
        }

        private static void Compare(Func<int, int, Color32> expected, Color32[] seen, string what)
        {
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x)
                    if (!expected(x, y).Equals(seen[y * 16 + x]))
                        throw new AssertionException(what + ": pixel (" + x + ", " + y + ") expected " + expected(x, y) +
                                                     " but was " + seen[y * 16 + x]);
        }
    }
}
