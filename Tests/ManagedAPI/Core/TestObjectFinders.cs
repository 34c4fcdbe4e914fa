using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestObjectFinders
    {
        private static bool Holds(VortaEngine.Object[] found, VortaEngine.Object wanted)
        {
            return Array.FindIndex(found, o => o == wanted) >= 0;
        }

        public static void EachFinderSeesItsOwnShareOfHiddenAndInactiveObjects()
        {
            GameObject plain = new GameObject("FinderPlain");
            GameObject hidden = new GameObject("FinderHidden");
            hidden.hideFlags = HideFlags.DontSave;
            GameObject inactive = new GameObject("FinderInactive");
            inactive.SetActive(false);

            VortaEngine.Object[] scene = VortaEngine.Object.FindObjectsOfType(typeof(GameObject));
            VortaEngine.Object[] withAssets = VortaEngine.Object.FindObjectsOfTypeIncludingAssets(typeof(GameObject));
            VortaEngine.Object[] all = VortaEngine.Object.FindObjectsOfTypeAll(typeof(GameObject));

            Assert.IsTrue(Holds(scene, plain) && Holds(withAssets, plain) && Holds(all, plain), "a plain object is found by all three");
            Assert.IsFalse(Holds(scene, inactive), "scene objects are active");
            Assert.IsTrue(Holds(withAssets, inactive) && Holds(all, inactive), "inactive objects are found with assets");
            Assert.IsFalse(Holds(withAssets, hidden), "the don't-save flag hides an object from the asset search");
            Assert.IsTrue(Holds(all, hidden), "but not from the search for everything");
            Assert.AreEqual(typeof(GameObject[]), all.GetType(), "array of the requested class");
            VortaEngine.Object[] viaResources = Resources.FindObjectsOfTypeAll(typeof(GameObject));
            Assert.AreEqual(all.Length, viaResources.Length, "the resources call is the same search");
            for (int i = 0; i < all.Length; i++)
                Assert.IsTrue(all[i] == viaResources[i], "same order");
        }

        public static void FindObjectsOfTypeAllRefusesTypesThatAreNoEngineClass()
        {
            NativeProbe.StartConsoleCapture();
            VortaEngine.Object[] strings = VortaEngine.Object.FindObjectsOfTypeAll(typeof(string));
            VortaEngine.Object[] none = Resources.FindObjectsOfTypeAll(null);
            string log = NativeProbe.StopConsoleCapture();
            Assert.IsNull(strings, "not derived from Object");
            Assert.IsNull(none, "no type");
            Assert.Contains("FindAllObjectsOfType: The type has to be derived from VortaEngine.Object. Type is String.", log, "not an engine class");
            Assert.Contains("FindAllObjectsOfType: Invalid Type", log, "no type");
        }

        public static void FindFirstObjectOfTypeIsTheLowestInstanceID()
        {
            GameObject older = new GameObject("FirstOlder");
            GameObject newer = new GameObject("FirstNewer");
            Assert.IsTrue(newer.transform == VortaEngine.Object.FindFirstObjectOfTypeGeneric<Transform>(), "run-time IDs fall: the newest comes first");
            Assert.IsTrue(older.instanceIdentifier > newer.instanceIdentifier, "IDs count down");
        }

        public static void DontDestroyOnLoadKeepsTheObjectAndIgnoresNullAndDestroyedObjects()
        {
            GameObject kept = new GameObject("Kept");
            GameObject keptByApplication = new GameObject("KeptByApplication");
            GameObject doomed = new GameObject("DoomedBeforeKeep");
            VortaEngine.Object.DestroyImmediateNoFlag(doomed);
            int before = NativeProbe.LevelLoadSurvivorCount();

            VortaEngine.Object.DontDestroyOnLoad(kept);
            Application.DontDestroyOnLoad(keptByApplication);
            VortaEngine.Object.DontDestroyOnLoad(null);
            Application.DontDestroyOnLoad(doomed);

            Assert.IsTrue(NativeProbe.IsKeptAcrossLevelLoads(kept.instanceIdentifier), "kept through Object");
            Assert.IsTrue(NativeProbe.IsKeptAcrossLevelLoads(keptByApplication.instanceIdentifier), "kept through Application");
            Assert.AreEqual(before + 2, NativeProbe.LevelLoadSurvivorCount(), "null and destroyed objects add nothing");
        }

        public static void BuiltinResourceLookupChecksItsArgumentsFirst()
        {
            NullReferenceException noType = Assert.Throws<NullReferenceException>(() => Resources.GetBuiltinResource(null, "Arial.ttf"), "null type");
            Assert.AreEqual("(null)", noType.Message, "null type message");
            ArgumentException noPath = Assert.Throws<ArgumentException>(() => Resources.GetBuiltinResource(typeof(GameObject), ""), "empty path");
            Assert.AreEqual("Invalid path", noPath.Message, "empty path message");
            NativeProbe.StartConsoleCapture();
            VortaEngine.Object missing = Resources.GetBuiltinResource(typeof(GameObject), "Arial.ttf");
            VortaEngine.Object notEngine = Resources.GetBuiltinResource(typeof(string), "Arial.ttf");
            string log = NativeProbe.StopConsoleCapture();
            Assert.IsNull(missing, "no such resource for that class");
            Assert.IsNull(notEngine, "not an engine class");
            Assert.AreEqual("", log, "misses are silent");
        }
    
        public static void BuiltinResourceIsReturnedOnlyAsAClassThatDerivesFromTheType()
        {
            ScheduledTarget skin = BehaviourProbe.Add<ScheduledTarget>();
            // The GUI skin is the one built-in resource stored as a script component.
            NativeProbe.RegisterBuiltinResource(11000, skin);
            Assert.IsTrue(skin == Resources.GetBuiltinResource(typeof(MonoBehaviour), "GameSkin/GameSkin.guiskin"), "as the engine class");
            Assert.IsTrue(skin == Resources.GetBuiltinResource(typeof(ScheduledTarget), "GameSkin/GameSkin.guiskin"), "as its own script class");
            Assert.IsNull(Resources.GetBuiltinResource(typeof(NeedsNothing), "GameSkin/GameSkin.guiskin"), "a script class it does not derive from");
            Assert.IsNull(Resources.GetBuiltinResource(typeof(Behaviour), "GameSkin/GameSkin.guiskin"), "the name is registered under another class");
            BehaviourProbe.DestroyGameObject(skin);
        }
}
}
