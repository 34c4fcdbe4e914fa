using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = TestFishGenerator;
using S = TestSpecialFish;
using Random = VortaEngine.Random;

// Hears of the fish its placeholders made.
public class PlacedFishRecorder : MonoBehaviour
{
    public List<Fish> placed = new List<Fish>();

    public void OnFishPlaced(Fish fish)
    {
        placed.Add(fish);
    }
}

// Fish motion behaviours in the player loop (60 frames a second, Random seeded): pausing keeps
// every timer of the turners and the school follower, the freeze pauses only the kind it names,
// the smooth turner's slow-down, eased turn and speed-up, a line follower's delayed turn, the
// boss entrance's cap and restore, the entry watcher and the placeholder's hand-over.
public static class TestFishMotion
{
    const float Dt = 1.0F / S.Fps;

    static Swimmer Mover(string name, float speed)
    {
        GameObject go = Kit.Made(new GameObject(name));
        var swimmer = (Swimmer)go.AddComponentOfType(typeof(Swimmer));
        swimmer.speed = speed;
        swimmer.turnSpeed = 90;
        swimmer.radius = 10;
        swimmer.StartSwim();
        return swimmer;
    }

    static float Heading(Transform t)
    {
        Vector3 x = t.worldAxisX;
        return (float)(Math.Atan2(x.y, x.x) * 180 / Math.PI);
    }

    // A paused random turner neither counts time nor turns; resumed, its interval goes on from
    // where it stood.
    public static void APausedRandomTurnerKeepsItsElapsedTimeAndGoesOnAfterResuming()
    {
        S.Run(() =>
        {
            Kit.Manager(1);
            Swimmer swimmer = Mover("Turner", 0);
            var turner = (RandomTurner)swimmer.gameObject.AddComponentOfType(typeof(RandomTurner));
            turner.meanInterval = 1.0F;
            turner.intervalSpread = 0;
            int turns = 0;
            swimmer.RotateStarted += a => ++turns;
            S.Seconds(0.5F);
            float elapsed = turner.elapsedTime;
            Assert.IsTrue(Math.Abs(elapsed - 0.5F) < 2 * Dt, "half the interval counted: " + elapsed);
            ((IPausableMotion)turner).Pause();
            S.Seconds(3.0F);
            Assert.AreEqual(elapsed, turner.elapsedTime, "paused: the elapsed time stands");
            Assert.AreEqual(0, turns, "paused: no turn");
            ((IPausableMotion)turner).Resume();
            S.Seconds(0.45F);
            Assert.AreEqual(0, turns, "the rest of the interval is not over yet");
            S.Seconds(0.1F);
            Assert.AreEqual(1, turns, "then it turns, within its largest turn");
            Assert.IsTrue(turner.elapsedTime < 2 * Dt, "and counts afresh");
        });
    }

    // A school follower paused in mid-orbit keeps its orbit and rest timers, its angle and its
    // heading; resumed it goes on, and without a leader it does nothing.
    public static void APausedSchoolFollowerKeepsItsOrbitAndGoesOnAfterResuming()
    {
        S.Run(() =>
        {
            Kit.Manager(1);
            Swimmer leader = Mover("Leader", 50);
            leader.transform.position = new Vector3(200, 100, 0);
            Swimmer member = Mover("Member", 50);
            var follower = (SchoolFollower)member.gameObject.AddComponentOfType(typeof(SchoolFollower));
            follower.Init(leader);
            S.Seconds(0.5F);
            Assert.IsTrue(follower.orbiting, "orbiting at first");
            Assert.IsTrue(Math.Abs(Math.Abs(follower.orbitAngle) - 90) < 4, "180 degrees a second for half a second: " + follower.orbitAngle);
            Assert.IsTrue(Math.Abs(follower.spacingTotal - (38.4F + 20)) < 1e-4F, "spacing plus both radii");
            ((IPausableMotion)follower).Pause();
            member.StopSwim();
            string before = follower.orbitTimer + " " + follower.orbitAngle + " " + follower.pauseTimer + " " + Heading(member.transform);
            S.Seconds(2.0F);
            Assert.AreEqual(before, follower.orbitTimer + " " + follower.orbitAngle + " " + follower.pauseTimer + " " + Heading(member.transform), "paused: nothing moves on");
            ((IPausableMotion)follower).Resume();
            member.StartSwim();
            S.Seconds(0.6F);
            Assert.IsFalse(follower.orbiting, "the orbit's second ends 0.5 s after resuming");
            Assert.IsTrue(follower.pauseTimer > 0 && follower.pauseTimer < 0.2F, "the rest began: " + follower.pauseTimer);
            // It heads toward the leader: the pull wins over its own heading.
            S.Seconds(3.0F);
            Vector3 toLeader = leader.transform.position - member.transform.position;
            Assert.IsTrue(toLeader.magnitude < 400, "it keeps near the leader: " + toLeader.magnitude);

            VortaEngine.Object.DestroyImmediateNoFlag(leader.gameObject);
            string left = follower.orbitTimer + " " + follower.pauseTimer + " " + Heading(member.transform);
            S.Seconds(0.5F);
            Assert.AreEqual(left, follower.orbitTimer + " " + follower.pauseTimer + " " + Heading(member.transform), "without a leader it does nothing");
        });
    }

    // The turner's cycle, frame by frame: after the interval the speed falls at its rate to
    // exactly 0; the turn by the drawn angle starts 0.9 x speed / rate later and eases out,
    // ending short of the goal; speed-up runs at twice the rate to exactly the old speed.
    public static void TheSmoothTurnerSlowsTurnsEasingOutAndSpeedsUpAgain()
    {
        S.Run(() =>
        {
            Kit.Manager(1);
            Swimmer swimmer = Mover("Wanderer", 60);
            swimmer.StopSwim();
            Random.seed = 7;
            Random.Range(-0.0F, 0.0F);
            float angle = Random.Range(-30.0F, 30.0F);
            Random.seed = 7;
            var turner = (SmoothRandomTurner)swimmer.gameObject.AddComponentOfType(typeof(SmoothRandomTurner));
            turner.meanInterval = 0.5F;
            turner.intervalSpread = 0;
            turner.speedChangeRate = 60;
            var speeds = new List<float>();
            var headings = new List<float>();
            for (int f = 0; f < 3 * S.Fps; ++f)
            {
                BehaviourProbe.RunFrames(1);
                speeds.Add(swimmer.speed);
                headings.Add(Heading(swimmer.transform));
            }
            int brakeFrom = speeds.FindIndex(v => v < 60);
            Assert.IsTrue(Math.Abs(brakeFrom * Dt - 0.5F) <= 2 * Dt, "the slow-down starts after the interval: frame " + brakeFrom);
            Assert.IsTrue(Math.Abs(speeds[brakeFrom + 1] - speeds[brakeFrom] + 1.0F) < 1e-3F, "60 per second: 1 a frame");
            int turnFrom = headings.FindIndex(h => h != 0);
            Assert.IsTrue(Math.Abs((turnFrom - brakeFrom) * Dt - 0.9F) <= 3 * Dt, "the turn begins 0.9 s into the slow-down: " + (turnFrom - brakeFrom) + " frames");
            float duration = Math.Abs(angle) / 90;
            int turnFrames = (int)Math.Ceiling(duration * S.Fps - 1e-3);
            float last = headings[turnFrom + turnFrames + 2];
            Assert.IsTrue(Math.Sign(last) == Math.Sign(angle) && Math.Abs(last) < Math.Abs(angle), "short of the goal " + angle + ": " + last);
            Assert.IsTrue(Math.Abs(angle) - Math.Abs(last) < 0.05F * Math.Abs(angle), "but near it: " + last);
            float firstStep = Math.Abs(headings[turnFrom + 1] - headings[turnFrom]);
            float lastStep = Math.Abs(headings[turnFrom + turnFrames - 1] - headings[turnFrom + turnFrames - 2]);
            Assert.IsTrue(firstStep > 3 * lastStep, "easing out: " + firstStep + " then " + lastStep);
            int rising = turnFrom;
            while (rising < speeds.Count && !(speeds[rising] > speeds[rising - 1]))
                ++rising;
            Assert.IsTrue(Math.Abs((rising - turnFrom) * Dt - 0.2F * duration) <= 2 * Dt, "the speed-up begins 0.2 x the turn time in");
            Assert.IsTrue(Math.Abs(speeds[rising + 1] - speeds[rising] - 2.0F) < 1e-3F, "twice the rate: 2 a frame");
            int back = speeds.FindIndex(rising, v => v == 60);
            Assert.IsTrue(back > rising && speeds[back + 1] == 60, "back to exactly the old speed");
        });
    }

    // Paused in each step of its cycle, the smooth turner stands where it is.
    public static void APausedSmoothTurnerStandsStillInEveryStep()
    {
        var cases = new[] { new { at = 0.3F, step = "waiting" }, new { at = 0.9F, step = "slowing" }, new { at = 1.45F, step = "turning" }, new { at = 1.75F, step = "speeding up" } };
        foreach (var c in cases)
            S.Run(() =>
            {
                Kit.Manager(1);
                Swimmer swimmer = Mover("Wanderer", 60);
                swimmer.StopSwim();
                Random.seed = 3;
                var turner = (SmoothRandomTurner)swimmer.gameObject.AddComponentOfType(typeof(SmoothRandomTurner));
                turner.meanInterval = 0.5F;
                turner.intervalSpread = 0;
                turner.largestTurn = 90;
                turner.speedChangeRate = 60;
                S.Seconds(c.at);
                ((IPausableMotion)turner).Pause();
                string before = swimmer.speed + " " + Heading(swimmer.transform);
                S.Seconds(2.0F);
                Assert.AreEqual(before, swimmer.speed + " " + Heading(swimmer.transform), c.step + ": paused, nothing changes");
                ((IPausableMotion)turner).Resume();
                bool back = false;
                for (int f = 0; f < 2 * S.Fps && !back; ++f)
                {
                    BehaviourProbe.RunFrames(1);
                    back = swimmer.speed == 60.0F && Heading(swimmer.transform) != 0;
                }
                Assert.IsTrue(back, c.step + ": the cycle completes after resuming");
            });
    }

    // The freeze pauses the motion kind the design names on each live fish, and only that one.
    public static void TheFreezePausesTheNamedMotionKindOnly()
    {
        S.Run(() =>
        {
            FishGameManager manager = Kit.Manager(1);
            Fish template = Kit.Template("F", 0);
            Kit.Generator(manager, template);
            Kit.Made(new GameObject("Freeze")).AddComponentOfType(typeof(FreezeController));
            BehaviourProbe.RunFrames(1);
            Fish fish = (Fish)VortaEngine.Object.Instantiate(template);
            fish.gameObject.SetActive(true);
            fish.transform.parent = null;
            var smooth = (SmoothRandomTurner)fish.gameObject.AddComponentOfType(typeof(SmoothRandomTurner));
            var plain = (RandomTurner)fish.gameObject.AddComponentOfType(typeof(RandomTurner));
            Kit.Made(fish.gameObject);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual("SmoothRandomTurner", GameDesignData.Generation.freeMotionTypeName, "the design names the smooth turner");
            FishGameManager.FreezeBegan();
            Assert.IsTrue(smooth.paused, "the named kind pauses");
            Assert.IsFalse(plain.paused, "another kind does not");
            FishGameManager.FreezeEnded();
            Assert.IsFalse(smooth.paused, "and resumes");
        });
    }

    // A line follower turns by the leader's angle after its delay, which counts only unpaused;
    // once disabled it follows no more.
    public static void ALineFollowerTurnsLikeItsLeaderAfterItsDelay()
    {
        S.Run(() =>
        {
            Kit.Manager(1);
            Swimmer leader = Mover("Leader", 0);
            Swimmer member = Mover("Member", 0);
            var follower = (LeaderTurnFollower)member.gameObject.AddComponentOfType(typeof(LeaderTurnFollower));
            follower.turnDelay = 1.0F;
            BehaviourProbe.RunFrames(1);
            follower.SetLeader(leader);
            var turns = new List<float>();
            member.RotateStarted += a => turns.Add(a);
            leader.Rotate(25);
            S.Seconds(0.5F);
            ((IPausableMotion)follower).Pause();
            S.Seconds(2.0F);
            Assert.AreEqual(0, turns.Count, "not before its delay, which stands while paused");
            ((IPausableMotion)follower).Resume();
            S.Seconds(0.45F);
            Assert.AreEqual(0, turns.Count, "half the delay is left");
            S.Seconds(0.1F);
            Assert.AreEqual("25", string.Join(",", turns.ConvertAll(a => a.ToString()).ToArray()), "then the leader's angle");
            follower.enabled = false;
            leader.Rotate(-10);
            S.Seconds(1.5F);
            Assert.AreEqual(1, turns.Count, "a disabled follower follows no more");
        });
    }

    sealed class Limits
    {
        public FishGameManager manager;
        public FishGenerator generator;
        public BossEntrance entrance;
        public Fish boss;
        public Fish other;
    }

    static Limits BossScene(int fields)
    {
        var s = new Limits();
        s.manager = Kit.Manager(fields);
        s.boss = Kit.Template("Boss", 5);
        s.other = Kit.Template("Other", 6);
        s.generator = Kit.Generator(s.manager, s.boss, s.other);
        var entrance = (BossEntrance)Kit.Made(new GameObject("Entrance")).AddComponentOfType(typeof(BossEntrance));
        entrance.fishPrefab = s.boss;
        s.entrance = entrance;
        BehaviourProbe.RunFrames(1);
        return s;
    }

    static Fish Spawn(Fish prefab, float speed)
    {
        var fish = (Fish)VortaEngine.Object.Instantiate(prefab);
        fish.transform.parent = null;
        fish.gameObject.SetActive(true);
        fish.GetSwimmer().speed = speed;
        fish.GetSwimmer().StartSwim();
        Kit.Made(fish.gameObject);
        BehaviourProbe.RunFrames(1);
        return fish;
    }

    // With two fields the watched fish stands still for 5 s and caps the generator at 20; its
    // leaving restores the limit found (not the default); other kinds, a second boss while one is
    // present and a game not running change nothing; a destroyed entrance hears nothing more.
    public static void ABossEntranceCapsTheGeneratorAndRestoresThePreviousLimit()
    {
        S.Run(() =>
        {
            Limits s = BossScene(2);
            FishGameManager.GameState = 1;
            s.generator.maxFish = 150;
            Spawn(s.other, 40);
            Assert.AreEqual(150, s.generator.maxFish, "another kind changes nothing");
            Fish boss = Spawn(s.boss, 40);
            Assert.AreEqual(20, s.generator.maxFish, "10 per field, two fields");
            Assert.AreEqual(0.0F, boss.GetSwimmer().speed, "the boss stands still");
            s.generator.maxFish = 120;
            Fish second = Spawn(s.boss, 30);
            Assert.AreEqual(30.0F, second.GetSwimmer().speed, "a second boss while one is present is ignored");
            S.Seconds(4.8F);
            Assert.AreEqual(0.0F, boss.GetSwimmer().speed, "still for the hold time");
            S.Seconds(0.3F);
            Assert.AreEqual(40.0F, boss.GetSwimmer().speed, "then its speed is back");
            boss.Remove();
            Assert.AreEqual(150, s.generator.maxFish, "the limit found before is back, not the default or a later one");
            Assert.IsFalse(s.entrance.activeFlag, "not active");
            second.Remove();
            Assert.AreEqual(150, s.generator.maxFish, "a removal while not active changes nothing");

            FishGameManager.GameState = 3;
            Fish inFormation = Spawn(s.boss, 40);
            Assert.AreEqual(150, s.generator.maxFish, "nothing while the game is not in play");
            Assert.AreEqual(40.0F, inFormation.GetSwimmer().speed, "nor is the fish held");

            FishGameManager.GameState = 1;
            VortaEngine.Object.DestroyImmediate(s.entrance, false);
            Spawn(s.boss, 40);
            Assert.AreEqual(150, s.generator.maxFish, "a destroyed entrance left the events");
        });
    }

    // The watcher gives a fish that starts far outside the standard margin once it is inside.
    public static void TheEntryWatcherHandsAFishToTheStandardMarginOnceInside()
    {
        S.Run(() =>
        {
            FishGameManager manager = Kit.Manager(1);
            Swimmer swimmer = Mover("Late", 600);
            swimmer.transform.position = new Vector3(manager.FishArea.x - 300, 0, 0);
            swimmer.ComputeLiveRect(40);
            var watcher = (AreaEntryWatcher)swimmer.gameObject.AddComponentOfType(typeof(AreaEntryWatcher));
            float wide = swimmer.liveRect.width;
            BehaviourProbe.RunFrames(10);
            Assert.AreEqual(wide, swimmer.liveRect.width, "outside: the wide margin stays");
            S.Seconds(0.6F);
            Assert.IsTrue(Math.Abs(swimmer.liveRect.width - (manager.FishArea.width + 2 * 10 * GameConstants.OnePointOne)) < 1e-2F, "inside: the standard margin " + swimmer.liveRect);
            Assert.IsTrue(watcher == null, "and the watcher is gone");
        });
    }

    // A placeholder far outside stays one until it enters the area widened by the prefab's size x
    // 3; then the fish takes its place, loses the named component, is never culled by its swimmer,
    // and its parent and the callback hear of it once.
    public static void APlaceholderBecomesItsFishOnlyInsideTheWidenedRectangle()
    {
        S.Run(() =>
        {
            FishGameManager manager = Kit.Manager(1);
            Fish prefab = Kit.Template("Placed", 0);
            prefab.gameObject.AddComponentOfType(typeof(AreaEntryWatcher));
            prefab.gameObject.AddComponentOfType(typeof(RandomTurner));
            GameObject picture = Kit.Made(new GameObject("Picture"));
            var recorder = (PlacedFishRecorder)picture.AddComponentOfType(typeof(PlacedFishRecorder));
            GameObject spot = Kit.Made(new GameObject("Spot"));
            spot.transform.parent = picture.transform;
            spot.transform.localPosition = new Vector3(manager.FishArea.xMax + 20 * 3 + 5, 0, 840);
            spot.transform.localRotation = Quaternion.AngleAxis(30, new Vector3(0, 0, 1));
            var placeholder = (FishPlaceholder)spot.AddComponentOfType(typeof(FishPlaceholder));
            placeholder.fishPrefab = prefab;
            var called = new List<Fish>();
            placeholder.completed = f => called.Add(f);
            BehaviourProbe.RunFrames(30);
            Assert.IsTrue(placeholder != null, "5 units beyond the widened rectangle it stays a placeholder");
            Assert.AreEqual(0, recorder.placed.Count, "nothing told");
            picture.transform.position = new Vector3(-10, 0, 0);
            BehaviourProbe.RunFrames(2);
            Assert.IsTrue(placeholder == null, "inside, the placeholder is gone");
            Assert.AreEqual(1, called.Count, "the callback hears once");
            Assert.AreEqual(1, recorder.placed.Count, "the parent hears once");
            Fish fish = called[0];
            Assert.IsTrue(fish == recorder.placed[0], "of the same fish");
            Assert.IsTrue(fish.transform.parent == picture.transform, "in the placeholder's parent");
            Assert.IsTrue((fish.transform.localPosition - new Vector3(manager.FishArea.xMax + 65, 0, 840)).magnitude < 1e-3F, "at its place");
            Assert.IsNull(fish.GetComponent(typeof(AreaEntryWatcher)), "the named component is taken off");
            Assert.IsNull(fish.GetComponent(typeof(RandomTurner)), "motion is stripped");
            Assert.IsTrue(fish.GetSwimmer().liveRect.width > 100000, "its own swimmer never culls it");
            Kit.Made(fish.gameObject);
        });
    }
}
