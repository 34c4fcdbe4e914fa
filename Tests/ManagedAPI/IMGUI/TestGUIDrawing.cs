using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // GUI drawing on the headless device into a 32 x 16 render texture, read back and compared
    // with the picture the rectangles give (GUI y runs down from the top row).
    public static class TestGUIDrawing
    {
        const int W = 32;
        const int H = 16;
        static readonly Color32 kClear = new Color32(0, 0, 0, 255);

        static Texture2D Solid(Color color)
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.ARGB32, false);
            Color[] pixels = new Color[16];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = color;
            texture.SetPixels(pixels);
            texture.filterMode = FilterMode.Point;
            texture.Apply();
            return texture;
        }

        // The style whose states draw red (normal), green (hover), blue (active) and white (on normal).
        static GUIStyle StateStyle(List<VortaEngine.Object> made)
        {
            GUIStyle style = new GUIStyle();
            Texture2D red = Solid(new Color(1, 0, 0, 1));
            Texture2D green = Solid(new Color(0, 1, 0, 1));
            Texture2D blue = Solid(new Color(0, 0, 1, 1));
            Texture2D white = Solid(new Color(1, 1, 1, 1));
            made.AddRange(new VortaEngine.Object[] { red, green, blue, white });
            style.normal.background = red;
            style.hover.background = green;
            style.active.background = blue;
            style.onNormal.background = white;
            return style;
        }

        // Runs the GUI method for a repaint into a target of that size (frames times), with the mouse
        // at (mx, my) and the window list in place; the pixels bottom row first. With a press point, a mouse-down there reaches the
        // method first (and the hot control it leaves is cleared afterwards).
        internal static Color32[] Draw(float mx, float my, Action<Event> gui, int frames = 1, int width = W, int height = H,
                                       Vector2? pressAt = null)
        {
            RenderTexture target = new RenderTexture(width, height, 0);
            Texture2D picture = new Texture2D(width, height, TextureFormat.ARGB32, false);
            try
            {
                RenderTexture.active = target;
                GL.Viewport(new Rect(0, 0, width, height));
                GL.Clear(true, true, new Color(0, 0, 0, 1));
                GUIProbe.InstallWith(true);
                GUIRunner runner = BehaviourProbe.Add<GUIRunner>();
                GUIRunner.action = gui;
                GUIRunner.when = EventType.Repaint;
                GUIRunner.failure = null;
                try
                {
                    if (pressAt.HasValue)
                    {
                        GUIRunner.when = EventType.MouseDown;
                        GUIProbe.QueueMouse(EventType.MouseDown, pressAt.Value.x, pressAt.Value.y);
                        GUIProbe.ProcessEvents();
                        GUIRunner.when = EventType.Repaint;
                    }
                    GUIProbe.QueueMouse(EventType.MouseMove, mx, my);
                    for (int frame = 0; frame < frames; frame++)
                        GUIProbe.Repaint();
                }
                finally
                {
                    if (pressAt.HasValue)
                        GUIUtility.hotControlId = 0;
                    GUIRunner.action = null;
                    BehaviourProbe.DestroyGameObject(runner);
                    GUIProbe.Uninstall();
                }
                if (GUIRunner.failure != null)
                    throw new Exception("inside OnGUI: " + GUIRunner.failure.Message, GUIRunner.failure);
                RenderTexture.active = target;
                picture.ReadPixels(new Rect(0, 0, width, height), 0, 0);
                return picture.GetPixels32();
            }
            finally
            {
                RenderTexture.active = null;
                VortaEngine.Object.DestroyImmediate(picture, false);
                VortaEngine.Object.DestroyImmediate(target, false);
            }
        }

        static Color32 At(Color32[] pixels, int x, int yFromTop)
        {
            return pixels[(H - 1 - yFromTop) * W + x];
        }

        // Every pixel inside the rectangle has the colour, every other one the background.
        static void ExpectPicture(Color32[] pixels, Rect rect, Color32 inside, Color32 outside, string what)
        {
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++)
                {
                    bool inRect = x >= rect.x && x < rect.xMax && y >= rect.y && y < rect.yMax;
                    Color32 expected = inRect ? inside : outside;
                    Color32 got = At(pixels, x, y);
                    if (Math.Abs(got.r - expected.r) > 2 || Math.Abs(got.g - expected.g) > 2 || Math.Abs(got.b - expected.b) > 2)
                        throw new AssertionException(what + ": pixel (" + x + ", " + y + ") is " + got + ", expected " + expected +
                                                     "; drawn:\n" + Map(pixels));
                }
        }

        // The picture as rows of letters, top row first (r, g, b, w, '.' black, '?' other).
        static string Map(Color32[] pixels)
        {
            System.Text.StringBuilder rows = new System.Text.StringBuilder();
            for (int y = 0; y < H; y++)
            {
                for (int x = 0; x < W; x++)
                {
                    Color32 c = At(pixels, x, y);
                    bool r = c.r > 200, g = c.g > 200, b = c.b > 200, none = c.r < 50 && c.g < 50 && c.b < 50;
                    rows.Append(r && g && b ? 'w' : r && !g && !b ? 'r' : g && !r && !b ? 'g' : b && !r && !g ? 'b' : none ? '.' : '?');
                }
                rows.Append('\n');
            }
            return rows.ToString();
        }

        internal static void WithDevice(Action<List<VortaEngine.Object>> body)
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            List<VortaEngine.Object> made = new List<VortaEngine.Object>();
            try
            {
                body(made);
            }
            finally
            {
                foreach (VortaEngine.Object o in made)
                    VortaEngine.Object.DestroyImmediate(o, false);
                RenderTexture.active = null;
                GraphicsProbe.CloseDevice();
            }
        }

        public static void ABoxFillsItsRectangleWithTheNormalBackground()
        {
            WithDevice(made =>
            {
                GUIStyle style = StateStyle(made);
                Color32[] drawn = Draw(-100, -100, e => GUI.BoxContentStyled(new Rect(4, 2, 10, 6), GUIContent.empty, style));
                ExpectPicture(drawn, new Rect(4, 2, 10, 6), new Color32(255, 0, 0, 255), kClear, "box");
            });
        }

        // A repaint into a render texture maps GUI units onto its pixels, not the screen's: the
        // box lands on the same pixels of the 32 x 16 target under a 320 x 240 screen.
        public static void TheProjectionCoversTheActiveRenderTextureNotTheScreen()
        {
            WithDevice(made =>
            {
                GUIStyle style = StateStyle(made);
                Assert.IsTrue(GUIProbe.UseScreen(320, 240), "a screen of another size than the target");
                try
                {
                    Color32[] drawn = Draw(-100, -100, e => GUI.BoxContentStyled(new Rect(4, 2, 10, 6), GUIContent.empty, style));
                    ExpectPicture(drawn, new Rect(4, 2, 10, 6), new Color32(255, 0, 0, 255), kClear, "box under a 320 x 240 screen");
                }
                finally
                {
                    GUIProbe.UseScreen(0, 0);
                }
            });
        }

        public static void ControlsShowTheirNormalHoverAndOnStates()
        {
            WithDevice(made =>
            {
                GUIStyle style = StateStyle(made);
                Rect r = new Rect(8, 4, 12, 8);
                Color32 red = new Color32(255, 0, 0, 255), green = new Color32(0, 255, 0, 255), white = new Color32(255, 255, 255, 255);
                var cases = new[]
                {
                    new { name = "button", x = -100f, y = -100f, control = "button", color = red },
                    new { name = "button under the mouse", x = 10f, y = 6f, control = "button", color = green },
                    new { name = "toggle on", x = -100f, y = -100f, control = "toggle on", color = white },
                    new { name = "toggle off", x = -100f, y = -100f, control = "toggle off", color = red },
                    new { name = "toggle off under the mouse", x = 10f, y = 6f, control = "toggle off", color = green },
                    new { name = "repeat button", x = -100f, y = -100f, control = "repeat", color = red },
                    new { name = "repeat button under the mouse", x = 10f, y = 6f, control = "repeat", color = green },
                    new { name = "label under the mouse stays normal", x = 10f, y = 6f, control = "label", color = red },
                };
                foreach (var c in cases)
                {
                    string control = c.control;
                    Color32[] drawn = Draw(c.x, c.y, e =>
                    {
                        if (control == "button")
                            GUI.ButtonContentStyled(r, GUIContent.empty, style);
                        else if (control == "toggle on" || control == "toggle off")
                            GUI.ToggleContentStyled(r, control == "toggle on", GUIContent.empty, style);
                        else if (control == "repeat")
                            GUI.RepeatButtonContentStyled(r, GUIContent.empty, style);
                        else
                            GUI.LabelContentStyled(r, GUIContent.empty, style);
                    });
                    ExpectPicture(drawn, r, c.color, kClear, c.name);
                }
            });
        }

        // The smallest rectangle holding every pixel with red above half, or an empty one.
        static Rect RedBounds(Color32[] pixels)
        {
            int left = W, top = H, right = -1, bottom = -1;
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++)
                    if (At(pixels, x, y).r > 128)
                    {
                        left = Math.Min(left, x);
                        top = Math.Min(top, y);
                        right = Math.Max(right, x);
                        bottom = Math.Max(bottom, y);
                    }
            return right < 0 ? new Rect(0, 0, 0, 0) : new Rect(left, top, right - left + 1, bottom - top + 1);
        }

        static Texture2D RedTexture(int width, int height)
        {
            Texture2D texture = new Texture2D(width, height, TextureFormat.ARGB32, false);
            Color[] pixels = new Color[width * height];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = new Color(1, 0, 0, 1);
            texture.SetPixels(pixels);
            texture.filterMode = FilterMode.Point;
            texture.Apply();
            return texture;
        }

        // Where an image lands: the control's rectangle rounded by its edges, less the padding, the
        // image scaled down to fit (never up) and placed by the alignment and content offset.
        public static void ImagesArePlacedByAlignmentAndScaledDownButNeverUp()
        {
            WithDevice(made =>
            {
                Texture2D small = RedTexture(4, 4), wide = RedTexture(8, 4), big = RedTexture(8, 8);
                made.AddRange(new VortaEngine.Object[] { small, wide, big });
                var cases = new[]
                {
                    new { name = "fractional rect rounds by its edges", rect = new Rect(2.4f, 1.6f, 10, 8.4f), image = small,
                          position = ImagePosition.ImageOnly, alignment = TextAnchor.UpperLeft, offset = Vector2.zero, padding = 0,
                          expected = new Rect(2, 2, 4, 4) },
                    new { name = "centred, not scaled up", rect = new Rect(0, 0, 32, 16), image = wide,
                          position = ImagePosition.ImageOnly, alignment = TextAnchor.MiddleCentre, offset = Vector2.zero, padding = 0,
                          expected = new Rect(12, 6, 8, 4) },
                    new { name = "scaled down into a small rect", rect = new Rect(4, 4, 6, 6), image = big,
                          position = ImagePosition.ImageOnly, alignment = TextAnchor.LowerRight, offset = Vector2.zero, padding = 0,
                          expected = new Rect(4, 4, 6, 6) },
                    new { name = "lower right", rect = new Rect(0, 0, 32, 16), image = wide,
                          position = ImagePosition.ImageOnly, alignment = TextAnchor.LowerRight, offset = Vector2.zero, padding = 0,
                          expected = new Rect(24, 12, 8, 4) },
                    new { name = "content offset", rect = new Rect(0, 0, 32, 16), image = small,
                          position = ImagePosition.ImageOnly, alignment = TextAnchor.UpperLeft, offset = new Vector2(3, 2), padding = 0,
                          expected = new Rect(3, 2, 4, 4) },
                    new { name = "padding", rect = new Rect(0, 0, 20, 12), image = big,
                          position = ImagePosition.ImageOnly, alignment = TextAnchor.MiddleCentre, offset = Vector2.zero, padding = 2,
                          expected = new Rect(6, 2, 8, 8) },
                    new { name = "image left without text, scaled down", rect = new Rect(1, 1, 30, 5), image = big,
                          position = ImagePosition.ImageLeft, alignment = TextAnchor.MiddleLeft, offset = Vector2.zero, padding = 0,
                          expected = new Rect(1, 1, 5, 5) },
                    new { name = "image above, centred in its column", rect = new Rect(0, 0, 32, 16), image = wide,
                          position = ImagePosition.ImageAbove, alignment = TextAnchor.UpperCentre, offset = Vector2.zero, padding = 0,
                          expected = new Rect(12, 0, 8, 4) },
                };
                foreach (var c in cases)
                {
                    GUIStyle style = new GUIStyle();
                    style.imagePosition = c.position;
                    style.alignment = c.alignment;
                    style.contentOffset = c.offset;
                    style.padding = new RectOffset(c.padding, c.padding, c.padding, c.padding);
                    var current = c;
                    Color32[] drawn = Draw(-100, -100, e => GUI.LabelContentStyled(current.rect, new GUIContent(current.image), style));
                    Rect got = RedBounds(drawn);
                    bool near = Math.Abs(got.x - c.expected.x) <= 1 && Math.Abs(got.y - c.expected.y) <= 1 &&
                                Math.Abs(got.xMax - c.expected.xMax) <= 1 && Math.Abs(got.yMax - c.expected.yMax) <= 1;
                    Assert.IsTrue(near, c.name + ": drawn at " + got + ", expected " + c.expected + "\n" + Map(drawn));
                }
            });
        }

        public static void AnActiveButtonIsDrawnInItsActiveState()
        {
            WithDevice(made =>
            {
                GUIStyle style = StateStyle(made);
                Rect r = new Rect(8, 4, 12, 8);
                Color32[] drawn = Draw(10, 6, e =>
                {
                    int id = GUIUtility.GetControlID(2001146706, FocusType.NativeControl, r);
                    GUIUtility.hotControlId = id;
                    style.Draw(r, GUIContent.empty, id);
                    GUIUtility.hotControlId = 0;
                });
                ExpectPicture(drawn, r, new Color32(0, 0, 255, 255), kClear, "active");
            });
        }

        public static void AGroupMovesWhatIsDrawnInsideItToItsCorner()
        {
            WithDevice(made =>
            {
                GUIStyle style = StateStyle(made);
                Color32[] drawn = Draw(-100, -100, e =>
                {
                    GUI.OpenGroup(new Rect(6, 3, 10, 8));
                    GUI.BoxContentStyled(new Rect(2, 1, 4, 3), GUIContent.empty, style);
                    GUI.CloseGroup();
                });
                ExpectPicture(drawn, new Rect(8, 4, 4, 3), new Color32(255, 0, 0, 255), kClear, "inside the group");
            });
        }

        // A group without a style or content has nothing to draw (its cut is shown by the cases
        // below, which all use plain groups).
        public static void AnEmptyPlainGroupDrawsNothing()
        {
            WithDevice(made =>
            {
                int draws = -1;
                Color32[] drawn = Draw(8, 5, e =>
                {
                    GraphicsProbe.ClearDrawCalls();
                    GUI.OpenGroup(new Rect(6, 3, 10, 8));
                    GUI.CloseGroup();
                    draws = GraphicsProbe.DrawCalls();
                });
                Assert.AreEqual(0, draws, "no draw call");
                ExpectPicture(drawn, new Rect(0, 0, 0, 0), kClear, kClear, "nothing shown");
            });
        }

        public static void AGroupCutsWhatReachesOutsideIt()
        {
            WithDevice(made =>
            {
                GUIStyle style = StateStyle(made);
                var cases = new[]
                {
                    new { name = "a box wider than the group", box = new Rect(-2, 2, 20, 3), shown = new Rect(6, 5, 10, 3) },
                    new { name = "a box over the group's bottom right corner", box = new Rect(7, 5, 9, 9), shown = new Rect(13, 8, 3, 3) },
                    new { name = "a box wholly left of the group", box = new Rect(-8, 1, 5, 3), shown = new Rect(0, 0, 0, 0) },
                };
                foreach (var c in cases)
                {
                    Color32[] drawn = Draw(-100, -100, e =>
                    {
                        GUI.OpenGroup(new Rect(6, 3, 10, 8));
                        GUI.BoxContentStyled(c.box, GUIContent.empty, style);
                        GUI.CloseGroup();
                    });
                    ExpectPicture(drawn, c.shown, new Color32(255, 0, 0, 255), kClear, c.name);
                }
                // A texture copied without blending is cut as well.
                Texture2D red = Solid(new Color(1, 0, 0, 1));
                made.Add(red);
                Color32[] copied = Draw(-100, -100, e =>
                {
                    GUI.OpenGroup(new Rect(6, 3, 10, 8));
                    GUI.PaintTextureRegionBlend(new Rect(-2, 2, 20, 3), red, new Rect(0, 0, 1, 1), false);
                    GUI.CloseGroup();
                });
                ExpectPicture(copied, new Rect(6, 5, 10, 3), new Color32(255, 0, 0, 255), kClear, "a copied texture");
                // Outside every group the whole rectangle shows.
                Color32[] whole = Draw(-100, -100, e => GUI.BoxContentStyled(new Rect(1, 1, 20, 3), GUIContent.empty, style));
                ExpectPicture(whole, new Rect(1, 1, 20, 3), new Color32(255, 0, 0, 255), kClear, "no group");
            });
        }

        public static void TheClipTextureIsClearOnItsOuterRingAndOpaqueInside()
        {
            WithDevice(made =>
            {
                Texture2D clip = GUIProbe.ClipTexture();
                Assert.IsNotNull(clip, "the clip texture");
                Assert.AreEqual(16, clip.width, "16 wide");
                Assert.AreEqual(16, clip.height, "16 high");
                Color32[] texels = clip.GetPixels32();
                for (int y = 0; y < 16; y++)
                    for (int x = 0; x < 16; x++)
                    {
                        bool ring = x == 0 || y == 0 || x == 15 || y == 15;
                        Assert.AreEqual(ring ? 0 : 255, (int)texels[y * 16 + x].a, "alpha at (" + x + ", " + y + ")");
                    }
            });
        }

        // A group with no width or height (as rounded to pixels) leaves nothing visible, wherever
        // it stands: the box inside still draws, and the clip texture cuts all of it. Such a
        // group is a legal call, so repainting it frame after frame logs no projection error.
        public static void AGroupWithNoAreaCutsEverythingWhereverItStands()
        {
            WithDevice(made =>
            {
                GUIStyle style = StateStyle(made);
                Rect[] groups = { new Rect(0, 0, 0, H), new Rect(10, 0, 0, H), new Rect(10, 2, -4, H), new Rect(10, 0, 12, 0),
                                  new Rect(10, 0, 0.4f, H), new Rect(10, 0, 12, 0.3f) };
                foreach (Rect group in groups)
                {
                    int draws = -1;
                    Color32[] drawn = null;
                    List<string> log = LogCapture.During(() => drawn = Draw(-100, -100, e =>
                    {
                        GUI.OpenGroup(group);
                        GraphicsProbe.ClearDrawCalls();
                        GUI.BoxContentStyled(new Rect(-20, 0, 64, H), GUIContent.empty, style);
                        draws = GraphicsProbe.DrawCalls();
                        GUI.CloseGroup();
                    }, 64));
                    Assert.IsTrue(draws > 0, "the box is drawn inside " + group);
                    ExpectPicture(drawn, new Rect(0, 0, 0, 0), kClear, kClear, "nothing shows through " + group);
                    int degenerate = log.FindAll(line => line.Contains("Orthographic projection is degenerate")).Count;
                    Assert.AreEqual(0, degenerate, "projection errors in 64 repaints of " + group);
                }
            });
        }

        public static void AGroupCutsALabelsText()
        {
            WithDevice(made =>
            {
                Font font = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 12);
                made.Add(font);
                GUIStyle style = new GUIStyle();
                style.font = font;
                style.normal.textColor = Color.white;
                Rect label = new Rect(0, 0, W, H);
                Func<Color32[], int, int, int> litColumns = (pixels, from, to) =>
                {
                    int lit = 0;
                    for (int x = from; x < to; x++)
                        for (int y = 0; y < H; y++)
                            if (At(pixels, x, y).r > 40)
                            {
                                ++lit;
                                break;
                            }
                    return lit;
                };
                Color32[] whole = Draw(-100, -100, e => GUI.LabelTextStyled(label, "MMMMMM", style));
                Assert.IsTrue(litColumns(whole, 14, W) > 0, "without a group the text reaches past x 14");
                Color32[] cut = Draw(-100, -100, e =>
                {
                    GUI.OpenGroup(new Rect(0, 0, 14, H));
                    GUI.LabelTextStyled(label, "MMMMMM", style);
                    GUI.CloseGroup();
                });
                Assert.IsTrue(litColumns(cut, 0, 14) > 0, "the text shows inside the group");
                Assert.AreEqual(0, litColumns(cut, 14, W), "nothing of the text shows right of the group");
            });
        }

        static bool SamePicture(Color32[] a, Color32[] b)
        {
            for (int i = 0; i < a.Length; i++)
                if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b)
                    return false;
            return true;
        }

        // A font set as the default earlier (by a skin) no longer counts once graphics start:
        // labels without a font of their own measure and draw with the built-in font.
        public static void GraphicsStartUpMakesTheBuiltInFontWhatFontlessLabelsUse()
        {
            WithDevice(made =>
            {
                Font builtin = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 8);
                Font other = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 14);
                made.Add(builtin);
                made.Add(other);
                TextProbe.SetBuiltinFont(builtin);
                try
                {
                    GUIStyle fontless = new GUIStyle();
                    fontless.normal.textColor = Color.white;
                    GUIStyle ownBuiltin = new GUIStyle(fontless);
                    ownBuiltin.font = builtin;
                    GUIStyle ownOther = new GUIStyle(fontless);
                    ownOther.font = other;
                    GUIContent text = new GUIContent("HiH");
                    Rect label = new Rect(0, 0, W, H);

                    GUIStyle.SetDefaultFont(other);
                    Assert.AreEqual(ownOther.lineHeight, fontless.lineHeight, "before: the set default measures");
                    // A pass starts with the default skin's font, here (no built-in skin) the
                    // built-in one: the other font is set inside the pass.
                    Color32[] before = Draw(-100, -100, e =>
                    {
                        GUIStyle.SetDefaultFont(other);
                        GUI.LabelContentStyled(label, text, fontless);
                    });

                    GUIProbe.GraphicsStarted();
                    Assert.AreEqual(ownBuiltin.lineHeight, fontless.lineHeight, "after: the built-in font's line height");
                    Assert.IsTrue(fontless.lineHeight < ownOther.lineHeight, "which is not the other font's");
                    Assert.AreEqual(ownBuiltin.CalcSize(text), fontless.CalcSize(text), "and its text size");
                    Color32[] after = Draw(-100, -100, e => GUI.LabelContentStyled(label, text, fontless));
                    Color32[] withBuiltin = Draw(-100, -100, e => GUI.LabelContentStyled(label, text, ownBuiltin));
                    Assert.IsTrue(SamePicture(withBuiltin, after), "drawn as with the built-in font:\n" + Map(after) + "against\n" + Map(withBuiltin));
                    Assert.IsFalse(SamePicture(before, after), "and not as before:\n" + Map(before));
                }
                finally
                {
                    TextProbe.SetBuiltinFont(null);
                    GUIStyle.SetDefaultFont(null);
                }
            });
        }

        public static void DisabledGUIDrawsTheNormalStateAtHalfAlpha()
        {
            WithDevice(made =>
            {
                GUIStyle style = StateStyle(made);
                Rect r = new Rect(8, 4, 12, 8);
                Color32[] drawn = Draw(10, 6, e =>
                {
                    GUI.enabled = false;
                    GUI.ButtonContentStyled(r, GUIContent.empty, style);
                });
                ExpectPicture(drawn, r, new Color32(128, 0, 0, 255), kClear, "disabled, under the mouse");
            });
        }

        public static void AButtonGridDrawsItsCellsByHoverPressSelectionAndPlace()
        {
            WithDevice(made =>
            {
                GUIStyle style = StateStyle(made);
                Color32 red = new Color32(255, 0, 0, 255), green = new Color32(0, 255, 0, 255), blue = new Color32(0, 0, 255, 255);
                Color32 white = new Color32(255, 255, 255, 255);
                Rect grid = new Rect(0, 0, 32, 16);
                GUIContent[] two = { new GUIContent("a"), new GUIContent("b") };
                // Two 16 px cells, the second selected; the pointer over the first unless moved away.
                var cases = new[]
                {
                    new { name = "hovered", my = 8f, press = false, otherHot = false, disabled = false, first = green, second = white },
                    new { name = "another control holds the mouse", my = 8f, press = false, otherHot = true, disabled = false, first = red, second = white },
                    new { name = "pressed", my = 8f, press = true, otherHot = false, disabled = false, first = blue, second = white },
                    new { name = "pressed, pointer gone", my = 100f, press = true, otherHot = false, disabled = false, first = blue, second = white },
                    new { name = "disabled", my = 8f, press = false, otherHot = false, disabled = true,
                          first = new Color32(128, 0, 0, 255), second = new Color32(128, 128, 128, 255) },
                };
                foreach (var c in cases)
                {
                    var test = c;
                    Color32[] drawn = Draw(4, c.my, e =>
                    {
                        if (test.otherHot)
                            GUIUtility.hotControlId = 987654;
                        GUI.enabled = !test.disabled;
                        GUI.ButtonGridContentsStyled(grid, 1, two, 2, style);
                        if (test.otherHot)
                            GUIUtility.hotControlId = 0;
                    }, 1, W, H, c.press ? (Vector2?)new Vector2(4, 8) : null);
                    ExpectColor(At(drawn, 8, 8), c.first, c.name + ": first cell", drawn);
                    ExpectColor(At(drawn, 24, 8), c.second, c.name + ": second cell", drawn);
                }
                // The cell variants: one caption takes the base style, more take first, middle, last.
                GUIStyle[] variants = { StateStyle(made), StateStyle(made), StateStyle(made) };
                variants[0].normal.background = variants[0].hover.background;
                variants[1].normal.background = variants[1].active.background;
                variants[2].normal.background = variants[2].onNormal.background;
                Color32[] one = Draw(-100, -100, e => GUI.ButtonGridCore(grid, -1, new[] { new GUIContent("a") }, 1, style, variants[0], variants[1], variants[2]));
                ExpectColor(At(one, 16, 8), red, "one caption: the base style", one);
                Rect wide = new Rect(0, 0, 30, 16);
                GUIContent[] three = { new GUIContent("a"), new GUIContent("b"), new GUIContent("c") };
                Color32[] row = Draw(-100, -100, e => GUI.ButtonGridCore(wide, -1, three, 3, style, variants[0], variants[1], variants[2]));
                ExpectColor(At(row, 5, 8), green, "first cell: the first style", row);
                ExpectColor(At(row, 15, 8), blue, "middle cell: the middle style", row);
                ExpectColor(At(row, 25, 8), white, "last cell: the last style", row);
            });
        }

        public static void AWindowDrawsItsTitleStyleByHoverAndFocusAndItsContentInsideIt()
        {
            WithDevice(made =>
            {
                GUIStyle style = StateStyle(made);
                GUIStyle inner = StateStyle(made);
                inner.normal.background = inner.active.background;
                Rect window = new Rect(4, 4, 16, 8);
                Color32 red = new Color32(255, 0, 0, 255), green = new Color32(0, 255, 0, 255), white = new Color32(255, 255, 255, 255);
                Color32 blue = new Color32(0, 0, 255, 255);
                var cases = new[]
                {
                    new { name = "idle", mx = -100f, focus = false, title = red },
                    new { name = "under the mouse", mx = 14f, focus = false, title = green },
                    new { name = "focused", mx = -100f, focus = true, title = white },
                };
                foreach (var c in cases)
                {
                    var test = c;
                    Color32[] drawn = Draw(c.mx, 6, e =>
                    {
                        GUI.WindowCore(1, window, id => GUI.BoxContentStyled(new Rect(0, 0, 4, 4), GUIContent.empty, inner), GUIContent.empty,
                                       style, GUI.skin, true);
                        if (test.focus)
                            GUI.FocusWindow(1);
                    });
                    ExpectColor(At(drawn, 14, 10), c.title, c.name + ": the title style", drawn);
                    ExpectColor(At(drawn, 5, 5), blue, c.name + ": the content at the window's corner", drawn);
                    ExpectColor(At(drawn, 2, 2), kClear, c.name + ": nothing outside", drawn);
                }
            });
        }

        static void ExpectColor(Color32 got, Color32 expected, string what, Color32[] pixels)
        {
            if (Math.Abs(got.r - expected.r) > 2 || Math.Abs(got.g - expected.g) > 2 || Math.Abs(got.b - expected.b) > 2)
                throw new AssertionException(what + ": " + got + ", expected " + expected + "; drawn:\n" + Map(pixels));
        }

        public static void ALabelWhollyBelowTheVisibleAreaIssuesNoDraw()
        {
            WithDevice(made =>
            {
                GUIStyle style = StateStyle(made);
                int inside = -1;
                int below = -1;
                Draw(-100, -100, e =>
                {
                    GUI.OpenGroup(new Rect(0, 0, 20, 10));
                    GraphicsProbe.ClearDrawCalls();
                    GUI.LabelContentStyled(new Rect(0, 11, 10, 5), GUIContent.empty, style);
                    below = GraphicsProbe.DrawCalls();
                    GUI.LabelContentStyled(new Rect(0, 8, 10, 5), GUIContent.empty, style);
                    inside = GraphicsProbe.DrawCalls();
                    GUI.CloseGroup();
                });
                Assert.AreEqual(0, below, "no draw for a label below the group");
                Assert.IsTrue(inside > 0, "a label reaching into the group draws");
            });
        }

        public static void PaintTextureScalesByItsMode()
        {
            WithDevice(made =>
            {
                // 8 x 4: red left quarter, green middle half, blue right quarter.
                Texture2D wide = new Texture2D(8, 4, TextureFormat.ARGB32, false);
                Color[] pixels = new Color[32];
                for (int i = 0; i < 32; i++)
                {
                    int x = i % 8;
                    pixels[i] = x < 2 ? new Color(1, 0, 0, 1) : x < 6 ? new Color(0, 1, 0, 1) : new Color(0, 0, 1, 1);
                }
                wide.SetPixels(pixels);
                wide.filterMode = FilterMode.Point;
                wide.Apply();
                made.Add(wide);
                Rect square = new Rect(8, 0, 16, 16);
                // Stretch: the red quarter at the left edge.
                Color32[] stretched = Draw(-100, -100, e => GUI.PaintTextureFull(square, wide, ScaleMode.StretchToFill, true, 0));
                Assert.AreEqual(new Color32(255, 0, 0, 255), At(stretched, 9, 8), "stretched: red at the left");
                // Crop: only the middle half (green) is shown over the whole square.
                Color32[] cropped = Draw(-100, -100, e => GUI.PaintTextureFull(square, wide, ScaleMode.ScaleAndCrop, true, 0));
                ExpectPicture(cropped, square, new Color32(0, 255, 0, 255), kClear, "cropped to the centre");
                // Fit: aspect 2 in a square: 16 x 8, centred vertically.
                Color32[] fitted = Draw(-100, -100, e => GUI.PaintTextureFull(square, wide, ScaleMode.ScaleToFit, true, 0));
                Assert.AreEqual(kClear, At(fitted, 16, 2), "fitted: nothing above");
                Assert.AreEqual(new Color32(0, 255, 0, 255), At(fitted, 16, 8), "fitted: the middle");
                Assert.AreEqual(new Color32(255, 0, 0, 255), At(fitted, 8, 8), "fitted: red at the left edge");
                Rect screen, source;
                Assert.IsFalse(GUI.CalcScaledTextureRects(square, (ScaleMode)3, 2, out screen, out source), "mode 3");
            });
        }
    }
}
