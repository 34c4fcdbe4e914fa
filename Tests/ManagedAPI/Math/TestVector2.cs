using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestVector2
    {
        public static void IndexerNormaliseAndConversions()
        {
            Vector2 v = new Vector2(1, 2);
            v[1] = 5;
            Assert.AreEqual(5.0f, v.y, "index 1 writes y");
            Assert.Throws<IndexOutOfRangeException>(() => { float f = v[2]; }, "index 2");
            Assert.Throws<IndexOutOfRangeException>(() => { v[-1] = 0; }, "index -1");

            Assert.AreEqual(Vector2.zero, new Vector2(0.000005f, 0).normalized, "below the epsilon");
            Vector2 source = new Vector2(3, 4);
            Near.Equal(new Vector2(0.6f, 0.8f), source.normalized, "normalised");
            Assert.AreEqual(new Vector2(3, 4), source, "normalized leaves its source");
            Vector2 nan = new Vector2(float.NaN, 0);
            nan.Normalize();
            Assert.AreEqual(Vector2.zero, nan, "a NaN magnitude normalises to zero");

            Assert.AreEqual(new Vector3(1, 2, 0), (Vector3)new Vector2(1, 2), "to Vector3");
            Assert.AreEqual(new Vector2(1, 2), (Vector2)new Vector3(1, 2, 3), "from Vector3");
        }

        public static void MovesClampsAnglesAndLerps()
        {
            Vector2 target = new Vector2(10, 0);
            Assert.AreEqual(new Vector2(4, 0), Vector2.MoveTowards(Vector2.zero, target, 4), "partial step");
            Assert.AreEqual(target, Vector2.MoveTowards(Vector2.zero, target, 20), "arrives exactly");
            Assert.AreEqual(target, Vector2.MoveTowards(target, target, 0), "at the target already");
            Assert.AreEqual(new Vector2(-4, 0), Vector2.MoveTowards(Vector2.zero, target, -4), "negative moves away");

            Assert.AreEqual(new Vector2(3, 4), Vector2.ClampMagnitude(new Vector2(3, 4), 10), "short enough");
            Near.Equal(new Vector2(1.2f, 1.6f), Vector2.ClampMagnitude(new Vector2(3, 4), 2), "clamped");

            Near.Equal(90.0f, Vector2.AngleDegrees(Vector2.axisX, Vector2.axisY), "right angle");
            Near.Equal(180.0f, Vector2.AngleDegrees(Vector2.axisX, new Vector2(-1, 0)), "opposite");
            Near.Equal(90.0f, Vector2.AngleDegrees(Vector2.axisX, Vector2.zero), "with zero");

            Vector2 from = new Vector2(1, 2), to = new Vector2(5, 6);
            Assert.AreEqual(to, Vector2.Lerp(from, to, 2), "t above 1");
            Assert.AreEqual(from, Vector2.Lerp(from, to, -1), "t below 0");
        }

        public static void EqualityAndHash()
        {
            Vector2 a = new Vector2(1, 2), b = new Vector2(1, 2.000001f);
            Assert.IsTrue(a == b, "operator tolerates");
            Assert.IsFalse(a.Equals(b), "Equals is exact");
            Vector2 nan = new Vector2(float.NaN, 1);
            Vector2 same = nan;
            Assert.IsFalse(nan == same, "NaN not equal");
            Assert.IsFalse(nan != same, "NaN not unequal");
            Assert.IsTrue(nan.Equals((object)same), "boxed NaN equals itself");
            Assert.IsFalse(new Vector2(1, 2).Equals(new Vector3(1, 2, 0)), "a Vector3 is not a Vector2");
            Assert.IsFalse(new Vector2(1, 2).Equals(null), "null");

            Assert.AreEqual(0, Vector2.zero.GetHashCode(), "hash of zero");
            Assert.AreEqual(1065353216, Vector2.axisX.GetHashCode(), "hash of x");
            Assert.AreEqual(-33554432, Vector2.axisY.GetHashCode(), "hash of y");
        }
    }
}
