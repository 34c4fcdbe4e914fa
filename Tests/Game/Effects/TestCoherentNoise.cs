using System;
using System.Collections.Generic;
using System.IO;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The coherent noise over tables drawn from a replayed sequence: its tables and values against an
// independent float32 transcription, its fixed points, and the shake's sampling of game time.
public static class TestCoherentNoise
{
    // Hands out given integers first (each checked against the bound asked for), then seeded draws.
    class ReplaySource : System.Random
    {
        readonly int[] given;
        int next;

        public ReplaySource(int[] given, int seed) : base(seed)
        {
            this.given = given;
        }

        public bool UsedUp
        {
            get { return next == given.Length; }
        }

        public override int Next(int maxValue)
        {
            if (next >= given.Length)
                return base.Next(maxValue);
            int v = given[next++];
            Assert.IsTrue(v >= 0 && v < maxValue, "draw " + next + " (" + v + ") is below its bound " + maxValue);
            return v;
        }
    }

    static float FromBits(string hex)
    {
        return BitConverter.ToSingle(BitConverter.GetBytes(uint.Parse(hex, System.Globalization.NumberStyles.HexNumber)), 0);
    }

    static string[] Cases()
    {
        string folder = Path.GetDirectoryName(typeof(TestCoherentNoise).Assembly.Location);
        return File.ReadAllLines(Path.Combine(Path.Combine(Path.Combine(folder, ".."), "EffectsReference"), "NoiseCases.txt"));
    }

    static string[] Row(string[] lines, int index, string name)
    {
        string[] row = lines[index].Split(' ');
        Assert.AreEqual(name, row[0], "line " + index + " of the cases");
        return row;
    }

    static void AreClose(float expected, float actual, string what)
    {
        Assert.IsTrue(Math.Abs(expected - actual) <= 1e-6 * Math.Max(1.0, Math.Abs(expected)),
            what + ": " + actual.ToString("R") + " against " + expected.ToString("R"));
    }

    // The constructor draws its tables in the transcription's order, and every one-, two- and
    // three-dimensional value and every sum at 10,000 points agrees with it; one setting has
    // weights of 1 and offset 1, where the hybrid's weight must be cut back to 1.
    public static void NoiseAndItsSumsFollowTheTranscription()
    {
        string[] lines = Cases();
        string[] draws = Row(lines, 0, "draws");
        var given = new int[draws.Length - 1];
        for (int i = 0; i < given.Length; ++i)
            given[i] = int.Parse(draws[i + 1]);
        var source = new ReplaySource(given, 1);
        GradientNoise noise = new GradientNoise(source);
        Assert.IsTrue(source.UsedUp, "the tables take every draw of the transcription");

        string[] permutation = Row(lines, 1, "permutation");
        string[] g1 = Row(lines, 2, "gradients1");
        string[] g2 = Row(lines, 3, "gradients2");
        string[] g3 = Row(lines, 4, "gradients3");
        for (int i = 0; i < 514; ++i)
        {
            Assert.AreEqual(int.Parse(permutation[i + 1]), noise.Permutation[i], "permutation " + i);
            Assert.AreEqual(FromBits(g1[i + 1]), noise.Gradients1[i], "gradient1 " + i);
            for (int k = 0; k < 2; ++k)
                Assert.AreEqual(FromBits(g2[1 + 2 * i + k]), noise.Gradients2[i, k], "gradient2 " + i + "." + k);
            for (int k = 0; k < 3; ++k)
                Assert.AreEqual(FromBits(g3[1 + 3 * i + k]), noise.Gradients3[i, k], "gradient3 " + i + "." + k);
        }

        var sums = new[] { new MultifractalNoise(1.27f, 2.04f, 8.36f, noise), new MultifractalNoise(0, 2, 3.5f, noise) };
        var offsets = new[] { 0.58f, 1f };
        var gains = new[] { 2f, 1.5f };
        for (int line = 5; line < lines.Length; ++line)
        {
            string[] parts = lines[line].Split(';');
            string[] at = parts[0].Trim().Split(' ');
            string[] want = parts[1].Trim().Split(' ');
            float x = FromBits(at[0]), y = FromBits(at[1]), z = FromBits(at[2]);
            string where = "at (" + x.ToString("R") + ", " + y.ToString("R") + ", " + z.ToString("R") + ") ";
            AreClose(FromBits(want[0]), noise.Noise1(x), where + "Noise1");
            AreClose(FromBits(want[1]), noise.Noise2(x, y), where + "Noise2");
            AreClose(FromBits(want[2]), noise.Noise3(x, y, z), where + "Noise3");
            for (int s = 0; s < sums.Length; ++s)
            {
                AreClose(FromBits(want[3 + 3 * s]), sums[s].HybridMultifractal(x, y, offsets[s]), where + "hybrid " + s);
                AreClose(FromBits(want[4 + 3 * s]), sums[s].RidgedMultifractal(x, y, offsets[s], gains[s]), where + "ridged " + s);
                AreClose(FromBits(want[5 + 3 * s]), sums[s].BrownianSum(x, y), where + "Brownian " + s);
            }
        }
    }

    // A zero gradient drawn first is drawn again, so no table entry divides by a zero length.
    public static void AZeroGradientIsDrawnAgain()
    {
        // Entry 0: its one-component gradient, (0, 0) and then (300, 200) for two components,
        // (0, 0, 0) and then (100, 200, 300) for three.
        int[] zeros = { 300, 256, 256, 300, 200, 256, 256, 256, 100, 200, 300 };
        GradientNoise noise = new GradientNoise(new ReplaySource(zeros, 7));
        LayeredEffectKit.AreNear(new Vector3(44, -56, 0).normalized, new Vector3(noise.Gradients2[0, 0], noise.Gradients2[0, 1], 0), 1e-6f, "the second draw of two components");
        LayeredEffectKit.AreNear(new Vector3(-156, -56, 44).normalized, new Vector3(noise.Gradients3[0, 0], noise.Gradients3[0, 1], noise.Gradients3[0, 2]), 1e-6f, "the second draw of three");
        for (int i = 0; i < 514; ++i)
        {
            float two = noise.Gradients2[i, 0] * noise.Gradients2[i, 0] + noise.Gradients2[i, 1] * noise.Gradients2[i, 1];
            float three = 0;
            for (int k = 0; k < 3; ++k)
                three += noise.Gradients3[i, k] * noise.Gradients3[i, k];
            Assert.IsTrue(Math.Abs(two - 1) < 1e-5 && Math.Abs(three - 1) < 1e-5, "entry " + i + " is a unit gradient (" + two + ", " + three + ")");
        }
        Assert.IsFalse(float.IsNaN(noise.Noise2(0.25f, 0.75f)) || float.IsNaN(noise.Noise3(0.25f, 0.5f, 0.75f)), "the noise is a number");
    }

    // Fixed points of the lattice and of the shared settings.
    public static void LatticePointsAndTheSharedSettings()
    {
        GradientNoise noise = new GradientNoise(new System.Random(25));
        foreach (int x in new[] { -7, -1, 0, 1, 3, 255, 256, 1000 })
            foreach (int y in new[] { -3, 0, 2, 511 })
                Assert.AreEqual(0f, noise.Noise2(x, y), "noise at (" + x + ", " + y + ")");

        int b0, b1;
        float r0, r1;
        GradientNoise.Setup(-0.5f, out b0, out b1, out r0, out r1);
        Assert.IsTrue(b0 == 255 && b1 == 0 && r0 == 0.5f && r1 == -0.5f, "-0.5 sets up as " + b0 + ", " + b1 + ", " + r0 + ", " + r1);

        MultifractalNoise shared = ShakeNoise.Shared;
        Assert.IsTrue(ReferenceEquals(shared, ShakeNoise.Shared), "one shared instance");
        Assert.AreEqual(8, shared.IntOctaves, "whole octaves");
        LayeredEffectKit.AreNear(0.36f, shared.Octaves - shared.IntOctaves, 1e-6f, "the fractional octave");
        Assert.AreEqual(9, shared.Exponents.Length, "exponents");
        foreach (float e in shared.Exponents)
            LayeredEffectKit.AreNear(0.40436f, e, 1e-5f, "every octave's weight");
    }

    // With weights of 1 and offset 1, a positive first octave makes a weight above 1, which is cut
    // to 1 before it scales the second octave.
    public static void TheHybridWeightIsCutAtOne()
    {
        GradientNoise noise = new GradientNoise(new System.Random(3));
        MultifractalNoise sum = new MultifractalNoise(0, 2, 2, noise);
        float x = 0, y = 0;
        for (int i = 1; i < 200 && noise.Noise2(x, y) <= 0.05f; ++i)
        {
            x = 0.37f * i;
            y = 0.23f * i;
        }
        float first = noise.Noise2(x, y) + 1;
        Assert.IsTrue(first > 1.05f, "a point with a positive first octave");
        float second = noise.Noise2(x * 2, y * 2) + 1;
        LayeredEffectKit.AreNear(first + second, sum.HybridMultifractal(x, y, 1), 1e-6f, "the second octave at weight 1, not " + first);
    }

    // The shake's delta is the offset now less the offset one game second ago, read from the
    // frame's game time: asked twice in a frame it does not change.
    public static void TheShakeDeltaSpansTheLastSecondOfGameTime()
    {
        BehaviourProbe.ResetFrames();
        int oldRate = Time.captureFramerate;
        Time.captureFramerate = 50;
        try
        {
            BehaviourProbe.RunFrames(100);
            Vector3 before = ShakeNoise.Offset(3);
            BehaviourProbe.RunFrames(50);
            Vector3 delta = ShakeNoise.Delta(3);
            Assert.IsTrue(delta == ShakeNoise.Delta(3), "the same delta twice in a frame");
            Assert.IsTrue(delta.sqrMagnitude > 0, "the offset moved over a second");
            LayeredEffectKit.AreNear(ShakeNoise.Offset(3) - before, delta, 1e-5f, "the change over the last second");
            LayeredEffectKit.AreNear(ShakeNoise.Offset(3).x, ShakeNoise.Single(3), 0, "one axis is the offset's x");
        }
        finally
        {
            Time.captureFramerate = oldRate;
        }
    }
}
