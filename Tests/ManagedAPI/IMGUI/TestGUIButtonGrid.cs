using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestGUIButtonGrid
    {
        static GUIStyle Margins(int left, int right, int top, int bottom)
        {
            GUIStyle style = new GUIStyle();
            style.margin = new RectOffset(left, right, top, bottom);
            return style;
        }

        static GUIContent[] Captions(int count)
        {
            GUIContent[] contents = new GUIContent[count];
            for (int i = 0; i < count; i++)
                contents[i] = new GUIContent("c" + i, null, "tip" + i);
            return contents;
        }

        static void Run(int selected, Func<int, int> control, Action body)
        {
            GUIValueHost.Run(selected, control, body);
        }

        static int Selected { get { return (int)GUIValueHost.value; } }

        static void Send(EventType type, float x, float y)
        {
            GUIValueHost.Send(type, x, y);
        }

        public static void TheRowSpacingTakesTheLargerMarginAtEachGap()
        {
            GUIStyle first = Margins(0, 2, 0, 0);
            GUIStyle middle = Margins(4, 3, 0, 0);
            GUIStyle last = Margins(5, 0, 0, 0);
            var cases = new[]
            {
                new { columns = 1, spacing = 0f },
                new { columns = 2, spacing = 5f },
                new { columns = 3, spacing = 9f },
                new { columns = 5, spacing = 17f },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.spacing, GUI.CalcGridSpacing(c.columns, middle, first, middle, last), c.columns + " columns");
        }

        public static void SevenCaptionsInThreeColumnsMakeThreeRowsOnWholePixels()
        {
            // Advance 30.5 + max(4, 2) across, 20 + max(1, 6) down, from a fractional start: each
            // cell's edges are rounded, so neighbours meet without gaps.
            GUIStyle style = Margins(2, 4, 1, 6);
            Rect[] cells = GUI.CalcCellRects(new Rect(0.4f, 10, 200, 100), 7, 3, 30.5f, 20, style, style, style, style, false);
            Rect[] expected =
            {
                new Rect(0, 10, 31, 20), new Rect(35, 10, 30, 20), new Rect(69, 10, 31, 20),
                new Rect(0, 36, 31, 20), new Rect(35, 36, 30, 20), new Rect(69, 36, 31, 20),
                new Rect(0, 62, 31, 20),
            };
            Assert.AreEqual(expected.Length, cells.Length, "one rect per caption");
            for (int i = 0; i < cells.Length; i++)
                Assert.AreEqual(expected[i], cells[i], "cell " + i);
        }

        public static void TheCellAtAPointIsTheOneHoldingItOrTheNearest()
        {
            Rect[] cells = { new Rect(0, 0, 10, 10), new Rect(20, 0, 10, 10) };
            var cases = new[]
            {
                new { x = 5f, y = 5f, nearest = false, cell = 0 },
                new { x = 25f, y = 5f, nearest = false, cell = 1 },
                new { x = 15f, y = 5f, nearest = false, cell = -1 },
                new { x = 17f, y = 5f, nearest = true, cell = 1 },
                // Equally near both: the lower index.
                new { x = 15f, y = 5f, nearest = true, cell = 0 },
                new { x = 500f, y = -300f, nearest = true, cell = 1 },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.cell, GUI.CellAtPoint(cells, new Vector2(c.x, c.y), c.nearest), c.x + ", " + c.y + " nearest " + c.nearest);
            Assert.AreEqual(-1, GUI.CellAtPoint(new Rect[0], Vector2.zero, true), "no cells");
        }

        public static void AReleaseAnywhereAfterAPressInsideSelectsTheNearestCell()
        {
            GUIStyle style = new GUIStyle();
            Rect rect = new Rect(10, 10, 60, 20);
            GUIContent[] contents = Captions(2);
            var cases = new[]
            {
                new { name = "released on the cell", upX = 50f, upY = 20f, cell = 1 },
                new { name = "released far right and below", upX = 500f, upY = 500f, cell = 1 },
                new { name = "released far left", upX = -100f, upY = 15f, cell = 0 },
            };
            foreach (var c in cases)
            {
                Run(-1, s => GUI.ButtonGridContentsStyled(rect, s, contents, 2, style), () =>
                {
                    Send(EventType.MouseDown, 50, 20);
                    Assert.AreEqual(-1, Selected, c.name + ": no selection on the press");
                    Send(EventType.MouseDrag, 300, 300);
                    Send(EventType.MouseUp, c.upX, c.upY);
                    Assert.AreEqual(c.cell, Selected, c.name);
                    Assert.IsTrue(GUIValueHost.changed, c.name + ": changed");
                    Assert.AreEqual(0, GUIUtility.hotControlId, c.name + ": the mouse is free");
                });
            }
            Run(1, s => GUI.ButtonGridContentsStyled(rect, s, contents, 2, style), () =>
            {
                Send(EventType.MouseDown, 200, 20);
                Send(EventType.MouseUp, 20, 20);
                Assert.AreEqual(1, Selected, "a press outside the grid selects nothing");
                Assert.IsFalse(GUIValueHost.changed, "and changes nothing");
            });
        }

        public static void AFixedCellWidthReplacesTheComputedOneAndTheMarginsStillSpaceTheCells()
        {
            // Fixed: cells at 0-40 and 45-85 in a 60 px grid; computed they would be 0-28 and 33-60.
            GUIStyle style = Margins(5, 5, 0, 0);
            style.fixedWidth = 40;
            Rect rect = new Rect(0, 0, 60, 20);
            GUIContent[] contents = Captions(2);
            var presses = new[] { new { x = 42f, cell = 0 }, new { x = 44f, cell = 1 } };
            foreach (var p in presses)
            {
                Run(-1, s => GUI.ButtonGridContentsStyled(rect, s, contents, 2, style), () =>
                {
                    Send(EventType.MouseDown, p.x, 10);
                    Send(EventType.MouseUp, p.x, 10);
                    Assert.AreEqual(p.cell, Selected, "at " + p.x);
                });
            }
        }

        public static void NoColumnsWarnsAndNoCaptionsReturnTheSelectionUnchanged()
        {
            GUIStyle style = new GUIStyle();
            Rect rect = new Rect(0, 0, 60, 20);
            var cases = new[]
            {
                new { name = "zero columns", columns = 0, count = 2, warns = true },
                new { name = "negative columns", columns = -3, count = 2, warns = true },
                new { name = "no captions", columns = 2, count = 0, warns = false },
            };
            foreach (var c in cases)
            {
                GUIContent[] contents = Captions(c.count);
                Run(3, s => GUI.ButtonGridContentsStyled(rect, s, contents, c.columns, style), () =>
                {
                    List<string> logged = LogCapture.During(() =>
                    {
                        Send(EventType.MouseDown, 10, 10);
                        Send(EventType.MouseUp, 10, 10);
                    });
                    Assert.AreEqual(3, Selected, c.name);
                    int warnings = logged.FindAll(m => m == "Warning:A button grid needs at least one column; it draws nothing.").Count;
                    Assert.AreEqual(c.warns ? 2 : 0, warnings, c.name + ": one warning per call: " + string.Join("|", logged.ToArray()));
                });
            }
        }

        public static void TheHoveredCellsTooltipBecomesTheGUITooltip()
        {
            GUIStyle style = new GUIStyle();
            Rect rect = new Rect(0, 0, 60, 20);
            GUIContent[] contents = Captions(2);
            string seen = null;
            Run(-1, s =>
            {
                s = GUI.ButtonGridContentsStyled(rect, s, contents, 2, style);
                if (Event.current.type == EventType.Repaint)
                    seen = GUI.tooltip;
                return s;
            }, () =>
            {
                GUIProbe.QueueMouse(EventType.MouseMove, 45, 10);
                GUIProbe.Repaint();
                Assert.AreEqual("tip1", seen, "over the second cell");
            });
        }

        public static void ARowFindsItsCellVariantsByNameAndFallsBackToTheMiddle()
        {
            TestGUISkin.WithNewSkins(1, skins =>
            {
                GUISkin skin = skins[0];
                GUIStyle left = new GUIStyle();
                left.name = "buttonLeft";
                GUIStyle right = new GUIStyle();
                right.name = "buttonRight";
                skin.customStyles = new GUIStyle[] { left, right };
                GUIRunner.During(EventType.Repaint, e =>
                {
                    GUI.skin = skin;
                    GUIStyle style = null;
                    GUIStyle first, middle, last;
                    GUI.FindCellStyles(ref style, out first, out middle, out last, "Left", "Mid", "Right");
                    Assert.IsTrue(style == skin.button, "a null style is the skin's button style");
                    Assert.IsTrue(middle == skin.button, "no middle variant: the style itself");
                    Assert.IsTrue(first == left && last == right, "the named ends");
                    GUIStyle plain = new GUIStyle();
                    plain.name = "nothing";
                    GUI.FindCellStyles(ref plain, out first, out middle, out last, "Left", "Mid", "Right");
                    Assert.IsTrue(first == plain && middle == plain && last == plain, "no variants at all");
                });
            });
        }
    }
}
