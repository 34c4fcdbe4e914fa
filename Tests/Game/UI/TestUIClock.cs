using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Threading;
using VortaEngine;
using VortaEngineTests;

// The UI clock, which the pointer manager advances every frame, the animator that runs on it,
// and the manager's one instance.
public static class TestUIClock
{
    // The longest paused frame the clock hands out: 1/15 s.
    const double kPausedFrameCap = 0.06666667;
    const string kShader = "Shader \"Game/UIClockTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    static GameObject ManagerObject()
    {
        qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
        return manager == null ? null : manager.gameObject;
    }

    // Paused, the clock hands out the real time of each frame, capped at 1/15 s; at another
    // time scale the engine's frame time undone by the scale.
    public static void TheClockRunsOnRealTimeWhileThePauseHoldsGameTime()
    {
        UITestKit.RegisterScripts();
        float scaleBefore = Time.timeScale;
        try
        {
            qirnUIPointerManager.Instance.AfterInput += () => {};
            Assert.AreEqual(Time.maximumDeltaTime, qirnUIClock.FrameTime, "the manager's creation resets the clock");
            BehaviourProbe.RunFrames(1);

            Time.timeScale = 0;
            // The frame before and the frame after a sleep: the clock's frame is at least the
            // sleep and at most the time around both frames, each held to the cap (a loaded
            // machine may oversleep past it).
            Stopwatch watch = new Stopwatch();
            foreach (int sleep in new[] { 10, 30, 45 })
            {
                watch.Reset();
                watch.Start();
                BehaviourProbe.RunFrames(1);
                // The sleep as the watch measures it: the runtime's sleep may wake a little early.
                double asleepFrom = watch.Elapsed.TotalSeconds;
                Thread.Sleep(sleep);
                double asleep = watch.Elapsed.TotalSeconds - asleepFrom;
                BehaviourProbe.RunFrames(1);
                double real = watch.Elapsed.TotalSeconds;
                float clock = qirnUIClock.FrameTime;
                Assert.IsTrue(clock >= Math.Min(asleep, kPausedFrameCap) - 0.0005 && clock <= Math.Min(real, kPausedFrameCap) + 0.0005,
                              "paused, " + sleep + " ms asleep (" + asleep + " s measured): the clock gives " + clock +
                              " s of at most " + real + " s");
            }
            Thread.Sleep(120);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(0.06666667f, qirnUIClock.FrameTime, "paused, a long frame is capped");

            Time.timeScale = 0.5f;
            BehaviourProbe.RunFrames(1);
            SpriteTestKit.AreNear(Time.deltaTime / 0.5f, qirnUIClock.FrameTime, 1e-6f, "time scale 0.5: the unscaled frame time");
            SpriteTestKit.AreNear(0.02f, qirnUIClock.FrameTime, 1e-5f, "one frame of 50 a second");
            Time.timeScale = 2;
            BehaviourProbe.RunFrames(1);
            SpriteTestKit.AreNear(0.02f, qirnUIClock.FrameTime, 1e-5f, "time scale 2: the unscaled frame time");
        }
        finally
        {
            Time.timeScale = scaleBefore;
            UITestKit.Destroy(new[] { ManagerObject() });
        }
    }

    // While input is off the manager raises nothing, and the clock still advances.
    public static void WithInputOffTheClockRunsAndNothingIsRaised()
    {
        UITestKit.RegisterScripts();
        float scaleBefore = Time.timeScale;
        try
        {
            qirnUIPointerManager manager = qirnUIPointerManager.Instance;
            int after = 0;
            manager.AfterInput += () => ++after;
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual(2, after, "raised after every poll");
            manager.InputActive = false;
            Assert.IsFalse(manager.InputActive, "off");
            Time.timeScale = 0;
            Stopwatch asleep = Stopwatch.StartNew();
            Thread.Sleep(20);
            asleep.Stop();
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(2, after, "not raised while input is off");
            Assert.IsTrue(qirnUIClock.FrameTime >= Math.Min(asleep.Elapsed.TotalSeconds, kPausedFrameCap) - 0.0005,
                          "the clock advanced: " + qirnUIClock.FrameTime + " s after " + asleep.Elapsed.TotalSeconds + " s asleep");
            manager.InputActive = true;
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(3, after, "raised again");
        }
        finally
        {
            Time.timeScale = scaleBefore;
            UITestKit.Destroy(new[] { ManagerObject() });
        }
    }

    // A looping clip of 10 frames at 10 a second on the UI-clock animator.
    sealed class Rig : IDisposable
    {
        public readonly qirnUIClockSpriteAnimator animator;
        readonly qirnSpriteAtlas atlas;
        readonly Material material;
        readonly GameObject holder;

        public Rig()
        {
            SpriteTestKit.RegisterScripts();
            UITestKit.RegisterScripts();
            material = new Material(kShader);
            var definitions = new qirnSpriteDef[10];
            for (int i = 0; i < definitions.Length; ++i)
                definitions[i] = SpriteTestKit.Quad("f" + i, 0, 0, 1, 1);
            atlas = SpriteTestKit.AtlasOf("Frames", material, definitions);
            holder = new GameObject("Animated");
            qirnBaseSprite.AddComponent<qirnQuadSprite>(holder, atlas, 0);
            qirnSpriteAnimationClipLibrary library = holder.AddComponentGeneric<qirnSpriteAnimationClipLibrary>();
            qirnSpriteAnimationClip clip = new qirnSpriteAnimationClip();
            clip.name = "loop";
            clip.wrapMode = qirnClipWrapMode.Repeat;
            clip.fps = 10;
            clip.frames = new qirnSpriteAnimationFrame[10];
            for (int i = 0; i < 10; ++i)
            {
                clip.frames[i] = new qirnSpriteAnimationFrame();
                clip.frames[i].atlas = atlas;
                clip.frames[i].spriteId = i;
            }
            library.clips = new[] { clip };
            animator = holder.AddComponentGeneric<qirnUIClockSpriteAnimator>();
            animator.library = library;
            animator.Play("loop");
        }

        // Clip seconds played by one more frame.
        public float Step()
        {
            double before = animator.clipTime;
            BehaviourProbe.RunFrames(1);
            return (float)((animator.clipTime - before) / 10);
        }

        public void Dispose()
        {
            SpriteTestKit.Destroy(holder, atlas.gameObject, material);
        }
    }

    public static void TheUIClockAnimatorPlaysAtRealSpeedWhilePaused()
    {
        float scaleBefore = Time.timeScale;
        using (Rig rig = new Rig())
        {
            try
            {
                rig.Step();
                // Without a manager nothing advances the clock: every frame plays its last value
                // (1/60 s in a process where no manager ran).
                Assert.IsTrue(qirnUIPointerManager.ExistingInstance == null, "no manager");
                float last = qirnUIClock.FrameTime;
                Time.timeScale = 0.25f;
                SpriteTestKit.AreNear(last, rig.Step(), 1e-6f, "without a manager, the clock's last value");
                SpriteTestKit.AreNear(last, rig.Step(), 1e-6f, "and again");
                Assert.AreEqual(last, qirnUIClock.FrameTime, "the clock kept its value");

                qirnUIPointerManager.Instance.AfterInput += () => {};
                Time.timeScale = 0;
                rig.Step();
                // Real time stepped by the test: the animator may run before the manager in a
                // frame and then plays the clock's value of the frame before, so the steps are
                // checked where that order cannot matter.
                double now = 1000.0;
                qirnUIClock.realTimeSource = () => now;
                qirnUIClock.Reset();
                now += 0.05;
                rig.Step();
                now += 0.05;
                rig.Step();
                for (int frame = 0; frame < 6; ++frame)
                {
                    now += 0.05;
                    SpriteTestKit.AreNear(0.05f, rig.Step(), 1e-5f, "paused, frame " + frame + ": the real 0.05 s");
                }
                double start = rig.animator.clipTime;
                now += 0.25;
                float longFrame = rig.Step();
                now += 0.05;
                longFrame += rig.Step();
                SpriteTestKit.AreNear(0.06666667f + 0.05f, longFrame, 1e-5f, "a frame of 0.25 s plays 1/15 s of it");
                Assert.AreEqual((int)(rig.animator.clipTime) % 10, rig.animator.CurrentFrame, "the frame follows the clip time");
                Assert.IsTrue(rig.animator.clipTime > start, "the clip moved on");

                // On the real stopwatch: never more clip than real time, at most 1/15 s a frame.
                qirnUIClock.realTimeSource = null;
                qirnUIClock.Reset();
                rig.Step();
                // The watch spans the frame whose clock tick starts the measured play.
                Stopwatch watch = Stopwatch.StartNew();
                rig.Step();
                start = rig.animator.clipTime;
                var steps = new List<float>();
                while (watch.Elapsed.TotalSeconds < 0.3)
                {
                    Thread.Sleep(15);
                    steps.Add(rig.Step());
                }
                double real = watch.Elapsed.TotalSeconds;
                float played = (float)((rig.animator.clipTime - start) / 10);
                Assert.IsTrue(played <= real + 0.001 && played > 0, "paused: " + played + " s of clip in " + real + " s of real time");
                foreach (float step in steps)
                    Assert.IsTrue(step > 0 && step <= 0.06666667f + 1e-6f, "each step at most 1/15 s: " + step);

                // The animator may run before the manager in a frame, and then plays the clock's
                // value of the frame before.
                Time.timeScale = 2;
                rig.Step();
                SpriteTestKit.AreNear(0.02f, rig.Step(), 1e-5f, "time scale 2: normal speed");
            }
            finally
            {
                qirnUIClock.realTimeSource = null;
                Time.timeScale = scaleBefore;
                UITestKit.Destroy(new[] { ManagerObject() });
            }
        }
    }

    // get_Instance makes one manager on its own object, kept across level loads; a second one
    // (as a later scene brings it) makes its legacy camera a UI camera and destroys itself.
    public static void OneManagerIsMadeAndKeptAcrossLevelLoads()
    {
        UITestKit.RegisterScripts();
        LevelProbe.InstallLevels(new[] { "Assets/First.scene", "Assets/Second.scene" });
        GameObject later = null;
        try
        {
            int before = VortaEngine.Object.FindObjectsOfType(typeof(GameObject)).Length;
            qirnUIPointerManager first = qirnUIPointerManager.Instance;
            Assert.IsTrue(first != null, "made");
            Assert.IsTrue(qirnUIPointerManager.Instance == first && qirnUIPointerManager.ExistingInstance == first, "the same one");
            Assert.AreEqual(before + 1, VortaEngine.Object.FindObjectsOfType(typeof(GameObject)).Length, "one game object more");
            Assert.AreEqual(1, VortaEngine.Object.FindObjectsOfType(typeof(qirnUIPointerManager)).Length, "one manager");

            Application.LoadLevel(1);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(1, Application.loadedLevel, "the level is in");
            Assert.IsTrue(qirnUIPointerManager.Instance == first, "kept across the load");

            later = new GameObject("Later scene");
            later.SetActive(false);
            Camera camera = (Camera)later.AddComponent("Camera");
            qirnUIPointerManager second = UITestKit.Add<qirnUIPointerManager>(later);
            second.legacyCamera = camera;
            second.legacyCameraMask = 1 << 5;
            List<string> errors = UITestKit.Errors(() => later.SetActive(true));
            Assert.AreEqual(0, errors.Count, "no error: " + string.Join(" | ", errors.ToArray()));
            BehaviourProbe.RunFrames(1);
            qirnUICamera made = (qirnUICamera)later.GetComponent(typeof(qirnUICamera));
            Assert.IsTrue(made != null && made.rayMask == 1 << 5, "the legacy camera became a UI camera with the legacy mask");
            Assert.IsTrue(second == null, "the second manager destroyed itself");
            Assert.IsTrue(qirnUIPointerManager.Instance == first, "the first stays");
            Assert.AreEqual(1, VortaEngine.Object.FindObjectsOfType(typeof(qirnUIPointerManager)).Length, "one manager");

            // Once the manager's object is gone, the next request makes a new one.
            UITestKit.Destroy(new[] { first.gameObject });
            Assert.IsTrue(qirnUIPointerManager.ExistingInstance == null, "destroyed counts as none");
            qirnUIPointerManager next = qirnUIPointerManager.Instance;
            Assert.IsTrue(next != null && next != first, "a new one");
        }
        finally
        {
            UITestKit.Destroy(new[] { later, ManagerObject() });
            LevelProbe.Uninstall();
        }
    }
}
