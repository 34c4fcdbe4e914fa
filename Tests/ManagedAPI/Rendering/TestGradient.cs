using System;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestGradient
    {
        private const float kByteStep = 1.0f / 255.0f;

        private static void NearColor(Color expected, Color actual, string what)
        {
            for (int i = 0; i < 4; i++)
                if (!(Math.Abs(expected[i] - actual[i]) <= kByteStep))
                    throw new AssertionException(what + ": expected " + expected + " but was " + actual);
        }

        public static void ANewGradientIsOpaqueWhiteWithTwoKeysOfEachKind()
        {
            Gradient gradient = new Gradient();
            foreach (float t in new[] { -5.0f, 0.0f, 0.3f, 1.0f, 7.0f, float.NaN })
                Assert.AreEqual(Color.white, gradient.Evaluate(t), "white at " + t);
            Assert.AreEqual(2, gradient.colorKeys.Length, "two colour keys");
            Assert.AreEqual(2, gradient.alphaKeys.Length, "two alpha keys");
            Assert.AreEqual(1.0f, gradient.colorKeys[1].time, "the second at 1");
        }

        public static void KeysEvaluateSortAndClampTheTime()
        {
            Gradient gradient = new Gradient();
            gradient.SetKeys(new[] { new GradientColorKey(Color.blue, 1), new GradientColorKey(Color.red, 0) },
                             new[] { new GradientAlphaKey(0.25f, 0), new GradientAlphaKey(0.75f, 1) });
            NearColor(new Color(0.5f, 0, 0.5f, 0.5f), gradient.Evaluate(0.5f), "halfway");
            Assert.AreEqual(gradient.Evaluate(0), gradient.Evaluate(-5), "below 0 clamps");
            Assert.AreEqual(gradient.Evaluate(1), gradient.Evaluate(7), "above 1 clamps");
            Assert.AreEqual(gradient.Evaluate(1), gradient.Evaluate(float.NaN), "NaN counts as 1");
            GradientColorKey[] colors = gradient.colorKeys;
            Assert.AreEqual(0.0f, colors[0].time, "sorted by time");
            Assert.AreEqual(new Color(1, 0, 0, 1), colors[0].color, "red, alpha read as 1");
            Assert.AreEqual(new Color(0, 0, 1, 1), colors[1].color, "blue");
            NearColor(new Color(0.25f, 0, 0, 0), new Color(gradient.alphaKeys[0].alpha, 0, 0, 0), "alpha key");
        }

        public static void RefusedArraysAreLoggedAndChangeNothing()
        {
            Gradient gradient = new Gradient();
            gradient.colorKeys = new[] { new GradientColorKey(Color.red, 0), new GradientColorKey(Color.red, 1) };
            var cases = new[]
            {
                new { act = (Action)(() => gradient.colorKeys = null), message = "SetKeys: Invalid input ColorKey array" },
                new { act = (Action)(() => gradient.alphaKeys = null), message = "SetKeys: Invalid input AlphaKey array" },
                new { act = (Action)(() => gradient.colorKeys = new GradientColorKey[9]), message = "Max number of color keys is 8 (given 9)" },
                new { act = (Action)(() => gradient.alphaKeys = new GradientAlphaKey[9]), message = "Max number of alpha keys is 8 (given 9)" },
                new { act = (Action)(() => gradient.SetKeys(new GradientColorKey[1], null)), message = "SetKeys: Invalid input AlphaKey array" },
            };
            foreach (var c in cases)
            {
                NativeProbe.StartConsoleCapture();
                c.act();
                Assert.Contains(c.message, NativeProbe.StopConsoleCapture(), c.message);
                Assert.AreEqual(new Color(1, 0, 0, 1), gradient.Evaluate(0.5f), "unchanged after: " + c.message);
            }
        }

        public static void AGradientWithoutItsNativeGradientRaises()
        {
            Gradient gradient = new Gradient();
            typeof(Gradient).GetMethod("Cleanup", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(gradient, null);
            Assert.Throws<NullReferenceException>(() => gradient.Evaluate(0), "evaluate");
            Assert.Throws<NullReferenceException>(() => { var keys = gradient.colorKeys; }, "colour keys");
            Assert.Throws<NullReferenceException>(() => gradient.alphaKeys = new GradientAlphaKey[2], "alpha keys");
            NativeProbe.StartConsoleCapture();
            gradient.colorKeys = null;
            Assert.Contains("Invalid input ColorKey array", NativeProbe.StopConsoleCapture(), "validation comes first and does not raise");
        }

        public static void AnEmptyKeyArrayGivesTwoDefaultKeysOfThatKind()
        {
            Gradient gradient = new Gradient();
            gradient.SetKeys(new[] { new GradientColorKey(Color.red, 0), new GradientColorKey(Color.blue, 1) },
                             new[] { new GradientAlphaKey(0.25f, 0), new GradientAlphaKey(0.5f, 1) });
            gradient.colorKeys = new GradientColorKey[0];
            GradientColorKey[] colors = gradient.colorKeys;
            Assert.AreEqual(2, colors.Length, "two colour keys");
            Assert.AreEqual(0.0f, colors[0].time, "at time 0");
            Assert.AreEqual(1.0f, colors[1].time, "and 1");
            Assert.AreEqual(Color.white, colors[0].color, "white");
            Assert.AreEqual(Color.white, colors[1].color, "white");
            NearColor(new Color(0.25f, 0, 0, 0), new Color(gradient.alphaKeys[0].alpha, 0, 0, 0), "the alpha keys stay");

            gradient.alphaKeys = new GradientAlphaKey[0];
            GradientAlphaKey[] alphas = gradient.alphaKeys;
            Assert.AreEqual(2, alphas.Length, "two alpha keys");
            Assert.AreEqual(1.0f, alphas[0].alpha, "opaque");
            Assert.AreEqual(1.0f, alphas[1].alpha, "opaque");
            Assert.AreEqual(1.0f, alphas[1].time, "the second at 1");

            gradient.SetKeys(new GradientColorKey[0], new GradientAlphaKey[0]);
            foreach (float t in new[] { 0.0f, 0.5f, 1.0f })
                Assert.AreEqual(Color.white, gradient.Evaluate(t), "both empty: opaque white at " + t);
        }
    }
}
