using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = TestFishGenerator;
using Random = VortaEngine.Random;

// Special fish in the player loop (60 frames a second, Random seeded): the growing fish's eating
// and its class-wide odds, schools around an invisible leader, trains in step behind a leader,
// and combo fish built from their candidates.
public static class TestSpecialFish
{
    internal const int Fps = 60;

    internal static void Run(Action body)
    {
        Kit.Run(() =>
        {
            Time.captureFramerate = Fps;
            GrowingFish.ResetClassState();
            try
            {
                body();
            }
            finally
            {
                GrowingFish.ResetClassState();
            }
        });
    }

    internal static void Seconds(float seconds)
    {
        BehaviourProbe.RunFrames((int)Math.Round(seconds * Fps));
    }

    // A live fish of the kind, with a trigger sphere, standing still at the point.
    static Fish LiveFish(string name, int kindIndex, int odds, Vector3 at)
    {
        GameObject go = Kit.Made(new GameObject(name));
        go.transform.position = at;
        var swimmer = (Swimmer)go.AddComponentOfType(typeof(Swimmer));
        swimmer.speed = 0;
        var sphere = (SphereCollider)go.AddComponentOfType(typeof(SphereCollider));
        sphere.isTrigger = true;
        var fish = (Fish)go.AddComponentOfType(typeof(Fish));
        fish.KindIndex = kindIndex;
        fish.odds = odds;
        return fish;
    }

    static GrowingFish Mouth(Fish owner, params Fish[] edible)
    {
        GameObject go = Kit.Made(new GameObject("Mouth"));
        go.transform.parent = owner.transform;
        var growing = (GrowingFish)go.AddComponentOfType(typeof(GrowingFish));
        growing.ediblePrefabs = new List<Fish>(edible);
        return growing;
    }

    sealed class Events : IDisposable
    {
        public int died, killed, removed;
        readonly FishGameManager.FishDeathHandler onDied;
        readonly FishGameManager.FishKilledHandler onKilled;
        readonly FishGameManager.FishHandler onRemoved;

        public Events()
        {
            onDied = (p, b, f) => ++died;
            onKilled = (p, t, f, b) => ++killed;
            onRemoved = f => ++removed;
            FishGameManager.FishDied += onDied;
            FishGameManager.FishKilled += onKilled;
            FishGameManager.FishRemoved += onRemoved;
        }

        public void Dispose()
        {
            FishGameManager.FishDied -= onDied;
            FishGameManager.FishKilled -= onKilled;
            FishGameManager.FishRemoved -= onRemoved;
        }
    }

    // At 290 a prey of 30 is eaten (320), and then nothing more; the prey leaves play without a
    // death; what is not edible, not alive or eaten by a dead owner is ignored.
    public static void AGrowingFishEatsPastTheLimitOnceAndItsPreyLeavesWithoutADeath()
    {
        Run(() =>
        {
            FishGameManager manager = Kit.Manager(1);
            Fish preyKind = Kit.Template("Prey", 1);
            Fish otherKind = Kit.Template("Other", 2);
            Kit.Generator(manager, Kit.Template("Eater", 0), preyKind, otherKind);
            Fish eater = LiveFish("Eater", 0, 1, new Vector3(0, 0, 850));
            GrowingFish mouth = Mouth(eater, preyKind);
            var eaten = new List<string>();
            mouth.eatenEvent = (e, p) => eaten.Add(e.name + ">" + p.name + "@" + GrowingFish.CurrentOdds);
            GrowingFish.CurrentOdds = 290;
            Fish ignoredKind = LiveFish("OtherKind", 2, 30, new Vector3(50, 0, 850));
            Fish dead = LiveFish("Dead", 1, 30, new Vector3(60, 0, 850));
            GameObject bare = Kit.Made(new GameObject("NoFish"));
            bare.AddComponentOfType(typeof(SphereCollider));
            Fish prey = LiveFish("Prey", 1, 30, new Vector3(10, 0, 850));
            Fish second = LiveFish("Second", 1, 30, new Vector3(20, 0, 850));
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(290, eater.odds, "the owner takes the running odds at start");
            dead.Alive = false;

            using (var events = new Events())
            {
                foreach (Fish ignored in new[] { ignoredKind, dead })
                    mouth.OnTouch(ignored.collider);
                mouth.OnTouch(bare.collider);
                mouth.OnTouch(null);
                Assert.AreEqual(290, eater.odds, "another kind, a fish not alive, no fish: nothing eaten");
                Assert.AreEqual(0, eaten.Count, "nothing told");

                mouth.OnTouch(prey.collider);
                Assert.AreEqual("Eater>Prey@290", string.Join(",", eaten.ToArray()), "told once, before the odds grow");
                Assert.AreEqual(320, eater.odds, "290 + 30");
                Assert.AreEqual(320, GrowingFish.CurrentOdds, "the running odds");
                Assert.IsFalse(prey.Alive, "the prey is out of play");
                Assert.AreEqual("0 0 1", events.died + " " + events.killed + " " + events.removed, "removed: no death, no kill, no payout");

                mouth.OnTouch(second.collider);
                Assert.AreEqual(320, eater.odds, "past the limit it eats no more");
                Assert.IsTrue(second.Alive, "the second prey lives on");
                Assert.AreEqual(1, eaten.Count, "told once only");
            }
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(prey == null, "the eaten prey is destroyed");

            // A dead owner eats nothing and its death starts the odds again.
            GrowingFish.CurrentOdds = 100;
            eater.Die(null, null, 0);
            Assert.AreEqual(GrowingFish.StartOdds, GrowingFish.CurrentOdds, "an owner's death resets the running odds");
            mouth.OnTouch(second.collider);
            Assert.IsTrue(second.Alive, "a dead owner eats nothing");
        });
    }

    // Only a death starts the odds again: an owner that is removed hands its odds to the next.
    public static void TheRunningOddsPassToTheNextGrowingFishUnlessItsOwnerDied()
    {
        var cases = new[] { new { died = true, next = GrowingFish.StartOdds }, new { died = false, next = 130 } };
        foreach (var c in cases)
            Run(() =>
            {
                FishGameManager manager = Kit.Manager(1);
                Fish preyKind = Kit.Template("Prey", 1);
                Kit.Generator(manager, Kit.Template("Eater", 0), preyKind);
                Fish first = LiveFish("First", 0, 1, Vector3.zero);
                GrowingFish mouth = Mouth(first, preyKind);
                Fish prey = LiveFish("Prey", 1, 90, new Vector3(10, 0, 0));
                BehaviourProbe.RunFrames(1);
                mouth.OnTouch(prey.collider);
                Assert.AreEqual(130, first.odds, "40 + 90");
                if (c.died)
                    first.Die(null, null, 0);
                else
                    first.Remove();
                BehaviourProbe.RunFrames(1);
                Fish next = LiveFish("Next", 0, 1, Vector3.zero);
                Mouth(next, preyKind);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(c.next, next.odds, (c.died ? "after a death" : "after a removal") + ": the next growing fish's odds");
            });
    }

    static List<Transform> Children(Transform parent)
    {
        var found = new List<Transform>();
        for (int i = 0; i < parent.childCount; ++i)
            found.Add(parent.GetChild(i));
        return found;
    }

    static FishSchool SchoolPrefab(Fish fishPrefab)
    {
        GameObject go = Kit.Made(new GameObject("School"));
        go.SetActive(false);
        var school = (FishSchool)go.AddComponentOfType(typeof(FishSchool));
        school.fishPrefab = fishPrefab;
        return school;
    }

    // Seeded schools: 4 to 9 members with the leader (both ends seen), the leader a bare swimmer
    // announced once, every follower steering after it, all inside the school's circle at the
    // next fish depths, each watched until it is inside; the school itself goes.
    public static void SchoolsSpawnFourToNineMembersAroundAnInvisibleLeader()
    {
        Run(() =>
        {
            FishGameManager manager = Kit.Manager(1);
            Fish member = Kit.Template("Member", 0);
            FishGenerator generator = Kit.Generator(manager, member);
            BehaviourProbe.RunFrames(1);
            FishSchool prefab = SchoolPrefab(member);
            var leaders = new List<Swimmer>();
            FishGameManager.SwimmerHandler onLeader = s => leaders.Add(s);
            FishGameManager.SchoolLeaderSpawned += onLeader;
            var seen = new int[10];
            try
            {
                for (int k = 0; k < 1000; ++k)
                {
                    var school = (FishSchool)VortaEngine.Object.Instantiate(prefab);
                    school.transform.parent = generator.transform;
                    school.transform.localPosition = new Vector3(900, -100, 0);
                    school.transform.localRotation = Quaternion.AngleAxis(150, new Vector3(0, 0, 1));
                    leaders.Clear();
                    generator.depthOffset = -10;
                    float depthBefore = generator.depthOffset;
                    school.Spawn();
                    List<Transform> members = Children(generator.transform).FindAll(t => t != school.transform);
                    int n = members.Count;
                    Assert.IsTrue(n >= 4 && n <= 9, "school " + k + ": " + n + " members");
                    ++seen[n];
                    Assert.AreEqual(1, leaders.Count, "school " + k + ": one leader announced");
                    Transform leader = members[0];
                    Assert.IsTrue(leaders[0].transform == leader, "the first member leads");
                    Assert.IsNull(leader.GetComponent(typeof(Fish)), "the leader has no fish");
                    Assert.AreEqual(0, leader.childCount, "nor a body");
                    Assert.IsNotNull(leader.GetComponent(typeof(SwimEndDestroyer)), "the leader goes once it has left");
                    for (int i = 0; i < n; ++i)
                    {
                        Transform t = members[i];
                        var s = (Swimmer)t.GetComponent(typeof(Swimmer));
                        string what = "school " + k + " member " + i;
                        Assert.AreEqual(1, s.State, what + ": swimming");
                        Assert.IsNotNull(t.GetComponent(typeof(AreaEntryWatcher)), what + ": watched until inside");
                        Vector3 p = t.localPosition;
                        Assert.IsTrue(new Vector2(p.x - 900, p.y + 100).magnitude <= 384 - 20 + 1e-3F, what + ": inside the circle");
                        float expectedDepth = GameConstants.Depth850 + depthBefore - (i + 1) * GameConstants.PointZeroFive;
                        Assert.IsTrue(Math.Abs(p.z - expectedDepth) < 1e-3F, what + ": depth " + p.z + ", expected " + expectedDepth);
                        Assert.IsTrue((t.localRotation * new Vector3(1, 0, 0) - school.transform.localRotation * new Vector3(1, 0, 0)).magnitude < 1e-4F, what + ": the school's heading");
                        // A margin of twice the school's radius.
                        Assert.IsTrue(Math.Abs(s.liveRect.x - (manager.FishArea.x - 768)) < 1e-2F, what + ": live rectangle " + s.liveRect);
                        if (i > 0)
                        {
                            var follower = (SchoolFollower)t.GetComponent(typeof(SchoolFollower));
                            Assert.IsTrue(follower != null && follower.leaderSwimmer == leaders[0], what + ": follows the leader");
                            Assert.AreEqual("Member", t.name, what + ": named like the prefab");
                        }
                    }
                    foreach (Transform t in members)
                        VortaEngine.Object.DestroyImmediateNoFlag(t.gameObject);
                    VortaEngine.Object.DestroyImmediateNoFlag(school.gameObject);
                }
            }
            finally
            {
                FishGameManager.SchoolLeaderSpawned -= onLeader;
            }
            Assert.IsTrue(seen[4] > 0 && seen[9] > 0, "both ends seen: 4 x" + seen[4] + ", 9 x" + seen[9]);
        });
    }

    // A spawner under the generator at a point, heading along +x.
    static FishTrain Train(FishGenerator generator, Fish fishPrefab, Vector3 at, float speed)
    {
        GameObject go = Kit.Made(new GameObject("Train"));
        var train = (FishTrain)go.AddComponentOfType(typeof(FishTrain));
        train.fishPrefab = fishPrefab;
        train.speed = speed;
        train.turnSpeed = 90;
        train.gap = 10;
        train.followA = 30;
        train.followB = 0.5F;
        train.followC = 0;
        go.transform.parent = generator.transform;
        go.transform.localPosition = at;
        go.transform.localRotation = Quaternion.identity;
        return train;
    }

    static List<Fish> TrainFish()
    {
        return new List<Fish>(VortaEngine.Object.FindObjectsOfTypeGeneric<Fish>()).FindAll(f => f.name == "Car" && f.gameObject.activeInHierarchy);
    }

    static Swimmer TrainLeader()
    {
        foreach (Swimmer s in VortaEngine.Object.FindObjectsOfTypeGeneric<Swimmer>())
            if (s.name == GameDesignData.SpecialFish.leaderNamePrefix + "Car")
                return s;
        return null;
    }

    // Distance from the point to the polyline.
    static float FromPath(List<Vector3> path, Vector3 p)
    {
        float best = float.MaxValue;
        for (int i = 1; i < path.Count; ++i)
        {
            Vector3 a = path[i - 1], b = path[i];
            Vector3 ab = b - a;
            float t = ab.sqrMagnitude > 0 ? Math.Max(0, Math.Min(1, Vector3.Dot(p - a, ab) / ab.sqrMagnitude)) : 0;
            best = Math.Min(best, (a + ab * t - p).magnitude);
        }
        return best;
    }

    // Seeded trains send 2 or 3 fish (both seen, never more), one every (gap + 2 radii) / speed,
    // each turning where the leader turned: they trace its recorded path while it wanders.
    public static void ATrainsFishFollowTheLeadersPathOneAfterAnother()
    {
        Run(() =>
        {
            FishGameManager manager = Kit.Manager(1);
            manager.FishArea = new Rect(-5000, -5000, 10000, 10000);
            Fish car = Kit.Template("Car", 0);
            FishGenerator generator = Kit.Generator(manager, car);
            BehaviourProbe.RunFrames(1);
            var counts = new List<int>();
            for (int k = 0; k < 8; ++k)
            {
                FishTrain train = Train(generator, car, new Vector3(0, 0, 0), 100);
                train.Begin();
                BehaviourProbe.RunFrames(1);
                Swimmer leader = TrainLeader();
                Assert.IsNotNull(leader, "train " + k + ": a leader");
                var path = new List<Vector3>();
                int turns = 0;
                leader.RotateStarted += a => ++turns;
                var firstSeen = new List<int>();
                for (int frame = 0; frame < 5 * Fps; ++frame)
                {
                    path.Add(leader.transform.position);
                    BehaviourProbe.RunFrames(1);
                    List<Fish> cars = TrainFish();
                    while (firstSeen.Count < cars.Count)
                        firstSeen.Add(frame);
                    foreach (Fish f in cars)
                        Assert.IsTrue(FromPath(path, f.transform.position) < 2.0F, "train " + k + " frame " + frame + ": " + f.transform.position + " is off the leader's path");
                }
                Assert.IsTrue(train == null, "train " + k + ": the spawner is gone");
                Assert.IsTrue(turns >= 4, "train " + k + ": the leader wandered (" + turns + " turns)");
                List<Fish> line = TrainFish();
                counts.Add(line.Count);
                Assert.IsTrue(line.Count == 2 || line.Count == 3, "train " + k + ": " + line.Count + " fish");
                for (int i = 1; i < firstSeen.Count; ++i)
                    Assert.IsTrue(Math.Abs(firstSeen[i] - firstSeen[i - 1] - 30) <= 1, "train " + k + ": fish " + i + " came " + (firstSeen[i] - firstSeen[i - 1]) + " frames after the one before");
                foreach (Fish f in line)
                {
                    var follower = (LeaderTurnFollower)f.GetComponent(typeof(LeaderTurnFollower));
                    Assert.IsTrue(follower != null && follower.leader == leader, "train " + k + ": follows the leader");
                    Assert.AreEqual(100.0F, f.GetSwimmer().speed, "the train's speed");
                }
                foreach (Fish f in line)
                    f.Remove();
                VortaEngine.Object.DestroyImmediateNoFlag(leader.gameObject);
            }
            Assert.IsTrue(counts.Contains(2) && counts.Contains(3), "both counts seen: " + string.Join(",", counts.ConvertAll(c => c.ToString()).ToArray()));
        });
    }

    // Each car's body, a fresh one from the pool that plays its swim clip on start like the
    // game's bodies, starts that clip at the clip time of the car before, so the line flaps in
    // step (a 0.4 s clip, cars 0.5 s apart) and stays so while it swims.
    public static void ATrainsCarsFlapInStep()
    {
        EffectTestKit.Run(() =>
        {
            Time.captureFramerate = Fps;
            FishGameManager manager = Kit.Manager(1);
            manager.FishArea = new Rect(-5000, -5000, 10000, 10000);
            Fish car = Kit.Template("Car", 0);
            GameObject body = Kit.Made(new GameObject("Car Body"));
            qirnSpriteAnimator swim = EffectTestKit.Animated(body, EffectTestKit.Clip("swim", 4, 10, qirnClipWrapMode.Repeat));
            swim.startClipId = 0;
            swim.playOnStart = true;
            body.transform.parent = car.transform.parent;
            car.bodyPrefab = body;
            FishGenerator generator = Kit.Generator(manager, car);
            BehaviourProbe.RunFrames(1);
            FishTrain train = Train(generator, car, Vector3.zero, 100);
            train.minCount = train.maxCount = 3;
            train.Begin();
            int checkedFrames = 0;
            for (int frame = 0; frame < 2 * Fps; ++frame)
            {
                BehaviourProbe.RunFrames(1);
                List<Fish> cars = TrainFish();
                for (int i = 1; i < cars.Count; ++i)
                {
                    qirnSpriteAnimator first = cars[0].bodyAnimator, other = cars[i].bodyAnimator;
                    Assert.IsTrue(first != null && other != null && other.CurrentClip != null, "frame " + frame + ": car " + i + " plays its body's clip");
                    float d = Math.Abs(first.TimeInClip - other.TimeInClip) % 0.4F;
                    Assert.IsTrue(Math.Min(d, 0.4F - d) < 1e-3F, "frame " + frame + ": car " + i + " at " + other.TimeInClip + " s of its clip, the first car at " + first.TimeInClip);
                    ++checkedFrames;
                }
            }
            Assert.AreEqual(3, TrainFish().Count, "three cars");
            Assert.IsTrue(checkedFrames > Fps, "the cars were compared on " + checkedFrames + " frames");
        });
    }

    // A leader gone before the line is complete, or a stop of the generation, ends the line: no
    // further fish, and the spawner goes.
    public static void ALostLeaderOrAGenerationStopEndsTheTrain()
    {
        foreach (string cause in new[] { "leader destroyed", "generation stopped" })
            Run(() =>
            {
                FishGameManager manager = Kit.Manager(1);
                Fish car = Kit.Template("Car", 0);
                FishGenerator generator = Kit.Generator(manager, car);
                BehaviourProbe.RunFrames(1);
                FishTrain train = Train(generator, car, Vector3.zero, 100);
                train.minCount = train.maxCount = 3;
                train.Begin();
                Seconds(0.6F);
                Assert.AreEqual(1, TrainFish().Count, cause + ": one fish before the end");
                if (cause == "leader destroyed")
                    VortaEngine.Object.DestroyImmediateNoFlag(TrainLeader().gameObject);
                else
                    generator.StopGeneration();
                Seconds(2.0F);
                Assert.AreEqual(1, TrainFish().Count, cause + ": no further fish");
                Assert.IsTrue(train == null, cause + ": the spawner is gone");
            });
    }

    static ComboPart Part(string name, int odds)
    {
        GameObject visual = Kit.Made(new GameObject(name + " visual"));
        visual.SetActive(false);
        GameObject death = Kit.Made(new GameObject(name + " death"));
        death.SetActive(false);
        Fish partFish = Kit.Template(name, 3);
        partFish.odds = odds;
        return new ComboPart { partFish = partFish, visualPrefab = visual, deathVisualPrefab = death };
    }

    static ComboFish Combo(int anchorCount, params ComboPart[] candidates)
    {
        GameObject go = Kit.Made(new GameObject("Combo"));
        go.SetActive(false);
        go.transform.position = new Vector3(100, 50, 850);
        var swimmer = (Swimmer)go.AddComponentOfType(typeof(Swimmer));
        swimmer.speed = 0;
        go.AddComponentOfType(typeof(Fish));
        var combo = (ComboFish)go.AddComponentOfType(typeof(ComboFish));
        combo.anchors = new Transform[anchorCount];
        for (int j = 0; j < anchorCount; ++j)
        {
            GameObject anchor = Kit.Made(new GameObject("Anchor" + j));
            anchor.transform.parent = go.transform;
            anchor.transform.localPosition = new Vector3(20 * j, 0, 0);
            combo.anchors[j] = anchor.transform;
        }
        combo.candidates = new List<ComboPart>(candidates);
        go.SetActive(true);
        return combo;
    }

    static string VisualUnder(Transform anchor)
    {
        return anchor.childCount == 1 ? anchor.GetChild(0).name.Replace("(Clone)", "") : anchor.childCount + " children";
    }

    // Three anchors and three candidates use each candidate once, the odds their sum; two
    // candidates fill two anchors after an error; a death shows the parts' death visuals at their
    // anchors under the manager for the fish's death time.
    public static void AComboFishTakesEachCandidateOnceAndSumsTheirOdds()
    {
        Run(() =>
        {
            FishGameManager manager = Kit.Manager(1);
            var seenFirst = new HashSet<string>();
            for (int k = 0; k < 12; ++k)
            {
                ComboPart a = Part("A", 2), b = Part("B", 5), c = Part("C", 11);
                ComboFish combo = null;
                List<string> log = LogCapture.During(() => { combo = Combo(3, a, b, c); BehaviourProbe.RunFrames(1); });
                Assert.AreEqual(0, log.Count, "no complaint: " + string.Join(" | ", log.ToArray()));
                var used = new List<string>();
                for (int j = 0; j < 3; ++j)
                    used.Add(VisualUnder(combo.anchors[j]));
                seenFirst.Add(used[0]);
                used.Sort();
                Assert.AreEqual("A visual,B visual,C visual", string.Join(",", used.ToArray()), "each candidate once");
                Fish fish = combo.fish;
                Assert.AreEqual(18, fish.odds, "2 + 5 + 11");
                Assert.AreEqual(3, fish.partFish.Length, "the parts' kinds for a group kill");
                if (k == 0)
                {
                    fish.Die(null, null, 0);
                    Transform holder = manager.transform.Find(GameDesignData.SpecialFish.comboDeathName);
                    Assert.IsNotNull(holder, "the death visuals' holder is under the manager");
                    Assert.AreEqual(GameConstants.Depth420, holder.position.z, "at the death depth");
                    Assert.AreEqual(3, holder.childCount, "one death visual per part");
                    for (int j = 0; j < 3; ++j)
                    {
                        Transform v = holder.GetChild(j);
                        Assert.AreEqual(combo.partObjects[j].deathVisualPrefab.name, v.name.Replace("(Clone)", ""), "anchor " + j + "'s part");
                        Assert.IsTrue((v.position - combo.anchors[j].position).magnitude < 1e-3F, "at anchor " + j);
                    }
                    Seconds(fish.deathTime - 0.1F);
                    Assert.IsTrue(holder != null, "the visuals stay for the death time");
                    Seconds(0.2F);
                    Assert.IsTrue(holder == null, "and then go");
                }
            }
            Assert.IsTrue(seenFirst.Count == 3, "any candidate may come first: " + seenFirst.Count);

            ComboFish short2 = null;
            List<string> errors = LogCapture.During(() => { short2 = Combo(3, Part("D", 3), Part("E", 4)); BehaviourProbe.RunFrames(1); });
            Assert.AreEqual(1, errors.FindAll(line => line.StartsWith("Error")).Count, "fewer than 3 candidates is told: " + string.Join(" | ", errors.ToArray()));
            Assert.AreEqual(7, short2.fish.odds, "two anchors filled: 3 + 4");
            Assert.IsNull(short2.partObjects[2], "the third anchor stays empty");
            Assert.AreEqual(0, short2.anchors[2].childCount, "and shows nothing");
        });
    }

    // The depth override moves only a fish and goes either way; the swim-end destroyer removes
    // its object once its swimmer is out of its rectangle, not before.
    public static void ADepthOverrideMovesItsFishOnceAndALeaderGoesWhenItHasLeft()
    {
        Run(() =>
        {
            FishGameManager manager = Kit.Manager(1);
            foreach (bool withFish in new[] { true, false })
            {
                GameObject go = Kit.Made(new GameObject("Deep"));
                go.transform.position = new Vector3(5, 6, 850);
                if (withFish)
                    go.AddComponentOfType(typeof(Fish));
                var depth = (DepthOverride)go.AddComponentOfType(typeof(DepthOverride));
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(withFish ? -5.0F : 850.0F, go.transform.position.z, (withFish ? "a fish" : "no fish") + ": depth");
                Assert.IsTrue(depth == null, "the override goes");
            }

            GameObject leader = Kit.Made(new GameObject("Leader"));
            var swimmer = (Swimmer)leader.AddComponentOfType(typeof(Swimmer));
            swimmer.speed = 600;
            swimmer.radius = 10;
            leader.transform.position = new Vector3(manager.FishArea.xMax - 30, 0, 0);
            leader.AddComponentOfType(typeof(SwimEndDestroyer));
            swimmer.StartSwim();
            Seconds(0.05F);
            Assert.IsTrue(leader != null, "inside its rectangle it stays");
            Seconds(0.5F);
            Assert.IsTrue(leader == null, "outside it is destroyed");
        });
    }
}
