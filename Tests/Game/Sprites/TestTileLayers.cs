using System;
using VortaEngine;
using VortaEngineTests;
using qirnRuntime.TileMap;

public static class TestTileLayers
{
    const int FlipX = qirnTileFlags.FlipX, FlipY = qirnTileFlags.FlipY, Rotate90 = qirnTileFlags.Rotate90;

    static Layer NewLayer()
    {
        return new Layer(7, 100, 40, 32, 32);
    }

    public static void ANewLayerHasEmptyBlocksThatReadAsNoData()
    {
        Layer layer = NewLayer();
        Assert.AreEqual(4, layer.blockColumns, "block columns");
        Assert.AreEqual(2, layer.blockRows, "block rows");
        Assert.AreEqual(8, layer.blockGrid.blocks.Length, "blocks");
        Assert.AreEqual(-1, layer.GetTile(99, 39), "the last tile is empty");
        Assert.AreEqual(0, layer.CountUsedBlocks(), "no block holds tiles");
        foreach (TileBlock block in layer.blockGrid.blocks)
            Assert.IsTrue(block.IsEmpty() && !block.Dirty && !block.HasGameData(), "an empty block");
    }

    public static void SettingATileKeepsItsFlagBitsAndMarksOnlyItsBlock()
    {
        Layer layer = NewLayer();
        layer.SetTile(5, 6, 7);
        Assert.AreEqual(7, layer.GetTile(5, 6), "tile");
        Assert.AreEqual(0, layer.GetTileBits(5, 6), "bits");
        Assert.AreEqual(7, layer.ReadTileValue(5, 6), "stored value");
        Assert.IsTrue(layer.GetBlock(0, 0).Dirty, "its block is dirty");
        Assert.IsFalse(layer.GetBlock(1, 0).Dirty, "the next block is not");
        Assert.AreEqual(1, layer.CountUsedBlocks(), "one used block");
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (x != 5 || y != 6)
                    Assert.AreEqual(-1, layer.GetTile(x, y), "other cell (" + x + ", " + y + ")");

        layer.SetTileBits(5, 6, FlipX);
        Assert.AreEqual(0x01000007, layer.ReadTileValue(5, 6), "bits added");
        layer.SetTile(5, 6, 9);
        Assert.AreEqual(0x01000009, layer.ReadTileValue(5, 6), "a new id keeps the bits");
        Assert.AreEqual(FlipX, layer.GetTileBits(5, 6), "bits read back");
        layer.SetTileBits(8, 8, FlipY);
        Assert.AreEqual(-1, layer.ReadTileValue(8, 8), "bits on an empty cell do nothing");

        layer.ClearTile(5, 6);
        Assert.AreEqual(-1, layer.ReadTileValue(5, 6), "cleared, bits and all");
        Assert.AreEqual(1, layer.CountUsedBlocks(), "the block keeps its storage until compacted");
        layer.Compact();
        Assert.AreEqual(0, layer.CountUsedBlocks(), "compacted back to empty");
    }

    public static void CellsOutsideTheLayerReadAsNoDataAndIgnoreWrites()
    {
        Layer layer = NewLayer();
        layer.SetTile(0, 0, 3);
        layer.SetTile(0, 32, 4);
        layer.ClearDirtyFlags();
        // (128, 0) would alias cell (0, 32) and (-1, 0) cell (31, -1) in the block array, (-33, 5)
        // index before it.
        int[][] outside = { new[] { -1, 0 }, new[] { -33, 5 }, new[] { 128, 0 }, new[] { 0, 64 }, new[] { 5, -1 } };
        foreach (int[] cell in outside)
        {
            string at = "(" + cell[0] + ", " + cell[1] + ")";
            Assert.AreEqual(-1, layer.GetTile(cell[0], cell[1]), "tile at " + at);
            Assert.AreEqual(0, layer.GetTileBits(cell[0], cell[1]), "bits at " + at);
            Assert.AreEqual(-1, layer.ReadTileValue(cell[0], cell[1]), "value at " + at);
            int value;
            Assert.IsFalse(layer.TryReadTileValue(cell[0], cell[1], out value), "no data at " + at);
            layer.SetTile(cell[0], cell[1], 11);
            layer.WriteTileValue(cell[0], cell[1], 12);
            layer.SetTileBits(cell[0], cell[1], FlipX);
        }
        Assert.AreEqual(3, layer.GetTile(0, 0), "(0, 0) untouched");
        Assert.AreEqual(4, layer.ReadTileValue(0, 32), "(0, 32) untouched");
        foreach (TileBlock block in layer.blockGrid.blocks)
            Assert.IsFalse(block.Dirty, "no block marked");
        Assert.AreEqual(2, layer.CountUsedBlocks(), "no block allocated");
        // Cells past the width in the last block column hold values like any other.
        layer.SetTile(127, 63, 5);
        Assert.AreEqual(5, layer.GetTile(127, 63), "the far corner of the last block");
    }

    public static void TileValueOperationsLeaveEmptyCellsAlone()
    {
        Assert.AreEqual(-1, BuildHelpers.TileIdOf(-1), "id of empty");
        Assert.AreEqual(0x123456, BuildHelpers.TileIdOf(0x07123456), "id strips the flags");
        Assert.IsFalse(BuildHelpers.HasTileBits(-1, FlipX), "empty has no bits");
        Assert.IsTrue(BuildHelpers.HasTileBits(FlipY | 3, FlipX | FlipY), "any bit counts");
        int value = 3;
        BuildHelpers.SetTileBits(ref value, Rotate90, true);
        Assert.AreEqual(Rotate90 | 3, value, "set on");
        BuildHelpers.SetTileBits(ref value, Rotate90, false);
        Assert.AreEqual(3, value, "set off");
        int empty = -1;
        BuildHelpers.SetTileBits(ref empty, FlipX, false);
        BuildHelpers.ToggleTileBits(ref empty, FlipX);
        Assert.AreEqual(-1, empty, "empty stays empty");
        value = FlipX | 3;
        BuildHelpers.ToggleTileBits(ref value, FlipX | FlipY);
        Assert.AreEqual(3, value, "one of two set: both cleared");
        BuildHelpers.ToggleTileBits(ref value, FlipX | FlipY);
        Assert.AreEqual(FlipX | FlipY | 3, value, "then both set");
    }

    // Offsets from the cell centre (tile size (2, 4), origin (1, -1): centre (2, 1)).
    public static void TileBitsTurnBeforeTheyMirrorAboutTheCellCentre()
    {
        SpriteTestKit.RegisterScripts();
        Assert.IsTrue(ServicesProbe.MakeScript("qirnTileMap") && ServicesProbe.MakeScript("qirnTileMapAsset"), "scripts");
        GameObject holder = new GameObject("Bits");
        qirnTileMap map = holder.AddComponentGeneric<qirnTileMap>();
        map.mapData = ScriptableObject.CreateInstance<qirnTileMapAsset>();
        map.mapData.tileSize = new Vector3(2, 4, 0);
        map.mapData.tileOrigin = new Vector3(1, -1, 0);
        var cases = new[]
        {
            new { offset = new Vector2(1, 0), bits = Rotate90, expected = new Vector2(0, -1) },
            new { offset = new Vector2(0, 1), bits = Rotate90, expected = new Vector2(1, 0) },
            new { offset = new Vector2(1, 0), bits = Rotate90 | FlipX, expected = new Vector2(0, -1) },
            new { offset = new Vector2(1, 0), bits = Rotate90 | FlipX | FlipY, expected = new Vector2(0, 1) },
            new { offset = new Vector2(1, 2), bits = FlipX, expected = new Vector2(-1, 2) },
            new { offset = new Vector2(1, 2), bits = FlipY, expected = new Vector2(1, -2) },
            new { offset = new Vector2(1, 2), bits = 0, expected = new Vector2(1, 2) },
        };
        Vector2 centre = new Vector2(2, 1);
        try
        {
            foreach (var c in cases)
            {
                bool fx = (c.bits & FlipX) != 0, fy = (c.bits & FlipY) != 0, r = (c.bits & Rotate90) != 0;
                Vector3 moved = BuildHelpers.ApplyTileBits(map, null, new Vector3(centre.x + c.offset.x, centre.y + c.offset.y, 5), fx, fy, r);
                string what = "offset " + c.offset + " bits " + c.bits.ToString("X");
                SpriteTestKit.AreNear(new Vector3(centre.x + c.expected.x, centre.y + c.expected.y, 5), moved, 1e-6f, what);
                Vector2 flat = BuildHelpers.ApplyTileBits2D(map, null, centre + c.offset, fx, fy, r);
                SpriteTestKit.AreNear(centre + c.expected, flat, 1e-6f, what + " (2-D)");
            }
        }
        finally
        {
            SpriteTestKit.Destroy(holder, map.mapData);
        }
    }
}
