using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // The automatic-layout forms of the button row and grid, sliders, scroll bars and windows.
    public static class TestGUIAutoLayoutControls
    {
        static GUIStyle Sized(string name, float width, float height, RectOffset margin)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            style.fixedWidth = width;
            style.fixedHeight = height;
            style.margin = margin;
            return style;
        }

        static Vector2 Size(Rect r)
        {
            return new Vector2(r.width, r.height);
        }

        public static void AButtonRowMeasuresItsCaptionsWithTheFirstMiddleAndLastStylesFromTheEnd()
        {
            // Every cell style a margin of its own: the row's width tells which style measured which
            // caption. The caption widths are the styles' fixed widths.
            GUIStyle cell = Sized("cell", 12, 10, new RectOffset(64, 128, 0, 0));
            GUISkin skin = LayoutHost.BarSkin();
            skin.customStyles = new[]
            {
                Sized("cellLeft", 10, 10, new RectOffset(1, 2, 0, 0)),
                Sized("cellMid", 10, 10, new RectOffset(4, 8, 0, 0)),
                Sized("cellRight", 10, 10, new RectOffset(16, 32, 0, 0)),
            };
            var cases = new[]
            {
                // first.left + max(first.right, mid.left) twice + max(mid.right, last.left) + last.right
                new { captions = new[] { "a", "b", "c", "d" }, width = 4 * 10f + 1 + 4 + 4 + 16 + 32 },
                // first.left + max(mid.right, last.left) + last.right: the first caption takes the middle style
                new { captions = new[] { "a", "b" }, width = 2 * 10f + 1 + 16 + 32 },
                // the base style alone
                new { captions = new[] { "a" }, width = 12f + 64 + 128 },
            };
            LayoutHost.WithSkin(skin, () =>
            {
                foreach (var c in cases)
                {
                    Rect row = new Rect();
                    LayoutHost.Frames(1, e =>
                    {
                        GUIAutoLayout.BeginHorizontalGroup();
                        GUIAutoLayout.ButtonRowTextsStyled(0, c.captions, cell);
                        row = GUILayoutUtility.LastReservedRect();
                        GUIAutoLayout.EndHorizontalGroup();
                    });
                    Assert.AreEqual(c.width, row.width, c.captions.Length + " captions");
                }
            });
        }

        public static void SlidersBarsAndGridsReserveWhatTheirStylesMeasure()
        {
            GUIStyle thumb = new GUIStyle();
            GUIStyle horizontal = Sized("hbar", 0, 12, new RectOffset());
            GUIStyle vertical = Sized("vbar", 9, 0, new RectOffset());
            GUIStyle cells = Sized("cells", 30, 20, new RectOffset(2, 2, 2, 2));
            var placed = new Dictionary<string, Rect>();
            var values = new Dictionary<string, float>();
            LayoutHost.WithSkin(LayoutHost.BarSkin("hbar", "vbar"), () => LayoutHost.Frames(1, e =>
            {
                GUIAutoLayoutOption[] tall = { GUIAutoLayout.HeightOption(50) };
                GUIAutoLayoutOption[] wide = { GUIAutoLayout.WidthOption(80) };
                var controls = new[]
                {
                    new { name = "SliderHStyled", run = (Func<float>)(() => GUIAutoLayout.SliderHStyled(3, 0, 10, horizontal, thumb, wide)) },
                    new { name = "SliderVStyled", run = (Func<float>)(() => GUIAutoLayout.SliderVStyled(3, 0, 10, vertical, thumb, tall)) },
                    new { name = "ScrollBarHStyled", run = (Func<float>)(() => GUIAutoLayout.ScrollBarHStyled(3, 1, 0, 10, horizontal, wide)) },
                    new { name = "ScrollBarVStyled", run = (Func<float>)(() => GUIAutoLayout.ScrollBarVStyled(3, 1, 0, 10, vertical, tall)) },
                    new { name = "ButtonGridTextsStyled", run = (Func<float>)(() => GUIAutoLayout.ButtonGridTextsStyled(4, new[] { "a", "b", "c", "d", "e" }, 2, cells)) },
                };
                foreach (var c in controls)
                {
                    GUIAutoLayout.BeginHorizontalGroup();
                    float value = c.run();
                    Rect r = GUILayoutUtility.LastReservedRect();
                    GUIAutoLayout.EndHorizontalGroup();
                    if (e.type == EventType.Repaint)
                    {
                        placed[c.name] = r;
                        values[c.name] = value;
                    }
                }
            }));
            Assert.AreEqual(new Vector2(80, 12), Size(placed["SliderHStyled"]), "a horizontal slider: the option's width, the style's height");
            Assert.AreEqual(new Vector2(9, 50), Size(placed["SliderVStyled"]), "a vertical slider");
            Assert.AreEqual(new Vector2(80, 12), Size(placed["ScrollBarHStyled"]), "a horizontal scroll bar");
            Assert.AreEqual(new Vector2(9, 50), Size(placed["ScrollBarVStyled"]), "a vertical scroll bar");
            Assert.AreEqual(new Vector2(62, 64), Size(placed["ButtonGridTextsStyled"]), "five cells in two columns, three rows");
            Assert.AreEqual(3f, values["SliderHStyled"], "the slider's value passes through untouched");
            Assert.AreEqual(4f, values["ButtonGridTextsStyled"], "the grid's selection");
        }

        public static void AnAutomaticLayoutWindowLaysOutItsContentInsideItAndGrowsToItsOptions()
        {
            GUIStyle windowStyle = new GUIStyle();
            windowStyle.padding = new RectOffset(5, 5, 18, 5);
            GUIStyle button = Sized("button", 40, 20, new RectOffset());
            Rect window = new Rect(50, 40, 200, 100);
            Rect inside = new Rect();
            var returned = new List<Rect>();
            LayoutHost.WithSkin(LayoutHost.BarSkin(), () => LayoutHost.Frames(2, e =>
            {
                window = GUIAutoLayout.WindowContentStyled(7, window, id =>
                {
                    GUIAutoLayout.ButtonTextStyled("ok", button);
                    if (Event.current.type == EventType.Repaint)
                        inside = GUILayoutUtility.LastReservedRect();
                }, GUIContent.empty, windowStyle, GUIAutoLayout.HeightOption(150));
                if (e.type == EventType.Repaint)
                    returned.Add(window);
            }));
            Assert.AreEqual(new Rect(5, 18, 40, 20), inside, "the button inside the window's padding, from the window's origin");
            Assert.AreEqual(new Rect(50, 40, 200, 150), returned[returned.Count - 1], "the window takes the height its option gives");
        }
    }
}
