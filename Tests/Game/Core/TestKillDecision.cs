using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VortaEngine;
using VortaEngineTests;

// The kill decision against an independent model (Reference/kill_model.py): its chances bit for
// bit, the draws it makes for a scripted sequence, and a seeded Monte-Carlo of the return per stake.
public static class TestKillDecision
{
    internal sealed class Case
    {
        public string name;
        public float cut, factor;
        public bool drawn;
        public int pBits, qBits;
        public double mean, variance;
        public int samples;
        public KillDecision.Entry main;
        public List<KillDecision.Entry> extras = new List<KillDecision.Entry>();
    }

    static float Float(string text)
    {
        return float.Parse(text, NumberStyles.Float, CultureInfo.InvariantCulture);
    }

    // A table the kill model wrote into the test bundle.
    internal static string ReferenceFile(string name)
    {
        string folder = Path.GetDirectoryName(typeof(TestKillDecision).Assembly.Location);
        return Path.Combine(Path.Combine(folder, ".."), Path.Combine("KillDecisionReference", name));
    }

    internal static List<Case> Cases()
    {
        var cases = new List<Case>();
        foreach (string line in File.ReadAllLines(ReferenceFile("KillCases.txt")))
        {
            string[] f = line.Split(' ');
            var c = new Case {
                name = f[1], cut = Float(f[2]), factor = Float(f[3]), drawn = f[4] == "1",
                pBits = int.Parse(f[5], CultureInfo.InvariantCulture), qBits = int.Parse(f[6], CultureInfo.InvariantCulture),
                mean = double.Parse(f[7], CultureInfo.InvariantCulture),
                variance = double.Parse(f[8], CultureInfo.InvariantCulture),
                samples = int.Parse(f[9], CultureInfo.InvariantCulture),
                main = new KillDecision.Entry(0, int.Parse(f[10], CultureInfo.InvariantCulture)),
            };
            // Keys as a net hit gives them: the fish ids, main first.
            for (int i = 11; i < f.Length; ++i)
                c.extras.Add(new KillDecision.Entry(100 + i, int.Parse(f[i], CultureInfo.InvariantCulture)));
            cases.Add(c);
        }
        Assert.IsTrue(cases.Count > 0, "the model wrote its cases");
        return cases;
    }

    // Runs body with the case's cut and factor in place, and every setting restored after.
    internal static void With(Case c, Action body)
    {
        float cut = KillDecision.Cut, factor = KillDecision.HighOddsFactor, cutFactor = KillDecision.CutFactor;
        int seed = VortaEngine.Random.seed;
        try
        {
            KillDecision.CutFactor = 1.0F;
            KillDecision.Cut = c.cut;
            KillDecision.HighOddsFactor = c.factor;
            body();
        }
        finally
        {
            KillDecision.CutFactor = 1.0F;
            KillDecision.Cut = cut;
            KillDecision.CutFactor = cutFactor;
            KillDecision.HighOddsFactor = factor;
            VortaEngine.Random.seed = seed;
        }
    }

    static int Bits(float x)
    {
        return BitConverter.ToInt32(BitConverter.GetBytes(x), 0);
    }

    public static void ChancesMatchTheModelBitForBit()
    {
        foreach (Case c in Cases())
            With(c, () =>
            {
                float p, q;
                bool drawn = KillDecision.Chances(c.main, c.extras, false, out p, out q);
                Assert.AreEqual(c.drawn, drawn, c.name + ": drawn at all");
                Assert.IsTrue(p >= 0 && p <= 1 && q >= 0 && q <= 1, c.name + ": chances in [0, 1], not " + p + ", " + q);
                Assert.AreEqual(c.pBits, Bits(p), c.name + ": p = " + p);
                Assert.AreEqual(c.qBits, Bits(q), c.name + ": q = " + q);
            });
    }

    // Reseed, record the draws, reseed and decide: the winners are those the recorded draws give
    // with the model's chances, and the decision took one draw, or one per entry once the main
    // fish won, or none when nothing is drawn.
    public static void ScriptedDrawsGiveTheModelsWinnersInEntryOrder()
    {
        int seed = 7;
        foreach (Case c in Cases())
            With(c, () =>
            {
                float p = BitConverter.ToSingle(BitConverter.GetBytes(c.pBits), 0);
                float q = BitConverter.ToSingle(BitConverter.GetBytes(c.qBits), 0);
                for (int round = 0; round < 40; ++round)
                {
                    VortaEngine.Random.seed = ++seed;
                    var draws = new float[c.extras.Count + 2];
                    for (int i = 0; i < draws.Length; ++i)
                        draws[i] = VortaEngine.Random.value;
                    VortaEngine.Random.seed = seed;
                    List<KillDecision.Entry> won = KillDecision.Decide(c.main, c.extras);
                    var expected = new List<KillDecision.Entry>();
                    if (c.drawn && draws[0] < p)
                    {
                        expected.Add(c.main);
                        for (int i = 0; i < c.extras.Count; ++i)
                            if (draws[i + 1] < q)
                                expected.Add(c.extras[i]);
                    }
                    string what = c.name + ", seed " + seed;
                    Assert.AreEqual(expected.Count, won.Count, what + ": winners");
                    for (int i = 0; i < won.Count; ++i)
                        Assert.AreEqual(expected[i].Key, won[i].Key, what + ": winner " + i);
                    int used = !c.drawn ? 0 : expected.Count == 0 ? 1 : 1 + c.extras.Count;
                    Assert.AreEqual(draws[used], VortaEngine.Random.value, what + ": " + used + " draws taken");
                }
            });
    }

    // The mean return per stake over N seeded decisions lies within 4 standard errors of the
    // model's exact mean (1 - the effective cut where the chances are not clamped); N comes from
    // the model's variance.
    public static void TheReturnPerStakeAveragesOneLessTheCut()
    {
        int seed = 1000;
        foreach (Case c in Cases())
        {
            if (c.samples == 0)
                continue;
            With(c, () =>
            {
                VortaEngine.Random.seed = ++seed;
                double sum = 0;
                for (int n = 0; n < c.samples; ++n)
                {
                    List<KillDecision.Entry> won = KillDecision.Decide(c.main, c.extras);
                    for (int i = 0; i < won.Count; ++i)
                        sum += won[i].Odds;
                }
                double mean = sum / c.samples;
                double error = Math.Sqrt(c.variance / c.samples);
                Assert.IsTrue(Math.Abs(mean - c.mean) <= 4 * error,
                              c.name + ": mean " + mean + " against " + c.mean + " (standard error " + error + ")");
            });
        }
    }

    public static void OnlyAPositiveCutIsScaledWhenSet()
    {
        var cases = new[] {
            new { set = 0.01F, factor = 3.0F, stored = 0.01F * 3.0F },
            new { set = 0.01F, factor = 1.0F, stored = 0.01F },
            new { set = 0.0F, factor = 3.0F, stored = 0.0F },
            new { set = -0.1F, factor = 3.0F, stored = -0.1F },
            new { set = -0.01F, factor = 0.5F, stored = -0.01F },
        };
        float cut = KillDecision.Cut, cutFactor = KillDecision.CutFactor;
        try
        {
            foreach (var c in cases)
            {
                KillDecision.CutFactor = c.factor;
                KillDecision.Cut = c.set;
                Assert.AreEqual(c.stored, KillDecision.Cut, c.set + " set with factor " + c.factor);
            }
        }
        finally
        {
            KillDecision.CutFactor = 1.0F;
            KillDecision.Cut = cut;
            KillDecision.CutFactor = cutFactor;
        }
    }

    public static void TheStartValuesAreTheDesignsAndTheGivenOnes()
    {
        Assert.AreEqual(GameDesignData.Hits.cutTable.Length, KillDecision.CutTable.Length, "five cuts");
        for (int i = 0; i < KillDecision.CutTable.Length; ++i)
            Assert.AreEqual(GameDesignData.Hits.cutTable[i], KillDecision.CutTable[i], "cut " + i);
        Assert.IsFalse(ReferenceEquals(GameDesignData.Hits.cutTable, KillDecision.CutTable),
                       "the configuration file replaces a copy, never the design's values");
        Assert.AreEqual(0.5F, KillDecision.HighOddsFactors[1], "the second arena's factor");
        Assert.AreEqual(23, KillDecision.ArenaDefaults[2], "the third arena's profile");
        Assert.AreEqual(100, KillDecision.HighOddsThreshold, "the threshold");
    }

    // A null extras list is no extra; the warnings name what was wrong.
    public static void BadStakesKillNothingAndWarn()
    {
        List<string> lines = LogCapture.During(() =>
            Assert.AreEqual(0, KillDecision.Decide(new KillDecision.Entry(1, 1), null).Count, "main odds 1"));
        Assert.AreEqual(1, lines.Count, "one line");
        Assert.IsTrue(lines[0].EndsWith(GameDesignData.KillDecision.lowMainOddsWarning), lines[0]);
        var negative = new List<KillDecision.Entry> { new KillDecision.Entry(2, -10) };
        lines = LogCapture.During(() =>
            Assert.AreEqual(0, KillDecision.Decide(new KillDecision.Entry(1, 5), negative).Count, "summed odds -5"));
        Assert.AreEqual(2, lines.Count, "two lines: " + string.Join(" | ", lines.ToArray()));
        Assert.IsTrue(lines[0].EndsWith(GameDesignData.KillDecision.lowExtraOddsWarning), lines[0]);
        Assert.IsTrue(lines[1].EndsWith(GameDesignData.KillDecision.noStakeWarning), lines[1]);
    }
}
