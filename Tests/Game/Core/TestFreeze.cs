using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = TestFishGenerator;

// Freezes in the player loop: every live fish and school leader stops and its free motion
// pauses; the generator stops only while a scene plays; the timer ends a freeze after its time;
// the relay passes a freeze to its own object's pausable behaviour.
public static class TestFreeze
{
    const int Fps = 50;

    class Scene
    {
        public FishGameManager manager;
        public FishGenerator generator;
        public FreezeController controller;
        public Fish template;
        public int stops;
    }

    static void Run(Action<Scene> body)
    {
        string motionBefore = GameDesignData.Generation.freeMotionTypeName;
        GameDesignData.Generation.freeMotionTypeName = "PausableProbe";
        Kit.Run(() =>
        {
            var scene = new Scene();
            scene.manager = Kit.Manager(1);
            scene.template = Kit.Template("F", 2);
            scene.template.gameObject.AddComponentOfType(typeof(PausableProbe));
            scene.generator = Kit.Generator(scene.manager, scene.template);
            scene.generator.fishEntries = new[] { Kit.Entry(scene.template, 100) };
            scene.generator.fishInterval = new FishGenerator.IntervalRange { min = 0.1F, max = 0.1F };
            scene.controller = (FreezeController)Kit.Made(new GameObject("Freeze")).AddComponentOfType(typeof(FreezeController));
            FishGameManager.NoArgumentHandler counter = () => ++scene.stops;
            FishGameManager.GenerationStopped += counter;
            try
            {
                BehaviourProbe.RunFrames(1);
                body(scene);
            }
            finally
            {
                FishGameManager.GenerationStopped -= counter;
                GameDesignData.Generation.freeMotionTypeName = motionBefore;
                FishGameManager.Frozen = false;
            }
        });
    }

    static List<Fish> LiveFish()
    {
        var found = new List<Fish>();
        foreach (Fish fish in VortaEngine.Object.FindObjectsOfTypeGeneric<Fish>())
            if (fish.Alive && fish.gameObject.activeInHierarchy)
                found.Add(fish);
        return found;
    }

    static void ExpectHeld(List<Fish> fishes, bool held, int pauses, int resumes, string what)
    {
        foreach (Fish fish in fishes)
        {
            if (fish == null)
                continue;
            var probe = (PausableProbe)fish.GetComponent(typeof(PausableProbe));
            Assert.AreEqual(held ? 0 : 1, fish.GetSwimmer().State, what + ": " + fish.name + " swimming");
            Assert.AreEqual(pauses + " " + resumes, probe.pauses + " " + probe.resumes, what + ": pauses and resumes");
        }
    }

    // Running or not, the fish stop and pause; only a running scene stops and restarts the loops.
    public static void AFreezeHoldsEveryLiveFishAndStopsGenerationOnlyWhileRunning()
    {
        foreach (int state in new[] { 1, 0 })
            Run(scene =>
            {
                string what = "state " + state;
                scene.generator.RestartGeneration();
                BehaviourProbe.RunFrames(Fps / 2);
                int before = scene.manager.FishCount;
                Assert.IsTrue(before >= 3, what + ": fish in play: " + before);
                FishGameManager.GameState = state;
                FishGameManager.FreezeBegan();
                List<Fish> present = LiveFish();
                ExpectHeld(present, true, 1, 0, what + ", frozen");
                BehaviourProbe.RunFrames(Fps / 2);
                if (state == 1)
                    Assert.AreEqual(before, scene.manager.FishCount, what + ": no spawns while frozen");
                else
                    Assert.IsTrue(scene.manager.FishCount > before, what + ": the loops go on");
                Assert.AreEqual(state == 1 ? 1 : 0, scene.stops, what + ": generation stops");
                var newcomer = (Fish)VortaEngine.Object.Instantiate(scene.template);
                newcomer.name = "Newcomer";
                BehaviourProbe.RunFrames(1);
                newcomer.GetSwimmer().speed = 10;
                newcomer.GetSwimmer().StartSwim();
                Vector3 at = newcomer.transform.position;
                BehaviourProbe.RunFrames(5);
                Assert.IsTrue(newcomer.transform.position != at, what + ": a fish spawned in the freeze swims");
                int held = scene.manager.FishCount;
                FishGameManager.FreezeEnded();
                var probe = (PausableProbe)newcomer.GetComponent(typeof(PausableProbe));
                Assert.AreEqual("0 1", probe.pauses + " " + probe.resumes, what + ": the newcomer is resumed anyway");
                Assert.AreEqual(1, newcomer.GetSwimmer().State, what + ": and set swimming");
                newcomer.Remove();
                ExpectHeld(present, false, 1, 1, what + ", ended");
                BehaviourProbe.RunFrames(Fps / 2);
                Assert.IsTrue(scene.manager.FishCount > held, what + ": spawning again");
            });
    }

    public static void TwoFreezesWithOneEndStopGenerationUntilThatEnd()
    {
        Run(scene =>
        {
            FishGameManager.GameState = 1;
            scene.generator.RestartGeneration();
            BehaviourProbe.RunFrames(Fps / 2);
            FishGameManager.FreezeBegan();
            FishGameManager.FreezeBegan();
            List<Fish> present = LiveFish();
            int frozen = scene.manager.FishCount;
            BehaviourProbe.RunFrames(Fps);
            Assert.AreEqual(frozen, scene.manager.FishCount, "stopped through both");
            ExpectHeld(present, true, 2, 0, "twice frozen");
            FishGameManager.FreezeEnded();
            ExpectHeld(present, false, 2, 1, "one end");
            BehaviourProbe.RunFrames(Fps / 2);
            Assert.IsTrue(scene.manager.FishCount > frozen, "the single end restarts generation");
        });
    }

    public static void SchoolLeadersStopAndGoWithTheFreeze()
    {
        Run(scene =>
        {
            var leader = (Swimmer)Kit.Made(new GameObject("Leader")).AddComponentOfType(typeof(Swimmer));
            leader.StartSwim();
            FishGameManager.SchoolLeaderSpawned(leader);
            FishGameManager.FreezeBegan();
            Assert.AreEqual(0, leader.State, "held");
            FishGameManager.FreezeEnded();
            Assert.AreEqual(1, leader.State, "released");
        });
    }

    // A formation's fish carries no motion behaviour: a freeze only stops its swimmer, and the
    // end starts it again from where it stood.
    public static void AFormationsFishOnlyStopsAndStartsWithTheFreeze()
    {
        Run(scene =>
        {
            var show = (StreamFormation)Kit.Made(new GameObject("Stream")).AddComponentOfType(typeof(StreamFormation));
            show.prefabs = new[] { scene.template };
            show.speed = 50;
            show.Play();
            Fish placed = null;
            for (int f = 0; f < Fps && placed == null; ++f)
            {
                BehaviourProbe.RunFrames(1);
                foreach (Component c in show.GetComponentsInChildren(typeof(Fish), true))
                    placed = (Fish)c;
            }
            Assert.IsNotNull(placed, "the stream placed its fish");
            Assert.AreEqual(0, placed.GetComponents(typeof(PausableProbe)).Length, "its motion behaviour was stripped");
            BehaviourProbe.RunFrames(2);
            FishGameManager.FreezeBegan();
            Vector3 at = placed.transform.position;
            Assert.AreEqual(0, placed.GetSwimmer().State, "stopped by the freeze");
            BehaviourProbe.RunFrames(Fps);
            Assert.AreEqual(at, placed.transform.position, "held where it stood");
            FishGameManager.FreezeEnded();
            Assert.AreEqual(1, placed.GetSwimmer().State, "started again by its end");
            BehaviourProbe.RunFrames(5);
            Assert.IsTrue((placed.transform.position - at).magnitude > 1, "and swims on");
        });
    }

    // The timer clears the frozen flag and tells the end after its time, then goes.
    public static void TheTimerEndsAFreezeAfterItsTime()
    {
        Run(scene =>
        {
            int ends = 0;
            FishGameManager.NoArgumentHandler counter = () => ++ends;
            FishGameManager.FreezeEnded += counter;
            try
            {
                FishGameManager.Frozen = true;
                GameObject timer = Kit.Made(new GameObject("Timer"));
                timer.AddComponentOfType(typeof(FreezeTimer));
                int frames = (int)(GameDesignData.Generation.freezeSeconds * Fps);
                BehaviourProbe.RunFrames(frames - 2);
                Assert.IsTrue(FishGameManager.Frozen && ends == 0, "still frozen just before the time");
                BehaviourProbe.RunFrames(4);
                Assert.IsFalse(FishGameManager.Frozen, "cleared");
                Assert.AreEqual(1, ends, "the end is told once");
                Assert.IsTrue(timer == null, "the timer's object is gone");
            }
            finally
            {
                FishGameManager.FreezeEnded -= counter;
            }
        });
    }

    // The relay pauses its object's pausable behaviour and resumes it; one without any does
    // nothing; destroyed, it hears no more freezes.
    public static void TheRelayPassesAFreezeToItsOwnPausableBehaviour()
    {
        Run(scene =>
        {
            GameObject driven = Kit.Made(new GameObject("Driven"));
            var probe = (PausableProbe)driven.AddComponentOfType(typeof(PausableProbe));
            var relay = (FreezeRelay)driven.AddComponentOfType(typeof(FreezeRelay));
            Kit.Made(new GameObject("Bare")).AddComponentOfType(typeof(FreezeRelay));
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(relay.driven == probe, "drives the pausable behaviour");
            FishGameManager.FreezeBegan();
            Assert.AreEqual("1 0", probe.pauses + " " + probe.resumes, "paused");
            FishGameManager.FreezeEnded();
            Assert.AreEqual("1 1", probe.pauses + " " + probe.resumes, "resumed");
            VortaEngine.Object.DestroyImmediateNoFlag(relay);
            FishGameManager.FreezeBegan();
            Assert.AreEqual("1 1", probe.pauses + " " + probe.resumes, "a destroyed relay has left the events");
            FishGameManager.FreezeEnded();
        });
    }
}
