using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using qirnRuntime.TileMap;

// A built map drawn on the real device (headless): tiles of a sprite whose four quarters differ
// show the turn and mirrors of their flags, and a tinted tile's centre the mean of its corners.
public static class TestTileMapPicture
{
    const int kTilePixels = 15; // odd, so that a tile's centre is a pixel's centre
    const int kTiles = 4;
    const int kSize = kTilePixels * kTiles;
    const int FlipX = qirnTileFlags.FlipX, FlipY = qirnTileFlags.FlipY, Rotate90 = qirnTileFlags.Rotate90;
    static readonly Color32 A = new Color32(255, 0, 0, 255), B = new Color32(0, 255, 0, 255), C = new Color32(0, 0, 255, 255),
                            D = new Color32(255, 255, 0, 255);

    // Quarters of the picture, lower left, lower right, upper left, upper right.
    static readonly object[][] kOrientations =
    {
        new object[] { 0, new[] { A, B, C, D } },
        new object[] { FlipX, new[] { B, A, D, C } },
        new object[] { FlipY, new[] { C, D, A, B } },
        new object[] { FlipX | FlipY, new[] { D, C, B, A } },
        new object[] { Rotate90, new[] { B, D, A, C } },
        new object[] { Rotate90 | FlipX, new[] { D, B, C, A } },
    };

    static bool Near(Color32 a, Color32 b, int tolerance)
    {
        return Math.Abs(a.r - b.r) <= tolerance && Math.Abs(a.g - b.g) <= tolerance && Math.Abs(a.b - b.b) <= tolerance;
    }

    public static void FlippedTurnedAndTintedTilesReadBackFromTheDevice()
    {
        SpriteTestKit.RegisterScripts();
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        try
        {
            TileMapRig.With(qirnSpritePhysics.Physics3D, kTiles, kTiles, kTiles, new[] { 11 }, rig =>
            {
                // Left half: the four quarters; right half: white.
                Texture2D picture = new Texture2D(4, 2, TextureFormat.ARGB32, false);
                picture.SetPixels32(new Color32[] { A, B, Color.white, Color.white, C, D, Color.white, Color.white });
                picture.filterMode = FilterMode.Point;
                picture.Apply();
                Material material = new Material(Shader.Find("Sprites/Default"));
                material.mainTexture = picture;
                qirnSpriteDef quarters = rig.atlas.definitions[0];
                quarters.uvs = new[] { new Vector2(0, 0), new Vector2(0.5f, 0), new Vector2(0, 1), new Vector2(0.5f, 1) };
                qirnSpriteDef tinted = rig.atlas.definitions[1];
                tinted.positions = new[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0),
                                           new Vector3(0.5f, 0.5f, 0) };
                tinted.fullFrameBounds = new[] { new Vector3(0.5f, 0.5f, 0), new Vector3(1, 1, 0) };
                Vector2 white = new Vector2(0.875f, 0.5f);
                tinted.uvs = new[] { white, white, white, white, white };
                tinted.indices = new[] { 0, 4, 1, 1, 4, 3, 3, 4, 2, 2, 4, 0 };
                foreach (qirnSpriteDef d in rig.atlas.definitions)
                    d.material = material;
                rig.atlas.materials = new[] { material };

                GameObject eye = new GameObject("Eye");
                eye.transform.position = new Vector3(kTiles / 2f, kTiles / 2f, -10);
                Camera camera = eye.AddComponent("Camera") as Camera;
                camera.orthographic = true;
                camera.orthographicSize = kTiles / 2f;
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = Color.black;
                camera.nearClipPlane = 0.3f;
                camera.farClipPlane = 100;
                RenderTexture target = new RenderTexture(kSize, kSize, 24);
                camera.targetTexture = target;
                Texture2D read = new Texture2D(kSize, kSize, TextureFormat.ARGB32, false);
                try
                {
                    rig.map.Build();
                    for (int i = 0; i < kOrientations.Length; ++i)
                    {
                        rig.map.SetTileAt(i % kTiles, i / kTiles, 0, 0);
                        rig.map.SetTileBitsAt(i % kTiles, i / kTiles, 0, (int)kOrientations[i][0]);
                    }
                    // The tinted tile at (3, 3): corners red, green, blue and white.
                    rig.map.SetTileAt(3, 3, 0, 1);
                    rig.map.tintGrid.SetColorAt(3, 3, Color.red);
                    rig.map.tintGrid.SetColorAt(4, 3, Color.green);
                    rig.map.tintGrid.SetColorAt(3, 4, Color.blue);
                    rig.map.tintGrid.SetColorAt(4, 4, Color.white);
                    rig.map.Build();
                    camera.Render();
                    RenderTexture.active = target;
                    read.ReadPixels(new Rect(0, 0, kSize, kSize), 0, 0);
                    RenderTexture.active = null;
                    Color32[] pixels = read.GetPixels32();
                    int[] quarter = { kTilePixels / 4, kTilePixels * 3 / 4 };
                    for (int i = 0; i < kOrientations.Length; ++i)
                    {
                        Color32[] expected = (Color32[])kOrientations[i][1];
                        int x0 = (i % kTiles) * kTilePixels, y0 = (i / kTiles) * kTilePixels;
                        for (int q = 0; q < 4; ++q)
                        {
                            Color32 got = pixels[(y0 + quarter[q / 2]) * kSize + x0 + quarter[q % 2]];
                            Assert.IsTrue(Near(expected[q], got, 2), "flags " + ((int)kOrientations[i][0]).ToString("X") + " quarter " + q +
                                                                         ": expected " + expected[q] + ", got " + got);
                        }
                    }
                    int centre = kTilePixels / 2;
                    Color32 middle = pixels[(3 * kTilePixels + centre) * kSize + 3 * kTilePixels + centre];
                    Assert.IsTrue(Near(new Color32(128, 128, 128, 255), middle, 2), "the tinted centre is the mean of its corners, got " + middle);
                }
                finally
                {
                    SpriteTestKit.Destroy(eye, target, read, material, picture);
                }
            });
        }
        finally
        {
            GraphicsProbe.CloseDevice();
        }
    }
}
