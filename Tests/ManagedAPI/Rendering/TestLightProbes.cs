using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestLightProbes
    {
        // A set of the scene module's: its probes, their coefficients read and replaced, the
        // interpolation query (the renderer remembers its cell), the level's set in the lightmap
        // settings, and the refusals.
        public static void AProbeSetAnswersThroughTheModuleAndRefusesWrongLengths()
        {
            GraphicsProbe.InstallLevelSettings();
            LightProbes probes = LightProbesProbe.Install();
            GameObject holder = new GameObject("Probed");
            try
            {
                Assert.IsNotNull(probes, "the set has its managed object");
                Assert.AreEqual(4, probes.count, "four probes");
                Assert.AreEqual(1, probes.cellCount, "one cell");
                Assert.AreEqual(new Vector3(1, 0, 0), probes.positions[1], "the second probe's place");
                float[] coefficients = probes.coefficients;
                Assert.AreEqual(108, coefficients.Length, "27 per probe");
                Assert.AreEqual(326.0f, coefficients[107], "probe 3, coefficient 26");

                coefficients[0] = -5;
                Assert.AreEqual(0.0f, probes.coefficients[0], "the array read is a copy");
                probes.coefficients = coefficients;
                Assert.AreEqual(-5.0f, probes.coefficients[0], "replaced");

                ArgumentException wrong = Assert.Throws<ArgumentException>(() => probes.coefficients = new float[107], "107 floats");
                Assert.AreEqual("Coefficients array must have probeCount*9*3 elements", wrong.Message, "its message");
                Assert.Throws<ArgumentException>(() => probes.coefficients = null, "null counts as none");
                Assert.AreEqual(-5.0f, probes.coefficients[0], "refusals keep the coefficients");

                float[] light = new float[27];
                Renderer renderer = holder.AddComponent("MeshRenderer") as Renderer;
                Assert.AreEqual(-1, LightProbesProbe.RememberedCell(renderer), "no cell before the first query");
                probes.GetInterpolatedLightProbe(new Vector3(0.25f, 0.5f, 0), renderer, light);
                // Probe 0 weighs 0.25, probe 1 0.25 and probe 2 0.5: coefficient k is 125 + k (k > 0).
                Near.Equal(151.0f, light[26], "the blend of the cell's probes");
                Near.Equal(0.25f * -5 + 0.25f * 100 + 0.5f * 200, light[0], "with the replaced coefficient");
                Assert.AreEqual(0, LightProbesProbe.RememberedCell(renderer), "the renderer remembers the cell");
                probes.GetInterpolatedLightProbe(new Vector3(0, 0, 0), null, light);
                Near.Equal(26.0f, light[26], "on probe 0 its own light");
                float[] shortArray = new float[26];
                shortArray[3] = 7;
                ArgumentException wrongLight = Assert.Throws<ArgumentException>(
                    () => probes.GetInterpolatedLightProbe(Vector3.zero, null, shortArray), "26 floats");
                Assert.AreEqual("Coefficients array must have 9*3 elements", wrongLight.Message, "its message");
                Assert.AreEqual(7.0f, shortArray[3], "the short array is untouched");
                Assert.Throws<ArgumentException>(() => probes.GetInterpolatedLightProbe(Vector3.zero, null, null), "no array");

                Assert.IsNull(LightmapSettings.lightProbes, "no set in the level at first");
                LightmapSettings.lightProbes = probes;
                Assert.IsTrue(LightmapSettings.lightProbes == probes, "the level's set");
                LightmapSettings.lightProbes = null;
                Assert.IsNull(LightmapSettings.lightProbes, "cleared");

                // A set without its native object: every member raises.
                LightProbes detached = new LightProbes();
                Assert.Throws<NullReferenceException>(() => { int n = detached.count; }, "count of no set");
                Assert.Throws<NullReferenceException>(() => detached.GetInterpolatedLightProbe(Vector3.zero, null, light),
                                                      "a query of no set");
                LightmapSettings.lightProbes = probes;
                LightProbesProbe.Remove();
                probes = null;
                Assert.IsNull(LightmapSettings.lightProbes, "a destroyed set reads as none");
            }
            finally
            {
                VortaEngine.Object.DestroyImmediate(holder, false);
                if (probes != null)
                    LightProbesProbe.Remove();
                GraphicsProbe.RemoveLevelSettings();
            }
        }
    }
}
