using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestSmoothingAndRotations
    {
        public static void Vector3SmoothDampWorkedValues()
        {
            Vector3 target = new Vector3(10, 0, 0);
            Vector3 velocity = Vector3.zero;
            Vector3 result = Vector3.SmoothDamp(Vector3.zero, target, ref velocity, 1, 1, 1);
            Near.Equal(0.5588235f, result.x, "limited speed position");
            Near.Equal(0.5882353f, velocity.x, "limited speed velocity");
            velocity = Vector3.zero;
            Assert.AreEqual(Vector3.zero, Vector3.SmoothDamp(Vector3.zero, target, ref velocity, 1, float.PositiveInfinity, 0), "time step 0");
            Assert.AreEqual(Vector3.zero, velocity, "velocity left at zero");
            velocity = Vector3.zero;
            Assert.AreEqual(target, Vector3.SmoothDamp(target, target, ref velocity, 1, float.PositiveInfinity, 0), "paused at the target");
            Assert.IsTrue(velocity.Equals(Vector3.zero), "velocity zero, not NaN, at time step 0");
            Vector3 v1 = Vector3.zero, v2 = Vector3.zero;
            Vector3.SmoothDamp(Vector3.zero, target, ref v1, -3, float.PositiveInfinity, 0.01f);
            Vector3.SmoothDamp(Vector3.zero, target, ref v2, 0.0001f, float.PositiveInfinity, 0.01f);
            Assert.AreEqual(v2, v1, "negative smoothTime behaves as 1e-4");
        }

        public static void ShorterFormsUseTheFramesTimeStep()
        {
            float dt = Time.deltaTime;
            Vector3 target = new Vector3(10, 0, 0);
            Vector3 v1 = new Vector3(1, 0, 0), v2 = v1;
            Assert.AreEqual(Vector3.SmoothDamp(Vector3.zero, target, ref v2, 0.5f, float.PositiveInfinity, dt),
                            Vector3.SmoothDampDefault(Vector3.zero, target, ref v1, 0.5f), "vector, default speed");
            Assert.AreEqual(v2, v1, "vector velocity");
            Assert.AreEqual(Vector3.SmoothDamp(Vector3.zero, target, ref v2, 0.5f, 2, dt),
                            Vector3.SmoothDampWithSpeed(Vector3.zero, target, ref v1, 0.5f, 2), "vector, with speed");
            float f1 = 1, f2 = 1;
            Assert.AreEqual(Mathf.SmoothDamp(0, 10, ref f2, 0.5f, float.PositiveInfinity, dt), Mathf.SmoothDampDefault(0, 10, ref f1, 0.5f), "scalar");
            Assert.AreEqual(Mathf.SmoothDampAngle(0, 350, ref f2, 0.5f, 3, dt), Mathf.SmoothDampAngleWithSpeed(0, 350, ref f1, 0.5f, 3), "angle");
            Assert.AreEqual(f2, f1, "scalar velocity");
        }

        public static void QuaternionEqualityAndRotateTowards()
        {
            Quaternion half = new Quaternion(0, 0, 0, 0.5f), halfCopy = half;
            Assert.IsFalse(half == halfCopy, "a short quaternion is unequal to itself");
            Assert.IsTrue(Quaternion.identity != new Quaternion(0, 0, 0, -1), "q and -q unequal");
            float w = 0.9999995f;
            Assert.IsTrue(new Quaternion(0, 0, 0, w) == Quaternion.identity, "dot 0.9999995 is equal");
            Quaternion nan = new Quaternion(float.NaN, 0, 0, 1), nanCopy = nan;
            Assert.IsFalse(nan == nanCopy, "NaN not equal");
            Assert.IsFalse(nan != nanCopy, "NaN not unequal");
            Assert.IsTrue(nan.Equals((object)nan), "boxed NaN equal");
            Assert.AreEqual(1065353216 >> 1, Quaternion.identity.GetHashCode(), "hash of the identity");

            Quaternion quarter = Quaternion.AngleAxis(90, Vector3.axisY);
            Near.Equal(90.0f, Quaternion.AngleDegrees(Quaternion.identity, quarter), "90 degrees apart");
            Near.Equal(quarter, Quaternion.RotateTowards(Quaternion.identity, quarter, 180), "arrives");
            Quaternion unit = new Quaternion(0, 0.6f, 0, 0.8f);
            Assert.IsTrue(Quaternion.RotateTowards(unit, unit, 0).Equals(unit), "from equal to to gives to itself");
            Assert.AreEqual(new Quaternion(1, 2, 3, 4), new Quaternion(1, 2, 3, 4) * Quaternion.identity, "identity product");
        }

        public static void InternalCallsClampAndFallBack()
        {
            Quaternion quarter = Quaternion.AngleAxis(90, Vector3.axisY);
            Assert.IsTrue(Quaternion.Slerp(Quaternion.identity, quarter, 2).Equals(Quaternion.Slerp(Quaternion.identity, quarter, 1)), "slerp clamps t above 1");
            Assert.IsTrue(Quaternion.Slerp(Quaternion.identity, quarter, -1).Equals(Quaternion.Slerp(Quaternion.identity, quarter, 0)), "and below 0");
            Near.Equal(135.0f, Quaternion.AngleDegrees(Quaternion.identity, Quaternion.UnclampedSlerp(Quaternion.identity, quarter, 1.5f)), "unclamped goes past");
            Near.Equal(Quaternion.Slerp(Quaternion.identity, quarter, 0.5f), Quaternion.Lerp(Quaternion.identity, quarter, 0.5f), "halfway lerp equals slerp");
            Assert.IsTrue(Quaternion.Lerp(Quaternion.identity, new Quaternion(0, 0, 0, -1), 0.5f) == Quaternion.identity, "lerp takes the short way");
            Assert.AreEqual(Quaternion.identity, Quaternion.AngleAxis(30, Vector3.zero), "zero axis gives the identity");
            Assert.AreEqual(Quaternion.identity, Quaternion.FromAxisAngleRadians(new Vector3(0, 0, 1e-7f), 1), "short axis too");
            NativeProbe.StartConsoleCapture();
            Assert.AreEqual(Quaternion.identity, Quaternion.LookRotation(Vector3.zero, Vector3.axisY), "zero view gives the identity");
            Assert.Contains("Look rotation viewing vector is zero", NativeProbe.StopConsoleCapture(), "and says so");
            Near.Equal(Vector3.axisY, Quaternion.LookRotation(Vector3.axisY, Vector3.axisY) * Vector3.axisZ, "view along up still looks along it");
            Near.Equal(Vector3.axisX, Vector3.Slerp(Vector3.axisX, Vector3.axisZ, -1), "vector slerp clamps");
            Near.Equal(new Vector3(0, 0, 2), Vector3.Slerp(Vector3.axisX, new Vector3(0, 0, 2), 5), "and interpolates lengths");
            Vector3 a = new Vector3(2, 0, 0), b = new Vector3(1, 1, 0);
            Vector3.OrthoNormalizeTwo(ref a, ref b);
            Near.Equal(Vector3.axisX, a, "normal made unit");
            Near.Equal(Vector3.axisY, b, "tangent made perpendicular");
            Near.Equal(new Vector3(0, 1, 0), Vector3.RotateTowards(Vector3.axisX, Vector3.axisY, 10, 0), "rotate all the way");

            Matrix4x4 singular = Matrix4x4.identity;
            singular.SetRow(2, Vector4.zero);
            Assert.IsTrue(Matrix4x4.Inverse(singular).Equals(Matrix4x4.zero), "a singular matrix inverts to zeros");
            Matrix4x4 nearly = Matrix4x4.identity;
            nearly.m00 = 1.00001f;
            Assert.IsFalse(nearly.isIdentity, "1e-5 off is not the identity");
            Matrix4x4 ortho = Matrix4x4.Ortho(-2, 2, -1, 1, 0.5f, 10.5f);
            Near.Equal(new Vector3(1, -1, -1), ortho.MultiplyPoint(new Vector3(2, -1, -0.5f)), "ortho near corner");
            Near.Equal(new Vector3(-1, 1, 1), ortho.MultiplyPoint(new Vector3(-2, 1, -10.5f)), "ortho far corner");
        }
    }
}
