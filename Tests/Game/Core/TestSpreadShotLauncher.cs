using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = GunTestKit;
using H = TestHitProcessor;

// The spread-shot launcher on the real player loop: a shot's volley by bet level, the bullets'
// places, multipliers, shares and markers, the standard launcher switched off, a shot without a
// bullet paid back, the volley's kill odds through the hit processor with seeded draws, and one
// modifier after a reload.
public static class TestSpreadShotLauncher
{
    static Bullet Prefab(string name, bool marked)
    {
        GameObject made = K.Made(new GameObject(name));
        made.transform.position = new Vector3(50000, 50000, 0);
        var bullet = (Bullet)made.AddComponentOfType(typeof(Bullet));
        bullet.speed = 0;
        if (marked)
            made.AddComponentOfType(typeof(VolleyMarker));
        return bullet;
    }

    static BulletLauncher Standard(Bullet prefab)
    {
        var launcher = (BulletLauncher)K.Made(new GameObject("Launcher")).AddComponentOfType(typeof(BulletLauncher));
        launcher.LowBullets = new[] { prefab, prefab, prefab };
        launcher.HighBullets = new[] { prefab, prefab, prefab };
        return launcher;
    }

    static SpreadShotLauncher Spread(BulletLauncher standard, GameObject visual)
    {
        GameObject holder = K.Made(new GameObject("Spread"));
        holder.SetActive(false);
        var spread = (SpreadShotLauncher)holder.AddComponentOfType(typeof(SpreadShotLauncher));
        spread.launcher = standard;
        spread.spacingByBetLevel = new[] { 40.0F, 30.0F, 20.0F };
        spread.normalClipTable = new[] { "normal" };
        spread.powerClipTable = new[] { "power" };
        spread.bulletVisual = visual;
        holder.SetActive(true);
        return spread;
    }

    static GameObject Visual()
    {
        GameObject visual = K.Made(new GameObject("Glow"));
        visual.SetActive(false);
        return visual;
    }

    // The live bullets from left to right.
    static List<Bullet> Flying()
    {
        List<Bullet> found = K.LiveBullets();
        found.Sort((a, b) => a.transform.localPosition.x.CompareTo(b.transform.localPosition.x));
        return found;
    }

    static void Fire(Gun gun)
    {
        gun.LastShotTime = -100;
        gun.PressTrigger();
        BehaviourProbe.RunFrames(1);
        gun.ClearHeld();
    }

    public static void AVolleyGrowsWithTheBetAndItsBulletsShareTheCost()
    {
        GameDataStore store = K.Begin("SpreadVolley");
        try
        {
            BulletLauncher standard = Standard(Prefab("Shot", true));
            K.Made(new GameObject("Escrow")).AddComponentOfType(typeof(BulletCostEscrow));
            Spread(standard, Visual());
            Gun gun = K.SeatGun(0, 100000, 100);
            for (int i = 0; i < standard.SeatEnabled.Length; ++i)
                Assert.IsFalse(standard.SeatEnabled[i], "the standard launcher is off for seat " + i);
            // bet, coins before the shot (fewer coins than the bet make a smaller cost), gun body
            // turn, the bullets' shares in order, the spacing
            var cases = new[] {
                new { bet = 100, coins = 100000, turn = 0F, shares = "50 50", spacing = 40F },
                new { bet = 100, coins = 7, turn = 0F, shares = "3 4", spacing = 40F },
                new { bet = 500, coins = 100000, turn = 0F, shares = "166 166 168", spacing = 30F },
                new { bet = 1000, coins = 100000, turn = 90F, shares = "250 250 250 250", spacing = 20F },
            };
            foreach (var c in cases)
            {
                string what = "bet " + c.bet + ", coins " + c.coins + ": ";
                store.Bet[0].SetNow(c.bet);
                store.Coins[0].SetNow(c.coins);
                store.InFlightCost[0].SetNow(0);
                gun.body.transform.localRotation = Quaternion.AngleAxis(c.turn, Vector3.axisZ);
                Fire(gun);
                int cost = Math.Min(c.bet, c.coins);
                List<Bullet> volley = Flying();
                int count = c.shares.Split(' ').Length;
                Assert.AreEqual(count, volley.Count, what + "bullets");
                Quaternion rotation = gun.body.transform.rotation;
                var shares = new List<string>();
                // Sorted by x for an unturned gun; one turned a quarter lines them up along y.
                if (c.turn != 0)
                    volley.Sort((a, b) => a.transform.position.y.CompareTo(b.transform.position.y));
                for (int i = 0; i < volley.Count; ++i)
                {
                    Bullet b = volley[i];
                    shares.Add(b.share.ToString());
                    Assert.AreEqual(cost, b.multiplier, what + "the whole cost is every bullet's multiplier");
                    Assert.AreEqual(count, ((VolleyMarker)b.GetComponent(typeof(VolleyMarker))).count, what + "marked with the volley size");
                    Assert.IsTrue(b.attachmentPrefab != null && b.attachmentPrefab.name == "Glow", what + "the volley's visual");
                    Assert.AreEqual("normal", b.attachmentAnimations[0], what + "the normal clip table for a level-0 gun");
                    Vector3 expected = gun.Muzzle.position + rotation * new Vector3(-(c.spacing * count) / 2 + i * c.spacing, 0, 0);
                    Vector3 at = b.transform.position;
                    Assert.IsTrue(Math.Abs(at.x - expected.x) < 1e-3F && Math.Abs(at.y - expected.y) < 1e-3F,
                                  what + "bullet " + i + " at " + expected + ", was " + at);
                }
                Assert.AreEqual(c.shares, string.Join(" ", shares.ToArray()), what + "shares, the remainder on the last");
                Assert.AreEqual(cost, store.InFlightCost[0].Value, what + "the escrow holds the cost");
                foreach (Bullet b in volley)
                    b.Explode();
                Assert.AreEqual(0, store.InFlightCost[0].Value, what + "the explosions release the cost, no more");
                Assert.AreEqual(c.coins - cost, store.Coins[0].Value, what + "charged once");
            }
        }
        finally
        {
            K.End();
        }
    }

    public static void AMissingReferenceLeavesTheStandardLauncherFiring()
    {
        K.Begin("SpreadMissing");
        try
        {
            BulletLauncher standard = Standard(Prefab("Shot", true));
            Gun gun = K.SeatGun(0, 1000, 100);
            List<string> errors = PersistenceTestKit.Errors(() => {
                Spread(standard, null);
                BehaviourProbe.RunFrames(1);
            });
            Assert.AreEqual(1, errors.FindAll(l => l.Contains("Spread")).Count, "one error line");
            Assert.IsTrue(standard.SeatEnabled[0], "the standard launcher stays on");
            Fire(gun);
            Assert.AreEqual(1, Flying().Count, "one standard bullet");
        }
        finally
        {
            K.End();
        }
    }

    public static void AShotWithoutABulletIsPaidBackAndTheStandardLauncherFiresNothing()
    {
        GameDataStore store = K.Begin("SpreadNoBullet");
        try
        {
            BulletLauncher standard = Standard(Prefab("Shot", true));
            K.Made(new GameObject("Escrow")).AddComponentOfType(typeof(BulletCostEscrow));
            SpreadShotLauncher spread = Spread(standard, Visual());
            Gun gun = K.SeatGun(0, 1000, 100);
            // no prefab for the bet level, then no spacing for it
            foreach (string missing in new[] { "prefab", "spacing" })
            {
                if (missing == "prefab")
                    standard.LowBullets = new Bullet[0];
                else
                {
                    standard.LowBullets = new[] { Prefab("Shot", true) };
                    spread.spacingByBetLevel = new float[0];
                }
                List<string> errors = PersistenceTestKit.Errors(() => Fire(gun));
                Assert.AreEqual(1, errors.FindAll(l => l.Contains("paid back")).Count, missing + ": the refund is logged");
                Assert.AreEqual(0, Flying().Count, missing + ": no bullet from either launcher");
                Assert.AreEqual(1000, store.Coins[0].Value, missing + ": paid back");
                Assert.AreEqual(0, store.InFlightCost[0].Value, missing + ": nothing left in the escrow");
            }
        }
        finally
        {
            K.End();
        }
    }

    // The kill chance of a lone fish of odds O is (1 - cut) / O: seeded draws below and above the
    // chance of a 4-bullet volley's bullet and of an unmarked bullet decide each hit as its chance
    // says, and a kill pays O times the whole cost.
    public static void AVolleyBulletKillsAtTheVolleyOddsAndPaysTheFishOdds()
    {
        const float cut = 0.02F;
        const int odds = 2;
        H.Run(cut, record =>
        {
            GameObject holder = new GameObject("Spread");
            H.s_Made.Add(holder);
            var spread = (SpreadShotLauncher)holder.AddComponentOfType(typeof(SpreadShotLauncher));
            HitProcessor.OddsModifier modifier = spread.VolleyOdds;
            HitProcessor.AddOddsModifiers(modifier, null);
            try
            {
                int differed = 0;
                for (int seed = 1; seed <= 60; ++seed)
                {
                    foreach (bool marked in new[] { true, false })
                    {
                        Fish fish = H.MakeFish(H.Kind(0), odds, 0, 0);
                        Bullet bullet = H.MakeBullet(fish, 10);
                        if (marked)
                            ((VolleyMarker)bullet.gameObject.AddComponentOfType(typeof(VolleyMarker))).count = 4;
                        VortaEngine.Random.seed = seed;
                        float draw = VortaEngine.Random.value;
                        VortaEngine.Random.seed = seed;
                        long paidBefore = record.paid;
                        HitProcessor.OnBulletHitFish(bullet, fish);
                        float chance = (1 - cut) / ((marked ? 4 : 1) * odds);
                        string what = "seed " + seed + (marked ? ", volley of 4" : ", unmarked") + ", draw " + draw + ": ";
                        Assert.AreEqual(draw < chance, !fish.Alive, what + "killed exactly when the draw is below " + chance);
                        Assert.AreEqual(fish.Alive ? 0L : odds * 10L, record.paid - paidBefore, what + "paid O times the cost");
                        if (marked && draw >= chance && draw < (1 - cut) / odds)
                            ++differed;
                        // A lone fish each time: a survivor left in place would join the next net.
                        VortaEngine.Object.DestroyImmediate(fish.gameObject, false);
                        VortaEngine.Object.DestroyImmediate(bullet.gameObject, false);
                    }
                }
                Assert.IsTrue(differed > 0, "some draws kill with an unmarked bullet and not with a volley's");
            }
            finally
            {
                HitProcessor.RemoveOddsModifiers(modifier, null);
            }
        });
    }

    public static void AReloadedLauncherMultipliesTheOddsOnce()
    {
        K.Begin("SpreadReload");
        try
        {
            BulletLauncher standard = Standard(Prefab("Shot", true));
            int before = HitProcessor.KillOddsModifiers != null ? HitProcessor.KillOddsModifiers.Count : 0;
            for (int load = 0; load < 3; ++load)
            {
                SpreadShotLauncher spread = Spread(standard, Visual());
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(before + 1, HitProcessor.KillOddsModifiers.Count, "load " + load + ": one volley modifier");
                VortaEngine.Object.DestroyImmediateNoFlag(spread.gameObject);
                Assert.AreEqual(before, HitProcessor.KillOddsModifiers.Count, "load " + load + ": it leaves with the launcher");
                Assert.IsTrue(standard.SeatEnabled[0], "load " + load + ": the standard launcher fires again");
            }
            Gun gun = K.SeatGun(0, 1000, 100);
            Fire(gun);
            Assert.AreEqual(1, Flying().Count, "only the standard launcher's bullet");
        }
        finally
        {
            K.End();
        }
    }
}
