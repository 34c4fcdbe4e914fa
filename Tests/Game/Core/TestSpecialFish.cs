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
}
