using VortaEngine;

namespace SchoolBench
{
    // The reference side of the school benchmark: one plain behaviour per follower whose Update
    // does the school follower's steering written out, with the same math and the same random
    // draws, and nothing else.
    public class HandFollower : MonoBehaviour
    {
        public Transform leaderTransform;
        public Transform own;
        public float spacingTotal, orbitTimer, orbitAngle, signedOrbitRate, pauseTimer, pauseTime;
        public Vector3 orbitOffset, baseOffset;
        public bool orbiting;

        public void Begin(Swimmer leader)
        {
            leaderTransform = leader.transform;
            spacingTotal = 38.4F + leader.radius + ((Swimmer)GetComponent(typeof(Swimmer))).radius;
        }

        void Start()
        {
            own = transform;
            orbiting = true;
            Vector2 p = Random.insideUnitCircle.normalized * 96.0F;
            baseOffset = new Vector3(p.x, p.y, 0);
            pauseTime = Random.Range(0.1F, 2.5F);
            signedOrbitRate = (Random.RangeInt(0, 2) == 0 ? -1 : 1) * 180.0F;
        }

        void Update()
        {
            if (leaderTransform == null)
                return;
            float dt = Time.deltaTime;
            Vector3 d = leaderTransform.position - own.position;
            d.z = 0;
            own.worldAxisX = (own.worldAxisX * 384.0F + d * (d.magnitude / spacingTotal) + orbitOffset).normalized;
            if (orbiting)
            {
                orbitAngle += signedOrbitRate * dt;
                orbitOffset = Quaternion.AngleAxis(orbitAngle, new Vector3(0, 0, 1)) * baseOffset;
                orbitTimer += dt;
                if (orbitTimer > 1.0F)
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
                    pauseTime = Random.Range(0.1F, 2.5F);
                    signedOrbitRate = (Random.RangeInt(0, 2) == 0 ? -1 : 1) * 180.0F;
                    pauseTimer = 0;
                }
            }
        }
    }

    public static class SchoolBenchScene
    {
        // Side 0: the game's school followers; side 1: the reference.
        static readonly GameObject[] roots = new GameObject[2];
        static Transform[][] followers = new Transform[2][];

        public static System.Type FollowerType() { return typeof(SchoolFollower); }
        public static System.Type HandType() { return typeof(HandFollower); }
        public static System.Type SwimmerType() { return typeof(Swimmer); }

        // Both sides laid out alike, inactive: each school's leader swims a slow circle-free line
        // and its followers start on a ring around it.
        public static void Make(int schools, int perSchool)
        {
            for (int side = 0; side < 2; ++side)
            {
                roots[side] = new GameObject(side == 0 ? "Schools" : "ByHand");
                roots[side].SetActive(false);
                followers[side] = new Transform[schools * perSchool];
                for (int s = 0; s < schools; ++s)
                {
                    var leaderObject = new GameObject("Leader " + s);
                    leaderObject.transform.parent = roots[side].transform;
                    leaderObject.transform.position = new Vector3(-600 + 40 * s, -300 + 20 * s, 850);
                    var leader = (Swimmer)leaderObject.AddComponentOfType(typeof(Swimmer));
                    leader.radius = 20;
                    leader.speed = 60;
                    leader.StartSwim();
                    for (int i = 0; i < perSchool; ++i)
                    {
                        var go = new GameObject("Follower " + s + "." + i);
                        go.transform.parent = roots[side].transform;
                        float a = i * 6.2831853F / perSchool;
                        go.transform.position = leaderObject.transform.position + new Vector3(150 * Mathf.Cos(a), 150 * Mathf.Sin(a), 0);
                        var swimmer = (Swimmer)go.AddComponentOfType(typeof(Swimmer));
                        swimmer.radius = 20;
                        swimmer.speed = 60;
                        swimmer.StartSwim();
                        if (side == 0)
                            ((SchoolFollower)go.AddComponentOfType(typeof(SchoolFollower))).Init(leader);
                        else
                            ((HandFollower)go.AddComponentOfType(typeof(HandFollower))).Begin(leader);
                        followers[side][s * perSchool + i] = go.transform;
                    }
                }
            }
        }

        // One side's objects take part, from the same seed.
        public static void Activate(int side, int seed)
        {
            roots[1 - side].SetActive(false);
            Random.seed = seed;
            roots[side].SetActive(true);
        }

        // Parked, neither side takes part while the other measure runs; Activate lets a side in.
        public static void Park(bool parked)
        {
            if (!parked)
                return;
            foreach (GameObject root in roots)
                if (root != null)
                    root.SetActive(false);
        }

        // Timed frames steer only: every swimmer stands.
        public static void StopSwimmers()
        {
            foreach (GameObject root in roots)
                foreach (Component c in root.transform.GetComponentsInChildren(typeof(Swimmer), true))
                    ((Behaviour)c).enabled = false;
        }

        // Followers whose headings differ in their bits between the sides; all of them when no
        // follower turned at all.
        public static int Mismatches()
        {
            int differ = 0, turned = 0;
            for (int i = 0; i < followers[0].Length; ++i)
            {
                Quaternion a = followers[0][i].rotation, b = followers[1][i].rotation;
                if (!(a.x.Equals(b.x) && a.y.Equals(b.y) && a.z.Equals(b.z) && a.w.Equals(b.w)))
                    ++differ;
                if (!a.w.Equals(1.0F))
                    ++turned;
            }
            return turned == 0 ? followers[0].Length : differ;
        }
    }
}
