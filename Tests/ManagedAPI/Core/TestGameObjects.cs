using System;
using VortaEngine;

namespace VortaEngineTests
{
    // Destroys its game object or itself when woken as a copy, as a script guarding against
    // duplicates does.
    public class DuplicateGuard : MonoBehaviour
    {
        public static string onCopy = "";

        void Awake()
        {
            if (onCopy == "game object")
                VortaEngine.Object.DestroyImmediate(gameObject, false);
            else if (onCopy == "component")
                VortaEngine.Object.DestroyImmediate(this, false);
        }
    }

    // Takes its game object with it when disabled, as a script cleaning up after itself does.
    public class DestroyedWhenDisabled : MonoBehaviour
    {
        void OnDisable() { VortaEngine.Object.DestroyImmediate(gameObject, false); }
    }

    // Gives its parent one more component while the hierarchy is destroyed.
    public class AddsToParentOnDestroy : MonoBehaviour
    {
        public static Component added;
        public static bool ran;

        void OnDestroy()
        {
            ran = true;
            added = transform.parent.gameObject.AddComponent("Light");
        }
    }

    public static class TestGameObjects
    {
        public static void ConstructorMakesANamedActiveNodeWithOnlyATransform()
        {
            GameObject unnamed = new GameObject();
            Assert.AreEqual("New Game Object", unnamed.name, "default name");
            Assert.IsTrue(unnamed.activeSelf, "active");
            Component[] all = unnamed.GetComponentsOfType(typeof(Component));
            Assert.AreEqual(1, all.Length, "one component");
            Assert.IsTrue(all[0] is Transform, "the transform");
            Assert.IsTrue(unnamed.transform == all[0], "the transform property finds it");
            Assert.IsTrue(unnamed.transform.gameObject == unnamed, "the transform's game object is the handle itself");
            Assert.IsTrue(object.ReferenceEquals(unnamed, unnamed.transform.gameObject), "one handle per native object");
            Assert.IsTrue(object.ReferenceEquals(unnamed, unnamed.gameObject), "gameObject of a game object");
            Assert.AreEqual("Hero", new GameObject("Hero").name, "given name");
        }

        public static void AddComponentByNameTypeAndPrefix()
        {
            GameObject go = new GameObject("Adder");
            Component camera = go.AddComponent("Camera");
            Assert.IsNotNull(camera, "camera added by name");
            Assert.IsTrue(camera is Behaviour, "a behaviour's handle");
            Assert.IsTrue(go.camera == camera, "the camera shortcut finds it");
            Assert.IsTrue(camera.gameObject == go, "attached to the game object");

            GameObject other = new GameObject("Prefixed");
            Assert.IsNotNull(other.AddComponent("VortaEngine.Light"), "prefix dropped");
            Assert.IsNotNull(other.light, "light shortcut");

            Component added = go.AddComponentOfType(typeof(Behaviour));
            Assert.IsNull(added, "an abstract engine class cannot be added");
            Assert.IsNull(go.AddComponentOfType(null), "null type gives null");
        }

        public static void AddComponentThatCannotBeAddedLogsAndReturnsNull()
        {
            GameObject go = new GameObject("Refuser");
            NativeProbe.StartConsoleCapture();
            Component none = go.AddComponent("NoSuchClassAnywhere");
            Component second = go.AddComponent("Transform");
            string log = NativeProbe.StopConsoleCapture();
            Assert.IsNull(none, "unknown class");
            Assert.Contains("Can't add component because class 'NoSuchClassAnywhere' doesn't exist!", log, "unknown class message");
            Assert.IsNull(second, "second transform");
            Assert.AreEqual(1, go.GetComponentsOfType(typeof(Transform)).Length, "still one transform");
        }

        public static void GetComponentFindsDerivedClassesAndRefusesANullType()
        {
            GameObject go = new GameObject("Finder");
            Component light = go.AddComponent("Light");
            Component camera = go.AddComponent("Camera");
            Assert.IsTrue(go.GetComponent(typeof(Behaviour)) == light, "first behaviour in component order");
            Assert.IsTrue(go.GetComponent(typeof(Transform)) == go.transform, "the transform");
            Assert.IsTrue(go.GetComponentGeneric<Transform>() == go.transform, "generic form");
            ArgumentException e = Assert.Throws<ArgumentException>(() => go.GetComponent(null), "null type");
            Assert.AreEqual("Type can not be null.", e.Message, "message");
            Behaviour[] behaviours = go.GetComponentsGeneric<Behaviour>();
            Assert.AreEqual(2, behaviours.Length, "both behaviours");
            Assert.IsTrue(behaviours[0] == light && behaviours[1] == camera, "in component order");
            Assert.AreEqual(typeof(Behaviour[]), behaviours.GetType(), "typed array");
            Assert.AreEqual(typeof(Component[]), go.GetComponentsOfType(typeof(Behaviour)).GetType(), "untyped array");
            Assert.AreEqual(0, go.GetComponentsOfType(typeof(GameObject)).Length, "no match is an empty array");
        }

        public static void ComponentsOfInactiveObjectsAndChildren()
        {
            GameObject root = new GameObject("Root");
            GameObject child = new GameObject("Child");
            GameObject grandchild = new GameObject("Grandchild");
            child.transform.parent = root.transform;
            grandchild.transform.parent = child.transform;
            Component deep = grandchild.AddComponent("Light");
            Assert.IsTrue(root.GetComponentInChildren(typeof(Behaviour)) == deep, "found two levels down");
            Component own = root.AddComponent("Light");
            Assert.IsTrue(root.GetComponentInChildren(typeof(Behaviour)) == own, "own component first");
            Assert.AreEqual(2, root.GetActiveComponentsInChildren(typeof(Behaviour)).Length, "both while active");

            child.SetActive(false);
            Assert.IsTrue(child.activeSelf == false && grandchild.activeSelf, "own flags");
            Assert.IsFalse(grandchild.activeInHierarchy, "inactive below an inactive parent");
            Assert.AreEqual(1, root.GetActiveComponentsInChildren(typeof(Behaviour)).Length, "inactive subtree left out");
            Assert.AreEqual(2, root.GetComponentsInChildrenOfType(typeof(Behaviour), true).Length, "included when asked");
            Assert.IsTrue(grandchild.GetComponent(typeof(Behaviour)) == deep, "GetComponent ignores activity");
            Assert.AreEqual(1, grandchild.GetComponentsOfType(typeof(Behaviour)).Length, "GetComponentsOfType includes inactive");
            Assert.AreEqual(0, grandchild.GetActiveComponentsInChildren(typeof(Behaviour)).Length, "but active-only does not");
            grandchild.SetActive(true);
            Assert.IsFalse(grandchild.activeInHierarchy, "still inactive in the hierarchy");
        }

        public static void LayersOutsideTheRangeAreRefusedWithTheMessage()
        {
            GameObject go = new GameObject("Layered");
            go.layer = 5;
            NativeProbe.StartConsoleCapture();
            go.layer = 32;
            go.layer = -1;
            string log = NativeProbe.StopConsoleCapture();
            Assert.AreEqual(5, go.layer, "unchanged");
            Assert.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]", log, "message");
        }

        public static void TagsNameNumbersAndUndefinedNamesRaise()
        {
            GameObject go = new GameObject("Tagged");
            Assert.AreEqual("Untagged", go.tag, "default tag");
            go.tag = "Player";
            Assert.AreEqual("Player", go.tag, "set by name");
            Assert.IsTrue(go.CompareTag("Player"), "compare");
            Assert.IsFalse(go.CompareTag("Untagged"), "another tag");
            VortaException e = Assert.Throws<VortaException>(() => go.CompareTag("NotATag"), "undefined name raises");
            Assert.AreEqual("Tag: NotATag is not defined!", e.Message, "message");
            Assert.Throws<VortaException>(() => go.tag = "NotATag", "setting an undefined name raises");
            Assert.AreEqual("Player", go.tag, "unchanged");
            Assert.IsTrue(go.transform.CompareTag("Player"), "component form");
        }

        public static void TagFindersSearchOnlyActiveTaggedObjects()
        {
            GameObject first = new GameObject("FirstRespawn");
            first.tag = "Respawn";
            GameObject second = new GameObject("SecondRespawn");
            second.tag = "Respawn";
            GameObject hidden = new GameObject("HiddenRespawn");
            hidden.tag = "Respawn";
            hidden.SetActive(false);
            GameObject[] found = GameObject.FindGameObjectsWithTag("Respawn");
            Assert.AreEqual(2, found.Length, "active ones only");
            Assert.IsTrue(found[0] == first && found[1] == second, "in list order");
            Assert.IsTrue(GameObject.FindWithTag("Respawn") == first, "first of the list");
            Assert.IsNull(GameObject.FindGameObjectWithTag("Untagged"), "tag 0 finds nothing");
            Assert.AreEqual(0, GameObject.FindGameObjectsWithTag("Untagged").Length, "empty array, not null");
            Assert.Throws<VortaException>(() => GameObject.FindGameObjectsWithTag("NotATag"), "undefined name raises");
            first.SetActive(false);
            second.SetActive(false);
        }

        public static void FindByPathFindsOnlyActiveObjects()
        {
            GameObject root = new GameObject("FindRoot");
            GameObject child = new GameObject("FindChild");
            child.transform.parent = root.transform;
            Assert.IsTrue(GameObject.Find("FindRoot") == root, "by name");
            Assert.IsTrue(GameObject.Find("FindRoot/FindChild") == child, "by path");
            Assert.IsTrue(GameObject.Find("/FindRoot") == root, "root only");
            Assert.IsNull(GameObject.Find("/FindChild"), "a child is no root");
            Assert.IsNull(GameObject.Find(""), "empty name");
            root.SetActive(false);
            Assert.IsNull(GameObject.Find("FindRoot"), "inactive");
            Assert.IsNull(GameObject.Find("FindRoot/FindChild"), "below an inactive parent");
        }

        public static void StaticFlagsAreAlwaysFalse()
        {
            GameObject go = new GameObject("Static");
            go.isStatic = true;
            Assert.IsFalse(go.isStatic, "static");
            Assert.IsFalse(go.isStaticBatchable, "static batchable");
        }

        public static void DestroyedGameObjectEqualsNullAndItsCallsRaise()
        {
            GameObject go = new GameObject("Doomed");
            Transform t = go.transform;
            VortaEngine.Object.DestroyImmediate(go, false);
            Assert.IsTrue(go == null, "game object equals null");
            Assert.IsTrue(t == null, "its transform equals null");
            Assert.IsFalse((object)go == null, "the reference stays");
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => { int l = go.layer; }, "layer of a dead object");
            Assert.AreEqual("", e.Message, "empty message");
            Assert.Throws<NullReferenceException>(() => go.SetActive(true), "SetActive");
            Assert.Throws<NullReferenceException>(() => go.AddComponent("Light"), "AddComponent");
            Assert.Throws<NullReferenceException>(() => go.GetComponent(typeof(Transform)), "GetComponent");
            Assert.Throws<NullReferenceException>(() => { bool s = go.isStatic; }, "isStatic still converts");
            Assert.Throws<NullReferenceException>(() => { Vector3 p = t.position; }, "position of a dead transform");
            Assert.Throws<NullReferenceException>(() => { GameObject g = t.gameObject; }, "component members raise too");
        }

        public static void DestroyTakesEffectAtTheDelayedCallPass()
        {
            GameObject go = new GameObject("Delayed");
            GameObject child = new GameObject("DelayedChild");
            child.transform.parent = go.transform;
            Component childLight = child.AddComponent("Light");
            VortaEngine.Object.DestroyZeroDelay(go);
            Assert.IsTrue(go != null, "alive until the delayed-call pass");
            Assert.IsFalse(NativeProbe.IsBehaviourEnabled(childLight), "direct children's behaviours are disabled at once");
            NativeProbe.RunDelayedCalls();
            Assert.IsTrue(go == null, "destroyed game object equals null");
            Assert.IsTrue(child == null && childLight == null, "with its hierarchy");
            VortaEngine.Object.DestroyZeroDelay(go);
            VortaEngine.Object.DestroyObjectZeroDelay(null);
            NativeProbe.RunDelayedCalls();

            GameObject later = new GameObject("Later");
            VortaEngine.Object.Destroy(later, 1000.0f);
            NativeProbe.RunDelayedCalls();
            Assert.IsTrue(later != null, "a delay keeps it until its time");
        }

        public static void ABehaviourDisabledByDestroyMayDestroyItsGameObjectAtOnce()
        {
            foreach (bool destroyTheParent in new bool[] { false, true })
            {
                GameObject parent = new GameObject("DisablingParent");
                GameObject go = new GameObject("Disabling");
                go.transform.parent = parent.transform;
                go.AddComponentOfType(typeof(DestroyedWhenDisabled));
                Component light = go.AddComponent("Light");
                VortaEngine.Object.DestroyZeroDelay(destroyTheParent ? parent : go);
                string what = destroyTheParent ? "through the parent" : "itself";
                Assert.IsTrue(go == null && light == null, what + ": gone at once with its other components");
                Assert.IsTrue(parent != null, what + ": the parent waits for the delayed-call pass");
                NativeProbe.RunDelayedCalls();
                Assert.AreEqual(destroyTheParent, parent == null, what + ": the parent goes only when destroyed");
                VortaEngine.Object.DestroyImmediate(parent, false);
            }
        }

        public static void ComponentsCannotBeAddedToAGameObjectBeingDestroyed()
        {
            GameObject parent = new GameObject("BeingDestroyed");
            GameObject child = new GameObject("BeingDestroyedChild");
            child.transform.parent = parent.transform;
            child.AddComponentOfType(typeof(AddsToParentOnDestroy));
            AddsToParentOnDestroy.ran = false;
            NativeProbe.StartConsoleCapture();
            VortaEngine.Object.DestroyImmediate(parent, false);
            string console = NativeProbe.StopConsoleCapture();
            Assert.IsTrue(AddsToParentOnDestroy.ran, "OnDestroy ran");
            Assert.IsNull(AddsToParentOnDestroy.added, "nothing added");
            Assert.Contains("Can't add component 'Light' to BeingDestroyed because the game object is being destroyed.", console, "message");
            Assert.IsTrue(parent == null && child == null, "the whole hierarchy is gone");
        }

        public static void InstantiateCopiesTheHierarchyUnderTheCloneName()
        {
            GameObject original = new GameObject("Original");
            GameObject child = new GameObject("OriginalChild");
            child.transform.parent = original.transform;
            original.AddComponent("Light");
            GameObject copy = (GameObject)VortaEngine.Object.Instantiate(original);
            Assert.AreEqual("Original(Clone)", copy.name, "clone name");
            Assert.IsTrue(copy != original, "a new object");
            Assert.AreEqual(1, copy.transform.childCount, "the child is copied");
            Assert.IsTrue(copy.transform.GetChild(0) != child.transform, "as a new transform");
            Assert.IsNotNull(copy.light, "components are copied");
            GameObject copyOfCopy = (GameObject)VortaEngine.Object.Instantiate(copy);
            Assert.AreEqual("Original(Clone)(Clone)", copyOfCopy.name, "copying a copy appends again");

            Component placed = (Component)VortaEngine.Object.InstantiateAt(original.light, new Vector3(1, 2, 3),
                                                                          Quaternion.AngleAxis(90, Vector3.axisY));
            Assert.IsTrue(placed.gameObject != original, "a component's copy sits on the copied game object");
            Vector3 position = placed.transform.position;
            Assert.IsTrue(position == new Vector3(1, 2, 3), "placed at the position");
            Assert.IsTrue(placed.transform.rotation == Quaternion.AngleAxis(90, Vector3.axisY), "with the rotation");

            Assert.Throws<ArgumentException>(() => VortaEngine.Object.InstantiateAt(null, Vector3.zero, Quaternion.identity), "null source");
            VortaEngine.Object.DestroyImmediate(original, false);
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => VortaEngine.Object.Instantiate(original), "destroyed source");
            Assert.AreEqual("", e.Message, "empty message");
        }

        public static void InstantiateGivesNullWhenTheCopysAwakeDestroysIt()
        {
            GameObject original = new GameObject("Guarded");
            DuplicateGuard guard = (DuplicateGuard)original.AddComponentOfType(typeof(DuplicateGuard));
            try
            {
                foreach (string onCopy in new string[] { "game object", "component" })
                {
                    DuplicateGuard.onCopy = onCopy;
                    GameObject copy = (GameObject)VortaEngine.Object.Instantiate(original);
                    if (onCopy == "game object")
                        Assert.IsTrue(copy == null, onCopy + ": copy of the game object");
                    else
                        Assert.IsTrue(copy != null && copy.GetComponent(typeof(DuplicateGuard)) == null, onCopy + ": the copied game object stays without the script");
                    Assert.IsTrue(VortaEngine.Object.Instantiate(guard) == null, onCopy + ": copy of the component");
                    Assert.IsTrue(VortaEngine.Object.InstantiateAt(guard, Vector3.one, Quaternion.identity) == null, onCopy + ": placed copy");
                }
            }
            finally
            {
                DuplicateGuard.onCopy = "";
            }
            Assert.IsTrue(guard != null, "the original is untouched");
            Assert.AreEqual(1, GameObject.FindObjectsOfTypeGeneric<DuplicateGuard>().Length, "and alone");
            VortaEngine.Object.DestroyImmediate(original, false);
        }

        public static void AnimationMembersOnlyLog()
        {
            GameObject go = new GameObject("Animated");
            NativeProbe.StartConsoleCapture();
            go.StopAnimation();
            string log = NativeProbe.StopConsoleCapture();
            Assert.Contains("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();", log, "message");
        }
    }
}
