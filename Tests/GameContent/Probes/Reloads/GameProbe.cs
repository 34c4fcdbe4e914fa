using System;
using System.Collections.Generic;
using VortaEngine;

// Loads the play level again and again, as a cabinet does at every scene change: once the first
// loads have made what a run keeps, the class-wide registry of persistent values and the managed
// heap stay where they were, however many loads follow, and the pool tables hold one pool for each
// live prefab and none for a prefab that is gone (a table of one pool per prefab is bounded by the
// content; which prefabs have been pooled grows as the loads play more fish kinds).
public class GameProbe : MonoBehaviour
{
    const int WarmLoads = 5;
    const int Loads = 200;
    // The heap may move by what a collection leaves behind, not by what each load adds.
    const long HeapSlackBytes = 1 << 20;
    static int loads;
    static int warmRegistry;
    static long warmHeap;
    static int frame;
    int framesInLevel;

    void Start()
    {
        if (Application.loadedLevel == 1)
            ++loads;
    }

    void Update()
    {
        if (Application.loadedLevel == 0)
        {
            if (++frame == 2)
                Application.LoadLevel(1);
            return;
        }
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || FishGameManager.GameState == 0 || manager.Players == null)
            return;
        // A few frames of play, so that the level's pools hand out and take back instances.
        if (++framesInLevel < 3)
            return;
        int registry = SqlitePersistentValueRegistry.Count;
        int pools = Pool_GameObj.Pools.Count;
        if (loads == 1 || loads == 2)
            Debug.LogMessage("GameProbe: load " + loads + " registry " + registry + " pools " + pools);
        if (loads == WarmLoads)
        {
            warmRegistry = registry;
            warmHeap = GC.GetTotalMemory(true);
        }
        if (loads == Loads)
        {
            long heap = GC.GetTotalMemory(true);
            int gonePools = 0;
            var prefabs = new HashSet<int>();
            foreach (Pool_GameObj pool in Pool_GameObj.Pools)
                if (pool.Prefab == null || !prefabs.Add(pool.Prefab.instanceIdentifier))
                    ++gonePools;
            Debug.LogMessage("GameProbe: after " + loads + " loads registry " + registry + " (at load " + WarmLoads + " " +
                             warmRegistry + "), pools " + pools + " (" + gonePools + " of gone or repeated prefabs), heap " + heap +
                             " (" + warmHeap + ")");
            if (registry <= warmRegistry && gonePools == 0 && heap <= warmHeap + HeapSlackBytes)
                Debug.LogMessage("GameProbe: the registry, the pools and the heap stay within their bounds");
            Debug.LogMessage("GameProbe: done");
            Application.Quit();
            return;
        }
        Application.LoadLevel(1);
    }
}
