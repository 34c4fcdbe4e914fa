using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The scroll area's position and lengths, its swipes, overshoot, spring back and coasting on the
// UI clock through touches replayed into the real pointer manager, its wheel, the handlers it
// leaves, and the measuring of its content.
public static class TestUIScrollableArea
{
    const int kMouseButton0 = 323;

    // An area at the origin whose background item covers the pixels (100, 60) to (380, 260) and
    // whose content holds a button over the pixels (200, 140) to (260, 180); configured before
    // its first enable. Swipes are given in world units from the pixel (240, 160).
    sealed class Rig : IDisposable
    {
        public readonly TestUIPointerManager.Scene scene = new TestUIPointerManager.Scene();
        public readonly qirnUIScrollableArea area;
        public readonly GameObject content;
        public readonly qirnUIItem background, button;
        public readonly UIEventLog heard = new UIEventLog();
        public readonly float unit;

        public Rig(Action<qirnUIScrollableArea> configure)
        {
            foreach (string script in new[] { "qirnUIScrollableArea", "qirnUIScrollbar", "AreaTestReceiver" })
                Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
            BehaviourProbe.ResetFrames();
            AreaTestReceiver.heard = heard;
            unit = (scene.WorldAt(340, 160, 1).x - scene.WorldAt(240, 160, 1).x) / 100;
            background = scene.Add("Background", 100, 60, 380, 260, null, "ah");
            GameObject holder = new GameObject("Area");
            scene.objects.Add(holder);
            content = new GameObject("Content");
            content.transform.parent = holder.transform;
            button = scene.Add("Button", 200, 140, 260, 180, "Background", "");
            button.transform.parent = content.transform;
            GameObject receiver = new GameObject("Receiver");
            scene.objects.Add(receiver);
            receiver.AddComponentGeneric<AreaTestReceiver>();
            background.messageTarget = receiver;

            holder.SetActive(false);
            area = holder.AddComponentGeneric<qirnUIScrollableArea>();
            area.contentRoot = content;
            area.backgroundItem = background;
            area.contentSize = 10;
            area.viewSize = 4;
            area.scrollMessage = "AreaMoved";
            area.OnScrollMoved += a => heard.Add("moved " + a.position);
            if (configure != null)
                configure(area);
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            heard.Take();
        }

        public string Take()
        {
            return heard.Take();
        }

        public qirnUIScrollbar Scrollbar()
        {
            GameObject holder = new GameObject("Bar");
            scene.objects.Add(holder);
            return holder.AddComponentGeneric<qirnUIScrollbar>();
        }

        // The replay point of a point given in world units from the pixel (240, 160).
        public string At(float dx, float dy)
        {
            return UITestKit.ReplayPoint(240 + dx / unit, 160 + dy / unit);
        }

        public void Dispose()
        {
            AreaTestReceiver.heard = null;
            scene.Dispose();
        }
    }

    // Frames of finger 0 ("PHASE DX DY" in world units, "" for none) on the UI clock paused at
    // time scale 0 with 1/60 s of real time a frame; afterFrame runs after each.
    static void Play(Rig rig, string[] frames, Action<int> afterFrame)
    {
        UITestKit.WithPausedUIClock(tick => UITestKit.PlayFinger(frames, rig.At, f => tick(), afterFrame));
    }

    static string[] Hold(string[] moves, int idle)
    {
        var frames = new List<string>(moves);
        for (int i = 0; i < idle; ++i)
            frames.Add("");
        return frames.ToArray();
    }

    public static void ThePositionMovesTheContentByTheScrolledDistance()
    {
        var axes = new[] {
            new { axis = qirnUIScrollableArea.ScrollAxis.Vertical, at = new Vector3(0, 3, 0) },
            new { axis = qirnUIScrollableArea.ScrollAxis.Horizontal, at = new Vector3(-3, 0, 0) },
        };
        foreach (var c in axes)
            using (Rig rig = new Rig(a => a.scrollAxis = c.axis))
            {
                qirnUIScrollbar bar = rig.Scrollbar();
                rig.area.scrollbar = bar;
                rig.area.Position = 0.5f;
                SpriteTestKit.AreNear(c.at, rig.content.transform.localPosition, 1e-5f, c.axis + ": content 10 in view 4 at 0.5");
                Assert.AreEqual("moved 0.5, message AreaMoved(Area)", rig.Take(), c.axis + ": one event, then the message");
                Assert.AreEqual(0.5f, bar.Value, c.axis + ": the scrollbar follows");
                rig.area.Position = 1.7f;
                Assert.AreEqual(1f, rig.area.position, c.axis + ": 1.7 is stored as 1");
                rig.Take();
                rig.content.transform.localPosition = new Vector3(7, 7, 7);
                bar.SetValueNoEvent(0.2f);
                rig.area.Position = 1;
                Assert.AreEqual("", rig.Take(), c.axis + ": the same position announces nothing");
                Assert.AreEqual(1f, bar.Value, c.axis + ": but updates the scrollbar");
                Assert.AreEqual(6f, c.axis == qirnUIScrollableArea.ScrollAxis.Vertical ? rig.content.transform.localPosition.y
                                                                                       : -rig.content.transform.localPosition.x,
                                c.axis + ": and re-applies the offset");
            }
    }

    public static void NewLengthsKeepTheScrolledDistance()
    {
        using (Rig rig = new Rig(null))
        {
            qirnUIScrollbar bar = rig.Scrollbar();
            rig.area.scrollbar = bar;
            rig.area.Position = 0.5f;
            rig.Take();
            rig.area.ViewSize = 6;
            Assert.AreEqual(0.75f, rig.area.Position, "view 4 to 6: the distance 3 is 0.75 of the new range");
            SpriteTestKit.AreNear(new Vector3(0, 3, 0), rig.content.transform.localPosition, 1e-5f, "the content stays");
            Assert.AreEqual("moved 0.75, message AreaMoved(Area)", rig.Take(), "announced");
            rig.area.ViewSize = 10;
            Assert.AreEqual(0f, rig.area.Position, "view equal to content: position 0");
            Assert.IsTrue(!bar.gameObject.activeSelf, "and the scrollbar is hidden");
            rig.area.ContentSize = 12;
            Assert.IsTrue(bar.gameObject.activeSelf, "a longer content shows it again");
        }
    }

    // A drag below 0.02 units lets the content's button click; a longer one takes the press.
    public static void ASwipeTakesThePressFromTheContentsButtons()
    {
        var cases = new[] {
            new { what = "a drag of 0.015", dy = 0.015f, clicks = true },
            new { what = "a drag of 0.5", dy = 0.5f, clicks = false },
        };
        foreach (var c in cases)
            using (Rig rig = new Rig(null))
            {
                rig.scene.log.Take();
                string to = "moved 0 " + c.dy.ToString(System.Globalization.CultureInfo.InvariantCulture);
                string end = "ended 0 " + c.dy.ToString(System.Globalization.CultureInfo.InvariantCulture);
                Play(rig, Hold(new[] { "began 0 0", to, end }, 200), null);
                string log = rig.scene.log.Take();
                Assert.AreEqual(c.clicks, log.Contains("Button click"), c.what + ": " + log);
                Assert.AreEqual(0, TestUIScrollbar.Handlers("AfterInput"), c.what + ": at rest, no step left");
            }
    }

    // Pulled 1 unit past the start with view 1, the content shows half of it while held; after
    // the release it springs back, reporting positions below 0 while Position stays clamped.
    public static void AnOvershootGivesHalfAndSpringsBack()
    {
        using (Rig rig = new Rig(a => { a.viewSize = 1; a.contentSize = 5; }))
        {
            var offsets = new List<float>();
            var clamped = new List<float>();
            var moved = new List<float>();
            rig.area.OnScrollMoved += a => moved.Add(a.position);
            Play(rig, Hold(new[] { "began 0 0", "moved 0 -0.5", "moved 0 -1", "", "ended 0 -1" }, 60), f =>
            {
                offsets.Add(rig.area.ContentOffset.y);
                clamped.Add(rig.area.Position);
            });
            SpriteTestKit.AreNear(-0.5f, offsets[3], 1e-5f, "held 1 unit past the start: shown 0.5 past it");
            Assert.IsTrue(moved.Exists(p => p < 0), "the events carry positions below 0");
            Assert.IsTrue(clamped.TrueForAll(p => p >= 0 && p <= 1), "while Position stays within 0 and 1");
            int back = offsets.FindIndex(5, y => y == 0);
            Assert.IsTrue(back > 5 && back < 40, "back at the start within half a second of UI time (frame " + back + ")");
            for (int f = 5; f < back; ++f)
                Assert.IsTrue(offsets[f] >= offsets[f - 1] - 1e-6f, "frame " + f + ": it only comes back");
            Assert.AreEqual(0, TestUIScrollbar.Handlers("AfterInput"), "at rest, the step is detached");
        }
    }

    public static void ASwipeCoastsAndSlowsToRest()
    {
        using (Rig rig = new Rig(null))
        {
            var offsets = new List<float>();
            var velocities = new List<float>();
            Play(rig, Hold(new[] { "began 0 -1", "moved 0 -0.8", "moved 0 -0.6", "ended 0 -0.6" }, 200), f =>
            {
                offsets.Add(rig.area.ContentOffset.y);
                velocities.Add(rig.area.swipeVelocity);
            });
            Assert.IsTrue(offsets[10] > offsets[3] + 0.1f, "the content coasts on after the release");
            for (int f = 5; f < velocities.Count; ++f)
                Assert.IsTrue(Math.Abs(velocities[f]) <= Math.Abs(velocities[f - 1]), "frame " + f + ": the speed only falls");
            SpriteTestKit.AreNear(velocities[4] * (1 - 2.5f / 60), velocities[5], 1e-5f, "by the 2.5 dt lerp");
            Assert.AreEqual(0f, velocities[velocities.Count - 1], "and comes to rest");
            Assert.IsTrue(!rig.area.moving, "the motion is over");
            Assert.AreEqual(0, TestUIScrollbar.Handlers("AfterInput"), "and its step detached");
        }
    }

    // While coasting: disabling, or a view made as long as the content or of no length, stops
    // the motion with a position of 0 and no step left, instead of NaN positions.
    public static void CoastingStopsCleanlyWhenDisabledOrLeftWithoutRange()
    {
        var cases = new[] {
            new { what = "disabled while coasting", press = false, act = (Action<qirnUIScrollableArea>)(a => a.enabled = false) },
            new { what = "a view as long as the content while coasting", press = false,
                  act = (Action<qirnUIScrollableArea>)(a => a.ViewSize = a.contentSize) },
            new { what = "a view of 0 while coasting", press = false, act = (Action<qirnUIScrollableArea>)(a => a.ViewSize = 0) },
            new { what = "a view as long as the content under a held finger", press = true,
                  act = (Action<qirnUIScrollableArea>)(a => a.ViewSize = a.contentSize) },
            new { what = "a view of 0 under a held finger", press = true, act = (Action<qirnUIScrollableArea>)(a => a.ViewSize = 0) },
        };
        foreach (var c in cases)
            using (Rig rig = new Rig(null))
            {
                var positions = new List<float>();
                // Coasting: a quick swipe released at frame 3. Held: the finger stays down at the
                // start until frame 8, then drags.
                string[] frames = c.press
                    ? new[] { "began 0 0", "", "", "", "", "", "", "", "", "moved 0 0.5", "moved 0 1", "", "ended 0 1" }
                    : new[] { "began 0 -1", "moved 0 -0.8", "moved 0 -0.6", "ended 0 -0.6" };
                Play(rig, Hold(frames, 20), f =>
                {
                    if (f == 8)
                    {
                        Assert.IsTrue(c.press ? rig.area.pressed : rig.area.moving, c.what + ": in motion");
                        c.act(rig.area);
                    }
                    positions.Add(rig.area.position);
                });
                foreach (float p in positions)
                    Assert.IsTrue(!float.IsNaN(p), c.what + ": no NaN position");
                Assert.IsTrue(rig.area.position >= 0 && rig.area.position <= 1, c.what + ": a position within range");
                Assert.IsTrue(!rig.area.moving && !rig.area.pressed, c.what + ": the motion stopped");
                Assert.AreEqual(0, TestUIScrollbar.Handlers("AfterInput"), c.what + ": no step left");
            }
    }

    public static void TheWheelStepsByTheScrollbarsStepOrATenth()
    {
        foreach (bool withBar in new[] { true, false })
            using (Rig rig = new Rig(null))
            {
                if (withBar)
                {
                    qirnUIScrollbar bar = rig.Scrollbar();
                    bar.buttonStepScale = 2;
                    rig.area.enabled = false;
                    rig.area.scrollbar = bar;
                    rig.area.enabled = true;
                }
                rig.area.Position = 0.5f;
                var seen = new List<string>();
                InputProbe.Install();
                try
                {
                    // The mouse comes in from outside the background, so that its hover begins.
                    InputProbe.SetMousePosition(10, 10);
                    InputProbe.Frame();
                    BehaviourProbe.RunFrames(1);
                    foreach (float wheel in new[] { 0f, -1f, 1f, 1f })
                    {
                        InputProbe.SetMousePosition(300, 200);
                        InputProbe.SetKey(kMouseButton0, false);
                        InputProbe.Frame();
                        InputProbe.SetScrollWheel(wheel);
                        BehaviourProbe.RunFrames(1);
                        seen.Add(rig.area.Position.ToString("0.0", System.Globalization.CultureInfo.InvariantCulture));
                    }
                    rig.area.enabled = false;
                    Assert.AreEqual(0, TestUIScrollbar.Handlers("OnScrollWheel"), "disabled while hovered: no wheel handler");
                }
                finally
                {
                    InputProbe.SetScrollWheel(0);
                    InputProbe.Uninstall();
                }
                Assert.AreEqual(withBar ? "0.5, 0.7, 0.5, 0.3" : "0.5, 0.6, 0.5, 0.4", string.Join(", ", seen.ToArray()),
                                withBar ? "with a scrollbar of step 0.2" : "without a scrollbar");
            }
    }

    // Meshes of the content, nested and turned, bound it in the content's space; an inactive
    // child is left out; the origin is always inside.
    public static void TheContentIsMeasuredFromItsActiveMeshes()
    {
        using (Rig rig = new Rig(null))
        {
            Mesh quad = new Mesh();
            quad.vertices = new[] { new Vector3(-1, -0.5f, 0), new Vector3(1, -0.5f, 0), new Vector3(-1, 0.5f, 0), new Vector3(1, 0.5f, 0) };
            quad.triangles = new[] { 0, 2, 1, 2, 3, 1 };
            quad.RecalculateBounds();
            try
            {
                GameObject row = new GameObject("Row");
                row.transform.parent = rig.content.transform;
                row.transform.localPosition = new Vector3(0, -3, 0);
                ((MeshFilter)row.AddComponentOfType(typeof(MeshFilter))).sharedMesh = quad;
                GameObject turned = new GameObject("Turned");
                turned.transform.parent = row.transform;
                turned.transform.localPosition = new Vector3(0, -2, 0);
                turned.transform.localRotation = Quaternion.AngleAxis(90, new Vector3(0, 0, 1));
                ((MeshFilter)turned.AddComponentOfType(typeof(MeshFilter))).sharedMesh = quad;
                GameObject hidden = new GameObject("Hidden");
                hidden.transform.parent = rig.content.transform;
                hidden.transform.localPosition = new Vector3(0, -40, 0);
                ((MeshFilter)hidden.AddComponentOfType(typeof(MeshFilter))).sharedMesh = quad;
                hidden.SetActive(false);
                rig.content.transform.localPosition = new Vector3(5, 5, 0);
                // The turned quad spans y -6 to -4 in the content; the origin raises the top to 0.
                SpriteTestKit.AreNear(6, rig.area.MeasureContentSize(), 1e-5f, "vertical extent");
                rig.area.scrollAxis = qirnUIScrollableArea.ScrollAxis.Horizontal;
                SpriteTestKit.AreNear(2, rig.area.MeasureContentSize(), 1e-5f, "horizontal extent");
                Assert.AreEqual(10f, rig.area.contentSize, "measuring changes no field");
            }
            finally
            {
                VortaEngine.Object.DestroyImmediateNoFlag(quad);
            }

            GameObject empty = new GameObject("Empty");
            rig.scene.objects.Add(empty);
            rig.area.contentRoot = empty;
            float measured = 0;
            List<string> errors = UITestKit.Errors(() => measured = rig.area.MeasureContentSize());
            Assert.AreEqual(1, errors.Count, "no mesh: one error");
            SpriteTestKit.AreNear(3.6f, measured, 1e-5f, "and 90% of the view");
        }
    }

    // Swipes, overshoot, spring back and coasting frame by frame against the independent model
    // (Reference/scroll_model.py), at time scale 0 on the UI clock.
    public static void SwipesMatchTheReferenceModelFrameByFrame()
    {
        string folder = System.IO.Path.GetDirectoryName(typeof(TestUIScrollableArea).Assembly.Location);
        string path = System.IO.Path.Combine(System.IO.Path.Combine(folder, ".."),
                                             System.IO.Path.Combine("ScrollReference", "ScrollCases.txt"));
        string name = null;
        string[] lengths = null;
        var frames = new List<string>();
        var expected = new List<float>();
        int played = 0;
        foreach (string line in System.IO.File.ReadAllLines(path))
        {
            string[] w = line.Split(' ');
            if (w[0] == "case")
            {
                name = line.Substring(5);
                frames.Clear();
                expected.Clear();
            }
            else if (w[0] == "lengths")
                lengths = w;
            else if (w[0] == "frame")
            {
                bool horizontal = lengths[3] == "Horizontal";
                frames.Add(w[1] == "-" ? "" : w[1] + (horizontal ? " " + w[2] + " 0" : " 0 " + w[2]));
            }
            else if (w[0] == "expect")
                expected.Add(float.Parse(w[1], System.Globalization.CultureInfo.InvariantCulture));
            else if (w[0] == "end")
            {
                ReplayCase(name, lengths, frames.ToArray(), expected);
                ++played;
            }
        }
        Assert.IsTrue(played > 0, "cases read from " + path);
    }

    static void ReplayCase(string name, string[] lengths, string[] frames, List<float> expected)
    {
        bool horizontal = lengths[3] == "Horizontal";
        using (Rig rig = new Rig(a =>
        {
            a.contentSize = float.Parse(lengths[1], System.Globalization.CultureInfo.InvariantCulture);
            a.viewSize = float.Parse(lengths[2], System.Globalization.CultureInfo.InvariantCulture);
            a.scrollAxis = horizontal ? qirnUIScrollableArea.ScrollAxis.Horizontal : qirnUIScrollableArea.ScrollAxis.Vertical;
        }))
        {
            var seen = new List<float>();
            Play(rig, frames, f => seen.Add(horizontal ? rig.area.ContentOffset.x : rig.area.ContentOffset.y));
            for (int f = 0; f < expected.Count; ++f)
                Assert.IsTrue(Math.Abs(seen[f] - expected[f]) <= 1e-5f,
                              name + ", frame " + f + ": offset " + seen[f] + ", the model " + expected[f]);
            Assert.AreEqual(0, TestUIScrollbar.Handlers("AfterInput"), name + ": at rest, no step left");
        }
    }
}

public class AreaTestReceiver : MonoBehaviour
{
    public static UIEventLog heard;

    void AreaMoved(object argument)
    {
        VortaEngine.Object source = argument as VortaEngine.Object;
        if (heard != null)
            heard.Add("message AreaMoved(" + (source != null ? source.name : "?") + ")");
    }
}
