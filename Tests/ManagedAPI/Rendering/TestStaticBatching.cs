using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestStaticBatching
    {
        private const string kNoRootName = "Combined Mesh (root: scene)";

        private static Material Solid(Color color)
        {
            Material material = new Material("Shader \"Managed/BatchSolid\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } " +
                                             "SubShader { Pass { Cull Off SetTexture [_Dummy] { constantColor [_Color] combine constant } } } }");
            material.SetColorByName("_Color", color);
            return material;
        }

        // A unit quad centred on the origin whose indices span `vertexCount` vertices (the ones
        // between its corners sit on a corner and are never drawn), so a mesh of more than the
        // dynamic batcher's 300 vertices draws on its own unless statically batched. With
        // `subMeshes` above 1 every further sub-mesh is the same quad.
        private static Mesh Quad(int vertexCount, int subMeshes)
        {
            Mesh mesh = new Mesh();
            Vector3[] vertices = new Vector3[vertexCount];
            for (int i = 0; i < vertexCount; ++i)
                vertices[i] = new Vector3(-0.5f, -0.5f, 0);
            vertices[1] = new Vector3(0.5f, -0.5f, 0);
            vertices[vertexCount - 2] = new Vector3(0.5f, 0.5f, 0);
            vertices[vertexCount - 1] = new Vector3(-0.5f, 0.5f, 0);
            mesh.vertices = vertices;
            mesh.subMeshCount = subMeshes;
            for (int s = 0; s < subMeshes; ++s)
                mesh.SetTriangles(new int[] { 0, 1, vertexCount - 2, 0, vertexCount - 2, vertexCount - 1 }, s);
            mesh.RecalculateBounds();
            return mesh;
        }

        private static GameObject Shown(string name, Mesh mesh, Vector3 position, Transform parent, params Material[] materials)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent;
            go.transform.position = position;
            (go.AddComponent("MeshFilter") as MeshFilter).sharedMesh = mesh;
            Renderer renderer = go.AddComponent("MeshRenderer") as Renderer;
            renderer.sharedMaterials = materials;
            return go;
        }

        private static Renderer RendererOf(GameObject go)
        {
            return go.renderer as Renderer;
        }

        private static Mesh MeshOf(GameObject go)
        {
            return (go.GetComponent(typeof(MeshFilter)) as MeshFilter).sharedMesh;
        }

        private static void DestroyAll(List<VortaEngine.Object> made)
        {
            foreach (VortaEngine.Object o in made)
                if (o != null)
                    VortaEngine.Object.DestroyImmediate(o, false);
        }

        // Four quads under a moved root in two materials, and one outside the root. Combined under
        // the root, the four draw from one mesh in the root's space: the same picture in fewer draw
        // calls, and it follows the root when the root moves.
        public static void ObjectsCombinedUnderARootDrawTheSameFrameInFewerCalls()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            List<VortaEngine.Object> made = new List<VortaEngine.Object>();
            PictureCamera camera = null;
            try
            {
                Material red = Solid(Color.red), green = Solid(Color.green), yellow = Solid(new Color(1, 1, 0, 1));
                made.AddRange(new VortaEngine.Object[] { red, green, yellow });
                Mesh quad = Quad(320, 1);
                made.Add(quad);

                GameObject root = new GameObject("Batch root");
                made.Add(root);
                root.transform.position = new Vector3(0.5f, 0.5f, 0);
                // Whole units on the 2-pixel-a-unit view: x -3..-2, -1..0, 1..2, 2..3 by y 0..1,
                // pixels 2..3, 6..7, 10..11, 12..13 by 4..5; the loose one at x -1..0, y -2..-1.
                Material[] order = { red, green, red, green };
                float[] xs = { -2.5f, -0.5f, 1.5f, 2.5f };
                List<GameObject> batched = new List<GameObject>();
                for (int i = 0; i < 4; ++i)
                    batched.Add(Shown("Batched " + i, quad, new Vector3(xs[i], 0.5f, 0), root.transform, order[i]));
                GameObject loose = Shown("Loose", quad, new Vector3(-0.5f, -1.5f, 0), null, yellow);
                made.AddRange(batched.ToArray());
                made.Add(loose);

                camera = new PictureCamera("Batch camera");
                GraphicsProbe.ClearDrawCalls();
                Color32[] before = camera.Render();
                int callsBefore = GraphicsProbe.DrawCalls();
                Assert.AreEqual(5, callsBefore, "five quads of 320 vertices: one draw call each");
                Assert.AreEqual(new Color32(255, 0, 0, 255), before[4 * 16 + 2], "a red quad shows at (2, 4)");

                StaticBatchingUtility.CombineUnderRoot(root);

                Mesh combined = MeshOf(batched[0]);
                Assert.IsTrue(combined != quad, "the first object draws from a new mesh");
                Assert.AreEqual("Combined Mesh (root: Batch root)", combined.name, "named after the root");
                Assert.AreEqual(4 * 320, combined.vertexCount, "every vertex of the four quads");
                Assert.AreEqual(4, combined.subMeshCount, "one range per object's sub-mesh");
                foreach (GameObject go in batched)
                {
                    Assert.IsTrue(MeshOf(go) == combined, go.name + " shares the combined mesh");
                    Assert.AreEqual(combined.instanceIdentifier, RendererOf(go).staticBatchIndex, go.name + " is batched");
                    Assert.IsTrue(RendererOf(go).staticBatchRootTransform == root.transform, go.name + " is placed by the root");
                    Assert.IsTrue(RendererOf(go).enabled, go.name + " is enabled again");
                }
                Assert.IsTrue(MeshOf(loose) == quad, "the object outside the root keeps its mesh");
                Assert.AreEqual(0, RendererOf(loose).staticBatchIndex, "and is not batched");
                Assert.IsTrue(quad, "the source mesh is kept");
                List<string> log = LogCapture.During(() => combined.vertices.ToString());
                Assert.IsTrue(log.Count > 0, "the combined mesh cannot be read from scripts");

                GraphicsProbe.ClearDrawCalls();
                Color32[] after = camera.Render();
                int callsAfter = GraphicsProbe.DrawCalls();
                for (int i = 0; i < before.Length; ++i)
                    Assert.AreEqual(before[i], after[i], "pixel (" + i % 16 + ", " + i / 16 + ") as before combining");
                Assert.AreEqual(3, callsAfter, "one call per material of the batch and one for the loose quad");

                // The batch is placed by the root: one unit to the right moves every batched quad.
                root.transform.position = new Vector3(1.5f, 0.5f, 0);
                Color32[] moved = camera.Render();
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 16; ++x)
                    {
                        Color32 expected = y >= 4 ? (x >= 2 ? before[y * 16 + x - 2] : PictureCamera.background) : before[y * 16 + x];
                        Assert.AreEqual(expected, moved[y * 16 + x], "pixel (" + x + ", " + y + ") with the root moved");
                    }
            }
            finally
            {
                if (camera != null)
                    camera.Destroy();
                DestroyAll(made);
                GraphicsProbe.CloseDevice();
            }
        }

        // Which objects a combine takes and how it groups them, each case on a scene of its own.
        public static void CombiningTakesQualifyingObjectsInGroupsOfAtMost64000Vertices()
        {
            Material shared = Solid(Color.white);
            Material second = Solid(Color.red), third = Solid(Color.blue);
            List<VortaEngine.Object> made = new List<VortaEngine.Object> { shared, second, third };
            try
            {
                Mesh small = Quad(4, 1), big = Quad(30000, 1);
                made.Add(small);
                made.Add(big);

                // One qualifying object: nothing to merge it with.
                GameObject alone = Shown("Alone", small, Vector3.zero, null, shared);
                made.Add(alone);
                StaticBatchingUtility.CombineObjects(new GameObject[] { alone }, null);
                Assert.IsTrue(MeshOf(alone) == small, "a single object keeps its mesh");
                Assert.AreEqual(0, RendererOf(alone).staticBatchIndex, "and is not batched");

                // Three of 30,000 vertices: two make 60,000, the third would pass 64,000 and is left
                // alone in its group. Four: two batches, the second named with its number.
                foreach (int objects in new int[] { 3, 4 })
                {
                    GameObject[] gos = new GameObject[objects];
                    for (int i = 0; i < objects; ++i)
                        made.Add(gos[i] = Shown("Big " + i, big, new Vector3(i, 0, 0), null, shared));
                    StaticBatchingUtility.CombineObjects(gos, null);
                    Dictionary<string, int> byName = new Dictionary<string, int>();
                    int unbatched = 0;
                    foreach (GameObject go in gos)
                    {
                        Mesh mesh = MeshOf(go);
                        if (mesh == big)
                        {
                            Assert.AreEqual(0, RendererOf(go).staticBatchIndex, objects + " objects: the left-over one is not batched");
                            ++unbatched;
                            continue;
                        }
                        Assert.AreEqual(60000, mesh.vertexCount, objects + " objects: a batch of two");
                        Assert.IsNull(RendererOf(go).staticBatchRootTransform, objects + " objects: no root");
                        byName[mesh.name] = byName.ContainsKey(mesh.name) ? byName[mesh.name] + 1 : 1;
                    }
                    Assert.AreEqual(objects == 3 ? 1 : 0, unbatched, objects + " objects: left uncombined");
                    Assert.AreEqual(2, byName[kNoRootName], objects + " objects: the first batch has no number");
                    if (objects == 4)
                        Assert.AreEqual(2, byName[kNoRootName + " 2"], "the second batch ends in 2");
                    foreach (GameObject go in gos)
                        made.Add(MeshOf(go));
                }

                // Three materials on two sub-meshes: one warning, the third material dropped, both
                // sub-meshes taken. One material on three sub-meshes: all vertices, one sub-mesh.
                Mesh two = Quad(4, 2), three = Quad(6, 3);
                made.Add(two);
                made.Add(three);
                GameObject extra = Shown("Extra materials", two, Vector3.zero, null, shared, second, third);
                GameObject fewer = Shown("Fewer materials", three, Vector3.zero, null, second);
                made.Add(extra);
                made.Add(fewer);
                GameObject[] pair = { extra, fewer };
                List<string> log = LogCapture.During(() => StaticBatchingUtility.CombineObjects(pair, null));
                Assert.AreEqual(1, log.Count, "one message: " + string.Join(" | ", log.ToArray()));
                Assert.Contains("Warning:", log[0], "a warning");
                Assert.Contains("Extra materials", log[0], "naming the object");
                Assert.AreEqual(2, RendererOf(extra).sharedMaterials.Length, "the extra material is gone");
                Assert.IsTrue(RendererOf(extra).sharedMaterials[1] == second, "the first two are kept");
                Mesh merged = MeshOf(extra);
                Assert.IsTrue(merged == MeshOf(fewer), "both in one batch");
                Assert.AreEqual(4 + 6, merged.vertexCount, "all vertices of both");
                Assert.AreEqual(2 + 1, merged.subMeshCount, "two sub-meshes and one");
                made.Add(merged);

                // Unreadable meshes, disabled renderers and objects already batched are passed over:
                // a second combine over the same objects merges nothing.
                Mesh locked = Quad(4, 1);
                made.Add(locked);
                locked.UploadMeshData(true);
                GameObject unreadable = Shown("Unreadable", locked, Vector3.zero, null, shared);
                GameObject disabled = Shown("Disabled", small, Vector3.zero, null, shared);
                GameObject plain = Shown("Plain", small, Vector3.zero, null, shared);
                GameObject noFilter = new GameObject("No filter");
                made.AddRange(new VortaEngine.Object[] { unreadable, disabled, plain, noFilter });
                RendererOf(disabled).enabled = false;
                StaticBatchingUtility.CombineObjects(new GameObject[] { unreadable, disabled, plain, noFilter, extra, fewer }, null);
                Assert.IsTrue(MeshOf(unreadable) == locked, "an unreadable mesh is not taken");
                Assert.IsTrue(MeshOf(disabled) == small, "a disabled renderer is not taken");
                Assert.IsTrue(MeshOf(plain) == small, "left alone in its group");
                Assert.IsTrue(MeshOf(extra) == merged && MeshOf(fewer) == merged, "batched objects keep their batch");

                Assert.Throws<ArgumentNullException>(() => StaticBatchingUtility.CombineObjects(null, null), "a null array");
            }
            finally
            {
                DestroyAll(made);
            }
        }

        // The array comes back ordered by first material, then lightmap index.
        public static void CombineObjectsSortsByMaterialThenLightmap()
        {
            Material a = Solid(Color.red), b = Solid(Color.green);
            List<VortaEngine.Object> made = new List<VortaEngine.Object> { a, b };
            try
            {
                Mesh small = Quad(4, 1);
                made.Add(small);
                Material low = a.instanceIdentifier < b.instanceIdentifier ? a : b, high = low == a ? b : a;
                // Objects made at run time have negative instance IDs: an object without a material
                // (key 0) sorts after them.
                Assert.IsTrue(high.instanceIdentifier < 0, "run-time materials have negative IDs");
                GameObject[] gos = { Shown("high 3", small, Vector3.zero, null, high), Shown("low 5", small, Vector3.zero, null, low),
                                     Shown("high 1", small, Vector3.zero, null, high), Shown("low 2", small, Vector3.zero, null, low),
                                     new GameObject("none") };
                made.AddRange(gos);
                int[] lightmaps = { 3, 5, 1, 2 };
                for (int i = 0; i < lightmaps.Length; ++i)
                    RendererOf(gos[i]).lightmapIndex = lightmaps[i];
                StaticBatchingUtility.CombineObjects(gos, null);
                string[] names = Array.ConvertAll(gos, go => go.name);
                Assert.AreEqual("low 2,low 5,high 1,high 3,none", string.Join(",", names), "sorted in place");
                made.Add(MeshOf(gos[1]));
            }
            finally
            {
                DestroyAll(made);
            }
        }

        // Without a root every scene object is a candidate; with one, only its hierarchy.
        public static void CombineUnderRootTakesTheRootsHierarchyOrTheWholeScene()
        {
            Material shared = Solid(Color.white);
            List<VortaEngine.Object> made = new List<VortaEngine.Object> { shared };
            try
            {
                Mesh small = Quad(4, 1);
                made.Add(small);
                GameObject root = Shown("Root", small, Vector3.zero, null, shared);
                GameObject child = Shown("Child", small, new Vector3(1, 0, 0), root.transform, shared);
                GameObject outside1 = Shown("Outside 1", small, Vector3.zero, null, shared);
                GameObject outside2 = Shown("Outside 2", small, Vector3.zero, null, shared);
                made.AddRange(new VortaEngine.Object[] { root, child, outside1, outside2 });

                StaticBatchingUtility.CombineUnderRoot(root);
                Assert.IsTrue(MeshOf(root) != small && MeshOf(root) == MeshOf(child), "the root and its child are combined");
                Assert.IsTrue(RendererOf(child).staticBatchRootTransform == root.transform, "placed by the root");
                Assert.IsTrue(MeshOf(outside1) == small && MeshOf(outside2) == small, "objects outside it are not");
                made.Add(MeshOf(root));

                StaticBatchingUtility.CombineUnderRoot(null);
                Assert.IsTrue(MeshOf(outside1) != small && MeshOf(outside1) == MeshOf(outside2), "the rest of the scene");
                Assert.AreEqual(kNoRootName, MeshOf(outside1).name, "named without a root");
                Assert.IsNull(RendererOf(outside1).staticBatchRootTransform, "placed by no root");
                made.Add(MeshOf(outside1));
            }
            finally
            {
                DestroyAll(made);
            }
        }
    }
}
