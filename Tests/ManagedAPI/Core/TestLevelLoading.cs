using System.Collections;
using VortaEngine;

namespace VortaEngineTests
{
    public class LevelWaiter : MonoBehaviour
    {
        public bool resumed;
        public bool doneWhenResumed;
        public float progressWhenResumed;
        public int levelWhenResumed = -100;
        public int levelWhileWaiting = -100;

        public IEnumerator LoadAndWait(int index)
        {
            AsyncOperation operation = Application.LoadLevelAsync(index);
            levelWhileWaiting = Application.loadedLevel;
            yield return operation;
            resumed = true;
            doneWhenResumed = operation.isDone;
            progressWhenResumed = operation.progress;
            levelWhenResumed = Application.loadedLevel;
        }
    }

    public class OperationWaiter : MonoBehaviour
    {
        public bool resumed;
        public bool doneWhenResumed;

        public IEnumerator Wait(AsyncOperation operation)
        {
            yield return operation;
            resumed = true;
            doneWhenResumed = operation.isDone;
        }
    }

    // Holds references a single load must keep alive with it.
    public class Keeper : MonoBehaviour
    {
        public GameObject other;
        public Object asset;
    }

    // Takes the loaded level's number as System.Object, which the message check accepts.
    public class LevelNumberAsObject : MonoBehaviour
    {
        public string received = "";
        void OnLevelWasLoaded(object level)
        {
            received = level == null ? "null" : level.GetType().Name + " " + level;
        }
    }

    // Takes it as a reference to System.Object, and replaces what it was given.
    public class LevelNumberAsObjectReference : MonoBehaviour
    {
        public string received = "";
        void OnLevelWasLoaded(ref object level)
        {
            received = level == null ? "null" : level.GetType().Name + " " + level;
            level = "replaced";
        }
    }

    public static class TestLevelLoading
    {
        static readonly string[] kScenes = { "Assets/Start.scene", "Assets/Second.scene", "Assets/Third.scene" };

        public static void ACoroutineYieldingALevelLoadResumesOnceTheLevelIsIn()
        {
            LevelProbe.InstallLevels(kScenes);
            try
            {
                LevelWaiter waiter = BehaviourProbe.Add<LevelWaiter>();
                LevelProbe.KeepAcrossLoads(waiter.gameObject);
                waiter.StartCoroutineFromEnumerator(waiter.LoadAndWait(2));
                Assert.AreEqual(0, waiter.levelWhileWaiting, "the old level is current while the new one loads");
                Assert.IsTrue(LevelProbe.RunFramesUntil(() => waiter.resumed), "resumed");
                Assert.IsTrue(waiter.doneWhenResumed, "the operation is done when the coroutine resumes");
                Assert.AreEqual(1.0f, waiter.progressWhenResumed, "progress");
                Assert.AreEqual(2, waiter.levelWhenResumed, "the level is in");
                Assert.AreEqual("Third", Application.loadedLevelName, "name");
                Assert.IsFalse(Application.isLoadingLevel, "nothing left to load");
                BehaviourProbe.DestroyGameObject(waiter);
            }
            finally
            {
                LevelProbe.Uninstall();
            }
        }

        public static void ASingleLoadKeepsEachSurvivorAndEverythingItReferences()
        {
            LevelProbe.InstallLevels(kScenes);
            try
            {
                // A survivor that is a root, with a child.
                Keeper root = BehaviourProbe.Add<Keeper>();
                GameObject rootChild = new GameObject("RootChild");
                rootChild.transform.parent = root.transform;
                // A survivor that is a child: its parent comes with it, and the parent's other child.
                GameObject parent = new GameObject("Parent");
                GameObject markedChild = new GameObject("MarkedChild");
                GameObject sibling = new GameObject("Sibling");
                markedChild.transform.parent = parent.transform;
                sibling.transform.parent = parent.transform;
                // Another root and an asset that only the survivor's script fields reference.
                GameObject other = new GameObject("OtherRoot");
                root.other = other;
                root.asset = NativeProbe.CreateNamedObject("KeptAsset");
                // Kept by its own flag, which it keeps.
                GameObject flagged = new GameObject("Flagged");
                flagged.hideFlags = (HideFlags)4;
                GameObject plain = new GameObject("Plain");

                LevelProbe.KeepAcrossLoads(root.gameObject);
                LevelProbe.KeepAcrossLoads(markedChild);
                Application.LoadLevel(1);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(1, Application.loadedLevel, "the level is in");

                Object[] kept = { root.gameObject, rootChild, markedChild, parent, sibling, other, root.asset, flagged };
                string[] names = { "root", "the root's child", "a marked child", "the marked child's root",
                                   "the marked child's sibling", "a root the script field references",
                                   "an asset the script field references", "an object flagged before the load" };
                for (int i = 0; i < kept.Length; i++)
                    Assert.IsTrue(kept[i] != null, names[i] + " survives");
                Assert.IsTrue(root.other == other, "the script field still reads its object");
                Assert.IsTrue(plain == null, "an object nothing keeps is unloaded");
                Assert.AreEqual(4, (int)flagged.hideFlags, "the flag set before the load stays");
                Assert.AreEqual(0, (int)other.hideFlags, "the load's own mark is taken off again");
                foreach (Object each in new Object[] { other, flagged, parent })
                    Object.DestroyImmediateNoFlag(each);
                NativeProbe.DestroyNative(root.asset.instanceIdentifier);
                BehaviourProbe.DestroyGameObject(root);
            }
            finally
            {
                LevelProbe.Uninstall();
            }
        }

        public static void ASingleLoadCollectsTheManagedHeap()
        {
            LevelProbe.InstallLevels(kScenes);
            try
            {
                int before = System.GC.CollectionCount(System.GC.MaxGeneration);
                Application.LoadLevelAdditive(2);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(before, System.GC.CollectionCount(System.GC.MaxGeneration), "an additive load does not");
                Application.LoadLevel(1);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(1, Application.loadedLevel, "the level is in");
                Assert.IsTrue(System.GC.CollectionCount(System.GC.MaxGeneration) > before, "a full collection ran");
            }
            finally
            {
                LevelProbe.Uninstall();
            }
        }

        public static void ProgressHoldsAtNinetyPercentWhileSceneActivationIsDisallowed()
        {
            LevelProbe.InstallLevels(kScenes);
            try
            {
                BehaviourProbe.ResetFrames();
                AsyncOperation operation = Application.LoadLevelAdditiveAsync("second");
                Assert.IsNotNull(operation, "queued by name, ignoring case");
                Assert.IsTrue(operation.allowSceneActivation, "allowed at first");
                operation.allowSceneActivation = false;
                Assert.IsFalse(operation.allowSceneActivation, "held");
                Assert.IsTrue(LevelProbe.RunFramesUntil(() => operation.progress >= 0.9f), "read up to 0.9");
                BehaviourProbe.RunFrames(20);
                Assert.AreEqual(0.9f, operation.progress, "held at 0.9");
                Assert.IsFalse(operation.isDone, "not done while held");
                Assert.IsTrue(Application.isLoadingLevel, "still loading");

                operation.allowSceneActivation = true;
                Assert.IsTrue(LevelProbe.RunFramesUntil(() => operation.isDone), "done once allowed");
                Assert.AreEqual(1.0f, operation.progress, "complete");
                Assert.AreEqual(0, Application.loadedLevel, "an additive load keeps the loaded level");
            }
            finally
            {
                LevelProbe.Uninstall();
            }
        }

        public static void ASynchronousLoadCompletesInTheNextFrame()
        {
            LevelProbe.InstallLevels(kScenes);
            try
            {
                BehaviourProbe.ResetFrames();
                Assert.AreEqual(3, Application.levelCount, "levels of the build");
                Application.LoadLevel("Second");
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(1, Application.loadedLevel, "loaded by name");
                Assert.AreEqual("Second", Application.loadedLevelName, "its name");
                Application.LoadLevelAdditive(2);
                BehaviourProbe.RunFrames(1);
                Assert.IsFalse(Application.isLoadingLevel, "the additive load is done too");
                Assert.AreEqual(1, Application.loadedLevel, "and kept the loaded level");
            }
            finally
            {
                LevelProbe.Uninstall();
            }
        }

        public static void ALevelOutsideTheBuildIsRefusedAndNothingIsQueued()
        {
            LevelProbe.InstallLevels(kScenes);
            try
            {
                NativeProbe.StartConsoleCapture();
                AsyncOperation byIndex = Application.LoadLevelAsync(Application.levelCount);
                AsyncOperation byName = Application.LoadLevelAdditiveAsync("Missing");
                string console = NativeProbe.StopConsoleCapture();
                Assert.IsNull(byIndex, "by index");
                Assert.IsNull(byName, "by name");
                Assert.Contains("Level '' (3) couldn't be loaded because it has not been added to the build settings.\nTo add a level to the build settings use the menu File->Build Settings...", console, "index message");
                Assert.Contains("Level 'Missing' (-1) couldn't be loaded", console, "name message");
                Assert.IsFalse(Application.isLoadingLevel, "nothing queued");
            }
            finally
            {
                LevelProbe.Uninstall();
            }
        }

        public static void PriorityIsKeptAndANegativeOneBecomesZero()
        {
            LevelProbe.InstallLevels(kScenes);
            try
            {
                AsyncOperation operation = Application.LoadLevelAdditiveAsync(1);
                Assert.AreEqual(0, operation.priority, "default");
                operation.priority = 3;
                Assert.AreEqual(3, operation.priority, "stored");
                NativeProbe.StartConsoleCapture();
                operation.priority = -5;
                string console = NativeProbe.StopConsoleCapture();
                Assert.AreEqual(0, operation.priority, "negative refused");
                Assert.Contains("Priority can't be set to negative value", console, "message");
                Assert.IsTrue(LevelProbe.RunFramesUntil(() => operation.isDone), "completes");
            }
            finally
            {
                LevelProbe.Uninstall();
            }
        }

        public static void AHandleWithoutOperationRaisesNullReference()
        {
            AsyncOperation empty = new AsyncOperation();
            Assert.Throws<System.NullReferenceException>(() => { bool done = empty.isDone; }, "isDone");
            Assert.Throws<System.NullReferenceException>(() => { float progress = empty.progress; }, "progress");
            Assert.Throws<System.NullReferenceException>(() => { empty.priority = 1; }, "priority");
            Assert.Throws<System.NullReferenceException>(() => { empty.allowSceneActivation = true; }, "allowSceneActivation");
        }
    
        // An additive load held before activation, yielded by the first of two new waiters.
        static AsyncOperation StartHeldLoadWithFirstWaiter(out OperationWaiter first, out OperationWaiter second)
        {
            first = BehaviourProbe.Add<OperationWaiter>();
            second = BehaviourProbe.Add<OperationWaiter>();
            AsyncOperation operation = Application.LoadLevelAdditiveAsync(1);
            operation.allowSceneActivation = false;
            first.StartCoroutineFromEnumerator(first.Wait(operation));
            return operation;
        }

        public static void AnOperationYieldedTwiceResumesTheSecondCoroutineNextFrameWithAnError()
        {
            LevelProbe.InstallLevels(kScenes);
            try
            {
                OperationWaiter first, second;
                AsyncOperation operation = StartHeldLoadWithFirstWaiter(out first, out second);
                NativeProbe.StartConsoleCapture();
                second.StartCoroutineFromEnumerator(second.Wait(operation));
                string console = NativeProbe.StopConsoleCapture();
                Assert.Contains("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once.", console, "message");
                BehaviourProbe.RunFrames(2);
                Assert.IsTrue(second.resumed, "the second goes on next frame");
                Assert.IsFalse(second.doneWhenResumed, "without waiting");
                Assert.IsFalse(first.resumed, "the first still waits");
                operation.allowSceneActivation = true;
                Assert.IsTrue(LevelProbe.RunFramesUntil(() => first.resumed), "the first resumes on completion");
                Assert.IsTrue(first.doneWhenResumed, "done");
                BehaviourProbe.DestroyGameObject(first);
                BehaviourProbe.DestroyGameObject(second);
            }
            finally
            {
                LevelProbe.Uninstall();
            }
        }

        public static void ALogCallbackThatDestroysTheSecondWaiterEndsItsCoroutine()
        {
            LevelProbe.InstallLevels(kScenes);
            try
            {
                OperationWaiter first, second;
                AsyncOperation operation = StartHeldLoadWithFirstWaiter(out first, out second);
                GameObject victim = second.gameObject;
                Application.RegisterLogCallback((message, stackTrace, type) => VortaEngine.Object.DestroyImmediate(victim, false));
                try
                {
                    second.StartCoroutineFromEnumerator(second.Wait(operation));
                }
                finally
                {
                    Application.RegisterLogCallback(null);
                }
                Assert.IsTrue(second == null, "the error's callback destroyed the second waiter");
                BehaviourProbe.RunFrames(2);
                operation.allowSceneActivation = true;
                Assert.IsTrue(LevelProbe.RunFramesUntil(() => first.resumed), "the first still resumes on completion");
                BehaviourProbe.DestroyGameObject(first);
            }
            finally
            {
                LevelProbe.Uninstall();
            }
        }

        public static void AStoppedWaiterIsNeitherResumedNorReleasedByTheOperationsCompletion()
        {
            LevelProbe.InstallLevels(kScenes);
            try
            {
                OperationWaiter waiter = BehaviourProbe.Add<OperationWaiter>();
                AsyncOperation operation = Application.LoadLevelAdditiveAsync(1);
                waiter.StartCoroutineFromEnumerator(waiter.Wait(operation));
                waiter.StopAllCoroutines();
                NativeProbe.StartConsoleCapture();
                Assert.IsTrue(LevelProbe.RunFramesUntil(() => operation.isDone), "completes");
                BehaviourProbe.RunFrames(2);
                string console = NativeProbe.StopConsoleCapture();
                Assert.IsFalse(waiter.resumed, "stopped");
                Assert.IsFalse(console.Contains("Coroutine continue failure"), "the completion no longer reaches it: " + console);

                // The operation is free to be yielded again.
                waiter.StartCoroutineFromEnumerator(waiter.Wait(operation));
                BehaviourProbe.RunFrames(2);
                Assert.IsTrue(waiter.resumed, "a done operation resumes next frame");
                BehaviourProbe.DestroyGameObject(waiter);
            }
            finally
            {
                LevelProbe.Uninstall();
            }
        }

        public static void ALevelNumberTakenAsAnObjectArrivesBoxed()
        {
            LevelProbe.InstallLevels(kScenes);
            try
            {
                LevelNumberAsObject plain = BehaviourProbe.Add<LevelNumberAsObject>();
                LevelNumberAsObjectReference byReference = BehaviourProbe.Add<LevelNumberAsObjectReference>();
                LevelProbe.KeepAcrossLoads(plain.gameObject);
                LevelProbe.KeepAcrossLoads(byReference.gameObject);
                Application.LoadLevel(2);
                Assert.IsTrue(LevelProbe.RunFramesUntil(() => !Application.isLoadingLevel), "loaded");
                Assert.AreEqual("Int32 2", plain.received, "a System.Object parameter");
                Assert.AreEqual("Int32 2", byReference.received, "a ref System.Object parameter");
                BehaviourProbe.DestroyGameObject(plain);
                BehaviourProbe.DestroyGameObject(byReference);
            }
            finally
            {
                LevelProbe.Uninstall();
            }
        }

        public static void TheQueuedUnusedAssetCollectionKeepsWhatAStaticFieldHolds()
        {
            int held = HoldNewAsset("held");
            int loose = NewUnreferencedAsset("loose");
            NativeProbe.StartConsoleCapture();
            AsyncOperation operation = Resources.UnloadUnusedAssets();
            Assert.IsFalse(operation.isDone, "queued");
            Assert.IsTrue(LevelProbe.RunFramesUntil(() => operation.isDone), "done");
            string console = NativeProbe.StopConsoleCapture();
            Assert.AreEqual(1.0f, operation.progress, "progress");
            Assert.Contains("unused Assets to reduce memory usage", console, "summary");
            Assert.AreEqual("held", NativeProbe.NativeName(held), "kept by the static field");
            Assert.AreEqual("(gone)", NativeProbe.NativeName(loose), "nothing references it");
            s_Held = null;
            LevelProbe.Uninstall();
        }

        static Object s_Held;

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        static int HoldNewAsset(string name)
        {
            s_Held = NativeProbe.CreateNamedObject(name);
            return s_Held.instanceIdentifier;
        }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        static int NewUnreferencedAsset(string name)
        {
            return NativeProbe.CreateNamedObject(name).instanceIdentifier;
        }
    }
}
