using System;
using VortaEngine;
using VortaEngineTests;
using qirnRuntime.TileMap;

public static class TestTintGrid
{
    static readonly Color Red = new Color(1, 0, 0, 1);

    static void AreSame(Color expected, Color actual, string what)
    {
        Color32 a = expected, b = actual;
        Assert.IsTrue(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a, what + ": expected " + expected + ", got " + actual);
    }

    static bool Dirty(TintGrid grid, int bx, int by)
    {
        return grid.GetBlock(bx, by).Dirty;
    }

    public static void ANewGridDeclaresBlocksAndStoresNothing()
    {
        TintGrid grid = new TintGrid(64, 64, 32, 32);
        Assert.AreEqual(2, grid.blockColumns, "columns");
        Assert.AreEqual(2, grid.blockRows, "rows");
        Assert.IsTrue(grid.IsEmpty(), "no blocks made");
        Assert.IsNull(grid.GetBlock(0, 0), "no block to get");
        AreSame(Color.white, grid.GetColorAt(10, 10), "clear colour");
        Assert.AreEqual(0, grid.CountUsedBlocks(), "nothing used");
        Assert.IsTrue(new TintGrid().IsEmpty(), "the argument-less grid has no blocks");
        AreSame(Color.white, new TintGrid().clearColor, "and a white clear colour");
    }

    // Which blocks a corner is written into, and at which local corner.
    public static void BorderCornersAreWrittenIntoEveryBlockTheyBorder()
    {
        var cases = new[]
        {
            new { x = 10, y = 10, writes = new[] { new[] { 0, 0, 10, 10 } } },
            new { x = 32, y = 0, writes = new[] { new[] { 0, 0, 32, 0 }, new[] { 1, 0, 0, 0 } } },
            new { x = 0, y = 32, writes = new[] { new[] { 0, 0, 0, 32 }, new[] { 0, 1, 0, 0 } } },
            new { x = 32, y = 32, writes = new[] { new[] { 0, 0, 32, 32 }, new[] { 1, 0, 0, 32 }, new[] { 0, 1, 32, 0 }, new[] { 1, 1, 0, 0 } } },
            new { x = 64, y = 10, writes = new[] { new[] { 1, 0, 32, 10 } } },
            new { x = 64, y = 64, writes = new[] { new[] { 1, 1, 32, 32 } } },
            new { x = 0, y = 0, writes = new[] { new[] { 0, 0, 0, 0 } } },
        };
        foreach (var c in cases)
        {
            string what = "corner (" + c.x + ", " + c.y + ")";
            TintGrid grid = new TintGrid(64, 64, 32, 32);
            grid.SetColorAt(c.x, c.y, Red);
            Assert.AreEqual(c.writes.Length, grid.CountUsedBlocks(), what + ": blocks used");
            foreach (int[] w in c.writes)
            {
                TintBlock block = grid.GetBlock(w[0], w[1]);
                Assert.IsTrue(block.Dirty, what + ": block (" + w[0] + ", " + w[1] + ") dirty");
                AreSame(Red, block.colors[w[3] * 33 + w[2]], what + ": local (" + w[2] + ", " + w[3] + ")");
            }
            AreSame(Red, grid.GetColorAt(c.x, c.y), what + " reads back");
            int dirty = 0;
            for (int by = 0; by < 2; ++by)
                for (int bx = 0; bx < 2; ++bx)
                    dirty += Dirty(grid, bx, by) ? 1 : 0;
            Assert.AreEqual(c.writes.Length, dirty, what + ": only the written blocks are dirty");
        }
    }

    public static void CornersOutsideTheGridReadClearAndIgnoreWrites()
    {
        TintGrid grid = new TintGrid(64, 64, 32, 32);
        grid.SetColorAt(1, 1, Red);
        grid.ClearDirtyFlags();
        int[][] outside = { new[] { -1, 0 }, new[] { 65, 0 }, new[] { 0, 65 }, new[] { -33, 5 } };
        foreach (int[] corner in outside)
        {
            grid.SetColorAt(corner[0], corner[1], Red);
            AreSame(Color.white, grid.GetColorAt(corner[0], corner[1]), "(" + corner[0] + ", " + corner[1] + ")");
        }
        Assert.AreEqual(1, grid.CountUsedBlocks(), "nothing else stored");
        Assert.IsFalse(Dirty(grid, 0, 0) || Dirty(grid, 1, 0) || Dirty(grid, 0, 1) || Dirty(grid, 1, 1), "nothing marked");
    }

    public static void ClearAndCompactDropBlocksOfTheClearColourOnly()
    {
        TintGrid grid = new TintGrid(64, 64, 32, 32);
        grid.SetColorAt(32, 32, Red);
        Color blue = new Color(0, 0, 1, 1);
        grid.Clear(blue);
        Assert.AreEqual(0, grid.CountUsedBlocks(), "nothing stored after Clear");
        foreach (int[] corner in new[] { new[] { 0, 0 }, new[] { 32, 32 }, new[] { 64, 64 }, new[] { 10, 50 } })
            AreSame(blue, grid.GetColorAt(corner[0], corner[1]), "blue at (" + corner[0] + ", " + corner[1] + ")");

        // One byte off the clear colour keeps the block.
        grid.SetColorAt(5, 5, new Color32(0, 0, 254, 255));
        grid.Compact();
        Assert.AreEqual(1, grid.CountUsedBlocks(), "one byte of difference is kept");
        grid.SetColorAt(5, 5, blue);
        grid.Compact();
        Assert.AreEqual(0, grid.CountUsedBlocks(), "all clear: released");
        grid.Discard();
        Assert.IsTrue(grid.IsEmpty(), "discarded");
    }
}
