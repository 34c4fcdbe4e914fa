extern alias GameScripts;

using VortaEngine;
using Design = GameScripts::GameDesignData;

/// Spawns its prefabs at random points of a box around itself, spaced evenly over spawnTime;
/// it stops only once spawned exceeds spawnCount, so spawnCount + 1 objects appear in all.
public class AreaSpawner : MonoBehaviour
{
    public GameObject[] prefabs;
    public float pickedIndex;
    public int spawnCount = 3;
    /// s: the time over which the spawns are spread
    public float spawnTime = 1.0f;
    public Vector3 areaSize = Vector3.zero;
    /// Added to the components of the object's rotation quaternion, not to Euler angles.
    public Vector3 angleRange = new Vector3(0, 180, 0);
    public bool randomizeOnce;
    public bool angleChosen;
    public bool keepUnparented = true;
    public Vector3 spawnPosition;
    public Vector3 spawnAngles;
    public float timer;
    public int spawned;
    /// s: spawnTime / spawnCount, infinite for a count of 0
    public float interval;

    bool warned;

    void Start()
    {
        interval = spawnTime / spawnCount;
    }

    void Update()
    {
        timer += Time.deltaTime;
        if (interval >= timer || spawned > spawnCount)
            return;
        int count = prefabs != null ? prefabs.Length : 0;
        if (count == 0)
        {
            SmallScriptWarnings.Missing(this, Design.SmallScripts.missingPrefabs, ref warned);
            return;
        }
        pickedIndex = Mathf.Floor(Random.value * count);
        GameObject prefab = prefabs[System.Math.Min((int)pickedIndex, count - 1)];
        if (prefab == null)
        {
            SmallScriptWarnings.Missing(this, Design.SmallScripts.missingPrefabs, ref warned);
            return;
        }
        Vector3 own = transform.position;
        spawnPosition = new Vector3(own.x + (Random.value * areaSize.x - areaSize.x * 0.5f),
                                    own.y + (Random.value * areaSize.y - areaSize.y * 0.5f),
                                    own.z + (Random.value * areaSize.z - areaSize.z * 0.5f));
        if (!(randomizeOnce && angleChosen))
        {
            Quaternion rotation = transform.rotation;
            float[] parts = { rotation.x, rotation.y, rotation.z };
            for (int i = 0; i < 3; ++i)
                spawnAngles[i] = parts[i] + Random.value * angleRange[i] * 2 - angleRange[i];
            angleChosen = true;
        }
        GameObject clone = (GameObject)Object.InstantiateAt(prefab, spawnPosition, transform.rotation);
        clone.transform.RotateXYZSelf(spawnAngles.x, spawnAngles.y, spawnAngles.z);
        if (!keepUnparented)
            clone.transform.parent = transform;
        timer -= interval;
        spawned += 1;
    }

    public void Main()
    {
    }
}
