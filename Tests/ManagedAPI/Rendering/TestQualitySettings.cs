using System;
using System.IO;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestQualitySettings
    {
        public static void LevelsClampAreKeptUnderTheirKeyAndValuesFollowTheirRules()
        {
            string folder = Path.Combine(Path.GetTempPath(), "vorta-quality-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            PreferencesProbe.Install(folder);
            DeviceServicesProbe.Install();
            int before = QualitySettings.GetQualityLevel();
            try
            {
                int last = QualitySettings.names.Length - 1;
                Assert.AreEqual(5, last, "six levels");
                int[][] selections = { new int[] { 99, last }, new int[] { -3, 0 }, new int[] { 2, 2 } };
                foreach (int[] s in selections)
                {
                    QualitySettings.SetQualityLevel(s[0]);
                    Assert.AreEqual(s[1], QualitySettings.GetQualityLevel(), "select " + s[0]);
                    Assert.AreEqual(s[1], PlayerPrefs.GetInt("VortaGraphicsQuality", -1), "kept for the next start: " + s[0]);
                }
                // The next run's manager starts at the level kept.
                PlayerPrefs.Save();
                PreferencesProbe.NextRun();
                Assert.AreEqual(2, DeviceServicesProbe.LoadedQualityLevel(), "the next run begins at level 2");

                QualitySettings.currentLevel = (QualityLevel)last;
                QualitySettings.IncreaseLevel();
                Assert.AreEqual((QualityLevel)last, QualitySettings.currentLevel, "past the last: the last");
                QualitySettings.DecreaseLevel(true);
                Assert.AreEqual(last - 1, QualitySettings.GetQualityLevel(), "one down");

                int[][] cascades = { new int[] { 3, 2 }, new int[] { 8, 4 }, new int[] { 0, 1 }, new int[] { 2, 2 } };
                foreach (int[] c in cascades)
                {
                    QualitySettings.shadowCascades = c[0];
                    Assert.AreEqual(c[1], QualitySettings.shadowCascades, "cascades " + c[0]);
                }
                QualitySettings.shadowDistance = -4;
                Assert.AreEqual(0.0f, QualitySettings.shadowDistance, "no negative distance");
                QualitySettings.shadowProjection = (ShadowProjection)7;
                Assert.AreEqual(ShadowProjection.StableFit, QualitySettings.shadowProjection, "projection clamped");
                QualitySettings.pixelLightCount = 3;
                QualitySettings.softVegetation = true;
                QualitySettings.lodBias = 2.5f;
                QualitySettings.blendWeights = BlendWeights.TwoBones;
                Assert.AreEqual(3, QualitySettings.pixelLightCount, "pixel lights");
                Assert.IsTrue(QualitySettings.softVegetation, "soft vegetation");
                Assert.AreEqual(2.5f, QualitySettings.lodBias, "level-of-detail bias");
                Assert.AreEqual(BlendWeights.TwoBones, QualitySettings.blendWeights, "blend weights");
                Assert.AreEqual(QualitySettings.activeColorSpace, QualitySettings.desiredColorSpace, "gamma asked, gamma used");
            }
            finally
            {
                QualitySettings.SetQualityLevel(before, false);
                DeviceServicesProbe.Uninstall();
                PreferencesProbe.Uninstall();
                Directory.Delete(folder, true);
            }
        }

        public static void QueuedFramesAreClampedOnTheDevice()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                int[][] cases = { new int[] { 20, 10 }, new int[] { -5, -1 }, new int[] { 2, 2 } };
                foreach (int[] c in cases)
                {
                    QualitySettings.maxQueuedFrames = c[0];
                    Assert.AreEqual(c[1], QualitySettings.maxQueuedFrames, "queued frames " + c[0]);
                }
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }
    }
}
