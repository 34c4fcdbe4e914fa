using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestVector4
    {
        public static void IndexerNormaliseMoveAndLerp()
        {
            Vector4 v = new Vector4(1, 2, 3, 4);
            v[3] = 9;
            Assert.AreEqual(9.0f, v.w, "index 3 writes w");
            Assert.Throws<IndexOutOfRangeException>(() => { float f = v[4]; }, "index 4");
            Assert.Throws<IndexOutOfRangeException>(() => { float f = v[-1]; }, "index -1");

            Assert.AreEqual(Vector4.zero, Vector4.NormalizedOf(new Vector4(0.000001f, 0, 0, 0)), "below the epsilon");
            Near.Equal(0.6f, Vector4.NormalizedOf(new Vector4(3, 0, 4, 0)).x, "normalised x");
            Near.Equal(0.8f, Vector4.NormalizedOf(new Vector4(3, 0, 4, 0)).z, "normalised z");

            Vector4 target = new Vector4(10, 0, 0, 0);
            Assert.AreEqual(new Vector4(4, 0, 0, 0), Vector4.MoveTowards(Vector4.zero, target, 4), "partial");
            Assert.AreEqual(target, Vector4.MoveTowards(Vector4.zero, target, 20), "arrives");
            Assert.AreEqual(target, Vector4.MoveTowards(target, target, 0), "already there");

            Vector4 from = new Vector4(1, 2, 3, 4), to = new Vector4(5, 6, 7, 8);
            Assert.AreEqual(to, Vector4.Lerp(from, to, 1.5f), "t above 1");
            Assert.AreEqual(from, Vector4.Lerp(from, to, -1), "t below 0");

            Assert.AreEqual(new Vector3(1, 2, 3), (Vector3)new Vector4(1, 2, 3, 4), "to Vector3");
            Assert.AreEqual(new Vector4(1, 2, 0, 0), (Vector4)new Vector2(1, 2), "from Vector2");
        }

        public static void ProjectGuardsAZeroVector()
        {
            Assert.AreEqual(new Vector4(1, 0, 0, 0), Vector4.Project(new Vector4(1, 1, 0, 0), new Vector4(2, 0, 0, 0)), "onto x");
            Assert.AreEqual(Vector4.zero, Vector4.Project(new Vector4(1, 1, 0, 0), Vector4.zero), "onto zero is zero, not NaN");
        }

        public static void EqualityAndHash()
        {
            Vector4 a = new Vector4(1, 2, 3, 4), b = new Vector4(1, 2, 3, 4.000001f);
            Assert.IsTrue(a == b, "operator tolerates");
            Assert.IsFalse(a.Equals(b), "Equals is exact");
            Vector4 nan = new Vector4(0, 0, 0, float.NaN);
            Vector4 same = nan;
            Assert.IsFalse(nan == same, "NaN not equal");
            Assert.IsFalse(nan != same, "NaN not unequal");
            Assert.IsTrue(nan.Equals((object)same), "boxed NaN equal");
            var hashes = new[]
            {
                new { v = new Vector4(1, 0, 0, 0), hash = 1065353216 },
                new { v = new Vector4(0, 1, 0, 0), hash = -33554432 },
                new { v = new Vector4(0, 0, 1, 0), hash = 266338304 },
                new { v = new Vector4(0, 0, 0, 1), hash = 532676608 },
                new { v = new Vector4(0, 0, 0, -1), hash = -541065216 },
            };
            foreach (var h in hashes)
                Assert.AreEqual(h.hash, h.v.GetHashCode(), "hash of " + h.v);
        }
    }
}
