using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestLight
    {
        private static Light NewLight(string name, LightType type)
        {
            Light light = new GameObject(name).AddComponent("Light") as Light;
            Assert.IsNotNull(light, "a Light component");
            light.type = type;
            return light;
        }

        private static void Destroy(params Light[] lights)
        {
            foreach (Light light in lights)
                VortaEngine.Object.DestroyImmediate(light.gameObject, false);
        }

        public static void PropertiesClampWhereTheNativeLightDoes()
        {
            Light light = NewLight("Lamp", LightType.Point);
            Assert.AreEqual(LightType.Point, light.type, "type");
            Assert.AreEqual(10.0f, light.range, "default range");
            light.intensity = 9;
            Assert.AreEqual(8.0f, light.intensity, "intensity above 8");
            light.intensity = -1;
            Assert.AreEqual(0.0f, light.intensity, "negative intensity");
            light.range = -3;
            Assert.AreEqual(0.0f, light.range, "negative range");
            light.spotAngle = 200;
            Assert.AreEqual(179.0f, light.spotAngle, "spot angle above 179");
            light.shadowStrength = 5;
            Assert.AreEqual(5.0f, light.shadowStrength, "shadow strength is not clamped");
            light.shadows = LightShadows.Soft;
            Assert.AreEqual(LightShadows.Soft, light.shadows, "shadows");
            light.renderMode = LightRenderMode.ForcePixel;
            Assert.AreEqual(LightRenderMode.ForcePixel, light.renderMode, "render mode");
            light.cullingMask = 1 << 4;
            Assert.AreEqual(1 << 4, light.cullingMask, "culling mask");
            light.alreadyLightmapped = true;
            Assert.IsTrue(light.alreadyLightmapped, "already lightmapped");
            light.color = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), light.color, "all four channels, alpha included");
            Destroy(light);
        }

        public static void PlaceholderPropertiesHoldNothing()
        {
            Light light = NewLight("Lamp", LightType.Point);
            light.zeroFloatA = 5;
            light.zeroFloatB = 5;
            light.trueFlag = false;
            Assert.AreEqual(0.0f, light.zeroFloatA, "zeroFloatA");
            Assert.AreEqual(0.0f, light.zeroFloatB, "zeroFloatB");
            Assert.IsTrue(light.trueFlag, "trueFlag");
            Destroy(light);
        }

        public static void CookiesOfTheWrongKindAreDropped()
        {
            Light spot = NewLight("Spot", LightType.Spot);
            Light sun = NewLight("Sun", LightType.Directional);
            Texture2D wide = new Texture2D(256, 128);
            NativeProbe.StartConsoleCapture();
            spot.cookie = wide;
            string console = NativeProbe.StopConsoleCapture();
            Assert.IsNull(spot.cookie, "a non-square spot cookie");
            Assert.Contains("Spotlight cookies must be square (width and height must be equal)", console, "the error");
            sun.cookie = wide;
            Assert.AreEqual(wide, sun.cookie, "a directional light takes any 2-D cookie");
            sun.cookie = null;
            Assert.IsNull(sun.cookie, "null clears the cookie");
            Destroy(spot, sun);
            VortaEngine.Object.DestroyImmediate(wide, false);
        }

        public static void GetLightsFindsEnabledLightsByTypeAndLayerInOrder()
        {
            Light first = NewLight("First", LightType.Directional);
            Light second = NewLight("Second", LightType.Directional);
            Light masked = NewLight("Masked", LightType.Directional);
            masked.cullingMask = ~(1 << 5);
            Light point = NewLight("Point", LightType.Point);
            Light[] found = Light.GetLights(LightType.Directional, 5);
            Assert.AreEqual(2, found.Length, "the lights whose mask holds layer 5");
            Assert.AreEqual(first, found[0], "registration order");
            Assert.AreEqual(second, found[1], "registration order");
            first.enabled = false;
            found = Light.GetLights(LightType.Directional, 5);
            Assert.AreEqual(1, found.Length, "a disabled light is never returned");
            Assert.AreEqual(0, Light.GetLights(LightType.Spot, 0).Length, "no light of the type: an empty array");
            Assert.AreEqual(0, Light.GetLights(LightType.Directional, 40).Length, "layer 40 matches nothing");
            Destroy(first, second, masked, point);
        }

        public static void ADestroyedLightRaisesNullReference()
        {
            Light light = NewLight("Gone", LightType.Point);
            VortaEngine.Object.DestroyImmediate(light, false);
            Assert.Throws<NullReferenceException>(() => { float r = light.range; }, "reading a destroyed light");
            Assert.Throws<NullReferenceException>(() => light.intensity = 1, "writing a destroyed light");
        }

        public static void LightProbeGroupsHoldNoPositions()
        {
            LightProbeGroup group = new GameObject("Probes").AddComponent("LightProbeGroup") as LightProbeGroup;
            Assert.IsNotNull(group, "a LightProbeGroup component");
            group.probePositions = new Vector3[] { new Vector3(1, 2, 3) };
            Assert.AreEqual(0, group.probePositions.Length, "always an empty array");
            VortaEngine.Object.DestroyImmediate(group.gameObject, false);
        }
    }
}
