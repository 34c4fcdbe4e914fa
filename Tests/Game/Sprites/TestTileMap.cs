using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using qirnRuntime.TileMap;

public static class TestTileMap
{
    static readonly int[] kOneLayer = { 11 };
    const float kFractionTolerance = 2e-4f;

    static void With(int width, int height, int blockSize, Action<TileMapRig> test)
    {
        TileMapRig.With(qirnSpritePhysics.Physics3D, width, height, blockSize, kOneLayer, test);
    }

    static void StartUp()
    {
        BehaviourProbe.RunFrames(1);
    }

    public static void ANewMapBuildsLayersOfFourByFourBlocks()
    {
        TileMapRig.With(qirnSpritePhysics.Physics3D, 128, 128, 32, kOneLayer, rig =>
        {
            qirnTileMap fresh = new GameObject("Fresh").AddComponentGeneric<qirnTileMap>();
            Assert.IsTrue(fresh.widthInTiles == 128 && fresh.heightInTiles == 128 && fresh.blockWidth == 32 && fresh.blockHeight == 32,
                          "a new map's sizes");
            Assert.IsTrue(fresh.layers == null && fresh.tintGrid == null && fresh.renderRoot == null, "nothing until built");
            fresh.Build();
            Assert.IsNull(fresh.layers, "without asset and atlas a build does nothing");
            VortaEngine.Object.DestroyImmediateNoFlag(fresh.gameObject);

            rig.map.Build();
            Assert.AreEqual(1, rig.map.layers.Length, "one layer per setting");
            Assert.AreEqual(16, rig.map.layers[0].blockGrid.blocks.Length, "4 x 4 blocks");
            Assert.IsNotNull(rig.map.tintGrid, "a tint grid");
            Assert.IsNotNull(rig.map.renderRoot, "a render root");
            Assert.IsNotNull(rig.map.layers[0].gameObject, "a layer object for the layer with blocks");
            Assert.AreEqual(0, rig.map.layers[0].gameObject.transform.childCount, "but no block object while no block holds tiles");
            Assert.AreEqual(rig.atlas.buildStamp, rig.map.builtAtlasKey, "built for the atlas's stamp");
            Assert.AreEqual(3, rig.asset.tilePrefabs.Length, "one prefab entry per definition");
        });
    }

    public static void LayerIndicesOutOfRangeReadNothingAndChangeNothing()
    {
        With(64, 64, 32, rig =>
        {
            rig.map.Build();
            rig.map.SetTileAt(1, 1, 0, 2);
            foreach (int layer in new[] { -1, 1 })
            {
                rig.map.SetTileAt(1, 1, layer, 0);
                rig.map.SetTileBitsAt(1, 1, layer, qirnTileFlags.FlipX);
                rig.map.ClearTileAt(1, 1, layer);
                Assert.AreEqual(-1, rig.map.GetTileAt(1, 1, layer), "tile of layer " + layer);
                Assert.AreEqual(0, rig.map.GetTileBitsAt(1, 1, layer), "bits of layer " + layer);
                Assert.AreEqual(-1, rig.map.GetTileAtWorldPosition(new Vector3(1.5f, 1.5f, 0), layer), "picked tile of layer " + layer);
            }
            Assert.AreEqual(2, rig.map.GetTileAt(1, 1, 0), "layer 0 keeps its tile");
            Assert.AreEqual(0, rig.map.GetTileBitsAt(1, 1, 0), "and its bits");
            Assert.AreEqual(2, rig.map.GetTileAtWorldPosition(new Vector3(1.5f, 1.5f, 0), 0), "picked");
        });
    }

    public static void PickingWorkedExamples()
    {
        With(128, 128, 32, rig =>
        {
            float fx, fy;
            int x, y;
            Assert.IsTrue(rig.map.WorldToTileFraction(new Vector3(3.5f, 2.25f, 0), out fx, out fy), "inside");
            Assert.IsTrue(fx == 3.5f && fy == 2.25f, "fractions (3.5, 2.25), got " + fx + ", " + fy);
            Assert.IsTrue(rig.map.WorldToTile(new Vector3(3.5f, 2.25f, 0), out x, out y) && x == 3 && y == 2, "tile (3, 2)");
            Assert.IsTrue(rig.map.WorldToTileFraction(new Vector3(128, 0, 0), out fx, out fy), "the far edge is inside");
            Assert.IsFalse(rig.map.WorldToTileFraction(new Vector3(128.01f, 0, 0), out fx, out fy), "past it is not");

            rig.asset.layout = qirnTileLayout.Staggered;
            rig.asset.tileSize = new Vector3(2, 0.5f, 0);
            Assert.IsTrue(rig.map.WorldToTile(new Vector3(0.9f, 0.45f, 0), out x, out y) && x == 0 && y == 0, "diamond (0, 0)");
            Assert.IsFalse(rig.map.WorldToTile(new Vector3(0.1f, 0.05f, 0), out x, out y), "the lower left neighbour is outside");
            Assert.IsTrue(x == -1 && y == -1, "tile (-1, -1), got " + x + ", " + y);
            Vector3 row0 = rig.map.TileToWorld(0, 0), row1 = rig.map.TileToWorld(0, 1);
            SpriteTestKit.AreNear(new Vector3(1, 0.5f, 0), row1 - row0, 1e-6f, "an odd row is shifted half a tile and raised a row step");

            rig.asset.tileSize = new Vector3(0, 0.5f, 0);
            fx = fy = 9;
            Assert.IsFalse(rig.map.WorldToTileFraction(new Vector3(1, 1, 0), out fx, out fy), "zero tile width");
            Assert.IsTrue(fx == 0 && fy == 0, "gives (0, 0)");
            rig.asset.layout = (qirnTileLayout)4;
            rig.asset.tileSize = new Vector3(1, 1, 0);
            Assert.IsFalse(rig.map.WorldToTileFraction(new Vector3(1, 1, 0), out fx, out fy), "an unknown layout");
            Assert.IsTrue(fx == 0 && fy == 0, "gives (0, 0) too");
        });
    }

    static void SetUp(TileMapRig rig, string[] f)
    {
        rig.asset.layout = (qirnTileLayout)int.Parse(f[1]);
        rig.asset.tileSize = new Vector3(TileMapRig.F(f[2]), TileMapRig.F(f[3]), 0);
        rig.asset.tileOrigin = new Vector3(TileMapRig.F(f[4]), TileMapRig.F(f[5]), 0);
        Transform t = rig.map.transform;
        t.position = new Vector3(TileMapRig.F(f[6]), TileMapRig.F(f[7]), 0);
        t.rotation = Quaternion.AngleAxis(TileMapRig.F(f[8]), new Vector3(0, 0, 1));
        t.localScale = new Vector3(TileMapRig.F(f[9]), TileMapRig.F(f[10]), 1);
        rig.map.widthInTiles = int.Parse(f[11]);
        rig.map.heightInTiles = int.Parse(f[12]);
        rig.map.tintGrid = null;
        rig.map.layers = null;
    }

    // 10,000 seeded points on rotated and scaled maps of both layouts, tile corners and 10,000
    // tint samples against the reference model (Reference/tile_map_model.py).
    public static void PickingCornersAndTintMatchTheReferenceModel()
    {
        With(128, 128, 32, rig =>
        {
            int picks = 0, corners = 0, tints = 0;
            string map = "";
            foreach (string line in TileMapRig.ReferenceTable())
            {
                string[] f = line.Split(' ');
                if (f[0] == "map")
                {
                    SetUp(rig, f);
                    map = line;
                }
                else if (f[0] == "frac")
                {
                    Vector3 world = new Vector3(TileMapRig.F(f[1]), TileMapRig.F(f[2]), 0);
                    float fx, fy;
                    bool inside = rig.map.WorldToTileFraction(world, out fx, out fy);
                    string what = map + ": " + line + " got " + inside + " " + fx + " " + fy;
                    Assert.AreEqual(f[4] == "1", inside, what);
                    float ex = TileMapRig.F(f[5]), ey = TileMapRig.F(f[6]);
                    if (f[7] == "1")
                        Assert.IsTrue(fx == ex && fy == ey, what);
                    else
                        Assert.IsTrue(Mathf.Abs(fx - ex) <= kFractionTolerance * Mathf.Max(1, Mathf.Abs(ex)) &&
                                      Mathf.Abs(fy - ey) <= kFractionTolerance * Mathf.Max(1, Mathf.Abs(ey)), what);
                    ++picks;
                }
                else if (f[0] == "world")
                {
                    Vector3 got = rig.map.TileToWorld(int.Parse(f[1]), int.Parse(f[2]));
                    SpriteTestKit.AreNear(new Vector3(TileMapRig.F(f[3]), TileMapRig.F(f[4]), 0), got, 2e-4f, map + ": " + line);
                    ++corners;
                }
                else if (f[0] == "color")
                {
                    if (rig.map.tintGrid == null)
                    {
                        rig.map.Build();
                        Assert.IsTrue(rig.map.tintGrid.blockColumns == 2, map + ": a tint grid of 2 x 2 blocks");
                    }
                    rig.map.tintGrid.SetColorAt(int.Parse(f[1]), int.Parse(f[2]),
                                                new Color32(byte.Parse(f[3]), byte.Parse(f[4]), byte.Parse(f[5]), byte.Parse(f[6])));
                }
                else if (f[0] == "tint")
                {
                    Color got = rig.map.GetTintAtWorldPosition(new Vector3(TileMapRig.F(f[1]), TileMapRig.F(f[2]), 0));
                    Color expected = new Color(TileMapRig.F(f[3]), TileMapRig.F(f[4]), TileMapRig.F(f[5]), TileMapRig.F(f[6]));
                    Assert.IsTrue(Mathf.Abs(got.r - expected.r) <= 1e-3f && Mathf.Abs(got.g - expected.g) <= 1e-3f &&
                                  Mathf.Abs(got.b - expected.b) <= 1e-3f && Mathf.Abs(got.a - expected.a) <= 1e-3f,
                                  line + ": got " + got);
                    ++tints;
                }
            }
            Assert.IsTrue(picks >= 10000 && corners > 0 && tints >= 10000, "the model's cases were read");
        });
    }

    public static void TintWorkedExamples()
    {
        With(64, 64, 32, rig =>
        {
            Assert.IsTrue(rig.map.GetTintAtWorldPosition(new Vector3(1, 1, 0)) == Color.white, "no tint grid: white");
            rig.map.Build();
            Assert.IsTrue(rig.map.GetTintAtWorldPosition(new Vector3(1, 1, 0)) == Color.white, "a grid without blocks: white");
            Color red = new Color(1, 0, 0, 1), grey = new Color(0.2f, 0.2f, 0.2f, 1);
            rig.map.tintGrid.Clear(grey);
            rig.map.tintGrid.SetColorAt(3, 4, red);
            Color corner = rig.map.GetTintAtWorldPosition(new Vector3(3, 4, 0));
            Assert.IsTrue(corner == red, "the exact lower left corner gives its colour, got " + corner);
            Color32 outside = rig.map.GetTintAtWorldPosition(new Vector3(-0.5f, 70, 0)), clear = grey;
            Assert.IsTrue(outside.r == clear.r && outside.a == clear.a, "outside: the clear colour");
            rig.map.tintGrid.SetColorAt(4, 4, Color.black);
            Color half = rig.map.GetTintAtWorldPosition(new Vector3(3.5f, 4, 0));
            Assert.IsTrue(Mathf.Abs(half.r - 0.5f) < 1e-5f && half.g == 0, "half way along the bottom edge, got " + half);
        });
    }

    // Positions that are not finite, or a zero tile size, land outside the map (casting them to
    // int is unspecified).
    public static void PositionsThatAreNotFiniteAnswerTheClearColourAndNoTile()
    {
        With(64, 64, 32, rig =>
        {
            rig.map.Build();
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    rig.map.SetTileAt(x, y, 0, 1);
            Color grey = new Color(0.2f, 0.2f, 0.2f, 1);
            rig.map.tintGrid.Clear(grey);
            rig.map.tintGrid.SetColorAt(0, 0, Color.black);
            Color32 clear = grey;
            float[] bad = { float.NaN, float.PositiveInfinity, float.NegativeInfinity, 1e30f, -1e30f };
            foreach (qirnTileLayout layout in new[] { qirnTileLayout.Rectangular, qirnTileLayout.Staggered })
            {
                rig.asset.layout = layout;
                foreach (float value in bad)
                {
                    foreach (Vector3 p in new[] { new Vector3(value, 0, 0), new Vector3(0, value, 0), new Vector3(value, value, 0) })
                    {
                        string what = layout + " at " + p.x + ", " + p.y;
                        Color32 tint = rig.map.GetTintAtWorldPosition(p);
                        Assert.IsTrue(tint.r == clear.r && tint.g == clear.g && tint.b == clear.b, what + ": clear colour");
                        Assert.AreEqual(-1, rig.map.GetTileAtWorldPosition(p, 0), what + ": no tile");
                    }
                }
            }
            rig.asset.layout = qirnTileLayout.Rectangular;
            foreach (Vector3 size in new[] { new Vector3(0, 1, 0), new Vector3(1, 0, 0), Vector3.zero })
            {
                rig.asset.tileSize = size;
                Color32 tint = rig.map.GetTintAtWorldPosition(Vector3.zero);
                Assert.IsTrue(tint.r == clear.r, "tile size " + size + ": clear colour");
                Assert.AreEqual(-1, rig.map.GetTileAtWorldPosition(Vector3.zero, 0), "tile size " + size + ": no tile");
            }
        });
    }

    // Stored layers can disagree with their map; indexing their blocks with the map's sizes
    // would read out of range.
    public static void StoredLayersThatDoNotFitTheMapAreRemadeAtItsSizes()
    {
        With(64, 64, 32, rig =>
        {
            Layer stored = new Layer(11, 64, 64, 16, 16);
            stored.SetTile(5, 5, 1);
            stored.SetTile(20, 40, 2);
            stored.SetTile(63, 63, 0);
            rig.map.layers = new[] { stored };
            List<string> warnings = LogCapture.During(() => rig.map.Build()).FindAll(line => line.StartsWith("Warning:"));
            Assert.AreEqual(1, warnings.Count, "one warning");
            Assert.Contains("\"Map\"", warnings[0], "naming the map");
            Assert.Contains("\"Layer11\"", warnings[0], "and the layer");
            Layer layer = rig.map.layers[0];
            Assert.IsTrue(layer.blockWidth == 32 && layer.blockHeight == 32 && layer.blockColumns == 2 && layer.blockGrid.blocks.Length == 4,
                          "remade in blocks of 32");
            Assert.IsTrue(layer.GetTile(5, 5) == 1 && layer.GetTile(20, 40) == 2 && layer.GetTile(63, 63) == 0, "tiles copied");
            Assert.AreEqual(3, layer.CountUsedBlocks(), "into three blocks");
            Assert.IsNotNull(layer.GetBlock(1, 1).mesh, "and built");

            // A block of the wrong length loses its tiles; the other blocks keep theirs.
            layer.GetBlock(1, 0).tiles = new int[5];
            warnings = LogCapture.During(() => rig.map.Build(qirnTileMapBuildFlags.RebuildAll)).FindAll(line => line.StartsWith("Warning:"));
            Assert.AreEqual(1, warnings.Count, "a 5-value block is reported");
            Assert.IsTrue(rig.map.layers[0].GetBlock(1, 0).IsEmpty(), "and emptied");
            Assert.IsTrue(rig.map.layers[0].GetTile(5, 5) == 1 && rig.map.layers[0].GetTile(63, 63) == 0, "the rest kept");

            // A layer stored for a larger map keeps only the cells inside this one.
            Layer larger = new Layer(11, 100, 100, 32, 32);
            larger.SetTile(70, 3, 1);
            larger.SetTile(3, 3, 1);
            rig.map.layers = new[] { larger };
            LogCapture.During(() => rig.map.Build());
            Assert.IsTrue(rig.map.layers[0].GetTile(3, 3) == 1 && rig.map.layers[0].blockGrid.blocks.Length == 4, "inside kept");
            Assert.AreEqual(1, rig.map.layers[0].CountUsedBlocks(), "outside dropped");
        });
    }

    public static void AMapWithBlocksSmallerThanOneTileIsRefused()
    {
        foreach (int[] size in new[] { new[] { 0, 32 }, new[] { 32, 0 }, new[] { -4, -4 } })
        {
            With(64, 64, 32, rig =>
            {
                rig.map.blockWidth = size[0];
                rig.map.blockHeight = size[1];
                List<string> errors = SpriteTestKit.Errors(StartUp);
                Assert.AreEqual(1, errors.Count, "blocks " + size[0] + " x " + size[1] + ": an error at start-up");
                Assert.Contains("\"Map\"", errors[0], "naming the map");
                Assert.IsTrue(rig.map.layers == null && rig.map.renderRoot == null && rig.map.tintGrid == null, "nothing built");
            });
        }
    }

    public static void StartUpBuildsAMapOnceAndEndsAnEditingStateWithAnError()
    {
        With(64, 64, 32, rig =>
        {
            StartUp();
            Assert.IsNotNull(rig.map.renderRoot, "a map without render data is built at start-up");
        });
        With(64, 64, 32, rig =>
        {
            rig.map.editing = true;
            List<string> errors = SpriteTestKit.Errors(StartUp);
            Assert.AreEqual(1, errors.Count, "a player reports a map left in editing");
            Assert.Contains("\"Map\"", errors[0], "by name");
            Assert.IsFalse(rig.map.editing, "and ends the state");
            Assert.IsNotNull(rig.map.renderRoot, "with a full build");
            Assert.IsNull(rig.map.prefabHolder, "and no prefab holder left");
        });
        foreach (int editor in new[] { 0, 7 })
        {
            With(64, 64, 32, rig =>
            {
                qirnTileMap.platformOverride = editor;
                try
                {
                    rig.map.editing = true;
                    rig.map.Build();
                    rig.map.SetTileAt(0, 0, 0, 0);
                    rig.map.Build();
                    TileBlock block = rig.map.layers[0].GetBlock(0, 0);
                    Assert.IsTrue(block.mesh != null && block.mesh.vertexCount == 4, "platform " + editor + ": editing draws the tile");
                    Assert.IsTrue(block.meshCollider == null && block.gameObject.GetComponent(typeof(MeshCollider)) == null,
                                  "platform " + editor + ": but builds no collider");
                    Assert.IsNotNull(rig.map.layers[0].GetBlock(1, 1).gameObject, "platform " + editor + ": and keeps empty blocks' objects");
                    List<string> errors = SpriteTestKit.Errors(StartUp);
                    Assert.AreEqual(0, errors.Count, "platform " + editor + ": the editor reports nothing");
                    Assert.IsFalse(rig.map.editing, "platform " + editor + ": playing ends editing");
                    Assert.IsNotNull(rig.map.layers[0].GetBlock(0, 0).meshCollider, "platform " + editor + ": with colliders");
                }
                finally
                {
                    qirnTileMap.platformOverride = null;
                }
            });
        }
    }

    public static void UsesAtlasAnswersForTheAtlasAndItsActiveVariant()
    {
        With(64, 64, 32, rig =>
        {
            Assert.IsTrue(rig.map.UsesAtlas(rig.atlas), "its atlas");
            Assert.IsTrue(rig.map.UsesAtlas(rig.atlas.ActiveVariant), "its variant");
            Assert.IsFalse(rig.map.UsesAtlas(null), "none");
            rig.map.atlas = null;
            Assert.IsFalse(rig.map.UsesAtlas(rig.atlas), "a map without atlas uses none");
            Assert.IsNull(rig.map.AtlasInstance, "and has no instance");
        });
    }
}
