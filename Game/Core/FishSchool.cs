using VortaEngine;

// A school of fish around an invisible leader: the generator places it and calls Spawn, which
// makes the leader (a swimmer without fish or body) and the followers of the fish prefab inside
// the school's circle, each swimming, and then removes the school's own object.
public partial class FishSchool : MonoBehaviour
{
    public Fish fishPrefab;
    /// How far the school's fish spread around the leader, world units; also the spawn margin.
    public float radius = 384;
    /// Members counting the leader, both ends included.
    public int maxCount = 9;
    public int minCount = 4;

    public void Spawn()
    {
        if (fishPrefab == null || fishPrefab.GetSwimmer() == null)
        {
            Debug.LogErrorMessage(name + ": a school needs a fish prefab with a swimmer; it spawns nothing.");
            Object.DestroyZeroDelay(gameObject);
            return;
        }
        if (minCount < 1 || maxCount < minCount)
        {
            Debug.LogErrorMessage(name + ": a school's count range " + minCount + ".." + maxCount + " is not 1 or more and ordered; it spawns nothing.");
            Object.DestroyZeroDelay(gameObject);
            return;
        }
        FishGameManager manager = FishGameManager.Instance;
        FishGenerator generator = manager != null ? manager.Generator : null;
        Transform parent = generator != null ? generator.transform : transform.parent;
        int n = Random.RangeInt(minCount, maxCount + 1);
        Swimmer leader = null;
        for (int i = 0; i < n; ++i)
        {
            Swimmer s;
            if (i == 0)
            {
                leader = s = NewLeader(fishPrefab);
            }
            else
            {
                var fish = (Fish)Object.Instantiate(fishPrefab);
                fish.name = fishPrefab.name;
                s = fish.GetSwimmer();
                fish.RemoveMotionBehaviours();
                var follower = (SchoolFollower)fish.gameObject.AddComponentOfType(typeof(SchoolFollower));
                follower.Init(leader);
                fish.gameObject.SetActive(true);
            }
            Place(s, parent, generator);
        }
        Object.DestroyZeroDelay(gameObject);
    }

    /// A swimmer named after the prefab, with its swimmer's settings, announced as a school
    /// leader; it destroys itself once it has left its rectangle.
    internal static Swimmer NewLeader(Fish prefab)
    {
        var go = new GameObject(GameDesignData.SpecialFish.leaderNamePrefix + prefab.name);
        var leader = (Swimmer)go.AddComponentOfType(typeof(Swimmer));
        if (FishGameManager.SchoolLeaderSpawned != null)
            FishGameManager.SchoolLeaderSpawned(leader);
        prefab.GetSwimmer().CopyTo(leader);
        go.AddComponentOfType(typeof(SwimEndDestroyer));
        return leader;
    }

    // The game's behaviour the design names for every member; none (told) when it names none.
    System.Type MotionType()
    {
        string typeName = GameDesignData.SpecialFish.schoolMotionTypeName;
        System.Type type = string.IsNullOrEmpty(typeName) ? null : typeof(FishSchool).Assembly.GetType(typeName);
        if (type == null || !typeof(MonoBehaviour).IsAssignableFrom(type))
        {
            Debug.LogErrorMessage(name + ": the school members' component " + typeName + " is no behaviour of the game; they get none.");
            return null;
        }
        return type;
    }

    // Every member: the entry watcher, a margin of twice the school's radius, a random place in
    // the circle at the next fish depth, the school's heading, swimming.
    void Place(Swimmer s, Transform parent, FishGenerator generator)
    {
        System.Type motion = MotionType();
        if (motion != null)
            s.gameObject.AddComponentOfType(motion);
        s.ComputeLiveRect(s.radius > 0 ? radius / s.radius * 2 : 0);
        Transform t = s.transform;
        Transform own = transform;
        t.parent = parent;
        Vector2 p = Random.insideUnitCircle * (radius - s.radius);
        Vector3 at = own.localPosition;
        float depth = GameConstants.Depth850 + (generator != null ? generator.NextDepthOffset() : 0);
        t.localPosition = new Vector3(at.x + p.x, at.y + p.y, depth);
        t.localRotation = own.localRotation;
        s.StartSwim();
    }
}
