using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using H = TestHitProcessor;

// The multiplier fish through the hit processor: a multiplier of 1 (or none) changes nothing, one
// of N divides the kill chance and multiplies the reward by N, the hit fish's multiplier counts
// when both fish carry one, a multiplier below 1 is refused with an error, and a reload leaves
// the modifier registered once in each list.
public static class TestMultiplierFishOdds
{
    static MultiplierFishOdds Install()
    {
        GameObject holder = new GameObject("Multipliers");
        H.s_Made.Add(holder);
        var odds = (MultiplierFishOdds)holder.AddComponentOfType(typeof(MultiplierFishOdds));
        BehaviourProbe.RunFrames(1);
        return odds;
    }

    static Fish Multiplied(int odds, int multiplier, float x)
    {
        Fish fish = H.MakeFish(GameDesignData.SpreadShot.multiplierKind, odds, x, 0);
        if (multiplier != 0)
            ((FishMultiplier)fish.gameObject.AddComponentOfType(typeof(FishMultiplier))).multiplier = multiplier;
        return fish;
    }

    public static void TheMultiplierScalesKillOddsAndRewardAndTheHitFishCounts()
    {
        H.Run(0.02F, record =>
        {
            Install();
            // the hit fish's multiplier (0: no component), the evaluated fish's, the odds and
            // reward expected for an evaluated fish of odds 3, errors
            var cases = new[] {
                new { hit = 0, evaluated = 0, odds = 3, reward = 3, errors = 0 },
                new { hit = 1, evaluated = 0, odds = 3, reward = 3, errors = 0 },
                new { hit = 5, evaluated = 0, odds = 15, reward = 15, errors = 0 },
                new { hit = 0, evaluated = 4, odds = 3, reward = 3, errors = 0 },
                new { hit = 2, evaluated = 7, odds = 6, reward = 6, errors = 0 },
                new { hit = -2, evaluated = 0, odds = 3, reward = 3, errors = 2 },
            };
            foreach (var c in cases)
            {
                string what = "hit fish x" + c.hit + ", evaluated x" + c.evaluated + ": ";
                Fish hit = Multiplied(2, c.hit, 0);
                Fish evaluated = Multiplied(3, c.evaluated, 5);
                Bullet bullet = H.MakeBullet(hit, 10);
                int odds = 0, reward = 0;
                List<string> lines = LogCapture.During(() => {
                    odds = HitProcessor.ApplyKillOddsModifiers(bullet.owner, bullet, evaluated, hit);
                    reward = HitProcessor.ComputeReward(bullet.owner, bullet, evaluated, hit);
                });
                Assert.AreEqual(c.odds, odds, what + "kill odds");
                Assert.AreEqual(c.reward, reward, what + "reward");
                Assert.AreEqual(c.errors, lines.FindAll(l => l.StartsWith("Error:")).Count, what + "errors");
            }
            // The evaluated fish counts when the hit fish is of another kind.
            Fish other = H.MakeFish(H.Kind(1), 2, 0, 0);
            Fish own = Multiplied(3, 4, 5);
            Bullet shot = H.MakeBullet(other, 10);
            Assert.AreEqual(12, HitProcessor.ApplyKillOddsModifiers(null, shot, own, other), "another hit kind: the evaluated fish's");
            // A lone multiplier fish of odds 2 at x5: killed below (1 - cut) / 10, paying 5 x 2 x 10.
            int killed = 0;
            for (int seed = 1; seed <= 40; ++seed)
            {
                // Away from the table's fish, which would join the net.
                Fish fish = Multiplied(2, 5, 100);
                Bullet bullet = H.MakeBullet(fish, 10);
                VortaEngine.Random.seed = seed;
                float draw = VortaEngine.Random.value;
                VortaEngine.Random.seed = seed;
                long before = record.paid;
                HitProcessor.OnBulletHitFish(bullet, fish);
                Assert.AreEqual(draw < 0.98F / 10, !fish.Alive, "seed " + seed + ": killed exactly below the chance");
                Assert.AreEqual(fish.Alive ? 0L : 100L, record.paid - before, "seed " + seed + ": pays 5 x odds x multiplier");
                if (!fish.Alive)
                    ++killed;
                // A survivor left in place would join the next net.
                VortaEngine.Object.DestroyImmediate(fish.gameObject, false);
                VortaEngine.Object.DestroyImmediate(bullet.gameObject, false);
            }
            Assert.IsTrue(killed > 0, "some seeded draws kill");
        });
    }

    public static void AReloadLeavesOneModifierInEachList()
    {
        H.Run(0.02F, record =>
        {
            int kills = HitProcessor.KillOddsModifiers != null ? HitProcessor.KillOddsModifiers.Count : 0;
            int rewards = HitProcessor.RewardModifiers != null ? HitProcessor.RewardModifiers.Count : 0;
            for (int load = 0; load < 3; ++load)
            {
                MultiplierFishOdds modifier = Install();
                Assert.AreEqual(kills + 1, HitProcessor.KillOddsModifiers.Count, "load " + load + ": one kill-odds modifier");
                Assert.AreEqual(rewards + 1, HitProcessor.RewardModifiers.Count, "load " + load + ": one reward modifier");
                Fish fish = Multiplied(2, 5, 0);
                Assert.AreEqual(10, HitProcessor.ApplyKillOddsModifiers(null, H.MakeBullet(fish, 1), fish, fish),
                                "load " + load + ": multiplied once");
                VortaEngine.Object.DestroyImmediateNoFlag(modifier.gameObject);
            }
            Assert.AreEqual(kills, HitProcessor.KillOddsModifiers.Count, "none left");
            Assert.AreEqual(rewards, HitProcessor.RewardModifiers.Count, "none left");
        });
    }
}
