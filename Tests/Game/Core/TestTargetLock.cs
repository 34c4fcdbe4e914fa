using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The seat's target lock on the driven clock (60 frames a second): the search round the lockable
// kinds and its empty cases, the flight and the wobble frame by frame, the seat's sprites, a
// target that dies, is destroyed or swims off, the keep rectangle by layout and setting, the
// formation warning, and the events a destroyed lock leaves.
public static class TestTargetLock
{
    const int Fps = 60;
    const float Dt = 1.0F / Fps;
    const string kShader = "Shader \"Game/LockTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    internal sealed class Sea
    {
        public FishGameManager manager;
        public FishGenerator generator;
        public GameObject[] prefabs;
        public qirnSpriteAtlas atlas;
    }

    // A manager on the layout, its generator and a catalogue of kinds: true marks a lockable one.
    internal static Sea NewSea(string caseName, int layout, params bool[] lockable)
    {
        var sea = new Sea();
        sea.manager = M.NewManager(caseName, layout, false);
        Time.captureFramerate = Fps;
        GameObject holder = M.Made(new GameObject("Generator"));
        sea.generator = (FishGenerator)holder.AddComponentOfType(typeof(FishGenerator));
        var catalogue = (FishCatalogue)holder.AddComponentOfType(typeof(FishCatalogue));
        sea.prefabs = new GameObject[lockable.Length];
        for (int i = 0; i < lockable.Length; ++i)
        {
            sea.prefabs[i] = M.Made(new GameObject("Kind" + i));
            sea.prefabs[i].SetActive(false);
            var fish = (Fish)sea.prefabs[i].AddComponentOfType(typeof(Fish));
            fish.lockable = lockable[i];
            fish.KindIndex = i;
        }
        catalogue.prefabs = sea.prefabs;
        sea.generator.catalogue = catalogue;
        sea.manager.Generator = sea.generator;
        SpriteTestKit.RegisterScripts();
        var names = new List<qirnSpriteDef>();
        for (int digit = 0; digit < 10; ++digit)
        {
            names.Add(SpriteTestKit.Quad(GameDesignData.TargetLock.lockedSpritePrefix + digit, 0, 0, 1, 1));
            names.Add(SpriteTestKit.Quad(GameDesignData.TargetLock.flyingSpritePrefix + digit, 0, 0, 1, 1));
        }
        sea.atlas = SpriteTestKit.AtlasOf("LockSprites", new Material(kShader), names.ToArray());
        M.Made(sea.atlas.gameObject);
        BehaviourProbe.RunFrames(1);
        return sea;
    }

    // A live fish of the kind at the position, filed by the generator.
    internal static Fish LiveFish(Sea sea, int kind, float x, float y)
    {
        GameObject holder = M.Made(new GameObject("Fish" + kind));
        holder.SetActive(false);
        var fish = (Fish)holder.AddComponentOfType(typeof(Fish));
        fish.KindIndex = kind;
        fish.kind = "net";
        holder.transform.position = new Vector3(x, y, 850);
        holder.SetActive(true);
        BehaviourProbe.RunFrames(1);
        return fish;
    }

    // A seat's player at the position with its lock, a marker and the two sprites; the lock
    // starts one frame after the player, for the seat index given.
    internal static TargetLock NewLock(Sea sea, float x, int seat)
    {
        GameObject holder = M.Made(new GameObject("Seat"));
        holder.transform.position = new Vector3(x, -350, 0);
        var player = (Player)holder.AddComponentOfType(typeof(Player));
        player.gunPrefabs = new Gun[0];
        LogCapture.During(() => BehaviourProbe.RunFrames(1));
        player.seatIndex = seat;
        var targetLock = (TargetLock)holder.AddComponentOfType(typeof(TargetLock));
        GameObject marker = new GameObject("Marker");
        marker.transform.parent = holder.transform;
        marker.transform.localPosition = Vector3.zero;
        targetLock.marker = marker.transform;
        targetLock.lockedSprite = qirnBaseSprite.AddComponent<qirnQuadSprite>(NewChild(marker, "Locked"), sea.atlas, 0);
        targetLock.flyingSprite = qirnBaseSprite.AddComponent<qirnQuadSprite>(NewChild(marker, "Flying"), sea.atlas, 0);
        BehaviourProbe.RunFrames(1);
        return targetLock;
    }

    static GameObject NewChild(GameObject parent, string name)
    {
        GameObject child = new GameObject(name);
        child.transform.parent = parent.transform;
        child.transform.localPosition = Vector3.zero;
        return child;
    }

    static bool Shown(qirnBaseSprite sprite)
    {
        return sprite.CachedRenderer.enabled;
    }

    // Records the lock's callbacks in order.
    static List<string> Record(TargetLock targetLock)
    {
        var calls = new List<string>();
        targetLock.Retargeted = (fish, player) => calls.Add("Retargeted:" + fish.name + ":" + player.seatIndex);
        targetLock.Locked = (fish, player) => calls.Add("Locked:" + fish.name + ":" + player.seatIndex);
        targetLock.Released = () => calls.Add("Released");
        targetLock.Unlocked = player => calls.Add("Unlocked:" + player.seatIndex);
        return calls;
    }

    static string Joined(List<string> calls)
    {
        string all = string.Join(",", calls.ToArray());
        calls.Clear();
        return all;
    }

    static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        SpriteTestKit.AreNear(expected, actual, tolerance, what);
    }

    public static void TheSearchCyclesTheLockableKindsAndAnswersNoneWhenNothingIsInReach()
    {
        M.Run(() => {
            // Kinds 0, 2 and 3 are lockable; kind 1 is not.
            Sea sea = NewSea("LockSearch", 7, true, false, true, true);
            TargetLock targetLock = NewLock(sea, 0, 0);
            Assert.AreEqual(3, TargetLock.LockableKinds.Length, "the catalogue's lockable prefabs");
            Assert.IsTrue(TargetLock.LockableKinds[1] == sea.prefabs[2].GetComponent(typeof(Fish)), "in catalogue order");

            // Nothing in reach: a non-lockable fish inside the seat, a lockable one outside it.
            LiveFish(sea, 1, 0, 0);
            LiveFish(sea, 2, 1000, 0);
            foreach (int cursor in new[] { 0, 1, 2 })
            {
                targetLock.kindCursor = cursor;
                Assert.IsNull(targetLock.LockNext(), "cursor " + cursor + ": none");
                Assert.AreEqual(cursor, targetLock.kindCursor, "cursor " + cursor + ": back where it started");
            }

            // Fish of two lockable kinds: two requests take both kinds, the third comes round.
            Fish a = LiveFish(sea, 0, -100, 0);
            Fish b = LiveFish(sea, 3, 100, 0);
            targetLock.kindCursor = 0;
            var taken = new List<Fish>();
            for (int k = 0; k < 3; ++k)
                taken.Add(targetLock.LockNext());
            Assert.IsTrue(taken[0] == a && taken[1] == b && taken[2] == a, "kind 0, kind 3, kind 0 again");
        });
    }

    public static void WithoutLockableKindsTheSearchAnswersNone()
    {
        M.Run(() => {
            Sea sea = NewSea("LockNoKinds", 7, false, false);
            TargetLock targetLock = NewLock(sea, 0, 0);
            LiveFish(sea, 0, 0, 0);
            Assert.AreEqual(0, TargetLock.LockableKinds.Length, "no lockable prefab");
            List<string> log = LogCapture.During(() => Assert.IsNull(targetLock.LockNext(), "none"));
            Assert.AreEqual(0, log.FindAll(l => l.Contains("Exception")).Count, "no exception: " + string.Join(" | ", log.ToArray()));
        });
    }

    public static void TheMarkerFliesHalfASecondOntoItsFishThenWobblesWithATwoSecondPeriod()
    {
        M.Run(() => {
            Sea sea = NewSea("LockFlight", 7, true);
            TargetLock targetLock = NewLock(sea, 100, 4);
            List<string> calls = Record(targetLock);
            Fish fish = LiveFish(sea, 0, 300, 120);
            Vector3 start = targetLock.marker.position;
            float depth = 540 + 0.001F * 4;
            start.z = depth;
            Vector3 offset = new Vector3(300, 120, 850) - start;
            offset.z = 0;

            Assert.IsTrue(targetLock.LockNext() == fish, "the fish is locked");
            // The flight's first step runs at once; each frame takes the next, with the frame's
            // time (a float: where its steps end is the float sum's, 30 or 31 steps).
            float dt = Time.deltaTime;
            float t = 1;
            int lockStep = -1;
            for (int step = 0; lockStep < 0; ++step)
            {
                if (step > 0)
                    BehaviourProbe.RunFrames(1);
                Vector3 expected = start + offset * (1 - t * t);
                t -= TargetLock.FlySpeed * dt;
                if (t < 0)
                    lockStep = step;
                else
                {
                    Near(expected, targetLock.marker.position, 1e-2F, "flight step " + step);
                    Assert.IsTrue(Shown(targetLock.flyingSprite) && !Shown(targetLock.lockedSprite), "flying sprite at step " + step);
                    Assert.AreEqual("", Joined(calls), "not yet locked at step " + step);
                }
            }
            // 0.5 s on: on the fish, locked, the locked sprite shown.
            Assert.IsTrue(Math.Abs(lockStep * dt - 0.5F) <= 1.01F * dt, "a flight of 0.5 s: " + lockStep + " steps");
            Assert.AreEqual("Locked:Fish0:4", Joined(calls), "locked once");
            Near(new Vector3(300, 120, depth), targetLock.marker.position, 1e-3F, "on the fish at the lock depth");
            Assert.IsTrue(!Shown(targetLock.flyingSprite) && Shown(targetLock.lockedSprite), "the locked sprite");

            // The wobble: 25 cos(2 pi w) degrees, w rising by half the frame time.
            var table = new[] { new { frame = 0, angle = 25.0F }, new { frame = 30, angle = 0.0F }, new { frame = 60, angle = -25.0F },
                                new { frame = 90, angle = 0.0F }, new { frame = 120, angle = 25.0F } };
            int at = 0;
            foreach (var row in table)
            {
                BehaviourProbe.RunFrames(row.frame - at);
                at = row.frame;
                // The hold's first step ran in the lock's frame with w = 0.
                float w = 0.5F * dt * row.frame;
                float z = targetLock.lockedSprite.transform.localEulerAngles.z;
                float expected = 25 * Mathf.Cos(2 * Mathf.PI * w);
                float d = Math.Abs(((z - expected) % 360 + 540) % 360 - 180);
                Assert.IsTrue(d <= 0.1F, "frame " + row.frame + ": angle " + expected + ", got " + z);
            }
            fish.transform.position = new Vector3(250, 80, 850);
            BehaviourProbe.RunFrames(1);
            Near(new Vector3(250, 80, depth), targetLock.marker.position, 1e-3F, "the marker follows its fish");
            Assert.AreEqual("", Joined(calls), "no other callback while held");
        });
    }

    public static void ASeatsSpritesCarryItsLastDigit()
    {
        M.Run(() => {
            Sea sea = NewSea("LockDigits", 7, true);
            foreach (int seat in new[] { 0, 5, 12 })
            {
                TargetLock targetLock = NewLock(sea, 0, seat);
                int digit = seat % 10;
                Assert.AreEqual(GameDesignData.TargetLock.lockedSpritePrefix + digit, targetLock.lockedSprite.CurrentSprite.name, "seat " + seat + ": locked");
                Assert.AreEqual(GameDesignData.TargetLock.flyingSpritePrefix + digit, targetLock.flyingSprite.CurrentSprite.name, "seat " + seat + ": flying");
                Assert.IsTrue(!Shown(targetLock.lockedSprite) && !Shown(targetLock.flyingSprite), "seat " + seat + ": both hidden");
                SpriteTestKit.AreNear(540 + 0.001F * seat, targetLock.depth, 1e-4F, "seat " + seat + ": depth");
            }
        });
    }

    // How a target is lost, and whether another fish waits in reach.
    public static void ALostTargetRetargetsOrTheMarkerFliesBack()
    {
        var cases = new[] {
            new { lose = "dies", whileHeld = true, other = true, calls = "Released,Retargeted:Fish0:1" },
            new { lose = "dies", whileHeld = false, other = true, calls = "Retargeted:Fish0:1" },
            new { lose = "is destroyed", whileHeld = true, other = true, calls = "Released,Retargeted:Fish0:1" },
            new { lose = "swims off", whileHeld = true, other = true, calls = "Released,Retargeted:Fish0:1" },
            new { lose = "dies", whileHeld = true, other = false, calls = "Unlocked:1,Released" },
            new { lose = "dies", whileHeld = false, other = false, calls = "Unlocked:1,Released" },
        };
        foreach (var c in cases)
        {
            string what = "a target that " + c.lose + (c.whileHeld ? " while held" : " in flight") + (c.other ? ", another in reach" : ", none");
            M.Run(() => {
                Sea sea = NewSea("LockLost", 7, true);
                TargetLock targetLock = NewLock(sea, 0, 1);
                List<string> calls = Record(targetLock);
                Fish target = LiveFish(sea, 0, 200, 100);
                Assert.IsTrue(targetLock.LockNext() == target, what + ": locked");
                BehaviourProbe.RunFrames(c.whileHeld ? 40 : 10);
                Joined(calls);
                if (c.other)
                    LiveFish(sea, 0, -200, 50);
                Joined(calls);
                if (c.lose == "dies")
                    target.Alive = false;
                else if (c.lose == "is destroyed")
                    VortaEngine.Object.DestroyImmediateNoFlag(target.gameObject);
                else
                    target.transform.position = new Vector3(900, 100, 850);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(c.calls, Joined(calls), what + ": the callbacks in order");
                if (c.other)
                {
                    BehaviourProbe.RunFrames(31);
                    Assert.AreEqual("Locked:Fish0:1", Joined(calls), what + ": the next fish is locked");
                    Near(new Vector3(-200, 50, targetLock.depth), targetLock.marker.position, 1e-3F, what + ": on it");
                    return;
                }
                // The flight back: 0.5 s along home + offset t^2 at the lock layer, then hidden.
                Vector3 from = targetLock.marker.position;
                Assert.IsTrue(Shown(targetLock.flyingSprite) && !Shown(targetLock.lockedSprite), what + ": flying back");
                // The first step ran in the frame the target was lost, at t = 1; the flight ends
                // one frame after the step that takes t below 0.
                float dt = Time.deltaTime;
                float t = 1;
                int steps = 0;
                for (; t >= 0; ++steps)
                    t -= TargetLock.FlySpeed * dt;
                Assert.IsTrue(steps == 30 || steps == 31, what + ": 0.5 s back, " + steps + " steps");
                BehaviourProbe.RunFrames(14);
                t = 1 - TargetLock.FlySpeed * dt * 14;
                Vector3 home = targetLock.transform.position;
                Vector3 mid = home + new Vector3(from.x - home.x, from.y - home.y, 0) * (t * t);
                mid.z = 540;
                Near(mid, targetLock.marker.position, 1e-2F, what + ": half way back");
                BehaviourProbe.RunFrames(steps - 15);
                Assert.IsTrue(Shown(targetLock.flyingSprite), what + ": still shown on its last step");
                BehaviourProbe.RunFrames(1);
                Near(home, targetLock.marker.position, 1e-3F, what + ": home");
                Assert.IsTrue(!Shown(targetLock.flyingSprite) && !Shown(targetLock.lockedSprite), what + ": both hidden");
                Assert.AreEqual("", Joined(calls), what + ": nothing more");
            });
        }
    }

    public static void AHeldTargetCrossingIntoTheNextScreenStaysLockedOnlyWithTheWholeAreaKept()
    {
        var cases = new[] {
            new { layout = 17, cross = true, keepsArea = true },
            new { layout = 17, cross = false, keepsArea = false },
            new { layout = 9, cross = true, keepsArea = false },
            new { layout = 30, cross = true, keepsArea = true },
        };
        foreach (var c in cases)
        {
            string what = "layout " + c.layout + (c.cross ? ", bullets cross screens" : ", bullets stay");
            M.Run(() => {
                Sea sea = NewSea("LockKeep" + c.layout, c.layout, true);
                sea.manager.GetDataStore().BulletsCrossScreens.SetNow(c.cross);
                Assert.AreEqual(2, sea.manager.FieldCount, what + ": two fields");
                TargetLock targetLock = NewLock(sea, -600, 0);
                Rect seat = targetLock.player.seatRect;
                Assert.IsTrue(targetLock.searchRect == seat, what + ": the search stays in the seat's screen");
                Assert.IsTrue(targetLock.keepRect == (c.keepsArea ? sea.manager.FishArea : seat), what + ": the keep rectangle");
                List<string> calls = Record(targetLock);
                Fish fish = LiveFish(sea, 0, seat.x + seat.width - 50, 0);
                targetLock.LockNext();
                BehaviourProbe.RunFrames(40);
                Joined(calls);
                fish.transform.position = new Vector3(seat.x + seat.width + 200, 0, 850);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(c.keepsArea ? "" : "Unlocked:0,Released", Joined(calls), what + ": kept or given up");
            });
        }
    }

    public static void AFormationWarningReleasesTheLockAndBlocksLockingUntilTheFormationStarts()
    {
        M.Run(() => {
            Sea sea = NewSea("LockWarning", 7, true);
            TargetLock targetLock = NewLock(sea, 0, 2);
            List<string> calls = Record(targetLock);
            Fish fish = LiveFish(sea, 0, 100, 100);
            targetLock.LockNext();
            BehaviourProbe.RunFrames(40);
            Joined(calls);
            FishGameManager.SceneChangeBegan();
            Assert.AreEqual("Unlocked:2,Released", Joined(calls), "the warning gives the lock up");
            Assert.IsNull(targetLock.LockNext(), "no lock during the warning");
            targetLock.Unlock();
            targetLock.LockOn(fish);
            BehaviourProbe.RunFrames(40);
            Assert.AreEqual("", Joined(calls), "blocked: neither unlock nor a direct lock does anything");
            FishGameManager.SceneChangeShown();
            Assert.IsTrue(targetLock.LockNext() == fish, "the start allows locking again");
        });
    }

    public static void ADestroyedLockLeavesTheSceneEventsAndTheLastEmptiesTheKinds()
    {
        M.Run(() => {
            Sea sea = NewSea("LockEvents", 7, true);
            int shown = Count(FishGameManager.SceneChangeShown);
            int began = Count(FishGameManager.SceneChangeBegan);
            TargetLock first = NewLock(sea, 0, 0);
            TargetLock second = NewLock(sea, 0, 1);
            Assert.AreEqual(shown + 2, Count(FishGameManager.SceneChangeShown), "two joined the start");
            Assert.AreEqual(began + 2, Count(FishGameManager.SceneChangeBegan), "two joined the warning");
            VortaEngine.Object.DestroyImmediateNoFlag(first.gameObject);
            Assert.IsNotNull(TargetLock.LockableKinds, "one lock still uses the kinds");
            VortaEngine.Object.DestroyImmediateNoFlag(second.gameObject);
            Assert.AreEqual(shown, Count(FishGameManager.SceneChangeShown), "the start left");
            Assert.AreEqual(began, Count(FishGameManager.SceneChangeBegan), "the warning left");
            Assert.IsNull(TargetLock.LockableKinds, "the last lock empties the kinds for the next scene");
        });
    }

    static int Count(Delegate handlers)
    {
        return handlers != null ? handlers.GetInvocationList().Length : 0;
    }
}
