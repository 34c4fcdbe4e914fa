using System;
using System.Reflection;
using VortaEngine;

// The play-frame scene's steady frames allocate no managed memory: once the scene is made and has
// settled, 600 frames of everything the level runs (fish swimming and animating, bullets bouncing
// with their labels, seats, cameras, the loop) move no young collection, leave the heap no more
// than a few kilobytes larger, and allocate no more than that on the main thread, where every
// script runs. The last is the measure that sees small allocations: the heap's size counts the
// young generation only after it is collected, and 600 frames of a few objects each fill no
// young generation.
public partial class GameProbe
{
    const int SettleFrames = 120;
    const int SteadyFrames = 600;
    // What the runtime itself may take meanwhile, far below one frame of allocations: a string or
    // a small array per fish is kilobytes a frame.
    const long Allowance = 4096;

    int sceneFrames;
    int collectionsBefore;
    long heapBefore;
    long allocatedBefore;
    // The runtime has the count of the thread's allocated bytes; the class library the scripts
    // build against does not show it.
    static readonly Func<long> AllocatedBytes = FindAllocatedBytes();

    static Func<long> FindAllocatedBytes()
    {
        MethodInfo method = typeof(GC).GetMethod("GetAllocatedBytesForCurrentThread", BindingFlags.Public | BindingFlags.Static);
        return method != null ? (Func<long>)Delegate.CreateDelegate(typeof(Func<long>), method) : null;
    }

    partial void SceneFrame()
    {
        ++sceneFrames;
        if (AllocatedBytes == null)
        {
            if (sceneFrames == 1)
                Debug.LogErrorMessage("GameProbe: the runtime does not count a thread's allocated bytes");
            return;
        }
        if (sceneFrames == SettleFrames)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            heapBefore = GC.GetTotalMemory(true);
            collectionsBefore = GC.CollectionCount(0);
            allocatedBefore = AllocatedBytes();
        }
        else if (sceneFrames == SettleFrames + SteadyFrames)
        {
            long allocated = AllocatedBytes() - allocatedBefore;
            long grown = GC.GetTotalMemory(false) - heapBefore;
            int collections = GC.CollectionCount(0) - collectionsBefore;
            if (collections != 0 || grown > Allowance || allocated > Allowance)
                Debug.LogErrorMessage("GameProbe: " + SteadyFrames + " steady frames allocated " + allocated +
                                      " bytes: " + collections + " young collections, the heap grew " + grown + " bytes");
            else
                Debug.LogMessage("GameProbe: " + SteadyFrames + " steady frames allocate no managed memory");
            Debug.LogMessage("GameProbe: done");
        }
    }
}
