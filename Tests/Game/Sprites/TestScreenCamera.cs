using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The screen camera's projection and view extents, and sprites drawn through it on the real
// device (headless) compared with pictures computed from the closed form: a world x lands on
// pixel scale * x * zoom / unit - left, left being the projection's left edge in pixels.
public static class TestScreenCamera
{
    static readonly Color32 kBackground = new Color32(0, 0, 255, 255);
    static readonly Color32 kSprite = new Color32(255, 255, 0, 255);
    // Pixels whose centre lies within this many pixels of an expected edge are not compared; the
    // others must match their colour within kChannelTolerance per channel.
    const float kEdgeTolerance = 1.0f;
    const int kChannelTolerance = 2;

    sealed class Screen2D
    {
        public GameObject cameraObject;
        public Camera camera;
        public qirnScreenCamera screenCamera;
        public RenderTexture target;
        public Texture2D picture;
        public int width, height;

        public Screen2D(int width, int height)
        {
            this.width = width;
            this.height = height;
            cameraObject = new GameObject("Screen camera");
            cameraObject.transform.position = new Vector3(0, 0, -10);
            camera = cameraObject.AddComponent("Camera") as Camera;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0, 0, 1, 1);
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 100;
            target = new RenderTexture(width, height, 24);
            camera.targetTexture = target;
            picture = new Texture2D(width, height, TextureFormat.ARGB32, false);
            screenCamera = NewScreenCamera(cameraObject);
        }

        public Color32[] Render()
        {
            screenCamera.RecomputeProjection();
            camera.Render();
            RenderTexture.active = target;
            picture.ReadPixels(new Rect(0, 0, width, height), 0, 0);
            RenderTexture.active = null;
            return picture.GetPixels32();
        }

        public void Destroy()
        {
            SpriteTestKit.Destroy(cameraObject, picture, target);
        }
    }

    // A screen camera made in code carries the current data version and new settings (a
    // version-0 camera takes its settings from the engine camera instead).
    static qirnScreenCamera NewScreenCamera(GameObject cameraObject)
    {
        qirnScreenCamera screen = cameraObject.AddComponentGeneric<qirnScreenCamera>();
        screen.settings = new qirnCameraSettings();
        screen.resolutionOverrides = new[] { qirnResolutionOverride.MakeDefault() };
        return screen;
    }

    // The sprite shader is made before the device opens, so that it outlives each device.
    static void WithDevice(Action test)
    {
        SpriteTestKit.RegisterScripts();
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        try
        {
            test();
        }
        finally
        {
            GraphicsProbe.CloseDevice();
        }
    }

    // A white texture's atlas with a 2 x 1 quad (-1..1, -0.5..0.5) drawn in the sprite colour.
    static qirnSpriteAtlas QuadAtlas(Texture2D white)
    {
        qirnSpriteAtlas atlas = qirnAtlasBuilder.BuildFromTexture(white, qirnAtlasSizing.ForPixelsPerUnit(8),
                                                                  new Rect(0, 0, 16, 8), new Vector2(8, 4));
        return atlas;
    }

    static bool Near(Color32 a, Color32 b)
    {
        return Math.Abs(a.r - b.r) <= kChannelTolerance && Math.Abs(a.g - b.g) <= kChannelTolerance &&
               Math.Abs(a.b - b.b) <= kChannelTolerance;
    }

    // Compares a picture with the expected one: inside any of the pixel rectangles the sprite
    // colour, elsewhere the background, edges within the tolerance left out.
    static void MatchesRectangles(Color32[] pixels, int width, int height, Rect[] expected, string what)
    {
        int wrong = 0, compared = 0;
        string first = null;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                float cx = x + 0.5f, cy = y + 0.5f;
                bool inside = false, nearEdge = false;
                foreach (Rect r in expected)
                {
                    bool inX = cx > r.xMin && cx < r.xMax, inY = cy > r.yMin && cy < r.yMax;
                    bool edgeX = Math.Abs(cx - r.xMin) < kEdgeTolerance || Math.Abs(cx - r.xMax) < kEdgeTolerance;
                    bool edgeY = Math.Abs(cy - r.yMin) < kEdgeTolerance || Math.Abs(cy - r.yMax) < kEdgeTolerance;
                    if ((edgeX && (inY || edgeY)) || (edgeY && (inX || edgeX)))
                        nearEdge = true;
                    if (inX && inY)
                        inside = true;
                }
                if (nearEdge)
                    continue;
                ++compared;
                Color32 want = inside ? kSprite : kBackground;
                if (!Near(want, pixels[y * width + x]))
                {
                    if (first == null)
                        first = "(" + x + ", " + y + ") is " + pixels[y * width + x] + ", not " + want;
                    ++wrong;
                }
            }
        Assert.IsTrue(compared > 0, what + ": pixels compared");
        Assert.AreEqual(0, wrong, what + ": pixels that differ, first " + first);
    }

    // The pixel rectangle of a world rectangle under the closed-form projection.
    static Rect PixelRect(Rect world, float scale, float zoom, float unit, float left, float bottom)
    {
        float x0 = scale * world.xMin * zoom / unit - left, x1 = scale * world.xMax * zoom / unit - left;
        float y0 = scale * world.yMin * zoom / unit - bottom, y1 = scale * world.yMax * zoom / unit - bottom;
        return new Rect(x0, y0, x1 - x0, y1 - y0);
    }

    sealed class PictureCase
    {
        public string what;
        public int width, height;
        public Action<qirnScreenCamera> configure;
        public float scale, zoom, left, bottom;
    }

    public static void QuadSpritesLandWhereTheProjectionPutsThem()
    {
        WithDevice(() =>
        {
            Texture2D white = SpriteTestKit.SolidTexture(16, 8, Color.white);
            qirnSpriteAtlas atlas = QuadAtlas(white);
            GameObject holder = new GameObject("Quad");
            qirnQuadSprite sprite = qirnBaseSprite.AddComponent<qirnQuadSprite>(holder, atlas, 0);
            sprite.color = new Color(1, 1, 0, 1);
            // Units are 1/100 (100 pixels per unit); the quad is 2 x 1 units.
            var cases = new[] {
                new PictureCase { what = "960 x 640, centred", width = 960, height = 640, configure = c => { },
                                  scale = 1, zoom = 1, left = -480, bottom = -320 },
                new PictureCase { what = "1136 x 640, default override, bottom-left origin", width = 1136, height = 640,
                                  configure = c => c.settings.originPlacement = 0, scale = 1, zoom = 1, left = -88, bottom = 0 },
                new PictureCase { what = "1136 x 640, a 4:3 override that does not match", width = 1136, height = 640,
                                  configure = c => {
                                      qirnResolutionOverride aspect = qirnResolutionOverride.MakeDefault();
                                      aspect.matchMode = 1;
                                      aspect.autoScale = 6;
                                      c.resolutionOverrides = new[] { aspect };
                                  },
                                  scale = 1, zoom = 1, left = -568, bottom = -320 },
                new PictureCase { what = "720 x 480, auto-scale 5 (0.75 gives 0.5)", width = 720, height = 480,
                                  configure = c => c.resolutionOverrides[0].autoScale = 5,
                                  scale = 0.5f, zoom = 1, left = -360, bottom = -240 },
                new PictureCase { what = "960 x 640, zoom 2", width = 960, height = 640, configure = c => c.Zoom = 2,
                                  scale = 1, zoom = 2, left = -480, bottom = -320 },
            };
            foreach (PictureCase c in cases)
            {
                Screen2D screen = new Screen2D(c.width, c.height);
                try
                {
                    c.configure(screen.screenCamera);
                    sprite.transform.position = new Vector3(0.5f, 0.25f, 0);
                    Color32[] pixels = screen.Render();
                    Rect expected = PixelRect(new Rect(-0.5f, -0.25f, 2, 1), c.scale, c.zoom, 0.01f, c.left, c.bottom);
                    MatchesRectangles(pixels, c.width, c.height, new[] { expected }, c.what);
                }
                finally
                {
                    screen.Destroy();
                }
            }
            SpriteTestKit.Destroy(holder, atlas.gameObject, white);
        });
    }

    public static void NineSliceAndSubRectSpritesDrawTheirCells()
    {
        WithDevice(() =>
        {
            Texture2D white = SpriteTestKit.SolidTexture(16, 8, Color.white);
            qirnSpriteAtlas atlas = QuadAtlas(white);
            GameObject panelObject = new GameObject("Panel");
            qirnNineSliceSprite panel = qirnBaseSprite.AddComponent<qirnNineSliceSprite>(panelObject, atlas, 0);
            panel.color = new Color(1, 1, 0, 1);
            // 40 x 20 texels of 1/8 unit: 5 x 2.5 units from the lower left at (-3, -2); borders of
            // 0.25 of the 16 x 8 sprite are 4 and 2 texels, 0.5 and 0.25 units.
            panel.dimensions = new Vector2(40, 20);
            panel.SetBorder(0.25f, 0.25f, 0.25f, 0.25f);
            panelObject.transform.position = new Vector3(-3, -2, 0);
            GameObject barObject = new GameObject("Bar");
            qirnSubRectSprite bar = qirnBaseSprite.AddComponent<qirnSubRectSprite>(barObject, atlas, 0);
            bar.color = new Color(1, 1, 0, 1);
            bar.VisibleMax = new Vector2(0.5f, 1);
            barObject.transform.position = new Vector3(2, 1, 0);
            Screen2D screen = new Screen2D(960, 640);
            try
            {
                Func<Rect, Rect> pixels = world => PixelRect(world, 1, 1, 0.01f, -480, -320);
                Rect panelRect = pixels(new Rect(-3, -2, 5, 2.5f));
                Rect barRect = pixels(new Rect(1, 0.5f, 1, 1));
                MatchesRectangles(screen.Render(), 960, 640, new[] { panelRect, barRect }, "nine-slice and half a bar");

                panel.BorderOnly = true;
                Color32[] border = screen.Render();
                // The frame is the panel less its centre cell: four bands of the border widths.
                Rect[] frame = {
                    pixels(new Rect(-3, -2, 5, 0.25f)), pixels(new Rect(-3, 0.25f, 5, 0.25f)),
                    pixels(new Rect(-3, -1.75f, 0.5f, 2)), pixels(new Rect(1.5f, -1.75f, 0.5f, 2)),
                };
                var expected = new List<Rect>(frame);
                expected.Add(barRect);
                MatchesRectangles(border, 960, 640, expected.ToArray(), "border only");
            }
            finally
            {
                screen.Destroy();
                SpriteTestKit.Destroy(panelObject, barObject, atlas.gameObject, white);
            }
        });
    }

    // What each kind of sprite update costs at the device, counted over the render after it.
    public static void SpriteUpdatesUploadOnlyWhatChanged()
    {
        WithDevice(() =>
        {
            Texture2D white = SpriteTestKit.SolidTexture(16, 8, Color.white);
            qirnSpriteAtlas atlas = qirnAtlasBuilder.BuildFromTexture(white, qirnAtlasSizing.ForPixelsPerUnit(8),
                                                                      new[] { "a", "b", "c" },
                                                                      new[] { new Rect(0, 0, 16, 8), new Rect(0, 0, 8, 8),
                                                                              new Rect(0, 0, 4, 4) },
                                                                      new[] { new Vector2(8, 4), new Vector2(4, 4), new Vector2(2, 2) });
            atlas.definitions[2].customGeometry = true;
            GameObject holder = new GameObject("Uploading");
            qirnQuadSprite sprite = qirnBaseSprite.AddComponent<qirnQuadSprite>(holder, atlas, 0);
            Screen2D screen = new Screen2D(64, 64);
            try
            {
                screen.Render();
                var cases = new[] {
                    new { what = "nothing", change = (Action)(() => { }), vertex = 0, index = 0 },
                    new { what = "a tint", change = (Action)(() => sprite.color = Color.red), vertex = 1, index = 0 },
                    new { what = "a scale", change = (Action)(() => sprite.scale = new Vector3(2, 2, 1)), vertex = 1, index = 0 },
                    new { what = "a definition of equal size", change = (Action)(() => sprite.spriteId = 1), vertex = 1, index = 0 },
                    new { what = "custom geometry", change = (Action)(() => sprite.spriteId = 2), vertex = 1, index = 1 },
                };
                foreach (var c in cases)
                {
                    c.change();
                    GraphicsProbe.ClearDrawCalls();
                    screen.Render();
                    int vertexUploads, indexUploads;
                    GraphicsProbe.BufferUploads(out vertexUploads, out indexUploads);
                    Assert.AreEqual(c.vertex, vertexUploads, c.what + ": vertex uploads");
                    Assert.AreEqual(c.index, indexUploads, c.what + ": index uploads");
                }
            }
            finally
            {
                screen.Destroy();
                SpriteTestKit.Destroy(holder, atlas.gameObject, white);
            }
        });
    }

    public static void ProjectionAndExtentsFollowTheSettings()
    {
        SpriteTestKit.RegisterScripts();
        GameObject cameraObject = new GameObject("Extents camera");
        Camera camera = cameraObject.AddComponent("Camera") as Camera;
        RenderTexture target = new RenderTexture(1136, 640, 24);
        camera.targetTexture = target;
        qirnScreenCamera screen = NewScreenCamera(cameraObject);
        try
        {
            screen.settings.originPlacement = 0;
            screen.RecomputeProjection();
            SpriteTestKit.AreNear(-0.88f, screen.ViewExtents.x, 1e-5f, "a bottom-left origin shows 88 pixels left of it");
            SpriteTestKit.AreNear(11.36f, screen.ScreenSize.x, 1e-4f, "the whole width");
            SpriteTestKit.AreNear(new Vector2(-0.88f, 0), screen.ScreenOffset, 1e-5f, "offset from the native screen");
            SpriteTestKit.AreNear(new Vector2(10.48f, 6.4f), screen.ScreenMax, 1e-4f, "the top-right corner");
            Assert.AreEqual(new Vector2(1136, 640), screen.OutputResolution, "output resolution");
            Assert.AreEqual(new Vector2(960, 640), screen.DesignResolution, "design resolution");

            // Auto-scale 5 in whole steps: 2.6 gives 2, only m00 and m11 carry the scale.
            target.Release();
            RenderTexture big = new RenderTexture(2496, 1664, 24);
            camera.targetTexture = big;
            screen.resolutionOverrides[0].autoScale = 5;
            screen.RecomputeProjection();
            Matrix4x4 scaled = camera.projectionMatrix;
            screen.resolutionOverrides[0].autoScale = 6;
            screen.RecomputeProjection();
            Matrix4x4 plain = camera.projectionMatrix;
            SpriteTestKit.AreNear(2 * plain.m00, scaled.m00, 1e-6f, "2.6 gives 2 across");
            SpriteTestKit.AreNear(2 * plain.m11, scaled.m11, 1e-6f, "and up");
            camera.targetTexture = target;
            SpriteTestKit.Destroy(big);

            var zooms = new[] { new { set = 0.0f, zoom = 0.01f, viaScale = false }, new { set = 3.0f, zoom = 3.0f, viaScale = false },
                                new { set = 0.0f, zoom = 1000.0f, viaScale = true }, new { set = 4.0f, zoom = 0.25f, viaScale = true } };
            foreach (var c in zooms)
            {
                if (c.viaScale)
                    screen.ZoomScale = c.set;
                else
                    screen.Zoom = c.set;
                SpriteTestKit.AreNear(c.zoom, screen.Zoom, 1e-3f, (c.viaScale ? "ZoomScale " : "Zoom ") + c.set);
            }
            screen.Zoom = 1;

            screen.settings.projectionKind = 1;
            screen.RecomputeProjection();
            Assert.IsFalse(camera.orthographic, "a perspective root");
            SpriteTestKit.AreNear(2.0f, screen.ViewExtents.height, 1e-6f, "shows a height of 2");
            SpriteTestKit.AreNear(-1.0f, screen.ViewExtents.y, 1e-6f, "centred on the axis");
            screen.settings.projectionKind = 0;

            var overrides = new[] {
                new { mode = 0, w = 1136, h = 640, match = true }, new { mode = 0, w = 1024, h = 640, match = false },
                new { mode = 1, w = 1024, h = 768, match = true }, new { mode = 1, w = 1136, h = 640, match = false },
                new { mode = 2, w = 1, h = 1, match = true }, new { mode = 3, w = 1136, h = 640, match = false },
            };
            foreach (var c in overrides)
            {
                qirnResolutionOverride entry = new qirnResolutionOverride();
                entry.matchMode = c.mode;
                entry.width = 1136;
                entry.height = 640;
                Assert.AreEqual(c.match, entry.Match(c.w, c.h), "mode " + c.mode + " at " + c.w + " x " + c.h);
            }
            var upgrades = new[] { new { w = -1, h = -1, mode = 2 }, new { w = 480, h = 0, mode = 0 }, new { w = 0, h = 0, mode = 2 } };
            foreach (var c in upgrades)
            {
                qirnResolutionOverride entry = new qirnResolutionOverride();
                entry.width = c.w;
                entry.height = c.h;
                entry.matchMode = 1;
                entry.Upgrade(0);
                Assert.AreEqual(c.mode, entry.matchMode, "old entry " + c.w + " x " + c.h);
            }

            var pixelSizes = new[] {
                new { kind = 0, sizing = 0, size = 0.01f }, new { kind = 0, sizing = 1, size = 2 * 10.0f / 640 },
                new { kind = 1, sizing = 0, size = Mathf.Tan(30 * 0.017453292f) * 5 * 2 / 640 },
            };
            foreach (var c in pixelSizes)
            {
                screen.settings.projectionKind = c.kind;
                screen.settings.sizingMode = c.sizing;
                SpriteTestKit.AreNear(c.size, screen.PixelSizeAtDistance(5), 1e-7f,
                                      "pixel size, projection " + c.kind + ", sizing " + c.sizing);
            }
            screen.settings.projectionKind = 0;
            screen.settings.sizingMode = 0;
        }
        finally
        {
            SpriteTestKit.Destroy(cameraObject, target);
        }
    }

    static float Bits(string hex)
    {
        return BitConverter.ToSingle(BitConverter.GetBytes(Convert.ToUInt32(hex, 16)), 0);
    }

    // The orthographic cases the build makes with GLM: with scale (1, 1) the projection is
    // GLM's; another scale changes m00 and m11 only, by that scale.
    public static void OrthoProjectionAgreesWithTheReferenceTable()
    {
        string folder = System.IO.Path.GetDirectoryName(typeof(TestScreenCamera).Assembly.Location);
        string path = System.IO.Path.Combine(System.IO.Path.Combine(folder, ".."),
                                             System.IO.Path.Combine("MathReference", "GlmCases.txt"));
        int cases = 0;
        foreach (string line in System.IO.File.ReadAllLines(path))
        {
            if (!line.StartsWith("ortho "))
                continue;
            string[] parts = line.Split(';');
            string[] inputs = parts[0].Trim().Split(' ');
            string[] outputs = parts[1].Trim().Split(' ');
            double tolerance = double.Parse(parts[2].Trim(), System.Globalization.CultureInfo.InvariantCulture);
            float[] f = new float[6];
            for (int i = 0; i < 6; ++i)
                f[i] = Bits(inputs[i + 1]);
            Matrix4x4 plain = qirnScreenCamera.MakeOrthoProjection(1, 1, f[0], f[1], f[2], f[3], f[4], f[5]);
            Matrix4x4 scaled = qirnScreenCamera.MakeOrthoProjection(1.5f, 0.75f, f[0], f[1], f[2], f[3], f[4], f[5]);
            for (int i = 0; i < 16; ++i)
            {
                Assert.IsTrue(Math.Abs(plain[i] - Bits(outputs[i])) <= tolerance,
                              line + ": element " + i + " is " + plain[i]);
                float factor = i == 0 ? 1.5f : i == 5 ? 0.75f : 1;
                Assert.IsTrue(Math.Abs(scaled[i] - plain[i] * factor) <= tolerance * 2,
                              line + ": element " + i + " with scale (1.5, 0.75)");
            }
            ++cases;
        }
        Assert.IsTrue(cases > 0, "the table holds orthographic cases");
    }

    public static void CamerasRegisterByLayerAndPinsFollowTheView()
    {
        SpriteTestKit.RegisterScripts();
        GameObject cameraObject = new GameObject("Pin camera");
        Camera camera = cameraObject.AddComponent("Camera") as Camera;
        RenderTexture target = new RenderTexture(960, 640, 24);
        camera.targetTexture = target;
        camera.cullingMask = 1 << 9;
        qirnScreenCamera screen = NewScreenCamera(cameraObject);
        GameObject pinned = new GameObject("Pinned");
        try
        {
            Assert.IsTrue(qirnScreenCamera.FindCameraForLayer(9) == screen, "the camera that sees layer 9");
            Assert.IsNull(qirnScreenCamera.FindCameraForLayer(3), "none sees layer 3");
            Assert.IsTrue(qirnScreenCamera.Instance == screen, "enabled without clipping: the primary camera");
            screen.enabled = false;
            Assert.IsNull(qirnScreenCamera.FindCameraForLayer(9), "a disabled camera leaves the registry");
            screen.enabled = true;
            screen.RecomputeProjection();

            qirnViewPin pin = pinned.AddComponentGeneric<qirnViewPin>();
            pin.PinCamera = camera;
            pin.Offset = new Vector2(-20, 10);
            pinned.transform.localPosition = new Vector3(0, 0, 3);
            var anchors = new[] {
                new { anchor = qirnAnchorPoint.LowerLeft, at = new Vector3(-4.8f - 0.2f, -3.2f + 0.1f, 3) },
                new { anchor = qirnAnchorPoint.MiddleCenter, at = new Vector3(-0.2f, 0.1f, 3) },
                new { anchor = qirnAnchorPoint.UpperRight, at = new Vector3(4.8f - 0.2f, 3.2f + 0.1f, 3) },
                new { anchor = qirnAnchorPoint.LowerCenter, at = new Vector3(-0.2f, -3.2f + 0.1f, 3) },
            };
            foreach (var c in anchors)
            {
                pin.AnchorPoint = c.anchor;
                pin.RepositionPin();
                SpriteTestKit.AreNear(c.at, pinned.transform.localPosition, 1e-4f, "pinned at " + c.anchor);
            }
            pin.legacyAnchor = 0;
            Assert.AreEqual(qirnAnchorPoint.UpperLeft, pin.AnchorPoint, "an old top-row anchor becomes the upper row");
            Assert.AreEqual(-1, pin.legacyAnchor, "and is cleared");
        }
        finally
        {
            SpriteTestKit.Destroy(pinned, cameraObject, target);
        }

        // Without a camera the screen camera logs, computes nothing and touches nothing.
        GameObject bare = new GameObject("No camera");
        qirnScreenCamera lonely = null;
        List<string> errors = SpriteTestKit.Errors(() => lonely = bare.AddComponentGeneric<qirnScreenCamera>());
        errors.AddRange(SpriteTestKit.Errors(() => lonely.RecomputeProjection()));
        Assert.IsTrue(errors.Count >= 1 && errors[0].Contains("Camera"), "the missing camera is reported");
        Assert.AreEqual(new Rect(0, 0, 0, 0), lonely.ViewExtents, "nothing computed");
        SpriteTestKit.Destroy(bare);
    }

    public static void VersionZeroCamerasUpgradeOnceFromTheEngineCamera()
    {
        SpriteTestKit.RegisterScripts();
        GameObject cameraObject = new GameObject("Old camera");
        Camera camera = cameraObject.AddComponent("Camera") as Camera;
        camera.orthographic = false;
        camera.fieldOfView = 40;
        camera.rect = new Rect(0, 0, 0.5f, 1);
        GameObject disabled = new GameObject("Old camera holder");
        disabled.SetActive(false);
        cameraObject.transform.parent = disabled.transform;
        qirnScreenCamera screen = cameraObject.AddComponentGeneric<qirnScreenCamera>();
        screen.zoom = 2;
        screen.resolutionOverrides[0].width = -1;
        screen.resolutionOverrides[0].height = -1;
        screen.resolutionOverrides[0].matchMode = 0;
        try
        {
            List<string> lines = LogCapture.During(() => screen.RecomputeProjection());
            Assert.AreEqual(1, screen.dataVersion, "upgraded to the current version");
            Assert.AreEqual(1, screen.settings.projectionKind, "a perspective engine camera gives a perspective root");
            Assert.AreEqual(80.0f, screen.settings.verticalFieldOfView, "its field of view times the zoom");
            Assert.AreEqual(1.0f, screen.settings.pixelsPerUnit, "pixels were units");
            Assert.AreEqual(0, screen.settings.originPlacement, "at the bottom left");
            Assert.AreEqual(new Rect(0, 0, 0.5f, 1), screen.settings.viewportRect, "the engine camera's rect");
            Assert.AreEqual(2, screen.resolutionOverrides[0].matchMode, "an old any-resolution entry");
            Assert.AreEqual((HideFlags)3, camera.hideFlags, "the engine camera is hidden");
            Assert.IsTrue(lines.Exists(line => line.Contains("Old camera") && line.Contains("0")), "a log line names it");
            screen.settings.projectionKind = 0;
            Assert.AreEqual(0, LogCapture.During(() => screen.RecomputeProjection()).Count, "once only");
            Assert.AreEqual(0, screen.settings.projectionKind, "the settings are kept");
        }
        finally
        {
            SpriteTestKit.Destroy(disabled);
        }
    }

    public static void PixelPerfectFactorsFromTheCamera()
    {
        SpriteTestKit.RegisterScripts();
        Assert.IsNull(qirnPixelPerfectCamera.Instance, "no such object in the scene: none");
        SpriteTestKit.AreNear(4.0f, qirnPixelPerfectCamera.CameraHalfHeightAtDistance(90, -4), 1e-5f, "the absolute value");
        GameObject holder = new GameObject("Pixel camera");
        Camera camera = holder.AddComponent("Camera") as Camera;
        camera.orthographic = true;
        camera.orthographicSize = 5;
        qirnPixelPerfectCamera factors = holder.AddComponentGeneric<qirnPixelPerfectCamera>();
        try
        {
            Assert.IsTrue(qirnPixelPerfectCamera.Instance == factors, "found by its class");
            Assert.IsTrue(factors.IsOrthographic, "orthographic");
            SpriteTestKit.AreNear(5.0f, factors.constantFactor, 1e-6f, "orthographic size 5");
            SpriteTestKit.AreNear(0.0f, factors.depthFactor, 0, "no depth factor");
            camera.orthographic = false;
            camera.fieldOfView = 60;
            holder.transform.position = new Vector3(0, 0, -10);
            factors.UpdateFactors();
            SpriteTestKit.AreNear(0.57735f, factors.depthFactor, 1e-5f, "tan 30 degrees per unit");
            SpriteTestKit.AreNear(5.7735f, factors.constantFactor, 1e-4f, "times the camera's distance");
        }
        finally
        {
            SpriteTestKit.Destroy(holder);
        }
    }
}
