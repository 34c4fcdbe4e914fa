using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;
using VortaEngineTests;

// The scrollbar's value and thumb, its step buttons' repetition on the UI clock, the bar press,
// thumb drag and wheel through the real pointer manager, its layout, and the handlers it leaves.
public static class TestUIScrollbar
{
    const int kMouseButton0 = 323;

    // The handlers on one of the pointer manager's events, 0 without a manager.
    internal static int Handlers(string eventName)
    {
        qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
        if (manager == null)
            return 0;
        FieldInfo field = typeof(qirnUIPointerManager).GetField(eventName, BindingFlags.Instance | BindingFlags.NonPublic);
        Delegate handlers = (Delegate)field.GetValue(manager);
        return handlers == null ? 0 : handlers.GetInvocationList().Length;
    }

    // A horizontal bar over the pixels 80 to 400 with a track at its left end holding a thumb
    // 64 pixels long (its collider runs from its origin to the right, in front of the bar); the
    // spans are in world units, unit world units a pixel, so the thumb travels 256 pixels. The
    // scrollbar is configured before its first enable.
    sealed class Rig : IDisposable
    {
        public readonly TestUIPointerManager.Scene scene = new TestUIPointerManager.Scene();
        public readonly qirnUIScrollbar bar;
        public readonly qirnUIItem barItem, thumbItem, upItem, downItem;
        public readonly UIEventLog heard = new UIEventLog();
        public readonly float unit;

        public Rig(Action<qirnUIScrollbar> configure)
        {
            Assert.IsTrue(ServicesProbe.MakeScript("qirnUIScrollbar"), "qirnUIScrollbar is a script");
            Assert.IsTrue(ServicesProbe.MakeScript("qirnUILayout"), "qirnUILayout is a script");
            Assert.IsTrue(ServicesProbe.MakeScript("ScrollbarTestReceiver"), "ScrollbarTestReceiver is a script");
            BehaviourProbe.ResetFrames();
            ScrollbarTestReceiver.heard = heard;
            barItem = scene.Add("Bar", 80, 140, 400, 180, null, "h");
            Vector3 left = scene.WorldAt(80, 160, 1);
            unit = (scene.WorldAt(400, 160, 1).x - left.x) / 320;
            GameObject track = new GameObject("Track");
            scene.objects.Add(track);
            track.transform.position = left;
            thumbItem = scene.Add("Thumb", 80, 140, 144, 180, null, "");
            thumbItem.transform.parent = track.transform;
            thumbItem.transform.localPosition = new Vector3(0, 0, -0.5f);
            ((BoxCollider)thumbItem.GetComponent(typeof(BoxCollider))).center = new Vector3(32 * unit, 0, 0);
            upItem = scene.Add("Up", 20, 20, 60, 60, null, "");
            downItem = scene.Add("Down", 420, 20, 460, 60, null, "");
            GameObject receiver = new GameObject("Receiver");
            scene.objects.Add(receiver);
            receiver.AddComponentGeneric<ScrollbarTestReceiver>();
            barItem.messageTarget = receiver;

            GameObject holder = new GameObject("Scrollbar");
            scene.objects.Add(holder);
            holder.SetActive(false);
            bar = holder.AddComponentGeneric<qirnUIScrollbar>();
            bar.barItem = barItem;
            bar.thumbItem = thumbItem;
            bar.thumbVisual = thumbItem.transform;
            bar.stepUpItem = upItem;
            bar.stepDownItem = downItem;
            bar.barSpan = 320 * unit;
            bar.thumbSpan = 64 * unit;
            bar.scrollAxis = qirnUIScrollbar.ScrollAxis.Horizontal;
            bar.scrollMessage = "Scrolled";
            bar.OnScrolled += b => heard.Add("scrolled " + b.Value);
            if (configure != null)
                configure(bar);
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            heard.Take();
        }

        public string Take()
        {
            return heard.Take();
        }

        // The thumb's place on the track, in pixels.
        public float ThumbX { get { return Mathf.Round(thumbItem.transform.localPosition.x / unit); } }

        public void Dispose()
        {
            ScrollbarTestReceiver.heard = null;
            scene.Dispose();
        }
    }

    // A value to four places: the camera's mapping of pixels to the world may round the last bit.
    static string Shown(float value)
    {
        return value.ToString("0.####", System.Globalization.CultureInfo.InvariantCulture);
    }

    // Frames of finger 0 ("PHASE X Y" in screen pixels, "" for none), with a check after each.
    static void Touches(string[] frames, Action<int> afterFrame)
    {
        UITestKit.PlayFinger(frames, UITestKit.ReplayPoint, null, afterFrame);
    }

    public static void ValuesAreClampedNotifiedAndPlaceTheThumb()
    {
        var axes = new[] {
            new { axis = qirnUIScrollbar.ScrollAxis.Vertical, at = new Vector3(0, -4, -0.5f) },
            new { axis = qirnUIScrollbar.ScrollAxis.Horizontal, at = new Vector3(4, 0, -0.5f) },
        };
        foreach (var c in axes)
            using (Rig rig = new Rig(b => { b.scrollAxis = c.axis; b.barSpan = 10; b.thumbSpan = 2; }))
            {
                rig.bar.Value = 1.7f;
                Assert.AreEqual(1f, rig.bar.Value, c.axis + ": 1.7 is stored as 1");
                Assert.AreEqual("scrolled 1, message Scrolled(Scrollbar)", rig.Take(), c.axis + ": one event, then the message");
                rig.bar.Value = 1;
                Assert.AreEqual("scrolled 1, message Scrolled(Scrollbar)", rig.Take(), c.axis + ": the same value notifies again");
                rig.bar.SetValueNoEvent(0.5f);
                Assert.AreEqual("", rig.Take(), c.axis + ": without an event nothing is heard");
                SpriteTestKit.AreNear(c.at, rig.thumbItem.transform.localPosition, 1e-5f, c.axis + ": span 10, thumb 2 at 0.5");
                rig.bar.SetValueNoEvent(-3);
                Assert.AreEqual(0f, rig.bar.Value, c.axis + ": clamped without an event too");
            }
    }

    // Real time is the UI clock's source at ten days of uptime, where a float second resolves
    // only 1/16 s; each step is looked for 1 ms before and 1 ms after its moment.
    public static void AHeldStepButtonRepeatsOnTheUIClock()
    {
        double now = 864000.0;
        qirnUIClock.realTimeSource = () => now;
        try
        {
            var releases = new[] {
                new { what = "released", end = (Action<qirnUIItem>)(item => item.Release()) },
                new { what = "slid off", end = (Action<qirnUIItem>)(item => item.ExitPress(null)) },
            };
            foreach (var r in releases)
                using (Rig rig = new Rig(b => b.scrollAxis = qirnUIScrollbar.ScrollAxis.Vertical))
                {
                    qirnUIClock.Reset();
                    int before = Handlers("AfterInput");
                    double start = now;
                    rig.downItem.Press(WidgetTestKit.TouchAt(0, 0));
                    Assert.AreEqual("scrolled 0.1, message Scrolled(Scrollbar)", rig.Take(), r.what + ": one step at once");
                    Assert.AreEqual(before + 1, Handlers("AfterInput"), r.what + ": the repeat step is added");
                    var steps = new List<string>();
                    foreach (double t in new[] { 0.3, 0.549, 0.551, 0.9, 0.999, 1.001, 1.449, 1.451 })
                    {
                        now = start + t;
                        BehaviourProbe.RunFrames(1);
                        if (rig.Take() != "")
                            steps.Add(t.ToString(System.Globalization.CultureInfo.InvariantCulture));
                    }
                    Assert.AreEqual("0.551, 1.001, 1.451", string.Join(", ", steps.ToArray()), r.what + ": repeated steps");
                    SpriteTestKit.AreNear(0.4f, rig.bar.Value, 1e-5f, r.what + ": four steps down");
                    r.end(rig.downItem);
                    now = start + 5;
                    BehaviourProbe.RunFrames(1);
                    Assert.AreEqual("", rig.Take(), r.what + ": no step after the press ended");
                    Assert.AreEqual(before, Handlers("AfterInput"), r.what + ": the repeat step is gone");

                    rig.upItem.Press(WidgetTestKit.TouchAt(0, 0));
                    SpriteTestKit.AreNear(0.3f, rig.bar.Value, 1e-5f, r.what + ": up lowers a vertical bar's value");
                    rig.bar.enabled = false;
                    Assert.AreEqual(before, Handlers("AfterInput"), r.what + ": disabling while held removes the repeat step");
                }
        }
        finally
        {
            qirnUIClock.realTimeSource = null;
        }
    }

    // The bar jumps the thumb's origin under the finger; the thumb keeps the finger's offset.
    public static void ABarPressJumpsAndAThumbDragKeepsItsOffset()
    {
        using (Rig rig = new Rig(null))
        {
            var values = new List<string>();
            Touches(new[] { "began 272 160", "ended 272 160" }, f => values.Add(Shown(rig.bar.Value) + "@" + rig.ThumbX));
            Assert.AreEqual("0.75@192, 0.75@192", string.Join(", ", values.ToArray()), "a press at pixel 272 puts the thumb's origin there");

            rig.bar.SetValueNoEvent(0);
            int before = Handlers("AfterInput");
            values.Clear();
            var offsets = new List<float>();
            Touches(new[] { "began 96 160", "moved 192 160", "moved 288 160", "ended 288 160" }, f =>
            {
                values.Add(Shown(rig.bar.Value));
                offsets.Add((rig.thumbItem.transform.position.x - rig.scene.WorldAt(96 + f * 96, 160, 1).x) / rig.unit);
            });
            Assert.AreEqual("0, 0.375, 0.75, 0.75", string.Join(", ", values.ToArray()), "dragged from pixel 96 to 192 and 288");
            for (int f = 0; f < 3; ++f)
                SpriteTestKit.AreNear(-16, offsets[f], 1e-2f, "frame " + f + ": the thumb stays 16 pixels left of the finger");
            Assert.AreEqual(before, Handlers("AfterInput"), "the release removes the drag step");
        }
    }

    // A bar no longer than its thumb has nothing to travel: presses and drags keep the value.
    public static void WithoutTravelPressesAndDragsKeepTheValue()
    {
        using (Rig rig = new Rig(b => b.thumbSpan = b.barSpan))
        {
            rig.bar.SetValueNoEvent(0.3f);
            var values = new List<float>();
            Touches(new[] { "began 272 160", "ended 272 160", "", "began 96 160", "moved 192 160", "ended 192 160" },
                    f => values.Add(rig.bar.Value));
            foreach (float v in values)
                Assert.AreEqual(0.3f, v, "the value stays 0.3 on every frame");
            Assert.AreEqual("", rig.Take(), "and nothing is announced");
        }
    }

    public static void TheWheelStepsOnlyWhileTheBarIsHovered()
    {
        foreach (bool wheelOn in new[] { true, false })
            using (Rig rig = new Rig(b => { b.scrollWheelEnabled = wheelOn; b.value = 0.5f; }))
            {
                string what = wheelOn ? "wheel on: " : "wheel off: ";
                var seen = new List<string>();
                float[][] frames = {
                    new float[] { 368, 160, 0 }, new float[] { 368, 160, 1 }, new float[] { 368, 160, -1 }, new float[] { 368, 160, -1 },
                    new float[] { 470, 300, 0 }, new float[] { 470, 300, 1 },
                };
                InputProbe.Install();
                try
                {
                    foreach (float[] f in frames)
                    {
                        InputProbe.SetMousePosition(f[0], f[1]);
                        InputProbe.SetKey(kMouseButton0, false);
                        InputProbe.Frame();
                        InputProbe.SetScrollWheel(f[2]);
                        BehaviourProbe.RunFrames(1);
                        seen.Add(rig.bar.Value.ToString("0.0", System.Globalization.CultureInfo.InvariantCulture) +
                                 (rig.bar.isWheelSubscribed ? "w" : ""));
                    }
                    Assert.AreEqual(wheelOn ? "0.5w, 0.6w, 0.5w, 0.4w, 0.4, 0.4" : "0.5, 0.5, 0.5, 0.5, 0.5, 0.5",
                                    string.Join(", ", seen.ToArray()), what + "values by frame");
                    Assert.AreEqual(0, Handlers("OnScrollWheel"), what + "no wheel handler once the bar is left");

                    InputProbe.SetMousePosition(368, 160);
                    InputProbe.SetScrollWheel(0);
                    InputProbe.Frame();
                    BehaviourProbe.RunFrames(1);
                    Assert.AreEqual(wheelOn ? 1 : 0, Handlers("OnScrollWheel"), what + "hovered again: one handler at most");
                    rig.bar.enabled = false;
                    Assert.AreEqual(0, Handlers("OnScrollWheel"), what + "disabling while hovered removes it");
                    Assert.IsTrue(!rig.bar.isWheelSubscribed, what + "and clears the flag");
                }
                finally
                {
                    InputProbe.SetScrollWheel(0);
                    InputProbe.Uninstall();
                }
            }
    }

    // Disabling mid-drag leaves no drag step, and makes no pointer manager where there is none.
    public static void DisablingMidDragLeavesNoHandler()
    {
        using (Rig rig = new Rig(null))
        {
            int before = Handlers("AfterInput");
            Touches(new[] { "began 96 160", "moved 150 160" }, f => {});
            Assert.AreEqual(before + 1, Handlers("AfterInput"), "dragging: one drag step");
            rig.bar.enabled = false;
            Assert.AreEqual(before, Handlers("AfterInput"), "disabled mid-drag: the drag step is gone");
            Assert.IsTrue(!rig.bar.isDragging, "and the drag is over");
            rig.bar.enabled = true;
            rig.bar.enabled = false;
            Assert.AreEqual(before, Handlers("AfterInput"), "enabling again adds nothing to the manager");
        }
    }

    public static void AFollowedLayoutLengthensTheBarAlongItsAxis()
    {
        var cases = new[] {
            new { axis = qirnUIScrollbar.ScrollAxis.Horizontal, dMin = new Vector3(0, 0, 0), dMax = new Vector3(3, 0, 0), span = 13f },
            new { axis = qirnUIScrollbar.ScrollAxis.Vertical, dMin = new Vector3(0, 0, 0), dMax = new Vector3(3, 0, 0), span = 10f },
            new { axis = qirnUIScrollbar.ScrollAxis.Vertical, dMin = new Vector3(0, -2, 0), dMax = new Vector3(3, 0.5f, 0), span = 12.5f },
        };
        foreach (var c in cases)
        {
            GameObject holder = new GameObject("Layout");
            GameObject other = new GameObject("Other");
            try
            {
                qirnUILayout layout = holder.AddComponentGeneric<qirnUILayout>();
                qirnUILayout otherLayout = other.AddComponentGeneric<qirnUILayout>();
                using (Rig rig = new Rig(b => { b.scrollAxis = c.axis; b.layout = layout; b.barSpan = 10; }))
                {
                    rig.bar.SetValueNoEvent(0.5f);
                    Vector3 thumb = rig.thumbItem.transform.localPosition;
                    layout.MoveCorners(c.dMin, c.dMax, true);
                    string what = c.axis + " by " + c.dMin + "/" + c.dMax + ": ";
                    Assert.AreEqual(c.span, rig.bar.barSpan, what + "the bar's span");
                    Assert.IsTrue(thumb == rig.thumbItem.transform.localPosition, what + "the thumb stays until the next value");

                    rig.bar.Layout = otherLayout;
                    layout.MoveCorners(c.dMin, c.dMax, true);
                    Assert.AreEqual(c.span, rig.bar.barSpan, what + "the old layout is no longer followed");
                    otherLayout.MoveCorners(c.dMin, c.dMax, true);
                    Assert.AreEqual(c.span + (c.span - 10), rig.bar.barSpan, what + "the new one is");
                }
            }
            finally
            {
                UITestKit.Destroy(new[] { holder, other });
            }
        }
    }
}

public class ScrollbarTestReceiver : MonoBehaviour
{
    public static UIEventLog heard;

    void Scrolled(object argument)
    {
        VortaEngine.Object source = argument as VortaEngine.Object;
        if (heard != null)
            heard.Add("message Scrolled(" + (source != null ? source.name : "?") + ")");
    }
}
