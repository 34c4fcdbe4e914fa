using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = BonusTestKit;

// The return per unit staked with the collection bonus in play, through the hit processor's
// entry on real fish in real frames: an uncollected item is decided at O + the increase and its
// kill adds the increase times the multiplier to the pot, so each shot returns 1 - cut in
// expectation with the pots and the pending sets counted as owed. A seeded run of shots on items
// and other fish, at random multipliers, with the pause and the delayed payouts running, lies
// within 4 standard errors of 1 - cut.
public static class TestBonusReturn
{
    const int Shots = 60000;
    const float Cut = 0.05F;

    sealed class Slot
    {
        public int kind, odds;
        public Vector3 at;
        public Fish fish;
    }

    public static void ShotsWithTheCollectionReturnOneLessTheCutPerStakeWithPotsOwed()
    {
        FishGameManager manager = K.Begin("BonusReturn", 7);
        try
        {
            // Ten frames a second: the 1 s pause spans ten shots, the 4 s delay forty.
            Time.captureFramerate = 10;
            KillDecision.Cut = Cut;
            K.QuietGenerator(manager);
            GameObject holder = K.Made(new GameObject("Collection"));
            holder.SetActive(false);
            var bonus = (FishCollectionBonus)holder.AddComponentOfType(typeof(FishCollectionBonus));
            int[] itemOdds = { 2, 3, 5, 8 };
            var items = new Fish[itemOdds.Length];
            for (int i = 0; i < items.Length; ++i)
                items[i] = K.FishTemplate(10 + i, itemOdds[i]);
            bonus.items = items;
            int completed = 0, paid = 0;
            bonus.SetCompleted += (player, item, i) => ++completed;
            bonus.BonusPaid += (player, amount) => ++paid;
            holder.SetActive(true);
            Player[] players = K.Seat(manager, 2);
            var slots = new List<Slot>();
            for (int i = 0; i < items.Length; ++i)
                slots.Add(new Slot { kind = 10 + i, odds = itemOdds[i] });
            foreach (int odds in new[] { 3, 6 })
                slots.Add(new Slot { kind = 40 + odds, odds = odds });
            for (int i = 0; i < slots.Count; ++i)
                slots[i].at = new Vector3(-300 + 80 * i, 0, 0);
            var bullets = new[] { K.NewBullet(players[0], 1), K.NewBullet(players[1], 1) };
            int[] multipliers = { 1, 2, 3 };
            double staked = 0, owed = 0, squares = 0;
            var stakes = new double[Shots];
            var gains = new double[Shots];
            VortaEngine.Random.seed = 4242;
            long before = Owed(manager, bonus, players);
            for (int n = 0; n < Shots; ++n)
            {
                Slot slot = slots[VortaEngine.Random.RangeInt(0, slots.Count)];
                if (slot.fish == null || !slot.fish.Alive)
                    slot.fish = K.NewFish(slot.kind, slot.odds, slot.at);
                Bullet bullet = bullets[VortaEngine.Random.RangeInt(0, bullets.Length)];
                bullet.multiplier = multipliers[VortaEngine.Random.RangeInt(0, multipliers.Length)];
                bullet.transform.position = slot.at;
                HitProcessor.OnBulletHitFish(bullet, slot.fish);
                BehaviourProbe.RunFrames(1);
                long after = Owed(manager, bonus, players);
                stakes[n] = bullet.multiplier;
                gains[n] = after - before;
                staked += stakes[n];
                owed += gains[n];
                before = after;
            }
            double mean = owed / staked;
            for (int n = 0; n < Shots; ++n)
            {
                double d = gains[n] - mean * stakes[n];
                squares += d * d;
            }
            double error = Math.Sqrt(squares) / staked;
            // The run went through the whole round of the bonus many times.
            Assert.IsTrue(completed > 20 && paid > 20, completed + " sets completed, " + paid + " paid");
            Assert.IsTrue(Math.Abs(mean - (1 - Cut)) <= 4 * error,
                          "return " + mean + " against " + (1 - Cut) + " (standard error " + error + ", " + Shots + " shots)");
        }
        finally
        {
            K.End();
        }
    }

    // Coins, pots and sets completed but not yet paid, over both seats.
    static long Owed(FishGameManager manager, FishCollectionBonus bonus, Player[] players)
    {
        long sum = 0;
        for (int s = 0; s < players.Length; ++s)
            sum += (long)manager.GetDataStore().Coins[s].Value + bonus.pots[s].Value + bonus.pendingPayouts[s].Value;
        return sum;
    }
}
