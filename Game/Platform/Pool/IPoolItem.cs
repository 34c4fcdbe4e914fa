using VortaEngine;

// A pooled component: the pool writes the prefab an instance was made from into it, and tells it
// when it is handed out again and when it is returned. The pool neither activates nor
// deactivates instances; the component does that here.
public interface IPoolItem
{
    GameObject PoolKey { get; set; }

    void OnSpawned(GameObject prefab);

    void OnRecycled();
}
