using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// Shrinks the pools back when demand falls: every trim interval each pool loses one idle
// instance. The loop runs from EnsureInstance until the manager's object is destroyed.
public class PoolManager : MonoBehaviour
{
    static PoolManager instance;
    /// Seconds of game time between two trimming passes.
    public static float trimInterval = GameDesignData.Pool.trimInterval;
    readonly List<Pool_GameObj> working = new List<Pool_GameObj>();

    public static void EnsureInstance()
    {
        if (instance != null)
            return;
        GameObject holder = new GameObject(PoolDesign.managerObjectName);
        instance = (PoolManager)holder.AddComponentOfType(typeof(PoolManager));
        instance.StartCoroutineFromEnumerator(instance.TrimLoop());
    }

    public IEnumerator TrimLoop()
    {
        // One wait for every pass while the interval stays the same: the loop allocates nothing.
        WaitForSeconds wait = null;
        float waitSeconds = 0;
        while (true)
        {
            working.AddRange(Pool_GameObj.Pools);
            foreach (Pool_GameObj pool in working)
                pool.TrimOne();
            working.Clear();
            if (wait == null || waitSeconds != trimInterval)
            {
                waitSeconds = trimInterval;
                wait = new WaitForSeconds(waitSeconds);
            }
            yield return wait;
        }
    }
}
