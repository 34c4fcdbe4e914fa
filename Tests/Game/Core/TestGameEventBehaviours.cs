using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The behaviours that join the manager's class-wide events: each joins once and leaves in
// OnDestroy, so reloading a scene of them five times leaves one handler per event; the garbage
// collection runs a full collection when a scene change shows its formation.
public static class TestGameEventBehaviours
{
    static int Count(Delegate handlers)
    {
        return handlers != null ? handlers.GetInvocationList().Length : 0;
    }

    static string Counts()
    {
        return "shown " + Count(FishGameManager.SceneChangeShown) + ", began " + Count(FishGameManager.SceneChangeBegan) +
               ", exploded " + Count(FishGameManager.BulletExploded) + ", died " + Count(FishGameManager.FishDied) +
               ", key " + Count(FishGameManager.SeatKey) + ", spawned " + Count(FishGameManager.FishSpawned) +
               ", removed " + Count(FishGameManager.FishRemoved) + ", stopped " + Count(FishGameManager.GenerationStopped) +
               ", language " + Count(FishGameManager.LanguageChanged);
    }

    static readonly Type[] kJoiners = { typeof(TargetLock), typeof(BulletEffectSpawner), typeof(CatchPopupSpawner),
                                        typeof(CollectGarbageOnEvent), typeof(KeyHoldLabels), typeof(BossEntrance),
                                        typeof(FishTrain), typeof(LocalizedLabel) };

    public static void FiveReloadsOfTheEventBehavioursLeaveOneHandlerEach()
    {
        M.Run(() => {
            M.NewManager("EventBehaviours", 7, false);
            LogCapture.During(() => BehaviourProbe.RunFrames(1));
            string before = Counts();
            string withOne = null;
            for (int load = 0; load < 5; ++load)
            {
                var scene = new List<GameObject>();
                foreach (Type type in kJoiners)
                {
                    GameObject holder = M.Made(new GameObject(type.Name));
                    holder.AddComponentOfType(type);
                    scene.Add(holder);
                }
                LogCapture.During(() => BehaviourProbe.RunFrames(1));
                string loaded = Counts();
                if (withOne == null)
                    withOne = loaded;
                Assert.AreEqual(withOne, loaded, "load " + load + ": the same handlers as the first load");
                foreach (GameObject holder in scene)
                    VortaEngine.Object.DestroyImmediateNoFlag(holder);
                Assert.AreEqual(before, Counts(), "load " + load + ": every handler left");
            }
            Assert.AreEqual("shown 2, began 1, exploded 1, died 1, key 1, spawned 1, removed 1, stopped 1, language 1", Subtract(withOne, before), "one handler per event and behaviour");
        });
    }

    // The counts of a loaded scene less those before it, in Counts' format.
    static string Subtract(string loaded, string before)
    {
        string[] a = loaded.Split(','), b = before.Split(',');
        var parts = new List<string>();
        for (int i = 0; i < a.Length; ++i)
        {
            string[] x = a[i].Trim().Split(' '), y = b[i].Trim().Split(' ');
            parts.Add(x[0] + " " + (int.Parse(x[1]) - int.Parse(y[1])));
        }
        return string.Join(", ", parts.ToArray());
    }

    public static void AShownSceneChangeCollectsTheWholeHeap()
    {
        M.Run(() => {
            M.NewManager("CollectGarbage", 7, false);
            M.Made(new GameObject("Collector")).AddComponentOfType(typeof(CollectGarbageOnEvent));
            LogCapture.During(() => BehaviourProbe.RunFrames(1));
            int collections = GC.CollectionCount(GC.MaxGeneration);
            FishGameManager.SceneChangeShown();
            Assert.IsTrue(GC.CollectionCount(GC.MaxGeneration) > collections, "a collection of the oldest generation");
        });
    }
}
