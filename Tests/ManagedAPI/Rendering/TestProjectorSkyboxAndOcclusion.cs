using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestProjectorSkyboxAndOcclusion
    {
        private static T Add<T>(string className, bool active = true) where T : Component
        {
            GameObject gameObject = new GameObject(className);
            gameObject.SetActive(active);
            return gameObject.AddComponent(className) as T;
        }

        public static void ProjectorSettingsAreStoredAsScriptsSetThem()
        {
            Projector projector = Add<Projector>("Projector");
            Assert.IsNotNull(projector, "a Projector component");
            Assert.AreEqual(0.1f, projector.nearClipPlane, "near by default");
            Assert.AreEqual(100.0f, projector.farClipPlane, "far by default");
            Assert.AreEqual(60.0f, projector.fieldOfView, "field of view by default");
            Assert.AreEqual(1.0f, projector.aspectRatio, "aspect by default");
            Assert.IsFalse(projector.orthographic, "perspective by default");
            Assert.AreEqual(10.0f, projector.orthographicSize, "orthographic size by default");
            Assert.AreEqual(0, projector.ignoreLayers, "no layer ignored");
            Assert.IsNull(projector.material, "no material");

            projector.nearClipPlane = 0;
            projector.farClipPlane = -3;
            projector.fieldOfView = 0;
            projector.aspectRatio = 2.5f;
            projector.ignoreLayers = 1 << 9;
            Assert.AreEqual(0.0f, projector.nearClipPlane, "near 0 is kept until the next load");
            Assert.AreEqual(-3.0f, projector.farClipPlane, "far stored unchecked");
            Assert.AreEqual(0.0f, projector.fieldOfView, "field of view stored unchecked");
            Assert.AreEqual(2.5f, projector.aspectRatio, "aspect");
            Assert.AreEqual(1 << 9, projector.ignoreLayers, "ignored layers");

            var aliases = new[]
            {
                new { set = (Action)(() => projector.orthographic = true), orthographic = true, size = 10.0f },
                new { set = (Action)(() => projector.orthographicAlias = false), orthographic = false, size = 10.0f },
                new { set = (Action)(() => projector.orthographicSize = 4), orthographic = false, size = 4.0f },
                new { set = (Action)(() => projector.orthographicSizeAlias = 7), orthographic = false, size = 7.0f },
                new { set = (Action)(() => projector.orthographicAlias = true), orthographic = true, size = 7.0f },
            };
            foreach (var a in aliases)
            {
                a.set();
                Assert.AreEqual(a.orthographic, projector.orthographic, "orthographic");
                Assert.AreEqual(a.orthographic, projector.orthographicAlias, "its alias reads the same");
                Assert.AreEqual(a.size, projector.orthographicSize, "size");
                Assert.AreEqual(a.size, projector.orthographicSizeAlias, "its alias reads the same");
            }

            Material material = new Material("Shader \"Managed/Plain\" { SubShader { Pass { } } }");
            projector.material = material;
            Assert.IsTrue(projector.material == material, "the material");
            projector.material = null;
            Assert.IsNull(projector.material, "and none again");
        }

        public static void ASkyboxKeepsItsMaterial()
        {
            Skybox skybox = Add<Skybox>("Skybox");
            Assert.IsNotNull(skybox, "a Skybox component");
            Assert.IsNull(skybox.material, "none at first");
            Material material = new Material("Shader \"Managed/Plain\" { SubShader { Pass { } } }");
            skybox.material = material;
            Assert.IsTrue(skybox.material == material, "the material");
            skybox.material = null;
            Assert.IsNull(skybox.material, "none again");
        }

        public static void OcclusionAreasAndPortalsKeepTheirValues()
        {
            OcclusionArea area = Add<OcclusionArea>("OcclusionArea");
            Assert.IsNotNull(area, "an OcclusionArea component");
            area.center = new Vector3(1, -2, 3.5f);
            area.size = new Vector3(-4, 0, 1e-7f);
            Assert.AreEqual(new Vector3(1, -2, 3.5f), area.center, "centre copied unchanged");
            Assert.AreEqual(new Vector3(-4, 0, 1e-7f), area.size, "size copied unchanged");

            OcclusionPortal portal = Add<OcclusionPortal>("OcclusionPortal", false);
            Assert.IsNotNull(portal, "an OcclusionPortal component");
            portal.open = false;
            Assert.IsFalse(portal.open, "closing an inactive portal stores the value");
            portal.open = true;
            Assert.IsTrue(portal.open, "open again");
        }

        public static void ALensFlareKeepsItsSettingsThroughTheScenesModule()
        {
            LensFlare lensFlare = null;
            List<string> seen = LogCapture.During(() =>
            {
                lensFlare = Add<LensFlare>("LensFlare");
                Assert.IsNotNull(lensFlare, "a LensFlare component");
                Assert.AreEqual(1.0f, lensFlare.brightness, "brightness by default");
                Assert.AreEqual(3.0f, lensFlare.fadeSpeed, "fade speed by default");
                Assert.AreEqual(new Color(1, 1, 1, 0), lensFlare.color, "white, alpha 0, by default");
                Assert.IsNull(lensFlare.flare, "no flare");
                lensFlare.brightness = -2.5f;
                lensFlare.fadeSpeed = 0;
                lensFlare.color = new Color(0.25f, 0.5f, 0.75f, 1.5f);
                lensFlare.flare = null;
                Assert.AreEqual(-2.5f, lensFlare.brightness, "stored unchanged");
                Assert.AreEqual(0.0f, lensFlare.fadeSpeed, "stored unchanged");
                Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1.5f), lensFlare.color, "all four channels unchanged");
                lensFlare.enabled = false;
                lensFlare.color = new Color(1, 0, 0, 1);
                Assert.AreEqual(new Color(1, 0, 0, 1), lensFlare.color, "stored while not registered");
            });
            Assert.AreEqual(0, seen.Count, "nothing logged: " + string.Join("; ", seen.ToArray()));
            VortaEngine.Object.DestroyImmediate(lensFlare.gameObject, false);
        }

        public static void TheFlareClassesHaveTheirShapes()
        {
            var classes = new[]
            {
                new { type = typeof(LensFlare), baseType = typeof(Behaviour) },
                new { type = typeof(Projector), baseType = typeof(Behaviour) },
                new { type = typeof(Skybox), baseType = typeof(Behaviour) },
                new { type = typeof(OcclusionArea), baseType = typeof(Component) },
                new { type = typeof(OcclusionPortal), baseType = typeof(Component) },
                new { type = typeof(Flare), baseType = typeof(VortaEngine.Object) },
            };
            foreach (var c in classes)
            {
                Assert.IsTrue(c.type.BaseType == c.baseType, c.type.Name + " derives from " + c.baseType.Name);
                Assert.IsNotNull(c.type.GetConstructor(Type.EmptyTypes), c.type.Name + " has an empty constructor");
                Assert.AreEqual(0, c.type.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly).Length,
                                c.type.Name + " has no managed fields");
            }
            Assert.IsTrue(typeof(LensFlare).GetProperty("flare").PropertyType == typeof(Flare), "a lens flare draws a Flare");
            Assert.IsTrue(typeof(LensFlare).GetProperty("color").PropertyType == typeof(Color), "in a colour");
        }
    }
}
