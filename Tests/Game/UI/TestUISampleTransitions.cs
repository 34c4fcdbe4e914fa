using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The transitions base and its samples in the real player loop: the flights and the layout tween
// on the UI clock at time scale 0 (1/60 s of real time a frame), the other routines on game time
// (50 frames a second).
public static class TestUISampleTransitions
{
    static readonly string[] kScripts = {
        "qirnDemoTransitions", "qirnDemoLayoutCycler", "qirnDemoPopup", "qirnDemoPanelSwitcher", "qirnUILayout",
        "qirnUIProgressMeter", "qirnUIScrollbar", "qirnUIToggleButton", "qirnDemoListFiller", "qirnUIScrollableArea",
        "qirnUIStackLayout",
    };

    // A UI scene (camera and pointer manager, which ticks the UI clock) in which the case runs.
    static void Run(Action<TestUIPointerManager.Scene> test)
    {
        foreach (string script in kScripts)
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
        using (var scene = new TestUIPointerManager.Scene())
        {
            BehaviourProbe.ResetFrames();
            Assert.IsTrue(qirnUIPointerManager.Instance != null, "a pointer manager ticks the UI clock");
            test(scene);
        }
    }

    static GameObject Make(TestUIPointerManager.Scene scene, string name)
    {
        GameObject holder = new GameObject(name);
        scene.objects.Add(holder);
        return holder;
    }

    // Frames with the game paused and the UI clock fed 1/60 s of real time each; afterFrame sees
    // the frame's index.
    static void UIFrames(int count, Action<int> afterFrame)
    {
        UITestKit.WithPausedUIClock(tick =>
        {
            for (int f = 0; f < count; ++f)
            {
                tick();
                BehaviourProbe.RunFrames(1);
                if (afterFrame != null)
                    afterFrame(f);
            }
        });
    }

    // Degrees in (-180, 180].
    static float Signed(float degrees)
    {
        float d = degrees % 360;
        return d > 180 ? d - 360 : d <= -180 ? d + 360 : d;
    }

    // A panel never shown before: the flight out saves its pose first (its position wrapped,
    // x modulo 2 and y modulo 1 keeping their signs) and leaves it inactive at (5, 0, 0) with
    // scale 0 and angle -10 after 0.3 s of UI time; the flight in starts at (-5, 0, 0) with
    // scale 0 and angle 10 and ends on the saved pose.
    public static void APanelFliesOutFromItsSavedPoseAndBackOnTheUIClock()
    {
        Run(scene =>
        {
            qirnDemoTransitions transitions = Make(scene, "Transitions").AddComponentGeneric<qirnDemoTransitions>();
            Transform panel = Make(scene, "Panel").transform;
            panel.position = new Vector3(3.5f, -1.25f, 2);
            panel.localScale = new Vector3(2, 2, 2);
            panel.localEulerAngles = new Vector3(0, 0, 30);
            BehaviourProbe.RunFrames(1);

            transitions.AnimateOut(panel);
            qirnDemoSavedPose pose = transitions.savedPoses[panel];
            SpriteTestKit.AreNear(new Vector3(1.5f, -0.25f, 2), pose.position, 1e-5f, "the saved position is wrapped");
            SpriteTestKit.AreNear(new Vector3(2, 2, 2), pose.localScale, 0, "the saved scale");
            SpriteTestKit.AreNear(30, pose.angleZ, 1e-3f, "the saved angle");
            Assert.IsTrue(!panel.gameObject.activeSelf, "the save leaves the panel inactive");
            var xs = new List<float>();
            UIFrames(22, f => xs.Add(panel.localPosition.x));
            // After 9 frames 0.15 s have passed: the quarter sine stands at sin(pi / 4).
            SpriteTestKit.AreNear(Mathf.Lerp(1.5f, 5, Mathf.Sin(Mathf.PI / 4)), xs[8], 1e-3f, "half-way through the flight");
            Assert.IsTrue(xs[15] < 5, "still flying after 16 frames, " + xs[15]);
            SpriteTestKit.AreNear(new Vector3(5, 0, 0), panel.localPosition, 0, "the flight ends at (5, 0, 0)");
            SpriteTestKit.AreNear(Vector3.zero, panel.localScale, 0, "with scale 0");
            SpriteTestKit.AreNear(-10, Signed(panel.localEulerAngles.z), 1e-3f, "and angle -10");
            Assert.IsTrue(!panel.gameObject.activeSelf, "and inactive");

            transitions.AnimateIn(panel);
            Assert.IsTrue(panel.gameObject.activeSelf, "the flight in shows the panel");
            SpriteTestKit.AreNear(new Vector3(-5, 0, 0), panel.localPosition, 0, "from (-5, 0, 0)");
            SpriteTestKit.AreNear(Vector3.zero, panel.localScale, 0, "from scale 0");
            UIFrames(22, null);
            SpriteTestKit.AreNear(pose.position, panel.localPosition, 0, "back at the saved position");
            SpriteTestKit.AreNear(pose.localScale, panel.localScale, 0, "with the saved scale");
            SpriteTestKit.AreNear(30, Signed(panel.localEulerAngles.z), 1e-3f, "and the saved angle");
        });
    }

    // Clicks during a 0.15 s tween are ignored; six steps come back to the corners the layout
    // started with.
    public static void NextLayoutTwiceWithinItsTweenAdvancesOnce()
    {
        Run(scene =>
        {
            GameObject holder = Make(scene, "Cycler");
            holder.SetActive(false);
            qirnUILayout layout = Make(scene, "Layout").AddComponentGeneric<qirnUILayout>();
            layout.transform.position = new Vector3(0.5f, 0.5f, 0);
            qirnDemoLayoutCycler cycler = holder.AddComponentGeneric<qirnDemoLayoutCycler>();
            cycler.layout = layout;
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            Vector3 startMin = layout.WorldMin, startMax = layout.WorldMax;
            SpriteTestKit.AreNear(startMin, cycler.cornerMins[0], 0, "keyframe 0 is where the layout started");

            cycler.NextLayout();
            UIFrames(3, null);
            cycler.NextLayout();
            Assert.AreEqual(1, cycler.cycleIndex, "a click during the tween is ignored");
            Assert.IsTrue(!cycler.cycleReady, "the tween still runs");
            UIFrames(10, null);
            Assert.IsTrue(cycler.cycleReady, "ready again after 0.15 s");
            SpriteTestKit.AreNear(new Vector3(-0.8f, -0.7f, 0), layout.WorldMin, 1e-5f, "at keyframe 1's minimum");
            SpriteTestKit.AreNear(new Vector3(0.8f, 0.7f, 0), layout.WorldMax, 1e-5f, "at keyframe 1's maximum");
            for (int step = 2; step <= 6; ++step)
            {
                cycler.NextLayout();
                UIFrames(12, null);
            }
            Assert.AreEqual(0, cycler.cycleIndex, "six steps go round");
            SpriteTestKit.AreNear(startMin, layout.WorldMin, 1e-5f, "back at the start's minimum");
            SpriteTestKit.AreNear(startMax, layout.WorldMax, 1e-5f, "back at the start's maximum");
        });
    }

    // A scene's shorter keyframe arrays cycle over the keyframes both hold; empty ones, or no
    // layout, leave the clicks without effect.
    public static void NextLayoutCyclesOverTheKeyframesAScenesArraysHold()
    {
        var cases = new[] {
            new { mins = 3, maxs = 4, withLayout = true, round = 3 },
            new { mins = 0, maxs = 6, withLayout = true, round = 0 },
            new { mins = 6, maxs = 6, withLayout = false, round = 0 },
        };
        foreach (var c in cases)
            Run(scene =>
            {
                string name = c.mins + "/" + c.maxs + (c.withLayout ? "" : " without a layout") + ": ";
                GameObject holder = Make(scene, "Cycler");
                holder.SetActive(false);
                qirnUILayout layout = Make(scene, "Layout").AddComponentGeneric<qirnUILayout>();
                qirnDemoLayoutCycler cycler = holder.AddComponentGeneric<qirnDemoLayoutCycler>();
                cycler.layout = c.withLayout ? layout : null;
                cycler.cornerMins = new Vector3[c.mins];
                cycler.cornerMaxs = new Vector3[c.maxs];
                for (int i = 0; i < c.maxs; ++i)
                    cycler.cornerMaxs[i] = new Vector3(1, 1, 0);
                holder.SetActive(true);
                BehaviourProbe.RunFrames(1);
                for (int step = 1; step <= 4; ++step)
                {
                    cycler.NextLayout();
                    UIFrames(12, null);
                    Assert.AreEqual(c.round == 0 ? 0 : step % c.round, cycler.cycleIndex, name + "after step " + step);
                    Assert.IsTrue(cycler.cycleReady, name + "ready after step " + step);
                }
            });
    }

    // The list filler's ten rows go before the container's end entry, or into a container that
    // has none.
    public static void TheListFillerFillsItsContainerBeforeItsEndEntryOrWithoutOne()
    {
        foreach (bool withEnd in new[] { true, false })
            Run(scene =>
            {
                string name = withEnd ? "with an end entry: " : "without an end entry: ";
                GameObject holder = Make(scene, "Filler");
                holder.SetActive(false);
                qirnUILayout prefab = Make(scene, "Row").AddComponentGeneric<qirnUILayout>();
                prefab.cornerMin = new Vector3(0, -1, 0);
                prefab.cornerMax = new Vector3(2, 0, 0);
                qirnUILayout end = Make(scene, "End").AddComponentGeneric<qirnUILayout>();
                qirnUIScrollableArea rows = Make(scene, "Rows").AddComponentGeneric<qirnUIScrollableArea>();
                rows.contentRoot = Make(scene, "Rows content");
                qirnUIScrollableArea laidOut = Make(scene, "Laid out").AddComponentGeneric<qirnUIScrollableArea>();
                qirnUIStackLayout stack = Make(scene, "Stack").AddComponentGeneric<qirnUIStackLayout>();
                qirnUILayout stackEnd = Make(scene, "Stack end").AddComponentGeneric<qirnUILayout>();
                if (withEnd)
                    stack.AddLayout(stackEnd, qirnUILayoutItem.NewSizedByLayout());
                laidOut.contentRoot = stack.gameObject;
                laidOut.ContentLayout = stack;
                qirnDemoListFiller filler = holder.AddComponentGeneric<qirnDemoListFiller>();
                filler.itemPrefab = prefab;
                filler.scrollArea = rows;
                filler.contentEnd = end;
                filler.layoutScrollArea = laidOut;
                holder.SetActive(true);
                BehaviourProbe.RunFrames(2);
                Assert.AreEqual(withEnd ? 11 : 10, stack.layoutItems.Count, name + "ten rows");
                Assert.IsTrue(!withEnd || stack.layoutItems[10].layout == stackEnd, name + "the end entry stays last");
            });
    }

    public static void RotatingFrom300DegreesToZeroTurnsThroughMinus60()
    {
        Run(scene =>
        {
            qirnDemoTransitions transitions = Make(scene, "Transitions").AddComponentGeneric<qirnDemoTransitions>();
            Transform turned = Make(scene, "Turned").transform;
            turned.localEulerAngles = new Vector3(0, 0, 300);
            BehaviourProbe.RunFrames(1);
            transitions.StartCoroutineFromEnumerator(transitions.RotateToRoutine(turned, 0, 0.5f));
            float last = -60.001f;
            for (int f = 0; f < 30; ++f)
            {
                float angle = Signed(turned.localEulerAngles.z);
                Assert.IsTrue(angle >= last - 1e-3f && angle <= 1e-3f, "frame " + f + ": between -60 and 0 and rising, " + angle);
                last = angle;
                BehaviourProbe.RunFrames(1);
            }
            SpriteTestKit.AreNear(0, Signed(turned.localEulerAngles.z), 1e-3f, "ends at 0");
        });
    }

    // The pop-up's title drops in over 1 s and leaves 3 s after the start; opening shakes the
    // button and raises the pop-up from y -2.5 after 0.3 s; closing lowers it again and hides it;
    // a toggle turns to -66 degrees when on and back to 0 when off.
    public static void ThePopupRisesAfterItsButtonShakesAndTheTitleDropsIn()
    {
        Run(scene =>
        {
            GameObject holder = Make(scene, "Popup Sample");
            holder.SetActive(false);
            Transform button = Make(scene, "Button").transform;
            Transform popup = Make(scene, "Popup").transform;
            Transform title = Make(scene, "Title").transform;
            button.position = new Vector3(-3, 0, 0);
            popup.position = new Vector3(1, 1, 0.5f);
            title.position = new Vector3(0, 4, 0);
            qirnDemoPopup sample = holder.AddComponentGeneric<qirnDemoPopup>();
            sample.shakeTarget = button;
            sample.popup = popup;
            sample.title = title;
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(!popup.gameObject.activeSelf, "the pop-up starts hidden");
            SpriteTestKit.AreNear(new Vector3(1, 1, 0.5f), sample.popupHome, 0, "at home where the scene put it");
            Assert.IsTrue(title.position.y > 13, "the title starts 10 units up, " + title.position);
            BehaviourProbe.RunFrames(55);
            SpriteTestKit.AreNear(new Vector3(0, 4, 0), title.position, 1e-5f, "dropped in after 1 s");

            sample.OpenPopup();
            bool shook = false;
            for (int f = 0; f < 10; ++f)
            {
                BehaviourProbe.RunFrames(1);
                shook |= (button.position - new Vector3(-3, 0, 0)).magnitude > 1e-4f;
                Assert.IsTrue(!popup.gameObject.activeSelf, "frame " + f + ": not yet up");
            }
            Assert.IsTrue(shook, "the button shakes");
            BehaviourProbe.RunFrames(6);
            Assert.IsTrue(popup.gameObject.activeSelf, "up after 0.3 s");
            Assert.IsTrue(popup.position.y < 1 && popup.position.y >= -2.5f, "rising from -2.5, " + popup.position);
            BehaviourProbe.RunFrames(10);
            SpriteTestKit.AreNear(sample.popupHome, popup.position, 1e-5f, "home after 0.15 s");
            BehaviourProbe.RunFrames(40);
            SpriteTestKit.AreNear(new Vector3(-3, 0, 0), button.position, 0, "the shake ends where it began");

            sample.ClosePopup();
            BehaviourProbe.RunFrames(12);
            Assert.IsTrue(!popup.gameObject.activeSelf, "closed and hidden");
            SpriteTestKit.AreNear(new Vector3(1, -2.5f, 0.5f), popup.position, 1e-5f, "below its home");
            BehaviourProbe.RunFrames(100);
            SpriteTestKit.AreNear(new Vector3(0, -6, 0), title.position, 1e-5f, "the title left 10 units down");

            GameObject toggleObject = Make(scene, "Toggle");
            qirnUIToggleButton toggle = toggleObject.AddComponentGeneric<qirnUIToggleButton>();
            toggle.IsOn = true;
            sample.OnToggleChanged(toggle);
            BehaviourProbe.RunFrames(30);
            SpriteTestKit.AreNear(-66, Signed(toggleObject.transform.localEulerAngles.z), 1e-3f, "a toggle turned on turns to -66");
            toggle.IsOn = false;
            sample.OnToggleChanged(toggle);
            BehaviourProbe.RunFrames(30);
            SpriteTestKit.AreNear(0, Signed(toggleObject.transform.localEulerAngles.z), 1e-3f, "and back to 0 when off");
        });
    }

    // One loading routine however often B is shown: the bar fills at 0.5 a UI second and then
    // follows the scrollbar while B is current; the buttons' clicks are joined once and left.
    public static void ThePanelSwitcherFillsTheLoadingBarOnceAndFollowsTheScrollbar()
    {
        Run(scene =>
        {
            GameObject holder = Make(scene, "Switcher");
            holder.SetActive(false);
            qirnDemoPanelSwitcher switcher = holder.AddComponentGeneric<qirnDemoPanelSwitcher>();
            switcher.toPanelAButton = UITestKit.Item("To A", null, "");
            switcher.toPanelBButton = UITestKit.Item("To B", null, "");
            scene.objects.Add(switcher.toPanelAButton.gameObject);
            scene.objects.Add(switcher.toPanelBButton.gameObject);
            switcher.panelA = Make(scene, "Panel A");
            switcher.panelB = Make(scene, "Panel B");
            switcher.loadingBar = Make(scene, "Bar").AddComponentGeneric<qirnUIProgressMeter>();
            switcher.scrollbar = Make(scene, "Scrollbar").AddComponentGeneric<qirnUIScrollbar>();
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(switcher.panelA.activeSelf && !switcher.panelB.activeSelf, "A shown, B hidden");
            Assert.AreEqual(1, UITestKit.HandlersOf(switcher.toPanelBButton, "OnClick", switcher), "B's button joined once");
            Assert.AreEqual(1, UITestKit.HandlersOf(switcher.toPanelAButton, "OnClick", switcher), "A's button joined once");

            switcher.ShowB();
            UIFrames(30, null);
            SpriteTestKit.AreNear(0.25f, switcher.loadingBar.Fraction, 0.01f, "half a second fills a quarter");
            switcher.ShowB();
            UIFrames(60, null);
            SpriteTestKit.AreNear(0.5f, switcher.loadingBar.Fraction, 0.01f,
                                  "shown again: the one routine fills from the reset time at the same rate");
            int full = -1;
            UIFrames(70, f =>
            {
                if (full < 0 && switcher.loadingBar.Fraction >= 1)
                    full = f;
            });
            // 60 frames in this run make 2 s since B was shown again.
            Assert.IsTrue(full >= 58 && full <= 60, "full 2 s of UI time after the reset, at frame " + full);
            Assert.IsTrue(switcher.loadingBar.Fraction < 1, "then it follows the scrollbar's value 0");
            switcher.scrollbar.Value = 0.25f;
            UIFrames(180, null);
            SpriteTestKit.AreNear(0.25f, switcher.loadingBar.Fraction, 0.01f, "then it follows the scrollbar");
            switcher.ShowB();
            UIFrames(25, null);
            Assert.IsTrue(switcher.loadingBar.Fraction > 0.2f, "B again does not restart the full bar, " + switcher.loadingBar.Fraction);

            switcher.ShowA();
            UIFrames(25, null);
            Assert.IsTrue(switcher.panelA.activeSelf && !switcher.panelB.activeSelf, "A in, B out");
            float kept = switcher.loadingBar.Fraction;
            switcher.scrollbar.Value = 0.9f;
            UIFrames(30, null);
            Assert.AreEqual(kept, switcher.loadingBar.Fraction, "with A current the bar stops following");

            switcher.enabled = false;
            Assert.AreEqual(0, UITestKit.HandlersOf(switcher.toPanelBButton, "OnClick", switcher), "B's button left");
            Assert.AreEqual(0, UITestKit.HandlersOf(switcher.toPanelAButton, "OnClick", switcher), "A's button left");
        });
    }
}
