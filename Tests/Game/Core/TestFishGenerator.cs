using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VortaEngine;
using VortaEngineTests;
using Random = VortaEngine.Random;

// The fish generator in the player loop with a seeded Random: entry points against a brute-force
// ray-rectangle exit, weighted picks, the cap, the unique queue and its refill, two fields, the
// depth steps, the registries and the catalogue's limit of 256 kinds.
public static class TestFishGenerator
{
    const int Fps = 50;
    static readonly List<GameObject> s_Made = new List<GameObject>();
    static GameObject s_Templates;

    internal static GameObject Made(GameObject made)
    {
        s_Made.Add(made);
        return made;
    }

    internal static void Run(Action body)
    {
        int captureBefore = Time.captureFramerate;
        int seedBefore = Random.seed;
        BehaviourProbe.ResetFrames();
        Time.captureFramerate = Fps;
        Random.seed = 72;
        FishGameManager.GameState = 0;
        try
        {
            body();
        }
        finally
        {
            Time.captureFramerate = captureBefore;
            Random.seed = seedBefore;
            foreach (Fish fish in VortaEngine.Object.FindObjectsOfTypeGeneric<Fish>())
                if (fish != null)
                    VortaEngine.Object.DestroyImmediateNoFlag(fish.gameObject);
            foreach (GameObject made in s_Made)
                if (made != null)
                    VortaEngine.Object.DestroyImmediateNoFlag(made);
            s_Made.Clear();
            s_Templates = null;
            FishGameManager.GameState = 0;
        }
    }

    internal static FishGameManager Manager(int fields)
    {
        var manager = (FishGameManager)Made(new GameObject("Manager")).AddComponentOfType(typeof(FishGameManager));
        manager.FieldCount = fields;
        manager.FishArea = new Rect(-683 * fields, -384, 1366 * fields, 768);
        return manager;
    }

    // A fish template under an inactive holder: it never starts, its copies do.
    internal static Fish Template(string name, int kindIndex)
    {
        if (s_Templates == null)
        {
            s_Templates = Made(new GameObject("Templates"));
            s_Templates.SetActive(false);
        }
        GameObject go = Made(new GameObject(name));
        go.transform.parent = s_Templates.transform;
        var swimmer = (Swimmer)go.AddComponentOfType(typeof(Swimmer));
        swimmer.radius = 20;
        swimmer.speed = 0;
        var fish = (Fish)go.AddComponentOfType(typeof(Fish));
        fish.KindIndex = kindIndex;
        return fish;
    }

    internal static FishGenerator.FishGenerateData Entry(Fish prefab, int weight)
    {
        return new FishGenerator.FishGenerateData { prefab = prefab, Weight = weight };
    }

    static FishGenerator.IntervalRange Interval(float min, float max)
    {
        return new FishGenerator.IntervalRange { min = min, max = max };
    }

    // A generator with no loop sources but those given; every interval fixed unless given.
    internal static FishGenerator Generator(FishGameManager manager, params Fish[] catalogue)
    {
        GameObject go = Made(new GameObject("Generator"));
        var generator = (FishGenerator)go.AddComponentOfType(typeof(FishGenerator));
        var kinds = (FishCatalogue)go.AddComponentOfType(typeof(FishCatalogue));
        kinds.prefabs = Array.ConvertAll(catalogue, f => f.gameObject);
        generator.catalogue = kinds;
        generator.fishEntries = new FishGenerator.FishGenerateData[0];
        generator.specialEntries = new FishGenerator.FishGenerateData[0];
        generator.trainEntries = new FishGenerator.GroupGenerateData[0];
        if (manager != null)
            manager.Generator = generator;
        return generator;
    }

    static List<Fish> Live(string name)
    {
        var found = new List<Fish>();
        foreach (Fish fish in VortaEngine.Object.FindObjectsOfTypeGeneric<Fish>())
            if (fish.name == name && fish.Alive && fish.gameObject.activeInHierarchy)
                found.Add(fish);
        return found;
    }

    // Where a ray from the origin leaves the rectangle, by slabs.
    static Vector2 BruteExit(Rect area, Vector2 d)
    {
        double t = double.PositiveInfinity;
        if (d.x > 0) t = Math.Min(t, area.xMax / (double)d.x);
        if (d.x < 0) t = Math.Min(t, area.xMin / (double)d.x);
        if (d.y > 0) t = Math.Min(t, area.yMax / (double)d.y);
        if (d.y < 0) t = Math.Min(t, area.yMin / (double)d.y);
        return new Vector2((float)(d.x * t), (float)(d.y * t));
    }

    public static void EntryPointsMatchABruteForceRayRectangleExit()
    {
        Run(() =>
        {
            FishGenerator generator = Generator(null);
            foreach (Rect area in new[] { new Rect(-683, -384, 1366, 768), new Rect(-1366, -384, 2732, 768), new Rect(-200, -700, 1500, 900) })
            {
                generator.spawnArea = area;
                generator.edges = FishGenerator.EdgesOf(area);
                var directions = new List<Vector2> {
                    new Vector2(0, 1), new Vector2(1, 0), new Vector2(0, -1), new Vector2(-1, 0),
                    new Vector2(area.xMax, area.yMax).normalized, new Vector2(area.xMin, area.yMin).normalized,
                    new Vector2(area.xMin, area.yMax).normalized, new Vector2(area.xMax, area.yMin).normalized,
                };
                for (int i = 0; i < 4000; ++i)
                {
                    Vector3 p = Random.onUnitSphere;
                    directions.Add(new Vector2(p.x, p.y).normalized);
                }
                foreach (Vector2 d in directions)
                {
                    Vector2 found;
                    string what = "area " + area + " direction (" + d.x.ToString("R") + ", " + d.y.ToString("R") + ")";
                    Assert.IsTrue(generator.FindEntryPoint(d, out found), what + ": an entry point");
                    Vector2 expected = BruteExit(area, d);
                    Assert.IsTrue((found - expected).magnitude < 0.01F, what + ": " + found + ", brute force " + expected);
                }
                Vector2 none;
                Assert.IsFalse(generator.FindEntryPoint(Vector2.zero, out none), "no direction, no entry point");
                Assert.IsFalse(generator.FindEntryPoint(new Vector2(float.NaN, float.NaN), out none), "NaN, no entry point");
            }
            Vector2 point;
            var a = new FishGenerator.Segment(new Vector2(0, 0), new Vector2(10, 0));
            Assert.IsFalse(FishGenerator.IntersectSegments(a, new FishGenerator.Segment(new Vector2(0, 1), new Vector2(10, 1)), out point), "parallel");
            Assert.AreEqual(Vector2.zero, point, "parallel segments give (0, 0)");
            Assert.IsFalse(FishGenerator.IntersectSegments(a, new FishGenerator.Segment(new Vector2(20, -1), new Vector2(20, 1)), out point), "beyond the end");
        });
    }

    public static void AWeightedPickTakesTheFirstEntryAboveTheDrawAndNeverAWeightOfZero()
    {
        Run(() =>
        {
            FishGenerator generator = Generator(null);
            Fish a = Template("A", 0), b = Template("B", 1), c = Template("C", 2);
            generator.fishEntries = new[] { Entry(a, 100), Entry(b, 0), Entry(c, 100) };
            generator.RecomputeWeights();
            Assert.AreEqual(200, generator.fishTotalWeight, "total");
            Assert.AreEqual("100 100 200", string.Join(" ", Array.ConvertAll(generator.fishEntries, e => e.cumulativeWeight.ToString())), "cumulative weights");
            FishGenerator.FishGenerateData[] entries = generator.fishEntries;
            var cases = new[] { new { r = 0, pick = 0 }, new { r = 99, pick = 0 }, new { r = 100, pick = 2 }, new { r = 199, pick = 2 }, new { r = 200, pick = -1 } };
            foreach (var k in cases)
                Assert.AreEqual(k.pick, FishGenerator.FirstAbove(k.r, entries.Length, i => entries[i].cumulativeWeight), "draw " + k.r);
            generator.fishEntries = new[] { Entry(a, 0), Entry(b, 0) };
            generator.RecomputeWeights();
            Assert.AreEqual(-1, FishGenerator.FirstAbove(Random.RangeInt(0, generator.fishTotalWeight), 2, i => 0), "all weights 0: no entry");
        });
    }

    // In the loop: 100, 0, 100 spawns the first and third alike, never the second; the cap holds
    // and spawning goes on once a fish leaves; each fish starts one radius past its entry point,
    // facing inward, a depth step nearer than the one before.
    public static void TheFishLoopSpawnsByWeightUnderTheCapFromJustOutsideTheArea()
    {
        Run(() =>
        {
            FishGameManager manager = Manager(1);
            Fish a = Template("A", 0), b = Template("B", 1), c = Template("C", 2);
            FishGenerator generator = Generator(manager, a, b, c);
            generator.fishEntries = new[] { Entry(a, 100), Entry(b, 0), Entry(c, 100) };
            generator.fishInterval = Interval(0.04F, 0.04F);
            generator.maxFishPerScreen = 60;
            BehaviourProbe.RunFrames(1);
            generator.RestartGeneration();
            int highest = 0;
            float lastDepth = float.MaxValue;
            var seen = new HashSet<Fish>();
            Rect area = manager.FishArea;
            for (int frame = 0; frame < 200; ++frame)
            {
                BehaviourProbe.RunFrames(1);
                highest = Math.Max(highest, manager.FishCount);
                foreach (Fish fish in VortaEngine.Object.FindObjectsOfTypeGeneric<Fish>())
                {
                    if (fish.transform.parent != generator.transform || !seen.Add(fish))
                        continue;
                    Vector3 p = fish.transform.localPosition;
                    Vector2 d = new Vector2(p.x, p.y).normalized;
                    Vector2 exit = BruteExit(area, d);
                    Assert.IsTrue(Math.Abs(new Vector2(p.x, p.y).magnitude - exit.magnitude - 20) < 0.01F, fish.name + " at " + p + ": one radius past " + exit);
                    Vector3 facing = fish.transform.rotation * new Vector3(1, 0, 0);
                    Assert.IsTrue((new Vector2(facing.x, facing.y) + d).magnitude < 1e-3F, fish.name + ": faces inward, " + facing);
                    Assert.IsTrue(p.z < lastDepth && p.z >= 750, fish.name + ": depth " + p.z + " below " + lastDepth);
                    lastDepth = p.z;
                    Assert.AreEqual(1, fish.GetSwimmer().State, "swimming");
                    Assert.IsFalse(fish.name.Contains("Clone"), "named after the prefab: " + fish.name);
                }
            }
            Assert.AreEqual(60, highest, "the cap");
            Assert.AreEqual(0, Live("B").Count, "weight 0 never spawns");
            int first = Live("A").Count, third = Live("C").Count;
            Assert.IsTrue(first > 15 && third > 15, "both weighted entries spawn: " + first + ", " + third);
            Live("A")[0].Remove();
            BehaviourProbe.RunFrames(10);
            Assert.AreEqual(60, manager.FishCount, "a fish that left is replaced");
        });
    }

    public static void TwoFieldsDoubleTheCapAndHalveEveryInterval()
    {
        Run(() =>
        {
            FishGameManager manager = Manager(2);
            FishGenerator generator = Generator(manager);
            generator.fishInterval = Interval(1, 3);
            generator.specialInterval = Interval(2, 4);
            generator.trainInterval = Interval(6, 8);
            generator.schoolInterval = Interval(10, 20);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(200, generator.maxFish, "cap");
            Assert.AreEqual("0.5-1.5 1-2 3-4 5-10",
                            string.Join(" ", Array.ConvertAll(new[] { generator.fishInterval, generator.specialInterval, generator.trainInterval, generator.schoolInterval },
                                                              i => i.min + "-" + i.max)), "intervals");
            Assert.AreEqual(manager.FishArea, generator.spawnArea, "the manager's area");
        });
    }

    // Ten entries queue 8, three queue 3, one queues 1; heavy keys go first, ties in list order.
    public static void TheUniqueQueueTakesTheFrontOfAWeightedKeyOrder()
    {
        Run(() =>
        {
            FishGenerator generator = Generator(null);
            var cases = new[] { new { n = 10, queued = 8 }, new { n = 3, queued = 3 }, new { n = 1, queued = 1 }, new { n = 2, queued = 2 }, new { n = 20, queued = 15 } };
            foreach (var c in cases)
            {
                var entries = new FishGenerator.FishGenerateData[c.n];
                for (int i = 0; i < c.n; ++i)
                    entries[i] = Entry(Template("U" + i, i), i >= c.n - 2 ? 1000000 : 0);
                generator.specialEntries = entries;
                generator.specialQueue = new Queue<Fish>();
                generator.RefillSpecialQueue();
                string what = c.n + " entries";
                Assert.AreEqual(c.queued, generator.specialQueue.Count, what + ": queued");
                Fish[] queued = generator.specialQueue.ToArray();
                var expected = new List<string>();
                if (c.n >= 2)
                {
                    // The two heavy ones, larger key first, then the weight-0 ones in list order.
                    expected.Add(queued[0].name);
                    expected.Add(queued[1].name);
                    Assert.IsTrue(new HashSet<string> { queued[0].name, queued[1].name }.SetEquals(new[] { "U" + (c.n - 2), "U" + (c.n - 1) }), what + ": heavy first");
                    for (int i = 0; expected.Count < c.queued; ++i)
                        expected.Add("U" + i);
                }
                else
                    expected.Add("U0");
                Assert.AreEqual(string.Join(",", expected.ToArray()), string.Join(",", Array.ConvertAll(queued, f => f.name)), what + ": order");
            }
        });
    }

    // Over seeded refills each place of the queue holds each entry as often as the model's exact
    // chances of the keyed order say (chi-square at the 0.999 level, by the Wilson-Hilferty form),
    // and never an entry the model gives no chance there.
    public static void TheUniqueQueuesPlacesMatchTheModelOfItsKeyDraw()
    {
        string folder = Path.GetDirectoryName(typeof(TestFishGenerator).Assembly.Location);
        string[] lines = File.ReadAllLines(Path.Combine(Path.Combine(folder, ".."), Path.Combine("QueueReference", "QueueCases.txt")));
        const int Refills = 20000;
        int at = 0, cases = 0;
        while (at < lines.Length && lines[at].StartsWith("case "))
        {
            int n = int.Parse(lines[at++].Split(' ')[1]);
            string[] w = lines[at++].Split(' ');
            var chance = new double[n, n];
            for (int place = 0; place < n; ++place)
            {
                string[] row = lines[at++].Split(' ');
                for (int e = 0; e < n; ++e)
                    chance[place, e] = double.Parse(row[2 + e], CultureInfo.InvariantCulture);
            }
            string what = "weights " + string.Join(" ", w, 1, n);
            ++cases;
            Run(() =>
            {
                FishGenerator generator = Generator(null);
                var entries = new FishGenerator.FishGenerateData[n];
                var index = new Dictionary<Fish, int>();
                for (int e = 0; e < n; ++e)
                {
                    entries[e] = Entry(Template("Q" + e, e), int.Parse(w[1 + e]));
                    index[entries[e].prefab] = e;
                }
                generator.specialEntries = entries;
                Random.seed = 17 + cases;
                var counts = new int[n, n];
                int places = 0;
                for (int r = 0; r < Refills; ++r)
                {
                    generator.specialQueue = new Queue<Fish>();
                    generator.RefillSpecialQueue();
                    Fish[] queued = generator.specialQueue.ToArray();
                    places = queued.Length;
                    for (int place = 0; place < queued.Length; ++place)
                        ++counts[place, index[queued[place]]];
                }
                Assert.IsTrue(places > 1, what + ": a queue of several places");
                for (int place = 0; place < places; ++place)
                {
                    double chi = 0;
                    int cells = 0;
                    for (int e = 0; e < n; ++e)
                    {
                        double expected = chance[place, e] * Refills;
                        if (expected == 0)
                        {
                            Assert.AreEqual(0, counts[place, e], what + ": entry " + e + " has no chance at place " + place);
                            continue;
                        }
                        chi += (counts[place, e] - expected) * (counts[place, e] - expected) / expected;
                        ++cells;
                    }
                    int df = cells - 1;
                    if (df < 1)
                        continue;
                    double z = 3.0902, k = 2.0 / (9 * df);
                    double bound = df * Math.Pow(1 - k + z * Math.Sqrt(k), 3);
                    Assert.IsTrue(chi < bound, what + ": place " + place + " off the model, chi-square " + chi + " over " + df + " degrees (bound " + bound + ")");
                }
            });
        }
        Assert.AreEqual(4, cases, "the model's cases were read");
    }

    // A kind already alive is dequeued and skipped, not put back; the next pass takes the next.
    public static void TheUniqueLoopSkipsAKindThatIsAliveAndUsesItsPickUp()
    {
        Run(() =>
        {
            FishGameManager manager = Manager(1);
            Fish a = Template("UA", 3), b = Template("UB", 4);
            FishGenerator generator = Generator(manager, a, b);
            generator.specialEntries = new[] { Entry(a, 100), Entry(b, 100) };
            generator.specialInterval = Interval(1, 1);
            BehaviourProbe.RunFrames(1);
            var alive = (Fish)VortaEngine.Object.Instantiate(a);
            alive.name = "UA";
            Made(alive.gameObject);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(1, generator.liveByKind[3].Count, "kind 3 is alive");
            generator.specialQueue.Enqueue(a);
            generator.specialQueue.Enqueue(b);
            generator.RestartGeneration();
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual(1, Live("UA").Count, "no second fish of a live kind");
            Assert.AreEqual(0, Live("UB").Count, "and nothing else in that pass");
            Assert.AreEqual("UB", string.Join(",", Array.ConvertAll(generator.specialQueue.ToArray(), f => f.name)), "the skipped pick is used up");
            BehaviourProbe.RunFrames(Fps);
            Assert.AreEqual(1, Live("UB").Count, "the next pass spawns the next pick");
            for (int pass = 0; pass < 10; ++pass)
            {
                BehaviourProbe.RunFrames(Fps);
                Assert.AreEqual(1, Live("UA").Count, "pass " + pass + ": still one of kind 3");
                Assert.AreEqual(1, Live("UB").Count, "pass " + pass + ": still one of kind 4");
            }
        });
    }

    public static void TheDepthOffsetStepsDownAndRestartsBelowMinusOneHundred()
    {
        Run(() =>
        {
            FishGenerator generator = Generator(null);
            var seen = new Dictionary<int, float>();
            for (int call = 1; call <= 2002; ++call)
                seen[call] = generator.NextDepthOffset();
            var cases = new[] { new { call = 1, offset = -0.05F }, new { call = 2, offset = -0.1F }, new { call = 1000, offset = -50F },
                                new { call = 2000, offset = -100F }, new { call = 2001, offset = 0F }, new { call = 2002, offset = -0.05F } };
            foreach (var c in cases)
                Assert.IsTrue(Math.Abs(seen[c.call] - c.offset) < 1e-3F, "call " + c.call + ": " + seen[c.call] + ", expected " + c.offset);
        });
    }

    public static void RestartingWhileNotGeneratingLeavesTheLoopsAsTheyAre()
    {
        Run(() =>
        {
            FishGameManager manager = Manager(1);
            Fish a = Template("A", 0);
            FishGenerator generator = Generator(manager, a);
            generator.fishEntries = new[] { Entry(a, 100) };
            generator.fishInterval = Interval(0.2F, 0.2F);
            BehaviourProbe.RunFrames(1);
            generator.generating = false;
            generator.RestartGeneration();
            BehaviourProbe.RunFrames(30);
            Assert.AreEqual(0, manager.FishCount, "not started while off");
            generator.generating = true;
            generator.RestartGeneration();
            BehaviourProbe.RunFrames(30);
            int running = manager.FishCount;
            Assert.IsTrue(running >= 2, "running: " + running);
            generator.generating = false;
            generator.RestartGeneration();
            BehaviourProbe.RunFrames(30);
            Assert.IsTrue(manager.FishCount > running, "a restart while off keeps the loops running");
            int stops = 0;
            FishGameManager.NoArgumentHandler counter = () => ++stops;
            FishGameManager.GenerationStopped += counter;
            try
            {
                generator.StopGeneration();
            }
            finally
            {
                FishGameManager.GenerationStopped -= counter;
            }
            Assert.AreEqual(1, stops, "a stop is told");
            int stopped = manager.FishCount;
            BehaviourProbe.RunFrames(30);
            Assert.AreEqual(stopped, manager.FishCount, "and stops the loops");
            generator.ClearAllFish();
            Assert.AreEqual(0, manager.FishCount, "clearing removes every live fish");
        });
    }

    // Kinds up to 255 are filed; the catalogue's prefabs past 255 and a fish of kind 256 are
    // refused with an error.
    public static void KindsPastIndex255AreRefused()
    {
        Run(() =>
        {
            FishGameManager manager = Manager(1);
            var templates = new Fish[257];
            for (int i = 0; i < templates.Length; ++i)
                templates[i] = Template("K" + i, i);
            FishGenerator generator = Generator(manager, templates);
            BehaviourProbe.RunFrames(1);
            Fish[] prefabs = null;
            List<string> log = LogCapture.During(() => prefabs = generator.GetFishPrefabs());
            Assert.AreEqual(256, prefabs.Length, "the first 256 prefabs");
            Assert.IsTrue(prefabs[255] == templates[255], "index 255 is the last kind");
            Assert.IsTrue(log.Exists(l => l.StartsWith("Error:") && l.Contains("257") && l.Contains("K256")), "the refusal is an error naming the count and the first refused: " + string.Join(" | ", log.ToArray()));
            var last = (Fish)VortaEngine.Object.Instantiate(templates[255]);
            var past = (Fish)VortaEngine.Object.Instantiate(templates[256]);
            log = LogCapture.During(() => BehaviourProbe.RunFrames(1));
            Assert.AreEqual(1, generator.liveByKind[255].Count, "kind 255 is filed");
            Assert.IsTrue(log.Exists(l => l.StartsWith("Error:") && l.Contains("256")), "kind 256 is refused with an error: " + string.Join(" | ", log.ToArray()));
            Assert.AreEqual(2, manager.FishCount, "both fish are in play");
            past.Remove();
            last.Remove();
            Assert.AreEqual(0, generator.liveByKind[255].Count, "and unfiled on removal");
        });
    }

    public static void TheRegistriesFollowSpawnsRemovalsAndLeaders()
    {
        Run(() =>
        {
            FishGameManager manager = Manager(1);
            Fish listed = Template("Listed", 5), unlisted = Template("Unlisted", 5);
            listed.kind = GameDesignData.Generation.listedKind;
            unlisted.idListing = false;
            FishGenerator generator = Generator(manager, listed);
            BehaviourProbe.RunFrames(1);
            var one = (Fish)VortaEngine.Object.Instantiate(listed);
            var two = (Fish)VortaEngine.Object.Instantiate(unlisted);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(2, generator.liveByKind[5].Count, "both by kind");
            Assert.IsTrue(generator.fishById.ContainsKey(one.Id) && generator.fishById.Count == 1, "only the id-listed one by id");
            Assert.IsTrue(generator.listedKindFish.ContainsKey(one.instanceIdentifier) && generator.listedKindFish.Count == 1, "only the listed kind text");
            one.Remove();
            Assert.AreEqual(1, generator.liveByKind[5].Count, "removed by kind");
            Assert.AreEqual(0, generator.fishById.Count + generator.listedKindFish.Count, "and from the other maps");
            two.Remove();
            var leader = (Swimmer)Made(new GameObject("Leader")).AddComponentOfType(typeof(Swimmer));
            FishGameManager.SchoolLeaderSpawned(leader);
            Assert.IsTrue(generator.schoolLeaders.ContainsValue(leader), "a leader is filed");
            leader.transform.position = new Vector3(5000, 0, 0);
            BehaviourProbe.RunFrames(Fps / 2);
            Assert.AreEqual(0, generator.schoolLeaders.Count, "and unfiled once it leaves the area");
        });
    }

    // Each filed leader carries a remover for its own entry: the first check that finds it outside
    // unfiles it and only it, later checks while it stays outside change nothing, and a leader
    // that outlived its generator is unfiled from the generator that filed it again.
    public static void ALeaderLeavingTheAreaTakesOnlyItsOwnEntryOut()
    {
        Run(() =>
        {
            FishGameManager manager = Manager(1);
            FishGenerator first = Generator(manager, Template("A", 1));
            BehaviourProbe.RunFrames(1);
            var leaving = (Swimmer)Made(new GameObject("Leaving")).AddComponentOfType(typeof(Swimmer));
            var staying = (Swimmer)Made(new GameObject("Staying")).AddComponentOfType(typeof(Swimmer));
            FishGameManager.SchoolLeaderSpawned(leaving);
            FishGameManager.SchoolLeaderSpawned(staying);
            Assert.IsTrue(leaving.OutOfRange != null && leaving.OutOfRange.Target is LiveFishRemover,
                          "the leader's out-of-range callback is its remover");
            leaving.transform.position = new Vector3(5000, 0, 0);
            BehaviourProbe.RunFrames(Fps / 2);
            Assert.IsFalse(first.schoolLeaders.ContainsKey(leaving.instanceIdentifier), "the leader outside is unfiled");
            Assert.IsTrue(first.schoolLeaders.ContainsKey(staying.instanceIdentifier), "the one inside stays filed");
            first.schoolLeaders[leaving.instanceIdentifier] = leaving;
            Assert.AreEqual(2, first.schoolLeaders.Count, "filed by hand");
            BehaviourProbe.RunFrames(Fps / 2);
            Assert.AreEqual(1, first.schoolLeaders.Count, "each later check outside removes the entry again");

            VortaEngine.Object.DestroyImmediateNoFlag(first.gameObject);
            FishGenerator second = Generator(manager, Template("B", 2));
            BehaviourProbe.RunFrames(1);
            FishGameManager.SchoolLeaderSpawned(staying);
            Assert.AreEqual(2, staying.OutOfRange.GetInvocationList().Length, "the old generator's remover and the new one's");
            staying.transform.position = new Vector3(-5000, 0, 0);
            BehaviourProbe.RunFrames(Fps / 2);
            Assert.AreEqual(0, second.schoolLeaders.Count, "the new generator unfiles it; the gone one's remover does nothing");
        });
    }

    // A destroyed generator leaves the class-wide events: a reloaded scene's generator is the
    // only one filing fish.
    public static void ADestroyedGeneratorLeavesTheEvents()
    {
        Run(() =>
        {
            FishGameManager manager = Manager(1);
            Fish a = Template("A", 1);
            int before = FishGameManager.FishSpawned == null ? 0 : FishGameManager.FishSpawned.GetInvocationList().Length;
            FishGenerator old = Generator(manager, a);
            BehaviourProbe.RunFrames(1);
            VortaEngine.Object.DestroyImmediateNoFlag(old.gameObject);
            FishGenerator current = Generator(manager, a);
            BehaviourProbe.RunFrames(1);
            int after = FishGameManager.FishSpawned == null ? 0 : FishGameManager.FishSpawned.GetInvocationList().Length;
            Assert.AreEqual(before + 1, after, "one handler: the current generator's");
            VortaEngine.Object.Instantiate(a);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(1, current.liveByKind[1].Count, "the current generator files the fish");
        });
    }
}
