extern alias VortaScript;

using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using AreaSpawner = VortaScript::AreaSpawner;
using ConstantMover = VortaScript::ConstantMover;
using ConstantSpinner = VortaScript::ConstantSpinner;
using DebrisMotion = VortaScript::DebrisMotion;
using DelayedActivator = VortaScript::DelayedActivator;
using EmitterBurst = VortaScript::EmitterBurst;
using EmitterScaler = VortaScript::EmitterScaler;
using FpsCounter = VortaScript::FpsCounter;
using PointerPlacer = VortaScript::PointerPlacer;
using SmallTimedDestroyer = VortaScript::TimedDestroyer;

// Marks the clones of a test prefab: each copy that wakes is listed until it goes.
public class SpawnMark : MonoBehaviour
{
    public static readonly List<SpawnMark> live = new List<SpawnMark>();

    void Awake()
    {
        live.Add(this);
    }

    void OnDestroy()
    {
        live.Remove(this);
    }
}

// The small behaviours of the second script module (Assembly-VortaScript) in the player loop, on
// frames of a fixed capture rate and a seeded generator.
public static class TestSmallScripts
{
    const int kMouseButton0 = 323;
    const int kTab = 9;

    static void OnFrames(int framesPerSecond, Action<List<GameObject>> test)
    {
        BehaviourProbe.ResetFrames();
        Time.captureFramerate = framesPerSecond;
        int keptSeed = VortaEngine.Random.seed;
        VortaEngine.Random.seed = 134;
        List<GameObject> made = new List<GameObject>();
        try
        {
            test(made);
        }
        finally
        {
            foreach (GameObject gone in made)
                if (gone)
                    VortaEngine.Object.DestroyImmediate(gone, true);
            SpawnMark.live.RemoveAll(mark => !mark);
            foreach (SpawnMark clone in SpawnMark.live.ToArray())
                VortaEngine.Object.DestroyImmediate(clone.gameObject, true);
            SpawnMark.live.Clear();
            BehaviourProbe.ReleaseRealTime();
            VortaEngine.Random.seed = keptSeed;
            Time.captureFramerate = 0;
        }
    }

    static GameObject Make(List<GameObject> made, string name)
    {
        GameObject made1 = new GameObject(name);
        made.Add(made1);
        return made1;
    }

    // A prefab stand-in whose copies mark themselves; the template's own mark is not counted.
    static GameObject Prefab(List<GameObject> made, string name)
    {
        GameObject prefab = Make(made, name);
        prefab.AddComponentGeneric<SpawnMark>();
        SpawnMark.live.Clear();
        return prefab;
    }

    static ParticleEmitter Emitter(List<GameObject> made, string name)
    {
        GameObject holder = Make(made, name);
        ParticleEmitter emitter = holder.AddComponent("EllipsoidParticleEmitter") as ParticleEmitter;
        Assert.IsNotNull(emitter, "a legacy emitter");
        return emitter;
    }

    static void Near(float expected, float actual, float tolerance, string what)
    {
        Assert.IsTrue(Math.Abs(expected - actual) <= tolerance, what + ": expected " + expected + ", got " + actual);
    }

    static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        Assert.IsTrue((expected - actual).magnitude <= tolerance, what + ": expected " + expected + ", got " + actual);
    }

    static void SameTurn(Quaternion expected, Quaternion actual, string what)
    {
        Assert.IsTrue(Math.Abs(Quaternion.Dot(expected, actual)) > 1 - 1e-5f, what + ": expected " + expected + ", got " + actual);
    }

    // With 3 over 1 s the spawner spawns once its time passes 1/3, 2/3, 1 and 4/3 s (frames of
    // 1/8 s: frames 3, 6, 9 and 11), four objects; with a count of 0 its interval is infinite.
    public static void TheAreaSpawnerSpawnsOneMoreThanItsCountAndNoneWithACountOfZero()
    {
        var cases = new[]
        {
            new { count = 3, spawns = new[] { 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4 } },
            new { count = 0, spawns = new int[20] },
        };
        foreach (var c in cases)
            OnFrames(8, made =>
            {
                GameObject seed = Prefab(made, "Seed");
                AreaSpawner spawner = Make(made, "Spawner").AddComponentGeneric<AreaSpawner>();
                spawner.prefabs = new[] { seed };
                spawner.spawnCount = c.count;
                for (int frame = 0; frame < c.spawns.Length; ++frame)
                {
                    BehaviourProbe.RunFrames(1);
                    Assert.AreEqual(c.spawns[frame], SpawnMark.live.Count, "count " + c.count + ": spawned after frame " + (frame + 1));
                }
                if (c.count == 0)
                    Assert.IsTrue(float.IsPositiveInfinity(spawner.interval), "an infinite interval");
            });
    }

    // Each spawn lies in the box of areaSize around the spawner, is turned by spawnAngles in its
    // own axes after taking the spawner's rotation, and the angles are the rotation quaternion's
    // components plus a draw within angleRange; randomizeOnce keeps the first angles, and
    // keepUnparented off hangs the copies under the spawner.
    public static void TheAreaSpawnerPlacesInItsBoxAndTurnsByQuaternionComponentsPlusItsRange()
    {
        foreach (bool once in new[] { false, true })
            OnFrames(8, made =>
            {
                GameObject seed = Prefab(made, "Seed");
                GameObject owner = Make(made, "Spawner");
                owner.transform.position = new Vector3(10, 20, 30);
                owner.transform.rotation = Quaternion.EulerDegrees(0, 90, 0);
                AreaSpawner spawner = owner.AddComponentGeneric<AreaSpawner>();
                spawner.prefabs = new[] { seed };
                spawner.areaSize = new Vector3(2, 4, 6);
                spawner.angleRange = new Vector3(10, 20, 30);
                spawner.randomizeOnce = once;
                spawner.keepUnparented = false;
                var angles = new List<Vector3>();
                for (int frame = 0; frame < 12; ++frame)
                {
                    int before = SpawnMark.live.Count;
                    BehaviourProbe.RunFrames(1);
                    if (SpawnMark.live.Count == before)
                        continue;
                    Transform clone = SpawnMark.live[SpawnMark.live.Count - 1].transform;
                    string what = (once ? "once" : "each") + ", spawn " + before;
                    Vector3 offset = clone.position - owner.transform.position;
                    Assert.IsTrue(Math.Abs(offset.x) <= 1 && Math.Abs(offset.y) <= 2 && Math.Abs(offset.z) <= 3, what + " in the box: " + offset);
                    Near(spawner.spawnPosition, clone.position, 1e-4f, what + " at the spawn position");
                    Quaternion q = owner.transform.rotation;
                    float[] parts = { q.x, q.y, q.z };
                    for (int i = 0; i < 3; ++i)
                        Assert.IsTrue(Math.Abs(spawner.spawnAngles[i] - parts[i]) <= spawner.angleRange[i] + 1e-4f,
                                      what + ": angle " + i + " " + spawner.spawnAngles[i] + " within the range of the quaternion's " + parts[i]);
                    SameTurn(q * Quaternion.EulerDegreesVector(spawner.spawnAngles), clone.rotation, what + " turned in its own axes");
                    Assert.IsTrue(clone.parent == owner.transform, what + " under the spawner");
                    angles.Add(spawner.spawnAngles);
                }
                Assert.AreEqual(4, angles.Count, "four spawns");
                bool allSame = angles.TrueForAll(a => a == angles[0]);
                Assert.AreEqual(once, allSame, once ? "the first angles are kept" : "each spawn draws its angles");
            });
    }

    static void PressKey(int key)
    {
        InputProbe.Frame();
        InputProbe.SetKey(key, true);
        BehaviourProbe.RunFrames(1);
        InputProbe.Frame();
        InputProbe.SetKey(key, false);
        BehaviourProbe.RunFrames(1);
    }

    // With three prefabs the next-item key and the up arrow step 1, 2, 0; the down arrow steps
    // back from 0 to 2; the label shows each index. Two keys in one frame step only once.
    public static void ThePointerPlacersKeysStepThroughItsPrefabsAndWrap()
    {
        OnFrames(10, made =>
        {
            InputProbe.Install();
            try
            {
                PointerPlacer placer = Make(made, "Placer").AddComponentGeneric<PointerPlacer>();
                placer.cursor = Make(made, "Cursor");
                placer.prefabs = new[] { Prefab(made, "A"), Prefab(made, "B"), Prefab(made, "C") };
                GameObject text = Make(made, "Label");
                placer.label = (GUIText)text.AddComponentOfType(typeof(GUIText));
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual("0", placer.label.text, "the label shows the index at start");
                var presses = new[] { new[] { kTab, 1 }, new[] { kTab, 2 }, new[] { kTab, 0 }, new[] { 274, 2 }, new[] { 274, 1 },
                                      new[] { 273, 2 }, new[] { 273, 0 } };
                foreach (int[] press in presses)
                {
                    PressKey(press[0]);
                    Assert.AreEqual(press[1], placer.index, "key " + press[0] + " gives " + press[1]);
                    Assert.AreEqual(press[1].ToString(), placer.label.text, "the label follows");
                }
                InputProbe.Frame();
                InputProbe.SetKey(kTab, true);
                InputProbe.SetKey(273, true);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(1, placer.index, "the key cooldown lets one step act in a frame");
            }
            finally
            {
                InputProbe.Uninstall();
            }
        });
    }

    // The pointer's ray meets a box in front of the main camera: the cursor moves to the hit,
    // and while button 0 is held a copy of the current prefab appears there every 0.1 s.
    public static void ThePointerPlacerMovesItsCursorToTheHitAndPlacesWhileTheButtonIsHeld()
    {
        OnFrames(16, made =>
        {
            InputProbe.Install();
            try
            {
                GameObject viewing = Make(made, "Main");
                viewing.tag = "MainCamera";
                Camera camera = (Camera)viewing.AddComponentOfType(typeof(Camera));
                GameObject wall = Make(made, "Wall");
                wall.transform.position = new Vector3(0, 0, 10);
                wall.transform.localScale = new Vector3(100, 100, 1);
                wall.AddComponentOfType(typeof(BoxCollider));
                PointerPlacer placer = Make(made, "Placer").AddComponentGeneric<PointerPlacer>();
                placer.cursor = Make(made, "Cursor");
                placer.prefabs = new[] { Prefab(made, "A") };
                Vector2 centre = new Vector2(camera.pixelWidth / 2f, camera.pixelHeight / 2f);
                InputProbe.SetMousePosition(centre.x, centre.y);
                BehaviourProbe.RunFrames(1);
                Near(new Vector3(0, 0, 9.5f), placer.cursor.transform.position, 1e-3f, "the cursor at the wall's face");
                Assert.AreEqual(0, SpawnMark.live.Count, "nothing placed without the button");
                var placed = new List<int>();
                for (int frame = 0; frame < 6; ++frame)
                {
                    InputProbe.Frame();
                    InputProbe.SetMousePosition(centre.x, centre.y);
                    InputProbe.SetKey(kMouseButton0, true);
                    BehaviourProbe.RunFrames(1);
                    placed.Add(SpawnMark.live.Count);
                }
                Assert.AreEqual("1 1 2 2 3 3", string.Join(" ", placed.ConvertAll(n => n.ToString()).ToArray()),
                                "frames of 1/16 s: a copy every other frame");
                foreach (SpawnMark copy in SpawnMark.live)
                    Near(new Vector3(0, 0, 9.5f), copy.transform.position, 1e-3f, "placed at the cursor");
            }
            finally
            {
                InputProbe.Uninstall();
            }
        });
    }

    // The activator switches its target and the target's children on once delay has passed.
    public static void TheDelayedActivatorSwitchesItsTargetOnAfterItsDelay()
    {
        OnFrames(4, made =>
        {
            GameObject target = Make(made, "Target");
            GameObject child = new GameObject("Child");
            child.transform.parent = target.transform;
            child.SetActive(false);
            target.SetActive(false);
            DelayedActivator activator = Make(made, "Activator").AddComponentGeneric<DelayedActivator>();
            activator.target = target;
            activator.delay = 1;
            var seen = new List<string>();
            for (int frame = 0; frame < 6; ++frame)
            {
                BehaviourProbe.RunFrames(1);
                seen.Add(target.activeSelf && child.activeSelf ? "on" : "off");
            }
            Assert.AreEqual("off off off off on on", string.Join(" ", seen.ToArray()), "on once the timer passes 1 s (frames of 1/4 s)");
            target.SetActive(false);
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(target.activeSelf, "and again every frame after");
        });
    }

    // The small module's TimedDestroyer destroys its object lifetime seconds after its start;
    // the game's class of that name keeps its own meaning (nothing at start).
    public static void TheSmallModulesTimedDestroyerDestroysAfterItsLifetime()
    {
        OnFrames(10, made =>
        {
            GameObject timed = Make(made, "Timed");
            timed.AddComponentGeneric<SmallTimedDestroyer>().lifetime = 0.5f;
            GameObject game = Make(made, "GameTimed");
            game.AddComponentGeneric<TimedDestroyer>();
            BehaviourProbe.RunFrames(4);
            Assert.IsTrue(timed, "still there after 0.4 s");
            BehaviourProbe.RunFrames(3);
            Assert.IsFalse(timed, "gone by 0.7 s");
            Assert.IsTrue(game, "the game's destroyer of the same name does nothing by itself");
            Assert.AreEqual(5f, Make(made, "Fresh").AddComponentGeneric<SmallTimedDestroyer>().lifetime, "lifetime 5 by default");
        });
    }

    // The mover translates in its own axes; the spinner turns about its own axes.
    public static void TheMoverAndTheSpinnerActInTheirOwnAxes()
    {
        OnFrames(8, made =>
        {
            GameObject moved = Make(made, "Moved");
            moved.transform.rotation = Quaternion.EulerDegrees(0, 0, 90);
            moved.AddComponentGeneric<ConstantMover>();
            GameObject spun = Make(made, "Spun");
            Quaternion start = Quaternion.EulerDegrees(0, 90, 0);
            spun.transform.rotation = start;
            spun.AddComponentGeneric<ConstantSpinner>();
            BehaviourProbe.RunFrames(8);
            Near(new Vector3(-1, 0, 0), moved.transform.position, 1e-4f, "1 unit along its own up, which is world -x");
            SameTurn(start * Quaternion.EulerDegrees(90, 0, 0), spun.transform.rotation, "90 degrees about its own x in 1 s");
        });
    }

    // From age 1 s on, a decay of 0.5 halves the velocity every frame (before, each frame scales
    // it by 1 - 0.5 age); the fall under gravity is in world axes while the flight is in the
    // object's own; a velocity axis below the threshold stops.
    public static void DebrisDecaysFromAgeOneAndFallsInWorldAxes()
    {
        OnFrames(8, made =>
        {
            GameObject debris = Make(made, "Debris");
            debris.transform.rotation = Quaternion.EulerDegrees(0, 0, 90);
            DebrisMotion motion = debris.AddComponentGeneric<DebrisMotion>();
            motion.velocity = new Vector3(0, 4, 0.0005f);
            motion.decay = 0.5f;
            Vector3 position = debris.transform.position;
            float before = 4;
            for (int frame = 1; frame <= 12; ++frame)
            {
                BehaviourProbe.RunFrames(1);
                float age = frame / 8f;
                float factor = age >= 1 ? 0.5f : 1 - 0.5f * age;
                Near(before * factor, motion.velocity.y, 1e-5f, "velocity at age " + age);
                Assert.AreEqual(0f, motion.velocity.z, "the axis below the threshold stopped");
                float fall = -10f * frame / 8f;
                Near(fall, motion.fallSpeed, 1e-4f, "fall speed at age " + age);
                Vector3 step = debris.transform.position - position;
                Near(new Vector3(-motion.velocity.y / 8f, fall / 8f, 0), step, 1e-4f, "the frame's move at age " + age);
                position = debris.transform.position;
                before = motion.velocity.y;
            }
        });
    }

    // The scaler multiplies the seven sizes and velocities of the legacy emitter once and leaves
    // the rest.
    public static void TheEmitterScalerScalesTheEmittersSevenValuesOnce()
    {
        OnFrames(10, made =>
        {
            ParticleEmitter emitter = Emitter(made, "Scaled");
            emitter.emit = false;
            emitter.minSize = 1;
            emitter.maxSize = 2;
            emitter.worldVelocity = new Vector3(1, 2, 3);
            emitter.localVelocity = new Vector3(4, 5, 6);
            emitter.rndVelocity = new Vector3(7, 8, 9);
            emitter.angularVelocity = 10;
            emitter.rndAngularVelocity = 11;
            emitter.minEnergy = 3;
            emitter.minEmission = 12;
            emitter.gameObject.AddComponentGeneric<EmitterScaler>().scale = 2;
            BehaviourProbe.RunFrames(3);
            Assert.AreEqual(2f, emitter.minSize, "min size");
            Assert.AreEqual(4f, emitter.maxSize, "max size");
            Assert.AreEqual(new Vector3(2, 4, 6), emitter.worldVelocity, "world velocity");
            Assert.AreEqual(new Vector3(8, 10, 12), emitter.localVelocity, "local velocity");
            Assert.AreEqual(new Vector3(14, 16, 18), emitter.rndVelocity, "random velocity");
            Assert.AreEqual(20f, emitter.angularVelocity, "angular velocity");
            Assert.AreEqual(22f, emitter.rndAngularVelocity, "random angular velocity");
            Assert.AreEqual(3f, emitter.minEnergy, "energy untouched");
            Assert.AreEqual(12f, emitter.minEmission, "emission untouched");
        });
    }

    // Delay 1 and duration 2: the emitter is held off for 1 s, emits at its saved rate, and from
    // 3 s to 4 s its emission fades to 0 (frames of 1/4 s).
    public static void TheEmitterBurstEmitsFromItsDelayAndFadesOverASecond()
    {
        OnFrames(4, made =>
        {
            ParticleEmitter emitter = Emitter(made, "Burst");
            emitter.minEmission = 40;
            emitter.maxEmission = 80;
            emitter.minEnergy = 10;
            emitter.maxEnergy = 10;
            EmitterBurst burst = emitter.gameObject.AddComponentGeneric<EmitterBurst>();
            burst.delay = 1;
            burst.duration = 2;
            var rows = new List<string>();
            for (int frame = 1; frame <= 18; ++frame)
            {
                BehaviourProbe.RunFrames(1);
                rows.Add((frame / 4f).ToString(System.Globalization.CultureInfo.InvariantCulture) + ":" + (emitter.emit ? "on" : "off") + " " + emitter.minEmission + "/" + emitter.maxEmission);
                if (frame == 3)
                    Assert.AreEqual(0, emitter.particleCount, "no particle before 1 s");
            }
            string expected = "0.25:off 40/80 0.5:off 40/80 0.75:off 40/80 1:on 40/80 1.25:on 40/80 1.5:on 40/80 1.75:on 40/80 " +
                              "2:on 40/80 2.25:on 40/80 2.5:on 40/80 2.75:on 40/80 3:on 40/80 3.25:on 30/60 3.5:on 20/40 " +
                              "3.75:on 10/20 4:on 0/0 4.25:on 0/0 4.5:on 0/0";
            Assert.AreEqual(expected, string.Join(" ", rows.ToArray()), "the emitter frame by frame");
            Assert.IsTrue(emitter.particleCount > 0, "particles were emitted");
        });
    }

    static void FrameAtRealTime(double seconds)
    {
        BehaviourProbe.SetRealTime(seconds);
        BehaviourProbe.RunFrames(1);
    }

    // 30 frames in a little over 1.0 s: the text object is made on the first update past the
    // interval, hidden, at the origin and offset (120, 55), and reads 30 frames per second and
    // 33.33 ms in the design's formats; it goes with the counter.
    public static void TheFpsCounterMakesItsLabelAfterItsIntervalAndShowsRateAndFrameTime()
    {
        OnFrames(30, made =>
        {
            FpsCounter counter = Make(made, "Counter").AddComponentGeneric<FpsCounter>();
            FrameAtRealTime(0);
            for (int frame = 2; frame < 30; ++frame)
                FrameAtRealTime((frame - 1) / 29.0);
            Assert.IsTrue(counter.label == null && GameObject.Find(GameDesignData.SmallScripts.fpsObjectName) == null,
                          "no text object within the first second");
            FrameAtRealTime(1.0000001);
            Assert.IsTrue(counter.label != null, "made on the first update past one second");
            GameObject holder = counter.label.gameObject;
            Assert.AreEqual(GameDesignData.SmallScripts.fpsObjectName, holder.name, "named as the design says");
            Assert.AreEqual((HideFlags)13, holder.hideFlags, "hidden, not saved, not editable");
            Assert.AreEqual(Vector3.zero, holder.transform.position, "at the origin");
            Assert.AreEqual(new Vector2(120, 55), counter.label.pixelOffset, "offset");
            string expected = (30.0).ToString(GameDesignData.SmallScripts.fpsNumberFormat, System.Globalization.CultureInfo.InvariantCulture) +
                              GameDesignData.SmallScripts.fpsSeparator +
                              (1000.0 / 30).ToString(GameDesignData.SmallScripts.msNumberFormat, System.Globalization.CultureInfo.InvariantCulture) +
                              GameDesignData.SmallScripts.msSuffix;
            Assert.AreEqual("30.0 fps, 33.33 ms", expected, "the design's formats");
            Assert.AreEqual(expected, counter.label.text, "rate and frame time");
            Assert.AreEqual(0, counter.frames, "the count starts again");
            VortaEngine.Object.DestroyImmediate(counter.gameObject, true);
            Assert.IsFalse(holder, "the text object goes with the counter");
        });
    }

    // Without what they act on (prefabs, the legacy emitter, a target, a cursor) the behaviours do
    // nothing, warn once naming their object, and throw nothing, frame after frame.
    public static void BehavioursWithoutTheirTargetsWarnOnceAndDoNothing()
    {
        var cases = new[]
        {
            new { name = "Spawner", cls = "AreaSpawner", what = GameDesignData.SmallScripts.missingPrefabs, make = (Action<GameObject>)(o =>
                  o.AddComponentGeneric<AreaSpawner>()) },
            new { name = "EmptySpawner", cls = "AreaSpawner", what = GameDesignData.SmallScripts.missingPrefabs, make = (Action<GameObject>)(o =>
                  o.AddComponentGeneric<AreaSpawner>().prefabs = new GameObject[0]) },
            new { name = "Placer", cls = "PointerPlacer", what = GameDesignData.SmallScripts.missingPrefabs, make = (Action<GameObject>)(o =>
                  o.AddComponentGeneric<PointerPlacer>().cursor = o) },
            new { name = "BlindPlacer", cls = "PointerPlacer", what = GameDesignData.SmallScripts.missingCursor, make = (Action<GameObject>)(o =>
                  o.AddComponentGeneric<PointerPlacer>().prefabs = new[] { o }) },
            new { name = "Scaler", cls = "EmitterScaler", what = GameDesignData.SmallScripts.missingEmitter, make = (Action<GameObject>)(o =>
                  o.AddComponentGeneric<EmitterScaler>()) },
            new { name = "Burst", cls = "EmitterBurst", what = GameDesignData.SmallScripts.missingEmitter, make = (Action<GameObject>)(o =>
                  o.AddComponentGeneric<EmitterBurst>()) },
            new { name = "Activator", cls = "DelayedActivator", what = GameDesignData.SmallScripts.missingTarget, make = (Action<GameObject>)(o =>
                  o.AddComponentGeneric<DelayedActivator>().delay = 0.1f) },
        };
        foreach (var c in cases)
            OnFrames(10, made =>
            {
                GameObject owner = Make(made, c.name);
                List<string> lines = LogCapture.During(() =>
                {
                    c.make(owner);
                    BehaviourProbe.RunFrames(40);
                });
                string warning = "Warning:" + string.Format(GameDesignData.SmallScripts.missingObjectMessage, c.cls, c.name, c.what);
                Assert.AreEqual(warning, string.Join("\n", lines.ToArray()), c.name + ": one warning and nothing else");
                Assert.AreEqual(0, SpawnMark.live.Count, c.name + ": nothing spawned");
            });
    }
}
