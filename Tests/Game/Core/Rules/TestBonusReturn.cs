using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = BonusTestKit;

// The return per unit staked with the optional rules in play, through the hit processor's entry
// on real fish in real frames. An uncollected item is decided at O + the increase and its kill
// adds the increase times the multiplier to the pot; a volley of n bullets each carrying the
// shot's cost is decided at n times the odds; a multiplier fish of N at N times the odds, paying
// N times its odds. So each shot returns 1 - cut in expectation, with the pots and the pending
// sets counted as owed. Seeded runs of shots at random multipliers, with the collection's pause
// and delayed payouts running, lie within 4 standard errors of 1 - cut.
public static class TestBonusReturn
{
    const float Cut = 0.05F;
    const int FirstItem = 10;

    sealed class Slot
    {
        public int kind, odds, multiplier = 1;
        public Vector3 at;
        public Fish fish;
    }

    sealed class Rules
    {
        public FishGameManager manager;
        public FishCollectionBonus bonus;
        public Player[] players;
        public int completed, paid;
    }

    // The collection of four items of odds 2, 3, 5 and 8, woken before two seats are set up.
    static Rules Collection(string caseName)
    {
        var rules = new Rules();
        rules.manager = K.Begin(caseName, 7);
        // Ten frames a second: the 1 s pause spans ten shots, the 4 s delay forty.
        Time.captureFramerate = 10;
        K.QuietGenerator(rules.manager);
        GameObject holder = K.Made(new GameObject("Collection"));
        holder.SetActive(false);
        rules.bonus = (FishCollectionBonus)holder.AddComponentOfType(typeof(FishCollectionBonus));
        int[] itemOdds = { 2, 3, 5, 8 };
        rules.bonus.items = Array.ConvertAll(new[] { 0, 1, 2, 3 }, i => K.FishTemplate(FirstItem + i, itemOdds[i]));
        rules.bonus.SetCompleted += (player, item, i) => ++rules.completed;
        rules.bonus.BonusPaid += (player, amount) => ++rules.paid;
        holder.SetActive(true);
        rules.players = K.Seat(rules.manager, 2);
        KillDecision.Cut = Cut;
        return rules;
    }

    static List<Slot> Slots(Rules rules, params int[] othersOddsAndMultipliers)
    {
        var slots = new List<Slot>();
        for (int i = 0; i < rules.bonus.items.Length; ++i)
            slots.Add(new Slot { kind = FirstItem + i, odds = rules.bonus.items[i].odds });
        for (int i = 0; i + 1 < othersOddsAndMultipliers.Length; i += 2)
            slots.Add(new Slot { kind = 40 + i, odds = othersOddsAndMultipliers[i], multiplier = othersOddsAndMultipliers[i + 1] });
        for (int i = 0; i < slots.Count; ++i)
            slots[i].at = new Vector3(-400 + 80 * i, 0, 0);
        return slots;
    }

    static Fish Fresh(Slot slot)
    {
        if (slot.fish != null && slot.fish.Alive)
            return slot.fish;
        slot.fish = K.NewFish(slot.kind, slot.odds, slot.at);
        if (slot.multiplier != 1)
            ((FishMultiplier)slot.fish.gameObject.AddComponentOfType(typeof(FishMultiplier))).multiplier = slot.multiplier;
        return slot.fish;
    }

    // Coins, pots and sets completed but not yet paid, over the seats.
    static long Owed(Rules rules)
    {
        long sum = 0;
        for (int s = 0; s < rules.players.Length; ++s)
            sum += (long)rules.manager.GetDataStore().Coins[s].Value + rules.bonus.pots[s].Value + rules.bonus.pendingPayouts[s].Value;
        return sum;
    }

    // Fires the shots, each of `volleys[k]` bullets (a bullet of a volley of 1 carries no
    // marker) on fish drawn one per bullet, and checks the return per stake.
    static void RunShots(Rules rules, List<Slot> slots, int shots, int[] volleys, string what)
    {
        int[] multipliers = { 1, 2, 3 };
        var bullets = new Dictionary<int, Bullet[]>();
        foreach (int n in volleys)
        {
            var pair = new Bullet[rules.players.Length];
            for (int s = 0; s < pair.Length; ++s)
            {
                pair[s] = K.NewBullet(rules.players[s], 1);
                if (n > 1)
                    ((VolleyMarker)pair[s].gameObject.AddComponentOfType(typeof(VolleyMarker))).count = n;
            }
            bullets[n] = pair;
        }
        var stakes = new double[shots];
        var gains = new double[shots];
        double staked = 0, owed = 0;
        long before = Owed(rules);
        for (int k = 0; k < shots; ++k)
        {
            int n = volleys[VortaEngine.Random.RangeInt(0, volleys.Length)];
            Bullet bullet = bullets[n][VortaEngine.Random.RangeInt(0, rules.players.Length)];
            bullet.multiplier = multipliers[VortaEngine.Random.RangeInt(0, multipliers.Length)];
            for (int b = 0; b < n; ++b)
            {
                Slot slot = slots[VortaEngine.Random.RangeInt(0, slots.Count)];
                Fish fish = Fresh(slot);
                bullet.transform.position = slot.at;
                HitProcessor.OnBulletHitFish(bullet, fish);
            }
            BehaviourProbe.RunFrames(1);
            long after = Owed(rules);
            stakes[k] = bullet.multiplier;
            gains[k] = after - before;
            staked += stakes[k];
            owed += gains[k];
            before = after;
        }
        double mean = owed / staked, squares = 0;
        for (int k = 0; k < shots; ++k)
        {
            double d = gains[k] - mean * stakes[k];
            squares += d * d;
        }
        double error = Math.Sqrt(squares) / staked;
        // The run went through the whole round of the bonus many times.
        Assert.IsTrue(rules.completed > 20 && rules.paid > 20, what + ": " + rules.completed + " sets completed, " + rules.paid + " paid");
        Assert.IsTrue(Math.Abs(mean - (1 - Cut)) <= 4 * error,
                      what + ": return " + mean + " against " + (1 - Cut) + " (standard error " + error + ", " + shots + " shots)");
    }

    public static void ShotsWithTheCollectionReturnOneLessTheCutPerStakeWithPotsOwed()
    {
        try
        {
            Rules rules = Collection("BonusReturn");
            VortaEngine.Random.seed = 4242;
            RunShots(rules, Slots(rules, 3, 1, 6, 1), 60000, new[] { 1 }, "single bullets");
        }
        finally
        {
            K.End();
        }
    }

    // Volleys of 2 to 4 bullets from the spread launcher's odds rule and multiplier fish of 2 and
    // 3 beside the collection's items.
    public static void VolleysAndMultiplierFishReturnOneLessTheCutPerStake()
    {
        try
        {
            Rules rules = Collection("VolleyReturn");
            // The spread launcher registers its volley odds once the standard launcher's seat
            // flags exist; this standard launcher never starts, so it fires nothing itself.
            GameObject standardHolder = K.Made(new GameObject("Launcher"));
            standardHolder.SetActive(false);
            var standard = (BulletLauncher)standardHolder.AddComponentOfType(typeof(BulletLauncher));
            standard.SeatEnabled = new bool[rules.players.Length];
            GameObject spreadHolder = K.Made(new GameObject("Spread"));
            spreadHolder.SetActive(false);
            var spread = (SpreadShotLauncher)spreadHolder.AddComponentOfType(typeof(SpreadShotLauncher));
            spread.launcher = standard;
            spread.normalClipTable = new[] { "normal" };
            spread.powerClipTable = new[] { "power" };
            spread.bulletVisual = K.Template("Glow");
            spreadHolder.SetActive(true);
            K.Made(new GameObject("Multipliers")).AddComponentOfType(typeof(MultiplierFishOdds));
            BehaviourProbe.RunFrames(2);
            // The rules are in: a fish of odds 4 and multiplier 2 under a bullet of a volley of 3.
            var probe = new Slot { kind = 60, odds = 4, multiplier = 2, at = new Vector3(0, 300, 0) };
            Fish doubled = Fresh(probe);
            Bullet third = K.NewBullet(rules.players[0], 1);
            ((VolleyMarker)third.gameObject.AddComponentOfType(typeof(VolleyMarker))).count = 3;
            Assert.AreEqual(24, HitProcessor.ApplyKillOddsModifiers(rules.players[0], third, doubled, doubled), "decided at 4 x 2 x 3");
            Assert.AreEqual(8, HitProcessor.ComputeReward(rules.players[0], third, doubled, doubled), "paying 4 x 2");
            VortaEngine.Random.seed = 4343;
            RunShots(rules, Slots(rules, 3, 1, 4, 2, 2, 3), 40000, new[] { 1, 2, 3, 4 }, "volleys and multiplier fish");
        }
        finally
        {
            K.End();
        }
    }
}
