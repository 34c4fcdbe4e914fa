using System;
using System.Runtime.CompilerServices;
using VortaEngine;

namespace VortaEngineTests
{
    // A script-defined data object, and a component script that is not one.
    public class SpawnTable : ScriptableObject
    {
        public int count;
        public string label;
    }

    public class SpawnMarker : MonoBehaviour
    {
    }

    public static class TestResourcesAndScriptObjects
    {
        private static SpawnTable s_Kept;

        // Fills a resource table of the tests' own, runs the test and takes it all away again.
        private static void WithResources(Action<GameObject, Texture2D, VortaEngine.Object[]> test)
        {
            ServicesProbe.InstallResources();
            GameObject marker = new GameObject("Marker");
            Texture2D wood = new Texture2D(2, 2);
            VortaEngine.Object[] named =
            {
                NativeProbe.CreateNamedObject("ui"),
                NativeProbe.CreateNamedObject("ui/button"),
                NativeProbe.CreateNamedObject("uiextra/button"),
            };
            ServicesProbe.AddResource("markers/marker", marker);
            ServicesProbe.AddResource("textures/wood", wood);
            ServicesProbe.AddResource("ui", named[0]);
            ServicesProbe.AddResource("ui/button", named[1]);
            ServicesProbe.AddResource("uiextra/button", named[2]);
            try
            {
                test(marker, wood, named);
            }
            finally
            {
                ServicesProbe.RemoveResources();
                VortaEngine.Object.DestroyImmediate(marker, true);
                VortaEngine.Object.DestroyImmediate(wood, true);
                foreach (VortaEngine.Object o in named)
                    NativeProbe.DestroyNative(o.instanceIdentifier);
            }
        }

        public static void LoadFindsAnEntryIgnoringCaseAndByType()
        {
            WithResources((marker, wood, named) =>
            {
                Assert.IsTrue(Resources.Load("Textures/Wood") == wood, "another letter case finds the entry");
                Assert.IsTrue(Resources.Load<Texture2D>("textures/WOOD") == wood, "typed");
                Assert.IsTrue(Resources.Load<GameObject>("markers/marker") == marker, "a game object");
                Assert.IsTrue(Resources.Load<Transform>("Markers/Marker") == marker.transform, "a component of the game object stored there");
                Assert.IsNull(Resources.Load<Texture2D>("markers/marker"), "a type the game object has no component of");
                Assert.IsNull(Resources.Load<GameObject>("textures/wood"), "a type no entry under the path has, and no game object");
                Assert.IsNull(Resources.Load("textures"), "a folder is no entry");
                Assert.IsNull(Resources.Load("textures/wood/"), "nor is a path with more after it");
                Assert.Throws<NullReferenceException>(() => Resources.Load("textures/wood", null), "a null type");
            });
        }

        public static void LoadAllTakesTheFolderAndWhatLiesBelowIt()
        {
            WithResources((marker, wood, named) =>
            {
                Assert.AreEqual(5, Resources.LoadAll("").Length, "the empty folder holds everything");
                Assert.AreEqual(2, Resources.LoadAll("UI").Length, "ui and ui/button, not uiextra/button");
                VortaEngine.Object[] below = Resources.LoadAll("ui/");
                Assert.AreEqual(1, below.Length, "ui/ holds ui/button only");
                Assert.IsTrue(below[0] == named[1], "ui/button");
                Texture2D[] textures = Resources.LoadAll<Texture2D>("");
                Assert.AreEqual(1, textures.Length, "one texture");
                Assert.IsTrue(textures[0] == wood, "the texture");
                Transform[] transforms = Resources.LoadAll<Transform>("markers");
                Assert.AreEqual(1, transforms.Length, "the marker's transform");
                GameObject[] none = Resources.LoadAll<GameObject>("ui");
                Assert.IsNotNull(none, "an array, not null");
                Assert.AreEqual(0, none.Length, "nothing of that type");
                Assert.Throws<InvalidCastException>(() => Resources.ConvertObjects<Texture2D>(Resources.LoadAll("ui")), "elements not of the type");
                Assert.Throws<NullReferenceException>(() => Resources.LoadAll("ui", null), "a null type");
            });
        }

        public static void WithoutAResourceTableNothingIsFound()
        {
            Assert.IsNull(Resources.Load("textures/wood"), "no entry");
            Assert.AreEqual(0, Resources.LoadAll<Texture2D>("").Length, "no entries");
            Assert.IsNull(Resources.LoadAssetAtPath<Texture2D>("Assets/wood.png"), "no asset database in the player");
        }

        public static void UnloadAssetDestroysTheNativeObjectAtOnce()
        {
            VortaEngine.Object asset = NativeProbe.CreateNamedObject("asset");
            int id = asset.instanceIdentifier;
            Resources.UnloadAsset(asset);
            Assert.AreEqual("(gone)", NativeProbe.NativeName(id), "destroyed");
            Resources.UnloadAsset(null);
            Resources.UnloadAsset(asset);
        }

        public static void UnloadingASceneObjectUnlinksItFromItsHierarchy()
        {
            GameObject root = new GameObject("UnloadRoot");
            GameObject child = new GameObject("UnloadChild");
            child.transform.parent = root.transform;
            Transform childTransform = child.transform;
            Component light = root.AddComponent("Light");
            Resources.UnloadAsset(light);
            Assert.IsTrue(light == null, "the component is gone");
            Assert.IsNull(root.light, "and its game object no longer lists it");

            NativeProbe.StartConsoleCapture();
            Resources.UnloadAsset(root.transform);
            Assert.Contains("Can't destroy Transform component of 'UnloadRoot'", NativeProbe.StopConsoleCapture(), "a transform is refused");
            Assert.IsTrue(root.transform.gameObject == root, "and stays with its game object");

            Resources.UnloadAsset(root);
            Assert.IsTrue(root == null, "the game object is gone");
            Assert.IsTrue(childTransform == null, "with its children");
            foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(Transform)))
                Assert.IsFalse(((Transform)found).gameObject.name.StartsWith("Unload"), "no transform is left behind");
        }

        public static void CreateInstanceMakesALiveScriptObject()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("SpawnTable"), "a script");
            SpawnTable generic = ScriptableObject.CreateInstance<SpawnTable>();
            ScriptableObject byName = ScriptableObject.CreateInstance("SpawnTable");
            ScriptableObject byType = ScriptableObject.CreateInstance(typeof(SpawnTable));
            foreach (ScriptableObject made in new ScriptableObject[] { generic, byName, byType })
            {
                Assert.IsTrue(made, "alive");
                Assert.IsTrue(made is SpawnTable, "of the class");
                Assert.IsTrue(made.instanceIdentifier != 0, "with an engine object");
                made.SetDirty();
            }
            Assert.IsTrue(generic.instanceIdentifier != byName.instanceIdentifier, "separate objects");
            VortaEngine.Object.DestroyImmediate(byName, true);
            Assert.Throws<NullReferenceException>(byName.SetDirty, "a destroyed receiver");
            VortaEngine.Object.DestroyImmediate(generic, true);
            VortaEngine.Object.DestroyImmediate(byType, true);
        }

        public static void CreateInstanceExplainsWhatItCannotMake()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("SpawnMarker"), "a component script");
            var cases = new[]
            {
                new { name = "NoSuchScript", message = "Instance of NoSuchScript couldn't be created because there is no script with that name." },
                new { name = "SpawnMarker", message = "Instance of SpawnMarker couldn't be created. The the script class needs to derive from ScriptableObject." },
            };
            foreach (var c in cases)
            {
                NativeProbe.StartConsoleCapture();
                ScriptableObject made = ScriptableObject.CreateInstance(c.name);
                string console = NativeProbe.StopConsoleCapture();
                Assert.IsNull(made, c.name + ": nothing made");
                Assert.Contains(c.message, console, c.name + ": the reason");
            }
            Assert.Throws<NullReferenceException>(() => ScriptableObject.CreateInstance((Type)null), "a null type");
        }

        public static void NewWarnsOnceAndStillGivesAUsableObject()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("SpawnTable"), "a script");
            NativeProbe.StartConsoleCapture();
            SpawnTable made = new SpawnTable();
            string console = NativeProbe.StopConsoleCapture();
            string warning = "VortaEngineTests.SpawnTable must be instantiated using the ScriptableObject.CreateInstance method instead of new SpawnTable.";
            Assert.Contains(warning, console, "the warning");
            Assert.AreEqual(console.IndexOf(warning), console.LastIndexOf(warning), "once");
            Assert.IsTrue(made, "alive");
            Assert.IsTrue(made.instanceIdentifier != 0, "with an engine object");
            VortaEngine.Object.DestroyImmediate(made, true);
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        private static int KeepNewTable(int count, string label)
        {
            s_Kept = ScriptableObject.CreateInstance<SpawnTable>();
            s_Kept.count = count;
            s_Kept.label = label;
            return s_Kept.instanceIdentifier;
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        private static int NewLooseTable()
        {
            SpawnTable loose = ScriptableObject.CreateInstance<SpawnTable>();
            loose.count = 99;
            return loose.instanceIdentifier;
        }

        public static void AScriptObjectAStaticFieldKeepsSurvivesTheUnusedAssetCollectionWithItsState()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("SpawnTable"), "a script");
            int kept = KeepNewTable(3, "kept");
            int loose = NewLooseTable();
            try
            {
                NativeProbe.StartConsoleCapture();
                AsyncOperation operation = Resources.UnloadUnusedAssets();
                Assert.IsTrue(LevelProbe.RunFramesUntil(() => operation.isDone), "done");
                NativeProbe.StopConsoleCapture();
                Assert.IsTrue(NativeProbe.NativeName(kept) != "(gone)", "kept by the static field");
                Assert.IsTrue(s_Kept, "its managed object still alive");
                Assert.AreEqual(3, s_Kept.count, "its state");
                Assert.AreEqual("kept", s_Kept.label, "its state");
                // The collector scans stacks conservatively: a stale copy of the loose object's
                // address may keep it through one more collection.
                for (int pass = 0; pass < 4 && NativeProbe.NativeName(loose) != "(gone)"; pass++)
                {
                    NativeProbe.StartConsoleCapture();
                    AsyncOperation again = Resources.UnloadUnusedAssets();
                    LevelProbe.RunFramesUntil(() => again.isDone);
                    NativeProbe.StopConsoleCapture();
                }
                Assert.AreEqual("(gone)", NativeProbe.NativeName(loose), "nothing references the other one: freed");
            }
            finally
            {
                if (s_Kept)
                    VortaEngine.Object.DestroyImmediate(s_Kept, true);
                s_Kept = null;
                LevelProbe.Uninstall();
            }
        }
    }
}
