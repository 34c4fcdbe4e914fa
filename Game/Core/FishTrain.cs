using System.Collections;
using VortaEngine;

// A line of fish of one kind behind an invisible leader that wanders by a random turner: the
// generator places and turns the spawner and calls Begin; the fish follow one after another at
// equal spacing, each turning where the leader turned. A leader that is gone before the line is
// complete, or a stop of the generation, ends the line.
public partial class FishTrain : MonoBehaviour
{
    public Fish fishPrefab;
    /// Extra distance between two fish, world units.
    public float gap = 0.2F;
    public int maxCount = 3;
    public int minCount = 2;
    /// Every fish's speed, world units per second.
    public float speed = 0.5F;
    /// Every fish's turn speed, degrees per second.
    public float turnSpeed = 90;
    /// The leader's turner: largest turn (degrees), mean interval and spread (seconds).
    public float followA = 30;
    public float followB = 5;
    public float followC = 1;

    const string kRun = "Run";
    FishGameManager.NoArgumentHandler onStopped;

    void OnEnable()
    {
        onStopped = Stop;
        FishGameManager.GenerationStopped += onStopped;
    }

    void OnDisable()
    {
        if (onStopped != null)
            FishGameManager.GenerationStopped -= onStopped;
        onStopped = null;
    }

    /// Starts the line; the generator calls it once it has placed the spawner.
    public void Begin()
    {
        StartCoroutineByName(kRun);
    }

    /// Ends the line where it is and removes the spawner.
    public void Stop()
    {
        StopCoroutine(kRun);
        Object.DestroyZeroDelay(gameObject);
    }

    IEnumerator Run()
    {
        if (fishPrefab == null || fishPrefab.GetSwimmer() == null)
        {
            Debug.LogErrorMessage(name + ": a train needs a fish prefab with a swimmer; it sends nothing.");
            Object.DestroyZeroDelay(gameObject);
            yield break;
        }
        if (minCount < 0 || maxCount < minCount || !(speed > 0))
        {
            Debug.LogErrorMessage(name + ": a train's count range " + minCount + ".." + maxCount + " or its speed " + speed + " is unusable; it sends nothing.");
            Object.DestroyZeroDelay(gameObject);
            yield break;
        }
        int n = Random.RangeInt(minCount, maxCount + 1);
        int count = 0;
        yield return null;

        FishGameManager manager = FishGameManager.Instance;
        FishGenerator generator = manager != null ? manager.Generator : null;
        Transform parent = generator != null ? generator.transform : transform.parent;
        Swimmer leader = FishSchool.NewLeader(fishPrefab);
        leader.ComputeLiveRect(GameConstants.OnePointOne);
        leader.speed = speed;
        leader.turnSpeed = turnSpeed;
        var turner = (RandomTurner)leader.gameObject.AddComponentOfType(typeof(RandomTurner));
        turner.CopyFrom((RandomTurner)GetComponent(typeof(RandomTurner)));
        turner.enabled = false;
        turner.largestTurn = followA;
        turner.meanInterval = followB;
        turner.intervalSpread = followC;
        Place(leader.transform, parent, generator);
        leader.StartSwim();
        Fish previous = null;
        float distance = 0;

        while (count < n)
        {
            yield return new WaitForSeconds((gap + 2 * leader.radius) / leader.speed);
            if (leader == null)
                break;
            var fish = (Fish)Object.Instantiate(fishPrefab);
            fish.name = fishPrefab.name;
            fish.gameObject.SetActive(true);
            Swimmer s = fish.GetSwimmer();
            s.speed = speed;
            s.turnSpeed = turnSpeed;
            if (previous != null)
                FlapInStep(fish, previous);
            fish.RemoveMotionBehaviours();
            var follower = (LeaderTurnFollower)fish.gameObject.AddComponentOfType(typeof(LeaderTurnFollower));
            follower.SetLeader(leader);
            distance += gap + 2 * leader.radius;
            // A follower turns once it has covered its distance behind the leader.
            follower.turnDelay = distance / leader.speed;
            Place(fish.transform, parent, generator);
            s.StartSwim();
            ++count;
            previous = fish;
        }

        yield return null;
        if (turner != null)
            turner.enabled = true;
        Object.DestroyZeroDelay(gameObject);
    }

    // Under the generator where the spawner stands, at the next fish depth, turned as it is.
    void Place(Transform t, Transform parent, FishGenerator generator)
    {
        Transform own = transform;
        t.parent = parent;
        Vector3 at = own.localPosition;
        t.localPosition = new Vector3(at.x, at.y, GameConstants.Depth850 + (generator != null ? generator.NextDepthOffset() : 0));
        t.localRotation = own.localRotation;
    }

    // The new body's default clip starts at the previous body's clip time.
    static void FlapInStep(Fish fish, Fish previous)
    {
        qirnSpriteAnimator before = previous != null ? previous.bodyAnimator : null;
        qirnSpriteAnimator body = fish.ShowBody();
        if (before == null || body == null)
            return;
        body.PlayClipAtTime(body.StartClip, before.TimeInClip);
    }
}
