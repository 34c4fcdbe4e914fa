using System.Collections.Generic;
using VortaEngine;

// Keeps the sea populated in normal play: four spawn loops (schools, trains, single fish and
// unique fish, at most one of a kind alive), each pausing a random interval, bring objects in
// from just outside the fish area, where a ray from the origin leaves it, turned to swim inward.
// It also files the live fish by kind, by id and by one kind text, and the school leaders, for
// the freeze controller, the formations and the hit resolution.
public partial class FishGenerator : MonoBehaviour
{
    /// A border of the area.
    public struct Segment
    {
        public Vector2 start;
        public Vector2 end;

        public Segment(Vector2 start, Vector2 end)
        {
            this.start = start;
            this.end = end;
        }

        public Vector2 Direction()
        {
            return end - start;
        }
    }

    /// A weighted entry of the fish or the unique list.
    [System.Serializable]
    public class FishGenerateData
    {
        public Fish prefab;
        public int Weight = 100;
        /// The weights of this entry and every one before it in its list.
        public int cumulativeWeight;
    }

    /// A weighted entry of the train list.
    [System.Serializable]
    public class GroupGenerateData
    {
        public FishTrain prefab;
        public int Weight = 100;
        public int cumulativeWeight;
    }

    /// A pause of a spawn loop, seconds.
    [System.Serializable]
    public class IntervalRange
    {
        public float min;
        public float max = 2.0F;

        /// Uniform in [min, max], both ends included.
        public float Next()
        {
            return Random.Range(min, max);
        }
    }

    /// Kind indexes are places in this array of 256 slots.
    public const int KindSlots = 256;

    /// Its order numbers the kinds; the generator's own object's when none is set.
    public FishCatalogue catalogue;
    public FishGenerateData[] fishEntries;
    public FishGenerateData[] specialEntries;
    public GroupGenerateData[] trainEntries;
    public FishSchool schoolPrefab;
    public IntervalRange fishInterval = new IntervalRange();
    public IntervalRange specialInterval = new IntervalRange();
    public IntervalRange trainInterval = new IntervalRange();
    public IntervalRange schoolInterval = new IntervalRange();
    Fish[] prefabCache;
    /// Live fish by kind index, instance id to fish; a slot stays null until its kind spawns.
    public Dictionary<int, Fish>[] liveByKind;
    /// Live fish whose id-listing flag is set, by fish id.
    public Dictionary<int, Fish> fishById;
    /// Leaders of live schools, by instance id.
    public Dictionary<int, Swimmer> schoolLeaders;
    /// Unique prefabs still to come; kept across restarts.
    public Queue<Fish> specialQueue;
    /// Live fish whose kind string is the listed kind text, by instance id.
    public Dictionary<int, Fish> listedKindFish;
    /// Left, top, right, bottom.
    public Segment[] edges;
    public int fishTotalWeight;
    public int specialTotalWeight;
    public int trainTotalWeight;
    public int maxFishPerScreen = 100;
    /// Live-fish cap: fish per field times the field count, set at start.
    public int maxFish = 100;
    /// RestartGeneration does nothing while it is false.
    public bool generating = true;
    /// Running depth offset of spawned fish, 0 down to -100.
    public float depthOffset;
    /// The game manager's fish area, copied at start.
    public Rect spawnArea;

    const int kLeft = 0, kTop = 1, kRight = 2, kBottom = 3;
    const float kRayLength = 10000;
    const float kDepthFloor = -100;
    // Slack of the in-segment test, world units: an axis-aligned border's computed crossing is
    // off its line by rounding.
    const float kOnSegmentSlack = 1e-3F;

    /// The Fish of each catalogue prefab, in catalogue order, built on the first call; at most
    /// 256 (a kind index must fit the kind maps).
    public Fish[] GetFishPrefabs()
    {
        if (prefabCache != null)
            return prefabCache;
        if (catalogue == null)
            catalogue = (FishCatalogue)GetComponent(typeof(FishCatalogue));
        GameObject[] prefabs = catalogue != null && catalogue.prefabs != null ? catalogue.prefabs : new GameObject[0];
        int count = prefabs.Length;
        if (count > KindSlots)
        {
            Debug.LogErrorMessage("The fish catalogue holds " + count + " prefabs; kind indexes stop at " + (KindSlots - 1) +
                                  ", so the prefabs from " + prefabs[KindSlots].name + " on are refused.");
            count = KindSlots;
        }
        prefabCache = new Fish[count];
        for (int i = 0; i < count; ++i)
            prefabCache[i] = prefabs[i] != null ? (Fish)prefabs[i].GetComponent(typeof(Fish)) : null;
        return prefabCache;
    }

    /// Each newly placed fish lies a depth step nearer than the one before, from 0 to -100.
    public float NextDepthOffset()
    {
        // Counted in whole steps: 2000 float subtractions of 0.05 pass -100 one step early.
        float step = GameConstants.PointZeroFive;
        int steps = Mathf.RoundToInt(-depthOffset / step) + 1;
        depthOffset = -(steps * step);
        if (depthOffset < kDepthFloor)
            depthOffset = 0;
        return depthOffset;
    }

    public void RecomputeWeights()
    {
        fishTotalWeight = SumWeights(fishEntries);
        specialTotalWeight = SumWeights(specialEntries);
        trainTotalWeight = SumWeights(trainEntries);
    }

    static int SumWeights(FishGenerateData[] entries)
    {
        int total = 0;
        if (entries != null)
            foreach (FishGenerateData entry in entries)
                if (entry != null)
                {
                    total += entry.Weight;
                    entry.cumulativeWeight = total;
                }
        return total;
    }

    static int SumWeights(GroupGenerateData[] entries)
    {
        int total = 0;
        if (entries != null)
            foreach (GroupGenerateData entry in entries)
                if (entry != null)
                {
                    total += entry.Weight;
                    entry.cumulativeWeight = total;
                }
        return total;
    }

    public Vector2 RandomPointInArea()
    {
        float x = Random.Range(spawnArea.x, spawnArea.x + spawnArea.width);
        float y = Random.Range(spawnArea.y, spawnArea.y + spawnArea.height);
        return new Vector2(x, y);
    }

    /// Builds the four borders of the area in the order FindEntryPoint relies on.
    public static Segment[] EdgesOf(Rect area)
    {
        float x = area.x, y = area.y, w = area.width, h = area.height;
        var edges = new Segment[4];
        edges[kLeft] = new Segment(new Vector2(x, y + h), new Vector2(x, y));
        edges[kTop] = new Segment(new Vector2(x, y + h), new Vector2(x + w, y + h));
        edges[kRight] = new Segment(new Vector2(x + w, y + h), new Vector2(x + w, y));
        edges[kBottom] = new Segment(new Vector2(x + w, y), new Vector2(x, y));
        return edges;
    }

    /// Where a ray from the origin along the direction leaves the area; false when it meets
    /// neither border its direction points to.
    public bool FindEntryPoint(Vector2 direction, out Vector2 point)
    {
        if (edges == null)
            edges = EdgesOf(spawnArea);
        // NaN counts as not negative for x and as not positive for y.
        bool up = direction.y > 0;
        bool left = direction.x < 0;
        int first, second;
        if (up)
        {
            first = left ? kLeft : kTop;
            second = left ? kTop : kRight;
        }
        else
        {
            first = left ? kLeft : kRight;
            second = kBottom;
        }
        return IntersectEdges(first, second, new Segment(Vector2.zero, direction * kRayLength), out point);
    }

    bool IntersectEdges(int first, int second, Segment ray, out Vector2 point)
    {
        if (IntersectSegments(edges[first], ray, out point))
            return true;
        return IntersectSegments(edges[second], ray, out point);
    }

    /// The crossing of the two segments' lines, when it lies on both; false for parallel ones.
    public static bool IntersectSegments(Segment a, Segment b, out Vector2 point)
    {
        point = Vector2.zero;
        // Doubles: the determinants of points 10000 units out lose the crossing in floats.
        double x1 = a.start.x, y1 = a.start.y, x2 = a.end.x, y2 = a.end.y;
        double x3 = b.start.x, y3 = b.start.y, x4 = b.end.x, y4 = b.end.y;
        Vector2 da = a.Direction(), db = b.Direction();
        if (da.x * db.y - da.y * db.x == 0)
            return false;
        double den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
        double ca = x1 * y2 - y1 * x2;
        double cb = x3 * y4 - y3 * x4;
        double px = (ca * (x3 - x4) - (x1 - x2) * cb) / den;
        double py = (ca * (y3 - y4) - (y1 - y2) * cb) / den;
        if (!(Within(px, x1, x2) && Within(py, y1, y2) && Within(px, x3, x4) && Within(py, y3, y4)))
            return false;
        point = new Vector2((float)px, (float)py);
        return true;
    }

    // False for NaN.
    static bool Within(double v, double a, double b)
    {
        double low = a < b ? a : b, high = a < b ? b : a;
        return v >= low - kOnSegmentSlack && v <= high + kOnSegmentSlack;
    }

    /// Removes every live fish the kind maps hold.
    public void ClearAllFish()
    {
        if (liveByKind == null)
            return;
        // Removing changes the maps: list first.
        var listed = new List<Fish>();
        foreach (Dictionary<int, Fish> map in liveByKind)
            if (map != null)
                listed.AddRange(map.Values);
        foreach (Fish fish in listed)
            if (fish != null && fish.Alive)
                fish.Remove();
    }

    static bool FileableKind(Fish fish)
    {
        return fish.KindIndex >= 0 && fish.KindIndex < KindSlots;
    }

    public void OnFishSpawned(Fish fish)
    {
        if (fish == null || liveByKind == null)
            return;
        if (!FileableKind(fish))
        {
            Debug.LogErrorMessage("The fish " + fish.name + " has the kind index " + fish.KindIndex + ", outside 0.." + (KindSlots - 1) +
                                  "; the generator does not file it.");
            return;
        }
        Dictionary<int, Fish> map = liveByKind[fish.KindIndex];
        if (map == null)
            liveByKind[fish.KindIndex] = map = new Dictionary<int, Fish>();
        map[fish.instanceIdentifier] = fish;
        if (fish.idListing)
            fishById[fish.Id] = fish;
        if (fish.kind == GameDesignData.Generation.listedKind)
            listedKindFish[fish.instanceIdentifier] = fish;
    }

    public void OnFishRemoved(Fish fish)
    {
        if (fish == null || liveByKind == null || !FileableKind(fish))
            return;
        Dictionary<int, Fish> map = liveByKind[fish.KindIndex];
        if (map != null)
            map.Remove(fish.instanceIdentifier);
        if (fish.idListing)
            fishById.Remove(fish.Id);
        if (fish.kind == GameDesignData.Generation.listedKind)
            listedKindFish.Remove(fish.instanceIdentifier);
    }

    public void OnSchoolLeaderSpawned(Swimmer swimmer)
    {
        if (swimmer == null || schoolLeaders == null)
            return;
        int key = swimmer.instanceIdentifier;
        schoolLeaders[key] = swimmer;
        new LiveFishRemover(this, key).Join(swimmer);
    }
}
