using VortaEngine;

/// A development spawner: every interval it places the next fish of the generator's catalogue, in
/// turn, at its own position and rotation, swimming. Dev setting only.
public class TestFishSpawner : MonoBehaviour
{
    public FishGenerator generator;
    /// seconds between two fish
    public float interval = 0.1F;
    /// Index of the next catalogue prefab.
    public int cursor;
    /// seconds since the last fish
    public float timer;
    Transform ownTransform;

    void Start()
    {
        ownTransform = transform;
    }

    void Update()
    {
        if (!GameDesignData.devSettings)
            return;
        timer += Time.deltaTime;
        if (timer < interval)
            return;
        timer = 0;
        Spawn();
    }

    /// Places the cursor's prefab and advances the cursor; the fish made, or null without the dev
    /// setting or when the generator has no catalogue prefab there.
    public Fish Spawn()
    {
        if (!GameDesignData.devSettings)
            return null;
        Fish[] prefabs = generator != null ? generator.GetFishPrefabs() : null;
        if (prefabs == null || prefabs.Length == 0)
            return null;
        if (cursor < 0 || cursor >= prefabs.Length)
            cursor = 0;
        Fish prefab = prefabs[cursor];
        cursor = (cursor + 1) % prefabs.Length;
        if (prefab == null)
            return null;
        Transform at = ownTransform != null ? ownTransform : transform;
        var fish = (Fish)Object.InstantiateAt(prefab, at.position, at.rotation);
        Swimmer swimmer = fish.GetSwimmer();
        if (swimmer != null)
            swimmer.StartSwim();
        return fish;
    }
}
