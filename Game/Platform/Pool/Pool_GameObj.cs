using System;
using System.Collections.Generic;
using VortaEngine;

// Inactive instances of one prefab kept for reuse, last returned first handed out; a class-wide
// table finds a prefab's pool by the prefab's instance ID and makes pools on demand. Idle
// instances wait under one pool root. Instances destroyed from outside (a level load takes the
// root and everything under it) are dropped, never handed out.
public class Pool_GameObj
{
    readonly GameObject prefab;
    /// Instances waiting for reuse; owned by the pool until handed out.
    readonly Stack<GameObject> idle;
    /// A returned instance is destroyed when the stack already holds more than this many, so a
    /// pool keeps up to capacity + 1.
    int capacity = GameDesignData.Pool.capacity;

    static Dictionary<int, Pool_GameObj> pools;
    // The pools in creation order: the order the trimming loop visits them.
    static readonly List<Pool_GameObj> poolsInOrder = new List<Pool_GameObj>();
    static Transform poolRoot;
    static bool rootMade;

    public Pool_GameObj(GameObject prefab)
    {
        this.prefab = prefab;
        idle = new Stack<GameObject>();
    }

    internal int IdleCount { get { return idle.Count; } }
    internal GameObject Prefab { get { return prefab; } }
    internal static IList<Pool_GameObj> Pools { get { return poolsInOrder; } }
    internal static Transform PoolRoot { get { return poolRoot; } }

    static Pool_GameObj Find(GameObject prefab)
    {
        if (pools == null)
            pools = new Dictionary<int, Pool_GameObj>();
        int id = prefab.instanceIdentifier;
        Pool_GameObj pool;
        if (!pools.TryGetValue(id, out pool))
        {
            pool = new Pool_GameObj(prefab);
            pools.Add(id, pool);
            poolsInOrder.Add(pool);
        }
        return pool;
    }

    /// An instance of the prefab, reused or new; the caller owns it until it is recycled.
    public static GameObject Spawn(GameObject prefab)
    {
        if (prefab == null)
        {
            Debug.LogErrorMessage("Pool_GameObj.Spawn was given no prefab.");
            return null;
        }
        return Find(prefab).Take();
    }

    /// Returns the instance to the prefab's pool; with no prefab the instance's pool key names
    /// it. False when no prefab can be found.
    public static bool Recycle(GameObject prefab, GameObject instance)
    {
        if (pools == null)
            pools = new Dictionary<int, Pool_GameObj>();
        if (instance == null)
            return false;
        if (prefab == null)
        {
            IPoolItem item = instance.GetComponent(typeof(IPoolItem)) as IPoolItem;
            prefab = item != null ? item.PoolKey : null;
            if (prefab == null)
                return false;
        }
        Find(prefab).Put(instance);
        return true;
    }

    public static void SetCapacity(GameObject prefab, int capacity)
    {
        if (prefab == null)
            return;
        Find(prefab).capacity = capacity;
    }

    public static void EnsureManager()
    {
        PoolManager.EnsureInstance();
    }

    // The pool tag of an instance as an IPoolItem; a tag that is none is reported and ignored.
    IPoolItem Tag(GameObject instance)
    {
        Type tagType = TagType();
        Component tag = tagType != null ? instance.GetComponent(tagType) : instance.GetComponentByTypeName(PoolDesign.poolTagTypeName);
        if (tag == null)
            return null;
        IPoolItem item = tag as IPoolItem;
        if (item == null)
            Debug.LogErrorMessage("The pool tag " + PoolDesign.poolTagTypeName + " on an instance of " + prefab.name +
                                  " is no IPoolItem; the pool passes it over.");
        return item;
    }

    static string s_TagTypeName;
    static Type s_TagType;

    // The tag's type when the game's scripts define it (the interface itself finds every pooled
    // kind); null for a name only the engine's lookup by name knows.
    static Type TagType()
    {
        if (s_TagTypeName != PoolDesign.poolTagTypeName)
        {
            s_TagTypeName = PoolDesign.poolTagTypeName;
            s_TagType = string.IsNullOrEmpty(s_TagTypeName) ? null : typeof(Pool_GameObj).Assembly.GetType(s_TagTypeName);
        }
        return s_TagType;
    }

    // A level load destroys the root and every idle instance under it: the stacks hold only
    // destroyed objects then.
    static void CheckRoot()
    {
        if (!rootMade || poolRoot != null)
            return;
        rootMade = false;
        foreach (Pool_GameObj pool in poolsInOrder)
            pool.idle.Clear();
    }

    GameObject PopLive()
    {
        while (idle.Count > 0)
        {
            GameObject top = idle.Pop();
            if (top != null)
                return top;
        }
        return null;
    }

    public GameObject Take()
    {
        CheckRoot();
        GameObject instance = PopLive();
        if (instance == null)
        {
            instance = (GameObject)VortaEngine.Object.InstantiateAt(prefab, prefab.transform.position, prefab.transform.rotation);
            IPoolItem made = Tag(instance);
            if (made != null)
                made.PoolKey = prefab;
            return instance;
        }
        IPoolItem item = Tag(instance);
        if (item != null)
            item.OnSpawned(prefab);
        return instance;
    }

    public void Put(GameObject instance)
    {
        IPoolItem item = Tag(instance);
        if (item != null)
            item.OnRecycled();
        CheckRoot();
        if (poolRoot == null)
        {
            GameObject root = new GameObject(PoolDesign.poolRootName);
            root.isStatic = true;
            poolRoot = root.transform;
            rootMade = true;
        }
        if (idle.Count > capacity)
        {
            VortaEngine.Object.DestroyZeroDelay(instance);
            return;
        }
        instance.transform.parent = poolRoot;
        idle.Push(instance);
    }

    public void TrimOne()
    {
        GameObject instance = PopLive();
        if (instance != null)
            VortaEngine.Object.DestroyZeroDelay(instance);
    }
}
