using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // Caret, selection and input-composition underline of a focused text field, drawn on the
    // headless device and read back. The text itself is drawn transparent (or only the rows below
    // its glyphs are looked at), so the pixels seen are the caret's and the selection's.
    public static class TestGUITextSelectionDrawing
    {
        const int W = 160;
        const int H = 96;
        static readonly Color kSelection = new Color(0, 1, 0, 1);
        static readonly Color kCaret = new Color(1, 0, 0, 1);

        static GUISkin Skin(List<VortaEngine.Object> made, float blinkRate)
        {
            Assert.IsTrue(ServicesProbe.MakeScript("GUISkin"), "the skin class has a script");
            GUISkin skin = ScriptableObject.CreateInstance(typeof(GUISkin)) as GUISkin;
            made.Add(skin);
            // The skin's font is every fontless style's while the skin is current.
            Font font = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 12);
            made.Add(font);
            skin.font = font;
            skin.settings.highlightColor = kSelection;
            skin.settings.caretColor = kCaret;
            skin.settings.caretBlinkRate = blinkRate;
            return skin;
        }

        static GUIStyle InvisibleText(int fontSize)
        {
            GUIStyle style = new GUIStyle();
            style.normal.textColor = new Color(0, 0, 0, 0);
            style.fontSize = fontSize;
            return style;
        }

        // A pixel belongs to a rectangle when its centre lies inside, as the rasteriser decides.
        static bool Covers(Rect r, int x, int yFromTop)
        {
            float cx = x + 0.5f, cy = yFromTop + 0.5f;
            return cx >= r.x && cx < r.xMax && cy >= r.y && cy < r.yMax;
        }

        static Color32 At(Color32[] pixels, int x, int yFromTop)
        {
            return pixels[(H - 1 - yFromTop) * W + x];
        }

        // The pixels whose chosen channel is lit are exactly those the rectangles cover.
        static void ExpectLit(Color32[] pixels, Func<Color32, bool> lit, Rect[] rects, string what)
        {
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++)
                {
                    bool expected = false;
                    foreach (Rect r in rects)
                        expected |= Covers(r, x, y);
                    if (lit(At(pixels, x, y)) != expected)
                        throw new AssertionException(what + ": pixel (" + x + ", " + y + ") is " + At(pixels, x, y) + ", expected it " +
                                                     (expected ? "lit" : "dark") + " for " + string.Join(", ", Array.ConvertAll(rects, r => r.ToString())));
                }
        }

        static bool Green(Color32 c) { return c.g > 128 && c.r < 64; }
        static bool Red(Color32 c) { return c.r > 128 && c.g < 64; }

        // The field focused and drawn with its selection; positions and line height measured in
        // the same pass.
        static Color32[] DrawSelection(GUISkin skin, GUIStyle style, Rect rect, string text, int first, int last,
                                       Func<Vector2[], float, Rect[]> expect, out Rect[] expected)
        {
            Rect[] seen = null;
            Color32[] drawn = TestGUIDrawing.Draw(-100, -100, e =>
            {
                GUI.skin = skin;
                GUIContent content = new GUIContent(text);
                int id = GUIUtility.GetControlID(FocusType.KeyboardInput);
                GUIUtility.keyboardControl = id;
                style.DrawWithTextSelection(rect, content, id, first, last);
                Vector2[] p = new Vector2[text.Length + 1];
                for (int i = 0; i <= text.Length; i++)
                    p[i] = style.GetCursorPixelPosition(rect, content, i);
                seen = expect(p, StyleLineSpacing(style));
            }, 1, W, H);
            expected = seen;
            return drawn;
        }

        // The unrounded line spacing the drawing uses: the caret's height on an empty text.
        static float StyleLineSpacing(GUIStyle style)
        {
            return style.CalcSize(GUIContent.empty).y - style.padding.vertical;
        }

        public static void ASelectionOnOneLineCoversTheColumnsBetweenItsCaretPositions()
        {
            TestGUIDrawing.WithDevice(made =>
            {
                GUISkin skin = Skin(made, 0);
                Rect rect = new Rect(8, 8, 140, 30);
                Rect[] expected;
                Color32[] drawn = DrawSelection(skin, InvisibleText(0), rect, "abcdef", 1, 4,
                                                (p, L) => new[] { new Rect(p[1].x, p[1].y, p[4].x - p[1].x + 1, L) }, out expected);
                ExpectLit(drawn, Green, expected, "one line");
                Assert.IsTrue(expected[0].width > 3, "the selection has width");
            });
        }

        public static void ASelectionOverThreeLinesIsATailAMiddleBlockAndAHead()
        {
            TestGUIDrawing.WithDevice(made =>
            {
                GUISkin skin = Skin(made, 0);
                GUIStyle style = InvisibleText(0);
                Rect rect = new Rect(8, 4, 100, 80);
                Rect[] expected;
                Color32[] drawn = DrawSelection(skin, style, rect, "abc\nde\nfgh", 2, 9, (p, L) =>
                {
                    Rect content = style.padding.Remove(rect);
                    Vector2 a = p[2], b = p[9];
                    return new[]
                    {
                        new Rect(a.x, a.y, content.xMax - a.x, L),
                        new Rect(content.x, a.y + L, content.width, b.y - (a.y + L)),
                        new Rect(content.x, b.y, b.x + 1 - content.x, L),
                    };
                }, out expected);
                Assert.IsTrue(expected[1].height > 0, "a middle line between the two ends");
                ExpectLit(drawn, Green, expected, "three lines");
            });
        }

        public static void AnEmptySelectionDrawsAOnePixelCaretMovedLeftAtTheRightEdge()
        {
            TestGUIDrawing.WithDevice(made =>
            {
                GUISkin skin = Skin(made, 0);
                GUIStyle style = InvisibleText(0);
                Rect[] expected;
                Color32[] drawn = DrawSelection(skin, style, new Rect(8, 8, 100, 30), "abcdef", 3, 3,
                                                (p, L) => new[] { new Rect(p[3].x, p[3].y, 1, L) }, out expected);
                ExpectLit(drawn, Red, expected, "inside the text");
                // The text is wider than its field: the caret at its end lies past the right edge.
                Rect narrow = new Rect(8, 8, 10, 30);
                drawn = DrawSelection(skin, style, narrow, "abcdef", 6, 6, (p, L) => new[] { new Rect(p[6].x - 1, p[6].y, 1, L) }, out expected);
                Assert.IsTrue(expected[0].x + 1 >= narrow.xMax, "the end lies at or past the edge");
                ExpectLit(drawn, Red, expected, "at the right edge");
            });
        }

        // A clipping style cuts the selection at its padded rect even where the text would fit;
        // without clipping the selection runs on past the field.
        public static void AClippingStyleCutsTheSelectionAtItsField()
        {
            TestGUIDrawing.WithDevice(made =>
            {
                GUISkin skin = Skin(made, 0);
                Rect field = new Rect(8, 8, 30, 30);
                foreach (bool clipping in new[] { true, false })
                {
                    GUIStyle style = InvisibleText(0);
                    style.clipping = clipping ? TextClipping.Clip : TextClipping.Overflow;
                    Rect[] expected;
                    Color32[] drawn = DrawSelection(skin, style, field, "abcdefghijkl", 0, 12,
                                                    (p, L) => new[] { new Rect(p[0].x, p[0].y, p[12].x - p[0].x + 1, L) }, out expected);
                    Rect selection = expected[0];
                    Assert.IsTrue(selection.xMax > field.xMax + 8, "the selection is wider than the field");
                    int row = (int)(selection.y + selection.height / 2);
                    string what = clipping ? "clipping" : "overflowing";
                    Assert.IsTrue(Green(At(drawn, (int)field.x + 2, row)), what + ": lit inside the field");
                    Assert.AreEqual(!clipping, Green(At(drawn, (int)field.xMax + 4, row)), what + ": beyond the field's right edge");
                }
            });
        }

        // A password field draws its mask characters: the same pixels as a label of the masks,
        // not those of the password.
        public static void APasswordFieldDrawsItsMasks()
        {
            TestGUIDrawing.WithDevice(made =>
            {
                GUISkin skin = Skin(made, 0);
                GUIStyle style = new GUIStyle();
                style.normal.textColor = Color.white;
                Rect rect = new Rect(8, 8, 140, 30);
                Func<Action, Color32[]> picture = draw => TestGUIDrawing.Draw(-100, -100, e => { GUI.skin = skin; draw(); }, 1, W, H);
                Color32[] field = picture(() => GUI.EditPasswordStyled(rect, "WWWW", '*', style));
                Color32[] masks = picture(() => GUI.LabelContentStyled(rect, new GUIContent("****"), style));
                Color32[] password = picture(() => GUI.LabelContentStyled(rect, new GUIContent("WWWW"), style));
                Func<Color32[], Color32[], int> differing = (x, y) =>
                {
                    int count = 0;
                    for (int i = 0; i < x.Length; i++)
                        if (Math.Abs(x[i].r - y[i].r) > 8)
                            count++;
                    return count;
                };
                Assert.IsTrue(differing(masks, password) > 20, "masks and password look different");
                Assert.AreEqual(0, differing(field, masks), "the field shows the masks");
            });
        }

        public static void WithoutVisibleFocusNoSelectionIsDrawn()
        {
            TestGUIDrawing.WithDevice(made =>
            {
                GUISkin skin = Skin(made, 0);
                GUIStyle.focusVisible = false;
                try
                {
                    Rect[] expected;
                    Color32[] drawn = DrawSelection(skin, InvisibleText(0), new Rect(8, 8, 140, 30), "abcdef", 1, 4,
                                                    (p, L) => new Rect[0], out expected);
                    ExpectLit(drawn, Green, expected, "no focus shown");
                }
                finally
                {
                    GUIStyle.focusVisible = true;
                }
            });
        }

        // The composition "nn" typed at index 1 of "oo": underlined in the text colour, caret after
        // it. Only the rows under the glyphs (no descenders in these letters) are compared.
        public static void ACompositionIsUnderlinedThenFollowedByACaret()
        {
            foreach (int fontSize in new[] { 0, 72 })
            {
                TestGUIDrawing.WithDevice(made =>
                {
                    GUISkin skin = Skin(made, 0);
                    GUIStyle style = new GUIStyle();
                    style.normal.textColor = new Color(0, 0, 1, 1);
                    style.fontSize = fontSize;
                    Vector2 a = Vector2.zero, b = Vector2.zero;
                    float L = 0;
                    GUIProbe.SetComposition("nn");
                    try
                    {
                        Color32[] drawn = TestGUIDrawing.Draw(-100, -100, e =>
                        {
                            GUI.skin = skin;
                            TextEditor editor = new TextEditor();
                            editor.style = style;
                            editor.position = new Rect(4, 2, 150, 90);
                            editor.content.text = "oo";
                            editor.caretIndex = editor.anchorIndex = 1;
                            editor.controlID = GUIUtility.GetControlID(FocusType.KeyboardInput);
                            GUIUtility.keyboardControl = editor.controlID;
                            editor.DrawCaret("oo");
                            GUIContent composed = new GUIContent("onno");
                            a = style.GetCursorPixelPosition(editor.position, composed, 1);
                            b = style.GetCursorPixelPosition(editor.position, composed, 3);
                            L = StyleLineSpacing(style);
                        }, 1, W, H);
                        float t = Math.Max(1, 0.03f * L);
                        Rect underline = new Rect(a.x, a.y + 0.95f * L - t, b.x + 1 - a.x, t);
                        string what = "font size " + fontSize + " (L " + L + ", t " + t + ")";
                        for (int y = (int)Math.Floor(a.y + 0.9f * L - t); y < H && y < a.y + L; y++)
                            for (int x = 0; x < W; x++)
                            {
                                // The caret is drawn over the underline's last column.
                                if (x == (int)b.x)
                                    continue;
                                bool blue = At(drawn, x, y).b > 128;
                                if (blue != Covers(underline, x, y))
                                    throw new AssertionException(what + ": underline pixel (" + x + ", " + y + ") is " + At(drawn, x, y) + ", expected " + underline);
                            }
                        Assert.IsTrue(Red(At(drawn, (int)b.x, (int)(b.y + L / 2))), what + ": the caret after the composition");
                        Assert.IsFalse(Red(At(drawn, (int)a.x, (int)(a.y + L / 2))), what + ": no caret before it");
                        if (fontSize == 72)
                            Assert.IsTrue(t > 1, what + ": a large font's underline is thicker than a pixel");
                    }
                    finally
                    {
                        GUIProbe.SetComposition("");
                    }
                });
            }
        }

        // The cursor blinks at the platform's rate of 2 s from the last input: shown in the first
        // half of each period. Nothing outside a repaint or with the GUI disabled.
        public static void TheCursorBlinksAtTheFlashSpeedAndOnlyInEnabledRepaints()
        {
            TestGUIDrawing.WithDevice(made =>
            {
                GUISkin skin = Skin(made, -1);
                GUIStyle style = InvisibleText(0);
                Rect rect = new Rect(8, 8, 100, 30);
                var cases = new[]
                {
                    new { name = "0.4 s into the period", lastInput = 0.8f, eventType = EventType.Repaint, enabled = true, shown = true },
                    new { name = "1.2 s into the period", lastInput = 1.2f, eventType = EventType.Repaint, enabled = true, shown = false },
                    new { name = "a new period", lastInput = 2.2f, eventType = EventType.Repaint, enabled = true, shown = true },
                    new { name = "outside a repaint", lastInput = 0.8f, eventType = EventType.MouseMove, enabled = true, shown = false },
                    new { name = "GUI disabled", lastInput = 0.8f, eventType = EventType.Repaint, enabled = false, shown = false },
                };
                foreach (var c in cases)
                {
                    Vector2 p = Vector2.zero;
                    float L = 0;
                    float rate = 0;
                    Color32[] drawn = TestGUIDrawing.Draw(-100, -100, e =>
                    {
                        GUI.skin = skin;
                        rate = skin.settings.caretBlinkRate;
                        GUIProbe.SetLastInputTime(c.lastInput);
                        GUIContent content = new GUIContent("abc");
                        GUI.enabled = c.enabled;
                        e.type = c.eventType;
                        style.DrawCursor(rect, content, 0, 2);
                        e.type = EventType.Repaint;
                        GUI.enabled = true;
                        p = style.GetCursorPixelPosition(rect, content, 2);
                        L = StyleLineSpacing(style);
                    }, 1, W, H);
                    Assert.AreEqual(2.0f, rate, "the platform's flash speed");
                    Assert.IsTrue(L > 4, "a line of text is measured");
                    ExpectLit(drawn, Red, c.shown ? new[] { new Rect(p.x, p.y, 1, L) } : new Rect[0], c.name);
                }
            });
        }

        // DrawCaret scrolls a field so that its caret stays inside the padded rect, and not at all
        // when the text fits.
        public static void DrawingTheCaretScrollsTheFieldToKeepTheCaretVisible()
        {
            TestGUIDrawing.WithDevice(made =>
            {
                GUISkin skin = Skin(made, 0);
                GUIStyle style = InvisibleText(0);
                style.padding = new RectOffset();
                style.padding.left = 3;
                style.padding.right = 2;
                style.padding.top = 1;
                style.padding.bottom = 1;
                var cases = new[]
                {
                    new { name = "short text", text = "ab", caret = 2, width = 100f, height = 20f, scrolledX = false, scrolledY = false },
                    new { name = "caret at the end of a long line", text = "abcdefghijklmnopqrstuvwxyz", caret = 26, width = 40f, height = 20f, scrolledX = true, scrolledY = false },
                    new { name = "caret at the start of a long line", text = "abcdefghijklmnopqrstuvwxyz", caret = 0, width = 40f, height = 20f, scrolledX = false, scrolledY = false },
                    new { name = "caret on the last of six lines", text = "a\nb\nc\nd\ne\nf", caret = 11, width = 100f, height = 32f, scrolledX = false, scrolledY = true },
                    new { name = "caret on the first of six lines", text = "a\nb\nc\nd\ne\nf", caret = 0, width = 100f, height = 32f, scrolledX = false, scrolledY = false },
                };
                TextEditor editor = new TextEditor();
                foreach (var c in cases)
                {
                    Rect padded = new Rect();
                    float lineHeight = 0;
                    TestGUIDrawing.Draw(-100, -100, e =>
                    {
                        GUI.skin = skin;
                        editor.style = style;
                        editor.position = new Rect(10, 10, c.width, c.height);
                        editor.content.text = c.text;
                        editor.caretIndex = editor.anchorIndex = c.caret;
                        editor.controlID = GUIUtility.GetControlID(FocusType.KeyboardInput);
                        editor.DrawCaret(c.text);
                        padded = style.padding.Remove(editor.position);
                        lineHeight = style.lineHeight;
                    }, 1, W, H);
                    Vector2 caret = editor.caretPixelPos;
                    Vector2 scroll = editor.scrollOffset;
                    if (c.scrolledX)
                        Assert.AreEqual(padded.width, caret.x - scroll.x, c.name + ": the caret at the right of the padded rect");
                    else
                        Assert.AreEqual(0f, scroll.x, c.name + ": no horizontal scroll");
                    if (c.scrolledY)
                    {
                        Assert.IsTrue(scroll.y > 0, c.name + ": scrolled down");
                        float shownTop = caret.y - scroll.y;
                        Assert.IsTrue(shownTop + lineHeight <= padded.height + style.padding.top + 0.01f && shownTop >= 0,
                                      c.name + ": the caret's line is inside the field (" + shownTop + ")");
                    }
                    else
                        Assert.AreEqual(0f, scroll.y, c.name + ": no vertical scroll");
                    Assert.AreEqual(Vector2.zero, style.clipOffset, c.name + ": the clip offset is put back");
                    Assert.AreEqual(Vector2.zero, style.contentOffset, c.name + ": the content offset is put back");
                    Assert.AreEqual(c.text, editor.content.text, c.name + ": the text is put back");
                }
            });
        }
    }
}
