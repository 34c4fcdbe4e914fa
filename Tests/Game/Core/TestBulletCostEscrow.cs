using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = GunTestKit;
using Kit = PersistenceTestKit;

// The bullet-cost escrow on the real player loop and a real database: a shot's cost is stored
// with its charge in one frame's commit, an explosion takes the bullet's share out, a shot
// without a bullet takes its cost out with its refund, and what is left when play starts is paid
// back once, the stored coins and escrow read by sqlite3 as another process would.
public static class TestBulletCostEscrow
{
    static readonly string kEscrow0 = GameDesignData.DataStore.Keys.inFlightCost + "0";
    static readonly string kCoins0 = GameDesignData.DataStore.Keys.coins + "0";

    static Bullet Prefab(string name)
    {
        GameObject made = K.Made(new GameObject(name));
        made.transform.position = new Vector3(50000, 50000, 0);
        return (Bullet)made.AddComponentOfType(typeof(Bullet));
    }

    static BulletLauncher Launcher(Bullet prefab)
    {
        var launcher = (BulletLauncher)K.Made(new GameObject("Launcher")).AddComponentOfType(typeof(BulletLauncher));
        launcher.LowBullets = new[] { prefab, prefab, prefab };
        launcher.HighBullets = new[] { prefab, prefab, prefab };
        return launcher;
    }

    static BulletCostEscrow Escrow()
    {
        var escrow = (BulletCostEscrow)K.Made(new GameObject("Escrow")).AddComponentOfType(typeof(BulletCostEscrow));
        BehaviourProbe.RunFrames(1);
        return escrow;
    }


    static void Fire(Gun gun)
    {
        gun.LastShotTime = -100;
        gun.PressTrigger();
        BehaviourProbe.RunFrames(1);
        gun.ClearHeld();
    }

    // The stored coins and escrow of seat 0, unscrambled, as sqlite3 reads them.
    static string Stored()
    {
        return Unscrambled(Kit.Stored(kCoins0)) + " " + Unscrambled(Kit.Stored(kEscrow0));
    }

    static string Unscrambled(string stored)
    {
        return stored.Length == 0 ? "none" : (int.Parse(stored) ^ Kit.kMask).ToString();
    }

    public static void AShotIsStoredWithItsChargeAndItsExplosionTakesItsShareOut()
    {
        GameDataStore store = K.Begin("EscrowShot");
        try
        {
            Bullet prefab = Prefab("Shot");
            Launcher(prefab);
            Escrow();
            Gun gun = K.SeatGun(0, 1000, 10);
            Fire(gun);
            List<Bullet> flying = K.LiveBullets();
            Assert.AreEqual(1, flying.Count, "one bullet");
            Assert.AreEqual(10, flying[0].share, "a single bullet holds the whole cost");
            Assert.AreEqual("990 10", Stored(), "the charge and the escrow are committed in the shot's frame");
            flying[0].Explode();
            Assert.AreEqual(0, store.InFlightCost[0].Value, "the share leaves at the explosion");
            Assert.AreEqual(0, flying[0].share, "and is taken out once");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual("990 0", Stored(), "stored at the end of that frame");
            // A bullet spawned again from the pool starts without a share.
            GameObject again = Pool_GameObj.Spawn(prefab.gameObject);
            Assert.AreEqual(0, ((Bullet)again.GetComponent(typeof(Bullet))).share, "0 on spawn");
            Pool_GameObj.Recycle(prefab.gameObject, again);
        }
        finally
        {
            K.End();
        }
    }

    public static void AShotWithoutABulletIsPaidBackAndLeavesTheEscrowAsItWas()
    {
        GameDataStore store = K.Begin("EscrowNoBullet");
        try
        {
            var launcher = Launcher(Prefab("Shot"));
            launcher.LowBullets = new Bullet[0];
            Escrow();
            Gun gun = K.SeatGun(0, 1000, 10);
            List<string> errors = Kit.Errors(() => Fire(gun));
            Assert.AreEqual(1, errors.FindAll(l => l.Contains("paid back")).Count, "the refund is logged");
            Assert.AreEqual(0, K.LiveBullets().Count, "no bullet");
            Assert.AreEqual(1000, store.Coins[0].Value, "paid back");
            Assert.AreEqual(0, store.InFlightCost[0].Value, "the cost left the escrow with the refund");
            Assert.AreEqual("1000 0", Stored(), "both stored");
        }
        finally
        {
            K.End();
        }
    }

    public static void PlayStartPaysBackWhatWasInFlightOnceAndResetsANegativeEscrow()
    {
        // stored escrow, stored coins, coins after the start, escrow after, the event told, errors
        var cases = new[] {
            new { escrow = 10, coins = 100, after = 110, left = 0, told = "0:10", errors = 0 },
            new { escrow = 0, coins = 100, after = 100, left = 0, told = "", errors = 0 },
            new { escrow = -7, coins = 100, after = 100, left = 0, told = "", errors = 1 },
            new { escrow = 10, coins = int.MaxValue - 5, after = int.MaxValue - 5, left = 10, told = "", errors = 1 },
        };
        foreach (var c in cases)
        {
            string what = "escrow " + c.escrow + ", coins " + c.coins + ": ";
            GameDataStore store = K.Begin("EscrowRefund");
            var told = new List<string>();
            BulletCostEscrow.RefundHandler listener = (seat, amount) => told.Add(seat + ":" + amount);
            BulletCostEscrow.Refunded += listener;
            try
            {
                Player player = K.SeatGun(0, c.coins, 10).Owner;
                FishGameManager.Instance.Players = new[] { player };
                store.InFlightCost[0].SetNow(c.escrow);
                Escrow();
                List<string> lines = LogCapture.During(() => FishGameManager.PlayStarted());
                Assert.AreEqual(c.after, store.Coins[0].Value, what + "coins");
                Assert.AreEqual(c.left, store.InFlightCost[0].Value, what + "escrow");
                Assert.AreEqual(c.told, string.Join(" ", told.ToArray()), what + "told");
                Assert.AreEqual(c.errors, lines.FindAll(l => l.StartsWith("Error:") && l.Contains("Seat 0")).Count, what + "errors");
                Assert.AreEqual(c.after + " " + c.left, Stored(), what + "stored at once, without a frame");
                FishGameManager.PlayStarted();
                Assert.AreEqual(c.after, store.Coins[0].Value, what + "a second start pays nothing more");
            }
            finally
            {
                BulletCostEscrow.Refunded -= listener;
                K.End();
            }
        }
    }

    public static void AShotLeftFlyingAtAStopIsPaidBackWhenTheNextRunStartsPlay()
    {
        K.Begin("EscrowStop");
        var told = new List<string>();
        BulletCostEscrow.RefundHandler listener = (seat, amount) => told.Add(seat + ":" + amount);
        try
        {
            Launcher(Prefab("Shot"));
            Escrow();
            Fire(K.SeatGun(0, 1000, 10));
            Assert.AreEqual("990 10", Stored(), "charged and escrowed");
        }
        finally
        {
            K.End();
        }
        // The next run reads the same database: no file is deleted between them.
        BehaviourProbe.ResetFrames();
        BulletCostEscrow.Refunded += listener;
        try
        {
            GameObject manager = K.Made(new GameObject("Manager"));
            manager.AddComponentOfType(typeof(GameDataStore));
            var m = (FishGameManager)manager.AddComponentOfType(typeof(FishGameManager));
            GameDataStore store = m.GetDataStore();
            Assert.AreEqual(10, store.InFlightCost[0].Value, "the escrow survived the stop");
            GameObject seat = K.Made(new GameObject("Seat0"));
            var player = (Player)seat.AddComponentOfType(typeof(Player));
            player.seatIndex = 0;
            m.Players = new[] { player };
            Escrow();
            FishGameManager.PlayStarted();
            Assert.AreEqual("0:10", string.Join(" ", told.ToArray()), "told once with the seat and the cost");
            Assert.AreEqual("1000 0", Stored(), "the cost is back and the escrow clear");
        }
        finally
        {
            BulletCostEscrow.Refunded -= listener;
            K.End();
        }
    }

    public static void AReloadedSceneCountsEachShotOnce()
    {
        GameDataStore store = K.Begin("EscrowReload");
        try
        {
            Launcher(Prefab("Shot"));
            Gun gun = K.SeatGun(0, 1000, 10);
            for (int load = 0; load < 3; ++load)
            {
                BulletCostEscrow escrow = Escrow();
                Fire(gun);
                VortaEngine.Object.DestroyImmediateNoFlag(escrow.gameObject);
            }
            Assert.AreEqual(30, store.InFlightCost[0].Value, "three shots, each counted once");
            Fire(gun);
            Assert.AreEqual(30, store.InFlightCost[0].Value, "no escrow left in the scene: nothing counted");
            foreach (Bullet b in K.LiveBullets())
                b.Explode();
            Assert.AreEqual(30, store.InFlightCost[0].Value, "nor taken out");
        }
        finally
        {
            K.End();
        }
    }
}
