using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestMathTypes
    {
        private static void Near(float expected, float actual, string what)
        {
            if (Math.Abs(expected - actual) > 1e-5f * Math.Max(1.0f, Math.Abs(expected)))
                throw new AssertionException(what + ": expected " + expected.ToString("R") + " but was " + actual.ToString("R"));
        }

        private static void Near(Vector3 expected, Vector3 actual, string what)
        {
            Near(expected.x, actual.x, what + ".x");
            Near(expected.y, actual.y, what + ".y");
            Near(expected.z, actual.z, what + ".z");
        }

        public static void Vector3ArithmeticAndNormalisation()
        {
            Assert.AreEqual(new Vector3(0, 0, 0), Vector3.NormalizedOf(new Vector3(0, 0.000009f, 0)), "below the epsilon");
            Near(new Vector3(0, 0.6f, 0.8f), Vector3.NormalizedOf(new Vector3(0, 3, 4)), "normalised");
            Assert.AreEqual(new Vector3(0, 0, -1), Vector3.Cross(Vector3.axisY, Vector3.axisX), "cross order");
            Assert.AreEqual(new Vector3(1, 1, 0), Vector3.Reflect(new Vector3(1, -1, 0), Vector3.axisY), "reflect");
            Assert.AreEqual(new Vector3(1, 0, 0), Vector3.Project(new Vector3(1, 1, 0), new Vector3(2, 0, 0)), "project");
            Assert.AreEqual(Vector3.zero, Vector3.Project(new Vector3(1, 1, 0), Vector3.zero), "project on zero");
            Assert.AreEqual(new Vector3(0, 1, 0), Vector3.Rejection(Vector3.axisX, new Vector3(1, 1, 0)), "rejection");
            Near(90.0f, Vector3.AngleDegrees(Vector3.axisX, Vector3.axisZ), "angle");
            Assert.AreEqual(new Vector3(0, 4, 0), Vector3.MoveTowards(Vector3.zero, new Vector3(0, 10, 0), 4), "move");
            Assert.AreEqual(new Vector3(0, 10, 0), Vector3.MoveTowards(Vector3.zero, new Vector3(0, 10, 0), 20), "arrive");
            Assert.AreEqual(new Vector3(0, 0, 2), Vector3.ClampMagnitude(new Vector3(0, 0, 5), 2), "clamp");
        }

        public static void Vector3IndexerRejectsOutOfRange()
        {
            Vector3 v = new Vector3(1, 2, 3);
            v[2] = 7;
            Assert.AreEqual(7.0f, v.z, "index 2 writes z");
            Assert.Throws<IndexOutOfRangeException>(() => { float f = v[3]; }, "index 3");
            Assert.Throws<IndexOutOfRangeException>(() => { float f = v[-1]; }, "index -1");
        }

        public static void Vector3SmoothDampFollowsTheSpring()
        {
            Vector3 velocity = Vector3.zero;
            Vector3 result = Vector3.SmoothDamp(Vector3.zero, new Vector3(10, 0, 0), ref velocity, 1, float.PositiveInfinity, 1);
            Near(5.588235f, result.x, "position");
            Near(5.882353f, velocity.x, "velocity");
            velocity = new Vector3(100, 0, 0);
            result = Vector3.SmoothDamp(Vector3.zero, new Vector3(1, 0, 0), ref velocity, 1, float.PositiveInfinity, 0.1f);
            Assert.AreEqual(new Vector3(1, 0, 0), result, "overshoot stops at the target");
            Assert.AreEqual(Vector3.zero, velocity, "and stops");
        }

        public static void EqualityIsApproximateAndObjectEqualityExact()
        {
            Vector3 a = new Vector3(1, 2, 3);
            Vector3 b = new Vector3(1, 2, 3.000001f);
            Assert.IsTrue(a == b, "operator tolerates");
            Assert.IsFalse(a.Equals(b), "Equals is exact");
            Vector3 nan = new Vector3(float.NaN, 0, 0);
            Vector3 alsoNan = nan;
            Assert.IsFalse(nan == alsoNan, "NaN not equal");
            Assert.IsFalse(nan != alsoNan, "NaN not unequal");
            Assert.IsTrue(nan.Equals(nan), "NaN equals itself as an object");
            Assert.AreEqual(0, Vector3.zero.GetHashCode(), "hash of zero");
            Assert.AreEqual(266338304, Vector3.axisZ.GetHashCode(), "hash of forward");
            Assert.IsFalse(new Vector3(0, 0, -0.0f).GetHashCode() == 0, "hash uses the bit pattern of -0");
        }

        public static void QuaternionProductsAndRotation()
        {
            Quaternion q = new Quaternion(0, 0, 1, 0);
            Assert.IsTrue((q * q).Equals(new Quaternion(0, 0, 0, -1)), "half turn twice");
            Near(new Vector3(1, 0, 0), new Quaternion(0, 0.70710677f, 0, 0.70710677f) * Vector3.axisZ, "rotate");
            Assert.AreEqual(new Vector3(1, 2, 3), new Quaternion(0, 0, 0, 2) * new Vector3(1, 2, 3), "w ignored");
            Near(0.0f, Quaternion.AngleDegrees(q, new Quaternion(0, 0, -1, 0)), "q and -q");
            Assert.IsFalse(Quaternion.identity == new Quaternion(0, 0, 0, -1), "q and -q unequal");
        }

        public static void QuaternionInternalCallsReturnByValue()
        {
            Quaternion euler = Quaternion.EulerDegrees(0, 90, 0);
            Quaternion axis = Quaternion.AngleAxis(90, Vector3.axisY);
            Assert.IsTrue(euler == axis, "Euler and axis-angle agree");
            Near(new Vector3(0, -1, 0), Quaternion.EulerDegrees(90, 90, 0) * Vector3.axisZ, "z, x, y order");
            Near(new Vector3(0, 0, 1), Quaternion.EulerDegrees(90, 0, 90) * Vector3.axisX, "z, x, y order again");
            Near(new Vector3(0, 350, 0), Quaternion.AngleAxis(-10, Vector3.axisY).eulerAngles, "wrapped into 0..360");
            Near(Vector3.zero, Quaternion.identity.eulerAngles, "identity angles");
            Assert.IsTrue(Quaternion.Inverse(new Quaternion(1, 2, 3, 4)).Equals(new Quaternion(-1, -2, -3, 4)), "conjugate");
            float angle;
            Vector3 axisOut;
            Quaternion.identity.GetAngleAxisDegrees(out angle, out axisOut);
            Assert.AreEqual(0.0f, angle, "identity angle");
            Assert.AreEqual(Vector3.axisX, axisOut, "identity axis");
            Quaternion halfway = Quaternion.RotateTowards(Quaternion.identity, axis, 45);
            Near(45.0f, Quaternion.AngleDegrees(Quaternion.identity, halfway), "rotate towards by 45");
            Assert.IsTrue(Quaternion.LookRotationDefaultUp(Vector3.axisZ) == Quaternion.identity, "look forward");
        }

        public static void Matrix4x4ElementsTransformsAndInverse()
        {
            Matrix4x4 m = Matrix4x4.identity;
            m[4] = 5;
            Assert.AreEqual(5.0f, m.m01, "position 4 is m01");
            Assert.Throws<IndexOutOfRangeException>(() => { float f = m[4, 0]; }, "row 4 column 0");
            Assert.Throws<IndexOutOfRangeException>(() => { m[-1, 1] = 0; }, "row -1 column 1");
            Assert.AreEqual(5.0f, m[0, 1], "row 0 column 1 is position 4");
            Assert.Throws<IndexOutOfRangeException>(() => { float f = m[0, 4]; }, "row 0 column 4");
            Assert.Throws<IndexOutOfRangeException>(() => { float f = m[16]; }, "position 16");
            Assert.Throws<IndexOutOfRangeException>(() => { m[-1] = 0; }, "position -1");
            Assert.AreEqual(new Vector3(2, 3, 4), Matrix4x4.Scale(new Vector3(2, 3, 4)).MultiplyPoint(Vector3.one), "scale");
            Matrix4x4 flat = Matrix4x4.identity;
            flat.SetRow(3, Vector4.zero);
            Vector3 projected = flat.MultiplyPoint(new Vector3(1, 2, 3));
            Assert.IsTrue(float.IsInfinity(projected.x) && float.IsInfinity(projected.y), "w of 0 is not tested for");
            Assert.AreEqual(new Vector3(1, 2, 3), flat.MultiplyPoint3x4(new Vector3(1, 2, 3)), "the affine form ignores the bottom row");
            Matrix4x4 trs = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
            Assert.AreEqual(new Vector3(2, 3, 4), trs.MultiplyPoint3x4(Vector3.one), "translate point");
            Assert.AreEqual(Vector3.one, trs.MultiplyVector(Vector3.one), "vector ignores translation");
            Assert.IsTrue(trs.inverse * trs == Matrix4x4.identity, "inverse");
            Matrix4x4 inverted;
            Assert.IsFalse(Matrix4x4.Invert(Matrix4x4.zero, out inverted), "zero matrix does not invert");
            Assert.IsTrue(inverted.Equals(Matrix4x4.zero), "destination all zero");
            Assert.IsTrue(Matrix4x4.identity.isIdentity, "identity test");
            Assert.IsFalse(trs.isIdentity, "translation is not identity");
            Matrix4x4 nearly = Matrix4x4.identity;
            nearly.m00 = 1.000001f;
            Assert.IsTrue(nearly == Matrix4x4.identity, "approximate operator");
            Assert.IsFalse(nearly.Equals(Matrix4x4.identity), "exact Equals");
        }

        public static void MathfRoundingClampingAndAngles()
        {
            Assert.AreEqual(2.0f, Mathf.Round(2.5f), "round half to even");
            Assert.AreEqual(-2.0f, Mathf.Round(-2.5f), "negative half");
            Assert.AreEqual(-1, Mathf.FloorToInt(-0.5f), "floor");
            Assert.AreEqual(0, Mathf.RoundToInt(float.NaN), "NaN saturates to 0");
            Assert.AreEqual(int.MaxValue, Mathf.CeilToInt(1e20f), "large saturates");
            Assert.AreEqual(int.MinValue, Mathf.FloorToInt(-1e20f), "small saturates");
            Assert.AreEqual(10.0f, Mathf.Clamp(5, 10, 0), "min first");
            Assert.AreEqual(359.0f, Mathf.Repeat(-1, 360), "repeat");
            Assert.AreEqual(-170.0f, Mathf.DeltaAngle(0, 190), "delta angle");
            Assert.AreEqual(180.0f, Mathf.DeltaAngle(0, -180), "delta angle at 180");
            Assert.AreEqual(360.0f, Mathf.LerpAngle(350, 10, 0.5f), "lerp angle");
            Assert.AreEqual(0.75f, Mathf.InverseLerp(10, 0, 2.5f), "inverse lerp reversed");
            Assert.IsTrue(Mathf.NearlyEqual(1, 1.0000005f), "nearly equal");
            Assert.IsFalse(Mathf.NearlyEqual(0, 1e-37f), "not near zero");
            Assert.AreEqual(1.0f, Mathf.MinOfArray(3, 1, 1, 2), "min of array");
            Assert.AreEqual(0.0f, Mathf.MinOfArray(), "min of empty array");
            Assert.AreEqual(8, Mathf.NextPowerOfTwo(5), "next power");
            Assert.AreEqual(4, Mathf.ClosestPowerOfTwo(3), "closest tie goes up");
            Assert.AreEqual(4, Mathf.ClosestPowerOfTwo(5), "closest");
            Assert.IsTrue(Mathf.IsPowerOfTwo(0), "zero counts");
            Assert.AreEqual(0.0f, Mathf.LinearToGammaSpace(-1), "gamma of negative");
        }
    }
}
