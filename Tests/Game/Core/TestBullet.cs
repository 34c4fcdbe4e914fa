using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = GunTestKit;

// The launcher and the bullet on the real player loop: a paid shot becomes a pooled bullet at the
// muzzle, a shot without a bullet is paid back, a resolved hit ends the bullet once, and the
// bullet's straight flight, bounces, homing and contacts.
public static class TestBullet
{
    // A bullet prefab stand-in: active but far outside its empty bounce rectangle, so that its
    // own updates keep it where it is.
    static Bullet Prefab(string name, float speed)
    {
        GameObject made = K.Made(new GameObject(name));
        made.transform.position = new Vector3(50000, 50000, 0);
        var bullet = (Bullet)made.AddComponentOfType(typeof(Bullet));
        bullet.speed = speed;
        return bullet;
    }

    static BulletLauncher Launcher(Bullet[] low, Bullet[] high)
    {
        var launcher = (BulletLauncher)K.Made(new GameObject("Launcher")).AddComponentOfType(typeof(BulletLauncher));
        launcher.LowBullets = low;
        launcher.HighBullets = high;
        return launcher;
    }

    // A launcher whose every entry is one prefab, and a seat's started gun.
    static Gun LaunchingSeat(int seatIndex, int coins, int bet, out Bullet prefab)
    {
        prefab = Prefab("Shot", 0);
        Launcher(new[] { prefab, prefab, prefab }, new[] { prefab, prefab, prefab });
        return K.SeatGun(seatIndex, coins, bet);
    }

    // One press of the trigger, one frame: the bullet the shot made.
    static Bullet FireOne(Gun gun)
    {
        gun.PressTrigger();
        BehaviourProbe.RunFrames(1);
        gun.ClearHeld();
        List<Bullet> flying = Flying("Shot");
        Assert.AreEqual(1, flying.Count, "one bullet");
        return flying[0];
    }

    // The live bullets launched from the prefab (not the prefab itself).
    static List<Bullet> Flying(string prefabName)
    {
        var found = new List<Bullet>();
        foreach (VortaEngine.Object o in VortaEngine.Object.FindObjectsOfType(typeof(Bullet)))
        {
            var b = (Bullet)o;
            if (b.gameObject.activeSelf && b.owner != null && b.gameObject.name.StartsWith(prefabName))
                found.Add(b);
        }
        return found;
    }

    public static void AShotBecomesAPooledBulletAtTheMuzzleAndEndsOnce()
    {
        GameDataStore store = K.Begin("BulletShot");
        var exploded = new List<Bullet>();
        FishGameManager.BulletHandler listener = b => exploded.Add(b);
        FishGameManager.BulletExploded += listener;
        try
        {
            Bullet prefab;
            Gun gun = LaunchingSeat(0, 1000, 30, out prefab);
            Player player = gun.Owner;
            Bullet bullet = FireOne(gun);
            Assert.AreEqual(30, bullet.multiplier, "the multiplier is the cost");
            Assert.AreEqual(1, gun.InFlight, "counted in flight");
            Assert.IsTrue((bullet.transform.position - gun.Muzzle.position).sqrMagnitude < 1e-6F, "at the muzzle");
            Assert.IsTrue(bullet.transform.parent == FishGameManager.Instance.transform, "under the manager");
            Assert.AreEqual(player.seatRect.x + " " + player.seatRect.width, bullet.bounceRect.x + " " + bullet.bounceRect.width,
                            "bounces in the seat's rectangle");
            bullet.Explode();
            bullet.Explode();
            Assert.AreEqual(1, exploded.Count, "told once");
            Assert.AreEqual(0, gun.InFlight, "counted back");
            Assert.IsFalse(bullet.gameObject.activeSelf, "back in the pool");
            Assert.AreEqual(970, store.Coins[0].Value, "one charge");
        }
        finally
        {
            FishGameManager.BulletExploded -= listener;
            K.End();
        }
    }

    public static void ThePrefabFollowsLevelAndBetAndAShotWithoutOneIsPaidBack()
    {
        GameDataStore store = K.Begin("BulletSelect");
        try
        {
            Bullet[] low = { Prefab("Low0", 0), null, Prefab("Low2", 0) };
            Bullet[] high = { Prefab("High0", 0), Prefab("High1", 0), Prefab("High2", 0) };
            Launcher(low, high);
            var templates = new Gun[6];
            for (int i = 0; i < 6; ++i)
                templates[i] = K.Template("Gun" + i, i);
            Player player = K.Seat(0, Vector3.zero, 100000, 10, templates);
            Gun gun = K.Ready(player);
            // gun level, bet, the prefab used or none (paid back), the bet level logged
            var cases = new[] {
                new { level = 0, bet = 10, prefab = "Low0", index = 0 },
                new { level = 2, bet = 600, prefab = "Low2", index = 2 },
                new { level = 3, bet = 600, prefab = "High2", index = 2 },
                new { level = 5, bet = 200, prefab = "High1", index = 1 },
                new { level = 1, bet = 200, prefab = "", index = 1 },
                new { level = 3, bet = 1001, prefab = "", index = 3 },
            };
            foreach (var c in cases)
            {
                gun.Level = c.level;
                store.Bet[0].SetNow(c.bet);
                store.Coins[0].SetNow(100000);
                gun.LastShotTime = -100;
                gun.PressTrigger();
                List<string> lines = LogCapture.During(() => BehaviourProbe.RunFrames(1));
                gun.ClearHeld();
                string what = "level " + c.level + ", bet " + c.bet;
                Assert.AreEqual(1, K.Shots.Count, what + ": charged and told");
                K.Shots.Clear();
                var names = new List<string>();
                foreach (Bullet b in Flying(""))
                {
                    names.Add(b.gameObject.name.Substring(0, b.gameObject.name.IndexOf('(') < 0 ? b.gameObject.name.Length : b.gameObject.name.IndexOf('(')).Trim());
                    b.Explode();
                }
                Assert.AreEqual(c.prefab, string.Join(" ", names.ToArray()), what + ": bullet");
                bool refunded = c.prefab == "";
                Assert.AreEqual(refunded ? 100000 : 100000 - Math.Min(c.bet, 100000), store.Coins[0].Value, what + ": coins");
                List<string> logged = lines.FindAll(l => l.StartsWith("Error:") && l.Contains("gun level " + c.level) &&
                                                         l.Contains("bet index " + c.index) && l.Contains("paid back"));
                Assert.AreEqual(refunded ? 1 : 0, logged.Count, what + ": the refund is logged with level and bet index");
                Assert.AreEqual(0, gun.InFlight, what + ": nothing left in flight");
            }
        }
        finally
        {
            K.End();
        }
    }

    public static void AClearedSeatIsChargedButGetsNoBulletFromThisLauncher()
    {
        GameDataStore store = K.Begin("BulletSeatCleared");
        try
        {
            Bullet prefab;
            Gun gun = LaunchingSeat(1, 100, 10, out prefab);
            var launcher = (BulletLauncher)VortaEngine.Object.FindFirstObjectOfType(typeof(BulletLauncher));
            launcher.SeatEnabled[1] = false;
            gun.PressTrigger();
            BehaviourProbe.RunFrames(1);
            gun.ClearHeld();
            Assert.AreEqual("1:10", string.Join(" ", K.Shots.ToArray()), "told");
            Assert.AreEqual(90, store.Coins[1].Value, "charged");
            Assert.AreEqual(0, Flying("Shot").Count, "no bullet");
        }
        finally
        {
            K.End();
        }
    }

    static Fish NewFish(string name, Vector3 position)
    {
        GameObject made = K.Made(new GameObject(name));
        made.transform.position = position;
        made.AddComponentOfType(typeof(SphereCollider));
        return (Fish)made.AddComponentOfType(typeof(Fish));
    }

    public static void AHitWithOddsEndsTheBulletAndOneOfZeroOddsLetsItFly()
    {
        K.Begin("BulletHitResult");
        try
        {
            Bullet prefab;
            Gun gun = LaunchingSeat(0, 100, 10, out prefab);
            Player player = gun.Owner;
            Bullet bullet = FireOne(gun);
            Fish fish = NewFish("Fish", Vector3.zero);
            HitProcessor.HitResult(true, player, bullet, fish);
            Assert.IsFalse(bullet.exploded, "zero odds: still flying");
            Assert.AreEqual(1, gun.InFlight, "still counted");
            HitProcessor.HitResult(false, player, bullet, fish);
            Assert.IsTrue(bullet.exploded, "ended");
            Assert.AreEqual(0, gun.InFlight, "counted back");
        }
        finally
        {
            K.End();
        }
    }

    public static void OnlyALaunchedBulletCountsAndABelowZeroCountIsLoggedAsIs()
    {
        K.Begin("BulletCounts");
        try
        {
            Bullet prefab;
            Gun gun = LaunchingSeat(0, 100, 10, out prefab);
            // Taken from the pool and put back unlaunched, twice (the second one reused).
            for (int i = 0; i < 2; ++i)
            {
                GameObject taken = Pool_GameObj.Spawn(prefab.gameObject);
                List<string> lines = LogCapture.During(() => Pool_GameObj.Recycle(null, taken));
                Assert.AreEqual(0, gun.InFlight, "unlaunched " + i + ": no count");
                Assert.AreEqual(0, lines.FindAll(l => l.StartsWith("Error:")).Count, "unlaunched " + i + ": nothing logged");
            }
            // A launched bullet whose count was lost: the return logs the count and leaves it.
            Bullet bullet = FireOne(gun);
            gun.InFlight = 0;
            List<string> logged = LogCapture.During(() => bullet.Explode());
            Assert.AreEqual(-1, gun.InFlight, "not corrected");
            Assert.AreEqual(1, logged.FindAll(l => l.StartsWith("Error:") && l.EndsWith("-1")).Count, "logged with the count");
        }
        finally
        {
            K.End();
        }
    }

    // A bullet flying from the origin in its seat's field with the heading given in degrees.
    static Bullet Flyer(Player player, float heading, float speed, Vector3 position)
    {
        Bullet bullet = Prefab("Flyer", speed);
        bullet.transform.position = position;
        bullet.Launch(player, null, Quaternion.AngleAxis(heading, new Vector3(0, 0, 1)));
        bullet.bounceRect = new Rect(-100, -100, 200, 200);
        return bullet;
    }

    public static void ABulletFliesStraightAndBouncesBackFromTheEdgesUnlocked()
    {
        K.Begin("BulletFlight");
        try
        {
            Player player = K.SeatGun(0, 0, 10).Owner;
            Bullet straight = Flyer(player, 0, 100, Vector3.zero);
            BehaviourProbe.RunFrames(10);
            K.Near(10, straight.transform.position.y, 0.01F, "10 units up in 0.1 s");
            K.Near(0, straight.transform.position.x, 0.01F, "straight");
            VortaEngine.Object.DestroyImmediateNoFlag(straight.gameObject);
            // heading, start, heading after the bounce (x, y of the up axis)
            var cases = new[] {
                new { heading = 0F, start = new Vector3(0, 99.5F, 0), ux = 0F, uy = -1F, what = "top" },
                new { heading = 180F, start = new Vector3(0, -99.5F, 0), ux = 0F, uy = 1F, what = "bottom" },
                new { heading = -90F, start = new Vector3(99.5F, 0, 0), ux = -1F, uy = 0F, what = "right" },
                new { heading = -45F, start = new Vector3(99.5F, 99.5F, 0), ux = -0.7071F, uy = -0.7071F, what = "a corner" },
                new { heading = -30F, start = new Vector3(0, 99.8F, 0), ux = 0.5F, uy = -0.866F, what = "the top, slanting" },
                new { heading = -150F, start = new Vector3(99.8F, 0, 0), ux = -0.5F, uy = -0.866F, what = "the right, slanting" },
            };
            foreach (var c in cases)
            {
                Bullet bullet = Flyer(player, c.heading, 100, c.start);
                bullet.locked = true;
                BehaviourProbe.RunFrames(1);
                Vector3 up = bullet.transform.worldAxisY;
                K.Near(c.ux, up.x, 0.001F, c.what + ": heading x");
                K.Near(c.uy, up.y, 0.001F, c.what + ": heading y");
                Assert.IsTrue((bullet.transform.position - c.start).sqrMagnitude < 1e-6F, c.what + ": back at the frame's start");
                Assert.IsFalse(bullet.locked, c.what + ": no longer locked");
                BehaviourProbe.RunFrames(1);
                Assert.IsTrue(bullet.bounceRect.ContainsVector3Point(bullet.transform.position), c.what + ": flies back in");
                VortaEngine.Object.DestroyImmediateNoFlag(bullet.gameObject);
            }
        }
        finally
        {
            K.End();
        }
    }

    public static void ALockedBulletPassesOtherFishAndTurnsFasterNearItsTarget()
    {
        K.Begin("BulletLock");
        // The fish carry no kind the hit processor resolves, so it hands them to its other-kind
        // handler, which records them.
        var handed = new List<string>();
        HitProcessor.OtherKindCallback before = HitProcessor.OtherKindHandler;
        HitProcessor.OtherKindHandler = (b, f) => handed.Add(f.gameObject.name);
        try
        {
            Player player = K.SeatGun(0, 0, 10).Owner;
            Fish target = NewFish("Target", new Vector3(50, 0, 0));
            Fish other = NewFish("Other", new Vector3(0, 50, 0));
            Bullet bullet = Flyer(player, 0, 0, Vector3.zero);
            bullet.lockTarget = target;
            bullet.locked = true;
            bullet.OnHit((Collider)other.gameObject.GetComponent(typeof(Collider)));
            Assert.AreEqual("", string.Join(" ", handed.ToArray()), "another fish is passed");
            bullet.OnHit((Collider)target.gameObject.GetComponent(typeof(Collider)));
            Assert.AreEqual("Target", string.Join(" ", handed.ToArray()), "the target is handed over");
            handed.Clear();
            bullet.locked = false;
            bullet.OnHit((Collider)other.gameObject.GetComponent(typeof(Collider)));
            Assert.AreEqual("Other", string.Join(" ", handed.ToArray()), "unlocked, any fish is handed over");
            VortaEngine.Object.DestroyImmediateNoFlag(bullet.gameObject);

            // Heading up, the target to the right at 2 units and at 0.5 units: one frame's turn
            // is 4 times larger at 0.5 (k = 1 / 0.25), and 1 at any distance of 1 or more.
            var turned = new List<float>();
            foreach (float distance in new[] { 2F, 0.5F })
            {
                target.transform.position = new Vector3(distance, 0, 0);
                Bullet homing = Flyer(player, 0, 1000, Vector3.zero);
                homing.bounceRect = new Rect(-100000, -100000, 200000, 200000);
                homing.lockTarget = target;
                homing.locked = true;
                BehaviourProbe.RunFrames(1);
                Vector3 up = homing.transform.worldAxisY;
                turned.Add((float)(Math.Atan2(up.x, up.y) * 180 / Math.PI));
                VortaEngine.Object.DestroyImmediateNoFlag(homing.gameObject);
            }
            float t = 0.01F * 1000 * 0.0065100002F;
            K.Near(90 * t, turned[0], 0.05F, "at 2 units");
            K.Near(90 * t * 4, turned[1], 0.2F, "at 0.5 units");
        }
        finally
        {
            HitProcessor.OtherKindHandler = before;
            K.End();
        }
    }
}
