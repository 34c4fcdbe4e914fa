using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// Fish circling each field's centre on ellipses around a spinning centre fish, then swimming off.
public class CircleFormation : Formation
{
    const float TwoPi = 6.283185F;
    const float Degrees = 57.29578F;
    /// Rings circling each centre.
    public const int RingsPerCentre = 4;

    [System.Serializable]
    public class Ring
    {
        public Fish prefab;
        /// Fish in the ring, a whole number held in a float.
        public float count = 12;
        public float radius = 0.6F;
        /// Seconds the ring circles beyond the laps.
        public float extra = 1.0F;
    }

    [System.Serializable]
    public class RingSet
    {
        public Ring[] rings;
    }

    public Vector3[] centres;
    public Fish[] centrePrefabs;
    public RingSet[] streams;
    public float[] centreExtra;
    public int[] streamCounts;
    public List<Swimmer>[][] orbiters;
    public float period = 12.0F;
    public float releaseSpeed = 0.6F;
    public float timeout = 40.0F;
    public float laps = 2.5F;

    public override void Play()
    {
        StartCoroutineFromEnumerator(Run());
        StartCoroutineFromEnumerator(FinishAfterTimeout(timeout));
    }

    /// The ring record j of the circle, or null past the records authored.
    protected static Ring RingOf(RingSet[] sets, int circle, int j)
    {
        if (sets == null || circle >= sets.Length || sets[circle] == null || sets[circle].rings == null)
            return null;
        Ring[] rings = sets[circle].rings;
        return j < rings.Length ? rings[j] : null;
    }

    protected static float ExtraOf(float[] extras, int circle)
    {
        return extras != null && circle < extras.Length ? extras[circle] : 0;
    }

    public IEnumerator Run()
    {
        yield return null;
        int n = ScreenCount();
        streamCounts = new int[n];
        orbiters = new List<Swimmer>[n][];
        centres = new Vector3[n];
        for (int i = 0; i < n; ++i)
        {
            streamCounts[i] = RingsPerCentre;
            orbiters[i] = new List<Swimmer>[RingsPerCentre];
            for (int j = 0; j < RingsPerCentre; ++j)
                orbiters[i][j] = new List<Swimmer>();
            centres[i] = new Vector3(ScreenCentreX(i), 0, GameConstants.Depth850);
        }
        for (int i = 0; i < n; ++i)
        {
            StartCoroutineFromEnumerator(CentreSpin(i));
            for (int j = 0; j < RingsPerCentre; ++j)
            {
                if (RingOf(streams, i, j) == null)
                    continue;
                StartCoroutineFromEnumerator(FillStream(i, j));
                StartCoroutineFromEnumerator(Orbit(i, j));
            }
        }
        yield return null;
        yield return StartCoroutineFromEnumerator(WaitUntilEmpty());
    }

    public IEnumerator CentreSpin(int screen)
    {
        Fish prefab = centrePrefabs != null && screen < centrePrefabs.Length ? centrePrefabs[screen] : null;
        Vector3 centre = centres[screen];
        return Spin(prefab, new Vector3(centre.x, centre.y, centre.z - 0.1F), ExtraOf(centreExtra, screen));
    }

    // Turns the centre fish about z by the angle its swimmer's turn speed holds until the laps and
    // the extra time are over or the fish dies; then it swims off.
    protected IEnumerator Spin(Fish prefab, Vector3 at, float extra)
    {
        if (prefab == null)
            yield break;
        Fish fish = Clone(prefab);
        if (fish == null)
            yield break;
        Swimmer swimmer = fish.GetSwimmer();
        fish.transform.localPosition = at;
        fish.transform.localRotation = Quaternion.identity;
        swimmer.turnSpeed = TwoPi;
        float t = 0, omega = TwoPi / period, total = period * laps + extra;
        while (t < total && swimmer != null && fish != null && fish.Alive)
        {
            fish.transform.localRotation = Quaternion.FromAxisAngleRadians(new Vector3(0, 0, 1), swimmer.turnSpeed);
            swimmer.turnSpeed -= omega * Time.deltaTime;
            t += Time.deltaTime;
            yield return null;
        }
        if (swimmer != null)
        {
            swimmer.speed = releaseSpeed * 0.7F;
            swimmer.StartSwim();
        }
    }

    public IEnumerator FillStream(int screen, int stream)
    {
        Ring record = RingOf(streams, screen, stream);
        float z = 0, clipTime = 0;
        float step = record.count > 0 ? period / record.count : 0;
        for (int i = 0; i < record.count; ++i)
        {
            Fish fish = Clone(record.prefab);
            if (fish != null)
            {
                qirnSpriteAnimator body = fish.ShowBody();
                if (body != null && body.StartClip != null)
                    body.PlayClipAtTime(body.StartClip, clipTime);
                Swimmer swimmer = fish.GetSwimmer();
                swimmer.turnSpeed = TwoPi;
                fish.transform.localPosition = centres[screen] + new Vector3(record.radius, 0, z);
                fish.transform.localRotation = AboutZ(-90);
                orbiters[screen][stream].Add(swimmer);
            }
            z -= 0.005F;
            clipTime += step;
            yield return new WaitForSeconds(step);
        }
    }

    public IEnumerator Orbit(int screen, int stream)
    {
        Ring record = RingOf(streams, screen, stream);
        return Circle(orbiters[screen][stream], centres[screen], record.radius, 0.75F, record.extra);
    }

    // Places each fish of the list from the angle its turn speed holds, then lowers the angle;
    // after the laps and the extra time the fish swim off.
    protected IEnumerator Circle(List<Swimmer> fish, Vector3 centre, float radius, float heightFactor, float extra)
    {
        float t = 0, omega = TwoPi / period, total = period * laps + extra;
        while (t < total)
        {
            float dt = Time.deltaTime;
            foreach (Swimmer s in fish)
            {
                if (s == null)
                    continue;
                float a = s.turnSpeed;
                Transform own = s.transform;
                own.localPosition = new Vector3(centre.x + radius * Mathf.Cos(a), centre.y + heightFactor * radius * Mathf.Sin(a), own.localPosition.z);
                own.localRotation = AboutZ(-90 + a * Degrees);
                s.turnSpeed = a - omega * dt;
            }
            t += dt;
            yield return null;
        }
        foreach (Swimmer s in fish)
            if (s != null)
            {
                s.speed = releaseSpeed;
                s.StartSwim();
            }
    }
}

// Round rings placed whole around spinning centre fish at authored centres.
public class RandomCircleFormation : CircleFormation
{
    public RingSet[] wheels;
    public float[] startDelays;
    public int[] ringCounts;
    public List<Swimmer>[][] ringSwimmers;

    public override void Play()
    {
        StartCoroutineFromEnumerator(FinishAfterTimeout(timeout));
        StartCoroutineFromEnumerator(Run());
    }

    public new IEnumerator Run()
    {
        yield return null;
        int n = centrePrefabs != null ? centrePrefabs.Length : 0;
        if (centres == null || centres.Length < n)
        {
            Debug.LogErrorMessage(name + ": the formation has " + (centres != null ? centres.Length : 0) + " centres for " + n + " centre fish; it finishes.");
            Finish();
            yield break;
        }
        ringSwimmers = new List<Swimmer>[n][];
        ringCounts = new int[n];
        if (n >= 2 && VortaEngine.Random.RangeInt(0, 2) == 1)
        {
            Vector3 swap = centres[0];
            centres[0] = centres[1];
            centres[1] = swap;
        }
        for (int i = 0; i < n; ++i)
        {
            ringCounts[i] = RingsPerCentre;
            StartCoroutineFromEnumerator(CentreSpin(i));
            ringSwimmers[i] = new List<Swimmer>[RingsPerCentre];
            for (int j = 0; j < RingsPerCentre; ++j)
            {
                ringSwimmers[i][j] = new List<Swimmer>();
                if (RingOf(wheels, i, j) == null)
                    continue;
                SpawnRing(i, j);
                StartCoroutineFromEnumerator(Orbit(i, j));
            }
        }
        yield return null;
        yield return StartCoroutineFromEnumerator(WaitUntilEmpty());
    }

    public new IEnumerator CentreSpin(int wheel)
    {
        return Spin(centrePrefabs[wheel], centres[wheel], ExtraOf(startDelays, wheel));
    }

    public void SpawnRing(int wheel, int ring)
    {
        Ring record = RingOf(wheels, wheel, ring);
        float step = record.count > 0 ? 6.283185F / record.count : 0;
        float angle = 6.283185F, z = 1;
        for (int k = 0; k < record.count; ++k)
        {
            Fish fish = Clone(record.prefab);
            if (fish != null)
            {
                qirnSpriteAnimator body = fish.ShowBody();
                if (body != null)
                    body.Play();
                Swimmer swimmer = fish.GetSwimmer();
                swimmer.turnSpeed = angle;
                Vector3 c = centres[wheel];
                fish.transform.localPosition = c + new Vector3(record.radius * Mathf.Cos(angle), record.radius * Mathf.Sin(angle), z);
                fish.transform.localRotation = AboutZ(-90 + angle * 57.29578F);
                ringSwimmers[wheel][ring].Add(swimmer);
            }
            z += 0.1F;
            angle -= step;
        }
    }

    public new IEnumerator Orbit(int wheel, int ring)
    {
        Ring record = RingOf(wheels, wheel, ring);
        return Circle(ringSwimmers[wheel][ring], centres[wheel], record.radius, 1.0F, record.extra);
    }
}
