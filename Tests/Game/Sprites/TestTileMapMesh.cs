using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using qirnRuntime.TileMap;

public static class TestTileMapMesh
{
    static readonly int[] kOneLayer = { 11 };
    const int FlipX = qirnTileFlags.FlipX, FlipY = qirnTileFlags.FlipY, Rotate90 = qirnTileFlags.Rotate90;

    static void With(Action<TileMapRig> test)
    {
        TileMapRig.With(qirnSpritePhysics.Physics3D, 64, 64, 32, kOneLayer, test);
    }

    static TileBlock Block(TileMapRig rig, int bx, int by)
    {
        return rig.map.layers[0].GetBlock(bx, by);
    }

    static string Join(int[] values)
    {
        return string.Join(",", Array.ConvertAll(values, v => v.ToString()));
    }

    public static void OneTileGivesItsDefinitionsVerticesInOneSubMesh()
    {
        With(rig =>
        {
            rig.map.Build();
            rig.map.SetTileAt(3, 2, 0, 0);
            rig.map.Build();
            TileBlock block = Block(rig, 0, 0);
            Mesh mesh = block.mesh;
            Assert.AreEqual(4, mesh.vertexCount, "vertices");
            Assert.AreEqual(1, mesh.subMeshCount, "one sub-mesh");
            Assert.AreEqual(Join(new[] { 0, 3, 1, 2, 3, 0 }), Join(mesh.GetTriangles(0)), "the definition's indices");
            Renderer renderer = (Renderer)block.gameObject.renderer;
            Assert.AreEqual(1, renderer.sharedMaterials.Length, "one material");
            Assert.IsTrue(renderer.sharedMaterials[0] == rig.atlas.ActiveVariant.platformMaterials[0], "the atlas's material");
            SpriteTestKit.AreNear(new Vector3(3, 2, 0), mesh.vertices[0], 1e-6f, "moved to its cell");
            Assert.IsTrue(mesh.uv[3] == new Vector2(1, 1), "the definition's texture coordinates");
            Assert.IsTrue(block.gameObject.GetComponentGeneric<MeshFilter>().sharedMesh == mesh, "on the block's filter");
        });
    }

    // Mirroring one axis reverses the winding; both mirrors, or a turn alone, keep it.
    public static void OneMirrorReversesTheIndexOrder()
    {
        var cases = new[]
        {
            new { bits = 0, reversed = false },
            new { bits = FlipX, reversed = true },
            new { bits = FlipY, reversed = true },
            new { bits = FlipX | FlipY, reversed = false },
            new { bits = Rotate90, reversed = false },
            new { bits = Rotate90 | FlipX, reversed = true },
        };
        With(rig =>
        {
            rig.map.Build();
            foreach (var c in cases)
            {
                rig.map.SetTileAt(0, 0, 0, 0);
                rig.map.SetTileBitsAt(0, 0, 0, c.bits);
                rig.map.Build();
                int[] expected = c.reversed ? new[] { 0, 3, 2, 1, 3, 0 } : new[] { 0, 3, 1, 2, 3, 0 };
                Assert.AreEqual(Join(expected), Join(Block(rig, 0, 0).mesh.GetTriangles(0)), "bits " + c.bits.ToString("X"));
            }
        });
    }

    public static void SubMeshesFollowTheMaterialIndexNotTheVisitOrder()
    {
        With(rig =>
        {
            rig.map.Build();
            rig.map.SetTileAt(0, 0, 0, 2);
            rig.map.SetTileAt(1, 0, 0, 0);
            rig.map.Build();
            Mesh mesh = Block(rig, 0, 0).mesh;
            Assert.AreEqual(2, mesh.subMeshCount, "two sub-meshes");
            Assert.AreEqual(Join(new[] { 4, 7, 5, 6, 7, 4 }), Join(mesh.GetTriangles(0)), "material 0 first: the second tile");
            Assert.AreEqual(Join(new[] { 0, 3, 1, 2, 3, 0 }), Join(mesh.GetTriangles(1)), "then material 1");
            Material[] materials = ((Renderer)Block(rig, 0, 0).gameObject.renderer).sharedMaterials;
            Material[] atlasMaterials = rig.atlas.ActiveVariant.platformMaterials;
            Assert.IsTrue(materials.Length == 2 && materials[0] == atlasMaterials[0] && materials[1] == atlasMaterials[1], "in that order");
        });
    }

    public static void EmptyCellsAndIdsPastTheDefinitionsAreSkipped()
    {
        With(rig =>
        {
            rig.map.Build();
            rig.map.SetTileAt(0, 0, 0, 3);
            rig.map.layers[0].WriteTileValue(1, 0, -1);
            rig.map.layers[0].WriteTileValue(2, 0, FlipX | 3);
            rig.map.SetTileAt(3, 0, 0, 1);
            rig.map.Build();
            Assert.AreEqual(4, Block(rig, 0, 0).mesh.vertexCount, "only the tile with a definition");
        });
    }

    public static void PrefabTilesAreDrawnOnlyWhileEditing()
    {
        With(rig =>
        {
            GameObject prefab = new GameObject("Crate");
            try
            {
                rig.map.Build();
                rig.asset.tilePrefabs[1] = prefab;
                rig.map.SetTileAt(0, 0, 0, 1);
                rig.map.SetTileAt(1, 0, 0, 0);
                rig.map.Build();
                Assert.AreEqual(4, Block(rig, 0, 0).mesh.vertexCount, "outside editing the prefab tile adds nothing");
                rig.map.editing = true;
                rig.map.Build(qirnTileMapBuildFlags.RebuildAll);
                Assert.AreEqual(8, Block(rig, 0, 0).mesh.vertexCount, "while editing it is drawn");
            }
            finally
            {
                SpriteTestKit.Destroy(prefab);
            }
        });
    }

    static void AllColours(Mesh mesh, Color expected, string what)
    {
        foreach (Color c in mesh.colors)
            Assert.IsTrue(Mathf.Abs(c.r - expected.r) < 1e-5f && Mathf.Abs(c.g - expected.g) < 1e-5f && Mathf.Abs(c.b - expected.b) < 1e-5f &&
                          Mathf.Abs(c.a - expected.a) < 1e-5f, what + ": expected " + expected + ", got " + c);
    }

    public static void VertexColoursComeFromTheTintGridOnlyForLayersThatUseIt()
    {
        TileMapRig.With(qirnSpritePhysics.Physics3D, 64, 64, 32, new[] { 11, 12 }, rig =>
        {
            rig.asset.layerSettings[1].useTint = false;
            rig.map.Build();
            rig.map.SetTileAt(40, 1, 0, 0);
            rig.map.SetTileAt(40, 1, 1, 0);
            rig.map.Build();
            AllColours(rig.map.layers[0].GetBlock(1, 0).mesh, Color.white, "a grid without blocks: white");
            Color grey = new Color32(51, 51, 51, 255);
            rig.map.tintGrid.clearColor = grey;
            rig.map.tintGrid.SetColorAt(3, 3, Color.red);
            rig.map.Build(qirnTileMapBuildFlags.RebuildAll);
            AllColours(rig.map.layers[0].GetBlock(1, 0).mesh, grey, "a block without colours: the clear colour");
            AllColours(rig.map.layers[1].GetBlock(1, 0).mesh, Color.white, "a layer without tint: white");
        });
    }

    // A vertex at its definition's untrimmed centre samples the middle of its tile.
    public static void AVertexAtTheDefinitionCentreTakesTheAverageOfTheCorners()
    {
        With(rig =>
        {
            qirnSpriteDef def = rig.atlas.definitions[0];
            def.positions = new[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0),
                                    new Vector3(0.5f, 0.5f, 0) };
            def.uvs = new[] { Vector2.zero, Vector2.zero, Vector2.zero, Vector2.zero, Vector2.zero };
            def.indices = new[] { 0, 4, 1, 1, 4, 3, 3, 4, 2, 2, 4, 0 };
            rig.map.Build();
            TintGrid grid = rig.map.tintGrid;
            grid.SetColorAt(5, 5, Color.red);
            grid.SetColorAt(6, 5, Color.green);
            grid.SetColorAt(5, 6, Color.blue);
            grid.SetColorAt(6, 6, Color.white);
            foreach (int bits in new[] { 0, FlipX | Rotate90 })
            {
                rig.map.SetTileAt(5, 5, 0, 0);
                rig.map.SetTileBitsAt(5, 5, 0, bits);
                rig.map.Build();
                Color[] colors = Block(rig, 0, 0).mesh.colors;
                Color mean = new Color(0.5f, 0.5f, 0.5f, 1);
                // The mesh keeps colours in bytes.
                Assert.IsTrue(Mathf.Abs(colors[4].r - mean.r) <= 1 / 255f && Mathf.Abs(colors[4].g - mean.g) <= 1 / 255f &&
                              Mathf.Abs(colors[4].b - mean.b) <= 1 / 255f, "bits " + bits.ToString("X") + ": centre " + colors[4]);
            }
            Color[] plain = Block(rig, 0, 0).mesh.colors;
            // Turned a quarter, then mirrored: the lower left corner lands on the upper right (white), the
            // lower right stays (green).
            Assert.IsTrue(plain[0] == Color.white, "the turned lower left corner, got " + plain[0]);
            Assert.IsTrue(plain[1] == Color.green, "the turned lower right corner, got " + plain[1]);
        });
    }

    // Meshes index vertices with 16 bits: a block past 65,535 vertices is left empty and named.
    public static void ABlockPastTheMeshVertexLimitBuildsNothing()
    {
        TileMapRig.With(qirnSpritePhysics.Physics3D, 128, 128, 128, kOneLayer, rig =>
        {
            rig.asset.layerSettings[0].generateColliders = false;
            rig.map.Build();
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x)
                    rig.map.SetTileAt(x, y, 0, 0);
            List<string> errors = SpriteTestKit.Errors(() => rig.map.Build());
            Assert.AreEqual(1, errors.Count, "one error");
            Assert.Contains("\"Map\"", errors[0], "naming the map");
            Assert.Contains("(0, 0)", errors[0], "and the block");
            Assert.AreEqual(0, Block(rig, 0, 0).mesh.vertexCount, "no wrapped mesh");
            rig.map.ClearTileAt(127, 127, 0);
            errors = SpriteTestKit.Errors(() => rig.map.Build());
            Assert.AreEqual(0, errors.Count, "65,532 vertices fit");
            Assert.AreEqual(65532, Block(rig, 0, 0).mesh.vertexCount, "and are built");
        });
    }
}
