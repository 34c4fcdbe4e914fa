using System;
using System.Collections.Generic;
using System.IO;
using VortaEngine;
using VortaEngineTests;
using qirnRuntime.TileMap;

public static class TestTileMapAsset
{
    static void WithAsset(Action<qirnTileMapAsset> test)
    {
        Assert.IsTrue(ServicesProbe.MakeScript("qirnTileMapAsset"), "script");
        qirnTileMapAsset asset = ScriptableObject.CreateInstance<qirnTileMapAsset>();
        try
        {
            test(asset);
        }
        finally
        {
            VortaEngine.Object.DestroyImmediate(asset, true);
        }
    }

    public static void ANewAssetAndLayerSettingsHaveTheirDefaults()
    {
        WithAsset(asset =>
        {
            Assert.AreEqual(0, asset.tilePrefabs.Length, "prefabs");
            Assert.AreEqual(0, asset.tileSettings.Length, "tile settings");
            Assert.AreEqual(0, asset.layerSettings.Count, "layer settings");
            Assert.IsTrue(asset.tileSize == Vector3.zero && asset.tileOrigin == Vector3.zero, "size and origin");
            Assert.AreEqual(qirnTileLayout.Rectangular, asset.layout, "layout");
            Assert.AreEqual(qirnTileDrawOrder.FromBottomLeft, asset.drawOrder, "draw order");
            Assert.IsFalse(asset.fixedLayerZ, "fixed layer z");
        });
        LayerSettings s = new LayerSettings();
        Assert.IsTrue(s.name == null && s.hash == 0 && s.useTint && s.generateColliders && s.z == 0.1f && s.objectLayer == 0 &&
                      !s.noRenderAtRunTime && s.physicsMaterial == null && s.physicsMaterial2D == null, "layer settings defaults");
        Assert.IsFalse(new TileSettings().usePrefabOffset, "tile settings default");
    }

    public static void TheFirstReadOfTheLayersMakesOneDefaultLayer()
    {
        WithAsset(asset =>
        {
            Assert.AreEqual(1, asset.LayerCount, "one layer");
            Assert.AreEqual(1, asset.LayerCount, "still one");
            LayerSettings[] first = asset.Layers, second = asset.Layers;
            Assert.AreEqual(1, first.Length, "one in the copy");
            Assert.AreEqual(0x70D32B98, first[0].hash, "hash");
            Assert.AreEqual(0.0f, first[0].z, "z");
            Assert.IsTrue(first[0].useTint && first[0].generateColliders, "other fields keep their defaults");
            Assert.IsFalse(object.ReferenceEquals(first, second), "a fresh array per read");
            Assert.IsTrue(object.ReferenceEquals(first[0], second[0]), "of the same records");
            asset.layerSettings = null;
            Assert.AreEqual(1, asset.LayerCount, "a null list is made again");
        });
    }

    public static void EnsureTileSettingsResizesAndFillsOnlyWhenTheCountChanges()
    {
        WithAsset(asset =>
        {
            asset.tileSettings = null;
            TileSettings[] made = asset.EnsureTileSettings(3);
            Assert.AreEqual(3, made.Length, "made");
            Assert.IsTrue(made[0] != null && made[1] != null && made[2] != null, "filled");
            made[0].usePrefabOffset = true;
            TileSettings kept = made[0];
            TileSettings[] smaller = asset.EnsureTileSettings(2);
            Assert.AreEqual(2, smaller.Length, "trailing entries dropped");
            Assert.IsTrue(object.ReferenceEquals(kept, smaller[0]), "leading entries kept");
            TileSettings[] larger = asset.EnsureTileSettings(4);
            Assert.IsTrue(larger[2] != null && larger[3] != null && !larger[3].usePrefabOffset, "fresh records appended");
            larger[1] = null;
            Assert.IsTrue(object.ReferenceEquals(larger, asset.EnsureTileSettings(4)), "same count: untouched");
            Assert.IsNull(asset.tileSettings[1], "even a null entry");
            Assert.IsTrue(asset.GetTileSettings(0) == kept, "settings of tile 0");
            Assert.IsNull(asset.GetTileSettings(4), "past the end");
            Assert.IsNull(asset.GetTileSettings(-1), "negative");
            asset.tileSettings = null;
            Assert.IsNull(asset.GetTileSettings(0), "no array");
        });
    }

    public static void OnlyStaggeredRowsAreShifted()
    {
        WithAsset(asset =>
        {
            float x, y;
            asset.GetRowOffset(out x, out y);
            Assert.IsTrue(x == 0 && y == 0, "rectangular: none");
            asset.layout = qirnTileLayout.Staggered;
            asset.GetRowOffset(out x, out y);
            Assert.IsTrue(x == 0.5f && y == 0, "staggered: half a tile");
            asset.layout = (qirnTileLayout)5;
            asset.GetRowOffset(out x, out y);
            Assert.IsTrue(x == 0 && y == 0, "unknown: none");
        });
    }

    // Orders 0-3 and the out-of-range 4 and -1 against the reference model
    // (Reference/tile_map_model.py), with the visit count of the resulting loops.
    public static void LoopOrdersMatchTheReferenceModel()
    {
        int cases = 0;
        foreach (string[] f in TileMapRig.ReferenceLines("loop"))
        {
            int order = int.Parse(f[1]), cx = int.Parse(f[2]), cy = int.Parse(f[3]);
            int x0, x1, dx, y0, y1, dy;
            List<string> errors = SpriteTestKit.Errors(() =>
                BuildHelpers.GetLoopOrder((qirnTileDrawOrder)order, cx, cy, out x0, out x1, out dx, out y0, out y1, out dy));
            BuildHelpers.GetLoopOrder((qirnTileDrawOrder)order, cx, cy, out x0, out x1, out dx, out y0, out y1, out dy);
            string got = x0 + " " + x1 + " " + dx + " " + y0 + " " + y1 + " " + dy;
            string what = "order " + order + " over " + cx + " x " + cy;
            Assert.AreEqual(string.Join(" ", f, 4, 6), got, what);
            Assert.AreEqual(order >= 0 && order <= 3 ? 0 : 1, errors.Count, what + ": error logged only when out of range");
            int visits = 0;
            for (int y = y0; y != y1; y += dy)
                for (int x = x0; x != x1; x += dx)
                    ++visits;
            Assert.AreEqual(cx * cy, visits, what + ": every cell once");
            ++cases;
        }
        Assert.IsTrue(cases >= 24, "the model's cases were read");
    }
}
