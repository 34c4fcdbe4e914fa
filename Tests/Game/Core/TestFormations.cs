using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// Formations on the driven clock (60 frames a second, Random seeded): the picker's turn order and
// its empty and component-less prefabs, the once-only finish, the stream's one or two fish and
// its lifetime, the ring burst's angles and per-field copies, the paired lanes' stop and
// release, the circle ring's filling, orbit and release, a dying centre fish, and the lanes
// each used once before any repeats; the circling rings frame by frame against an independent model.
public static class TestFormations
{
    const int Fps = 60;
    const float Dt = 1.0F / Fps;

    static FishGameManager Manager(string caseName, int layout)
    {
        FishGameManager manager = M.NewManager(caseName, layout, false);
        Time.captureFramerate = Fps;
        return manager;
    }

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            M.End();
        }
    }

    // An inactive fish prefab with its swimmer and a motion behaviour formations strip.
    static Fish FishPrefab(string name, float speed)
    {
        GameObject holder = M.Made(new GameObject(name));
        holder.SetActive(false);
        var fish = (Fish)holder.AddComponentOfType(typeof(Fish));
        var swimmer = (Swimmer)holder.AddComponentOfType(typeof(Swimmer));
        swimmer.speed = speed;
        swimmer.radius = 10;
        holder.AddComponentOfType(typeof(PausableProbe));
        return fish;
    }

    static T NewFormation<T>(string name) where T : Formation
    {
        GameObject holder = M.Made(new GameObject(name));
        return (T)holder.AddComponentOfType(typeof(T));
    }

    static List<Fish> FishUnder(Transform root)
    {
        var found = new List<Fish>();
        foreach (Component c in root.GetComponentsInChildren(typeof(Fish), true))
            found.Add((Fish)c);
        return found;
    }

    static float ZDegrees(Transform t)
    {
        float z = t.eulerAngles.z % 360;
        return z < 0 ? z + 360 : z;
    }

    static bool SameAngle(float a, float b, float tolerance)
    {
        float d = Math.Abs(((a - b) % 360 + 540) % 360 - 180);
        return d <= tolerance;
    }

    public static void ThePickerTakesTurnsAndAnswersNoneWithoutAFormation()
    {
        Run(() => {
            Manager("PickerTurns", 7);
            var picker = (FormationPicker)M.Made(new GameObject("Picker")).AddComponentOfType(typeof(FormationPicker));
            picker.random = false;
            var prefabs = new GameObject[3];
            for (int i = 0; i < 3; ++i)
            {
                prefabs[i] = M.Made(new GameObject("Show" + i));
                prefabs[i].SetActive(false);
                prefabs[i].AddComponentOfType(typeof(StreamFormation));
            }
            picker.formationPrefabs = prefabs;
            var order = new List<string>();
            for (int k = 0; k < 4; ++k)
            {
                Formation played = picker.PlayNext();
                Assert.IsNotNull(played, "a formation is played");
                Assert.IsTrue(played.transform.parent == picker.transform, "under the picker");
                Assert.AreEqual(0.0F, played.transform.localPosition.z, "at local depth 0");
                order.Add(played.name.Replace("(Clone)", ""));
                played.gameObject.SetActive(false);
            }
            Assert.AreEqual("Show0,Show1,Show2,Show0", string.Join(",", order.ToArray()), "turn mode cycles");

            // Without prefabs no number is drawn and none is answered.
            picker.random = true;
            var cases = new[] { new { prefabs = (GameObject[])null, what = "no list" }, new { prefabs = new GameObject[0], what = "an empty list" } };
            foreach (var c in cases)
            {
                picker.formationPrefabs = c.prefabs;
                int seed = VortaEngine.Random.seed;
                Assert.IsNull(picker.PlayNext(), c.what + ": none");
                Assert.AreEqual(seed, VortaEngine.Random.seed, c.what + ": nothing drawn");
            }

            GameObject bare = M.Made(new GameObject("Bare"));
            picker.formationPrefabs = new[] { bare };
            List<string> log = LogCapture.During(() => Assert.IsNull(picker.PlayNext(), "a prefab without a formation plays none"));
            Assert.AreEqual(1, log.Count, "told once: " + string.Join(" | ", log.ToArray()));
        });
    }

    public static void FinishRunsOnceAndClearsTheSea()
    {
        Run(() => {
            FishGameManager manager = Manager("FinishOnce", 7);
            var generator = (FishGenerator)M.Made(new GameObject("Generator")).AddComponentOfType(typeof(FishGenerator));
            manager.Generator = generator;
            BehaviourProbe.RunFrames(1);
            var show = NewFormation<StreamFormation>("Stream");
            show.prefabs = new[] { FishPrefab("Fish", 0.2F) };
            show.timeout = 0.5F;
            int told = 0;
            show.Finished += () => ++told;
            show.Play();
            BehaviourProbe.RunFrames(3);
            List<Fish> made = FishUnder(show.transform);
            Assert.AreEqual(1, made.Count, "the stream released its first fish");
            generator.OnFishSpawned(made[0]);
            // The end watch and the timer reach the finish together.
            show.Finish();
            show.Finish();
            BehaviourProbe.RunFrames(Fps);
            Assert.AreEqual(1, told, "one callback");
            Assert.IsTrue(made[0] == null, "the sea was cleared");
            Assert.IsTrue(show == null, "the formation is gone");
        });
    }

    public static void TheStreamReleasesOneOrTwoFishAndEndsByItsLifetime()
    {
        var seenCounts = new HashSet<int>();
        for (int seed = 1; seed <= 12; ++seed)
        {
            Run(() => {
                FishGameManager manager = Manager("Stream" + seed, 7);
                VortaEngine.Random.seed = seed;
                var show = NewFormation<StreamFormation>("Stream");
                show.prefabs = new[] { FishPrefab("A", 0.2F), FishPrefab("B", 0.2F) };
                int told = 0;
                show.Finished += () => ++told;
                show.Play();
                var times = new List<float>();
                var names = new List<string>();
                int frame = 0;
                for (; frame < 60 * Fps && told == 0; ++frame)
                {
                    // The sea never empties: only the lifetime ends the show.
                    manager.FishCount = 5;
                    BehaviourProbe.RunFrames(1);
                    if (show != null)
                        foreach (Fish f in FishUnder(show.transform))
                            if (!names.Contains(f.name + f.instanceIdentifier))
                            {
                                names.Add(f.name + f.instanceIdentifier);
                                times.Add(frame * Dt);
                            }
                }
                string what = "seed " + seed;
                Assert.IsTrue(times.Count == 1 || times.Count == 2, what + ": one or two fish, " + times.Count);
                if (times.Count == 2)
                    Assert.IsTrue(times[1] - times[0] < 10 + 2 * Dt && times[1] - times[0] >= 5 - 2 * Dt, what + ": a second only after a gap under 10 s");
                Assert.AreEqual(1, told, what + ": finished once");
                Assert.IsTrue(Math.Abs(frame * Dt - 54) <= 3 * Dt, what + ": ended by its 54 s, at " + frame * Dt);
                seenCounts.Add(times.Count);
            });
        }
        Assert.AreEqual(2, seenCounts.Count, "both one and two fish are seen over the seeds");
    }

    public static void AShowWithoutPrefabsLogsAndFinishes()
    {
        Type[] kinds = { typeof(StreamFormation), typeof(SideWaveFormation) };
        foreach (Type kind in kinds)
        {
            Run(() => {
                Manager("NoPrefabs" + kind.Name, 7);
                var show = (Formation)M.Made(new GameObject(kind.Name)).AddComponentOfType(kind);
                int told = 0;
                show.Finished += () => ++told;
                List<string> log = LogCapture.During(() => { show.Play(); BehaviourProbe.RunFrames(3); });
                Assert.AreEqual(1, told, kind.Name + ": finished");
                Assert.IsTrue(log.Exists(l => l.StartsWith("Error")), kind.Name + ": an error told: " + string.Join(" | ", log.ToArray()));
            });
        }
    }

    public static void RingBurstsPlaceRingsEvery72DegreesAndCopyPerField()
    {
        var cases = new[] { new { layout = 7, centres = new[] { 0.0F } }, new { layout = 8, centres = new[] { -683.0F, 683.0F } } };
        foreach (var c in cases)
        {
            Run(() => {
                Manager("RingBurst" + c.layout, c.layout);
                GameObject parent = M.Made(new GameObject("Parent"));
                var show = NewFormation<RingBurstFormation>("Rings");
                show.transform.parent = parent.transform;
                Fish prefab = FishPrefab("Ringer", 0);
                show.rings = new[] {
                    new RingBurstFormation.Ring { prefab = prefab, count = 5, pause = 0.5F },
                    new RingBurstFormation.Ring { prefab = prefab, count = 5, pause = 0.5F },
                };
                show.ringOffset = 0;
                show.Play();
                BehaviourProbe.RunFrames(1);
                var copies = new List<Formation>();
                foreach (Component f in parent.transform.GetComponentsInChildren(typeof(RingBurstFormation), true))
                    copies.Add((Formation)f);
                string what = "layout " + c.layout;
                Assert.AreEqual(c.centres.Length, copies.Count, what + ": one show a field");
                copies.Sort((a, b) => a.transform.localPosition.x.CompareTo(b.transform.localPosition.x));
                for (int i = 0; i < copies.Count; ++i)
                {
                    Assert.AreEqual(c.centres[i], copies[i].transform.localPosition.x, what + ": centre of field " + i);
                    Assert.AreEqual(850.0F, copies[i].transform.localPosition.z, what + ": at the fish depth");
                    List<Fish> first = FishUnder(copies[i].transform);
                    Assert.AreEqual(5, first.Count, what + ": the first ring at once");
                    for (int k = 0; k < 5; ++k)
                        Assert.IsTrue(SameAngle(ZDegrees(first[k].transform), 90 + 72 * k, 0.1F), what + ": fish " + k + " at " + ZDegrees(first[k].transform));
                    Assert.AreEqual(0, first[0].GetComponents(typeof(PausableProbe)).Length, what + ": motion stripped");
                }
                // The next ring after the pause and a second, 45 degrees on.
                BehaviourProbe.RunFrames((int)(1.6F * Fps));
                foreach (Formation copy in copies)
                {
                    List<Fish> all = FishUnder(copy.transform);
                    Assert.AreEqual(10, all.Count, what + ": the second ring");
                    for (int k = 0; k < 5; ++k)
                        Assert.IsTrue(SameAngle(ZDegrees(all[5 + k].transform), 135 + 72 * k, 0.1F), what + ": second ring fish " + k);
                }
            });
        }
    }

    public static void FanCopiesStandAtTheCentresOfTheFieldsHalves()
    {
        var cases = new[] { new { layout = 7, centres = new[] { 0.0F } }, new { layout = 8, centres = new[] { -683.0F, 683.0F } } };
        foreach (var c in cases)
        {
            Run(() => {
                Manager("FanCopies" + c.layout, c.layout);
                GameObject parent = M.Made(new GameObject("Parent"));
                var show = NewFormation<FanFormation>("Fan");
                show.transform.parent = parent.transform;
                show.burstPrefab = FishPrefab("Lead", 0);
                show.Play();
                // The first lead fish leaves each copy's centre after a second.
                BehaviourProbe.RunFrames(Fps + 2);
                var copies = new List<Formation>();
                foreach (Component f in parent.transform.GetComponentsInChildren(typeof(FanFormation), true))
                    copies.Add((Formation)f);
                string what = "layout " + c.layout;
                Assert.AreEqual(c.centres.Length, copies.Count, what + ": one show a field, no copy with one");
                copies.Sort((a, b) => a.transform.localPosition.x.CompareTo(b.transform.localPosition.x));
                for (int i = 0; i < copies.Count; ++i)
                {
                    Assert.AreEqual(c.centres[i], copies[i].transform.localPosition.x, what + ": centre of field " + i);
                    Assert.AreEqual(850.0F, copies[i].transform.localPosition.z, what + ": at the fish depth");
                    Assert.AreEqual(1, FishUnder(copies[i].transform).Count, what + ": copy " + i + " launched its first lead fish");
                }
            });
        }
    }

    // Each show is left to its own end: the sea is held at a fish count (0 for a sea shot empty as
    // soon as fish come; -1 for a sea that holds 0, 1 and 2 fish in turn, never more) and the finish
    // time is compared with the show's release phase or lifetime. The child layout has no lifetime:
    // one whose group stands still outlasts every other's.
    public static void ShowsEndByTheirEndWatchOrOnlyByTheirLifetime()
    {
        var cases = new[] {
            // Three leads a second apart, a second, one ring of 0.5 s, a second: 5.5 s of release.
            new { kind = "fan, its sea shot empty", held = 0, endsAt = 5.5F, groupSpeed = 0.0F },
            new { kind = "drift holding two", held = -1, endsAt = 60.0F, groupSpeed = 0.0F },
            new { kind = "lanes holding two", held = -1, endsAt = 60.0F, groupSpeed = 0.0F },
            // From the centre of one field at 200 a second, past its edge at 683.
            new { kind = "group sweep crossing", held = 5, endsAt = 683.0F / 200, groupSpeed = 200.0F },
            new { kind = "group sweep standing", held = 5, endsAt = -1.0F, groupSpeed = 0.0F },
        };
        foreach (var c in cases)
        {
            Run(() => {
                FishGameManager manager = Manager("Ends" + c.kind.Replace(" ", "").Replace(",", ""), 7);
                Formation show;
                if (c.kind.StartsWith("fan"))
                {
                    var fan = NewFormation<FanFormation>("Fan");
                    fan.burstPrefab = FishPrefab("Lead", 0);
                    fan.rings = new[] { new FanFormation.Step { prefab = FishPrefab("Ringer", 0), interval = 0.1F, duration = 0.5F } };
                    show = fan;
                }
                else if (c.kind.StartsWith("drift"))
                {
                    var split = NewFormation<SplitFormation>("Drift");
                    Transform group = M.Made(new GameObject("Group")).transform;
                    group.parent = split.transform;
                    split.groups = new[] { group };
                    show = split;
                }
                else if (c.kind.StartsWith("lanes"))
                {
                    var lanes = NewFormation<SequenceFormation>("Lanes");
                    lanes.streams = new[] { new SequenceFormation.Step { prefab = FishPrefab("Laner", 0.4F) } };
                    show = lanes;
                }
                else
                {
                    var layout = NewFormation<ChildLayoutFormation>("Groups");
                    Transform group = M.Made(new GameObject("Group")).transform;
                    group.parent = layout.transform;
                    group.localPosition = Vector3.zero;
                    layout.groups = new[] { new ChildLayoutFormation.Group { group = group } };
                    layout.speed = c.groupSpeed;
                    show = layout;
                }
                int told = 0;
                float endedAt = -1;
                show.Finished += () => ++told;
                show.Play();
                const float Longest = 150;
                for (int frame = 1; frame <= Longest * Fps && told == 0; ++frame)
                {
                    manager.FishCount = c.held >= 0 ? c.held : frame % 3;
                    BehaviourProbe.RunFrames(1);
                    if (told > 0)
                        endedAt = frame * Dt;
                }
                if (c.endsAt < 0)
                {
                    Assert.AreEqual(0, told, c.kind + ": no lifetime ends it");
                    Assert.IsTrue(show != null, c.kind + ": still playing after " + Longest + " s");
                    return;
                }
                Assert.AreEqual(1, told, c.kind + ": finished once");
                Assert.IsTrue(Math.Abs(endedAt - c.endsAt) <= 3 * Dt, c.kind + ": ended at " + endedAt + " s, expected " + c.endsAt);
            });
        }
    }

    public static void PairedLanesStopShortAndGoOnOnceBothWallsAreOut()
    {
        Run(() => {
            FishGameManager manager = Manager("PairedLanes", 7);
            var show = NewFormation<PairedLaneFormation>("Lanes");
            show.pairPrefab = FishPrefab("Pair", 0.6F);
            var walls = new Transform[2];
            for (int k = 0; k < 2; ++k)
            {
                walls[k] = M.Made(new GameObject("Wall" + k)).transform;
                walls[k].parent = show.transform;
                walls[k].localPosition = Vector3.zero;
                // Gate 0 starts half a sea to the left and sweeps right, gate 1 the other way.
                walls[k].localRotation = Quaternion.AngleAxis(k == 0 ? 0 : 180, new Vector3(0, 0, 1));
            }
            show.walls = walls;
            show.wallSpeed = 200;
            manager.FishCount = 5;
            show.Play();
            BehaviourProbe.RunFrames(2);
            List<Fish> early = FishUnder(show.transform);
            Assert.IsTrue(early.Count >= 2, "a pair is out");
            var startY = new Dictionary<Fish, float>();
            foreach (Fish f in early)
                startY[f] = f.transform.position.y;
            // Each stops after 1.0-1.02 units at 0.6 a second: under two seconds.
            BehaviourProbe.RunFrames(2 * Fps);
            Assert.IsTrue(walls[0] != null || walls[1] != null, "the walls are still in the sea");
            foreach (Fish f in early)
            {
                float run = Math.Abs(f.transform.position.y - startY[f]);
                Assert.IsTrue(run >= 1.0F - 1e-3F && run <= 1.02F + 0.6F * Dt + 1e-3F, "stopped after " + run);
                Assert.AreEqual(0, f.GetSwimmer().State, "waiting");
            }
            // The walls cross the sea's 1366 at 200 a second: both are out after about 7 s.
            BehaviourProbe.RunFrames(8 * Fps);
            Assert.IsTrue(walls[0] == null && walls[1] == null, "both walls left and were destroyed");
            foreach (Fish f in early)
            {
                Swimmer s = f.GetSwimmer();
                Assert.AreEqual(1, s.State, "swimming on");
                Assert.IsTrue(s.speed >= 0.9F * 0.6F - 1e-4F && s.speed <= 1.5F * 0.6F + 1e-4F, "0.9-1.5 times its speed: " + s.speed);
            }
            manager.FishCount = 0;
        });
    }

    public static void ACircleRingFillsAtOnePointOrbitsTheEllipseAndLeavesAfter31s()
    {
        Run(() => {
            FishGameManager manager = Manager("Circle", 7);
            var show = NewFormation<CircleFormation>("Circle");
            show.centrePrefabs = new[] { FishPrefab("Centre", 0) };
            var ring = new CircleFormation.Ring { prefab = FishPrefab("Orbiter", 0), count = 12, radius = 100 };
            var empty = new CircleFormation.Ring { prefab = FishPrefab("None", 0), count = 0, radius = 50 };
            show.streams = new[] { new CircleFormation.RingSet { rings = new[] { ring, empty } } };
            show.centreExtra = new[] { 0.0F };
            show.Play();
            int told = 0;
            show.Finished += () => ++told;
            manager.FishCount = 5;
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual(0, show.orbiters[0][1].Count, "a ring of count 0 makes nothing");
            List<Swimmer> orbit = show.orbiters[0][0];
            Assert.AreEqual(1, orbit.Count, "the first fish at once");
            // The orbit model: place from a, then a -= w dt; a starts at 2 pi in the fish's first frame.
            Swimmer first = orbit[0];
            // Its first frame (2 pi) and the next have run.
            double w = 2 * Math.PI / 12, a = 2 * Math.PI - 2 * w * Dt;
            double worst = 0, worstAngle = 0;
            for (int f = 0; f < 10 * Fps; ++f)
            {
                BehaviourProbe.RunFrames(1);
                Vector3 p = first.transform.localPosition;
                double ex = 100 * Math.Cos(a), ey = 0.75 * 100 * Math.Sin(a);
                worst = Math.Max(worst, Math.Max(Math.Abs(p.x - ex), Math.Abs(p.y - ey)));
                double heading = ((a * 180 / Math.PI - 90) % 360 + 360) % 360;
                worstAngle = Math.Max(worstAngle, Math.Abs(((ZDegrees(first.transform) - heading) % 360 + 540) % 360 - 180));
                a -= w * Dt;
            }
            Assert.IsTrue(worst < 1e-3 * 100, "on the ellipse, off by " + worst);
            Assert.IsTrue(worstAngle < 0.1, "along the ring, off by " + worstAngle + " degrees");
            Assert.AreEqual(11, orbit.Count, "one fish a second");
            // Released at 31 s after the start; the lifetime ends it at 40 s.
            BehaviourProbe.RunFrames(21 * Fps + 10);
            foreach (Swimmer s in orbit)
            {
                Assert.AreEqual(1, s.State, "released");
                Assert.AreEqual(0.6F, s.speed, "at the release speed");
            }
            Assert.AreEqual(12, orbit.Count, "the ring is full");
            Assert.AreEqual(0, told, "not yet at 31 s");
            BehaviourProbe.RunFrames(9 * Fps);
            Assert.AreEqual(1, told, "ended by its 40 s");
        });
    }

    // A ring's count is a float: a fill stream and a wheel ring make one fish per whole step below
    // it (3 for 2.5) and none for a negative count, and then stop.
    public static void RingCountsOfAFractionOrBelowZeroMakeTheirFishAndStop()
    {
        var cases = new[] {
            new { wheel = false, count = 2.5F, made = 3 }, new { wheel = false, count = -1.0F, made = 0 },
            new { wheel = true, count = 2.5F, made = 3 }, new { wheel = true, count = -1.0F, made = 0 },
        };
        foreach (var c in cases)
        {
            Run(() => {
                FishGameManager manager = Manager("RingCount" + c.wheel + c.count, 7);
                var ring = new CircleFormation.Ring { prefab = FishPrefab("Orbiter", 0), count = c.count, radius = 100 };
                CircleFormation show = OneRingCircle(c.wheel, ring, new Vector3(0, 0, 850));
                show.Play();
                string what = (c.wheel ? "wheel ring" : "fill stream") + " of count " + c.count;
                // A fill stream of 2.5 places a fish every 12 / 2.5 s: its third at 9.6 s.
                for (int frame = 0; frame < 15 * Fps; ++frame)
                {
                    manager.FishCount = 5;
                    BehaviourProbe.RunFrames(1);
                }
                List<Swimmer> made = FirstRing(show);
                Assert.IsNotNull(made, what + ": the ring was set up");
                Assert.AreEqual(c.made, made.Count, what + ": fish made");
                Assert.AreEqual(c.made, FishUnder(show.transform).FindAll(f => f.name.StartsWith("Orbiter")).Count, what + ": fish under the show");
            });
        }
    }

    public static void ARandomCircleWhoseCentreDiesStopsItsSpinWhileTheRingsOrbitOn()
    {
        Run(() => {
            FishGameManager manager = Manager("RandomCircle", 7);
            VortaEngine.Random.seed = 3;
            var show = NewFormation<RandomCircleFormation>("Wheel");
            show.centrePrefabs = new[] { FishPrefab("Centre", 0) };
            show.centres = new[] { new Vector3(0, 0, 850) };
            show.startDelays = new[] { 0.0F };
            show.wheels = new[] { new CircleFormation.RingSet { rings = new[] { new CircleFormation.Ring { prefab = FishPrefab("Spoke", 0), count = 6, radius = 100 } } } };
            show.Play();
            manager.FishCount = 5;
            BehaviourProbe.RunFrames(2);
            List<Swimmer> spokes = show.ringSwimmers[0][0];
            Assert.AreEqual(6, spokes.Count, "the ring is placed whole");
            for (int k = 0; k < 6; ++k)
                Assert.IsTrue(Math.Abs(spokes[k].turnSpeed - (2 * Math.PI - k * Math.PI / 3 - 2 * 2 * Math.PI / 12 * Dt)) < 1e-4,
                              "spoke " + k + " from 2 pi - k 2 pi / count, " + spokes[k].turnSpeed);
            Fish centre = null;
            foreach (Fish f in FishUnder(show.transform))
                if (f.name.StartsWith("Centre"))
                    centre = f;
            Assert.IsNotNull(centre, "the centre fish");
            BehaviourProbe.RunFrames(30);
            centre.Alive = false;
            BehaviourProbe.RunFrames(1);
            float stopped = ZDegrees(centre.transform);
            float spoke = spokes[0].turnSpeed;
            BehaviourProbe.RunFrames(30);
            Assert.AreEqual(stopped, ZDegrees(centre.transform), "the spin stops at once");
            Assert.IsTrue(spokes[0].turnSpeed < spoke - 0.1F, "the ring orbits on");
            Assert.IsTrue(Math.Abs(spokes[0].transform.localPosition.y - 100 * Math.Sin(spokes[0].turnSpeed + 2 * Math.PI / 12 * Dt)) < 0.05, "round");
        });
    }

    static float F(string text)
    {
        return float.Parse(text, CultureInfo.InvariantCulture);
    }

    // The ring fish of the first circle of either circling formation; null before its first run.
    static List<Swimmer> FirstRing(CircleFormation show)
    {
        var wheel = show as RandomCircleFormation;
        List<Swimmer>[][] rings = wheel != null ? wheel.ringSwimmers : show.orbiters;
        return rings != null && rings.Length > 0 && rings[0] != null ? rings[0][0] : null;
    }

    // A circle formation (or, as a wheel, a random circle at the centre given) of one ring
    // around one centre fish, started at once.
    static CircleFormation OneRingCircle(bool wheel, CircleFormation.Ring ring, Vector3 centre)
    {
        var set = new[] { new CircleFormation.RingSet { rings = new[] { ring } } };
        CircleFormation show;
        if (wheel)
        {
            var random = NewFormation<RandomCircleFormation>("Wheel");
            random.centres = new[] { centre };
            random.wheels = set;
            random.startDelays = new[] { 0.0F };
            show = random;
        }
        else
        {
            show = NewFormation<CircleFormation>("Circle");
            show.streams = set;
            show.centreExtra = new[] { 0.0F };
        }
        show.centrePrefabs = new[] { FishPrefab("Centre", 0) };
        return show;
    }

    public static void OrbitsFollowTheSteppedModelFrameByFrame()
    {
        string folder = Path.GetDirectoryName(typeof(TestFormations).Assembly.Location);
        string[] lines = File.ReadAllLines(Path.Combine(Path.Combine(folder, ".."), Path.Combine("OrbitReference", "OrbitCases.txt")));
        int at = 0, cases = 0;
        while (at < lines.Length && lines[at].StartsWith("case "))
        {
            string[] c = lines[at++].Split(' ');
            string kind = c[1];
            float radius = F(c[2]), height = F(c[3]), count = F(c[4]), period = F(c[5]);
            var centre = new Vector3(F(c[6]), F(c[7]), 850);
            int followed = int.Parse(c[8]), frames = int.Parse(c[9]);
            var expected = new List<float[]>[followed];
            for (int k = 0; k < followed; ++k)
            {
                ++at;
                expected[k] = new List<float[]>();
                for (int f = 0; f < frames; ++f)
                {
                    string[] v = lines[at++].Split(' ');
                    expected[k].Add(new[] { F(v[0]), F(v[1]), F(v[2]) });
                }
            }
            string what = "case " + cases++ + " (" + kind + ", radius " + radius + ", " + count + " fish)";
            Assert.AreEqual(kind == "random" ? 1.0F : 0.75F, height, what + ": the model's ring height is the kind's");
            Run(() => {
                Manager("Orbit" + cases, 7);
                var ring = new CircleFormation.Ring { prefab = FishPrefab("Orbiter", 0), count = count, radius = radius };
                CircleFormation show = OneRingCircle(kind == "random", ring, centre);
                show.period = period;
                show.Play();
                var first = new int[followed];
                var worst = new double[followed];
                var worstAngle = new double[followed];
                for (int k = 0; k < followed; ++k)
                    first[k] = -1;
                int done = 0;
                for (int frame = 0; done < followed && frame < 60 * Fps; ++frame)
                {
                    BehaviourProbe.RunFrames(1);
                    List<Swimmer> orbit = FirstRing(show);
                    done = 0;
                    for (int k = 0; k < followed; ++k)
                    {
                        if (orbit == null || k >= orbit.Count)
                            continue;
                        Swimmer s = orbit[k];
                        if (first[k] < 0)
                        {
                            // Its start angle still held: made this frame and not placed yet.
                            double start = kind == "random" ? 2 * Math.PI - k * 2 * Math.PI / count : 2 * Math.PI;
                            first[k] = Math.Abs(s.turnSpeed - start) < 1e-4 ? frame + 1 : frame;
                        }
                        int n = frame - first[k];
                        if (n >= frames)
                        {
                            ++done;
                            continue;
                        }
                        if (n < 0)
                            continue;
                        float[] e = expected[k][n];
                        Vector3 p = s.transform.localPosition;
                        worst[k] = Math.Max(worst[k], Math.Max(Math.Abs(p.x - e[0]), Math.Abs(p.y - e[1])));
                        worstAngle[k] = Math.Max(worstAngle[k], Math.Abs(((ZDegrees(s.transform) - e[2]) % 360 + 540) % 360 - 180));
                    }
                }
                Assert.AreEqual(followed, done, what + ": every fish followed for " + frames + " frames");
                for (int k = 0; k < followed; ++k)
                {
                    Assert.IsTrue(worst[k] <= 1e-3, what + ": fish " + k + " off the model by " + worst[k] + " units");
                    Assert.IsTrue(worstAngle[k] <= 0.1, what + ": fish " + k + " turned off the model by " + worstAngle[k] + " degrees");
                }
            });
        }
        Assert.AreEqual(4, cases, "the model's cases were read");
    }

    public static void LanesAreEachUsedOnceBeforeAnyRepeatsInEveryShow()
    {
        for (int showNumber = 0; showNumber < 2; ++showNumber)
        {
            Run(() => {
                Manager("Lanes" + showNumber, 8);
                VortaEngine.Random.seed = 11 + showNumber;
                var show = NewFormation<SequenceFormation>("Sequence");
                show.streams = new SequenceFormation.Step[0];
                BehaviourProbe.RunFrames(1);
                string what = "show " + showNumber;
                Assert.AreEqual(20, SequenceFormation.Lanes.Count, what + ": ten lanes a screen on two screens");
                float half = SequenceFormation.Jitter;
                for (int round = 0; round < 2; ++round)
                {
                    var used = new HashSet<int>();
                    for (int i = 0; i < 20; ++i)
                    {
                        float x = show.NextLane();
                        int lane = SequenceFormation.Lanes.FindIndex(l => Math.Abs(l - x) <= half + 1e-3F);
                        Assert.IsTrue(lane >= 0, what + ": on a lane");
                        Assert.IsTrue(used.Add((int)Math.Round(SequenceFormation.Lanes[lane])), what + " round " + round + ": lane used twice");
                    }
                }
            });
        }
    }

    public static void FisherYatesShufflesGiveEveryPositionEvenly()
    {
        VortaEngine.Random.seed = 5;
        const int n = 8, runs = 8000;
        var counts = new int[n, n];
        for (int r = 0; r < runs; ++r)
        {
            var items = new List<int> { 0, 1, 2, 3, 4, 5, 6, 7 };
            Formation.Shuffle(items);
            var seen = new HashSet<int>(items);
            Assert.AreEqual(n, seen.Count, "a permutation");
            for (int p = 0; p < n; ++p)
                ++counts[items[p], p];
        }
        double expected = runs / (double)n;
        for (int v = 0; v < n; ++v)
        {
            double chi = 0;
            for (int p = 0; p < n; ++p)
                chi += (counts[v, p] - expected) * (counts[v, p] - expected) / expected;
            // 7 degrees of freedom: 24.3 is the 0.999 quantile.
            Assert.IsTrue(chi < 24.3, "value " + v + " spread evenly, chi-square " + chi);
        }
    }
}
