using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The press scaler on the UI clock, the press visual and the up-down-hover button, driven
// through their items; the scaler's animation runs in frames of the real player loop.
public static class TestUIPressFeedback
{
    static qirnUIPressScaler Scaler(Action<qirnUIPressScaler> configure)
    {
        qirnUIPressScaler scaler = WidgetTestKit.Widget<qirnUIPressScaler>("Scaled", s =>
        {
            s.transform.localScale = new Vector3(2, 2, 2);
            if (configure != null)
                configure(s);
        });
        // The UI clock now steps one frame of the loop, 1/50 s.
        BehaviourProbe.RunFrames(1);
        Assert.IsTrue(Mathf.Abs(qirnUIClock.FrameTime - 0.02f) < 1e-6f, "UI frame time " + qirnUIClock.FrameTime);
        return scaler;
    }

    // The x scale after each of the given frames.
    static List<float> Scales(qirnUIPressScaler scaler, int frames)
    {
        var scales = new List<float>();
        for (int i = 0; i < frames; ++i)
        {
            BehaviourProbe.RunFrames(1);
            scales.Add(scaler.transform.localScale.x);
        }
        return scales;
    }

    static string Joined(List<float> values)
    {
        return string.Join(" ", values.ConvertAll(v => v.ToString("0.###")).ToArray());
    }

    public static void WithoutADurationTheScalerJumps()
    {
        WidgetTestKit.Run(() =>
        {
            foreach (float duration in new[] { 0f, -1f })
            {
                qirnUIPressScaler scaler = Scaler(s => s.scaleDuration = duration);
                Assert.AreEqual(new Vector3(2, 2, 2), scaler.restScale, "the rest scale is the object's own");
                scaler.item.Press(WidgetTestKit.TouchAt(0, 0));
                Assert.AreEqual(new Vector3(0.9f, 0.9f, 0.9f), scaler.transform.localScale, duration + ": pressed at once");
                scaler.item.Release();
                Assert.AreEqual(new Vector3(2, 2, 2), scaler.transform.localScale, duration + ": back at once");
                Assert.IsFalse(scaler.isScaling, duration + ": nothing animates");
            }
        });
    }

    public static void ATapShorterThanTheAnimationNeverReachesThePressedScale()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIPressScaler scaler = Scaler(s => s.pressedScale = new Vector3(1, 1, 1));
            scaler.item.Press(WidgetTestKit.TouchAt(0, 0));
            List<float> down = Scales(scaler, 2);
            // 2 -> 1 over 0.1 s: 0.02 s and 0.04 s in.
            Assert.AreEqual("1.8 1.6", Joined(down), "shrinking");
            scaler.item.Release();
            List<float> back = Scales(scaler, 6);
            // From 1.6 back to 2 with the elapsed time kept: 0.06 and 0.08 s, then the end.
            Assert.AreEqual("1.84 1.92", Joined(back.GetRange(0, 2)), "heading back from where it was");
            Assert.AreEqual(2.0f, back[back.Count - 1], "ends at the rest scale");
            Assert.IsTrue(back.IndexOf(2.0f) <= 3, "when its planned 0.1 s are up: " + Joined(back));
            Assert.IsFalse(scaler.isScaling, "the animation is over");
        });
    }

    public static void AHeldPressReachesThePressedScaleAndTheUpScalesBack()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIPressScaler scaler = Scaler(null);
            scaler.item.Press(WidgetTestKit.TouchAt(0, 0));
            List<float> held = Scales(scaler, 10);
            Assert.AreEqual(0.9f, held[held.Count - 1], "held: the pressed scale");
            scaler.item.Release();
            List<float> back = Scales(scaler, 8);
            Assert.AreEqual(2.0f, back[back.Count - 1], "released: the rest scale");
        });
    }

    public static void WithoutWaitingForUpThePressShrinksAndComesStraightBack()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIPressScaler scaler = Scaler(s => s.waitForUp = false);
            scaler.item.Press(WidgetTestKit.TouchAt(0, 0));
            List<float> scales = Scales(scaler, 16);
            Assert.IsTrue(scales.Contains(0.9f), "reaches the pressed scale: " + Joined(scales));
            Assert.AreEqual(2.0f, scales[scales.Count - 1], "and is back while the item is still pressed");
            Assert.IsTrue(scaler.item.PressActive, "the press goes on");
            scaler.item.Release();
            Assert.AreEqual("2 2", Joined(Scales(scaler, 2)), "the release has nothing to do");
        });
    }

    // A disable in the middle of an animation ends it; the next enable starts from rest.
    public static void DisablingStopsTheAnimationAndEnablingRestsTheObject()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIPressScaler scaler = Scaler(s => s.pressedScale = new Vector3(1, 1, 1));
            scaler.item.Press(WidgetTestKit.TouchAt(0, 0));
            Scales(scaler, 2);
            scaler.enabled = false;
            Assert.AreEqual("1.6 1.6 1.6", Joined(Scales(scaler, 3)), "disabled: the scale stays where it was");
            scaler.enabled = true;
            Assert.AreEqual(2.0f, scaler.transform.localScale.x, "enabled: back at rest");
            Assert.IsFalse(scaler.isScaling, "with nothing animating");
            scaler.item.Release();
            scaler.item.Press(WidgetTestKit.TouchAt(0, 0));
            Assert.AreEqual("1.8 1.6", Joined(Scales(scaler, 2)), "the next press animates once, as the first did");
        });
    }

    // Up without release: the item loses the pointer (ExitPress) before it is lifted.
    public static void TheEndOfAPressIsTheUpOrTheReleaseAsConfigured()
    {
        var cases = new[] {
            new { release = false, afterExit = false, afterLift = false },
            new { release = true, afterExit = true, afterLift = false },
        };
        foreach (var c in cases)
            WidgetTestKit.Run(() =>
            {
                qirnUIPressVisual visual = WidgetTestKit.Widget<qirnUIPressVisual>("Visual", v =>
                {
                    v.idleLook = WidgetTestKit.Look("Idle");
                    v.pressedLook = WidgetTestKit.Look("Down");
                    v.UseReleaseEvent = c.release;
                });
                qirnUIPressScaler scaler = WidgetTestKit.Widget<qirnUIPressScaler>("Scaled", s =>
                {
                    s.scaleDuration = 0;
                    s.UseReleaseEvent = c.release;
                });
                Assert.IsTrue(visual.idleLook.activeSelf && !visual.pressedLook.activeSelf, "start-up shows the idle look");
                foreach (qirnUIItem item in new[] { visual.item, scaler.item })
                    item.Press(WidgetTestKit.TouchAt(0, 0));
                Assert.IsTrue(visual.isDown && visual.pressedLook.activeSelf && !visual.idleLook.activeSelf, "pressed look");
                foreach (qirnUIItem item in new[] { visual.item, scaler.item })
                    item.ExitPress(null);
                string what = "release " + c.release;
                Assert.AreEqual(c.afterExit, visual.isDown, what + ": visual after the up");
                Assert.AreEqual(c.afterExit ? 0.9f : 1f, scaler.transform.localScale.x, what + ": scaler after the up");
                foreach (qirnUIItem item in new[] { visual.item, scaler.item })
                    item.Release();
                Assert.AreEqual(c.afterLift, visual.isDown, what + ": visual after the release");
                Assert.AreEqual(1f, scaler.transform.localScale.x, what + ": scaler after the release");
                Assert.IsTrue(visual.idleLook.activeSelf && !visual.pressedLook.activeSelf, what + ": idle look again");
            });
    }

    // Changing the option while enabled takes effect at the next enable, and the disable in
    // between takes off what the enable put on.
    public static void TheEndEventOptionTakesEffectAtTheNextEnable()
    {
        WidgetTestKit.Run(() =>
        {
            qirnUIPressVisual visual = WidgetTestKit.Widget<qirnUIPressVisual>("Visual", null);
            visual.UseReleaseEvent = true;
            visual.item.Press(WidgetTestKit.TouchAt(0, 0));
            visual.item.ExitPress(null);
            Assert.IsFalse(visual.isDown, "still ends on the up");
            visual.enabled = false;
            visual.enabled = true;
            visual.item.Press(WidgetTestKit.TouchAt(0, 0));
            visual.item.ExitPress(null);
            Assert.IsTrue(visual.isDown, "after the enable, the up no longer ends it");
            visual.item.Release();
            Assert.IsFalse(visual.isDown, "the release does");
            visual.enabled = false;
            visual.item.Press(WidgetTestKit.TouchAt(0, 0));
            Assert.IsFalse(visual.isDown, "disabled, no handler is left on the item");
        });
    }

    static qirnUIUpDownHoverButton UpDown(GameObject target, bool sharedLook)
    {
        return WidgetTestKit.Widget<qirnUIUpDownHoverButton>("Button", b =>
        {
            b.idleLook = WidgetTestKit.Look("Idle");
            b.pressedLook = WidgetTestKit.Look("Pressed");
            b.hoverLook = sharedLook ? b.pressedLook : WidgetTestKit.Look("Hover");
            b.overChangedMessage = "OverChanged";
            b.MessageTarget = target;
            b.OnOverChanged += button => WidgetTestKit.log.Add("over " + button.Highlighted);
        });
    }

    // The log without the looks switching, which Looks shows.
    static string Reports()
    {
        List<string> lines = new List<string>(WidgetTestKit.log);
        WidgetTestKit.log.Clear();
        lines = lines.FindAll(line => !line.EndsWith(" on") && !line.EndsWith(" off"));
        return string.Join(", ", lines.ToArray());
    }

    static string Looks(qirnUIUpDownHoverButton b)
    {
        return (b.idleLook.activeSelf ? "I" : "-") + (b.pressedLook.activeSelf ? "P" : "-") + (b.hoverLook.activeSelf ? "H" : "-");
    }

    public static void TheOverEventFollowsEveryChangeOfPressedOrHovered()
    {
        foreach (bool shared in new[] { false, true })
            WidgetTestKit.Run(() =>
            {
                GameObject target = WidgetTestKit.Receiver();
                qirnUIUpDownHoverButton b = UpDown(target, shared);
                qirnUIItem item = b.item;
                Assert.AreEqual("I--", Looks(b), "start-up shows the idle look");
                var steps = new[] {
                    new { what = "hover over", step = (Action)(() => item.HoverOver(null)), log = "over True", looks = "--H", sharedLooks = "-PH" },
                    new { what = "press while hovered", step = (Action)(() => item.Press(WidgetTestKit.TouchAt(0, 0))), log = "", looks = "-PH", sharedLooks = "-PH" },
                    new { what = "slide off, still hovering", step = (Action)(() => item.ExitPress(null)), log = "", looks = "--H", sharedLooks = "-PH" },
                    new { what = "hover out", step = (Action)(() => item.HoverOut(null)), log = "over False", looks = "I--", sharedLooks = "I--" },
                    new { what = "press", step = (Action)(() => item.Press(WidgetTestKit.TouchAt(0, 0))), log = "over True", looks = "-P-", sharedLooks = "-PH" },
                    new { what = "hover over while pressed", step = (Action)(() => item.HoverOver(null)), log = "", looks = "-PH", sharedLooks = "-PH" },
                    new { what = "hover out while pressed", step = (Action)(() => item.HoverOut(null)), log = "", looks = "-P-", sharedLooks = "-PH" },
                    new { what = "release", step = (Action)(() => item.Release()), log = "over False", looks = "I--", sharedLooks = "I--" },
                };
                foreach (var s in steps)
                {
                    s.step();
                    string what = s.what + (shared ? " (one look for both)" : "");
                    Assert.AreEqual(s.log, Reports(), what + ": events, and no message from input");
                    Assert.AreEqual(shared ? s.sharedLooks : s.looks, Looks(b), what + ": looks");
                }
            });
    }

    public static void HighlightedFromCodeChangesTheFlagsReportsAndSendsTheMessage()
    {
        var cases = new[] {
            new { down = false, hovered = false, value = false, after = "00", log = "" },
            new { down = true, hovered = false, value = true, after = "10", log = "" },
            new { down = false, hovered = false, value = true, after = "01", log = "over True, message OverChanged(Button)" },
            new { down = false, hovered = true, value = false, after = "00", log = "over False, message OverChanged(Button)" },
            new { down = true, hovered = true, value = false, after = "00", log = "over False, message OverChanged(Button)" },
            new { down = true, hovered = false, value = false, after = "00", log = "over False, message OverChanged(Button)" },
        };
        foreach (var c in cases)
            WidgetTestKit.Run(() =>
            {
                GameObject target = WidgetTestKit.Receiver();
                qirnUIUpDownHoverButton b = UpDown(target, false);
                if (c.down)
                    b.item.Press(WidgetTestKit.TouchAt(0, 0));
                if (c.hovered)
                    b.item.HoverOver(null);
                string what = "down " + c.down + ", hovered " + c.hovered + ", set " + c.value;
                WidgetTestKit.Take();
                b.Highlighted = c.value;
                Assert.AreEqual(c.after, (b.isDown ? "1" : "0") + (b.isHovered ? "1" : "0"), what + ": flags");
                Assert.AreEqual(c.log, Reports(), what + ": reported");
                Assert.AreEqual(!c.after.Contains("1") ? "I--" : c.after == "01" ? "--H" : "-P-", Looks(b), what + ": looks");
            });
    }
}
