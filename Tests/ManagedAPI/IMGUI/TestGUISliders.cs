using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestGUISliders
    {
        // The test clock of auto-repeat, in milliseconds since its start.
        static double s_Milliseconds;

        static GUIStyle Style(float fixedWidth, int padLeft = 0, int padRight = 0)
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = fixedWidth;
            style.padding = new RectOffset(padLeft, padRight, 0, 0);
            return style;
        }

        static void Run(float value, Func<float, float> control, Action body)
        {
            s_Milliseconds = 1000;
            GUIClock.elapsedSource = () => TimeSpan.FromMilliseconds(s_Milliseconds);
            try
            {
                GUIValueHost.Run(value, control, body);
            }
            finally
            {
                GUIClock.elapsedSource = null;
                GUIClock.localSource = null;
                GUI.scrollerControl = 0;
            }
        }

        static float Value { get { return (float)GUIValueHost.value; } }

        static void Send(EventType type, float x, float y)
        {
            GUIValueHost.Send(type, x, y);
        }

        // A repaint at that time of the test clock; the value after it.
        static float RepaintAt(double milliseconds)
        {
            s_Milliseconds = milliseconds;
            GUIProbe.Repaint();
            return Value;
        }

        public static void AReversedSliderDecreasesToTheRightAndStaysInItsRange()
        {
            // 110 px track, 10 px thumb: 100 px of travel for 10 units, reversed.
            GUIStyle track = Style(0);
            GUIStyle thumb = Style(10);
            Rect rect = new Rect(0, 0, 110, 20);
            Run(10, v => GUI.SliderHStyled(rect, v, 10, 0, track, thumb), () =>
            {
                Send(EventType.MouseDown, 5, 10);
                Assert.AreEqual(10f, Value, "a press on the thumb keeps the value");
                var drags = new[] { new { x = 55f, value = 5f }, new { x = 500f, value = 0f }, new { x = -100f, value = 10f } };
                foreach (var d in drags)
                {
                    Send(EventType.MouseDrag, d.x, 10);
                    Assert.AreEqual(d.value, Value, "dragged to " + d.x);
                }
                Send(EventType.MouseUp, 0, 10);
                Assert.AreEqual(0, GUIUtility.hotControlId, "the release frees the mouse");
            });
        }

        public static void ATrackPressJumpsThePlainSlidersThumbUnderThePointerAndDragsOn()
        {
            GUIStyle track = Style(0);
            GUIStyle thumb = Style(10);
            Rect rect = new Rect(0, 0, 110, 20);
            Run(0, v => GUI.SliderHStyled(rect, v, 0, 100, track, thumb), () =>
            {
                Send(EventType.MouseDown, 60, 10);
                Assert.AreEqual(55f, Value, "the thumb's centre under the pointer");
                Send(EventType.MouseDrag, 70, 10);
                Assert.AreEqual(65f, Value, "the same press drags");
                Send(EventType.MouseUp, 70, 10);
            });
        }

        public static void AThumbNarrowerThanTwelvePixelsIsGrabbedUpToSixPixelsFromItsCentre()
        {
            // 6 px thumb: 104 px of travel for 100 units; at 50 the thumb spans 52 to 58.
            GUIStyle track = Style(0);
            GUIStyle thumb = Style(6);
            Rect rect = new Rect(0, 0, 110, 20);
            var presses = new[]
            {
                new { x = 49f, value = 50f },
                new { x = 60.5f, value = 50f },
                new { x = 62f, value = (62f - 3f) / 1.04f },
            };
            foreach (var p in presses)
            {
                Run(50, v => GUI.SliderHStyled(rect, v, 0, 100, track, thumb), () =>
                {
                    Send(EventType.MouseDown, p.x, 10);
                    Assert.AreEqual(p.value, Value, "press at " + p.x);
                    Send(EventType.MouseUp, p.x, 10);
                });
            }
        }

        public static void ATrackPressPagesAtOnceThenAfter250MsThenEvery30MsUntilTheThumbArrives()
        {
            // No arrows; 100 px of travel for 100 units, a visible size of 20: the thumb is 30 px.
            GUIStyle track = Style(0);
            GUIStyle thumb = Style(10);
            GUIStyle noArrow = Style(0);
            Rect rect = new Rect(0, 0, 110, 20);
            Run(0, v => GUI.ScrollerCore(rect, v, 20, 0, 100, track, thumb, noArrow, noArrow, true), () =>
            {
                s_Milliseconds = 1000;
                Send(EventType.MouseDown, 90, 10);
                Assert.AreEqual(18f, Value, "paged at once by 90 % of the size");
                var repaints = new[]
                {
                    new { at = 1000.0, value = 18f },
                    new { at = 1249.0, value = 18f },
                    new { at = 1250.0, value = 36f },
                    new { at = 1279.0, value = 36f },
                    new { at = 1280.0, value = 54f },
                    new { at = 1310.0, value = 72f },
                    // The thumb (72 to 102) is under the pointer now: paging ends and lets go.
                    new { at = 1340.0, value = 72f },
                    new { at = 2000.0, value = 72f },
                };
                foreach (var r in repaints)
                    Assert.AreEqual(r.value, RepaintAt(r.at), "at " + r.at + " ms");
                Assert.AreEqual(0, GUIUtility.hotControlId, "the track press let go of the mouse");
            });
        }

        public static void AHeldArrowStepsAtTheFirstRepaintAfter250MsThenEvery30MsAndWaitsAgainAfterARelease()
        {
            GUIStyle track = Style(0);
            GUIStyle thumb = Style(10);
            GUIStyle arrow = Style(10);
            // Arrows at 0-10 and 120-130 around a 110 px track.
            Rect rect = new Rect(0, 0, 130, 20);
            Run(0, v => GUI.ScrollerCore(rect, v, 20, 0, 100, track, thumb, arrow, arrow, true), () =>
            {
                Send(EventType.MouseDown, 125, 10);
                Assert.AreEqual(0f, Value, "no step on the press itself");
                var repaints = new[]
                {
                    new { at = 1000.0, value = 10f },
                    new { at = 1100.0, value = 10f },
                    new { at = 1250.0, value = 20f },
                    new { at = 1270.0, value = 20f },
                    new { at = 1280.0, value = 30f },
                    new { at = 1310.0, value = 40f },
                };
                foreach (var r in repaints)
                    Assert.AreEqual(r.value, RepaintAt(r.at), "held, at " + r.at + " ms");
                Send(EventType.MouseUp, 125, 10);
                Assert.AreEqual(0, GUI.scrollerControl, "the release forgets the repeating bar");
                float released = Value;
                // The other arrow of the same bar starts over.
                Send(EventType.MouseDown, 5, 10);
                Assert.AreEqual(released - 10, RepaintAt(1320), "the next press steps at its first repaint");
                Assert.AreEqual(released - 10, RepaintAt(1350), "and waits 250 ms again");
                Assert.AreEqual(released - 20, RepaintAt(1570), "then steps");
                Send(EventType.MouseUp, 5, 10);
            });
        }

        public static void AScrollBarsValueStaysWithinStartAndEndLessTheSizeWhenArrowsOvershoot()
        {
            GUIStyle track = Style(0);
            GUIStyle thumb = Style(10);
            GUIStyle arrow = Style(10);
            Rect rect = new Rect(0, 0, 130, 20);
            var cases = new[]
            {
                new { name = "forward, up", value = 75f, start = 0f, end = 100f, x = 125f, limit = 80f },
                new { name = "forward, down", value = 5f, start = 0f, end = 100f, x = 5f, limit = 0f },
                new { name = "reversed, right arrow", value = 5f, start = 100f, end = 0f, x = 125f, limit = 0f },
                new { name = "reversed, left arrow", value = 75f, start = 100f, end = 0f, x = 5f, limit = 80f },
            };
            foreach (var c in cases)
            {
                Run(c.value, v => GUI.ScrollerCore(rect, v, 20, c.start, c.end, track, thumb, arrow, arrow, true), () =>
                {
                    Send(EventType.MouseDown, c.x, 10);
                    Assert.AreEqual(c.limit, RepaintAt(1000), c.name);
                    Send(EventType.MouseUp, c.x, 10);
                });
            }
        }

        public static void AHeldArrowKeepsItsCadenceWhenTheLocalClockJumpsBack()
        {
            GUIStyle track = Style(0);
            GUIStyle thumb = Style(10);
            GUIStyle arrow = Style(10);
            Rect rect = new Rect(0, 0, 130, 20);
            DateTime local = new DateTime(2026, 12, 31, 12, 0, 0, DateTimeKind.Local);
            Run(0, v => GUI.ScrollerCore(rect, v, 5, 0, 1000, track, thumb, arrow, arrow, true), () =>
            {
                GUIClock.localSource = () => local;
                Send(EventType.MouseDown, 125, 10);
                RepaintAt(1000);
                Assert.AreEqual(20f, RepaintAt(1250), "the second step");
                local = local.AddHours(-1);
                Assert.AreEqual(30f, RepaintAt(1280), "30 ms later, after the clock went back an hour");
                Assert.AreEqual(40f, RepaintAt(1310), "and 30 ms after that");
                Assert.AreEqual(GUIClock.repeatNow + TimeSpan.FromMilliseconds(30), GUI.nextScrollStep, "the next step: a date-time on the repeat clock");
                Send(EventType.MouseUp, 125, 10);
            });
        }

        public static void ATrackWithoutTravelKeepsItsValueOnPressDragAndPage()
        {
            // Padding 2 + 2 and a 10 px thumb fill the 14 px track: no pixel of travel.
            GUIStyle track = Style(0, 2, 2);
            GUIStyle thumb = Style(10);
            GUIStyle noArrow = Style(0);
            Rect rect = new Rect(0, 0, 14, 20);
            var cases = new[]
            {
                new { name = "slider, press beside the thumb", size = 0f, x = 0.5f, pressed = 40f, dragged = 40f },
                new { name = "slider, press on the thumb", size = 0f, x = 6f, pressed = 40f, dragged = 40f },
                new { name = "scroll bar, page", size = 20f, x = 0.5f, pressed = 22f, dragged = 22f },
                new { name = "scroll bar, press on the thumb", size = 20f, x = 6f, pressed = 40f, dragged = 40f },
            };
            foreach (var c in cases)
            {
                Run(40, v => GUI.ScrollerCore(rect, v, c.size, 0, 100, track, thumb, noArrow, noArrow, true), () =>
                {
                    Send(EventType.MouseDown, c.x, 10);
                    Assert.AreEqual(c.pressed, Value, c.name + ": pressed");
                    Send(EventType.MouseDrag, c.x + 30, 10);
                    Assert.AreEqual(c.dragged, Value, c.name + ": dragged");
                    Assert.IsFalse(float.IsNaN(RepaintAt(1000)) || float.IsInfinity(Value), c.name + ": finite");
                    Send(EventType.MouseUp, c.x + 30, 10);
                });
            }
        }

        public static void WithoutAStyleOrRangeASliderReturnsItsValueUnchanged()
        {
            GUIStyle style = Style(10);
            Rect rect = new Rect(0, 0, 110, 20);
            var cases = new[]
            {
                new { name = "no track style", track = (GUIStyle)null, thumb = style, start = 0f, end = 100f },
                new { name = "no thumb style", track = style, thumb = (GUIStyle)null, start = 0f, end = 100f },
                new { name = "start equals end", track = style, thumb = style, start = 7f, end = 7f },
            };
            foreach (var c in cases)
            {
                Run(33, v => GUI.SliderHStyled(rect, v, c.start, c.end, c.track, c.thumb), () =>
                {
                    Send(EventType.MouseDown, 60, 10);
                    Send(EventType.MouseDrag, 90, 10);
                    RepaintAt(1000);
                    Assert.AreEqual(33f, Value, c.name);
                    Assert.AreEqual(0, GUIUtility.hotControlId, c.name + ": the press is not taken");
                });
            }
        }

        public static void AStyledScrollBarFindsItsThumbAndArrowsByItsNameAndSuffixes()
        {
            TestGUISkin.WithNewSkins(1, skins =>
            {
                GUISkin skin = skins[0];
                skin.Apply();
                skin.scrollBarHThumb.fixedWidth = 10;
                skin.scrollBarHLeftArrow.fixedWidth = 10;
                skin.scrollBarHRightArrow.fixedWidth = 10;
                skin.scrollBarVThumb.fixedHeight = 10;
                skin.scrollBarVUpArrow.fixedHeight = 10;
                skin.scrollBarVDownArrow.fixedHeight = 10;
                var cases = new[]
                {
                    new { name = "horizontal, right arrow", vertical = false, x = 125f, y = 10f },
                    new { name = "vertical, down arrow", vertical = true, x = 10f, y = 125f },
                };
                foreach (var c in cases)
                {
                    Rect rect = c.vertical ? new Rect(0, 0, 20, 130) : new Rect(0, 0, 130, 20);
                    List<string> logged = null;
                    Run(0, v =>
                    {
                        GUI.skin = skin;
                        if (c.vertical)
                            return GUI.ScrollBarVStyled(rect, v, 20, 0, 100, skin.scrollBarV);
                        return GUI.ScrollBarHStyled(rect, v, 20, 0, 100, skin.scrollBarH);
                    }, () =>
                    {
                        logged = LogCapture.During(() =>
                        {
                            Send(EventType.MouseDown, c.x, c.y);
                            RepaintAt(1000);
                        });
                        Send(EventType.MouseUp, c.x, c.y);
                        Assert.AreEqual(10f, Value, c.name + ": the arrow found by name stepped");
                    });
                    Assert.IsFalse(string.Join("|", logged.ToArray()).Contains("No style"), c.name + ": every style was found: " + string.Join("|", logged.ToArray()));
                }
            });
        }

        public static void AVerticalSliderAndScrollBarWorkAlongY()
        {
            // The horizontal cases turned a quarter: 110 px tracks, 10 px thumbs.
            GUIStyle track = Style(0);
            GUIStyle thumb = new GUIStyle();
            thumb.fixedHeight = 10;
            GUIStyle arrow = new GUIStyle();
            arrow.fixedHeight = 10;
            GUIStyle noArrow = new GUIStyle();
            Run(0, v => GUI.SliderVStyled(new Rect(0, 0, 20, 110), v, 0, 100, track, thumb), () =>
            {
                Send(EventType.MouseDown, 10, 60);
                Assert.AreEqual(55f, Value, "a track press puts the thumb's centre under the pointer");
                Send(EventType.MouseDrag, 10, 70);
                Assert.AreEqual(65f, Value, "and drags on");
                Send(EventType.MouseUp, 10, 70);
            });
            Run(0, v => GUI.ScrollerCore(new Rect(0, 0, 20, 110), v, 20, 0, 100, track, thumb, noArrow, noArrow, false), () =>
            {
                Send(EventType.MouseDown, 10, 90);
                Assert.AreEqual(18f, Value, "a track press pages down");
                Send(EventType.MouseUp, 10, 90);
            });
            Run(50, v => GUI.ScrollerCore(new Rect(0, 0, 20, 130), v, 20, 0, 100, track, thumb, arrow, arrow, false), () =>
            {
                Send(EventType.MouseDown, 10, 5);
                Assert.AreEqual(40f, RepaintAt(1000), "the up arrow steps back");
                Send(EventType.MouseUp, 10, 5);
            });
        }
    }
}
