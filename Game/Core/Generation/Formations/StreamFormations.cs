using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// One stream from a random side, the prefabs in order at random heights.
public class StreamFormation : Formation
{
    public Fish[] prefabs;
    public float yMin = -1.0F;
    public float yMax = 1.0F;
    public float gapMin = 5.0F;
    public float gapMax = 15.0F;
    public float speed = 0.2F;
    public float emitTime = 10.0F;
    public float timeout = 54.0F;

    public override void Play()
    {
        StartCoroutineFromEnumerator(Emit());
        StartCoroutineFromEnumerator(FinishAfterTimeout(timeout));
    }

    public IEnumerator Emit()
    {
        yield return null;
        if (!HasPrefabs(prefabs))
            yield break;
        bool fromLeft = VortaEngine.Random.RangeInt(0, 2) == 0;
        float elapsed = 0;
        int index = 0;
        Rect world = WorldRect();
        while (elapsed < emitTime)
        {
            Fish fish = Clone(prefabs[index]);
            index = (index + 1) % prefabs.Length;
            float y = VortaEngine.Random.Range(yMin, yMax);
            if (fish != null)
            {
                Swimmer swimmer = fish.GetSwimmer();
                float x = SideX(fromLeft, swimmer.radius);
                swimmer.speed = speed;
                fish.transform.rotation = fromLeft ? Quaternion.identity : GameConstants.FacingRotation(new Vector3(-1, 0, 0));
                fish.transform.localPosition = new Vector3(x, y, GameConstants.Depth801 + NextDepthOffset());
                swimmer.StartSwim();
            }
            float gap = VortaEngine.Random.Range(gapMin, gapMax);
            elapsed += gap;
            yield return new WaitForSeconds(gap);
        }
        yield return new WaitForSeconds(world.width / speed);
        yield return StartCoroutineFromEnumerator(WaitUntilEmpty());
    }
}

// A stream along the vertical middle from a random side, crossed meanwhile by pairs from the top
// and the bottom edges.
public class SideWaveFormation : Formation
{
    // The name the pair coroutine is started and stopped by.
    const string PairsCoroutine = "EmitPairs";

    public Fish pairPrefab;
    public Fish[] prefabs;
    public float gapMin = 0.5F;
    public float gapMax = 1.5F;
    public float spread = 20.0F;
    public float speed = 0.2F;
    public float emitTime = 10.0F;
    public float pairDelay = 1.0F;
    public float pairGap = 1.0F;
    public float xMargin = 0.1F;
    public float pairSpeed = 0.3F;
    public float timeout = 54.0F;
    public float depthOffset;

    public override void Play()
    {
        StartCoroutineFromEnumerator(Emit());
        StartCoroutineFromEnumerator(FinishAfterTimeout(timeout));
    }

    public IEnumerator Emit()
    {
        yield return null;
        if (!HasPrefabs(prefabs))
            yield break;
        StartCoroutineByName(PairsCoroutine);
        bool fromLeft = VortaEngine.Random.RangeInt(0, 2) == 0;
        float elapsed = 0;
        int index = 0;
        Rect world = WorldRect();
        while (elapsed < emitTime)
        {
            Fish fish = Clone(prefabs[index]);
            index = (index + 1) % prefabs.Length;
            float turn = (fromLeft ? 0 : 180) + VortaEngine.Random.Range(-spread, spread);
            if (fish != null)
            {
                Swimmer swimmer = fish.GetSwimmer();
                float x = SideX(fromLeft, swimmer.radius);
                swimmer.speed = speed;
                fish.transform.rotation = AboutZ(turn);
                fish.transform.localPosition = new Vector3(x, 0, GameConstants.Depth801 + depthOffset);
                swimmer.StartSwim();
            }
            depthOffset -= GameConstants.PointZeroFive;
            float gap = VortaEngine.Random.Range(gapMin, gapMax);
            elapsed += gap;
            yield return new WaitForSeconds(gap);
        }
        yield return new WaitForSeconds(world.width / speed);
        StopCoroutine(PairsCoroutine);
        StartCoroutineFromEnumerator(WaitEmpty());
    }

    public IEnumerator WaitEmpty()
    {
        return WaitUntilEmpty();
    }

    public IEnumerator EmitPairs()
    {
        yield return new WaitForSeconds(pairDelay);
        Rect world = WorldRect();
        while (true)
        {
            for (int k = 0; k < 2; ++k)
            {
                Fish fish = Clone(pairPrefab);
                float x = VortaEngine.Random.Range(world.x + xMargin, world.x + world.width - xMargin);
                if (fish == null)
                    continue;
                Swimmer swimmer = fish.GetSwimmer();
                swimmer.speed = pairSpeed;
                float y = k == 0 ? world.y + world.height + swimmer.radius : world.y - swimmer.radius;
                fish.transform.position = new Vector3(x, y, GameConstants.Depth801 + depthOffset);
                depthOffset -= GameConstants.PointZeroFive;
                fish.transform.rotation = AboutZ(k == 0 ? -90 : 90);
                swimmer.StartSwim();
            }
            yield return new WaitForSeconds(pairGap);
        }
    }
}

// Streams crossing the sea vertically in shuffled lanes, every lane used once before any repeats.
public class SequenceFormation : Formation
{
    [System.Serializable]
    public class Step
    {
        public Fish prefab;
        public float delay;
        public float duration = 2.0F;
        public float period = 0.2F;
        public bool fromTop = true;
    }

    public Step[] streams;
    public Queue<float> laneQueue = new Queue<float>();
    public float depth;
    public float timeout = 60.0F;
    public float speed = 0.4F;
    public float margin = 0.5F;

    public static int LanesPerScreen = GameDesignData.Formations.lanesPerField;
    public static float Jitter = 0.1F;
    // The lanes' x positions, rebuilt by every show's Start.
    public static readonly List<float> Lanes = new List<float>();
    public static int ScreenCountAtStart = 1;
    public static Quaternion HeadingUp;
    public static Quaternion HeadingDown;

    void Start()
    {
        HeadingUp = AboutZ(90);
        HeadingDown = AboutZ(-90);
        ScreenCountAtStart = ScreenCount();
        Rect world = WorldRect();
        int lanes = LanesPerScreen * ScreenCountAtStart;
        float laneWidth = (world.width - 2 * margin) / lanes;
        Jitter = laneWidth * 0.5F;
        Lanes.Clear();
        for (int i = 0; i < lanes; ++i)
            Lanes.Add(world.x + margin + laneWidth * (0.5F + i));
        RefillLanes();
    }

    void RefillLanes()
    {
        Shuffle(Lanes);
        laneQueue.Clear();
        foreach (float lane in Lanes)
            laneQueue.Enqueue(lane);
    }

    public override void Play()
    {
        if (streams != null)
            foreach (Step stream in streams)
                StartCoroutineFromEnumerator(EmitStream(stream));
        StartCoroutineFromEnumerator(FinishAfterTimeout(timeout));
        StartCoroutineFromEnumerator(WaitEmpty());
    }

    /// The next free lane's x with a jitter of up to half a lane.
    public float NextLane()
    {
        if (laneQueue.Count == 0)
            RefillLanes();
        if (laneQueue.Count == 0)
            return 0;
        return laneQueue.Dequeue() + VortaEngine.Random.Range(-Jitter, Jitter);
    }

    public IEnumerator EmitStream(Step record)
    {
        yield return new WaitForSeconds(record.delay);
        // Start runs before the first frame; a stream must not take lanes before it.
        if (Lanes.Count == 0)
            Start();
        float elapsed = 0;
        Rect world = WorldRect();
        float step = record.period / ScreenCountAtStart;
        while (elapsed < record.duration)
        {
            Fish fish = Clone(record.prefab);
            float x = NextLane();
            if (fish != null)
            {
                Swimmer swimmer = fish.GetSwimmer();
                float y = record.fromTop ? world.y + world.height + swimmer.radius : world.y - swimmer.radius;
                fish.transform.localPosition = new Vector3(x, y, GameConstants.Depth850 + depth);
                fish.transform.localRotation = record.fromTop ? HeadingDown : HeadingUp;
                swimmer.speed = speed;
                swimmer.StartSwim();
            }
            depth -= 0.025F;
            if (depth < -100)
                depth = 0;
            elapsed += step;
            if (step <= 0)
                yield break;
            yield return new WaitForSeconds(step);
        }
    }

    // Waits until more than two fish are in play, then until none is.
    public IEnumerator WaitEmpty()
    {
        while (LiveFishCount() <= 2)
            yield return null;
        yield return StartCoroutineFromEnumerator(WaitUntilEmpty());
    }
}
