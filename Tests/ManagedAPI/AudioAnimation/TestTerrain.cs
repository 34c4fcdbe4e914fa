using System;
using System.Collections.Generic;
using VortaEngine;
using Object = VortaEngine.Object;

namespace VortaEngineTests
{
    // The terrain component, the tree component and the wind zone in the engine host: defaults and
    // the settings the native side keeps its own way, the active terrains, the static helpers and
    // every member of a destroyed terrain.
    public static class TestTerrain
    {
        private static Terrain MakeTerrain(string name)
        {
            GameObject gameObject = new GameObject(name);
            return (Terrain)gameObject.AddComponentOfType(typeof(Terrain));
        }

        private static void Near(float expected, float actual, float tolerance, string what)
        {
            Assert.IsTrue(Math.Abs(expected - actual) <= tolerance, what + ": expected " + expected + ", got " + actual);
        }

        private static void DestroyAll(params Object[] objects)
        {
            foreach (Object o in objects)
                if (o != null)
                    Object.DestroyImmediate(o, false);
        }

        public static void ANewTerrainReportsItsDefaults()
        {
            Terrain terrain = MakeTerrain("defaults");
            try
            {
                Assert.AreEqual(5000.0f, terrain.treeDistance, "treeDistance");
                Assert.AreEqual(50.0f, terrain.treeBillboardDistance, "treeBillboardDistance");
                Assert.AreEqual(5.0f, terrain.treeCrossFadeLength, "treeCrossFadeLength");
                Assert.AreEqual(50, terrain.treeMaximumFullLODCount, "treeMaximumFullLODCount");
                Assert.AreEqual(80.0f, terrain.detailObjectDistance, "detailObjectDistance");
                Assert.AreEqual(1.0f, terrain.detailObjectDensity, "detailObjectDensity");
                Assert.AreEqual(5.0f, terrain.heightmapPixelError, "heightmapPixelError");
                Assert.AreEqual(1000.0f, terrain.basemapDistance, "basemapDistance");
                Assert.AreEqual(0, terrain.heightmapMaximumLOD, "heightmapMaximumLOD");
                Assert.IsTrue(terrain.castShadows, "castShadows");
                Assert.AreEqual(-1, terrain.lightmapIndex, "lightmapIndex");
                Assert.AreEqual(1024, terrain.lightmapSize, "lightmapSize");
                Assert.IsTrue(terrain.drawTreesAndFoliage, "drawTreesAndFoliage");
                Assert.AreEqual(7, terrain.editorRenderFlags, "editorRenderFlags");
                Assert.IsNull(terrain.terrainData, "terrainData");
                Assert.IsNull(terrain.materialTemplate, "materialTemplate");
            }
            finally
            {
                DestroyAll(terrain.gameObject);
            }
        }

        public static void SettingsReadBackAsTheNativeInstanceKeepsThem()
        {
            Terrain terrain = MakeTerrain("settings");
            Material material = new Material(Shader.Find("Diffuse"));
            try
            {
                terrain.splatmapDistance = 300;
                Assert.AreEqual(300.0f, terrain.basemapDistance, "splatmapDistance is basemapDistance");
                terrain.basemapDistance = 250;
                Assert.AreEqual(250.0f, terrain.splatmapDistance, "and back");

                terrain.ShiftLightmapIndex(2);
                Assert.AreEqual(1, terrain.lightmapIndex, "-1 shifted by 2");
                terrain.SetLightmapIndex(5);
                Assert.AreEqual(5, terrain.lightmapIndex, "SetLightmapIndex");

                terrain.detailObjectDensity = 3;
                Assert.AreEqual(1.0f, terrain.detailObjectDensity, "density kept within 0 ... 1");
                terrain.detailObjectDensity = -2;
                Assert.AreEqual(0.0f, terrain.detailObjectDensity, "density kept within 0 ... 1");

                terrain.lightmapSize = 512;
                Assert.AreEqual(1024, terrain.lightmapSize, "the native size is kept");

                terrain.materialTemplate = material;
                Assert.AreEqual(material, terrain.materialTemplate, "material template");
                terrain.materialTemplate = null;
                Assert.IsNull(terrain.materialTemplate, "null clears the template without an exception");

                terrain.castShadows = false;
                terrain.drawTreesAndFoliage = false;
                terrain.editorRenderFlags = 1;
                terrain.treeDistance = 120;
                terrain.heightmapMaximumLOD = 2;
                Assert.IsFalse(terrain.castShadows, "castShadows");
                Assert.IsFalse(terrain.drawTreesAndFoliage, "drawTreesAndFoliage");
                Assert.AreEqual(1, terrain.editorRenderFlags, "editorRenderFlags");
                Assert.AreEqual(120.0f, terrain.treeDistance, "treeDistance");
                Assert.AreEqual(2, terrain.heightmapMaximumLOD, "heightmapMaximumLOD");
            }
            finally
            {
                DestroyAll(terrain.gameObject, material);
            }
        }

        public static void TheActiveTerrainIsTheOneEnabledLast()
        {
            Assert.AreEqual(0, Terrain.activeTerrains.Length, "no enabled terrain: an empty array, not null");
            Assert.IsNull(Terrain.activeTerrain, "none active");
            Terrain first = MakeTerrain("first");
            Terrain second = MakeTerrain("second");
            try
            {
                Assert.AreEqual(second, Terrain.activeTerrain, "the one enabled last");
                Terrain[] both = Terrain.activeTerrains;
                Assert.AreEqual(2, both.Length, "both listed");
                Assert.AreEqual(first, both[0], "in the order they were enabled");
                Assert.AreEqual(second, both[1], "in the order they were enabled");

                second.enabled = false;
                Assert.IsNull(Terrain.activeTerrain, "disabling the active one leaves none active");
                Assert.AreEqual(1, Terrain.activeTerrains.Length, "the other is still listed");
                Assert.AreEqual(first, Terrain.activeTerrains[0], "the other is still listed");
            }
            finally
            {
                DestroyAll(first.gameObject, second.gameObject);
            }
            Assert.AreEqual(0, Terrain.activeTerrains.Length, "destroyed terrains leave the list");
        }

        public static void CreateTerrainGameObjectJoinsTheDataToATerrainAndItsCollider()
        {
            TerrainData data = new TerrainData();
            GameObject made = Terrain.CreateTerrainGameObject(data);
            try
            {
                Terrain terrain = made.GetComponent(typeof(Terrain)) as Terrain;
                TerrainCollider collider = made.GetComponent(typeof(TerrainCollider)) as TerrainCollider;
                Assert.IsNotNull(terrain, "a terrain");
                Assert.IsNotNull(collider, "a terrain collider");
                Assert.AreEqual(data, terrain.terrainData, "the terrain's data");
                Assert.AreEqual(data, collider.terrainData, "the collider's data");
                Assert.IsTrue(data.HasUser(made), "the enabled terrain is a user of its data");
                Assert.AreEqual(terrain, Terrain.activeTerrain, "and the active terrain");
            }
            finally
            {
                DestroyAll(made, data);
            }
        }

        public static void ReconnectTerrainDataEnablesAgainWhatItsDataDoesNotKnow()
        {
            TerrainData data = new TerrainData();
            Terrain withData = MakeTerrain("with data");
            Terrain withoutData = MakeTerrain("without data");
            try
            {
                // Setting the data only stores it: the data learns of the terrain when it is enabled.
                withData.terrainData = data;
                Assert.IsFalse(data.HasUser(withData.gameObject), "not a user yet");
                Terrain.ReconnectTerrainData();
                Assert.IsTrue(data.HasUser(withData.gameObject), "a user once reconnected");
                List<Terrain> active = new List<Terrain>(Terrain.activeTerrains);
                Assert.IsTrue(active.Contains(withData), "enabled again");
                Assert.IsFalse(active.Contains(withoutData), "a terrain without data is disabled, not enabled again");
            }
            finally
            {
                DestroyAll(withData.gameObject, withoutData.gameObject, data);
            }
        }

        public static void QueriesAndEditsReachTheTerrainData()
        {
            TerrainData data = new TerrainData();
            Terrain terrain = MakeTerrain("queries");
            Terrain neighbour = MakeTerrain("neighbour");
            try
            {
                data.size = new Vector3(64, 20, 64);
                float[,] heights = new float[33, 33];
                for (int y = 0; y < 33; ++y)
                    for (int x = 0; x < 33; ++x)
                        heights[y, x] = x / 32.0f * 0.5f;
                data.SetHeights(0, 0, heights);
                terrain.terrainData = data;
                terrain.transform.position = new Vector3(10, 3, -4);

                Assert.AreEqual(new Vector3(10, 3, -4), terrain.GetPosition(), "the game object's position");
                // Relative to the terrain itself: the terrain's own height is not added.
                Near(data.GetInterpolatedHeight(0.5f, 0.25f), terrain.SampleHeight(new Vector3(42, 99, 12)), 1e-4f,
                     "height under the point");

                TreeInstance tree = new TreeInstance();
                tree.position = new Vector3(0.5f, 0.9f, 0.5f);
                tree.widthScale = 1;
                tree.heightScale = 1;
                terrain.AddTreeInstance(tree);
                Assert.AreEqual(1, data.treeInstances.Length, "one tree");
                Near(data.GetInterpolatedHeight(0.5f, 0.5f) / 20.0f, data.treeInstances[0].position.y, 1e-5f,
                     "standing on the terrain");
                Assert.AreEqual(0, terrain.RemoveTrees(new Vector2(0.1f, 0.1f), 0.1f, -1), "none that far");
                Assert.AreEqual(1, terrain.RemoveTrees(new Vector2(0.5f, 0.5f), 0.1f, -1), "the one near");
                Assert.AreEqual(0, data.treeInstances.Length, "gone");

                // Enabled again, the terrain is a user of its data and hears of its changes through
                // its own "OnTerrainChanged", without a complaint about the message's argument.
                terrain.enabled = false;
                terrain.enabled = true;
                Assert.IsTrue(data.HasUser(terrain.gameObject), "a user");
                List<string> logged = LogCapture.During(() =>
                {
                    data.SetHeights(0, 0, heights);
                    data.RefreshPrototypes();
                });
                Assert.AreEqual("", String.Join("|", logged.ToArray()), "the changes reach the terrain quietly");

                terrain.SetNeighbors(null, neighbour, null, null);
                terrain.ApplyDelayedHeightmapModification();
                terrain.Flush();
            }
            finally
            {
                DestroyAll(terrain.gameObject, neighbour.gameObject, data);
            }
        }

        public static void EveryMemberOfADestroyedTerrainRaisesANullReference()
        {
            Terrain live = MakeTerrain("neighbour");
            Terrain terrain = MakeTerrain("destroyed");
            GameObject holder = terrain.gameObject;
            TerrainData data = new TerrainData();
            terrain.terrainData = data;
            terrain.enabled = false;
            terrain.enabled = true;
            Assert.IsTrue(data.HasUser(holder), "a user while enabled");
            Object.DestroyImmediate(terrain, false);
            Vector3 point = Vector3.zero;
            Dictionary<string, Action> members = new Dictionary<string, Action>
            {
                { "terrainData get", () => { TerrainData d = terrain.terrainData; } },
                { "terrainData set", () => terrain.terrainData = data },
                { "treeDistance", () => { float v = terrain.treeDistance; } },
                { "treeBillboardDistance", () => terrain.treeBillboardDistance = 1 },
                { "treeCrossFadeLength", () => { float v = terrain.treeCrossFadeLength; } },
                { "treeMaximumFullLODCount", () => terrain.treeMaximumFullLODCount = 1 },
                { "detailObjectDistance", () => { float v = terrain.detailObjectDistance; } },
                { "detailObjectDensity", () => terrain.detailObjectDensity = 0.5f },
                { "heightmapPixelError", () => { float v = terrain.heightmapPixelError; } },
                { "heightmapMaximumLOD", () => terrain.heightmapMaximumLOD = 1 },
                { "basemapDistance", () => { float v = terrain.basemapDistance; } },
                { "splatmapDistance", () => terrain.splatmapDistance = 1 },
                { "castShadows", () => { bool v = terrain.castShadows; } },
                { "lightmapIndex", () => terrain.lightmapIndex = 1 },
                { "lightmapSize", () => { int v = terrain.lightmapSize; } },
                { "drawTreesAndFoliage", () => terrain.drawTreesAndFoliage = false },
                { "materialTemplate", () => { Material m = terrain.materialTemplate; } },
                { "editorRenderFlags", () => terrain.editorRenderFlags = 3 },
                { "SetLightmapIndex", () => terrain.SetLightmapIndex(2) },
                { "ShiftLightmapIndex", () => terrain.ShiftLightmapIndex(2) },
                { "SampleHeight", () => terrain.SampleHeight(point) },
                { "ApplyDelayedHeightmapModification", () => terrain.ApplyDelayedHeightmapModification() },
                { "AddTreeInstance", () => terrain.AddTreeInstance(new TreeInstance()) },
                { "SetNeighbors", () => terrain.SetNeighbors(live, null, null, null) },
                { "GetPosition", () => terrain.GetPosition() },
                { "Flush", () => terrain.Flush() },
                { "RemoveTrees", () => terrain.RemoveTrees(Vector2.zero, 1, -1) },
            };
            try
            {
                foreach (KeyValuePair<string, Action> member in members)
                    Assert.Throws<NullReferenceException>(member.Value, member.Key + " after OnDestroy");
                // A live terrain naming the destroyed one as a neighbour takes it as none.
                live.SetNeighbors(terrain, null, null, null);
                Assert.IsFalse(data.HasUser(holder), "the destroyed terrain left its data's users");
                Assert.AreEqual(1, Terrain.activeTerrains.Length, "and the terrain manager's list");
            }
            finally
            {
                DestroyAll(live.gameObject, holder, data);
            }
        }

        public static void ATreeHasNoDataAndADestroyedTreeRaises()
        {
            GameObject gameObject = new GameObject("tree");
            Tree tree = (Tree)gameObject.AddComponentOfType(typeof(Tree));
            Assert.IsNull(tree.data, "a tree keeps no data");
            tree.data = null;
            Assert.IsNull(tree.data, "and writing stores nothing");
            Object.DestroyImmediate(tree, false);
            Assert.Throws<NullReferenceException>(() => { ScriptableObject d = tree.data; }, "get on a destroyed tree");
            Assert.Throws<NullReferenceException>(() => tree.data = null, "set on a destroyed tree");
            DestroyAll(gameObject);
        }

        public static void AWindZoneStoresEachPropertyAndAnyModeAboveOneAsWritten()
        {
            GameObject gameObject = new GameObject("wind");
            WindZone zone = (WindZone)gameObject.AddComponentOfType(typeof(WindZone));
            try
            {
                Assert.AreEqual(WindZoneMode.Directional, zone.mode, "a new zone is directional");
                zone.mode = WindZoneMode.Spherical;
                Assert.AreEqual(WindZoneMode.Spherical, zone.mode, "spherical");
                zone.mode = (WindZoneMode)2;
                Assert.AreEqual(2, (int)zone.mode, "2 is kept as written (the wind treats it as spherical)");
                zone.radius = 7;
                zone.windMain = 2;
                zone.windTurbulence = 0.25f;
                zone.windPulseMagnitude = 0.75f;
                zone.windPulseFrequency = 0.125f;
                Assert.AreEqual(7.0f, zone.radius, "radius");
                Assert.AreEqual(2.0f, zone.windMain, "windMain");
                Assert.AreEqual(0.25f, zone.windTurbulence, "windTurbulence");
                Assert.AreEqual(0.75f, zone.windPulseMagnitude, "windPulseMagnitude");
                Assert.AreEqual(0.125f, zone.windPulseFrequency, "windPulseFrequency");
                Object.DestroyImmediate(zone, false);
                Assert.Throws<NullReferenceException>(() => { float r = zone.radius; }, "a destroyed zone raises");
            }
            finally
            {
                DestroyAll(gameObject);
            }
        }
    }
}
