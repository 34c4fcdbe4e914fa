using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = GunTestKit;

// The lock-on launcher on the real player loop: the lock key with and without a fish, one
// launcher per shot whether or not the spread launcher runs, the standard launcher's flag kept
// through retargets, a dead target's shots, the gun's aim and its limit, one aiming routine per
// seat, a new gun aiming again, a zero-odds hit freeing the bullet, and a reload leaving nothing.
public static class TestLockOnLauncher
{
    class Scene
    {
        public GameDataStore store;
        public BulletLauncher standard;
        public LockOnLauncher lockOn;
        public Player player;
        public Gun gun;
    }

    static Bullet Prefab(string name)
    {
        GameObject made = K.Made(new GameObject(name));
        made.transform.position = new Vector3(50000, 50000, 0);
        var bullet = (Bullet)made.AddComponentOfType(typeof(Bullet));
        bullet.speed = 0;
        return bullet;
    }

    static void Run(string name, bool spread, Action<Scene> body)
    {
        var scene = new Scene();
        scene.store = K.Begin(name);
        try
        {
            Bullet prefab = Prefab("Shot");
            scene.standard = (BulletLauncher)K.Made(new GameObject("Launcher")).AddComponentOfType(typeof(BulletLauncher));
            scene.standard.LowBullets = new[] { prefab, prefab, prefab };
            scene.standard.HighBullets = new[] { prefab, prefab, prefab };
            K.Made(new GameObject("Escrow")).AddComponentOfType(typeof(BulletCostEscrow));
            if (spread)
            {
                GameObject holder = K.Made(new GameObject("Spread"));
                holder.SetActive(false);
                var s = (SpreadShotLauncher)holder.AddComponentOfType(typeof(SpreadShotLauncher));
                s.launcher = scene.standard;
                s.spacingByBetLevel = new[] { 40.0F, 40.0F, 40.0F };
                s.normalClipTable = new string[0];
                s.powerClipTable = new string[0];
                GameObject visual = K.Made(new GameObject("Glow"));
                visual.SetActive(false);
                s.bulletVisual = visual;
                holder.SetActive(true);
            }
            scene.lockOn = (LockOnLauncher)K.Made(new GameObject("Lock On")).AddComponentOfType(typeof(LockOnLauncher));
            scene.player = K.Seat(0, Vector3.zero, 100000, 100, K.Template("Gun", 0));
            scene.player.gameObject.AddComponentOfType(typeof(TargetLock));
            scene.gun = K.Ready(scene.player);
            FishGameManager.Instance.Players = new[] { scene.player };
            FishGameManager.SetupDone();
            BehaviourProbe.RunFrames(1);
            body(scene);
        }
        finally
        {
            K.End();
        }
    }

    static Fish NewFish(Vector3 at)
    {
        GameObject made = K.Made(new GameObject("Target"));
        made.transform.position = at;
        return (Fish)made.AddComponentOfType(typeof(Fish));
    }


    // The shares the last shot's bullets held before they ended.
    static readonly List<int> s_Shares = new List<int>();

    // One shot; answers its bullets, which are then ended.
    static List<Bullet> Fire(Scene scene)
    {
        scene.gun.LastShotTime = -100;
        scene.gun.PressTrigger();
        BehaviourProbe.RunFrames(1);
        scene.gun.ClearHeld();
        List<Bullet> made = K.LiveBullets();
        s_Shares.Clear();
        foreach (Bullet b in made)
        {
            s_Shares.Add(b.share);
            b.Explode();
        }
        return made;
    }

    public static void TheLockKeyWithoutAFishLeavesTheSeatUnlocked()
    {
        Run("LockNoFish", false, scene =>
        {
            FishGameManager.SeatKey(0, GameDesignData.LockOn.lockKey, true);
            Assert.IsFalse(scene.lockOn.IsLocked(0), "not locked");
            Assert.IsTrue(scene.standard.SeatEnabled[0], "the standard launcher still fires for the seat");
            Assert.AreEqual(1, Fire(scene).Count, "one standard bullet");
            FishGameManager.SeatKey(0, GameDesignData.LockOn.lockKey, false);
            Assert.IsTrue(scene.standard.SeatEnabled[0], "a release without a lock changes nothing");
        });
    }

    // With and without the spread launcher: a locked seat fires one bullet at its target; a seat
    // whose target died fires as if unlocked; retargets and the unlock leave the standard
    // launcher's flag as it was before the lock; every shot gets bullets for its whole cost.
    public static void EachShotHasOneLauncherAndTheFlagComesBackAsItWas()
    {
        foreach (bool spread in new[] { false, true })
        {
            string what = spread ? "with the spread launcher: " : "alone: ";
            Run("LockOneLauncher", spread, scene =>
            {
                bool before = scene.standard.SeatEnabled[0];
                Assert.AreEqual(!spread, before, what + "the standard launcher's flag before the lock");
                Fish first = NewFish(new Vector3(100, 300, 0));
                Fish second = NewFish(new Vector3(-100, 300, 0));
                scene.lockOn.Lock(scene.player, first);
                Assert.IsTrue(scene.lockOn.IsLocked(0), what + "locked");
                Assert.IsFalse(scene.standard.SeatEnabled[0], what + "the standard launcher is off while locked");
                List<Bullet> shot = Fire(scene);
                Assert.AreEqual(1, shot.Count, what + "one bullet per locked shot");
                Assert.IsTrue(shot[0].lockTarget == first && shot[0].locked, what + "locked on the target");
                Assert.AreEqual(100, s_Shares[0], what + "holding the whole cost");
                scene.lockOn.Lock(scene.player, second);
                Assert.IsTrue(Fire(scene)[0].lockTarget == second, what + "a retarget aims at the new fish");
                second.Alive = false;
                Assert.IsFalse(scene.lockOn.IsLocked(0), what + "a dead target leaves the seat unlocked in effect");
                shot = Fire(scene);
                Assert.AreEqual(spread ? 2 : 1, shot.Count, what + "the dead target's shot fires unlocked");
                foreach (Bullet b in shot)
                    Assert.IsTrue(b.lockTarget == null || !b.locked, what + "the bullets fly free");
                scene.lockOn.Unlock(scene.player);
                Assert.AreEqual(before, scene.standard.SeatEnabled[0], what + "the flag as it was before the lock");
                Assert.AreEqual(spread ? 2 : 1, Fire(scene).Count, what + "unlocked shots as before");
                Assert.AreEqual(100000 - 4 * 100, scene.store.Coins[0].Value, what + "four shots, each charged once");
                Assert.AreEqual(0, scene.store.InFlightCost[0].Value, what + "every shot's bullets held its whole cost");
            });
        }
    }

    public static void AShotWithoutABulletIsPaidBack()
    {
        Run("LockNoBullet", false, scene =>
        {
            scene.lockOn.Lock(scene.player, NewFish(new Vector3(0, 300, 0)));
            scene.standard.LowBullets = new Bullet[0];
            List<string> errors = PersistenceTestKit.Errors(() => Fire(scene));
            Assert.AreEqual(1, errors.FindAll(l => l.Contains("Seat 0")).Count, "logged");
            Assert.AreEqual(100000, scene.store.Coins[0].Value, "paid back");
            Assert.AreEqual(0, scene.store.InFlightCost[0].Value, "out of the escrow");
        });
    }

    static float TurretAngle(Gun gun)
    {
        Transform turning = gun.turret != null ? gun.turret : gun.transform;
        return turning.localEulerAngles.z;
    }

    public static void TheGunTurnsToItsTargetAndStopsAtNinetyDegrees()
    {
        Run("LockAim", false, scene =>
        {
            // target, the angle the gun settles at (degrees about z, 0 to 360)
            var cases = new[] {
                new { at = new Vector3(300, 300, 0), angle = 315F },
                new { at = new Vector3(-300, 300, 0), angle = 45F },
                new { at = new Vector3(10, -500, 0), angle = 270F },
                new { at = new Vector3(-10, -500, 0), angle = 90F },
            };
            foreach (var c in cases)
            {
                // From the rest: a target straight below stops the gun on the side it turns to.
                scene.gun.turret.localRotation = Quaternion.identity;
                Fish fish = NewFish(c.at);
                scene.lockOn.Lock(scene.player, fish);
                BehaviourProbe.RunFrames(200);
                float e = TurretAngle(scene.gun);
                Assert.IsTrue(Math.Abs(Mathf.DeltaAngle(e, c.angle)) < 0.5F, "target " + c.at + ": settles at " + c.angle + ", was " + e);
                scene.lockOn.Unlock(scene.player);
                BehaviourProbe.RunFrames(1);
            }
        });
    }

    public static void RelocksKeepOneAimingRoutineAndANewGunAimsAgain()
    {
        Run("LockOneRoutine", false, scene =>
        {
            Fish fish = NewFish(new Vector3(-300, 300, 0));
            // Once locked, then the same turn with four more locks on the fish: the same angle
            // after the same frames.
            var angles = new List<float>();
            foreach (int locks in new[] { 1, 5 })
            {
                Transform turning = scene.gun.turret;
                turning.localRotation = Quaternion.identity;
                for (int i = 0; i < locks; ++i)
                    scene.lockOn.Lock(scene.player, fish);
                BehaviourProbe.RunFrames(3);
                angles.Add(TurretAngle(scene.gun));
                scene.lockOn.Unlock(scene.player);
                BehaviourProbe.RunFrames(1);
            }
            Assert.IsTrue(angles[0] > 1 && Math.Abs(angles[0] - angles[1]) < 1e-3F,
                          "one lock turned to " + angles[0] + ", five to " + angles[1]);
            scene.lockOn.Lock(scene.player, fish);
            scene.player.SwitchGun(1);
            BehaviourProbe.RunFrames(200);
            Assert.IsTrue(scene.player.gun != scene.gun, "a new gun");
            Assert.IsTrue(Math.Abs(Mathf.DeltaAngle(TurretAngle(scene.player.gun), 45)) < 0.5F,
                          "the new gun aims at the target: " + TurretAngle(scene.player.gun));
        });
    }

    public static void AZeroOddsHitFreesTheBulletAndAReloadLeavesNothing()
    {
        Run("LockZeroOdds", false, scene =>
        {
            Fish fish = NewFish(new Vector3(0, 300, 0));
            scene.lockOn.Lock(scene.player, fish);
            scene.gun.LastShotTime = -100;
            scene.gun.PressTrigger();
            BehaviourProbe.RunFrames(1);
            scene.gun.ClearHeld();
            Bullet bullet = K.LiveBullets()[0];
            HitProcessor.HitResult(true, scene.player, bullet, fish);
            Assert.IsFalse(bullet.locked, "a zero-odds hit frees the bullet");
            Assert.IsFalse(bullet.exploded, "and it flies on");
            bullet.Explode();
            scene.lockOn.Unlock(scene.player);
            VortaEngine.Object.DestroyImmediateNoFlag(scene.lockOn.gameObject);
            FishGameManager.SeatKey(0, GameDesignData.LockOn.lockKey, true);
            Assert.AreEqual(1, Fire(scene).Count, "a destroyed lock-on launcher fires nothing");
        });
    }
}
