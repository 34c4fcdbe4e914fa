using System;
using System.Collections.Generic;
using System.Linq;
using VortaEngine;
using VortaEngineTests;
using qirnRuntime.TileMap;

public static class TestTileMapColliders
{
    static readonly int[] kOneLayer = { 11 };
    const int FlipX = qirnTileFlags.FlipX, FlipY = qirnTileFlags.FlipY, Rotate90 = qirnTileFlags.Rotate90;
    // The test box collider is 0.5 deep (half size 0.25 across z).
    const float kBoxDepth = 0.5f;

    static void With(qirnSpritePhysics physics, int size, Action<TileMapRig> test)
    {
        TileMapRig.With(physics, size, size, size, kOneLayer, test);
    }

    static TileBlock Block0(TileMapRig rig)
    {
        return rig.map.layers[0].GetBlock(0, 0);
    }

    static string Key(Vector3 p)
    {
        return Mathf.Round(p.x * 1000) + "," + Mathf.Round(p.y * 1000) + "," + Mathf.Round(p.z * 1000);
    }

    // Triangles as sets of corner positions, in a canonical order, keeping their winding apart.
    static List<string> Faces(Vector3[] vertices, int[] indices)
    {
        var faces = new List<string>();
        for (int t = 0; t + 2 < indices.Length; t += 3)
        {
            string[] corners = { Key(vertices[indices[t]]), Key(vertices[indices[t + 1]]), Key(vertices[indices[t + 2]]) };
            int first = 0;
            for (int k = 1; k < 3; ++k)
                if (string.CompareOrdinal(corners[k], corners[first]) < 0)
                    first = k;
            faces.Add(corners[first] + "|" + corners[(first + 1) % 3] + "|" + corners[(first + 2) % 3]);
        }
        faces.Sort(StringComparer.Ordinal);
        return faces;
    }

    static Vector3[] Shuffled(Vector3[] vertices, ref int[] indices, System.Random random)
    {
        int[] order = Enumerable.Range(0, vertices.Length).OrderBy(i => random.Next()).ToArray();
        int[] placeOf = new int[order.Length];
        Vector3[] moved = new Vector3[vertices.Length];
        for (int k = 0; k < order.Length; ++k)
        {
            moved[k] = vertices[order[k]];
            placeOf[order[k]] = k;
        }
        indices = Array.ConvertAll(indices, i => placeOf[i]);
        return moved;
    }

    // Points within 0.01 on every axis weld, closed transitively, whatever the input order; the
    // grid keys keep points that straddle a cell border together.
    public static void WeldingIsTheToleranceRelationClosedAndIndependentOfOrder()
    {
        var cases = new[]
        {
            new { a = 0.004f, b = 0.006f, weld = true },
            new { a = 0.009f, b = 0.011f, weld = true },
            new { a = -0.001f, b = 0.001f, weld = true },
            new { a = 0.0f, b = 0.02f, weld = false },
            new { a = 1.0f, b = 1.0101f, weld = false },
        };
        foreach (var c in cases)
        {
            foreach (int axis in new[] { 0, 1, 2 })
            {
                Vector3 p = new Vector3(5, 5, 5), q = p;
                p[axis] += c.a;
                q[axis] += c.b;
                int[] indices = { 0, 1, 1 };
                Vector3[] welded = MeshColliderBuilder.WeldVertices(new[] { p, q }, ref indices);
                string what = c.a + " and " + c.b + " on axis " + axis;
                Assert.AreEqual(c.weld ? 1 : 2, welded.Length, what);
                Assert.AreEqual(c.weld, indices[0] == indices[1], what + ": indices");
                if (axis < 2)
                {
                    int[] pairs = { 0, 1 };
                    Vector2[] flat = EdgeColliderBuilder.WeldPoints(new[] { new Vector2(p.x, p.y), new Vector2(q.x, q.y) }, ref pairs);
                    Assert.AreEqual(c.weld ? 1 : 2, flat.Length, what + " (2-D)");
                }
            }
        }
        // A run of points 0.008 apart welds into one however far its ends lie.
        Vector3[] run = Enumerable.Range(0, 6).Select(i => new Vector3(i * 0.008f, 0, 0)).ToArray();
        int[] runIndices = Enumerable.Range(0, 6).ToArray();
        Assert.AreEqual(1, MeshColliderBuilder.WeldVertices(run, ref runIndices).Length, "a run welds whole");
        // Copies of one point weld even where no distance can tell (an infinite axis), with 0 and
        // -0 taken as the same value.
        Vector3[] copies = { new Vector3(1, 0, float.PositiveInfinity), new Vector3(1, -0.0f, float.PositiveInfinity) };
        int[] copyIndices = { 0, 1, 1 };
        Assert.AreEqual(1, MeshColliderBuilder.WeldVertices(copies, ref copyIndices).Length, "copies of a point with an infinite axis");

        var random = new System.Random(103146);
        for (int round = 0; round < 50; ++round)
        {
            Vector3[] points = new Vector3[40];
            for (int i = 0; i < points.Length; ++i)
                points[i] = new Vector3(random.Next(6) * 0.006f, random.Next(6) * 0.006f, random.Next(2) * 0.3f);
            int[] indices = Enumerable.Range(0, points.Length - points.Length % 3).ToArray();
            int[] plainIndices = (int[])indices.Clone();
            Vector3[] plain = MeshColliderBuilder.WeldVertices(points, ref plainIndices);
            int[] shuffledIndices = (int[])indices.Clone();
            Vector3[] shuffled = Shuffled(points, ref shuffledIndices, random);
            Vector3[] again = MeshColliderBuilder.WeldVertices(shuffled, ref shuffledIndices);
            Assert.AreEqual(string.Join(" ", plain.Select(Key).ToArray()), string.Join(" ", again.Select(Key).ToArray()),
                            "round " + round + ": the same welded points in any order");
            Assert.AreEqual(string.Join(" ", Faces(plain, plainIndices).ToArray()), string.Join(" ", Faces(again, shuffledIndices).ToArray()),
                            "round " + round + ": and the same triangles");
        }
    }

    public static void DuplicateFacesCancelInPairsWhateverTheirWinding()
    {
        int[] indices = { 0, 1, 2, 2, 1, 0, 3, 4, 5, 1, 2, 3, 3, 1, 2, 3, 2, 1, 6, 7, 8 };
        int[] kept = MeshColliderBuilder.RemoveDuplicateFaces(indices);
        var faces = new List<string>();
        for (int t = 0; t < kept.Length; t += 3)
            faces.Add(kept[t] + "," + kept[t + 1] + "," + kept[t + 2]);
        faces.Sort();
        Assert.AreEqual("1,2,3|3,4,5|6,7,8", string.Join("|", faces.ToArray()).Replace("3,1,2", "1,2,3").Replace("3,2,1", "1,2,3"),
                        "one of three copies stays, the pair over 0-2 goes, the others keep their winding");
        Assert.AreEqual(9, kept.Length, "three triangles");

        int[] edges = { 0, 1, 1, 0, 2, 3, 4, 5, 5, 4, 3, 6 };
        int[] keptEdges = EdgeColliderBuilder.RemoveDuplicateEdges(edges);
        Assert.AreEqual("2,3,3,6", string.Join(",", keptEdges.Select(i => i.ToString()).ToArray()).Replace("3,6,2,3", "2,3,3,6"),
                        "edges over the same two points go in either direction; the others keep theirs");
    }

    public static void ABoxTileKeepsItsCornersAndMirroredTilesReverseTheirTriangles()
    {
        With(qirnSpritePhysics.Physics3D, 16, rig =>
        {
            rig.map.Build();
            rig.map.SetTileAt(2, 3, 0, 0);
            rig.map.Build();
            TileBlock block = Block0(rig);
            Assert.IsNotNull(block.meshCollider, "a mesh collider");
            Assert.AreEqual(8, block.colliderMesh.vertexCount, "welding runs but merges none of the eight corners");
            Assert.AreEqual(24, block.colliderMesh.triangles.Length, "the four walls");
            Assert.IsTrue(block.meshCollider.sharedMesh == block.colliderMesh, "given to the collider");

            int[][] orders = new int[4][];
            int[] bits = { 0, FlipX, FlipX | FlipY, FlipY };
            for (int k = 0; k < bits.Length; ++k)
            {
                rig.map.SetTileBitsAt(2, 3, 0, bits[k]);
                Vector3[] vertices;
                MeshColliderBuilder.BuildLocalMesh(rig.map, block, 0, 0, out vertices, out orders[k]);
            }
            Assert.AreEqual(string.Join(",", orders[0].Reverse().Select(i => i.ToString()).ToArray()),
                            string.Join(",", orders[1].Select(i => i.ToString()).ToArray()), "FlipX reverses the indices");
            Assert.IsTrue(orders[2].SequenceEqual(orders[0]), "FlipX with FlipY does not");
            Assert.IsTrue(orders[3].SequenceEqual(orders[1]), "FlipY alone does");
        });
    }

    public static void TilesWithoutColliderShapesLeaveTheBlockWithoutCollider()
    {
        With(qirnSpritePhysics.Physics3D, 16, rig =>
        {
            GameObject prefab = new GameObject("Barrel");
            try
            {
                rig.map.Build();
                rig.map.SetTileAt(0, 0, 0, 0);
                rig.map.SetTileAt(5, 0, 0, 1);
                rig.map.Build();
                TileBlock block = Block0(rig);
                Assert.AreEqual(16, block.colliderMesh.vertexCount, "two boxes");
                rig.asset.tilePrefabs[1] = prefab;
                rig.map.SetTileAt(0, 0, 0, 1);
                rig.map.Build();
                Assert.AreEqual(0, rig.map.layers[0].GetBlock(0, 0).edgeColliders.Count, "no edge colliders in 3-D");
                Vector3[] vertices;
                int[] indices;
                MeshColliderBuilder.BuildLocalMesh(rig.map, block, 0, 0, out vertices, out indices);
                Assert.AreEqual(0, vertices.Length, "prefab tiles add no collider even with a box");
                Assert.IsTrue(block.meshCollider == null && block.colliderMesh == null, "no collider or collider mesh left");
                Assert.IsNull(block.gameObject.GetComponent(typeof(MeshCollider)), "the component is gone");
            }
            finally
            {
                SpriteTestKit.Destroy(prefab);
            }
        });
    }

    static string Segment(Vector2 a, Vector2 b)
    {
        return "(" + a.x + ", " + a.y + ")-(" + b.x + ", " + b.y + ")";
    }

    public static void OutlinesBecomeEdgePairsAndChainsWithoutStraightJoints()
    {
        Vector2 a = new Vector2(0, 0), b = new Vector2(1, 0), c = new Vector2(2, 0), bend = new Vector2(2, 1);
        List<Vector2[]> straight = EdgeColliderBuilder.MergeEdges(new[] { a, b, c }, new[] { 0, 1, 1, 2 });
        Assert.IsTrue(straight.Count == 1 && straight[0].Length == 2 && straight[0][0] == a && straight[0][1] == c, "a straight run: [A, C]");
        List<Vector2[]> bent = EdgeColliderBuilder.MergeEdges(new[] { a, b, bend }, new[] { 0, 1, 1, 2 });
        Assert.IsTrue(bent.Count == 1 && bent[0].Length == 3 && bent[0][1] == b, "a bend keeps B");

        With(qirnSpritePhysics.Physics2D, 16, rig =>
        {
            qirnSpriteDef def = rig.atlas.definitions[1];
            def.colliderKind = qirnSpriteColliderType.Mesh;
            def.edgePaths = new qirnColliderPath[0];
            def.polygonPaths = new[] { Path(new Vector2(0.1f, 0.1f), new Vector2(0.4f, 0.1f), new Vector2(0.2f, 0.4f)),
                                       Path(new Vector2(0.5f, 0.5f), new Vector2(0.9f, 0.5f), new Vector2(0.9f, 0.9f), new Vector2(0.5f, 0.9f)) };
            rig.map.Build();
            rig.map.SetTileAt(0, 0, 0, 1);
            Vector2[] points;
            int[] indices;
            EdgeColliderBuilder.BuildLocalEdges(rig.map, Block0(rig), 0, 0, out points, out indices);
            Assert.AreEqual("0,1,1,2,2,0,3,4,4,5,5,6,6,3", string.Join(",", indices.Select(i => i.ToString()).ToArray()),
                            "each closed outline's pairs refer to its own points");
            rig.map.SetTileBitsAt(0, 0, 0, FlipX);
            int[] flipped;
            EdgeColliderBuilder.BuildLocalEdges(rig.map, Block0(rig), 0, 0, out points, out flipped);
            Assert.AreEqual("0,2,2,1,1,0,3,6,6,5,5,4,4,3", string.Join(",", flipped.Select(i => i.ToString()).ToArray()),
                            "FlipX alone runs every outline the other way");

            def.polygonPaths = new[] { def.polygonPaths[1] };
            rig.map.SetTileBitsAt(0, 0, 0, 0);
            rig.map.Build();
            List<EdgeCollider2D> colliders = Block0(rig).edgeColliders;
            Assert.AreEqual(1, colliders.Count, "a closed outline of four points: one collider");
            Vector2[] loop = colliders[0].points;
            Assert.AreEqual(5, loop.Length, "of five points");
            Assert.IsTrue(loop[0] == loop[4], "the first repeated at the end");
        });
    }

    static qirnColliderPath Path(params Vector2[] points)
    {
        qirnColliderPath path = new qirnColliderPath();
        path.points = points;
        return path;
    }

    public static void EdgeCollidersAreReusedAndReplaceAMeshCollider()
    {
        With(qirnSpritePhysics.Physics2D, 16, rig =>
        {
            rig.map.Build();
            foreach (int x in new[] { 0, 3, 6 })
                rig.map.SetTileAt(x, 0, 0, 0);
            rig.map.Build();
            TileBlock block = Block0(rig);
            block.meshCollider = block.gameObject.AddComponentGeneric<MeshCollider>();
            rig.map.SetTileAt(0, 0, 0, 0);
            rig.map.Build();
            Assert.IsTrue(block.meshCollider == null && block.gameObject.GetComponent(typeof(MeshCollider)) == null,
                          "edge colliders remove the mesh collider");
            Assert.AreEqual(3, block.edgeColliders.Count, "three separate boxes: three colliders");
            EdgeCollider2D first = block.edgeColliders[0], second = block.edgeColliders[1], third = block.edgeColliders[2];
            rig.map.ClearTileAt(3, 0, 0);
            rig.map.ClearTileAt(6, 0, 0);
            rig.map.Build();
            Assert.AreEqual(1, block.edgeColliders.Count, "one polyline left");
            Assert.IsTrue(block.edgeColliders[0] == first, "on the first collider");
            Assert.IsTrue(second == null && third == null, "the other two destroyed");
            Assert.AreEqual(5, first.points.Length, "the remaining box outline");
        });
    }

    static int[] Cells(string[] f, out int w, out int h)
    {
        w = int.Parse(f[1]);
        h = int.Parse(f[2]);
        return f[3].Select(ch => ch == '.' ? -1 : ch - '0').ToArray();
    }

    static void Place(TileMapRig rig, int w, int h, int[] cells, bool withFlags)
    {
        rig.map.layers[0] = new Layer(11, 16, 16, 16, 16);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                int cell = cells[y * w + x];
                if (cell < 0)
                    continue;
                int bits = ((cell & 1) != 0 ? FlipX : 0) | ((cell & 2) != 0 ? FlipY : 0) | ((cell & 4) != 0 ? Rotate90 : 0);
                rig.map.layers[0].WriteTileValue(x, y, withFlags ? bits : 0);
            }
        }
    }

    // 200 seeded unions of full-cell box tiles with random flags, holes and diagonal touches
    // (Reference/tile_map_model.py): the polylines cover each boundary cell edge once and no
    // interior one, and every polyline is closed.
    public static void EdgeOutlinesOfTileUnionsAreTheirBoundaryExactlyOnce()
    {
        With(qirnSpritePhysics.Physics2D, 16, rig =>
        {
            rig.map.Build();
            int unions = 0;
            foreach (string[] f in TileMapRig.ReferenceLines("union"))
            {
                int w, h;
                int[] cells = Cells(f, out w, out h);
                Place(rig, w, h, cells, true);
                TileBlock block = Block0(rig);
                ++unions;
                if (block.IsEmpty())
                {
                    Assert.AreEqual("-", f[5], f[3] + ": no tiles, no boundary");
                    continue;
                }
                block.gameObject = new GameObject("Union");
                try
                {
                    EdgeColliderBuilder.BuildForBlock(rig.map, block, 0, 0);
                    var covered = new List<string>();
                    float length = 0;
                    foreach (EdgeCollider2D collider in block.edgeColliders)
                    {
                        Vector2[] line = collider.points;
                        Assert.IsTrue(line.Length >= 3 && line[0] == line[line.Length - 1], f[3] + ": a closed polyline");
                        for (int k = 0; k + 1 < line.Length; ++k)
                        {
                            length += (line[k + 1] - line[k]).magnitude;
                            int x0 = Mathf.RoundToInt(line[k].x), y0 = Mathf.RoundToInt(line[k].y);
                            int x1 = Mathf.RoundToInt(line[k + 1].x), y1 = Mathf.RoundToInt(line[k + 1].y);
                            Assert.IsTrue(x0 == x1 || y0 == y1, f[3] + ": axis-aligned " + Segment(line[k], line[k + 1]));
                            int steps = Math.Abs(x1 - x0) + Math.Abs(y1 - y0);
                            for (int s = 0; s < steps; ++s)
                            {
                                int ax = x0 + Math.Sign(x1 - x0) * s, ay = y0 + Math.Sign(y1 - y0) * s;
                                int bx = ax + Math.Sign(x1 - x0), by = ay + Math.Sign(y1 - y0);
                                covered.Add(Math.Min(ax, bx) + "," + Math.Min(ay, by) + "," + Math.Max(ax, bx) + "," + Math.Max(ay, by));
                            }
                        }
                    }
                    covered.Sort(CompareEdges);
                    Assert.AreEqual(f[5], covered.Count == 0 ? "-" : string.Join(";", covered.ToArray()), f[3] + " (" + w + " x " + h + ")");
                    SpriteTestKit.AreNear(int.Parse(f[4]), length, 1e-3f, f[3] + ": length is the perimeter");
                }
                finally
                {
                    VortaEngine.Object.DestroyImmediateNoFlag(block.gameObject);
                    block.gameObject = null;
                    block.edgeColliders.Clear();
                }
            }
            Assert.AreEqual(200, unions, "the model's unions were read");
        });
    }

    static int CompareEdges(string a, string b)
    {
        int[] x = a.Split(',').Select(int.Parse).ToArray(), y = b.Split(',').Select(int.Parse).ToArray();
        for (int k = 0; k < 4; ++k)
            if (x[k] != y[k])
                return x[k].CompareTo(y[k]);
        return 0;
    }

    static float WallArea(Vector3[] vertices, int[] indices)
    {
        float area = 0;
        for (int t = 0; t + 2 < indices.Length; t += 3)
            area += Vector3.Cross(vertices[indices[t + 1]] - vertices[indices[t]], vertices[indices[t + 2]] - vertices[indices[t]]).magnitude * 0.5f;
        return area;
    }

    // The same unions without flags in 3-D: shared walls cancel, so the welded mesh is the
    // boundary walls only, in any visit order of the vertices.
    public static void WeldedBoxWallsOfTileUnionsAreTheirBoundaryWalls()
    {
        With(qirnSpritePhysics.Physics3D, 16, rig =>
        {
            rig.map.Build();
            var random = new System.Random(103147);
            foreach (string[] f in TileMapRig.ReferenceLines("union"))
            {
                int w, h;
                int[] cells = Cells(f, out w, out h);
                Place(rig, w, h, cells, false);
                if (Block0(rig).IsEmpty())
                    continue;
                Vector3[] vertices;
                int[] indices;
                MeshColliderBuilder.BuildLocalMesh(rig.map, Block0(rig), 0, 0, out vertices, out indices);
                int[] shuffledIndices = (int[])indices.Clone();
                Vector3[] shuffled = Shuffled(vertices, ref shuffledIndices, random);
                int[] plainIndices = indices;
                Vector3[] plain = MeshColliderBuilder.WeldVertices(vertices, ref plainIndices);
                plainIndices = MeshColliderBuilder.RemoveDuplicateFaces(plainIndices);
                Vector3[] again = MeshColliderBuilder.WeldVertices(shuffled, ref shuffledIndices);
                shuffledIndices = MeshColliderBuilder.RemoveDuplicateFaces(shuffledIndices);
                SpriteTestKit.AreNear(int.Parse(f[4]) * kBoxDepth, WallArea(plain, plainIndices), 1e-3f, f[3] + ": wall area");
                Assert.AreEqual(int.Parse(f[4]) * 2, plainIndices.Length / 3, f[3] + ": two triangles per boundary edge");
                Assert.AreEqual(string.Join(" ", Faces(plain, plainIndices).ToArray()), string.Join(" ", Faces(again, shuffledIndices).ToArray()),
                                f[3] + ": the same in a shuffled order");
            }
        });
    }
}
