using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestGUIScrollView
    {
        static readonly Rect kPosition = new Rect(10, 20, 200, 200);

        static GUIStyle Bar(float fixedWidth, float fixedHeight, RectOffset margin)
        {
            GUIStyle style = new GUIStyle();
            style.name = fixedWidth != 0 ? "vbar" : "hbar";
            style.fixedWidth = fixedWidth;
            style.fixedHeight = fixedHeight;
            style.margin = margin;
            return style;
        }

        public static void TheBarsShownDependOnTheViewAndKeepTheControlIDsOfLaterControls()
        {
            // The horizontal bar takes 15 + 1 of height, the vertical one 15 + 2 of width.
            GUIStyle hBar = Bar(0, 15, new RectOffset(0, 0, 1, 0));
            GUIStyle vBar = Bar(15, 0, new RectOffset(2, 0, 0, 0));
            GUIStyle plain = GUIStyle.plain;
            var cases = new[]
            {
                new { name = "wider, then too tall for what the bar leaves", view = new Vector2(300, 190), h = false, v = false, hs = hBar, vs = vBar, scroll = Vector2.zero, visible = new Vector2(183, 184), result = Vector2.zero },
                new { name = "wider only", view = new Vector2(300, 100), h = false, v = false, hs = hBar, vs = vBar, scroll = Vector2.zero, visible = new Vector2(200, 184), result = Vector2.zero },
                new { name = "taller only", view = new Vector2(100, 300), h = false, v = false, hs = hBar, vs = vBar, scroll = Vector2.zero, visible = new Vector2(183, 200), result = Vector2.zero },
                new { name = "taller, then too wide for what the bar leaves", view = new Vector2(190, 300), h = false, v = false, hs = hBar, vs = vBar, scroll = Vector2.zero, visible = new Vector2(183, 184), result = Vector2.zero },
                new { name = "smaller: no bars and the position reset", view = new Vector2(100, 100), h = false, v = false, hs = hBar, vs = vBar, scroll = new Vector2(5, 5), visible = new Vector2(200, 200), result = Vector2.zero },
                new { name = "fitting but both always shown", view = new Vector2(190, 190), h = true, v = true, hs = hBar, vs = vBar, scroll = Vector2.zero, visible = new Vector2(183, 184), result = Vector2.zero },
                new { name = "plain bars: none drawn and the position clamped", view = new Vector2(300, 300), h = false, v = false, hs = plain, vs = plain, scroll = new Vector2(50, 500), visible = new Vector2(200, 200), result = new Vector2(50, 100) },
            };
            LayoutHost.WithSkin(LayoutHost.BarSkin("hbar", "vbar"), () =>
            {
            foreach (var c in cases)
            {
                var ids = new Dictionary<EventType, int>();
                Vector2 visible = Vector2.zero;
                Vector2 result = Vector2.zero;
                Rect clip = new Rect();
                LayoutHost.Frames(1, e =>
                {
                    Vector2 s = GUI.OpenScrollView(kPosition, c.scroll, new Rect(0, 0, c.view.x, c.view.y), c.h, c.v, c.hs, c.vs, plain);
                    ScrollViewRecord top = GUI.GetTopScrollView();
                    clip = GUIClip.GetTopRect();
                    GUI.CloseScrollView(false);
                    ids[e.type] = GUIUtility.GetControlID(GUI.sliderHint, FocusType.NoFocus) ^ GUIUtility.GetControlID(GUI.repeatButtonHint, FocusType.NoFocus) * 31;
                    if (e.type == EventType.Repaint)
                    {
                        visible = new Vector2(top.visibleRect.width, top.visibleRect.height);
                        result = s;
                    }
                });
                Assert.AreEqual(c.visible, visible, c.name + ": visible size");
                Assert.AreEqual(new Rect(kPosition.x, kPosition.y, c.visible.x, c.visible.y), clip, c.name + ": the clip holds the visible part");
                Assert.AreEqual(c.result, result, c.name + ": scroll position");
                Assert.AreEqual(ids[EventType.Layout], ids[EventType.Repaint], c.name + ": a later control's IDs from layout to repaint");
            }
            });
        }

        public static void TheWheelScrolls20PixelsAStepUpToTheEndFromTheNextBeginOn()
        {
            GUIStyle vBar = Bar(15, 0, new RectOffset());
            Vector2 scroll = Vector2.zero;
            var seen = new List<string>();
            Action<Event> gui = e =>
            {
                Vector2 before = scroll;
                scroll = GUI.OpenScrollView(new Rect(0, 0, 200, 200), scroll, new Rect(0, 0, 185, 1000), false, false, GUIStyle.plain, vBar, GUIStyle.plain);
                GUI.CloseScrollView(true);
                if (e.type == EventType.Used)
                    seen.Add("used with " + before.y + " shown");
                else if (e.type == EventType.Repaint)
                    seen.Add("repaint " + scroll.y);
            };
            LayoutHost.WithSkin(LayoutHost.BarSkin("vbar"), () => LayoutHost.Dispatch(() =>
            {
                GUIProbe.QueueWheel(50, 50, 0, 3);
                GUIProbe.ProcessEvents();
                GUIProbe.Repaint();
                GUIProbe.QueueWheel(250, 50, 0, 3);
                GUIProbe.ProcessEvents();
                GUIProbe.Repaint();
                GUIProbe.QueueWheel(50, 50, 0, 100);
                GUIProbe.ProcessEvents();
                GUIProbe.Repaint();
            }, gui));
            Assert.AreEqual("used with 0 shown,repaint 60,repaint 60,used with 60 shown,repaint 800", string.Join(",", seen.ToArray()),
                            "3 steps, none outside the view, then capped at the view's end");
        }

        public static void ScrollToRequestsMoveTheInnermostViewAtTheNextBegin()
        {
            Vector2 scroll = Vector2.zero;
            var results = new List<string>();
            int frame = 0;
            LayoutHost.Frames(3, e =>
            {
                scroll = GUI.OpenScrollView(kPosition, scroll, new Rect(0, 0, 1000, 1000), false, false, GUIStyle.plain, GUIStyle.plain, GUIStyle.plain);
                if (e.type == EventType.Repaint)
                {
                    ScrollViewRecord top = GUI.GetTopScrollView();
                    if (frame == 0)
                    {
                        results.Add("in view " + GUI.StepIntoView(new Rect(10, 10, 20, 20), 5));
                        results.Add("probe " + GUI.StepIntoView(new Rect(500, 0, 20, 20), 0) + " " + top.scrollPosition);
                        // Larger than the visible 200 x 200: its centre part is brought in.
                        GUI.BringIntoView(new Rect(400, 400, 300, 300));
                    }
                    else if (frame == 1)
                    {
                        results.Add("brought " + scroll);
                        GUI.StepIntoView(new Rect(450, 650, 200, 30), 10);
                    }
                    else
                        results.Add("stepped " + scroll);
                    ++frame;
                }
                GUI.CloseScrollView(false);
            });
            Assert.AreEqual("in view False,probe True (0.0, 0.0),brought (450.0, 450.0),stepped (450.0, 460.0)", string.Join(",", results.ToArray()),
                            "scroll-to requests");
            LayoutHost.Frames(1, e =>
            {
                Assert.IsFalse(GUI.StepIntoView(new Rect(0, 0, 10, 10), 5), "no view open");
                GUI.BringIntoView(new Rect(0, 0, 10, 10));
                Assert.IsNull(GUI.GetTopScrollView(), "none");
            });
        }

        public static void AForcedBarOverAViewSmallerThanItsThumbKeepsTheValueInItsRange()
        {
            GUIStyle hBar = Bar(0, 15, new RectOffset());
            GUIStyle vBar = Bar(15, 0, new RectOffset());
            var results = new List<string>();
            LayoutHost.WithSkin(LayoutHost.BarSkin("hbar", "vbar"), () => LayoutHost.Frames(1, e =>
            {
                // A 100 x 100 view in 200 x 200 with both bars forced: each thumb outgrows its range.
                Vector2 scroll = GUI.OpenScrollView(kPosition, Vector2.zero, new Rect(0, 0, 100, 100), true, true, hBar, vBar, GUIStyle.plain);
                GUI.CloseScrollView(false);
                float forward = GUI.ScrollBarVStyled(new Rect(300, 0, 15, 200), 0, 200, 0, 100, vBar);
                float reversed = GUI.ScrollBarVStyled(new Rect(330, 0, 15, 200), 150, 200, 150, 50, vBar);
                if (e.type == EventType.Repaint)
                    results.Add(scroll + " " + forward + " " + reversed);
            }));
            Assert.AreEqual("(0.0, 0.0) 0 50", string.Join(",", results.ToArray()), "the scroll position and the two bars' values");
        }

        public static void APassThatEndsWithItsViewOpenLeavesNoneForTheNext()
        {
            var endings = new[]
            {
                new { name = "an exception", end = (Action)(() => { throw new InvalidOperationException("thrown with a scroll view open"); }) },
                new { name = "a return", end = (Action)(() => { }) },
            };
            foreach (var c in endings)
            {
                var emptyAtStart = new List<string>();
                List<string> logged = LogCapture.During(() => LayoutHost.Frames(2, e =>
                {
                    emptyAtStart.Add((GUI.GetTopScrollView() == null).ToString());
                    GUI.OpenScrollView(kPosition, Vector2.zero, new Rect(0, 0, 100, 100), false, false, GUIStyle.plain, GUIStyle.plain, GUIStyle.plain);
                    c.end();
                }));
                Assert.AreEqual("True,True,True,True", string.Join(",", emptyAtStart.ToArray()), c.name + ": no view open when a pass starts (logged: " + string.Join(" | ", logged.ToArray()) + ")");
            }
        }

        public static void ClosingWithoutAnOpenViewRaisesTheEmptyStackErrorBeforePoppingAnything()
        {
            LayoutHost.Frames(1, e =>
            {
                GUIClip.PushClip(new Rect(5, 5, 50, 50), Vector2.zero, Vector2.zero, false);
                Rect before = GUIClip.GetTopRect();
                Assert.Throws<InvalidOperationException>(() => GUI.CloseScrollView(true), "closing with no view open");
                Assert.AreEqual(before, GUIClip.GetTopRect(), "the clip stack untouched");
                GUIClip.Pop();
            });
        }
    }
}
