using System;
using VortaEngine;

namespace VortaEngineTests
{
    // Comparisons to a few float steps, for results that go through rounding the reference
    // values in the tables do not show.
    public static class Near
    {
        public static void Equal(float expected, float actual, string what)
        {
            if (!(Math.Abs(expected - actual) <= 1e-5f * Math.Max(1.0f, Math.Abs(expected))))
                throw new AssertionException(what + ": expected " + expected.ToString("R") + " but was " + actual.ToString("R"));
        }

        public static void Equal(Vector2 expected, Vector2 actual, string what)
        {
            Equal(expected.x, actual.x, what + ".x");
            Equal(expected.y, actual.y, what + ".y");
        }

        public static void Equal(Vector3 expected, Vector3 actual, string what)
        {
            Equal(expected.x, actual.x, what + ".x");
            Equal(expected.y, actual.y, what + ".y");
            Equal(expected.z, actual.z, what + ".z");
        }

        public static void Equal(Quaternion expected, Quaternion actual, string what)
        {
            Equal(expected.x, actual.x, what + ".x");
            Equal(expected.y, actual.y, what + ".y");
            Equal(expected.z, actual.z, what + ".z");
            Equal(expected.w, actual.w, what + ".w");
        }
    }
}
