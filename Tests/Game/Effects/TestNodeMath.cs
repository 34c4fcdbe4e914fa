using System;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The per-component vector steps of the nodes and forces against the vector operators they stand
// for, bit for bit.
public static class TestNodeMath
{
    static float Spread(System.Random random)
    {
        // Signed, with the exponent spread widely, so that the products and sums round.
        return (float)((random.NextDouble() * 2 - 1) * Math.Pow(2, random.Next(-12, 13)));
    }

    static Vector3 SpreadVector(System.Random random)
    {
        return new Vector3(Spread(random), Spread(random), Spread(random));
    }

    static int Bits(float value)
    {
        return BitConverter.ToInt32(BitConverter.GetBytes(value), 0);
    }

    static void Same(Vector3 expected, Vector3 actual, string step, int index)
    {
        Assert.IsTrue(Bits(expected.x) == Bits(actual.x) && Bits(expected.y) == Bits(actual.y) && Bits(expected.z) == Bits(actual.z),
                      step + " of case " + index + ": " + actual.ToString("R") + " where the operators give " + expected.ToString("R"));
    }

    // Over seeded vectors and factors: a rounding left out between two operations, or one added,
    // shows in many of them. The subtraction of a vector's own multiple is the drag's.
    public static void EachStepMatchesTheOperatorsItStandsForBitForBit()
    {
        System.Random random = new System.Random(1057);
        for (int i = 0; i < 2000; ++i)
        {
            Vector3 a = SpreadVector(random);
            Vector3 b = SpreadVector(random);
            float k = Spread(random);
            float j = Spread(random);
            Vector3 r;
            NodeMath.Difference(ref a, ref b, out r);
            Same(a - b, r, "a - b", i);
            Vector3 to = a;
            NodeMath.AddScaled(ref to, ref b, k);
            Same(a + b * k, to, "a + b k", i);
            to = a;
            NodeMath.AddScaledTwice(ref to, ref b, k, j);
            Same(a + b * k * j, to, "a + b k j", i);
            to = a;
            NodeMath.SubtractScaled(ref to, ref b, k);
            Same(a - k * b, to, "a - k b", i);
            to = a;
            NodeMath.SubtractScaled(ref to, ref to, k);
            Same(a - k * a, to, "a - k a", i);
            to = a;
            NodeMath.Scale(ref to, k);
            Same(a * k, to, "a k", i);
            to = a;
            NodeMath.AddScaled(ref to, b.x, b.y, b.z, k);
            Same(a + b * k, to, "a + (x, y, z) k", i);
        }
    }

    // The vortex's zero test against the engine's approximate equality with the zero vector, on
    // vectors whose length lies within a part in a thousand of the tolerance, either way.
    public static void ZeroTestMatchesTheEngineEqualityAtItsTolerance()
    {
        System.Random random = new System.Random(2213);
        int zero = 0;
        for (int i = 0; i < 4000; ++i)
        {
            Vector3 direction = Vector3.NormalizedOf(SpreadVector(random));
            Vector3 v = direction * (float)(0.00001 * (1 + (random.NextDouble() - 0.5) * 0.002));
            bool expected = v == Vector3.zero;
            Assert.AreEqual(expected, NodeMath.EqualsZero(v.x, v.y, v.z), "case " + i + ": " + v.ToString("R"));
            if (expected)
                ++zero;
        }
        Assert.IsTrue(zero > 1000 && zero < 3000, "the cases fall on both sides of the tolerance: " + zero + " of 4000 equal zero");
    }
}
