using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;
using L = TestTargetLock;

// The automatic hunter on the driven clock: its search round the lockable kinds inside seat 0's
// rectangle, the special kinds' conditions, a hunt that locks the seat and holds fire until the
// fish dies and then lets go, the reference kind's filter, and that without the dev setting it
// hunts nothing.
public static class TestAutoHunter
{
    sealed class Rig
    {
        public L.Sea sea;
        public TargetLock seatLock;
        public Player player;
        public Gun gun;
    }

    // Kinds 0 and 1 lockable, kind 2 not; seat 0's player at the field's centre with its lock and a gun.
    static Rig NewRig(string caseName)
    {
        var rig = new Rig();
        rig.sea = L.NewSea(caseName, 7, true, true, false);
        rig.seatLock = L.NewLock(rig.sea, 0, 0);
        rig.player = rig.seatLock.player;
        rig.sea.manager.Players = new Player[GameConstants.SeatCapacity];
        rig.sea.manager.Players[0] = rig.player;
        GameObject gunHolder = new GameObject("Gun");
        gunHolder.transform.parent = rig.player.transform;
        rig.gun = (Gun)gunHolder.AddComponentOfType(typeof(Gun));
        rig.player.gun = rig.gun;
        BehaviourProbe.RunFrames(1);
        return rig;
    }

    static AutoHunter NewHunter(Rig rig)
    {
        var hunter = (AutoHunter)M.Made(new GameObject("Hunter")).AddComponentOfType(typeof(AutoHunter));
        hunter.manager = rig.sea.manager;
        return hunter;
    }

    public static void TheSearchTakesTheLockableKindsInTurnInsideSeatZerosRectangle()
    {
        M.Run(() => {
            Rig rig = NewRig("HunterSearch");
            AutoHunter hunter = NewHunter(rig);
            // Not in reach: a lockable fish off the seat's field, a non-lockable one on it.
            L.LiveFish(rig.sea, 0, 2000, 0);
            L.LiveFish(rig.sea, 2, 0, 0);
            foreach (int cursor in new[] { 0, 1 })
            {
                hunter.kindCursor = cursor;
                Assert.IsNull(hunter.PickNext(), "cursor " + cursor + ": none in reach");
                Assert.AreEqual(cursor, hunter.kindCursor, "cursor " + cursor + ": back where it started");
            }
            Fish a = L.LiveFish(rig.sea, 0, -200, 0);
            Fish b = L.LiveFish(rig.sea, 1, 200, 0);
            hunter.kindCursor = 0;
            var taken = new List<Fish>();
            for (int k = 0; k < 3; ++k)
                taken.Add(hunter.PickNext());
            Assert.IsTrue(taken[0] == a && taken[1] == b && taken[2] == a, "kind 0, kind 1, kind 0 again");
            a.Alive = false;
            Assert.IsTrue(hunter.PickNext() == b && hunter.PickNext() == b, "a dead fish is passed over");
        });
    }

    // The design's three special kinds, each hunted only while its conditions hold; any other
    // kind always.
    public static void TheSpecialKindsAreHuntedOnlyWhileTheirConditionsHold()
    {
        M.Run(() => {
            var holder = M.Made(new GameObject("Hunter"));
            var hunter = (AutoHunter)holder.AddComponentOfType(typeof(AutoHunter));
            var fish = (Fish)M.Made(new GameObject("Fish")).AddComponentOfType(typeof(Fish));
            GameDesignData.DevTools.HunterSpecialKindsRow[] rows = GameDesignData.DevTools.hunterSpecialKinds;
            Assert.AreEqual(3, rows.Length, "three special kinds");
            for (int i = 0; i < rows.Length; ++i)
            {
                GameDesignData.DevTools.HunterSpecialKindsRow row = rows[i];
                Assert.AreEqual(i, AutoHunter.SpecialKindOf(row.kind), row.kind + "'s index");
                fish.kind = row.kind;
                // (level, limit, any kind) at the row's minimums, then each one short.
                var cases = new[] {
                    new { level = row.minimumLevel, limit = row.minimumLimit, any = true, hunted = true },
                    new { level = row.minimumLevel, limit = row.minimumLimit, any = false, hunted = !row.needsAnyKind },
                    new { level = row.minimumLevel - 1, limit = row.minimumLimit, any = true, hunted = false },
                    new { level = row.minimumLevel, limit = row.minimumLimit - 1, any = true, hunted = false },
                };
                foreach (var c in cases)
                {
                    hunter.level = c.level;
                    hunter.limit = c.limit;
                    hunter.anyKind = c.any;
                    Assert.AreEqual(c.hunted, hunter.Hunts(fish),
                                    row.kind + " at level " + c.level + ", limit " + c.limit + ", any kind " + c.any);
                }
            }
            fish.kind = "net";
            hunter.level = int.MinValue;
            hunter.limit = int.MinValue;
            hunter.anyKind = false;
            Assert.AreEqual(-1, AutoHunter.SpecialKindOf("net"), "net is no special kind");
            Assert.IsTrue(hunter.Hunts(fish), "an ordinary kind is always hunted");
        });
    }

    // With the dev setting the loop finds the fish, the hunt locks the seat on it 0.1 s later and
    // holds fire; when the fish dies, the lock is let go and the trigger released. Off, nothing.
    public static void AHuntLocksTheSeatAndHoldsFireUntilTheFishDies()
    {
        foreach (bool dev in new[] { false, true })
            M.Run(() => {
                Rig rig = NewRig("HunterHunt" + dev);
                GameDesignData.devSettings = dev;
                Fish prey = L.LiveFish(rig.sea, 1, 300, 100);
                var locked = new List<Fish>();
                rig.seatLock.Locked = (fish, player) => locked.Add(fish);
                AutoHunter hunter = NewHunter(rig);
                // The hunt's 0.1 s at 60 frames a second, and a frame or two around it.
                BehaviourProbe.RunFrames(9);
                Assert.AreEqual(dev, hunter.busy, "hunting with dev " + dev);
                Assert.AreEqual(dev, rig.gun.Held, "fire held with dev " + dev);
                // The marker's flight of 0.5 s.
                BehaviourProbe.RunFrames(35);
                Assert.AreEqual(dev ? 1 : 0, locked.Count, "the seat locked once with dev " + dev);
                Assert.IsTrue(!dev || locked[0] == prey, "on the prey");
                prey.Alive = false;
                BehaviourProbe.RunFrames(2);
                Assert.IsFalse(rig.gun.Held, "fire released when the prey is dead");
                Assert.IsFalse(hunter.busy, "and the hunter idle again");
            });
    }

    // The reference fish filters the loop's picks by kind; the fish handler hunts only the
    // reference's kind, and only when idle.
    public static void TheReferenceKindFiltersTheHunt()
    {
        M.Run(() => {
            Rig rig = NewRig("HunterReference");
            GameDesignData.devSettings = true;
            Fish other = L.LiveFish(rig.sea, 0, -300, 100);
            AutoHunter hunter = NewHunter(rig);
            hunter.reference = (Fish)rig.sea.prefabs[1].GetComponent(typeof(Fish));
            BehaviourProbe.RunFrames(12);
            Assert.IsFalse(hunter.busy || rig.gun.Held, "a fish of another kind is not hunted");
            hunter.OnFishEvent(other);
            BehaviourProbe.RunFrames(9);
            Assert.IsFalse(hunter.busy, "nor handed in by the handler");
            Fish prey = L.LiveFish(rig.sea, 1, 300, 100);
            hunter.OnFishEvent(prey);
            BehaviourProbe.RunFrames(9);
            Assert.IsTrue(hunter.busy && rig.gun.Held, "the reference's kind is");
            hunter.anyKind = true;
            prey.Alive = false;
            BehaviourProbe.RunFrames(80);
            Assert.IsTrue(hunter.busy && rig.gun.Held, "with any kind on, the other kind is hunted next");
        });
    }

    // A hunt ended by disabling the hunter or destroying its object lets the seat go: the lock
    // flies back and the trigger is released, while the prey still lives, and no new hunt starts.
    public static void AHunterDisabledOrDestroyedMidHuntLetsTheSeatGo()
    {
        var endings = new Dictionary<string, Action<AutoHunter>> {
            { "disabled", hunter => hunter.enabled = false },
            { "destroyed", hunter => VortaEngine.Object.Destroy(hunter.gameObject, 0.0F) },
        };
        foreach (KeyValuePair<string, Action<AutoHunter>> ending in endings)
            M.Run(() => {
                Rig rig = NewRig("HunterEnds" + ending.Key);
                GameDesignData.devSettings = true;
                L.LiveFish(rig.sea, 1, 300, 100);
                int unlocked = 0;
                rig.seatLock.Unlocked = player => ++unlocked;
                AutoHunter hunter = NewHunter(rig);
                BehaviourProbe.RunFrames(9);
                Assert.IsTrue(rig.gun.Held, ending.Key + ": firing before");
                ending.Value(hunter);
                BehaviourProbe.RunFrames(80);
                Assert.IsFalse(rig.gun.Held, ending.Key + ": the trigger is released");
                Assert.AreEqual(1, unlocked, ending.Key + ": the lock is given up once");
            });
    }
}
