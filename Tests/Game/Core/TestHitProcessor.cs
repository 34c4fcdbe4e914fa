using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// Hit resolution on real fish with colliders in the physics scene and a real bullet: the kinds'
// catches, kills, payments and events, the modifiers' order, the scene odds rule, and that one
// resolution never takes or pays a fish twice, nor a fish already dead.
public static class TestHitProcessor
{
    internal static readonly List<GameObject> s_Made = new List<GameObject>();
    static Record s_Record;

    internal sealed class Record
    {
        public readonly List<string> events = new List<string>();
        public readonly List<Fish> died = new List<Fish>();
        public long paid;
    }

    internal static Fish MakeFish(string kind, int odds, float x, float y)
    {
        GameObject made = new GameObject("Fish " + kind + " " + odds);
        s_Made.Add(made);
        made.transform.position = new Vector3(x, y, 0);
        ((SphereCollider)made.AddComponentOfType(typeof(SphereCollider))).radius = 0.3F;
        Fish fish = (Fish)made.AddComponentOfType(typeof(Fish));
        fish.kind = kind;
        fish.odds = odds;
        fish.deathEvent += (player, bullet, dead) => s_Record.died.Add(dead);
        return fish;
    }

    internal static Bullet MakeBullet(Fish at, int multiplier)
    {
        GameObject made = new GameObject("Bullet");
        s_Made.Add(made);
        made.transform.position = at.transform.position;
        Bullet bullet = (Bullet)made.AddComponentOfType(typeof(Bullet));
        bullet.multiplier = multiplier;
        return bullet;
    }

    internal static string Kind(int index)
    {
        return GameDesignData.Hits.kindStrings[index];
    }

    static string Net { get { return Kind(0); } }

    // Runs body with the cut given, every class-wide setting and handler restored after and the
    // fish destroyed; records the events of the resolutions.
    internal static void Run(float cut, Action<Record> body)
    {
        float savedCut = KillDecision.Cut, savedFactor = KillDecision.HighOddsFactor, savedCutFactor = KillDecision.CutFactor;
        int seed = VortaEngine.Random.seed;
        var record = new Record();
        s_Record = record;
        HitProcessor.HitHandler result = (zero, player, bullet, hit) => record.events.Add("result " + zero);
        HitProcessor.HitHandler done = (dead, player, bullet, hit) => record.events.Add("done " + dead);
        FishGameManager.FishKilledHandler killed = (player, total, fish, bullet) =>
        {
            record.events.Add("killed " + total);
            record.paid += total;
        };
        HitProcessor.HitResult += result;
        HitProcessor.HitDone += done;
        FishGameManager.FishKilled += killed;
        BehaviourProbe.ResetFrames();
        try
        {
            KillDecision.CutFactor = 1.0F;
            KillDecision.Cut = cut;
            KillDecision.HighOddsFactor = 1.0F;
            body(record);
        }
        finally
        {
            HitProcessor.HitResult -= result;
            HitProcessor.HitDone -= done;
            FishGameManager.FishKilled -= killed;
            KillDecision.Cut = savedCut;
            KillDecision.CutFactor = savedCutFactor;
            KillDecision.HighOddsFactor = savedFactor;
            FishGameManager.Frozen = false;
            VortaEngine.Random.seed = seed;
            foreach (GameObject made in s_Made)
                if (made != null)
                    VortaEngine.Object.DestroyImmediate(made, false);
            s_Made.Clear();
            foreach (GameObject timer in FindTimers())
                VortaEngine.Object.DestroyImmediate(timer, false);
        }
    }

    // The objects a freeze kill made for its timer, found by their name.
    internal static List<GameObject> FindTimers()
    {
        var timers = new List<GameObject>();
        foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(GameObject)))
            if (((GameObject)found).name == GameDesignData.Hits.freezeTimerName)
                timers.Add((GameObject)found);
        return timers;
    }

    // A cut this negative clamps every chance to 1: every fish at stake dies.
    const float Certain = -1000F;
    // A cut of 1 leaves no chance at all.
    const float Never = 1F;

    public static void ANetCatchKillsTheMainFishAndItsNeighboursAndPaysOnce()
    {
        Run(Certain, r =>
        {
            Fish hit = MakeFish(Net, 2, 0, 0);
            Fish a = MakeFish(Net, 3, 0.05F, 0);
            Fish b = MakeFish(Net, 4, -0.05F, 0);
            Fish far = MakeFish(Net, 5, 5, 5);
            HitProcessor.OnBulletHitFish(MakeBullet(hit, 10), hit);
            Assert.AreEqual(3, r.died.Count, "three fish die");
            Assert.IsTrue(r.died[0] == hit, "the main fish first");
            Assert.IsTrue(!hit.Alive && !a.Alive && !b.Alive && far.Alive, "the neighbours die, the far fish lives");
            Assert.AreEqual("result False,killed 90,done True", string.Join(",", r.events.ToArray()), "paid once: (2 + 3 + 4) x 10");
        });
    }

    public static void AFishIsTakenOncePaidOnceAndOnlyWhileAlive()
    {
        // Two colliders on one neighbour: the cast meets it twice.
        Run(Certain, r =>
        {
            Fish hit = MakeFish(Net, 2, 0, 0);
            Fish twice = MakeFish(Net, 3, 0.05F, 0);
            ((BoxCollider)twice.gameObject.AddComponentOfType(typeof(BoxCollider))).size = new Vector3(0.4F, 0.4F, 0.4F);
            // A dead neighbour in reach is not at stake.
            Fish dead = MakeFish(Net, 7, -0.05F, 0);
            dead.Alive = false;
            HitProcessor.OnBulletHitFish(MakeBullet(hit, 1), hit);
            Assert.AreEqual(2, r.died.Count, "two fish die: " + r.died.Count);
            Assert.AreEqual(5L, r.paid, "the neighbour paid once, the dead fish not at all");
        });
        // A dead hit fish resolves nothing.
        Run(Certain, r =>
        {
            Fish hit = MakeFish(Net, 2, 0, 0);
            hit.Alive = false;
            foreach (int kind in new[] { 0, 1, 2, 3, 4 })
            {
                hit.kind = Kind(kind);
                HitProcessor.OnBulletHitFish(MakeBullet(hit, 1), hit);
            }
            Assert.AreEqual(0, r.events.Count, "no event for a dead fish");
        });
        // A fish a death handler killed first is not paid again by the resolution.
        Run(Certain, r =>
        {
            Fish hit = MakeFish(Net, 2, 0, 0);
            Fish neighbour = MakeFish(Net, 3, 0.05F, 0);
            hit.deathEvent += (player, bullet, fish) => neighbour.Die(null, null, 0);
            HitProcessor.OnBulletHitFish(MakeBullet(hit, 1), hit);
            Assert.AreEqual(2L, r.paid, "only the main fish is paid: " + r.paid);
        });
    }

    public static void ABombTakesFishUpToItsCapAndNotItsOwnOdds()
    {
        var cases = new[] {
            new { what = "the first neighbour passes the cap", cap = 3, odds = new[] { 5, 2, 2 }, paid = 5 },
            new { what = "all under the cap", cap = 300, odds = new[] { 5, 2, 2 }, paid = 9 },
            new { what = "the cap crossed by the second", cap = 6, odds = new[] { 5, 2, 2 }, paid = 7 },
        };
        foreach (var c in cases)
            Run(Certain, r =>
            {
                Fish bomb = MakeFish(Kind(1), 50, 0, 0);
                bomb.bombRadius = 1F;
                bomb.bombRewardCap = c.cap;
                for (int i = 0; i < c.odds.Length; ++i)
                    MakeFish(Net, c.odds[i], 0.2F * (i + 1), 0);
                HitProcessor.OnBulletHitFish(MakeBullet(bomb, 2), bomb);
                Assert.IsFalse(bomb.Alive, c.what + ": the bomb dies");
                Assert.AreEqual((long)c.paid * 2, r.paid, c.what + ": paid");
            });
    }

    // A manager whose generator lists the given fish under their kind indexes, as their spawns
    // would have; the test's body runs with it and it is taken down after.
    internal static void WithGenerator(Action<FishGenerator> body)
    {
        FishGameManager manager = TestFishGameManager.NewManager("hit-processor-maps", 0, false);
        try
        {
            GameObject holder = new GameObject("Generator");
            s_Made.Add(holder);
            holder.SetActive(false);
            var generator = (FishGenerator)holder.AddComponentOfType(typeof(FishGenerator));
            generator.liveByKind = new Dictionary<int, Fish>[FishGenerator.KindSlots];
            manager.Generator = generator;
            body(generator);
        }
        finally
        {
            TestFishGameManager.End();
        }
    }

    internal static Fish Listed(FishGenerator generator, int kindIndex, Fish fish)
    {
        fish.KindIndex = kindIndex;
        if (generator.liveByKind[kindIndex] == null)
            generator.liveByKind[kindIndex] = new Dictionary<int, Fish>();
        generator.liveByKind[kindIndex][fish.instanceIdentifier] = fish;
        return fish;
    }

    static Fish Prefab(int kindIndex)
    {
        Fish prefab = MakeFish(Net, 1, 50, 50);
        prefab.KindIndex = kindIndex;
        return prefab;
    }

    public static void AGroupTakesTheLiveOrdinaryFishOfItsKindsOnceEach()
    {
        Run(Certain, r => WithGenerator(generator =>
        {
            Fish group = MakeFish(Kind(2), 10, 0, 0);
            // One prefab named twice walks its kind's map twice.
            Fish linked = Prefab(5);
            group.partFish = new[] { linked, linked, null };
            Fish a = Listed(generator, 5, MakeFish(Net, 3, 2, 0));
            Fish b = Listed(generator, 5, MakeFish(Net, 4, 3, 0));
            Fish bomb = Listed(generator, 5, MakeFish(Kind(1), 30, 4, 0));
            Fish dead = Listed(generator, 5, MakeFish(Net, 50, 5, 0));
            dead.Alive = false;
            int win = 0;
            FishGameManager.PlayerTotalHandler onWin = (player, total) => win += total;
            FishGameManager.GroupWin += onWin;
            try
            {
                HitProcessor.OnBulletHitFish(MakeBullet(group, 2), group);
            }
            finally
            {
                FishGameManager.GroupWin -= onWin;
            }
            Assert.IsTrue(!group.Alive && !a.Alive && !b.Alive && bomb.Alive, "the group fish and its ordinary fish die");
            Assert.AreEqual(3, r.died.Count, "each dies once");
            Assert.IsTrue(r.died[0] == group, "the group fish first");
            Assert.AreEqual((10L + 3 + 4) * 2, r.paid, "each paid once");
            Assert.AreEqual((10 + 3 + 4) * 2, win, "the group win");
        }));
    }

    public static void AChainSetsOffEveryLiveGroupFishAndTakesEachKindOnce()
    {
        Run(Certain, r => WithGenerator(generator =>
        {
            Fish chain = MakeFish(Kind(4), 20, 0, 0);
            Fish five = Prefab(5), six = Prefab(6);
            Fish s1 = Listed(generator, 2, MakeFish(Kind(2), 10, 2, 0));
            s1.partFish = new[] { five };
            Fish s2 = Listed(generator, 2, MakeFish(Kind(2), 5, 3, 0));
            s2.partFish = new[] { five, six };
            Fish gone = Listed(generator, 2, MakeFish(Kind(2), 40, 4, 0));
            gone.Alive = false;
            Fish a = Listed(generator, 5, MakeFish(Net, 3, 5, 0));
            Fish b = Listed(generator, 6, MakeFish(Net, 4, 6, 0));
            int win = 0;
            FishGameManager.PlayerTotalHandler onWin = (player, total) => win += total;
            FishGameManager.ChainWin += onWin;
            try
            {
                HitProcessor.OnBulletHitFish(MakeBullet(chain, 1), chain);
            }
            finally
            {
                FishGameManager.ChainWin -= onWin;
            }
            Assert.IsTrue(!chain.Alive && !s1.Alive && !s2.Alive && !a.Alive && !b.Alive, "the chain takes everything it reached");
            Assert.AreEqual(5, r.died.Count, "each dies once; the dead group fish is not taken");
            Assert.AreEqual(20L + 10 + 3 + 5 + 4, r.paid, "paid");
            Assert.AreEqual(20 + 10 + 3 + 5 + 4, win, "the chain win");
        }));
    }

    public static void AFreezeKillFreezesEvenWhenItPaysNothing()
    {
        Run(Certain, r =>
        {
            Fish freeze = MakeFish(Kind(3), 10, 0, 0);
            HitProcessor.OddsModifier nothing = (player, bullet, evaluated, reference) => new HitProcessor.OperatorOddFix(0, 0);
            bool began = false;
            FishGameManager.NoArgumentHandler onFreeze = () => began = true;
            FishGameManager.FreezeBegan += onFreeze;
            HitProcessor.AddOddsModifiers(null, nothing);
            try
            {
                HitProcessor.OnBulletHitFish(MakeBullet(freeze, 5), freeze);
            }
            finally
            {
                HitProcessor.RemoveOddsModifiers(null, nothing);
                FishGameManager.FreezeBegan -= onFreeze;
            }
            Assert.IsFalse(freeze.Alive, "the freeze fish dies");
            Assert.IsTrue(FishGameManager.Frozen && began, "the freeze began");
            List<GameObject> timers = FindTimers();
            Assert.AreEqual(1, timers.Count, "one freeze timer");
            Assert.IsTrue(timers[0].GetComponent(typeof(FreezeTimer)) != null, "the timer runs on it");
            Assert.AreEqual("result False,done True", string.Join(",", r.events.ToArray()), "no payment of 0");
        });
    }

    // Death handlers (the catch popup, the books) read the reward of the kill they are told of:
    // in every kind the dying fish carry this kill's rewards, a reward left from an earlier
    // resolution included, and those told add up to what the kill pays.
    public static void EveryKindsDyingFishCarryTheRewardsTheKillPays()
    {
        var cases = new[] {
            new { kind = 0, told = "20,3", paid = 23L },
            new { kind = 1, told = "0,3", paid = 3L },
            new { kind = 2, told = "20", paid = 20L },
            new { kind = 3, told = "20", paid = 20L },
            new { kind = 4, told = "20", paid = 20L },
        };
        foreach (var c in cases)
            Run(Certain, r =>
            {
                Fish hit = MakeFish(Kind(c.kind), 20, 0, 0);
                Fish neighbour = MakeFish(Net, 3, 0.05F, 0);
                hit.rewardMultiple = 7;
                neighbour.rewardMultiple = 9;
                var told = new List<string>();
                FishGameManager.FishDeathHandler onDied = (player, bullet, fish) => told.Add(fish.rewardMultiple.ToString());
                FishGameManager.FishDied += onDied;
                try
                {
                    HitProcessor.OnBulletHitFish(MakeBullet(hit, 5), hit);
                }
                finally
                {
                    FishGameManager.FishDied -= onDied;
                }
                Assert.AreEqual(c.told, string.Join(",", told.ToArray()), "kind " + c.kind + ": the rewards the deaths tell");
                Assert.AreEqual(c.paid * 5, r.paid, "kind " + c.kind + ": the pay is those rewards times the multiplier");
            });
    }

    public static void AFailedDecisionEndsTheHitAsItsKindSays()
    {
        var cases = new[] {
            new { kind = 0, events = "result False,done False" },
            new { kind = 1, events = "result False" },
            new { kind = 2, events = "result False" },
            new { kind = 3, events = "result False" },
            new { kind = 4, events = "result False" },
        };
        foreach (var c in cases)
            Run(Never, r =>
            {
                Fish hit = MakeFish(Kind(c.kind), 20, 0, 0);
                MakeFish(Net, 3, 0.05F, 0);
                HitProcessor.OnBulletHitFish(MakeBullet(hit, 1), hit);
                Assert.AreEqual(c.events, string.Join(",", r.events.ToArray()), "kind " + c.kind);
                Assert.IsTrue(hit.Alive, "kind " + c.kind + ": the fish lives");
            });
        // Summed odds of 0 report zero odds.
        Run(Certain, r =>
        {
            Fish hit = MakeFish(Kind(3), 0, 0, 0);
            LogCapture.During(() => HitProcessor.OnBulletHitFish(MakeBullet(hit, 1), hit));
            Assert.AreEqual("result True", string.Join(",", r.events.ToArray()), "zero odds");
        });
    }

    public static void OtherKindsGoToTheOtherKindHandler()
    {
        foreach (string kind in new[] { null, "", "whale" })
            Run(Certain, r =>
            {
                Fish hit = MakeFish(Net, 2, 0, 0);
                hit.kind = kind;
                int calls = 0;
                HitProcessor.OnBulletHitFish(MakeBullet(hit, 1), hit);
                HitProcessor.OtherKindHandler = (bullet, fish) => ++calls;
                try
                {
                    HitProcessor.OnBulletHitFish(MakeBullet(hit, 1), hit);
                }
                finally
                {
                    HitProcessor.OtherKindHandler = null;
                }
                Assert.AreEqual(1, calls, "kind '" + kind + "': the handler called once");
                Assert.AreEqual(0, r.events.Count, "kind '" + kind + "': no event");
                Assert.IsTrue(hit.Alive, "kind '" + kind + "': the fish lives");
            });
    }

    public static void ModifiersAddBeforeTheyMultiplyAndNoneIsSkipped()
    {
        Run(0, r =>
        {
            Fish fish = MakeFish(Net, 5, 0, 0);
            Bullet bullet = MakeBullet(fish, 1);
            HitProcessor.OddsModifier times3 = (p, b, e, f) => new HitProcessor.OperatorOddFix(0, 3);
            HitProcessor.OddsModifier none = (p, b, e, f) => null;
            HitProcessor.OddsModifier plus2 = (p, b, e, f) => new HitProcessor.OperatorOddFix(1, 2);
            HitProcessor.AddOddsModifiers(times3, none);
            HitProcessor.AddOddsModifiers(none, plus2);
            HitProcessor.AddOddsModifiers(plus2, times3);
            // Registering one again changes nothing.
            HitProcessor.AddOddsModifiers(times3, plus2);
            try
            {
                Assert.AreEqual((5 + 2) * 3, HitProcessor.ApplyKillOddsModifiers(null, bullet, fish, fish), "kill odds");
                Assert.AreEqual((5 + 2) * 3, HitProcessor.ComputeReward(null, bullet, fish, fish), "reward");
            }
            finally
            {
                HitProcessor.RemoveOddsModifiers(times3, none);
                HitProcessor.RemoveOddsModifiers(none, plus2);
                HitProcessor.RemoveOddsModifiers(plus2, times3);
            }
            Assert.AreEqual(5, HitProcessor.ApplyKillOddsModifiers(null, bullet, fish, fish), "all removed");
        });
    }

    public static void TheSceneOddsRuleDoublesOnlyQualifyingHitsOncePerList()
    {
        Run(0, r =>
        {
            string ruleKind = GameDesignData.Hits.oddsRuleFishText;
            Fish reference = MakeFish(ruleKind, 10, 0, 0);
            Fish other = MakeFish(ruleKind == Net ? Kind(1) : Net, 10, 3, 0);
            Bullet bullet = MakeBullet(reference, 1);
            GameObject holder = new GameObject("odds rule");
            s_Made.Add(holder);
            holder.AddComponentOfType(typeof(OddsRuleInstaller));
            BehaviourProbe.RunFrames(1);
            var cases = new[] {
                new { levelFactor = 2, reference = reference, odds = 20, what = "a qualifying hit" },
                new { levelFactor = 1, reference = reference, odds = 10, what = "level factor 1" },
                new { levelFactor = 3, reference = reference, odds = 10, what = "level factor 3" },
                new { levelFactor = 2, reference = other, odds = 10, what = "another kind" },
            };
            foreach (var c in cases)
            {
                bullet.levelFactor = c.levelFactor;
                Assert.AreEqual(c.odds, HitProcessor.ApplyKillOddsModifiers(null, bullet, other, c.reference), c.what + ": kill odds");
                Assert.AreEqual(c.odds, HitProcessor.ComputeReward(null, bullet, other, c.reference), c.what + ": reward");
            }
            // Starting a second scene's rule and destroying the first leaves one rule a list.
            VortaEngine.Object.DestroyImmediate(holder, false);
            bullet.levelFactor = 2;
            Assert.AreEqual(10, HitProcessor.ApplyKillOddsModifiers(null, bullet, other, reference), "the rule left with its scene");
            GameObject again = new GameObject("odds rule again");
            s_Made.Add(again);
            again.AddComponentOfType(typeof(OddsRuleInstaller));
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(20, HitProcessor.ApplyKillOddsModifiers(null, bullet, other, reference), "registered once again");
            VortaEngine.Object.DestroyImmediate(again, false);
        });
    }
}
