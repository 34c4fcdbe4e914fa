using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The development behaviours: the grid stress test's table and motion, the randomness experiments
// against their closed forms on a seed, and that with the dev setting off none of them acts.
public static class TestDevBehaviours
{
    static void WithDev(bool dev, Action body)
    {
        bool kept = GameDesignData.devSettings;
        GameDesignData.devSettings = dev;
        try
        {
            body();
        }
        finally
        {
            GameDesignData.devSettings = kept;
        }
    }

    static void WithSeed(int seed, Action body)
    {
        int kept = VortaEngine.Random.seed;
        VortaEngine.Random.seed = seed;
        try
        {
            body();
        }
        finally
        {
            VortaEngine.Random.seed = kept;
        }
    }

    public static void TheGridTakesTheFloorOfTheRootAsRowsAndFillsColumnsByDivision()
    {
        // count, rows, columns (0 x 0 refused)
        int[,] cases = { { 1000, 31, 32 }, { 1, 1, 1 }, { 2, 1, 2 }, { 16, 4, 4 }, { 24, 4, 6 }, { 99, 9, 11 },
                         { 2147395600, 46340, 46340 }, { 0, 0, 0 }, { -4, 0, 0 } };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            int rows, columns;
            bool made = GridStressTest.GridSize(cases[i, 0], out rows, out columns);
            Assert.AreEqual(cases[i, 1] + "x" + cases[i, 2] + " " + (cases[i, 1] > 0),
                            rows + "x" + columns + " " + made, "grid of " + cases[i, 0]);
        }
    }

    sealed class GridRig
    {
        public GameObject holder, prefab, a, b;
        public GridStressTest grid;

        public GridRig(int count)
        {
            BehaviourProbe.ResetFrames();
            prefab = new GameObject("Cell");
            a = new GameObject("A");
            a.transform.position = new Vector3(0, 10, 0);
            b = new GameObject("B");
            b.transform.position = new Vector3(30, 0, 0);
            holder = new GameObject("Grid");
            grid = (GridStressTest)holder.AddComponentOfType(typeof(GridStressTest));
            grid.prefab = prefab;
            grid.cornerA = a.transform;
            grid.cornerB = b.transform;
            grid.count = count;
        }

        public void Drop()
        {
            foreach (GameObject o in new[] { holder, prefab, a, b })
                VortaEngine.Object.DestroyImmediateNoFlag(o);
        }
    }

    // Seven asked: 2 rows of 3 (one left out), spaced 10 across and 5 down from corner A at depth 1,
    // each then offset by the game time's small circle.
    public static void TheGridLaysItsCellsBetweenTheCornersAndShakesThemOnGameTime()
    {
        WithDev(true, () => {
            var rig = new GridRig(7);
            try
            {
                BehaviourProbe.RunFrames(3);
                Assert.AreEqual(6, rig.grid.instances.Count, "2 x 3 cells");
                float t = Time.time;
                var offset = new Vector3(0.005F * Mathf.Sin(t), 0.005F * Mathf.Cos(t), 0);
                for (int i = 0; i < 6; ++i)
                {
                    Transform cell = rig.grid.instances[i];
                    Assert.IsTrue(cell.parent == rig.holder.transform, "cell " + i + " under the grid");
                    Vector3 expected = new Vector3(10 * (i % 3), 10 - 5 * (i / 3), 1) + offset;
                    Vector3 at = cell.localPosition;
                    Assert.IsTrue(Math.Abs(at.x - expected.x) < 1e-4 && Math.Abs(at.y - expected.y) < 1e-4 &&
                                  at.z == 1, "cell " + i + " at " + expected + ", not " + at);
                }
            }
            finally
            {
                rig.Drop();
            }
        });
    }

    public static void WithoutTheDevSettingTheGridMakesNothingAndALackingGridSaysSo()
    {
        WithDev(false, () => {
            var rig = new GridRig(1000);
            try
            {
                List<string> log = LogCapture.During(() => BehaviourProbe.RunFrames(2));
                Assert.AreEqual(0, rig.grid.instances.Count + rig.holder.transform.childCount, "no cells");
                Assert.AreEqual(0, log.Count, "and no line: " + string.Join(" | ", log.ToArray()));
            }
            finally
            {
                rig.Drop();
            }
        });
        WithDev(true, () => {
            var rig = new GridRig(0);
            try
            {
                List<string> log = LogCapture.During(() => BehaviourProbe.RunFrames(1));
                Assert.AreEqual(0, rig.grid.instances.Count, "a count of 0 makes no cell");
                Assert.IsTrue(log.Exists(l => l.Contains("GridStressTest")), "and is logged");
            }
            finally
            {
                rig.Drop();
            }
        });
    }

    static void Near(double expected, double standardError, double actual, string what)
    {
        Assert.IsTrue(Math.Abs(actual - expected) <= 4 * standardError,
                      what + ": " + actual + " not within 4 standard errors (" + standardError + ") of " + expected);
    }

    // Closed forms: E|X - 100| = 7.563022 (sd 5.727189) for X ~ Binomial(1000, 0.1), summed exactly
    // over the distribution; a symmetric walk leaves a band of 20 on either side with chance 1/2;
    // 10,000,000 draws at 0.0002061856 expect 2,061.856; at least two wins of 99 in 100 steps at
    // 0.01 (the only way above 199 coins) has chance 1 - 0.99^100 - 0.99^99 = 0.264238.
    public static void TheExperimentsMeetTheirClosedFormsOnASeed()
    {
        WithDev(true, () => WithSeed(102, () => LogCapture.During(() => {
            Near(7.563022354995379, 5.727188914104384 / Math.Sqrt(10000), RandomnessTests.Uniformity(10000), "uniformity");
            int low, high;
            Assert.IsTrue(RandomnessTests.FirstPassage(10000, out low, out high), "the walks run");
            Assert.AreEqual(10000, low + high, "every walk ends on one side");
            Near(0.5, Math.Sqrt(0.25 / 10000), low / 10000.0, "first passage low");
            Near(2061.856, Math.Sqrt(2061.856 * (1 - 0.0002061856)), RandomnessTests.RandomTestSuccesses(0.0002061856F, 10000000),
                 "RandomTest successes");
            double share = 1 - Math.Pow(0.99, 100) - Math.Pow(0.99, 99);
            Near(share, Math.Sqrt(share * (1 - share) / 10000), RandomnessTests.DoublingShare(10000), "share above 199");
            Near(0.1, Math.Sqrt(0.09 / 1000), RandomnessTests.ChanceShare(0.1F, 1000), "Chance(0.1)");
        })));
    }

    public static void TheByteCounterWrapsAfter255()
    {
        WithDev(true, () => {
            List<string> log = LogCapture.During(() => {
                List<int> values = RandomnessTests.ByteCounter();
                // 300 steps: 251..255 at steps 251-255, wrap at 256, then 1..44: nothing more above 250.
                Assert.AreEqual("251,252,253,254,255", string.Join(",", values.ConvertAll(v => v.ToString()).ToArray()), "values above 250");
            });
            Assert.AreEqual(5, log.FindAll(l => l.Contains("Byte counter")).Count, "one line each");
        });
    }

    // The walk plot keeps a cube per tenth step and a second run replaces them.
    public static void TheWalkPlotReplacesItsCubes()
    {
        WithDev(true, () => WithSeed(7, () => {
            var holder = new GameObject("Randomness");
            var tests = (RandomnessTests)holder.AddComponentOfType(typeof(RandomnessTests));
            try
            {
                LogCapture.During(() => tests.RandomWalkPlot());
                GameObject first = tests.walkCubes[0];
                Assert.AreEqual(1000, tests.walkCubes.Count, "a cube every tenth step");
                Assert.AreEqual(0f, first.transform.position.x, "x counts the cubes");
                Assert.IsTrue(Math.Abs(first.transform.position.y) == 1, "the first cube one step from the start");
                LogCapture.During(() => tests.RandomWalkPlot());
                Assert.AreEqual(1000, tests.walkCubes.Count, "the second run keeps its own");
                Assert.IsTrue(first == null, "and destroyed the first run's");
            }
            finally
            {
                foreach (GameObject cube in tests.walkCubes)
                    VortaEngine.Object.DestroyImmediateNoFlag(cube);
                VortaEngine.Object.DestroyImmediateNoFlag(holder);
            }
        }));
    }

    public static void WithoutTheDevSettingNoExperimentRunsOrLogs()
    {
        WithDev(false, () => {
            int low, high;
            List<string> log = LogCapture.During(() => {
                Assert.AreEqual(-1.0, RandomnessTests.Uniformity(10), "uniformity");
                Assert.IsFalse(RandomnessTests.FirstPassage(10, out low, out high), "first passage");
                Assert.AreEqual(-1L, RandomnessTests.RandomTestSuccesses(0.5F, 10), "RandomTest");
                Assert.AreEqual(-1L, RandomnessTests.DecideTotals(100, 100, 10), "Decide");
                Assert.AreEqual(-1.0, RandomnessTests.DoublingShare(10), "doubling");
                Assert.AreEqual(-1.0, RandomnessTests.ChanceShare(0.1F, 10), "Chance");
                Assert.AreEqual(-1L, RandomnessTests.MultiEntryTotal(new[] { 100, 50 }), "multi-entry");
                Assert.IsNull(RandomnessTests.ByteCounter(), "byte counter");
            });
            Assert.AreEqual(0, log.Count, "no line: " + string.Join(" | ", log.ToArray()));
        });
    }

    // Two GUI passes: the windows drawn, and the log.
    static string DrawnWindows(out List<string> log)
    {
        string windows = "";
        log = LogCapture.During(() => {
            for (int i = 0; i < 2; ++i)
                GUIProbe.Repaint();
            windows = GUIProbe.Windows();
        });
        return windows;
    }

    // The cheat window makes credits from nothing: only with the dev setting does it draw its
    // window or change the local player's coins; off, both stay as they were.
    public static void TheCheatWindowDrawsAndMovesCoinsOnlyWithTheDevSetting()
    {
        SessionTestKit.Begin("CheatWindow");
        // The GUI manager first: behaviours added after it take part in its passes.
        GUIProbe.InstallWith(true);
        bool ownScreen = GUIProbe.UseScreen(640, 480);
        try
        {
            BehaviourProbe.ResetFrames();
            SessionTestKit.SeatedGame();
            var cheats = (CheatWindow)new GameObject("Cheats").AddComponentOfType(typeof(CheatWindow));
            cheats.shown = true;
            cheats.skin = LayoutHost.BarSkin();
            BehaviourProbe.RunFrames(1);
            foreach (bool dev in new[] { false, true })
                WithDev(dev, () => {
                    List<string> log;
                    string windows = DrawnWindows(out log);
                    // The test host has no built-in resource file (no default font), so only
                    // exceptions count here.
                    Assert.AreEqual(0, log.FindAll(l => l.StartsWith("Exception:")).Count, "no exception: " + string.Join(" | ", log.ToArray()));
                    Assert.AreEqual(dev, windows.StartsWith("0@"), "window 0 drawn with dev " + dev + ": " + windows);
                    int before = GameFacade.GetCoins();
                    Assert.AreEqual(dev, cheats.AddCoins(1000), "adding answers dev " + dev);
                    Assert.AreEqual(before + (dev ? 1000 : 0), GameFacade.GetCoins(), "1000 made with dev " + dev);
                    Assert.AreEqual(dev, cheats.AddCoins(-1000), "taking");
                    Assert.AreEqual(before, GameFacade.GetCoins(), "and taken back");
                    // 250 more first (none with dev off), so that a clear is seen.
                    cheats.AddCoins(250);
                    Assert.AreEqual(dev, cheats.ClearCoins(), "clearing");
                    Assert.AreEqual(dev ? 0 : before, GameFacade.GetCoins(), "clear leaves 0 with dev " + dev);
                    Assert.IsFalse(cheats.LevelUp(), "no session manager, no level change");
                });
        }
        finally
        {
            if (ownScreen)
                GUIProbe.UseScreen(0, 0);
            GUIProbe.Uninstall();
            SessionTestKit.End();
        }
    }

    // The one-line behaviours: with the dev setting each does its one thing; off, none acts,
    // draws or logs.
    public static void TheSmallDevBehavioursActOnlyWithTheDevSetting()
    {
        float keptScale = Time.timeScale;
        GUIProbe.InstallWith(true);
        bool ownScreen = GUIProbe.UseScreen(640, 480);
        var holder = new GameObject("Dev");
        var prefab = new GameObject("Made");
        try
        {
            BehaviourProbe.ResetFrames();
            foreach (bool dev in new[] { false, true })
                WithDev(dev, () => {
                    var chain = (DelegateChainTest)holder.AddComponentOfType(typeof(DelegateChainTest));
                    var coroutines = (CoroutineChainTest)holder.AddComponentOfType(typeof(CoroutineChainTest));
                    var stack = (InstanceStackTest)holder.AddComponentOfType(typeof(InstanceStackTest));
                    var scale = (TimeScaleField)holder.AddComponentOfType(typeof(TimeScaleField));
                    var rotation = (RotationLogButton)holder.AddComponentOfType(typeof(RotationLogButton));
                    stack.prefab = prefab;
                    List<string> log = LogCapture.During(() => {
                        BehaviourProbe.RunFrames(1);
                        Assert.AreEqual(dev ? 4 : 0, chain.InvokeChain(), "the chain answers its last function");
                        Assert.AreEqual(dev, scale.ApplyText("2.5"), "a new scale is set");
                        Assert.AreEqual(dev ? 2.5f : keptScale, Time.timeScale, "the time scale");
                        Assert.IsFalse(scale.ApplyText("2.5") || scale.ApplyText("fast"), "the same or no number sets nothing");
                        Time.timeScale = keptScale;
                        Assert.AreEqual(dev, stack.Push() && stack.Push(), "two instances");
                        Assert.AreEqual(dev, stack.Pop(), "one taken back");
                        Assert.AreEqual(dev ? 1 : 0, stack.instances.Count, "one left");
                        Assert.AreEqual(dev, stack.Pop(), "the last taken back");
                        Assert.IsFalse(stack.Pop(), "an empty stack has nothing to take");
                        Assert.AreEqual(dev, rotation.LogRotation(), "the rotation logged");
                        Assert.AreEqual(dev, coroutines.StartChain(), "the coroutine chain starts");
                        BehaviourProbe.RunFrames(3);
                        // Off, their GUI passes touch nothing (not even the skin the host lacks).
                        if (!dev)
                            GUIProbe.Repaint();
                    });
                    Assert.AreEqual(0, log.FindAll(l => l.StartsWith("Exception:")).Count, "no exception");
                    Assert.AreEqual(dev ? 3 : 0, log.FindAll(l => l.Contains("Coroutine chain link")).Count,
                                    "a link a frame with dev " + dev);
                    if (!dev)
                        Assert.AreEqual(0, log.FindAll(l => !l.Contains("from the resource file") && !l.Contains("default font")).Count,
                                        "off, nothing logged: " + string.Join(" | ", log.ToArray()));
                    foreach (MonoBehaviour b in new MonoBehaviour[] { chain, coroutines, stack, scale, rotation })
                        VortaEngine.Object.DestroyImmediateNoFlag(b);
                });
            Assert.AreEqual(7, new IntHolder(7).value, "the holder keeps its argument");
        }
        finally
        {
            Time.timeScale = keptScale;
            VortaEngine.Object.DestroyImmediateNoFlag(holder);
            VortaEngine.Object.DestroyImmediateNoFlag(prefab);
            if (ownScreen)
                GUIProbe.UseScreen(0, 0);
            GUIProbe.Uninstall();
        }
    }

    // The start-time converters and the restart button: on, a swimmer's radius and speed and a
    // path's children's local positions are scaled by 384, the camera takes 16:9 and the restart is refused with the line saying
    // restarting is off; off, nothing changes and nothing is logged.
    public static void TheStartBehavioursAndTheRestartButtonActOnlyWithTheDevSetting()
    {
        foreach (bool dev in new[] { false, true })
            WithDev(dev, () => {
                BehaviourProbe.ResetFrames();
                var fish = new GameObject("Fish");
                var swimmer = (Swimmer)fish.AddComponentOfType(typeof(Swimmer));
                swimmer.radius = 1;
                swimmer.speed = 2;
                var holder = new GameObject("Dev");
                var view = (Camera)holder.AddComponentOfType(typeof(Camera));
                view.aspect = 1.25f;
                try
                {
                    var scaler = (SwimmerUnitScaler)holder.AddComponentOfType(typeof(SwimmerUnitScaler));
                    scaler.targets = new[] { fish, null, holder };
                    var path = new GameObject("Path");
                    var point = new GameObject("Point");
                    point.transform.parent = path.transform;
                    point.transform.localPosition = new Vector3(1, -2, 0.5F);
                    point.transform.parent = path.transform;
                    path.transform.parent = holder.transform;
                    var pathScaler = (PathUnitScaler)holder.AddComponentOfType(typeof(PathUnitScaler));
                    pathScaler.targets = new[] { path, null, fish };
                    holder.AddComponentOfType(typeof(AspectSetter));
                    var restart = (RestartButton)holder.AddComponentOfType(typeof(RestartButton));
                    List<string> log = LogCapture.During(() => {
                        BehaviourProbe.RunFrames(2);
                        Assert.IsFalse(restart.Restart(), "no restart here");
                    });
                    Assert.AreEqual(dev ? "384 768" : "1 2", swimmer.radius + " " + swimmer.speed, "swimmer with dev " + dev);
                    Assert.AreEqual(dev ? new Vector3(384, -768, 192) : new Vector3(1, -2, 0.5F), point.transform.localPosition,
                                    "a path's child with dev " + dev);
                    Assert.AreEqual(Vector3.zero, path.transform.localPosition, "the path itself stays");
                    Assert.AreEqual(dev ? 1.7777778f : 1.25f, view.aspect, "aspect with dev " + dev);
                    Assert.AreEqual(dev, log.Exists(l => l.Contains("restarting is off")), "the refusal logged with dev " + dev);
                    Assert.AreEqual(dev ? 2 : 0, log.FindAll(l => l.Contains("Screen width: ") || l.Contains("Screen height: ")).Count,
                                    "the screen size logged with dev " + dev);
                    if (!dev)
                        Assert.AreEqual(0, log.Count, "off, nothing logged: " + string.Join(" | ", log.ToArray()));
                }
                finally
                {
                    VortaEngine.Object.DestroyImmediateNoFlag(holder);
                    VortaEngine.Object.DestroyImmediateNoFlag(fish);
                }
            });
    }

    // The fire benchmark presses and releases fire on all six seats and counts each seat's shots;
    // off, it joins no event, presses nothing and counts nothing.
    public static void TheFireBenchmarkHoldsEverySeatsFireOnlyWithTheDevSetting()
    {
        foreach (bool dev in new[] { false, true })
            WithDev(dev, () => {
                BehaviourProbe.ResetFrames();
                var keys = new List<string>();
                FishGameManager.SeatKeyHandler listen = (index, key, down) => keys.Add(index + ":" + key + (down ? "v" : "^"));
                FishGameManager.SeatKey += listen;
                var holder = new GameObject("Bench");
                var seat = new GameObject("Seat3");
                try
                {
                    var bench = (FireBenchmark)holder.AddComponentOfType(typeof(FireBenchmark));
                    var player = (Player)seat.AddComponentOfType(typeof(Player));
                    player.seatIndex = 3;
                    List<string> log = LogCapture.During(() => {
                        BehaviourProbe.RunFrames(1);
                        Assert.AreEqual(dev, bench.Begin(), "started");
                        for (int i = 0; i < 12; ++i)
                            if (FishGameManager.GunFired != null)
                                FishGameManager.GunFired(player, null, 1);
                        // Seats of other scenes may answer the pressed keys with shots of their own.
                        long sum = 0;
                        if (bench.shots != null)
                            foreach (int n in bench.shots)
                                sum += n;
                        string line = bench.Stop();
                        Assert.AreEqual(dev, line != null && line.Contains("shots per seat ") && sum >= 12, "the shots over 6 seats: " + line);
                    });
                    // Other scenes may leave a smaller seat count; every seat of the current one is pressed.
                    var expected = new List<string>();
                    foreach (string edge in new[] { "v", "^" })
                        for (int s = 0; s < GameConstants.PlayerCount; ++s)
                            expected.Add(s + ":4" + edge);
                    Assert.AreEqual(dev ? string.Join(" ", expected.ToArray()) : "",
                                    string.Join(" ", keys.ToArray()), "the fire keys with dev " + dev);
                    if (dev)
                        Assert.IsTrue(bench.shots[3] >= 12, "seat 3's shots counted: " + bench.shots[3]);
                    else
                        Assert.AreEqual(0, log.FindAll(l => l.Contains("Fire benchmark")).Count, "off, no line");
                }
                finally
                {
                    FishGameManager.SeatKey -= listen;
                    VortaEngine.Object.DestroyImmediateNoFlag(holder);
                    VortaEngine.Object.DestroyImmediateNoFlag(seat);
                }
                Assert.IsTrue(FishGameManager.GunFired == null ||
                              Array.IndexOf(FishGameManager.GunFired.GetInvocationList(), null) < 0 &&
                              !Array.Exists(FishGameManager.GunFired.GetInvocationList(), d => d.Target is FireBenchmark),
                              "the destroyed benchmark left the fire event");
            });
    }

    // The object dump counts by type, most first, and leaves out types held once; off, nothing.
    public static void TheObjectDumpListsTypesHeldTwiceOrMoreMostFirst()
    {
        var made = new List<GameObject>();
        for (int i = 0; i < 3; ++i)
            made.Add(new GameObject("Dumped" + i));
        var holder = new GameObject("Dump");
        made.Add(holder);
        var dump = (Test_MemoryLeak)holder.AddComponentOfType(typeof(Test_MemoryLeak));
        dump.verbose = true;
        try
        {
            WithDev(false, () => Assert.IsNull(dump.Dump(), "off, no dump"));
            WithDev(true, () => {
                List<Test_MemoryLeak.TypeNum> pairs = null;
                List<string> log = LogCapture.During(() => pairs = dump.Dump());
                int gameObjects = pairs.Find(p => p.type == typeof(GameObject)).count;
                Assert.IsTrue(gameObjects >= 4, "the four game objects at least: " + gameObjects);
                for (int i = 0; i < pairs.Count; ++i)
                    Assert.IsTrue(pairs[i].count >= 2 && (i == 0 || pairs[i - 1].count >= pairs[i].count), "pair " + i + " held twice, in order");
                Assert.IsFalse(pairs.Exists(p => p.type == typeof(Test_MemoryLeak)), "the dump itself is held once");
                Assert.IsTrue(log.Exists(l => l.Contains("Game object: Dumped2")), "verbose names the game objects");
                Assert.IsTrue(log.Exists(l => l.Contains("GameObject: " + gameObjects)), "the count logged");
            });
        }
        finally
        {
            foreach (GameObject o in made)
                VortaEngine.Object.DestroyImmediateNoFlag(o);
        }
    }

    // A catalogue of two kinds, each prefab a fish with a swimmer, under a generator of a fresh manager.
    static FishGenerator NewGenerator(string caseName, out GameObject[] prefabs)
    {
        FishGameManager manager = M.NewManager(caseName, 7, false);
        GameObject holder = M.Made(new GameObject("Generator"));
        var generator = (FishGenerator)holder.AddComponentOfType(typeof(FishGenerator));
        var catalogue = (FishCatalogue)holder.AddComponentOfType(typeof(FishCatalogue));
        prefabs = new GameObject[2];
        for (int i = 0; i < prefabs.Length; ++i)
        {
            prefabs[i] = M.Made(new GameObject("Kind" + i));
            prefabs[i].SetActive(false);
            prefabs[i].AddComponentOfType(typeof(Fish));
            prefabs[i].AddComponentOfType(typeof(Swimmer));
        }
        catalogue.prefabs = prefabs;
        generator.catalogue = catalogue;
        manager.Generator = generator;
        Time.captureFramerate = 60;
        return generator;
    }

    // At 60 frames a second the spawner places a fish every sixth frame (a tenth of a second), the
    // catalogue's kinds in turn, at its own position and turn, swimming; off, it places none.
    public static void TheFishSpawnerPlacesTheCatalogueInTurnEveryTenthOfASecond()
    {
        foreach (bool dev in new[] { false, true })
            M.Run(() => {
                GameObject[] prefabs;
                FishGenerator generator = NewGenerator("FishSpawner" + dev, out prefabs);
                GameDesignData.devSettings = dev;
                GameObject holder = M.Made(new GameObject("Spawner"));
                holder.transform.position = new Vector3(100, -50, 850);
                holder.transform.rotation = Quaternion.EulerDegrees(0, 0, 30);
                var spawner = (TestFishSpawner)holder.AddComponentOfType(typeof(TestFishSpawner));
                spawner.generator = generator;
                var made = new List<Fish>();
                // Frame times are floats: a tenth of a second is six frames, or seven where the sum falls short.
                for (int frame = 0; frame < 40; ++frame)
                {
                    BehaviourProbe.RunFrames(1);
                    // The instances of the inactive prefabs are inactive too.
                    foreach (Fish fish in Resources.FindObjectsOfTypeAll<Fish>())
                        if (fish.gameObject.name.EndsWith("(Clone)") && !made.Contains(fish))
                            made.Add(fish);
                }
                foreach (Fish fish in made)
                    M.Made(fish.gameObject);
                if (!dev)
                {
                    Assert.AreEqual(0, made.Count, "off, no fish");
                    Assert.IsNull(spawner.Spawn(), "nor when asked");
                    return;
                }
                Assert.IsTrue(made.Count >= 5 && made.Count <= 7, "a fish each tenth of a second over 40 frames: " + made.Count);
                for (int i = 0; i < made.Count; ++i)
                {
                    Fish fish = made[i];
                    Assert.AreEqual(prefabs[i % 2].name + "(Clone)", fish.gameObject.name, "fish " + i + "'s kind in turn");
                    Assert.AreEqual(holder.transform.position, fish.transform.position, "fish " + i + " at the spawner");
                    Assert.IsTrue(Quaternion.AngleDegrees(holder.transform.rotation, fish.transform.rotation) < 1e-3F, "fish " + i + " turned as it");
                    Assert.AreEqual(1, fish.GetSwimmer().State, "fish " + i + " swimming");
                }
            });
    }

    // The delayed destroy waits a second of game time; its start logs the record's integer.
    public static void TheDelayedDestroyWaitsASecond()
    {
        foreach (bool dev in new[] { false, true })
            M.Run(() => {
                M.NewManager("DelayedDestroy" + dev, 7, false);
                Time.captureFramerate = 60;
                GameDesignData.devSettings = dev;
                GameObject holder = M.Made(new GameObject("Delayed"));
                GameObject target = M.Made(new GameObject("Target"));
                var test = (DelayedDestroyTest)holder.AddComponentOfType(typeof(DelayedDestroyTest));
                test.referenced = new IntHolder(41);
                List<string> log = LogCapture.During(() => {
                    BehaviourProbe.RunFrames(1);
                    test.StartCoroutine("DestroyLater", target);
                    BehaviourProbe.RunFrames(57);
                });
                Assert.AreEqual(dev, log.Exists(l => l.Contains("Delayed destroy test, value: 41")), "the start's line with dev " + dev);
                Assert.IsTrue(target != null, "still there after 57 frames");
                BehaviourProbe.RunFrames(5);
                Assert.AreEqual(dev, target == null, "destroyed a second on with dev " + dev);
            });
    }

    // The pool dump sums the live fish over the kind tables and sizes the other four tables.
    public static void ThePoolDumpCountsTheGeneratorsTables()
    {
        M.Run(() => {
            GameObject[] prefabs;
            FishGenerator generator = NewGenerator("PoolStats", out prefabs);
            var logger = (PoolStatsLogger)M.Made(new GameObject("Pool")).AddComponentOfType(typeof(PoolStatsLogger));
            Assert.IsNull(logger.LogStats(), "off, no dump");
            GameDesignData.devSettings = true;
            generator.liveByKind = new Dictionary<int, Fish>[FishGenerator.KindSlots];
            generator.liveByKind[0] = new Dictionary<int, Fish> { { 1, null }, { 2, null } };
            generator.liveByKind[200] = new Dictionary<int, Fish> { { 3, null } };
            generator.fishById = new Dictionary<int, Fish> { { 1, null }, { 2, null }, { 3, null }, { 4, null } };
            generator.schoolLeaders = new Dictionary<int, Swimmer> { { 5, null } };
            generator.specialQueue = new Queue<Fish>(new Fish[] { null, null });
            generator.listedKindFish = null;
            List<string> log = null;
            int[] counts = null;
            log = LogCapture.During(() => counts = logger.LogStats());
            Assert.AreEqual("3 4 1 2 0", string.Join(" ", Array.ConvertAll(counts, c => c.ToString())), "the five counts");
            Assert.AreEqual(5, log.FindAll(l => l.Contains("Pool stats, ")).Count, "a line each");
        });
    }

    static string Area(string[] areas, int index) { return areas[index]; }

    // The odds window's areas: the cut table, the stored difficulty's entry, the cut now and the
    // seats' coins summed past the 32-bit range; both statistics windows draw only with the dev setting.
    public static void TheStatisticsWindowsShowTheOddsAndTheManagersCount()
    {
        M.Run(() => {
            FishGameManager manager = M.NewManager("StatsWindows", 7, false);
            GameDataStore store = manager.GetDataStore();
            store.Difficulty.SetNow((DifficultyLevel)3);
            GameConstants.PlayerCount = 3;
            int[] coins = { 2000000000, 2000000000, 7 };
            for (int seat = 0; seat < coins.Length; ++seat)
                store.Coins[seat].SetNow(coins[seat]);
            manager.FishCount = 17;
            float keptCut = KillDecision.Cut;
            KillDecision.Cut = 0.05F;
            var odds = (OddsStatsWindow)M.Made(new GameObject("Odds")).AddComponentOfType(typeof(OddsStatsWindow));
            BehaviourProbe.RunFrames(1);
            try
            {
                string[] areas = odds.Areas();
                string table = string.Join(" ", Array.ConvertAll(GameDesignData.Hits.cutTable, v => v.ToString(System.Globalization.CultureInfo.InvariantCulture)));
                Assert.AreEqual(table, Area(areas, 0), "the five cuts");
                Assert.AreEqual(GameDesignData.Hits.cutTable[3].ToString(System.Globalization.CultureInfo.InvariantCulture), Area(areas, 1), "difficulty 3's");
                Assert.AreEqual(KillDecision.Cut.ToString(System.Globalization.CultureInfo.InvariantCulture), Area(areas, 2), "the cut now");
                Assert.AreEqual("4000000007", Area(areas, 3), "three seats' coins in 64 bits");
                Assert.AreEqual("17", ManagerStatsWindow.Shown(), "the manager's live fish");
            }
            finally
            {
                KillDecision.Cut = keptCut;
            }
            VortaEngine.Object.DestroyImmediateNoFlag(odds);
            GUIProbe.InstallWith(true);
            bool ownScreen = GUIProbe.UseScreen(640, 480);
            try
            {
                foreach (Type window in new[] { typeof(OddsStatsWindow), typeof(ManagerStatsWindow) })
                {
                    var behaviour = (MonoBehaviour)M.Made(new GameObject(window.Name)).AddComponentOfType(window);
                    // The test host has no built-in skin.
                    if (behaviour is OddsStatsWindow)
                        ((OddsStatsWindow)behaviour).skin = LayoutHost.BarSkin();
                    else
                        ((ManagerStatsWindow)behaviour).skin = LayoutHost.BarSkin();
                    BehaviourProbe.RunFrames(1);
                    foreach (bool dev in new[] { false, true })
                    {
                        GameDesignData.devSettings = dev;
                        List<string> log;
                        string windows = DrawnWindows(out log);
                        Assert.AreEqual(0, log.FindAll(l => l.StartsWith("Exception:")).Count, "no exception: " + string.Join(" | ", log.ToArray()));
                        Assert.AreEqual(dev, windows.StartsWith("0@"), window.Name + " drawn with dev " + dev + ": " + windows);
                    }
                    // A scene's shorter list of texts, or none, leaves labels empty and throws nothing.
                    if (behaviour is OddsStatsWindow)
                        foreach (string[] texts in new[] { new[] { "Odds", "Cut table" }, null })
                        {
                            ((OddsStatsWindow)behaviour).texts = texts;
                            List<string> log;
                            string windows = DrawnWindows(out log);
                            Assert.AreEqual(0, log.FindAll(l => l.StartsWith("Exception:")).Count, "short texts: " + string.Join(" | ", log.ToArray()));
                            Assert.IsTrue(windows.StartsWith("0@"), "drawn with short texts: " + windows);
                        }
                    VortaEngine.Object.DestroyImmediateNoFlag(behaviour);
                }
            }
            finally
            {
                if (ownScreen)
                    GUIProbe.UseScreen(0, 0);
                GUIProbe.Uninstall();
            }
        });
    }

    // The persistent value counts up from its start value, one each interval, into the database:
    // a second test made later reads what the first wrote. A field that is no number gives 0.1 s.
    public static void ThePersistentValueCountsUpIntoTheDatabase()
    {
        M.Run(() => {
            M.NewManager("PersistentValueTest", 7, false);
            Time.captureFramerate = 60;
            var off = (PersistentValueTest)M.Made(new GameObject("Off")).AddComponentOfType(typeof(PersistentValueTest));
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(off.value == null && !off.StartCounting(), "off, no value and no count");
            GameDesignData.devSettings = true;
            var test = (PersistentValueTest)M.Made(new GameObject("Count")).AddComponentOfType(typeof(PersistentValueTest));
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(0, test.shown, "nothing stored yet");
            test.startValue = 40;
            test.interval = 0.25F;
            Assert.IsTrue(test.StartCounting(), "counting");
            // 41 at once, then one more each quarter of a second (15 frames at 60 a second).
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(41, test.value.Value, "the first count at once");
            BehaviourProbe.RunFrames(31);
            Assert.AreEqual(43, test.value.Value, "two more after half a second");
            VortaEngine.Object.DestroyImmediateNoFlag(test.gameObject);
            var again = (PersistentValueTest)M.Made(new GameObject("Again")).AddComponentOfType(typeof(PersistentValueTest));
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(43, again.shown, "read back from the database");
            foreach (string text in new[] { "fast", "", null })
            {
                again.interval = 3;
                again.SetInterval(text);
                Assert.AreEqual(0.1F, again.interval, "'" + text + "' restores 0.1 s");
            }
            again.SetInterval("0.5");
            Assert.AreEqual(0.5F, again.interval, "a number is taken");
        });
    }

    // The coroutine toggle starts its routine by name and stops it on the next press; off, the
    // button does nothing.
    public static void TheCoroutineToggleStartsAndStopsItsRoutine()
    {
        M.Run(() => {
            var test = (CoroutineToggleTest)M.Made(new GameObject("Toggle")).AddComponentOfType(typeof(CoroutineToggleTest));
            Assert.AreEqual("1 10 False", test.first + " " + test.second + " " + test.running, "as made");
            Assert.IsFalse(test.Toggle() || test.running, "off, nothing");
            GameDesignData.devSettings = true;
            List<string> log = LogCapture.During(() => {
                Assert.IsTrue(test.Toggle() && test.running, "started");
                BehaviourProbe.RunFrames(2);
                Assert.IsTrue(test.Toggle() && !test.running, "stopped");
                BehaviourProbe.RunFrames(1);
            });
            Assert.AreEqual(0, log.Count, "no complaint: " + string.Join(" | ", log.ToArray()));
        });
    }

    // The language button switches the stored language between the two and tells the game once
    // each press; off, neither.
    public static void TheLanguageButtonSwitchesTheStoredLanguageAndTellsTheGame()
    {
        M.Run(() => {
            FishGameManager manager = M.NewManager("LanguageToggle", 7, false);
            GameDataStore store = manager.GetDataStore();
            store.Language.SetNow(Language.English);
            var heard = new List<Language>();
            FishGameManager.LanguageHandler listen = language => heard.Add(language);
            FishGameManager.LanguageChanged += listen;
            try
            {
                var button = (LanguageToggleButton)M.Made(new GameObject("Language")).AddComponentOfType(typeof(LanguageToggleButton));
                Assert.IsFalse(button.Toggle(), "off, no switch");
                Assert.AreEqual(Language.English, store.Language.Value, "off, English kept");
                GameDesignData.devSettings = true;
                Assert.IsTrue(button.Toggle(), "switched");
                Assert.AreEqual(Language.German, store.Language.Value, "German");
                Assert.IsTrue(button.Toggle(), "switched back");
                Assert.AreEqual(Language.English, store.Language.Value, "English again");
                Assert.AreEqual("German,English", string.Join(",", heard.ConvertAll(l => l.ToString()).ToArray()), "told once each");
            }
            finally
            {
                FishGameManager.LanguageChanged -= listen;
            }
        });
    }

    // The camera button zeroes the main camera's effect and restores it a tenth of a second later;
    // a second press in between keeps the first value. Off, or without an effect, nothing changes.
    public static void TheCheatWindowsCameraButtonBlanksTheEffectForATenthOfASecond()
    {
        M.Run(() => {
            BehaviourProbe.ResetFrames();
            Time.captureFramerate = 60;
            var cheats = (CheatWindow)M.Made(new GameObject("Cheats")).AddComponentOfType(typeof(CheatWindow));
            GameDesignData.devSettings = true;
            Assert.IsFalse(cheats.BlankCameraEffect(), "no main camera, nothing to blank");
            GameObject view = M.Made(new GameObject("Main"));
            view.tag = "MainCamera";
            view.AddComponentOfType(typeof(Camera));
            Assert.IsFalse(cheats.BlankCameraEffect(), "a camera without an effect");
            var effect = (CameraAmountEffect)view.AddComponentOfType(typeof(CameraAmountEffect));
            effect.amount = 0.75F;
            GameDesignData.devSettings = false;
            Assert.IsFalse(cheats.BlankCameraEffect(), "off, nothing");
            Assert.AreEqual(0.75F, effect.amount, "off, kept");
            GameDesignData.devSettings = true;
            Assert.IsTrue(cheats.BlankCameraEffect(), "blanked");
            Assert.AreEqual(0F, effect.amount, "zero at once");
            BehaviourProbe.RunFrames(3);
            Assert.IsTrue(cheats.BlankCameraEffect(), "pressed again");
            BehaviourProbe.RunFrames(4);
            Assert.AreEqual(0F, effect.amount, "still zero a tenth of a second after the first press");
            BehaviourProbe.RunFrames(4);
            Assert.AreEqual(0.75F, effect.amount, "the first value back after the second press's tenth");
        });
    }

    // A window disabled or destroyed before the tenth is up gives the effect its value back.
    public static void ACheatWindowGoneBeforeTheRestoreGivesTheCameraEffectBack()
    {
        var endings = new Dictionary<string, Action<CheatWindow>> {
            { "disabled", cheats => cheats.enabled = false },
            { "destroyed", cheats => VortaEngine.Object.Destroy(cheats.gameObject, 0.0F) },
        };
        foreach (KeyValuePair<string, Action<CheatWindow>> ending in endings)
            M.Run(() => {
                BehaviourProbe.ResetFrames();
                Time.captureFramerate = 60;
                GameDesignData.devSettings = true;
                var cheats = (CheatWindow)M.Made(new GameObject("Cheats")).AddComponentOfType(typeof(CheatWindow));
                GameObject view = M.Made(new GameObject("Main"));
                view.tag = "MainCamera";
                view.AddComponentOfType(typeof(Camera));
                var effect = (CameraAmountEffect)view.AddComponentOfType(typeof(CameraAmountEffect));
                effect.amount = 0.5F;
                Assert.IsTrue(cheats.BlankCameraEffect(), ending.Key + ": blanked");
                BehaviourProbe.RunFrames(1);
                ending.Value(cheats);
                BehaviourProbe.RunFrames(12);
                Assert.AreEqual(0.5F, effect.amount, ending.Key + ": the value is back");
            });
    }
}

/// A camera effect of one float for the cheat window's camera button.
public class CameraAmountEffect : MonoBehaviour, IScreenEffectAmount
{
    public float amount;
    public float Amount { get { return amount; } set { amount = value; } }
}
