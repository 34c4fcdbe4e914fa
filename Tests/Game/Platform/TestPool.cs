using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The pool tag of the pool tests: it records what the pool tells it.
public class PoolTestItem : MonoBehaviour, IPoolItem
{
    public List<string> calls = new List<string>();
    GameObject key;

    public GameObject PoolKey
    {
        get { return key; }
        set { key = value; calls.Add("key " + (value == null ? "none" : value.name)); }
    }

    public void OnSpawned(GameObject prefab)
    {
        calls.Add("spawned " + prefab.name);
    }

    public void OnRecycled()
    {
        calls.Add("recycled");
    }
}

// A pool tag that is no IPoolItem.
public class PoolTestPlainTag : MonoBehaviour
{
}

// The game-object pool: reuse last returned first, at most capacity + 1 idle instances, one trim
// a second per pool, separate pools for equal prefabs, the auto-recycle's end state, and no
// destroyed instance ever handed out.
public static class TestPool
{
    static int s_Prefabs;

    static void Begin(string tag)
    {
        BehaviourProbe.ResetFrames();
        PoolDesign.poolTagTypeName = tag;
        PoolDesign.poolRootName = "PoolRoot";
        PoolDesign.managerObjectName = "PoolManager";
    }

    static GameObject Prefab(Type tag)
    {
        GameObject prefab = new GameObject("Prefab" + (++s_Prefabs));
        if (tag != null)
            prefab.AddComponentOfType(tag);
        return prefab;
    }

    static List<string> Calls(GameObject instance)
    {
        return ((PoolTestItem)instance.GetComponent(typeof(PoolTestItem))).calls;
    }

    public static void ReuseIsLastInFirstOutAndTellsTheTag()
    {
        Begin("PoolTestItem");
        GameObject prefab = Prefab(typeof(PoolTestItem));
        GameObject a = Pool_GameObj.Spawn(prefab);
        GameObject b = Pool_GameObj.Spawn(prefab);
        Assert.IsTrue(a != prefab && b != prefab && a != b, "an empty pool instantiates");
        Assert.AreEqual("key " + prefab.name, string.Join(", ", Calls(a).ToArray()), "a new clone gets its key and no spawn call");
        Assert.IsTrue(Pool_GameObj.Recycle(prefab, a) && Pool_GameObj.Recycle(prefab, b), "both returned");
        Assert.AreEqual(Pool_GameObj.PoolRoot, b.transform.parent, "an idle instance waits under the pool root");
        Assert.IsTrue(b == Pool_GameObj.Spawn(prefab), "the last returned comes out first");
        Assert.IsTrue(a == Pool_GameObj.Spawn(prefab), "then the one before");
        Assert.AreEqual("key " + prefab.name + ", recycled, spawned " + prefab.name, string.Join(", ", Calls(a).ToArray()),
                        "returning and handing out again are told");
        Assert.IsTrue(Prefab(null) != null, "");
        GameObject twin = Prefab(typeof(PoolTestItem));
        twin.name = prefab.name;
        Pool_GameObj.Recycle(prefab, a);
        Assert.IsTrue(Pool_GameObj.Spawn(twin) != a, "an equal prefab has a pool of its own");
    }

    public static void TwelveReturnedKeepElevenAndTheRestIsDestroyed()
    {
        Begin("PoolTestItem");
        GameObject prefab = Prefab(typeof(PoolTestItem));
        var made = new List<GameObject>();
        for (int i = 0; i < 12; ++i)
            made.Add(Pool_GameObj.Spawn(prefab));
        foreach (GameObject instance in made)
            Pool_GameObj.Recycle(prefab, instance);
        BehaviourProbe.RunFrames(1);
        Assert.IsTrue(made[11] == null, "the 12th is destroyed");
        Assert.Contains("recycled", string.Join(",", Calls(made[10]).ToArray()), "the 11th is kept and told");
        var handedOut = new HashSet<GameObject>();
        for (int i = 0; i < 12; ++i)
            handedOut.Add(Pool_GameObj.Spawn(prefab));
        int reused = 0;
        foreach (GameObject instance in made)
            if (instance != null && handedOut.Contains(instance))
                ++reused;
        Assert.AreEqual(11, reused, "eleven come back out, then a new one");
    }

    public static void TheManagerTrimsOneIdleInstanceAPoolASecond()
    {
        Begin("PoolTestItem");
        GameObject prefab = Prefab(typeof(PoolTestItem));
        GameObject other = Prefab(typeof(PoolTestItem));
        var made = new List<GameObject>();
        for (int i = 0; i < 5; ++i)
            made.Add(Pool_GameObj.Spawn(prefab));
        foreach (GameObject instance in made)
            Pool_GameObj.Recycle(prefab, instance);
        Pool_GameObj.Recycle(other, Pool_GameObj.Spawn(other));
        Pool_GameObj.EnsureManager();
        int[] expected = { 4, 3, 2, 1, 0, 0 };
        for (int second = 0; second < expected.Length; ++second)
        {
            // Passes run at 0, 1, 2 ... seconds; each count is read half a second after one.
            BehaviourProbe.RunFrames(second == 0 ? 25 : 50);
            int idle = 0;
            foreach (GameObject instance in made)
                if (instance != null && instance.transform.parent == Pool_GameObj.PoolRoot)
                    ++idle;
            Assert.AreEqual(expected[second], idle, "idle instances " + (second + 0.5) + " s after the manager started");
        }
    }

    // The design's tag is the interface itself, which finds every pooled kind.
    public static void RecycleWithoutAPrefabUsesThePoolKey()
    {
        Begin("IPoolItem");
        GameObject prefab = Prefab(typeof(PoolTestItem));
        GameObject instance = Pool_GameObj.Spawn(prefab);
        Assert.IsTrue(Pool_GameObj.Recycle(null, instance), "the key names the pool");
        Assert.IsTrue(instance == Pool_GameObj.Spawn(prefab), "and the instance is in it");
        GameObject keyless = Prefab(typeof(PoolTestItem));
        Assert.IsFalse(Pool_GameObj.Recycle(null, keyless), "no key: false");
        Assert.IsTrue(keyless.transform.parent == null, "and nothing kept");
        Assert.IsFalse(Pool_GameObj.Recycle(null, Prefab(null)), "no pool item at all: false");
    }

    public static void AReturnedObjectEndsInactiveFarAwayUnderTheRootWithoutItsRecycler()
    {
        Begin("PoolTestItem");
        GameObject prefab = Prefab(typeof(PoolTestItem));
        GameObject instance = Pool_GameObj.Spawn(prefab);
        var recycler = (PoolAutoRecycle)instance.AddComponentOfType(typeof(PoolAutoRecycle));
        recycler.prefab = prefab;
        recycler.delay = 0.5F;
        BehaviourProbe.RunFrames(20);
        Assert.IsTrue(instance.activeSelf, "still out before the delay");
        BehaviourProbe.RunFrames(10);
        Assert.IsFalse(instance.activeSelf, "inactive");
        Assert.AreEqual(new Vector3(1000, 1000, 0), instance.transform.position, "at (1000, 1000, 0)");
        Assert.AreEqual(Pool_GameObj.PoolRoot, instance.transform.parent, "under the pool root");
        Assert.IsNull(instance.GetComponent(typeof(PoolAutoRecycle)), "without the recycler");
        Assert.IsTrue(instance == Pool_GameObj.Spawn(prefab), "and handed out again");

        GameObject alone = new GameObject("Alone");
        List<string> lines = LogCapture.During(() => {
            alone.AddComponentOfType(typeof(PoolAutoRecycle));
            BehaviourProbe.RunFrames(60);
        });
        Assert.AreEqual(1, lines.FindAll(line => line == "Error:" + PoolDesign.autoRecycleMissingPrefabText).Count,
                        "a recycler without a prefab reports it: " + string.Join(" / ", lines.ToArray()));
        Assert.IsTrue(alone.activeSelf && alone.transform.parent == null, "and leaves its object alone");
    }

    // Destroyed entries are dropped: one destroyed while idle, and all of them when a level load
    // takes the root.
    public static void ADestroyedIdleInstanceIsNeverHandedOut()
    {
        Begin("PoolTestItem");
        GameObject prefab = Prefab(typeof(PoolTestItem));
        GameObject a = Pool_GameObj.Spawn(prefab);
        GameObject b = Pool_GameObj.Spawn(prefab);
        Pool_GameObj.Recycle(prefab, a);
        Pool_GameObj.Recycle(prefab, b);
        VortaEngine.Object.DestroyImmediateNoFlag(b);
        GameObject next = Pool_GameObj.Spawn(prefab);
        Assert.IsTrue(next == a, "the destroyed top entry is passed over");

        // A trim passes over a destroyed entry too, and takes the live one under it.
        GameObject c = Pool_GameObj.Spawn(prefab);
        GameObject d = Pool_GameObj.Spawn(prefab);
        Pool_GameObj.Recycle(prefab, c);
        Pool_GameObj.Recycle(prefab, d);
        VortaEngine.Object.DestroyImmediateNoFlag(d);
        // The prefab's pool is the newest: no other prefab has spawned since this one's first.
        Pool_GameObj pool = Pool_GameObj.Pools[Pool_GameObj.Pools.Count - 1];
        Assert.AreEqual(2, pool.IdleCount, "the prefab's pool holds the two entries");
        pool.TrimOne();
        BehaviourProbe.RunFrames(1);
        Assert.IsTrue(c == null, "the trim destroyed the live entry below the dead one");
        Assert.AreEqual(0, pool.IdleCount, "and the pool is empty");

        Pool_GameObj.Recycle(prefab, next);
        LevelProbe.InstallLevels(new[] { "Assets/Start.scene", "Assets/Second.scene" });
        LevelProbe.KeepAcrossLoads(prefab);
        try
        {
            Application.LoadLevel(1);
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(a == null, "the level load destroyed the idle instance with the root");
            Assert.IsTrue(prefab != null, "the prefab was kept");
            GameObject fresh = Pool_GameObj.Spawn(prefab);
            Assert.IsTrue(fresh != null, "Spawn instantiates anew");
            Assert.IsTrue(fresh != prefab, "a clone");
            Assert.AreEqual("key " + prefab.name, string.Join(", ", Calls(fresh).ToArray()), "a new clone");
            Pool_GameObj.Recycle(prefab, fresh);
            Assert.IsTrue(Pool_GameObj.PoolRoot != null, "a new root is made");
            Assert.IsTrue(fresh == Pool_GameObj.Spawn(prefab), "and pools again");
        }
        finally
        {
            LevelProbe.Uninstall();
        }
    }

    public static void ATagThatIsNoPoolItemIsReportedAndPassedOver()
    {
        Begin("PoolTestPlainTag");
        GameObject prefab = Prefab(typeof(PoolTestPlainTag));
        GameObject instance = null;
        List<string> lines = LogCapture.During(() => {
            instance = Pool_GameObj.Spawn(prefab);
            Pool_GameObj.Recycle(prefab, instance);
        });
        List<string> errors = lines.FindAll(line => line.StartsWith("Error:"));
        Assert.AreEqual(2, errors.Count, "reported at the spawn and the return: " + string.Join(" / ", lines.ToArray()));
        Assert.Contains(prefab.name, errors[0], "with the prefab");
        Assert.IsTrue(instance == Pool_GameObj.Spawn(prefab), "the pool still works");
    }
}
