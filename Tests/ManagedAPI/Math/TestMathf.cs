using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestMathf
    {
        // Read through a field so the compiler cannot fold the sum.
        private static float s_Big = 16777216.0f;
        private static float s_One = 1.0f;

        public static void IntermediatesAreDoubleAndRoundedAtStores()
        {
            float r = (s_Big + s_One) - s_Big;
            Assert.AreEqual(1.0f, r, "(2^24 + 1) - 2^24 keeps the 1 in the intermediate");
            float stored = s_Big + s_One;
            Assert.AreEqual(0.0f, stored - s_Big, "but a store rounds to float");
        }

        public static void RoundingAndConversions()
        {
            var rounds = new[]
            {
                new { f = 2.5f, round = 2.0f }, new { f = 3.5f, round = 4.0f }, new { f = -2.5f, round = -2.0f },
                new { f = 0.5f, round = 0.0f }, new { f = 1.5f, round = 2.0f },
            };
            foreach (var c in rounds)
            {
                Assert.AreEqual(c.round, Mathf.Round(c.f), "Round " + c.f);
                Assert.AreEqual((int)c.round, Mathf.RoundToInt(c.f), "RoundToInt " + c.f);
            }
            Assert.AreEqual(-1, Mathf.FloorToInt(-0.5f), "floor");
            Assert.AreEqual(0, Mathf.CeilToInt(-0.5f), "ceil");
            var saturations = new[] { float.NaN, float.PositiveInfinity, float.NegativeInfinity, 3e9f, -3e9f };
            var expected = new[] { 0, int.MaxValue, int.MinValue, int.MaxValue, int.MinValue };
            for (int i = 0; i < saturations.Length; i++)
            {
                Assert.AreEqual(expected[i], Mathf.RoundToInt(saturations[i]), "RoundToInt " + saturations[i]);
                Assert.AreEqual(expected[i], Mathf.FloorToInt(saturations[i]), "FloorToInt " + saturations[i]);
                Assert.AreEqual(expected[i], Mathf.CeilToInt(saturations[i]), "CeilToInt " + saturations[i]);
            }
            Assert.Throws<OverflowException>(() => Mathf.AbsInt(int.MinValue), "AbsInt of the smallest int");
            Assert.AreEqual(1.0f, Mathf.Sign(0), "sign of 0");
            Assert.AreEqual(1.0f, Mathf.Sign(-0.0f), "sign of -0");
            Assert.AreEqual(-1.0f, Mathf.Sign(float.NaN), "sign of NaN");
        }

        public static void ClampsMinimaAndNaN()
        {
            Assert.AreEqual(10.0f, Mathf.Clamp(5, 10, 0), "below min first");
            Assert.AreEqual(0.0f, Mathf.Clamp(20, 10, 0), "then above max");
            Assert.AreEqual(1.0f, Mathf.MinOfArray(3, 1, 1, 2), "min of array");
            Assert.AreEqual(0.0f, Mathf.MaxOfArray(), "max of empty");
            Assert.AreEqual(2.0f, Mathf.Min(float.NaN, 2), "NaN first gives the second");
            Assert.IsTrue(float.IsNaN(Mathf.Max(2, float.NaN)), "NaN second gives NaN");
            Assert.AreEqual(3.0f, Mathf.MaxOfArray(1, float.NaN, 3), "later NaN skipped");
            Assert.IsTrue(float.IsNaN(Mathf.MinOfArray(float.NaN, 1)), "a NaN first element stays");
            Assert.Throws<NullReferenceException>(() => Mathf.MinOfArray((float[])null), "no array");
        }

        public static void WrappingAndInterpolation()
        {
            var table = new[]
            {
                new { what = "Repeat(-1, 360)", got = Mathf.Repeat(-1, 360), want = 359.0f },
                new { what = "Repeat(370, 360)", got = Mathf.Repeat(370, 360), want = 10.0f },
                new { what = "Repeat(360, 360)", got = Mathf.Repeat(360, 360), want = 0.0f },
                new { what = "DeltaAngle(0, 190)", got = Mathf.DeltaAngle(0, 190), want = -170.0f },
                new { what = "DeltaAngle(0, 180)", got = Mathf.DeltaAngle(0, 180), want = 180.0f },
                new { what = "DeltaAngle(0, -180)", got = Mathf.DeltaAngle(0, -180), want = 180.0f },
                new { what = "DeltaAngle(10, 370)", got = Mathf.DeltaAngle(10, 370), want = 0.0f },
                new { what = "LerpAngle(350, 10, 0.5)", got = Mathf.LerpAngle(350, 10, 0.5f), want = 360.0f },
                new { what = "PingPong(3, 2)", got = Mathf.PingPong(3, 2), want = 1.0f },
                new { what = "PingPong(5, 2)", got = Mathf.PingPong(5, 2), want = 1.0f },
                new { what = "MoveTowards(0, 10, 3)", got = Mathf.MoveTowards(0, 10, 3), want = 3.0f },
                new { what = "MoveTowards(0, 10, 20)", got = Mathf.MoveTowards(0, 10, 20), want = 10.0f },
                new { what = "MoveTowards(0, 10, -3)", got = Mathf.MoveTowards(0, 10, -3), want = -3.0f },
                new { what = "InverseLerp(10, 0, 2.5)", got = Mathf.InverseLerp(10, 0, 2.5f), want = 0.75f },
                new { what = "InverseLerp(5, 5, 5)", got = Mathf.InverseLerp(5, 5, 5), want = 0.0f },
                new { what = "InverseLerp(0, 10, 20)", got = Mathf.InverseLerp(0, 10, 20), want = 1.0f },
                new { what = "SmoothStep(0, 10, 0.5)", got = Mathf.SmoothStep(0, 10, 0.5f), want = 5.0f },
                new { what = "Gamma(-4, 2, 2)", got = Mathf.Gamma(-4, 2, 2), want = -4.0f },
                new { what = "Gamma(1, 2, 2)", got = Mathf.Gamma(1, 2, 2), want = 0.5f },
                new { what = "LogBase(1, 10)", got = Mathf.LogBase(1, 10), want = 0.0f },
            };
            foreach (var c in table)
                Assert.AreEqual(c.want, c.got, c.what);
            Assert.IsTrue(float.IsNaN(Mathf.Repeat(3, 0)), "length 0");
            Assert.AreEqual(FloatBitsOf(0.0f), FloatBitsOf(Mathf.LogBase(1, 0.5f)), "zero quotient is +0, not -0");
            Assert.AreEqual(float.PositiveInfinity, Mathf.LogBase(8, 1), "base 1 divides by ln 1 = 0");
            Assert.AreEqual(3.0f, Mathf.LogBase(8, 2), "log of 8 in base 2");
        }

        private static int FloatBitsOf(float f) { return BitConverter.ToInt32(BitConverter.GetBytes(f), 0); }

        public static void NearlyEqualThresholds()
        {
            Assert.IsTrue(Mathf.NearlyEqual(0, 0), "zeros");
            Assert.IsTrue(Mathf.NearlyEqual(1, 1.0000005f), "within 1e-6");
            Assert.IsFalse(Mathf.NearlyEqual(1, 1.00001f), "beyond 1e-6");
            Assert.IsFalse(Mathf.NearlyEqual(0, 1e-37f), "beyond the absolute floor");
            Assert.IsTrue(Mathf.NearlyEqual(0, 9e-38f), "within the absolute floor");
            Assert.IsFalse(Mathf.NearlyEqual(0, 9.40395481e-38f), "the floor itself is not within");
        }

        public static void PowersOfTwo()
        {
            int[] next = { 0, 0, 1, 1, 5, 8, 64, 64, 1000, 1024, int.MinValue, int.MinValue, -5, 0 };
            for (int i = 0; i < next.Length; i += 2)
                Assert.AreEqual(next[i + 1], Mathf.NextPowerOfTwo(next[i]), "NextPowerOfTwo " + next[i]);
            int[] closest = { 3, 4, 5, 4, 6, 8, 0, 0, 12, 16 };
            for (int i = 0; i < closest.Length; i += 2)
                Assert.AreEqual(closest[i + 1], Mathf.ClosestPowerOfTwo(closest[i]), "ClosestPowerOfTwo " + closest[i]);
            Assert.IsTrue(Mathf.IsPowerOfTwo(0), "0");
            Assert.IsTrue(Mathf.IsPowerOfTwo(int.MinValue), "the smallest int");
            Assert.IsFalse(Mathf.IsPowerOfTwo(6), "6");
        }

        public static void SmoothDampStopsAtTheTargetWithoutNaN()
        {
            float velocity = 0;
            float step = Mathf.SmoothDamp(0, 10, ref velocity, 1, float.PositiveInfinity, 0.02f);
            Assert.IsTrue(step > 0 && step < 10, "moves towards without passing");
            velocity = 0;
            Assert.AreEqual(10.0f, Mathf.SmoothDamp(10, 10, ref velocity, 1, float.PositiveInfinity, 0.02f), "at the target");
            Assert.AreEqual(0.0f, velocity, "at rest");
            velocity = 0;
            Assert.AreEqual(10.0f, Mathf.SmoothDamp(10, 10, ref velocity, 1, float.PositiveInfinity, 0), "paused at the target");
            Assert.AreEqual(0.0f, velocity, "velocity stays 0, not NaN, at time step 0");
            velocity = 100;
            Assert.AreEqual(1.0f, Mathf.SmoothDamp(0, 1, ref velocity, 1, float.PositiveInfinity, 0.1f), "overshoot stops");
            Assert.AreEqual(0.0f, velocity, "and rests");
            float v1 = 0, v2 = 0;
            Mathf.SmoothDamp(0, 10, ref v1, 0, float.PositiveInfinity, 0.01f);
            Mathf.SmoothDamp(0, 10, ref v2, 0.0001f, float.PositiveInfinity, 0.01f);
            Assert.AreEqual(v2, v1, "smoothTime 0 behaves as 1e-4");
            velocity = 0;
            Assert.AreEqual(350.0f + 20.0f, Mathf.SmoothDampAngle(350, 10, ref velocity, 0.0001f, float.PositiveInfinity, 1), "angle form goes the short way");
        }
    }
}
