using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The full-screen fade overlay: one at most, made, moved, given another texture, removed, and
// faded by the screen-fade launchers.
public static class TestTweenFade
{
    static void WithScreen(Action<List<GameObject>> test)
    {
        DeviceServicesProbe.Install();
        try
        {
            TweenTestKit.InFrames(made =>
            {
                try
                {
                    test(made);
                }
                finally
                {
                    if (TweenDriver.cameraFade)
                        VortaEngine.Object.DestroyImmediate(TweenDriver.cameraFade, true);
                    TweenDriver.cameraFade = null;
                }
            });
        }
        finally
        {
            DeviceServicesProbe.Uninstall();
        }
    }

    public static void OneOverlayAtMostAndItsOperations()
    {
        WithScreen(made =>
        {
            Assert.AreEqual(0, LogCapture.During(() => {
                TweenDriver.FadeOverlaySwap(null);
                TweenDriver.FadeOverlayDepth(3);
                TweenDriver.FadeOverlayRemove();
            }).Count, "without an overlay nothing happens");
            Texture2D red = TweenDriver.FadeTexture(Color.red);
            try
            {
                Assert.IsTrue(red.width == 480 && red.height == 320, "a texture of the screen's size");
                Color32[] pixels = red.GetPixels32();
                Assert.IsTrue(Array.TrueForAll(pixels, p => p.r == 255 && p.g == 0 && p.b == 0 && p.a == 255), "every pixel red");

                GameObject overlay = TweenDriver.FadeOverlayAdd(red, 7);
                Assert.IsNotNull(overlay, "the first overlay");
                Assert.IsTrue(TweenDriver.cameraFade == overlay, "held in cameraFade");
                Assert.IsTrue(overlay.transform.position == new Vector3(0.5f, 0.5f, 7), "in the middle of the screen at depth 7");
                Assert.IsTrue(overlay.guiTexture.color == new Color(0.5f, 0.5f, 0.5f, 0) && overlay.guiTexture.texture == red,
                              "transparent, showing the texture");
                Assert.IsNull(TweenDriver.FadeOverlayAdd(), "a second is refused");
                Assert.IsTrue(TweenDriver.cameraFade == overlay, "and the first stays");
                TweenDriver.FadeOverlayDepth(12);
                Assert.IsTrue(overlay.transform.position == new Vector3(0.5f, 0.5f, 12), "a new depth");
                TweenDriver.FadeOverlaySwap(null);
                Assert.IsTrue(overlay.guiTexture.texture == null, "another texture");
                TweenDriver.FadeOverlayRemove();
                TweenTestKit.Frames(1);
                Assert.IsFalse(TweenDriver.cameraFade, "removed at the end of the frame");
                GameObject again = TweenDriver.FadeOverlayAdd();
                Assert.IsTrue(again && again != overlay, "then a new one can be made");
                Assert.AreEqual(TweenDefaults.fadeDepth, (int)again.transform.position.z, "at the default depth");
                TweenTestKit.Destroy(again.guiTexture.texture);
            }
            finally
            {
                TweenTestKit.Destroy(red);
            }
        });
    }

    public static void AScreenFadeTintsTheOverlay()
    {
        WithScreen(made =>
        {
            Texture2D black = TweenDriver.FadeTexture(Color.black);
            try
            {
                TweenDriver.FadeOverlayAdd(black);
                TweenDriver.StartScreenFade(1, 1);
                Assert.AreEqual(1, TweenDriver.CountTweens(), "a colour tween on the overlay");
                TweenTestKit.Frames(31);
                TweenTestKit.AreNear(0.5f, TweenDriver.cameraFade.guiTexture.color.a, 1 / 60f + 1e-4f, "half way at 0.5 s (Linear)");
                TweenTestKit.Frames(31);
                Assert.AreEqual(1f, TweenDriver.cameraFade.guiTexture.color.a, "opaque at the end");
                Assert.IsTrue(TweenDriver.cameraFade.guiTexture.color.r == 0.5f, "the tint keeps its grey");
            }
            finally
            {
                TweenTestKit.Destroy(black);
            }
        });
    }
}

// The overlay drawn by a camera's GUI layer on the headless device and read back: at each
// fraction the clear colour shows through as the overlay's alpha blends it.
public static class TestTweenFadePicture
{
    public static void AScreenFadeReadsBackAsItsAlphaBlends()
    {
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        GameObject cameraObject = new GameObject("Fade camera");
        RenderTexture target = new RenderTexture(16, 8, 24);
        Texture2D picture = new Texture2D(16, 8, TextureFormat.ARGB32, false);
        Texture2D black = new Texture2D(2, 2, TextureFormat.ARGB32, false);
        try
        {
            black.SetPixels(new[] { Color.black, Color.black, Color.black, Color.black }, 0);
            black.Apply();
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0, 0, 1, 1);
            camera.targetTexture = target;
            cameraObject.AddComponent("GUILayer");
            TweenTestKit.InFrames(made =>
            {
                try
                {
                    TweenDriver.FadeOverlayAdd(black);
                    TweenDriver.StartScreenFade(1, 1);
                    foreach (int frames in new[] { 1, 30, 31 })
                    {
                        TweenTestKit.Frames(frames);
                        TweenDriver.PauseTweens();
                        float alpha = TweenDriver.cameraFade.guiTexture.color.a;
                        GraphicsProbe.RunPlayerLoop();
                        RenderTexture.active = target;
                        picture.ReadPixels(new Rect(0, 0, 16, 8), 0, 0);
                        RenderTexture.active = null;
                        Color32 middle = picture.GetPixels32()[4 * 16 + 8];
                        int expected = Mathf.RoundToInt(255 * (1 - Mathf.Round(alpha * 255) / 255));
                        Assert.IsTrue(Mathf.Abs(middle.b - expected) <= 2 && middle.r == 0 && middle.g == 0,
                                      "alpha " + alpha + ": blue " + expected + " expected, read " + middle);
                        TweenDriver.ResumeTweens();
                    }
                    Assert.AreEqual(1f, TweenDriver.cameraFade.guiTexture.color.a, "opaque at the end");
                }
                finally
                {
                    if (TweenDriver.cameraFade)
                        VortaEngine.Object.DestroyImmediate(TweenDriver.cameraFade, true);
                    TweenDriver.cameraFade = null;
                }
            });
        }
        finally
        {
            TweenTestKit.Destroy(cameraObject, picture, target, black);
            GraphicsProbe.CloseDevice();
        }
    }
}
