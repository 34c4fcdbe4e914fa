using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestComponents
    {
        public static void ShortcutsMatchExactOrDerivedClasses()
        {
            GameObject go = new GameObject("Shortcuts");
            Component light = go.AddComponent("Light");
            Component meshRenderer = go.AddComponent("MeshRenderer");
            Assert.IsTrue(light.light == light, "exact light");
            Assert.IsTrue(light.renderer == meshRenderer, "renderer finds a derived class");
            Assert.IsNull(light.camera, "no camera");
            Assert.IsTrue(light.transform == go.transform, "transform");
            Assert.IsTrue(light.gameObject == go, "game object");
        }

        public static void GetComponentsFromAComponentListEveryMatch()
        {
            GameObject go = new GameObject("Lister");
            Component first = go.AddComponent("Light");
            Component second = go.AddComponent("Camera");
            Component[] behaviours = go.transform.GetComponents(typeof(Behaviour));
            Assert.AreEqual(2, behaviours.Length, "two behaviours");
            Assert.IsTrue(behaviours[0] == first && behaviours[1] == second, "component order");
            Assert.AreEqual(0, go.transform.GetComponents(typeof(GameObject)).Length, "empty, not null");
            Behaviour[] typed = go.transform.GetComponentsGeneric<Behaviour>();
            Assert.AreEqual(typeof(Behaviour[]), typed.GetType(), "typed array");
            Assert.IsTrue(go.transform.GetComponent(typeof(Behaviour)) == first, "first match");
            Assert.IsTrue(go.transform.GetComponentGeneric<Transform>() == go.transform, "generic");
            Assert.Throws<ArgumentException>(() => go.transform.GetComponent(null), "null type");
            Assert.IsTrue(go.transform.GetComponentInChildren(typeof(Behaviour)) == first, "through the game object");
        }

        public static void ActivityThroughAComponent()
        {
            GameObject go = new GameObject("ActiveThroughComponent");
            Transform t = go.transform;
            Assert.IsTrue(t.active, "active");
            t.active = false;
            Assert.IsFalse(go.activeSelf, "deactivated the game object");
            Assert.IsFalse(t.active, "inactive");
            t.active = true;
            Assert.IsTrue(go.activeInHierarchy, "activated again");
        }

        public static void DetachedComponentIsInactiveAndItsOtherMembersRaise()
        {
            Component detached = NativeProbe.CreateDetachedComponent("Light");
            Assert.IsNotNull(detached, "made");
            Assert.IsFalse(detached.active, "a detached component is not active");
            VortaException e = Assert.Throws<VortaException>(() => { Transform t = detached.transform; }, "transform");
            Assert.AreEqual("The component is not attached to any game object!", e.Message, "message");
            Assert.IsNull(detached.gameObject, "no game object: null, not an exception");
            Assert.Throws<VortaException>(() => detached.GetComponent(typeof(Transform)), "GetComponent");
            Assert.Throws<VortaException>(() => { string tag = detached.tag; }, "tag");
            Assert.Throws<VortaException>(() => detached.SendMessageNamed("Anything"), "SendMessage");
            Assert.Throws<VortaException>(() => { Component c = detached.renderer; }, "shortcut");
        }

        public static void DestroyedComponentEqualsNullAndItsMembersRaise()
        {
            GameObject go = new GameObject("Keeper");
            Component light = go.AddComponent("Light");
            VortaEngine.Object.DestroyImmediate(light, false);
            Assert.IsTrue(light == null, "destroyed component equals null");
            Assert.IsNull(go.light, "gone from the game object");
            Assert.IsTrue(go != null, "the game object lives on");
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => { bool a = light.active; }, "active");
            Assert.AreEqual("", e.Message, "empty message");
            Assert.Throws<NullReferenceException>(() => { Transform t = light.transform; }, "transform");
            Assert.Throws<NullReferenceException>(() => light.GetComponents(typeof(Component)), "GetComponents");
            VortaEngine.Object.DestroyImmediate(light, false);
        }

        public static void MessagesWithoutReceiversAreDroppedSilently()
        {
            GameObject go = new GameObject("Silent");
            NativeProbe.StartConsoleCapture();
            go.transform.SendMessageNamed("NobodyListens");
            go.transform.SendMessageWithOptions("NobodyListens", SendMessageOptions.ReceiverRequired);
            go.transform.BroadcastMessageNamed("NobodyListens");
            go.transform.SendMessageUpwardsNamed("NobodyListens");
            go.SendMessageWithValue("NobodyListens", 3);
            string log = NativeProbe.StopConsoleCapture();
            Assert.AreEqual("", log, "nothing logged");
        }

        public static void FindObjectsOfTypeReturnsLiveSceneObjectsByInstanceID()
        {
            GameObject older = new GameObject("FindOlder");
            GameObject newer = new GameObject("FindNewer");
            VortaEngine.Object[] found = VortaEngine.Object.FindObjectsOfType(typeof(GameObject));
            int olderIndex = Array.FindIndex(found, o => o == older);
            int newerIndex = Array.FindIndex(found, o => o == newer);
            Assert.IsTrue(olderIndex >= 0 && newerIndex >= 0, "both found");
            Assert.IsTrue(newerIndex < olderIndex, "ascending instance IDs put the newer first");
            Assert.AreEqual(typeof(GameObject[]), found.GetType(), "array of the requested class");
            newer.SetActive(false);
            found = VortaEngine.Object.FindObjectsOfType(typeof(GameObject));
            Assert.AreEqual(-1, Array.FindIndex(found, o => o == newer), "inactive game objects are no scene objects");
            found = VortaEngine.Object.FindObjectsOfTypeIncludingAssets(typeof(GameObject));
            Assert.IsTrue(Array.FindIndex(found, o => o == newer) >= 0, "but are found with assets");
            NativeProbe.StartConsoleCapture();
            VortaEngine.Object[] none = VortaEngine.Object.FindObjectsOfType(typeof(string));
            string log = NativeProbe.StopConsoleCapture();
            Assert.IsNull(none, "not an engine class");
            Assert.Contains("FindAllObjectsOfType: The type has to be derived from VortaEngine.Object. Type is String.", log, "message");
        }
    }
}
