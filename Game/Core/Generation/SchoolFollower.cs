using VortaEngine;

// Steers a school member after its leader: each frame it heads along its own heading pulled
// toward the leader (harder the farther it is) plus an offset that orbits for a second, then
// rests for a random while, in a random direction each time.
public class SchoolFollower : MonoBehaviour, IPausableMotion
{
    public Swimmer leaderSwimmer;
    public Transform leaderTransform;
    public Swimmer swimmer;
    public Transform ownTransform;
    /// World units between the leader's and its own reach.
    public float spacing = 38.4F;
    public Vector3 orbitOffset;
    public bool paused;
    /// Spacing plus both radii, world units.
    public float spacingTotal;
    public Vector3 leaderOffset;
    public float orbitTimer;
    /// Seconds an orbit lasts.
    public float orbitTime = 1.0F;
    /// Degrees per second.
    public float orbitRate = 180.0F;
    /// Degrees.
    public float orbitAngle;
    public bool orbiting;
    public Vector3 baseOffset;
    public float signedOrbitRate;
    public float pauseTimer;
    public float pauseTime;

    // The weight of the current heading against the pull, world units.
    const float kHeadingWeight = 384.0F;
    // The orbiting offset's length, world units.
    const float kOrbitRadius = 96.0F;
    // Rests between orbits, seconds.
    const float kRestMin = 0.1F, kRestMax = 2.5F;

    public void Pause() { paused = true; }
    public void Resume() { paused = false; }

    /// Follows this leader.
    public void Init(Swimmer leader)
    {
        leaderSwimmer = leader;
        leaderTransform = leader != null ? leader.transform : null;
    }

    void Start()
    {
        swimmer = (Swimmer)GetComponent(typeof(Swimmer));
        ownTransform = transform;
        spacingTotal = spacing + (leaderSwimmer != null ? leaderSwimmer.radius : 0) + (swimmer != null ? swimmer.radius : 0);
        orbiting = true;
        orbitTime = 1.0F;
        orbitRate = 180.0F;
        Vector2 p = Random.insideUnitCircle.normalized * kOrbitRadius;
        baseOffset = new Vector3(p.x, p.y, 0);
        pauseTime = Random.Range(kRestMin, kRestMax);
        signedOrbitRate = DrawSign() * orbitRate;
    }

    static float DrawSign()
    {
        return Random.RangeInt(0, 2) == 0 ? -1 : 1;
    }

    void Update()
    {
        if (paused || leaderTransform == null)
            return;
        Steer(Time.deltaTime);
    }

    void Steer(float dt)
    {
        Vector3 d = leaderTransform.position - ownTransform.position;
        d.z = 0;
        leaderOffset = d;
        // The pull grows with the square of the distance.
        ownTransform.worldAxisX = (ownTransform.worldAxisX * kHeadingWeight + d * (d.magnitude / spacingTotal) + orbitOffset).normalized;
        if (orbiting)
        {
            orbitAngle += signedOrbitRate * dt;
            orbitOffset = Quaternion.AngleAxis(orbitAngle, new Vector3(0, 0, 1)) * baseOffset;
            orbitTimer += dt;
            if (orbitTimer > orbitTime)
            {
                orbiting = false;
                orbitTimer = 0;
            }
        }
        else
        {
            pauseTimer += dt;
            if (pauseTimer > pauseTime)
            {
                orbiting = true;
                pauseTime = Random.Range(kRestMin, kRestMax);
                signedOrbitRate = DrawSign() * orbitRate;
                pauseTimer = 0;
            }
        }
    }
}
