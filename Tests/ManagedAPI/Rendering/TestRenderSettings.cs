using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestRenderSettings
    {
        private static Vector4 Builtin(string name)
        {
            Vector4 value;
            GraphicsProbe.BuiltinVector(name, out value);
            return value;
        }

        public static void FogAndAmbientAreStoredUncheckedAndFogReachesTheShaders()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            GraphicsProbe.InstallLevelSettings();
            try
            {
                RenderSettings.fogMode = FogMode.Linear;
                RenderSettings.fogStartDistance = 4;
                RenderSettings.fogEndDistance = 40;
                RenderSettings.fogDensity = 2;
                RenderSettings.fog = true;
                Assert.IsTrue(RenderSettings.fog, "fog");
                Assert.AreEqual(FogMode.Linear, RenderSettings.fogMode, "fog mode");
                Assert.AreEqual(2.0f, RenderSettings.fogDensity, "a density above 1 stays as set");
                Assert.AreEqual(new Vector4(4, 4, 4, 4), Builtin("vorta_FogStart"), "fog start");
                Assert.AreEqual(new Vector4(40, 40, 40, 40), Builtin("vorta_FogEnd"), "fog end");
                Assert.AreEqual(new Vector4(2, 2, 2, 2), Builtin("vorta_FogDensity"), "fog density");

                RenderSettings.fogColor = new Color(0.25f, 0.5f, 0.75f, 1);
                Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1), RenderSettings.fogColor, "fog colour");
                Assert.AreEqual(new Vector4(0.25f, 0.5f, 0.75f, 1), Builtin("vorta_FogColor"), "fog colour to the shaders");

                RenderSettings.fog = false;
                Assert.AreEqual(new Vector4(10000, 10000, 10000, 10000), Builtin("vorta_FogStart"), "fog off: start");
                Assert.AreEqual(new Vector4(20000, 20000, 20000, 20000), Builtin("vorta_FogEnd"), "fog off: end");
                Assert.AreEqual(new Vector4(0, 0, 0, 0), Builtin("vorta_FogDensity"), "fog off: density");
                Assert.AreEqual(4.0f, RenderSettings.fogStartDistance, "the start is kept");
                Assert.AreEqual(40.0f, RenderSettings.fogEndDistance, "the end is kept");

                RenderSettings.ambientLight = new Color(0.1f, 0.2f, 0.3f, 0.4f);
                Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), RenderSettings.ambientLight, "ambient light");
                RenderSettings.haloStrength = 3;
                RenderSettings.flareStrength = -1;
                RenderSettings.flareFadeSpeed = 7;
                Assert.AreEqual(3.0f, RenderSettings.haloStrength, "halo strength, unchecked");
                Assert.AreEqual(-1.0f, RenderSettings.flareStrength, "flare strength, unchecked");
                Assert.AreEqual(7.0f, RenderSettings.flareFadeSpeed, "flare fade speed");
            }
            finally
            {
                GraphicsProbe.RemoveLevelSettings();
                GraphicsProbe.CloseDevice();
            }
        }

        public static void TheSkyboxIsAMaterialReferenceOrNull()
        {
            GraphicsProbe.InstallLevelSettings();
            Material material = new Material("Shader \"Test/Sky\" { SubShader { Pass { } } }");
            try
            {
                Assert.IsNull(RenderSettings.skybox, "no skybox at first");
                RenderSettings.skybox = material;
                Assert.AreEqual(material, RenderSettings.skybox, "the material");
                RenderSettings.skybox = null;
                Assert.IsNull(RenderSettings.skybox, "null clears it");
                RenderSettings.skybox = material;
                VortaEngine.Object.DestroyImmediate(material, false);
                Assert.IsNull(RenderSettings.skybox, "a destroyed material reads as null");
            }
            finally
            {
                GraphicsProbe.RemoveLevelSettings();
            }
        }

        public static void WithoutALevelTheSettingsReadAsZeroAndTakeNothing()
        {
            RenderSettings.fogDensity = 0.5f;
            Assert.AreEqual(0.0f, RenderSettings.fogDensity, "fog density");
            Assert.IsFalse(RenderSettings.fog, "fog");
            Assert.IsNull(RenderSettings.skybox, "skybox");
            Assert.AreEqual(0, LightmapSettings.lightmaps.Length, "lightmaps");
        }
    }

    public static class TestLightmapSettings
    {
        public static void LightmapsRoundTripTheirTwoTextures()
        {
            GraphicsProbe.InstallLevelSettings();
            Texture2D far = new Texture2D(4, 4);
            Texture2D near = new Texture2D(4, 4);
            try
            {
                Assert.AreEqual(0, LightmapSettings.lightmaps.Length, "none at first");
                LightmapData first = new LightmapData();
                first.lightmap = far;
                first.indirectLightmap = near;
                LightmapData second = new LightmapData();
                second.lightmap = near;
                LightmapSettings.lightmaps = new LightmapData[] { first, second };
                LightmapData[] read = LightmapSettings.lightmaps;
                Assert.AreEqual(2, read.Length, "two entries");
                Assert.AreEqual(far, read[0].lightmap, "first lightmap");
                Assert.AreEqual(near, read[0].indirectLightmap, "first indirect lightmap");
                Assert.AreEqual(near, read[1].lightmap, "second lightmap");
                Assert.IsNull(read[1].indirectLightmap, "no second indirect lightmap");

                Assert.Throws<NullReferenceException>(
                    () => LightmapSettings.lightmaps = new LightmapData[] { first, null }, "a null entry");
                Assert.AreEqual(2, LightmapSettings.lightmaps.Length, "a refused list changes nothing");
                Assert.AreEqual(near, LightmapSettings.lightmaps[1].lightmap, "the old entries stay");

                LightmapSettings.lightmaps = null;
                Assert.AreEqual(0, LightmapSettings.lightmaps.Length, "null empties the list");
            }
            finally
            {
                GraphicsProbe.RemoveLevelSettings();
                VortaEngine.Object.DestroyImmediate(far, false);
                VortaEngine.Object.DestroyImmediate(near, false);
            }
        }

        public static void TheModeIsStoredAndTheBakedColourSpaceCannotBeSet()
        {
            GraphicsProbe.InstallLevelSettings();
            try
            {
                Assert.AreEqual(LightmapsMode.Dual, LightmapSettings.lightmapsMode, "dual by default");
                LightmapSettings.lightmapsMode = LightmapsMode.Directional;
                Assert.AreEqual(LightmapsMode.Directional, LightmapSettings.lightmapsMode, "directional");
                Assert.AreEqual(ColorSpace.Gamma, LightmapSettings.bakedColorSpace, "baked in gamma");
                LightmapSettings.bakedColorSpace = ColorSpace.Linear;
                Assert.AreEqual(ColorSpace.Gamma, LightmapSettings.bakedColorSpace, "setting it changes nothing");
            }
            finally
            {
                GraphicsProbe.RemoveLevelSettings();
            }
        }
    }
}
