using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The odds balancer on the driven clock over a real store: which profiles run a period, the cut
// it pushes each second, the strict lead that ends a period and restores the difficulty's cut,
// the custom payout, the cleared accounts, and the handlers it leaves when destroyed.
public static class TestOddsBalancer
{
    const int Fps = 100;

    sealed class Scene
    {
        public FishGameManager manager;
        public GameDataStore store;
        public OddsBalancer balancer;
        public List<string> log = new List<string>();
    }

    // A manager with a fresh store on the given profile, and a balancer started on it.
    static void Run(string caseName, int profile, Action<Scene> body)
    {
        float cut = KillDecision.Cut, cutFactor = KillDecision.CutFactor;
        int[] table = (int[])OddsBalancer.Thresholds.Clone();
        var scene = new Scene();
        try
        {
            KillDecision.CutFactor = 1.0F;
            KillDecision.Cut = 0.0005F;
            scene.manager = TestFishGameManager.NewManager(caseName, 0, false);
            scene.store = scene.manager.GetDataStore();
            scene.store.BalanceProfile.SetNow(profile);
            GameObject holder = TestFishGameManager.Made(new GameObject("OddsBalancer"));
            scene.log.AddRange(LogCapture.During(() =>
            {
                scene.balancer = (OddsBalancer)holder.AddComponentOfType(typeof(OddsBalancer));
                BehaviourProbe.RunFrames(1);
            }));
            body(scene);
        }
        finally
        {
            TestFishGameManager.End();
            KillDecision.Cut = cut;
            KillDecision.CutFactor = cutFactor;
            Array.Copy(table, OddsBalancer.Thresholds, table.Length);
        }
    }

    static void Seconds(float seconds)
    {
        BehaviourProbe.RunFrames((int)(seconds * Fps));
    }

    static void Fired(int cost)
    {
        if (FishGameManager.GunFired != null)
            FishGameManager.GunFired(null, null, cost);
    }

    static void Killed(int total)
    {
        if (FishGameManager.FishKilled != null)
            FishGameManager.FishKilled(null, total, null, null);
    }

    public static void ProfilesOutsideAPeriodRunNothing()
    {
        var cases = new[] {
            new { profile = 0, error = false },
            new { profile = 25, error = true },
            new { profile = -1, error = true },
        };
        foreach (var c in cases)
            Run("balancer-profile-" + c.profile, c.profile, s =>
            {
                string what = "profile " + c.profile;
                Assert.AreEqual(c.error, s.log.Exists(line => line.StartsWith("Error") && line.Contains(c.profile.ToString())),
                                what + ": an error names it: " + string.Join(" | ", s.log.ToArray()));
                Fired(500);
                Killed(700);
                Seconds(2.5F);
                Assert.AreEqual(0.0005F, KillDecision.Cut, what + ": the cut is left");
                Assert.AreEqual(0, s.balancer.betsSum + s.balancer.winsSum, what + ": no shot or kill is summed");
                Assert.AreEqual(c.profile, s.store.BalanceProfile.Value, what + ": the profile stays");
            });
    }

    // Profile 15 collects with the threshold 100 x the coin ratio: the cut stays +0.01 until the
    // bets lead by more than it (a lead equal to it goes on), then the difficulty's cut is back,
    // the profile is 0 and shots no longer count.
    public static void ACollectionPeriodEndsOnlyWhenTheLeadPassesTheThreshold()
    {
        OddsBalancer.Thresholds[15] = 100;
        Run("balancer-collection", 15, s =>
        {
            int threshold = 100 * s.store.CoinRatio.Value;
            Assert.AreEqual(threshold, s.balancer.threshold, "the threshold in coins");
            Assert.IsFalse(s.balancer.giving, "profile 15 collects");
            Fired(threshold + 300);
            Killed(300);
            Seconds(1.05F);
            Assert.AreEqual(0.01F, KillDecision.Cut, "the collection cut after a second");
            Seconds(1.0F);
            Assert.AreEqual(15, s.store.BalanceProfile.Value, "a lead equal to the threshold goes on");
            Assert.AreEqual(0.01F, KillDecision.Cut, "still the collection cut");
            Fired(1);
            Seconds(1.0F);
            int difficulty = (int)s.store.Difficulty.Value;
            Assert.AreEqual(KillDecision.CutTable[difficulty], KillDecision.Cut, "the difficulty's cut is back");
            Assert.AreEqual(0, s.store.BalanceProfile.Value, "the profile is 0");
            int bets = s.balancer.betsSum;
            Fired(50);
            Assert.AreEqual(bets, s.balancer.betsSum, "shots no longer count");
            Seconds(5.0F);
            Assert.AreEqual(bets, s.balancer.savedFirst.Value, "the save loop goes on");
        });
    }

    // A fresh store's per-arena payout period pays out at -0.01 until the wins lead by more than
    // the authored threshold; a custom payout cannot start while it runs.
    public static void APayoutPeriodPaysOutUntilTheWinsLead()
    {
        Run("balancer-payout", KillDecision.ArenaDefaults[0], s =>
        {
            Assert.IsTrue(s.balancer.giving, "profile 21 pays out");
            Assert.AreEqual(s.balancer.threshold21 * s.store.CoinRatio.Value, s.balancer.threshold, "the authored threshold in coins");
            List<string> log = LogCapture.During(() => s.balancer.StartCustomPayout(5));
            Assert.IsTrue(log.Exists(line => line.StartsWith("Warning")), "a custom payout during a period only warns");
            Assert.AreEqual(21, s.store.BalanceProfile.Value, "the period goes on");
            Seconds(1.05F);
            Assert.AreEqual(-0.01F, KillDecision.Cut, "the payout cut");
            Killed(s.balancer.threshold + 1);
            Seconds(1.0F);
            Assert.AreEqual(0, s.store.BalanceProfile.Value, "the period ended");
            s.balancer.StartCustomPayout(7);
            Assert.AreEqual(24, s.store.BalanceProfile.Value, "a custom payout runs");
            Assert.AreEqual(7 * s.store.CoinRatio.Value, s.balancer.threshold, "its threshold");
            Killed(7 * s.store.CoinRatio.Value);
            Seconds(1.05F);
            Assert.AreEqual(-0.01F, KillDecision.Cut, "the payout cut again");
            Assert.AreEqual(24, s.store.BalanceProfile.Value, "equality does not end it");
        });
    }

    public static void ClearedAccountsStartTheArenasPayoutNextTimeAndADestroyedBalancerLeaves()
    {
        Run("balancer-cleared", 15, s =>
        {
            Fired(400);
            Seconds(5.05F);
            Assert.AreEqual(400, s.balancer.savedFirst.Value, "the sums are saved");
            FishGameManager.AccountsCleared();
            Assert.AreEqual(0, s.balancer.betsSum + s.balancer.savedFirst.Value + s.balancer.savedSecond.Value, "the sums are cleared");
            Assert.AreEqual(KillDecision.ArenaDefaults[(int)s.store.Arena.Value], s.store.BalanceProfile.Value, "the arena's payout is next");
            float cut = KillDecision.Cut;
            Seconds(2.0F);
            Assert.AreEqual(cut, KillDecision.Cut, "the loops wait for the next start");
            VortaEngine.Object.DestroyImmediate(s.balancer, false);
            Fired(10);
            Assert.AreEqual(0, s.balancer == null ? 0 : s.balancer.betsSum, "a destroyed balancer sums nothing");
            s.store.BalanceProfile.SetNow(15);
            if (FishGameManager.AccountsCleared != null)
                FishGameManager.AccountsCleared();
            Assert.AreEqual(15, s.store.BalanceProfile.Value, "nor hears the cleared accounts");
        });
    }

    // Each second the cut is set to the period's value, not stepped by it: a cut changed in
    // between is put back only at the next second; the totals are stored every 5 s, not sooner.
    public static void TheCutIsSetEverySecondAndTheTotalsSavedEveryFiveSeconds()
    {
        var cases = new[] { new { profile = 15, cut = OddsBalancer.TakingCut }, new { profile = 5, cut = OddsBalancer.GivingCut } };
        foreach (var c in cases)
            Run("balancer-ticks-" + c.profile, c.profile, s =>
            {
                string what = "profile " + c.profile;
                Assert.AreEqual(c.cut, c.profile == 15 ? 0.01F : -0.01F, what + ": the period's cut");
                Fired(100);
                Killed(40);
                float now = 0;
                Action<float> until = t => { Seconds(t - now); now = t; };
                for (int second = 1; second <= 3; ++second)
                {
                    until(second - 0.15F);
                    Assert.AreEqual(second == 1 ? 0.0005F : 0.3F, KillDecision.Cut, what + ": before second " + second + " the cut is left as it is");
                    until(second + 0.15F);
                    Assert.AreEqual(c.cut, KillDecision.Cut, what + ": at second " + second + " the cut is the period's, not a sum");
                    KillDecision.Cut = 0.3F;
                }
                until(4.85F);
                Assert.AreEqual(0, s.balancer.savedFirst.Value + s.balancer.savedSecond.Value, what + ": nothing stored before 5 s");
                until(5.15F);
                Assert.AreEqual("100 40", s.balancer.savedFirst.Value + " " + s.balancer.savedSecond.Value, what + ": stored at 5 s");
                Fired(50);
                until(9.85F);
                Assert.AreEqual(100, s.balancer.savedFirst.Value, what + ": not again before 10 s");
                until(10.15F);
                Assert.AreEqual(150, s.balancer.savedFirst.Value, what + ": stored again at 10 s");
            });
    }
}
