using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// Two gates sweep outwards while pairs from the top and bottom edges run in a short way and wait;
// once both gates are out of the sea the pairs swim on.
public class PairedLaneFormation : Formation
{
    const int PairCount = 160;

    public Fish pairPrefab;
    public Transform[] walls = new Transform[2];
    public float wallSpeed = 1.0F;
    public float xMargin = 0.1F;
    public float yOffset = 0.2F;
    public float travelMin = 1.0F;
    public float travelMax = 1.02F;
    public float timeout = 60.0F;

    public override void Play()
    {
        Vector3 p = transform.position;
        transform.position = new Vector3(p.x, p.y, GameConstants.Depth801);
        StartCoroutineFromEnumerator(Sweep());
        StartCoroutineFromEnumerator(FinishAfterTimeout(timeout));
    }

    public IEnumerator Sweep()
    {
        var grid = new Fish[2, PairCount];
        StartCoroutineFromEnumerator(FillPairs(grid, PairCount));
        Rect world = WorldRect();
        var moving = new Transform[walls != null ? walls.Length : 0];
        for (int k = 0; k < moving.Length; ++k)
        {
            moving[k] = walls[k];
            if (moving[k] != null)
                moving[k].position += new Vector3(k == 0 ? -world.width / 2 : world.width / 2, 0, 0);
        }
        while (true)
        {
            int gone = 0;
            for (int k = 0; k < moving.Length; ++k)
            {
                if (moving[k] == null)
                {
                    ++gone;
                    continue;
                }
                moving[k].position += moving[k].worldAxisX * (wallSpeed * Time.deltaTime);
                if (HasLeftWorld(moving[k]))
                {
                    RemoveGroup(moving[k]);
                    moving[k] = null;
                }
            }
            if (gone == moving.Length)
                break;
            yield return null;
        }
        foreach (Fish fish in grid)
            if (fish != null)
            {
                Swimmer swimmer = fish.GetSwimmer();
                swimmer.ComputeLiveRect(GameConstants.OnePointOne);
                swimmer.speed = VortaEngine.Random.Range(0.9F * swimmer.speed, 1.5F * swimmer.speed);
                swimmer.StartSwim();
            }
        yield return StartCoroutineFromEnumerator(WaitUntilEmpty());
    }

    public IEnumerator FillPairs(Fish[,] grid, int count)
    {
        yield return null;
        Rect world = WorldRect();
        float z = 0;
        for (int i = 0; i < count; ++i)
        {
            for (int k = 0; k < 2; ++k)
            {
                Fish fish = Clone(pairPrefab);
                float x = VortaEngine.Random.Range(world.x + xMargin, world.x + world.width - xMargin);
                if (fish == null)
                    continue;
                grid[k, i] = fish;
                Swimmer swimmer = fish.GetSwimmer();
                swimmer.ComputeLiveRect(10);
                fish.transform.localPosition = new Vector3(x, k == 0 ? world.y + world.height + yOffset : world.y - yOffset, z);
                fish.transform.rotation = AboutZ(k == 0 ? -90 : 90);
                swimmer.StartSwim();
                float travel = VortaEngine.Random.Range(travelMin, travelMax);
                StartCoroutineFromEnumerator(StopAfter(swimmer, swimmer.speed > 0 ? travel / swimmer.speed : 0));
            }
            z -= GameConstants.PointZeroFive;
            yield return new WaitForSeconds(VortaEngine.Random.Range(0, 0.05F));
        }
    }

    public IEnumerator StopAfter(Swimmer swimmer, float t)
    {
        yield return new WaitForSeconds(t);
        if (swimmer != null)
            swimmer.StopSwim();
    }
}

// A picture of placeholder fish in groups that march through the sea; no lifetime.
public class ChildLayoutFormation : Formation
{
    [System.Serializable]
    public class Group
    {
        public Transform group;
        public FishPlaceholder trigger;
        /// The group's place for one, two, ... play fields.
        public Transform[] anchors;
    }

    public Group[] groups;
    public float speed = 1.0F;
    public bool relayer = true;

    public override void Play()
    {
        StartCoroutineFromEnumerator(Sweep());
        StartCoroutineFromEnumerator(WaitTriggers());
    }

    public IEnumerator Sweep()
    {
        int n = ScreenCount();
        Group[] records = groups ?? new Group[0];
        foreach (Group g in records)
            if (g.group != null && g.anchors != null && g.anchors.Length >= n && g.anchors[n - 1] != null)
                g.group.localPosition = g.anchors[n - 1].localPosition;
        if (relayer)
            foreach (Group g in records)
            {
                if (g.group == null || g.group.childCount == 0)
                    continue;
                float z = g.group.GetChild(0).localPosition.z;
                for (int c = 0; c < g.group.childCount; ++c)
                {
                    Transform child = g.group.GetChild(c);
                    Vector3 p = child.localPosition;
                    child.localPosition = new Vector3(p.x, p.y, z);
                    z -= GameConstants.PointZeroFive;
                }
            }
        while (true)
        {
            int gone = 0;
            foreach (Group g in records)
            {
                if (g.group == null)
                {
                    ++gone;
                    continue;
                }
                g.group.position += g.group.worldAxisX * (speed * Time.deltaTime);
                if (HasLeftWorld(g.group))
                {
                    RemoveGroup(g.group);
                    g.group = null;
                }
            }
            if (gone == records.Length)
                Finish();
            yield return null;
        }
    }

    public IEnumerator WaitTriggers()
    {
        int fired = 0;
        Group[] records = groups ?? new Group[0];
        foreach (Group g in records)
            if (g.trigger != null)
                g.trigger.completed += fish => ++fired;
        while (fired != records.Length)
            yield return null;
        yield return StartCoroutineFromEnumerator(WaitUntilEmpty());
    }
}

// Prepared groups copied once per play field, drifting along their own x axes.
public class SplitFormation : Formation
{
    public Transform[] groups;
    public List<Transform> moving = new List<Transform>();
    public Transform[] roots;
    public float timeout = 60.0F;
    public float speed = 1.0F;

    public override void Play()
    {
        int n = ScreenCount();
        roots = new Transform[n];
        var root = new GameObject("FormationRoot");
        roots[0] = root.transform;
        roots[0].parent = transform;
        roots[0].localPosition = Vector3.zero;
        if (groups != null)
            foreach (Transform g in groups)
                if (g != null)
                    g.parent = roots[0];
        for (int i = 1; i < n; ++i)
        {
            var copy = (GameObject)VortaEngine.Object.Instantiate(root);
            roots[i] = copy.transform;
            roots[i].parent = transform;
        }
        for (int i = 0; i < n; ++i)
        {
            roots[i].localPosition = new Vector3(ScreenCentreX(i), 0, 0);
            for (int c = 0; c < roots[i].childCount; ++c)
                moving.Add(roots[i].GetChild(c));
        }
        StartCoroutineFromEnumerator(Drift());
        StartCoroutineFromEnumerator(WaitEmpty());
        StartCoroutineFromEnumerator(FinishAfterTimeout(timeout));
    }

    public IEnumerator Drift()
    {
        while (true)
        {
            foreach (Transform t in moving)
                if (t != null)
                    t.position += t.worldAxisX * (speed * Time.deltaTime);
            yield return null;
        }
    }

    /// Waits until the formation's fish have arrived (more than two in play), then until none is.
    public IEnumerator WaitEmpty()
    {
        yield return null;
        while (LiveFishCount() <= 2)
            yield return null;
        yield return StartCoroutineFromEnumerator(WaitUntilEmpty());
    }
}
