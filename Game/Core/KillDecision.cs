using System;
using System.Collections.Generic;
using VortaEngine;

/// The kill-chance settings every hit is decided by, and the random tests. A shot on a main fish
/// of odds O that may take extras with it (summed odds S) kills the main fish with chance p and,
/// once it did, each extra with chance q, so that the expected return per stake is 1 - cut.
/// Class-wide; every draw comes from the engine's seeded generator, one per test, in entry order.
public static class KillDecision
{
    /// One fish at stake: its key (a fish id, or 0 for a fish resolved alone) and its odds.
    public struct Entry
    {
        public readonly int Key;
        public readonly int Odds;

        public Entry(int key, int odds)
        {
            Key = key;
            Odds = odds;
        }
    }

    /// Multiplies every positive cut at the moment it is set (the configuration file may set it).
    public static float CutFactor = 1.0F;
    /// The house cut for each stored difficulty.
    public static float[] CutTable = (float[])GameDesignData.Hits.cutTable.Clone();
    /// The cut's factor on high summed odds, for each stored arena type.
    public static float[] HighOddsFactors = { 1.0F, 0.5F, 0.2F };
    /// The balancer's default profile for each arena type.
    public static int[] ArenaDefaults = { 21, 22, 23 };
    /// The factor of the current arena type, applied to a positive cut when S reaches the threshold.
    public static float HighOddsFactor = 1.0F;
    /// Summed odds from which the high-odds factor applies.
    public static int HighOddsThreshold = 100;

    static float cut = 0.0005F;

    /// The share kept back from every kill chance. A positive cut is stored times `CutFactor`;
    /// 0 and negative cuts (a payout period) are stored as they are.
    public static float Cut
    {
        get { return cut; }
        set { cut = value > 0 ? value * CutFactor : value; }
    }

    /// One uniform draw in [0, 1] (both ends possible) is below p.
    public static bool RandomTest(float p)
    {
        return VortaEngine.Random.value < p;
    }

    /// The same test as `RandomTest`, for other behaviours.
    public static bool Chance(float p)
    {
        return RandomTest(p);
    }

    /// The entries that won: none, or main followed by the extras that won, in their order.
    /// The caller owns the list answered.
    public static List<Entry> Decide(Entry main, List<Entry> extras)
    {
        List<Entry> won = new List<Entry>();
        int extraCount = extras == null ? 0 : extras.Count;
        float p, q;
        if (!Chances(main, extras, true, out p, out q))
            return won;
        if (!RandomTest(p))
            return won;
        won.Add(main);
        for (int i = 0; i < extraCount; ++i)
            if (RandomTest(q))
                won.Add(extras[i]);
        return won;
    }

    /// The main fish's chance p and each extra's chance q given the main fish died, both in [0, 1].
    /// False when nothing can be killed (main odds of 1 or less, summed odds of 0 or less, or a
    /// chance that is no number): then no draw is to be made. Warns when `warn` is set.
    internal static bool Chances(Entry main, List<Entry> extras, bool warn, out float p, out float q)
    {
        p = 0;
        q = 0;
        int o = main.Odds;
        if (o <= 1)
        {
            if (warn)
                Debug.LogWarningMessage(GameDesignData.KillDecision.lowMainOddsWarning);
            return false;
        }
        // Summed in 64 bits: modifiers may push odds anywhere in the int range.
        long s = o;
        int extraCount = extras == null ? 0 : extras.Count;
        for (int i = 0; i < extraCount; ++i)
        {
            if (extras[i].Odds <= 1 && warn)
                Debug.LogWarningMessage(GameDesignData.KillDecision.lowExtraOddsWarning);
            s += extras[i].Odds;
        }
        if (s <= 0)
        {
            if (warn)
                Debug.LogWarningMessage(GameDesignData.KillDecision.noStakeWarning);
            return false;
        }
        float c = cut;
        if (c > 0 && s >= HighOddsThreshold)
            c = c * HighOddsFactor;
        double keep = 1.0 - c;
        double chance = keep * (double)(o + s) / (2.0 * s * o);
        p = (float)chance;
        if (float.IsNaN(p) || float.IsInfinity(p))
        {
            if (warn)
                Debug.LogWarningMessage(GameDesignData.KillDecision.badChanceWarning);
            p = 0;
            return false;
        }
        p = Clamp01(p);
        // With no odds beyond the main fish's (S - O <= 0) no extra can be won.
        if (s - o > 0 && p > 0)
            q = Clamp01((float)((keep - (double)p * o) / ((double)p * (s - o))));
        return true;
    }

    // NaN counts as 0.
    static float Clamp01(float x)
    {
        if (!(x > 0))
            return 0;
        return x > 1 ? 1 : x;
    }
}
