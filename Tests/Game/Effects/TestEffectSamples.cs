using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The effects package's sample behaviours in the player loop (50 frames a second): the orbit
// camera under scripted mouse input, the demo projectile's bursts, the spinner, and the
// showcase panel through GUI events.
public static class TestEffectSamples
{
    const int kLeftMouseButtonKey = 323;
    const float kStep = 0.02f;

    static void WithInput(System.Action body)
    {
        InputProbe.Install();
        try
        {
            body();
        }
        finally
        {
            InputProbe.SetKey(kLeftMouseButtonKey, false);
            InputProbe.Uninstall();
        }
    }

    // One frame with the pointer moved to (x, y) since the last one, and the wheel turned.
    static void FrameWithPointerAt(float x, float y, float wheel = 0)
    {
        InputProbe.Frame();
        InputProbe.SetMousePosition(x, y);
        InputProbe.SetScrollWheel(wheel);
        BehaviourProbe.RunFrames(1);
    }

    // An effect of one sprite layer that emits for as long as it runs.
    static EffectComponent Looping(List<GameObject> made, string name, System.Action<EffectLayer> settings = null)
    {
        return LayeredEffectKit.Effect(made, name, null, LayeredEffectKit.Layer("Sparks", LayeredEffectKit.LayerMaterial("Spark"), l =>
        {
            l.EmitLoops = -1;
            if (settings != null)
                settings(l);
        }));
    }

    // A registry holding idle looping templates of these names.
    static EffectRegistry RegistryOf(List<GameObject> made, params string[] templates)
    {
        GameObject root = new GameObject("Effects");
        made.Add(root);
        root.SetActive(false);
        foreach (string name in templates)
            Idle(Looping(made, name)).transform.parent = root.transform;
        EffectRegistry registry = (EffectRegistry)root.AddComponentOfType(typeof(EffectRegistry));
        root.SetActive(true);
        return registry;
    }

    static EffectComponent Idle(EffectComponent effect)
    {
        effect.gameObject.SetActive(false);
        return effect;
    }

    static DemoOrbitCamera OrbitCamera(List<GameObject> made)
    {
        GameObject cameraObject = new GameObject("Orbit camera");
        made.Add(cameraObject);
        cameraObject.transform.position = new Vector3(0, 0, -5);
        DemoOrbitCamera orbit = (DemoOrbitCamera)cameraObject.AddComponentOfType(typeof(DemoOrbitCamera));
        BehaviourProbe.RunFrames(1);
        made.Add(orbit.Target.gameObject);
        return orbit;
    }

    // Over the panel column (x below 120) the camera does nothing at all, not even the distance
    // smoothing; a little further right the same input turns it, zooms and smooths.
    public static void TheOrbitCameraStaysStillWhileThePointerIsOverThePanel()
    {
        LayeredEffectKit.OnTestClock(made => WithInput(() =>
        {
            DemoOrbitCamera orbit = OrbitCamera(made);
            Assert.AreEqual(5f, orbit.Distance, "the start distance is measured to the made target");
            Assert.AreEqual(new Vector3(0, 0, 0), orbit.Target.position, "the target is made Distance ahead");
            foreach (var c in new[] { new { x = 100f, moves = false }, new { x = 300f, moves = true } })
            {
                orbit.DesiredDistance = 2;
                Vector3 position = orbit.transform.position;
                Quaternion rotation = orbit.transform.rotation;
                float current = orbit.CurrentDistance;
                FrameWithPointerAt(c.x, 200);
                InputProbe.SetKey(kLeftMouseButtonKey, true);
                FrameWithPointerAt(c.x + 10, 230, 1);
                InputProbe.SetKey(kLeftMouseButtonKey, false);
                string at = "pointer at x = " + c.x + ": ";
                Assert.AreEqual(c.moves, orbit.transform.position != position, at + "position moved");
                Assert.AreEqual(c.moves, orbit.transform.rotation != rotation, at + "rotation turned");
                Assert.AreEqual(c.moves, orbit.CurrentDistance != current, at + "distance smoothed");
                Assert.AreEqual(c.moves, orbit.DesiredDistance != 2, at + "zoomed");
            }
        }));
    }

    // Pitch input that would reach 95 degrees stops at PitchMax (80), and the turn goes towards
    // the clamped pitch by step x Smoothing.
    public static void TheOrbitCamerasPitchStopsAtItsLimit()
    {
        LayeredEffectKit.OnTestClock(made => WithInput(() =>
        {
            DemoOrbitCamera orbit = OrbitCamera(made);
            FrameWithPointerAt(300, 300);
            InputProbe.SetKey(kLeftMouseButtonKey, true);
            orbit.Pitch = 70;
            VerticalAxisRecorder recorder = (VerticalAxisRecorder)orbit.gameObject.AddComponentOfType(typeof(VerticalAxisRecorder));
            Quaternion before = orbit.transform.rotation;
            FrameWithPointerAt(300, 300 - 70);
            Assert.IsTrue(70 - recorder.Axis * orbit.OrbitSpeedY * kStep >= 95, "the input would take the pitch to 95 or more: axis " + recorder.Axis);
            Assert.AreEqual(80f, orbit.Pitch, "pitch clamped to PitchMax");
            Quaternion goal = Quaternion.EulerDegrees(80, orbit.Yaw, 0);
            Assert.IsTrue(Quaternion.AngleDegrees(goal, orbit.DesiredRotation) < 0.1f, "the goal is the clamped pitch: " + orbit.DesiredRotation.eulerAngles + " for yaw " + orbit.Yaw);
            Quaternion expected = Quaternion.Lerp(before, goal, kStep * orbit.Smoothing);
            Assert.IsTrue(Quaternion.AngleDegrees(expected, orbit.transform.rotation) < 0.1f, "turned a tenth of the way");
            Assert.AreEqual(-80f, DemoOrbitCamera.ClampAngle(-95, -80, 80), "the lower limit the same");
            Assert.AreEqual(10f, DemoOrbitCamera.ClampAngle(370, -80, 80), "a turn more counts once");
        }));
    }

    // Every BurstInterval (3 s) the projectile's trail stops; it bursts its named effect where it
    // is, and nothing at all with an empty name.
    public static void TheDemoProjectileStopsItsTrailAndBurstsOnlyANamedEffect()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectRegistry registry = RegistryOf(made, "Burst");
            foreach (string name in new[] { "", "Burst" })
            {
                EffectComponent trail = Looping(made, "Projectile");
                trail.transform.position = new Vector3(0, 0, 40);
                DemoProjectile projectile = (DemoProjectile)trail.gameObject.AddComponentOfType(typeof(DemoProjectile));
                projectile.EffectName = name;
                projectile.Registry = registry;
                string what = "effect name '" + name + "': ";
                List<string> log = LogCapture.During(() => BehaviourProbe.RunFrames(150));
                Assert.IsTrue(trail.gameObject.activeSelf, what + "the trail runs for 3 s");
                Assert.IsTrue(projectile.TrailEffect == trail, what + "the trail is its own object's effect");
                Assert.IsTrue(projectile.transform.position.z < 40 - 150, what + "it flew backward, faster than it started: " + projectile.transform.position);
                Vector3 stoppedAt = projectile.transform.position;
                log.AddRange(LogCapture.During(() => BehaviourProbe.RunFrames(2)));
                Assert.IsFalse(trail.gameObject.activeSelf, what + "the trail stops after 3 s");
                Assert.AreEqual(name == "" ? 1 : 0, registry.CountIdle("Burst"), what + "the burst played or not");
                Assert.AreEqual(0, log.Count, what + "nothing logged: " + string.Join(" | ", log.ToArray()));
                if (name != "")
                {
                    EffectComponent played = registry.Effects["Burst"][0];
                    LayeredEffectKit.AreNear(stoppedAt, played.Layers[0].EmitOffset, 6, what + "bursting where it stopped");
                }
                Assert.AreEqual(0f, projectile.Timer, what + "its timer starts again");
            }
        });
    }

    // Each flag turns the object at 20 degrees a second: X forward, Y backward; Z is kept.
    public static void TheSpinnerTurnsForwardAboutXAndBackwardAboutY()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            var cases = new[]
            {
                new { x = true, y = false }, new { x = false, y = true }, new { x = true, y = true }, new { x = false, y = false },
            };
            foreach (var c in cases)
            {
                GameObject spun = new GameObject("Spinner");
                made.Add(spun);
                spun.transform.rotation = Quaternion.EulerDegrees(10, 30, 5);
                DemoSpinner spinner = (DemoSpinner)spun.AddComponentOfType(typeof(DemoSpinner));
                spinner.SpinX = c.x;
                spinner.SpinY = c.y;
                BehaviourProbe.RunFrames(50);
                string what = "X " + c.x + ", Y " + c.y + ": ";
                LayeredEffectKit.AreNear(10 + (c.x ? 20 : 0), spinner.AngleX, 1e-3f, what + "angle about X after a second");
                LayeredEffectKit.AreNear(30 - (c.y ? 20 : 0), spinner.AngleY, 1e-3f, what + "angle about Y after a second");
                Quaternion expected = Quaternion.EulerDegrees(spinner.AngleX, spinner.AngleY, 5);
                Assert.IsTrue(Quaternion.AngleDegrees(expected, spun.transform.rotation) < 0.1f, what + "the object's rotation, Z kept");
            }
        });
    }

    // The panel's column scrolls under the wheel when the pointer is over it, and a toggle
    // clicked off stops what it keeps running: three effects, then plain objects enough to
    // overflow the column of a 640 x 480 screen.
    public static void TheShowcasePanelScrollsAndItsTogglesStopTheirEffects()
    {
        OnPanelScreen((made, skin) =>
        {
            var effects = new EffectComponent[3];
            for (int i = 0; i < effects.Length; ++i)
                effects[i] = Looping(made, "Shown " + i);
            var plain = new GameObject[30];
            for (int i = effects.Length; i < plain.Length; ++i)
            {
                plain[i] = new GameObject("Plain " + i);
                made.Add(plain[i]);
            }
            GameObject panel = new GameObject("Showcase");
            made.Add(panel);
            EffectShowcase showcase = (EffectShowcase)panel.AddComponentOfType(typeof(EffectShowcase));
            showcase.ToggleEffects = effects;
            showcase.ToggleObjects = plain;
            showcase.Toggles = new bool[plain.Length];
            showcase.Skin = skin;
            for (int i = 0; i < plain.Length; ++i)
                showcase.Toggles[i] = true;
            BehaviourProbe.RunFrames(1);
            GUIProbe.Repaint();
            foreach (EffectComponent effect in effects)
                Assert.IsTrue(effect.gameObject.activeSelf, effect.name + " runs while its toggle is on");

            // Row 1 of the column, which starts 60 pixels down: its toggle goes off, and so
            // does its effect with the next update, and only it.
            Click(20, 60 + 20 + 10);
            Assert.IsFalse(showcase.Toggles[1], "the second toggle is off");
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(effects[0].gameObject.activeSelf && effects[2].gameObject.activeSelf, "the other effects run on");
            Assert.IsFalse(effects[1].gameObject.activeSelf, "the second effect stopped");

            var wheels = new[] { new { x = 300f, scrolled = 0f, what = "beside the panel" }, new { x = 50f, scrolled = 60f, what = "over the panel" } };
            foreach (var w in wheels)
            {
                GUIProbe.QueueWheel(w.x, 200, 0, 3);
                GUIProbe.ProcessEvents();
                GUIProbe.Repaint();
                Assert.AreEqual(w.scrolled, showcase.ScrollPosition.y, "three wheel steps " + w.what);
            }
            // Three rows further down, the same place now holds row 4, a plain object.
            Click(20, 60 + 20 + 10);
            Assert.IsFalse(showcase.Toggles[4], "the toggle under the pointer after scrolling");
            Assert.IsTrue(!showcase.Toggles[1] && showcase.Toggles[3] && showcase.Toggles[5], "and no other changed");
            BehaviourProbe.RunFrames(1);
            Assert.IsFalse(plain[4].activeSelf, "its object is made inactive");
            Assert.IsTrue(plain[5].activeSelf, "the next one stays");
        });
    }

    // Each of the panel's buttons, clicked in the middle of its row (the column's rows are 20
    // pixels, with 10 between sections): it starts its effect, launches its projectile from its
    // start point with its trail on and its speed reset, starts its group, shows the help again,
    // and starts the collision effect at its target with the targets shown.
    public static void TheShowcaseButtonsStartWhatTheyName()
    {
        OnPanelScreen((made, skin) =>
        {
            EffectComponent started = Idle(Looping(made, "Started"));
            EffectComponent trail = Idle(Looping(made, "Projectile"));
            DemoProjectile projectile = (DemoProjectile)trail.gameObject.AddComponentOfType(typeof(DemoProjectile));
            projectile.Speed = 99;
            EffectComponent member = Idle(Looping(made, "Member"));
            GameObject groupObject = new GameObject("Group");
            made.Add(groupObject);
            member.transform.parent = groupObject.transform;
            EffectGroup group = (EffectGroup)groupObject.AddComponentOfType(typeof(EffectGroup));
            EffectComponent collision = Idle(Looping(made, "Collision", l => l.CollisionEnabled = true));
            GameObject holder = new GameObject("Targets"), target = new GameObject("Target"), info = new GameObject("Help");
            made.AddRange(new[] { holder, target, info });
            target.transform.parent = holder.transform;
            target.SetActive(false);
            holder.SetActive(false);
            info.SetActive(false);

            GameObject panel = new GameObject("Showcase");
            made.Add(panel);
            EffectShowcase showcase = (EffectShowcase)panel.AddComponentOfType(typeof(EffectShowcase));
            showcase.Skin = skin;
            showcase.StartEffects = new[] { started };
            showcase.Projectiles = new[] { projectile };
            showcase.StartGroups = new[] { group };
            showcase.InfoObject = info;
            showcase.CollisionEffect = collision;
            showcase.CollisionTarget = target.transform;
            showcase.TargetHolder = holder;
            BehaviourProbe.RunFrames(1);
            GUIProbe.Repaint();

            // Rows, from the column's top at 60: no toggles, then a gap before each section.
            var buttons = new[]
            {
                new { row = 10f, what = "the effect button", done = (System.Func<bool>)(() => started.gameObject.activeSelf) },
                new { row = 40f, what = "the projectile button", done = (System.Func<bool>)(() =>
                    trail.gameObject.activeSelf && projectile.transform.position == new Vector3(0, 0, 40) && projectile.Speed == projectile.StartSpeed) },
                new { row = 70f, what = "the group button", done = (System.Func<bool>)(() => groupObject.activeSelf && member.gameObject.activeSelf) },
                new { row = 100f, what = "the help button", done = (System.Func<bool>)(() => info.activeSelf) },
                new { row = 120f, what = "the collision button", done = (System.Func<bool>)(() =>
                    collision.gameObject.activeSelf && collision.Layers[0].CollisionTarget == target.transform && holder.activeSelf && target.activeSelf) },
            };
            foreach (var b in buttons)
            {
                Assert.IsFalse(b.done(), b.what + ": not done before the click");
                Click(20, 60 + b.row + 10);
                Assert.IsTrue(b.done(), b.what + " did its work");
            }
        });
    }

    // The case on the test clock with the GUI's real window list, a 640 x 480 screen and a skin
    // for the panel (the test host has no built-in one).
    static void OnPanelScreen(System.Action<List<GameObject>, GUISkin> body)
    {
        GUIProbe.InstallWith(true);
        bool ownScreen = GUIProbe.UseScreen(640, 480);
        GUISkin skin = LayoutHost.BarSkin("verticalscrollbar");
        try
        {
            LayeredEffectKit.OnTestClock(made => body(made, skin));
        }
        finally
        {
            VortaEngine.Object.DestroyImmediate(skin, true);
            if (ownScreen)
                GUIProbe.UseScreen(0, 0);
            GUIProbe.Uninstall();
        }
    }

    static void Click(float x, float y)
    {
        GUIProbe.QueueMouse(EventType.MouseDown, x, y);
        GUIProbe.QueueMouse(EventType.MouseUp, x, y);
        GUIProbe.ProcessEvents();
    }

    // The showcase away from its panel: a layer's particle hit plays the registry's hit or splash
    // effect where it hit, by the message's name; once both watched effects have ended the
    // targets are put away, and the help goes 5 s after the start.
    public static void TheShowcasePlaysHitsAndPutsAwayWhatHasEnded()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectRegistry registry = RegistryOf(made, GameDesignData.EffectSamples.showcaseHitEffect, GameDesignData.EffectSamples.showcaseSplashEffect);

            GameObject panel = new GameObject("Showcase");
            made.Add(panel);
            EffectShowcase showcase = (EffectShowcase)panel.AddComponentOfType(typeof(EffectShowcase));
            showcase.Registry = registry;
            var hits = new[]
            {
                new { message = GameDesignData.Effects.collisionMessage, played = GameDesignData.EffectSamples.showcaseHitEffect, at = new Vector3(1, 2, 3) },
                new { message = "OnEffectSplash", played = GameDesignData.EffectSamples.showcaseSplashEffect, at = new Vector3(-4, 0, 9) },
            };
            foreach (var h in hits)
            {
                panel.SendMessageWithValue(h.message, new CollisionParam(panel, h.at));
                EffectComponent played = registry.Effects[h.played][0];
                Assert.IsTrue(played.gameObject.activeSelf, h.message + " plays " + h.played);
                LayeredEffectKit.AreNear(h.at, played.Layers[0].EmitOffset, 1e-5f, h.message + ": where the particle hit");
            }

            EffectComponent a = registry.Effects[GameDesignData.EffectSamples.showcaseHitEffect][0];
            EffectComponent b = registry.Effects[GameDesignData.EffectSamples.showcaseSplashEffect][0];
            GameObject holder = new GameObject("Targets"), target = new GameObject("Target"), info = new GameObject("Help");
            made.AddRange(new[] { holder, target, info });
            target.transform.parent = holder.transform;
            showcase.WatchedEffectA = a;
            showcase.WatchedEffectB = b;
            showcase.TargetHolder = holder;
            showcase.InfoObject = info;
            BehaviourProbe.RunFrames(1);
            a.Deactivate();
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(holder.activeSelf && target.activeSelf, "one watched effect still runs: the targets stay");
            b.Deactivate();
            BehaviourProbe.RunFrames(1);
            Assert.IsFalse(holder.activeSelf || target.activeSelf, "both ended: the targets and their holder are put away");
            BehaviourProbe.RunFrames(246);
            Assert.IsTrue(info.activeSelf, "the help stays for 5 s");
            BehaviourProbe.RunFrames(2);
            Assert.IsFalse(info.activeSelf, "and goes after them");
        });
    }

    // The auto-activate list starts every effect of its list at the start; the sphere feeder
    // puts its material on the renderer with the colour and the sphere (position, half the mean
    // scale) and makes the main camera render depth, and says so when its object has no
    // renderer.
    public static void TheSmallSamplesStartTheirEffectsAndFeedTheirSphere()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            var effects = new EffectComponent[2];
            for (int i = 0; i < effects.Length; ++i)
                effects[i] = Idle(Looping(made, "Listed " + i));
            GameObject lister = new GameObject("Auto");
            made.Add(lister);
            AutoActivateEffects auto = (AutoActivateEffects)lister.AddComponentOfType(typeof(AutoActivateEffects));
            auto.EffectList = new[] { effects[0], null, effects[1] };
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(effects[0].gameObject.activeSelf && effects[1].gameObject.activeSelf, "every listed effect starts, past an empty entry");

            GameObject cameraObject = new GameObject("Main camera");
            made.Add(cameraObject);
            cameraObject.tag = "MainCamera";
            Camera main = (Camera)cameraObject.AddComponent("Camera");
            Assert.IsTrue(Camera.main == main, "the main camera");
            GameObject sphere = new GameObject("Sphere");
            made.Add(sphere);
            sphere.transform.position = new Vector3(1, 2, 3);
            sphere.transform.localScale = new Vector3(2, 4, 6);
            sphere.AddComponent("MeshRenderer");
            Material feed = LayeredEffectKit.LayerMaterial("Feed");
            SphereMaterialFeeder feeder = (SphereMaterialFeeder)sphere.AddComponentOfType(typeof(SphereMaterialFeeder));
            feeder.FeedMaterial = feed;
            feeder.FeedColor = Color.cyan;
            Assert.AreEqual(DepthTextureMode.Depth, main.depthTextureMode, "enabling asks the main camera for depth");
            Assert.AreEqual(10f, feeder.Radius, "10 until the first update");
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(((Renderer)sphere.renderer).sharedMaterial == feed, "the renderer draws with the feed material");
            Assert.AreEqual(2f, feeder.Radius, "half the mean scale");
            Assert.AreEqual(new Vector4(1, 2, 3, 2), feed.GetVectorByName(GameDesignData.EffectSamples.sphereProperty), "the sphere reaches the material");
            Assert.IsTrue(feed.GetColorByName(GameDesignData.EffectSamples.sphereColorProperty) == Color.cyan, "and its colour");

            GameObject bare = new GameObject("Bare");
            made.Add(bare);
            List<string> log = LogCapture.During(() =>
            {
                bare.AddComponentOfType(typeof(SphereMaterialFeeder));
                BehaviourProbe.RunFrames(2);
            });
            Assert.AreEqual("Error:" + string.Format(GameDesignData.EffectSamples.sphereRendererMissingMessage, "Bare"), string.Join(" | ", log.ToArray()),
                            "one error without a renderer, and no exception after");
        });
    }
}

// What the orbit camera's vertical axis read in this frame's updates.
public class VerticalAxisRecorder : MonoBehaviour
{
    public float Axis;

    void Update()
    {
        Axis = Input.GetAxis(GameDesignData.EffectSamples.orbitVerticalAxis);
    }
}
