using System;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    // Style records, their state and offset handles, and measuring with the fonts of the text cache.
    public static class TestGUIStyle
    {
        const BindingFlags kPrivate = BindingFlags.Instance | BindingFlags.NonPublic;

        // A private internal call of the style, called as the managed members call it; what it
        // raises comes back unwrapped.
        static object CallPrivate(GUIStyle style, string method, params object[] arguments)
        {
            try
            {
                return typeof(GUIStyle).GetMethod(method, kPrivate).Invoke(style, arguments);
            }
            catch (TargetInvocationException wrapped)
            {
                throw wrapped.InnerException;
            }
        }

        static float NativeLineHeight(GUIStyle style)
        {
            MethodInfo call = typeof(GUIStyle).GetMethod("Internal_GetLineHeight", BindingFlags.Static | BindingFlags.NonPublic);
            return (float)call.Invoke(null, new object[] { style.nativeHandle });
        }

        static void WithFont(int size, Action<Font> body)
        {
            Font font = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, size);
            try
            {
                body(font);
            }
            finally
            {
                VortaEngine.Object.DestroyImmediate(TextProbe.FontTexture(font), false);
                VortaEngine.Object.DestroyImmediate(font, false);
            }
        }

        public static void StateAndOffsetIndicesOutsideTheRecordAreRefused()
        {
            GUIStyle style = new GUIStyle();
            GUIStyleState spare = new GUIStyleState();
            RectOffset spareOffset = new RectOffset();
            var cases = new[]
            {
                new { method = "GetStyleStatePtr", index = -1, message = "Style state index -1 is outside 0 to 7" },
                new { method = "GetStyleStatePtr", index = 8, message = "Style state index 8 is outside 0 to 7" },
                new { method = "AssignStyleState", index = 8, message = "Style state index 8 is outside 0 to 7" },
                new { method = "GetRectOffsetPtr", index = -1, message = "Rectangle offset index -1 is outside 0 to 3" },
                new { method = "GetRectOffsetPtr", index = 4, message = "Rectangle offset index 4 is outside 0 to 3" },
                new { method = "AssignRectOffset", index = int.MinValue, message = "Rectangle offset index -2147483648 is outside 0 to 3" },
            };
            foreach (var c in cases)
            {
                string what = c.method + "(" + c.index + ")";
                object[] arguments = c.method.StartsWith("Assign")
                    ? new object[] { c.index, c.method == "AssignStyleState" ? spare.nativeHandle : spareOffset.nativeHandle }
                    : new object[] { c.index };
                var refused = Assert.Throws<ArgumentException>(() => CallPrivate(style, c.method, arguments), what);
                Assert.AreEqual(c.message, refused.Message, what);
            }
            // The ends of the ranges address the style's own records.
            Assert.AreEqual(style.normal.nativeHandle, (IntPtr)CallPrivate(style, "GetStyleStatePtr", 0), "state 0 is normal");
            Assert.AreEqual(style.onFocused.nativeHandle, (IntPtr)CallPrivate(style, "GetStyleStatePtr", 7), "state 7 is on focused");
            Assert.AreEqual(style.border.nativeHandle, (IntPtr)CallPrivate(style, "GetRectOffsetPtr", 0), "offset 0 is the border");
            Assert.AreEqual(style.overflow.nativeHandle, (IntPtr)CallPrivate(style, "GetRectOffsetPtr", 3), "offset 3 is the overflow");
            Assert.AreEqual(new Color(0, 0, 0, 1), style.onFocused.textColor, "the refusals wrote nothing");
        }

        // Objects whose constructor never ran have no native record behind them.
        public static void MembersOverNoRecordRaiseNullReferenceWithAnEmptyMessage()
        {
            var style = (GUIStyle)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(GUIStyle));
            var state = (GUIStyleState)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(GUIStyleState));
            var offset = (RectOffset)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(RectOffset));
            GC.SuppressFinalize(style);
            GC.SuppressFinalize(state);
            GC.SuppressFinalize(offset);
            var members = new Action[]
            {
                () => { var n = style.name; },
                () => style.fontSize = 3,
                () => { var h = style.lineHeight; },
                () => style.CalcSize(new GUIContent("a")),
                () => style.GetNumCharactersThatFitWithinWidth("a", 10),
                () => { var n = style.normal; },
                () => { var c = state.textColor; },
                () => state.textColor = Color.red,
                () => { var l = offset.left; },
                () => offset.Add(new Rect(0, 0, 1, 1)),
                () => new GUIStyle(style),
            };
            for (int i = 0; i < members.Length; i++)
            {
                var thrown = Assert.Throws<NullReferenceException>(members[i], "member " + i);
                Assert.AreEqual("", thrown.Message, "member " + i + ": empty message");
            }
        }

        public static void StateHandlesReadTheStylesOwnRecordAndKeepItAlive()
        {
            GUIStyle style = new GUIStyle();
            Assert.IsTrue(ReferenceEquals(style.normal, style.normal), "one handle per state");
            GUIStyleState other = new GUIStyleState();
            other.textColor = new Color(0.25f, 0.5f, 0.75f, 1);
            GUIStyleState held = style.normal;
            style.normal = other;
            Assert.IsTrue(ReferenceEquals(held, style.normal), "still the style's own handle after assignment");
            Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1), held.textColor, "holding the copied colour");
            other.textColor = Color.white;
            Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1), held.textColor, "a copy, not a link");

            RectOffset padding = PaddingOfADroppedStyle();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
            Assert.AreEqual(6, padding.left, "the offset handle outlives the style's last reference");
            padding.left = 7;
            Assert.AreEqual(7, padding.left, "and still writes");
        }

        static RectOffset PaddingOfADroppedStyle()
        {
            GUIStyle dropped = new GUIStyle();
            dropped.padding.left = 6;
            return dropped.padding;
        }

        public static void ANewStyleDrawsBlackUnwrappedTextAndACopysNameIsItsOwn()
        {
            GUIStyle style = new GUIStyle();
            Assert.AreEqual(new Color(0, 0, 0, 1), style.normal.textColor, "black opaque text");
            Assert.IsFalse(style.wordWrap, "no wrapping");
            Assert.IsTrue(style.stretchWidth, "stretches in width");
            Assert.IsFalse(style.stretchHeight, "not in height");
            Assert.IsTrue(style.richText, "rich text on");
            style.name = "source";
            GUIStyle copy = new GUIStyle(style);
            copy.name = "copy";
            Assert.AreEqual("source", style.name, "renaming the copy leaves the source");
            Assert.AreEqual("copy", copy.name, "the copy has its new name");
        }

        public static void PlainTextWidthsAreFreeTypeAdvanceSumsAndLineHeightsAreWhole()
        {
            string[] texts = { "Hello, World", "Wavy AVA fill", "iiiii lllll", "0123456789" };
            foreach (int size in new[] { 13, 22 })
                WithFont(size, font =>
                {
                    GUIStyle style = new GUIStyle();
                    style.font = font;
                    foreach (string text in texts)
                    {
                        float expected = TextProbe.FreeTypeAdvanceSum(TextProbe.LiberationSans, size, text);
                        Assert.IsTrue(expected > 0, "FreeType reads \"" + text + "\"");
                        Assert.AreEqual(expected, style.CalcSize(new GUIContent(text)).x, "size " + size + ", \"" + text + "\"");
                    }
                    float native = NativeLineHeight(style);
                    Assert.IsTrue(native != Mathf.Round(native), "the font's own line height has a fraction at " + size + ": " + native);
                    Assert.AreEqual(Mathf.Round(native), style.lineHeight, "lineHeight is it rounded at " + size);
                });
        }

        // Offsets grow and shrink rectangles by their four sides; a new state draws opaque black
        // text on no background.
        public static void OffsetsAddAndRemoveTheirSidesAndANewStateIsBlackOnNothing()
        {
            RectOffset offset = new RectOffset(2, 3, 4, 5);
            Rect r = new Rect(10, 10, 100, 50);
            Assert.AreEqual(new Rect(8, 6, 105, 59), offset.Add(r), "added");
            Assert.AreEqual(new Rect(12, 14, 95, 41), offset.Remove(r), "removed");
            Assert.AreEqual(r, offset.Remove(offset.Add(r)), "removing what was added");
            Assert.AreEqual(5, offset.horizontal, "left and right");
            Assert.AreEqual(9, offset.vertical, "top and bottom");
            GUIStyleState state = new GUIStyleState();
            Assert.AreEqual(new Color(0, 0, 0, 1), state.textColor, "opaque black text");
            Assert.IsNull(state.background, "no background");
        }

        public static void ScreenSizesAddThePaddingOrTakeTheFixedSizeAndWrappingNeedsAWidth()
        {
            var sizes = new[]
            {
                new { fixedWidth = 0f, fixedHeight = 0f, content = new Vector2(10.2f, 5), size = new Vector2(16, 7) },
                new { fixedWidth = 40f, fixedHeight = 0f, content = new Vector2(10.2f, 5), size = new Vector2(40, 7) },
                new { fixedWidth = 0f, fixedHeight = 9.5f, content = new Vector2(10.2f, 5), size = new Vector2(16, 9.5f) },
                new { fixedWidth = 0f, fixedHeight = 0f, content = new Vector2(0, 0), size = new Vector2(5, 2) },
            };
            foreach (var c in sizes)
            {
                GUIStyle style = new GUIStyle();
                style.padding = new RectOffset(2, 3, 1, 1);
                style.fixedWidth = c.fixedWidth;
                style.fixedHeight = c.fixedHeight;
                Assert.AreEqual(c.size, style.ScreenSizeFor(c.content), "fixed " + c.fixedWidth + " x " + c.fixedHeight + ", content " + c.content);
            }
            var wraps = new[]
            {
                new { wordWrap = true, fixedHeight = 0f, image = ImagePosition.ImageLeft, wraps = true },
                new { wordWrap = true, fixedHeight = 0f, image = ImagePosition.TextOnly, wraps = true },
                new { wordWrap = false, fixedHeight = 0f, image = ImagePosition.ImageLeft, wraps = false },
                new { wordWrap = true, fixedHeight = 12f, image = ImagePosition.ImageLeft, wraps = false },
                new { wordWrap = true, fixedHeight = 0f, image = ImagePosition.ImageOnly, wraps = false },
            };
            foreach (var c in wraps)
            {
                GUIStyle style = new GUIStyle();
                style.wordWrap = c.wordWrap;
                style.fixedHeight = c.fixedHeight;
                style.imagePosition = c.image;
                Assert.AreEqual(c.wraps, style.WrapsToWidth(), "wrap " + c.wordWrap + ", fixed height " + c.fixedHeight + ", " + c.image);
            }
        }

        public static void CalcSizeAndHeightFollowFixedSizesPaddingAndEmptyContent()
        {
            WithFont(16, font =>
            {
                GUIStyle style = new GUIStyle();
                style.font = font;
                GUIContent text = new GUIContent("Measure me");
                Vector2 natural = style.CalcSize(text);
                Assert.IsTrue(natural.x > 0 && natural.y > 0, "text has a size: " + natural);

                style.fixedWidth = 100;
                Assert.AreEqual(new Vector2(100, natural.y), style.CalcSize(text), "fixed width, measured height");
                style.fixedHeight = 30;
                Assert.AreEqual(new Vector2(100, 30), style.CalcSize(text), "both fixed");
                Assert.AreEqual(30.0f, style.CalcHeight(text, 5), "fixed height for any width");
                style.fixedWidth = 0;
                style.fixedHeight = 0;

                style.padding = new RectOffset(2, 2, 2, 2);
                Vector2 empty = style.CalcSize(GUIContent.empty);
                Assert.AreEqual(4.0f, empty.x, "empty content: the padding wide");
                Assert.AreEqual(NativeLineHeight(style) + 4, empty.y, "one line plus the padding high");
                Assert.AreEqual(natural + new Vector2(4, 4), style.CalcSize(text), "text plus the padding");

                style.wordWrap = true;
                float oneLine = style.CalcHeight(text, 1000);
                Assert.AreEqual(natural.y + 4, oneLine, "wide enough: one line");
                Assert.IsTrue(style.CalcHeight(text, 30) > oneLine, "narrow: more lines");
            });
        }

        public static void MinMaxWidthsOfWrappedTextStartAt32Pixels()
        {
            WithFont(16, font =>
            {
                GUIStyle measure = new GUIStyle();
                measure.font = font;
                GUIStyle wrapped = new GUIStyle(measure);
                wrapped.wordWrap = true;
                wrapped.padding = new RectOffset(3, 5, 0, 0);
                var cases = new[] { new { text = "ab", narrow = true }, new { text = "a line well past thirty-two pixels", narrow = false } };
                foreach (var c in cases)
                {
                    GUIContent content = new GUIContent(c.text);
                    float width = measure.CalcSize(content).x;
                    Assert.AreEqual(c.narrow, width < 32, "\"" + c.text + "\" is " + width + " wide");
                    float min, max;
                    wrapped.CalcMinMaxWidth(content, out min, out max);
                    Assert.AreEqual((c.narrow ? width : 32) + 8, min, "min of \"" + c.text + "\"");
                    Assert.AreEqual(width + 8, max, "max of \"" + c.text + "\"");
                    measure.CalcMinMaxWidth(content, out min, out max);
                    Assert.AreEqual(width, min, "unwrapped min of \"" + c.text + "\"");
                    Assert.AreEqual(width, max, "unwrapped max of \"" + c.text + "\"");
                }
                wrapped.fixedWidth = 50;
                float fixedMin, fixedMax;
                wrapped.CalcMinMaxWidth(new GUIContent("ab"), out fixedMin, out fixedMax);
                Assert.AreEqual(50.0f, fixedMin, "fixed width for min");
                Assert.AreEqual(50.0f, fixedMax, "and max, without padding");
            });
        }

        public static void CharactersThatFitCountUpToTheOneThatCrosses()
        {
            WithFont(16, font =>
            {
                GUIStyle style = new GUIStyle();
                style.font = font;
                style.padding = new RectOffset(4, 6, 0, 0);
                const string text = "abcdef";
                float[] prefix = new float[text.Length + 1];
                for (int i = 1; i <= text.Length; i++)
                    prefix[i] = TextProbe.FreeTypeAdvanceSum(TextProbe.LiberationSans, 16, text.Substring(0, i));
                var cases = new[]
                {
                    new { text = text, width = 5.0f, fit = 0 },                // less than the padding
                    new { text = text, width = 10 + prefix[3], fit = 3 },      // exactly three wide
                    new { text = text, width = 10 + prefix[3] + 0.5f, fit = 3 },
                    new { text = text, width = 10 + prefix[6], fit = 6 },      // all fit
                    new { text = text, width = 1000.0f, fit = 6 },
                    new { text = "", width = 0.0f, fit = 0 },
                    new { text = "ab\u200Bcd", width = 1000.0f, fit = -1 },    // a zero-width character
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.fit, style.GetNumCharactersThatFitWithinWidth(c.text, c.width),
                                    "\"" + c.text + "\" in " + c.width);
            });
        }

        public static void TheCaretMovesByAdvancesFromTheContentCorner()
        {
            WithFont(16, font =>
            {
                GUIStyle style = new GUIStyle();
                style.font = font;
                style.padding = new RectOffset(4, 0, 3, 0);
                style.contentOffset = new Vector2(2, 1);
                Rect rect = new Rect(10, 20, 300, 40);
                GUIContent content = new GUIContent("abcd");
                float two = TextProbe.FreeTypeAdvanceSum(TextProbe.LiberationSans, 16, "ab");
                Vector2 start = style.GetCursorPixelPosition(rect, content, 0);
                Assert.AreEqual(10 + 4 + 2.0f, start.x, "index 0 at the content corner");
                Vector2 second = style.GetCursorPixelPosition(rect, content, 2);
                Assert.AreEqual(start.x + two, second.x, "index 2 after two advances");
                Assert.AreEqual(start.y, second.y, "on the same line");
                Assert.AreEqual(2, style.GetCursorStringIndex(rect, content, second), "the index at that point");
                Assert.AreEqual(0, style.GetCursorStringIndex(rect, content, new Vector2(0, 0)), "before the text");
                Assert.AreEqual(4, style.GetCursorStringIndex(rect, content, new Vector2(290, start.y)), "past its end");
            });
        }
    }
}
