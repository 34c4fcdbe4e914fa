using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// The generator's set-up, its stop and restart, and the four spawn loops.
public partial class FishGenerator
{
    // The loops are started and stopped by these names.
    const string kSchoolsLoop = "SpawnSchoolsLoop";
    const string kGroupsLoop = "SpawnGroupsLoop";
    const string kFishLoop = "SpawnFishLoop";
    const string kUniqueLoop = "SpawnUniqueFishLoop";
    // A unique refill queues the front 7/10 of the keyed order, plus one.
    const int kQueueShareTenths = 7;
    // How far a unique fish's heading strays from straight inward.
    const float kUniqueHeadingJitter = 0.2F;

    bool joined;

    void Start()
    {
        FishGameManager manager = FishGameManager.Instance;
        int fields = 1;
        if (manager != null)
        {
            spawnArea = manager.FishArea;
            fields = manager.FieldCount;
        }
        else
        {
            spawnArea = GameConstants.ScreenRect;
            Debug.LogWarningMessage(name + ": no game manager; fish are generated over one screen's area.");
        }
        if (fields < 1)
        {
            Debug.LogErrorMessage(name + ": the game manager's field count " + fields + " is below 1; the generator takes 1.");
            fields = 1;
        }
        edges = EdgesOf(spawnArea);
        maxFish = fields * maxFishPerScreen;
        foreach (IntervalRange interval in new[] { fishInterval, specialInterval, trainInterval, schoolInterval })
            if (interval != null)
            {
                interval.min /= fields;
                interval.max /= fields;
            }
        liveByKind = new Dictionary<int, Fish>[KindSlots];
        fishById = new Dictionary<int, Fish>();
        schoolLeaders = new Dictionary<int, Swimmer>();
        specialQueue = new Queue<Fish>();
        listedKindFish = new Dictionary<int, Fish>();
        FishGameManager.FishSpawned += OnFishSpawned;
        FishGameManager.FishRemoved += OnFishRemoved;
        FishGameManager.SchoolLeaderSpawned += OnSchoolLeaderSpawned;
        joined = true;
    }

    // The events are class-wide and outlive the scene.
    void OnDestroy()
    {
        if (!joined)
            return;
        FishGameManager.FishSpawned -= OnFishSpawned;
        FishGameManager.FishRemoved -= OnFishRemoved;
        FishGameManager.SchoolLeaderSpawned -= OnSchoolLeaderSpawned;
        joined = false;
    }

    /// Starts the four loops afresh; nothing happens while generating is off.
    public void RestartGeneration()
    {
        if (!generating)
            return;
        StopLoops();
        StartCoroutineByName(kSchoolsLoop);
        StartCoroutineByName(kGroupsLoop);
        StartCoroutineByName(kFishLoop);
        StartCoroutineByName(kUniqueLoop);
    }

    public void StopGeneration()
    {
        if (FishGameManager.GenerationStopped != null)
            FishGameManager.GenerationStopped();
        StopLoops();
    }

    void StopLoops()
    {
        StopCoroutine(kSchoolsLoop);
        StopCoroutine(kGroupsLoop);
        StopCoroutine(kFishLoop);
        StopCoroutine(kUniqueLoop);
    }

    static bool Full(FishGenerator generator)
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null && manager.FishCount >= generator.maxFish;
    }

    // Parents the object under the generator, just outside the area past the entry point, facing
    // the heading (inward).
    void Place(Transform placed, Vector2 entry, Vector2 direction, float margin, float depth, Vector2 heading)
    {
        Vector2 at = entry + direction * margin;
        placed.parent = transform;
        placed.localPosition = new Vector3(at.x, at.y, depth);
        placed.rotation = GameConstants.FacingRotation(new Vector3(heading.x, heading.y, 0));
    }

    static Vector2 PlaneDirection()
    {
        Vector3 p = Random.onUnitSphere;
        return new Vector2(p.x, p.y).normalized;
    }

    static float RadiusOf(Fish fish)
    {
        Swimmer swimmer = fish != null ? fish.GetSwimmer() : null;
        return swimmer != null ? swimmer.radius : 0;
    }

    /// The first entry whose cumulative weight is above a draw in [0, total); none (-1) when
    /// every weight is 0.
    static int PickWeighted(int total, int count, System.Func<int, int> cumulative)
    {
        return FirstAbove(Random.RangeInt(0, total), count, cumulative);
    }

    internal static int FirstAbove(int r, int count, System.Func<int, int> cumulative)
    {
        for (int i = 0; i < count; ++i)
            if (cumulative(i) > r)
                return i;
        return -1;
    }

    IEnumerator SpawnSchoolsLoop()
    {
        if (schoolPrefab == null)
            yield break;
        while (true)
        {
            if (!Full(this))
                SpawnSchool();
            yield return new WaitForSeconds(schoolInterval.Next());
        }
    }

    void SpawnSchool()
    {
        Vector2 d = RandomPointInArea().normalized;
        Vector2 entry;
        if (!FindEntryPoint(d, out entry))
            return;
        var school = (FishSchool)Object.Instantiate(schoolPrefab);
        Place(school.transform, entry, d, school.radius, 0, -d);
        school.Spawn();
    }

    IEnumerator SpawnGroupsLoop()
    {
        trainTotalWeight = SumWeights(trainEntries);
        while (true)
        {
            if (!Full(this) && trainEntries != null)
                SpawnTrain();
            yield return new WaitForSeconds(trainInterval.Next());
        }
    }

    void SpawnTrain()
    {
        GroupGenerateData[] entries = trainEntries;
        int picked = PickWeighted(trainTotalWeight, entries.Length, i => entries[i] != null ? entries[i].cumulativeWeight : 0);
        if (picked < 0 || entries[picked].prefab == null)
            return;
        Vector2 d = PlaneDirection();
        Vector2 entry;
        if (!FindEntryPoint(d, out entry))
            return;
        var train = (FishTrain)Object.Instantiate(entries[picked].prefab);
        Place(train.transform, entry, d, RadiusOf(train.fishPrefab), 0, -d);
        train.Begin();
    }

    IEnumerator SpawnFishLoop()
    {
        fishTotalWeight = SumWeights(fishEntries);
        while (true)
        {
            if (!Full(this) && fishEntries != null)
            {
                FishGenerateData[] entries = fishEntries;
                int picked = PickWeighted(fishTotalWeight, entries.Length, i => entries[i] != null ? entries[i].cumulativeWeight : 0);
                if (picked >= 0)
                    SpawnFish(entries[picked].prefab, false);
            }
            yield return new WaitForSeconds(fishInterval.Next());
        }
    }

    // A single or unique fish, named after its prefab, at the fish depth, swimming.
    void SpawnFish(Fish prefab, bool unique)
    {
        if (prefab == null)
            return;
        Vector2 d = RandomPointInArea().normalized;
        Vector2 entry;
        if (!FindEntryPoint(d, out entry))
            return;
        var fish = (Fish)Object.Instantiate(prefab);
        fish.name = prefab.name;
        Vector2 heading = unique ? -d + PlaneDirection() * kUniqueHeadingJitter : -d;
        Place(fish.transform, entry, d, RadiusOf(fish), GameConstants.Depth850 + NextDepthOffset(), heading);
        Swimmer swimmer = fish.GetSwimmer();
        if (swimmer != null)
            swimmer.StartSwim();
    }

    IEnumerator SpawnUniqueFishLoop()
    {
        if (specialEntries == null || specialEntries.Length == 0)
            yield break;
        specialTotalWeight = SumWeights(specialEntries);
        while (true)
        {
            if (!Full(this))
            {
                if (specialQueue == null)
                    specialQueue = new Queue<Fish>();
                if (specialQueue.Count == 0)
                    RefillSpecialQueue();
                Fish prefab = specialQueue.Count > 0 ? specialQueue.Dequeue() : null;
                if (prefab != null && !KindAlive(prefab))
                    SpawnFish(prefab, true);
            }
            yield return new WaitForSeconds(specialInterval.Next());
        }
    }

    bool KindAlive(Fish prefab)
    {
        if (!FileableKind(prefab) || liveByKind == null)
            return false;
        Dictionary<int, Fish> map = liveByKind[prefab.KindIndex];
        return map != null && map.Count > 0;
    }

    /// Queues the front of a weighted random order of the unique list: each entry draws a key in
    /// [0, weight), larger keys first, ties in list order.
    public void RefillSpecialQueue()
    {
        FishGenerateData[] entries = specialEntries;
        int n = entries != null ? entries.Length : 0;
        var keys = new int[n];
        var order = new int[n];
        for (int i = 0; i < n; ++i)
        {
            int weight = entries[i] != null ? entries[i].Weight : 0;
            keys[i] = weight > 0 ? Random.RangeInt(0, weight) : 0;
            // Insertion keeps equal keys in list order.
            int at = i;
            while (at > 0 && keys[order[at - 1]] < keys[i])
            {
                order[at] = order[at - 1];
                --at;
            }
            order[at] = i;
        }
        if (specialQueue == null)
            specialQueue = new Queue<Fish>();
        int take = kQueueShareTenths * n / 10 + 1;
        if (take > n)
            take = n;
        for (int i = 0; i < take; ++i)
            specialQueue.Enqueue(entries[order[i]] != null ? entries[order[i]].prefab : null);
    }
}
