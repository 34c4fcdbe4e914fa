using VortaEngine;

namespace VortaEngineTests
{
    public static class TestGUISettings
    {
        public static void ANewRecordHoldsTheDefaults()
        {
            GUISettings settings = new GUISettings();
            Assert.IsTrue(settings.wordOnDoubleClick, "double click selects a word");
            Assert.IsTrue(settings.lineOnTripleClick, "triple click selects a line");
            Assert.AreEqual(new Color(1, 1, 1, 1), settings.caretColor, "white cursor");
            Assert.AreEqual(new Color(0.5f, 0.5f, 1, 1), settings.highlightColor, "selection colour");
            Assert.AreEqual(2.0f, settings.caretBlinkRate, "a negative rate reads as the platform's");
        }

        public static void BlinkRateReadsThePlatformRateWhenNegativeOrNaN()
        {
            GUISettings settings = new GUISettings();
            var cases = new[] { new[] { 0.0f, 0.0f }, new[] { 0.5f, 0.5f }, new[] { -3.0f, 2.0f }, new[] { float.NaN, 2.0f } };
            foreach (float[] c in cases)
            {
                settings.caretBlinkRate = c[0];
                Assert.AreEqual(c[1], settings.caretBlinkRate, "stored " + c[0]);
            }
            settings.caretColor = new Color(0.25f, 0.5f, 0.75f, 1);
            Color copy = settings.caretColor;
            copy.r = 0;
            Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1), settings.caretColor, "the colour is a copy");
        }
    }
}
