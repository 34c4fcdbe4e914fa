using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestColor
    {
        private static void Bytes(int r, int g, int b, int a, Color32 c, string what)
        {
            Assert.AreEqual(string.Format("{0} {1} {2} {3}", r, g, b, a), string.Format("{0} {1} {2} {3}", c.r, c.g, c.b, c.a), what);
        }

        public static void Color32TruncatesAndLerps()
        {
            Bytes(255, 127, 0, 255, new Color(1, 0.5f, 0, 1), "plain");
            Bytes(255, 0, 254, 0, new Color(2, -1, 0.999f, float.NaN), "clamped, truncated, NaN to 0");

            Color back = new Color32(255, 0, 51, 128);
            Assert.AreEqual(new Color(1, 0, 0.2f, 128 / 255.0f), back, "to Color");

            Color32 black = new Color32(0, 0, 0, 0), white = new Color32(255, 255, 255, 255);
            Bytes(127, 127, 127, 127, Color32.Lerp(black, white, 0.5f), "halfway truncates");
            Bytes(255, 255, 255, 255, Color32.Lerp(black, white, 2), "t clamped");
            Bytes(150, 0, 0, 0, Color32.Lerp(new Color32(200, 0, 0, 0), new Color32(100, 0, 0, 0), 0.5f), "downwards");
        }

        public static void ChannelsScalingAndGrayscale()
        {
            Color c = new Color(1, 2, 3, 4);
            c[3] = 9;
            Assert.AreEqual(9.0f, c.a, "index 3 writes alpha");
            Assert.Throws<IndexOutOfRangeException>(() => { float f = c[4]; }, "index 4");
            Assert.Throws<IndexOutOfRangeException>(() => { float f = c[-1]; }, "index -1");

            Color from = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            Assert.AreEqual(from, Color.LerpClamped(from, Color.white, -1), "t below 0 gives from exactly");
            Color half = new Color(0.5f, 0.5f, 0.5f, 0.5f);
            Assert.AreEqual(new Color(1, 1, 1, 0.5f), half.ScaleRgb(2), "rgb scaling keeps alpha");
            Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 1), half.ScaleAlpha(2), "alpha scaling");
            Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 0.5f), half, "scalings leave the colour");
            Near.Equal(1.0f, new Color(1, 1, 1, 0).grayscale, "white ignores alpha");
            Assert.AreEqual(0.587f, Color.green.grayscale, "green");
            Assert.AreEqual(0.921568632f, Color.yellow.g, "yellow g");
            Assert.AreEqual(0.0156862754f, Color.yellow.b, "yellow b");
        }

        public static void GammaConversionsKeepAlpha()
        {
            Color c = new Color(0.5f, 0.02f, 2.0f, 0.25f);
            Color linear = c.linear;
            Near.Equal((float)Math.Pow((0.5 + 0.055) / 1.055, 2.4), linear.r, "curve part");
            Near.Equal(0.02f / 12.92f, linear.g, "linear part");
            Near.Equal((float)Math.Pow(2.0, 2.4), linear.b, "above 1");
            Assert.AreEqual(0.25f, linear.a, "alpha kept");
            Color gamma = new Color(0.5f, 0.002f, -1.0f, 0.25f).gamma;
            Near.Equal((float)(1.055 * Math.Pow(0.5, 0.41666) - 0.055), gamma.r, "curve part");
            Near.Equal(0.002f * 12.92f, gamma.g, "linear part");
            Assert.AreEqual(0.0f, gamma.b, "negative");
            Assert.AreEqual(0.25f, gamma.a, "alpha kept");
            Assert.AreEqual(1.0f, Mathf.GammaToLinearSpace(1), "1 stays 1");
            Assert.AreEqual(0.0f, Mathf.LinearToGammaSpace(0), "0 stays 0");
        }

        public static void EqualityAndHash()
        {
            Color a = new Color(1, 1, 1, 1), b = new Color(1, 1, 1, 0.999999f);
            Assert.IsTrue(a == b, "operator tolerates");
            Assert.IsFalse(a.Equals(b), "Equals is exact");
            Assert.IsFalse(a.Equals(new Vector4(1, 1, 1, 1)), "a Vector4 is not a Color");
            Assert.AreEqual(new Vector4(0, 0, 0, 1).GetHashCode(), Color.black.GetHashCode(), "hash of the Vector4");
            Assert.AreEqual(532676608, Color.black.GetHashCode(), "alpha shifted right by one");
        }
    }
}
