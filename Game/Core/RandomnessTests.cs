using System.Collections.Generic;
using VortaEngine;

/// Development experiments on the engine's seeded random numbers and the kill decision: each logs
/// its result after a label and answers it. Every entry point, and the button, acts only with the
/// design's dev setting; off, they answer the "not run" value given with each and log nothing.
public class RandomnessTests : MonoBehaviour
{
    /// The random walk's cubes, made by `RandomWalkPlot` and destroyed by its next run.
    public readonly List<GameObject> walkCubes = new List<GameObject>();

    void OnGUI()
    {
        if (!GameDesignData.devSettings)
            return;
        if (GUIAutoLayout.ButtonText("Chance(0.1) x 1000"))
            ChanceShare(0.1F, 1000);
    }

    static bool Off()
    {
        return !GameDesignData.devSettings;
    }

    /// Mean over the repetitions of |successes - 100| for 1,000 draws Range(0, 10,000) < 1,000 each;
    /// -1 when not run.
    public static double Uniformity(int repetitions)
    {
        if (Off() || repetitions < 1)
            return -1;
        long total = 0;
        for (int r = 0; r < repetitions; ++r)
        {
            int hits = 0;
            for (int i = 0; i < 1000; ++i)
                if (Random.Range(0, 10000) < 1000)
                    ++hits;
            total += System.Math.Abs(hits - 100);
        }
        double mean = (double)total / repetitions;
        Debug.LogMessage("Uniformity, mean |count - 100|: " + mean);
        return mean;
    }

    /// A walk of 10,000 steps from 10,000 with a cube at every tenth step (x the cube's number,
    /// y the walk's offset from the start); false when not run.
    public bool RandomWalkPlot()
    {
        if (Off())
            return false;
        for (int i = 0; i < walkCubes.Count; ++i)
            if (walkCubes[i] != null)
                Object.DestroyImmediateNoFlag(walkCubes[i]);
        walkCubes.Clear();
        int position = 10000;
        for (int step = 0; step < 10000; ++step)
        {
            position += Random.Range(0, 2) == 0 ? 1 : -1;
            if (step % 10 != 0)
                continue;
            GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
            cube.transform.position = new Vector3(walkCubes.Count, position - 10000, 0);
            walkCubes.Add(cube);
        }
        Debug.LogMessage("Random walk, end offset: " + (position - 10000));
        return true;
    }

    /// Walks from 10,000 until at or below 9,990 (low) or above 10,009 (high); false when not run.
    public static bool FirstPassage(int walks, out int low, out int high)
    {
        low = 0;
        high = 0;
        if (Off())
            return false;
        for (int w = 0; w < walks; ++w)
        {
            int position = 10000;
            while (position > 9990 && position <= 10009)
                position += Random.Range(0, 2) == 0 ? 1 : -1;
            if (position <= 9990)
                ++low;
            else
                ++high;
        }
        Debug.LogMessage("First passage, low: " + low + " high: " + high);
        return true;
    }

    /// Successes of `KillDecision.RandomTest`(chance) over the draws; -1 when not run.
    public static long RandomTestSuccesses(float chance, int draws)
    {
        if (Off())
            return -1;
        long successes = 0;
        for (int i = 0; i < draws; ++i)
            if (KillDecision.RandomTest(chance))
                ++successes;
        Debug.LogMessage("RandomTest successes: " + successes);
        return successes;
    }

    /// The odds won by `KillDecision.Decide` for a main entry and one extra, summed over the runs;
    /// -1 when not run.
    public static long DecideTotals(int mainOdds, int extraOdds, int runs)
    {
        if (Off())
            return -1;
        var main = new KillDecision.Entry(0, mainOdds);
        var extras = new List<KillDecision.Entry> { new KillDecision.Entry(1, extraOdds) };
        long total = 0;
        for (int i = 0; i < runs; ++i)
        {
            List<KillDecision.Entry> won = KillDecision.Decide(main, extras);
            for (int j = 0; j < won.Count; ++j)
                total += won[j].Odds;
        }
        Debug.LogMessage("Decide totals: " + total);
        return total;
    }

    /// Share of trials of 100 steps from 100 coins (each step: chance 0.01 wins 99, else costs 1;
    /// a trial stops at 0) that end above 199; -1 when not run.
    public static double DoublingShare(int trials)
    {
        if (Off() || trials < 1)
            return -1;
        int above = 0;
        for (int t = 0; t < trials; ++t)
        {
            int coins = 100;
            for (int step = 0; step < 100 && coins > 0; ++step)
                coins += KillDecision.Chance(0.01F) ? 99 : -1;
            if (coins > 199)
                ++above;
        }
        double share = (double)above / trials;
        Debug.LogMessage("Share above 199 coins: " + share);
        return share;
    }

    /// Share of successes of `KillDecision.Chance`(chance) over the draws; -1 when not run.
    public static double ChanceShare(float chance, int draws)
    {
        if (Off() || draws < 1)
            return -1;
        int hits = 0;
        for (int i = 0; i < draws; ++i)
            if (KillDecision.Chance(chance))
                ++hits;
        double share = (double)hits / draws;
        Debug.LogMessage("Chance share: " + share);
        return share;
    }

    /// One kill decision over a list of odds, each drawn by `KillDecision.RandomTest` with the
    /// chances `KillDecision.Decide` computes (the first entry main, the rest extras): the odds
    /// won; -1 when not run or nothing can be killed.
    public static long MultiEntryTotal(int[] odds)
    {
        if (Off() || odds == null || odds.Length < 1)
            return -1;
        var main = new KillDecision.Entry(0, odds[0]);
        var extras = new List<KillDecision.Entry>();
        for (int i = 1; i < odds.Length; ++i)
            extras.Add(new KillDecision.Entry(i, odds[i]));
        float p, q;
        if (!KillDecision.Chances(main, extras, true, out p, out q))
            return -1;
        long total = 0;
        if (KillDecision.RandomTest(p))
        {
            total = odds[0];
            for (int i = 1; i < odds.Length; ++i)
                if (KillDecision.RandomTest(q))
                    total += odds[i];
        }
        Debug.LogMessage("Multi-entry total: " + total);
        return total;
    }

    /// An 8-bit counter advanced 300 times: the values above 250, in order, each logged; null when
    /// not run.
    public static List<int> ByteCounter()
    {
        if (Off())
            return null;
        var logged = new List<int>();
        byte counter = 0;
        for (int i = 0; i < 300; ++i)
        {
            unchecked { ++counter; }
            if (counter <= 250)
                continue;
            logged.Add(counter);
            Debug.LogMessage("Byte counter: " + counter);
        }
        return logged;
    }
}
