using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The static batcher on real meshes and colliders: material runs, the upgrade of older data, the
// flattening, mirrored colliders, 2-D edges, and entries whose data would break the build.
public static class TestStaticSpriteBatcher
{
    const string kShader = "Shader \"Game/BatchTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    sealed class Rig
    {
        public Material a, b;
        public qirnSpriteAtlas atlasA, atlasB;
        public GameObject holder;
        public qirnStaticSpriteBatcher batcher;

        public Rig()
        {
            SpriteTestKit.RegisterScripts();
            Assert.IsTrue(ServicesProbe.MakeScript("qirnStaticSpriteBatcher"), "the batcher is a script");
            a = new Material(kShader);
            b = new Material(kShader);
            a.renderQueue = 3000;
            b.renderQueue = 3000;
            qirnSpriteDef boxed = SpriteTestKit.Quad("boxed", -1, -1, 1, 1);
            boxed.colliderKind = qirnSpriteColliderType.Box;
            boxed.colliderPoints = new[] { new Vector3(0, 0, 0.5f), new Vector3(1, 1, 2) };
            qirnSpriteDef edged = SpriteTestKit.Quad("edged", 0, 0, 1, 1);
            edged.physicsMode = qirnSpritePhysics.Physics2D;
            edged.colliderKind = qirnSpriteColliderType.Mesh;
            edged.colliderPoints = new Vector3[0];
            edged.edgePaths = new[] { Path(0, 0, 1, 0), Path(0, 1, 1, 1) };
            edged.polygonPaths = new[] { Path(0, 0, 1, 0, 1, 1) };
            atlasA = SpriteTestKit.AtlasOf("A", a, SpriteTestKit.Quad("a0", 0, 0, 1, 1), boxed, edged);
            atlasB = SpriteTestKit.AtlasOf("B", b, SpriteTestKit.Quad("b0", 0, 0, 2, 2));
            foreach (qirnSpriteAtlas atlas in new[] { atlasA, atlasB })
                foreach (qirnSpriteDef d in atlas.definitions)
                    d.materialInstance = d.material;
            holder = new GameObject("Batch");
            holder.AddComponentGeneric<MeshFilter>();
            holder.AddComponent("MeshRenderer");
            batcher = holder.AddComponentGeneric<qirnStaticSpriteBatcher>();
            batcher.dataVersion = qirnStaticSpriteBatcher.CurrentDataVersion;
        }

        public void Destroy()
        {
            SpriteTestKit.Destroy(holder, atlasA.gameObject, atlasB.gameObject, a, b);
        }
    }

    static qirnColliderPath Path(params float[] xy)
    {
        qirnColliderPath path = new qirnColliderPath();
        path.points = new Vector2[xy.Length / 2];
        for (int i = 0; i < path.points.Length; ++i)
            path.points[i] = new Vector2(xy[2 * i], xy[2 * i + 1]);
        return path;
    }

    static qirnBatchedSprite Entry(qirnSpriteAtlas atlas, int id, float x)
    {
        qirnBatchedSprite entry = new qirnBatchedSprite();
        entry.entryName = (atlas != null ? atlas.atlasName : "none") + id + "@" + x;
        entry.atlas = atlas;
        entry.spriteId = id;
        entry.position = new Vector3(x, 0, 0);
        entry.entryMatrix = Matrix4x4.TRS(entry.position, Quaternion.identity, Vector3.one);
        return entry;
    }

    static void WithRig(Action<Rig> test)
    {
        Rig rig = new Rig();
        try
        {
            test(rig);
        }
        finally
        {
            rig.Destroy();
        }
    }

    static Mesh MeshOf(Rig rig)
    {
        return (rig.holder.GetComponent(typeof(MeshFilter)) as MeshFilter).sharedMesh;
    }

    static Material[] MaterialsOf(Rig rig)
    {
        return (rig.holder.GetComponent(typeof(Renderer)) as Renderer).sharedMaterials;
    }

    public static void AllEmptyEntriesBuildNothingAndRemoveTheColliders()
    {
        WithRig(rig =>
        {
            rig.holder.AddComponentGeneric<MeshCollider>();
            qirnBatchedSprite empty = Entry(rig.atlasA, 0, 0);
            empty.kind = qirnBatchedKind.Empty;
            rig.batcher.entries = new[] { empty, Entry(null, 0, 1) };
            rig.batcher.entries[1].kind = qirnBatchedKind.Empty;
            rig.batcher.Build();
            Assert.AreEqual(0, MeshOf(rig).vertexCount, "no vertices");
            Assert.AreEqual(0, MaterialsOf(rig).Length, "no materials");
            Assert.IsNull(rig.holder.GetComponent(typeof(MeshCollider)), "the mesh collider is gone");
            Assert.IsNull(rig.batcher.collisionMesh, "and its mesh");
        });
    }

    public static void MaterialRunsBecomeSubMeshesInOrder()
    {
        WithRig(rig =>
        {
            rig.batcher.flags = 0;
            rig.batcher.entries = new[] { Entry(rig.atlasA, 0, 0), Entry(rig.atlasB, 0, 1), Entry(rig.atlasA, 0, 2) };
            rig.batcher.Build();
            Mesh mesh = MeshOf(rig);
            Assert.AreEqual(3, mesh.subMeshCount, "A, B, A: three sub-meshes");
            Material[] materials = MaterialsOf(rig);
            Assert.IsTrue(materials.Length == 3 && materials[0] == rig.a && materials[1] == rig.b && materials[2] == rig.a,
                          "and three materials in their order");
            Assert.AreEqual(12, mesh.vertexCount, "four vertices an entry");
            SpriteTestKit.AreNear(new Vector3(3, 2, 0), mesh.vertices[7], 1e-5f, "B's quad at its place");

            // A queue-2000 entry and one without material (its own run) go ahead of the others.
            rig.b.renderQueue = 2000;
            rig.batcher.entries = new[] { Entry(rig.atlasA, 0, 0), Entry(rig.atlasB, 0, 1), Entry(null, 0, 2) };
            rig.batcher.entries[2].kind = qirnBatchedKind.Quad;
            rig.batcher.Build();
            string order = "";
            foreach (qirnBatchedSprite entry in rig.batcher.entries)
                order += (entry.atlas != null ? entry.atlas.atlasName : "-") + " ";
            Assert.AreEqual("B - A ", order, "sorted by material class, stable within each");
            materials = MaterialsOf(rig);
            Assert.IsTrue(materials.Length == 3 && materials[0] == rig.b && materials[1] == null && materials[2] == rig.a,
                          "the material-less entry opens a run of its own");
        });
    }

    public static void OlderDataBecomesQuadsAndEmptiesSortLastWithTheirParents()
    {
        WithRig(rig =>
        {
            rig.batcher.flags = 0;
            rig.batcher.dataVersion = 2;
            rig.batcher.scale = Vector3.zero;
            rig.batcher.legacyAtlas = rig.atlasA;
            qirnBatchedSprite parent = Entry(null, -1, 5);
            qirnBatchedSprite child = Entry(null, 0, 1);
            child.parentIndex = 0;
            qirnBatchedSprite other = Entry(rig.atlasB, 0, 0);
            qirnBatchedSprite grandChild = Entry(null, 0, 1);
            grandChild.parentIndex = 1;
            rig.batcher.entries = new[] { parent, child, other, grandChild };
            rig.batcher.Build();
            Assert.AreEqual(Vector3.one, rig.batcher.scale, "a zero scale becomes one");
            Assert.IsNull(rig.batcher.legacyAtlas, "the single atlas is gone");
            Assert.IsFalse(rig.batcher.UsesAtlas(rig.atlasA), "and no atlas is used through it");
            Assert.AreEqual(3, rig.batcher.dataVersion, "version 3");
            qirnBatchedSprite[] e = rig.batcher.entries;
            Assert.IsTrue(e[3] == parent && parent.kind == qirnBatchedKind.Empty, "the id -1 entry is empty and last");
            Assert.IsTrue(e[0] == child && e[1] == other && e[2] == grandChild, "the rest in order");
            Assert.AreEqual(3, child.parentIndex, "the child points at its parent's new place");
            Assert.AreEqual(0, grandChild.parentIndex, "and the grandchild at the child's");
            Assert.IsTrue(child.atlas == rig.atlasA && child.kind == qirnBatchedKind.Quad, "quads of the single atlas");
            SpriteTestKit.AreNear(new Vector3(7, 0, 0), grandChild.entryMatrix.MultiplyPoint(Vector3.zero), 1e-5f,
                                  "matrices through the parents");
            Assert.AreEqual(12, MeshOf(rig).vertexCount, "three quads drawn");
        });
    }

    static void AssertOutward(Mesh mesh, Vector3 centre, bool outward, string what)
    {
        Vector3[] v = mesh.vertices;
        int[] t = mesh.triangles;
        for (int i = 0; i < t.Length; i += 3)
        {
            Vector3 n = Vector3.Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            Vector3 mid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3 - centre;
            Assert.AreEqual(outward, Vector3.Dot(n, mid) > 0, what + ": triangle " + i / 3);
        }
    }

    public static void FlattenedAndMirroredBatchesKeepTheirBoxesDepthAndOutwardFaces()
    {
        WithRig(rig =>
        {
            qirnBatchedSprite boxed = Entry(rig.atlasA, 1, 10);
            boxed.position = new Vector3(10, 0, 3);
            boxed.entryMatrix = Matrix4x4.TRS(boxed.position, Quaternion.identity, Vector3.one);
            rig.batcher.entries = new[] { boxed };
            rig.batcher.flags = qirnBatcherFlags.Colliders | qirnBatcherFlags.FlattenZ;
            rig.batcher.Build();
            foreach (Vector3 p in MeshOf(rig).vertices)
                Assert.AreEqual(0f, p.z, "flattened drawn vertex " + p);
            Bounds box = rig.batcher.collisionMesh.bounds;
            SpriteTestKit.AreNear(new Vector3(10, 0, 0.5f), box.center, 1e-5f, "the box keeps its own depth, not the entry's");
            SpriteTestKit.AreNear(new Vector3(1, 1, 2), box.extents, 1e-5f, "and its size");
            AssertOutward(rig.batcher.collisionMesh, box.center, true, "plain");
            RaycastHit hit;
            Assert.IsTrue(Physics.Raycast(new Vector3(10.5f, 0.5f, -20), new Vector3(0, 0, 1), out hit, 100),
                          "a ray meets the merged collider");
            Assert.IsTrue(hit.collider == rig.holder.GetComponent(typeof(MeshCollider)), "the batch's own collider");
            SpriteTestKit.AreNear(-1.5f, hit.point.z, 1e-3f, "at the box's front face");
            Assert.IsFalse(Physics.Raycast(new Vector3(12.5f, 0, -20), new Vector3(0, 0, 1), 100), "and misses beside it");

            var mirrors = new[] {
                new { what = "a mirrored batch", scale = new Vector3(-1, 1, 1), geometry = Vector3.one },
                new { what = "a mirrored entry", scale = Vector3.one, geometry = new Vector3(1, -1, 1) },
                new { what = "mirrored twice", scale = new Vector3(-1, 1, 1), geometry = new Vector3(1, -1, 1) },
            };
            foreach (var c in mirrors)
            {
                rig.batcher.scale = c.scale;
                boxed.geometryScale = c.geometry;
                rig.batcher.SetFlagState(qirnBatcherFlags.FlattenZ, false);
                rig.batcher.Build();
                AssertOutward(rig.batcher.collisionMesh, rig.batcher.collisionMesh.bounds.center, true, c.what);
                rig.batcher.SetFlagState(qirnBatcherFlags.FlattenZ, true);
            }
        });
    }

    public static void TwoDimensionalShapesBecomeOneEdgeColliderEach()
    {
        WithRig(rig =>
        {
            rig.batcher.entries = new[] { Entry(rig.atlasA, 2, 4) };
            rig.batcher.Build();
            Component[] edges = rig.holder.GetComponentsOfType(typeof(EdgeCollider2D));
            Assert.AreEqual(3, edges.Length, "two edge paths and one polygon");
            Vector2[] polygon = ((EdgeCollider2D)edges[2]).points;
            Assert.AreEqual(4, polygon.Length, "the polygon is closed by its first point");
            SpriteTestKit.AreNear(polygon[0], polygon[3], 1e-6f, "closing point");
            SpriteTestKit.AreNear(new Vector2(4, 1), ((EdgeCollider2D)edges[1]).points[0], 1e-6f, "placed by the entry");
            Assert.IsNull(rig.holder.GetComponent(typeof(MeshCollider)), "no 3-D collider");
            RaycastHit2D crossing = Physics2D.Linecast(new Vector2(4.5f, 2), new Vector2(4.5f, 0.5f), -1);
            Assert.IsTrue(crossing.collider == edges[1], "a line meets the upper edge collider");
            SpriteTestKit.AreNear(new Vector2(4.5f, 1), crossing.point, 1e-3f, "where the edge runs");
            rig.batcher.SetFlagState(qirnBatcherFlags.Colliders, false);
            Assert.AreEqual(0, rig.holder.GetComponentsOfType(typeof(EdgeCollider2D)).Length, "no colliders without the flag");
        });
    }

    // Each fault alone, then a two-entry cycle: the faulty entries are reported and left out, the
    // rest builds.
    public static void EntriesWhoseIndicesBreakTheBuildAreLeftOut()
    {
        WithRig(rig =>
        {
            rig.batcher.flags = 0;
            var cases = new[] {
                new { what = "a label index", version = 3, make = (Func<qirnBatchedSprite[]>)(() => {
                    qirnBatchedSprite label = Entry(null, 0, 0);
                    label.kind = qirnBatchedKind.Label;
                    label.labelIndex = 2;
                    return new[] { label, Entry(rig.atlasA, 0, 1) }; }), errors = 1, drawn = 4 },
                new { what = "a sprite id", version = 3, make = (Func<qirnBatchedSprite[]>)(() =>
                    new[] { Entry(rig.atlasA, 9, 0), Entry(rig.atlasA, 0, 1) }), errors = 1, drawn = 4 },
                new { what = "a parent index", version = 3, make = (Func<qirnBatchedSprite[]>)(() => {
                    qirnBatchedSprite e = Entry(rig.atlasA, 0, 0);
                    e.parentIndex = 5;
                    return new[] { e, Entry(rig.atlasA, 0, 1) }; }), errors = 1, drawn = 4 },
                new { what = "a parent after its child", version = 2, make = (Func<qirnBatchedSprite[]>)(() => {
                    qirnBatchedSprite child = Entry(rig.atlasA, 0, 0), parent = Entry(rig.atlasA, 0, 1), root = Entry(rig.atlasA, 0, 2);
                    child.parentIndex = 1;
                    parent.parentIndex = 2;
                    return new[] { child, parent, root }; }), errors = 1, drawn = 8 },
                new { what = "a two-entry cycle", version = 2, make = (Func<qirnBatchedSprite[]>)(() => {
                    qirnBatchedSprite x = Entry(rig.atlasA, 0, 0), y = Entry(rig.atlasA, 0, 1);
                    x.parentIndex = 1;
                    y.parentIndex = 0;
                    return new[] { x, y, Entry(rig.atlasA, 0, 2) }; }), errors = 2, drawn = 4 },
            };
            foreach (var c in cases)
            {
                rig.batcher.dataVersion = c.version;
                rig.batcher.entries = c.make();
                List<string> errors = SpriteTestKit.Errors(() => rig.batcher.Build());
                Assert.AreEqual(c.errors, errors.Count, c.what + ": errors " + string.Join(" | ", errors.ToArray()));
                Assert.Contains("The static batch Batch: entry ", errors[0], c.what + ": naming the batcher and entry");
                Assert.AreEqual(c.drawn, MeshOf(rig).vertexCount, c.what + ": the rest builds");
            }

            rig.batcher.dataVersion = 3;
            qirnBatchedSprite wide = Entry(rig.atlasA, 0, 0);
            wide.kind = qirnBatchedKind.Repeating;
            wide.size = new Vector2(200, 100);
            rig.atlasA.definitions[0].texelSize = Vector2.one;
            rig.batcher.entries = new[] { wide };
            List<string> limit = SpriteTestKit.Errors(() => rig.batcher.Build());
            Assert.AreEqual(1, limit.Count, "200 x 100 tiles are past a mesh's vertices");
            Assert.Contains("Batch", limit[0], "the error names the batcher");
            Assert.AreEqual(0, MeshOf(rig).vertexCount, "nothing is built");
            wide.size = new Vector2(-5, 10);
            Assert.AreEqual(0, SpriteTestKit.Errors(() => rig.batcher.Build()).Count, "a negative size is no error");
            Assert.AreEqual(0, MeshOf(rig).vertexCount, "and no tiles");
        });
    }
}
