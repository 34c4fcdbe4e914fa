using System.Collections.Generic;
using VortaEngine;

namespace CircleBench
{
    // The hand-written side of the circle-formation benchmark: one Update doing what the
    // formation's centre and ring coroutines do each frame for the same fish, written out: each
    // centre fish, while it exists and is alive, turned to the angle its swimmer holds and the
    // angle lowered; each ring fish that still exists placed on its ellipse from its angle and
    // turned along it, the angle written back; every coroutine's clock advanced and tested.
    public class CircleByHand : MonoBehaviour
    {
        public float period = 12, laps = 1000000;
        public List<Fish> centres = new List<Fish>();
        public List<Vector3> centrePoints = new List<Vector3>();
        public List<List<Swimmer>> rings = new List<List<Swimmer>>();
        public List<float> radii = new List<float>();
        public List<int> ringCentre = new List<int>();
        float[] clocks = new float[0];

        void Update()
        {
            if (clocks.Length != centres.Count + rings.Count)
                clocks = new float[centres.Count + rings.Count];
            float dt = Time.deltaTime;
            float omega = 6.283185F / period, total = period * laps;
            for (int c = 0; c < centres.Count; ++c)
            {
                Fish fish = centres[c];
                Swimmer swimmer = fish != null ? fish.GetSwimmer() : null;
                if (!(clocks[c] < total && swimmer != null && fish != null && fish.Alive))
                    continue;
                fish.transform.localRotation = Quaternion.FromAxisAngleRadians(new Vector3(0, 0, 1), swimmer.turnSpeed);
                swimmer.turnSpeed -= omega * dt;
                clocks[c] += dt;
            }
            for (int r = 0; r < rings.Count; ++r)
            {
                int clock = centres.Count + r;
                if (!(clocks[clock] < total + 1))
                    continue;
                Vector3 centre = centrePoints[ringCentre[r]];
                float radius = radii[r];
                foreach (Swimmer s in rings[r])
                {
                    if (s == null)
                        continue;
                    float a = s.turnSpeed;
                    Transform own = s.transform;
                    own.localPosition = new Vector3(centre.x + radius * Mathf.Cos(a), centre.y + 0.75F * radius * Mathf.Sin(a), own.localPosition.z);
                    own.localRotation = Quaternion.AngleAxis(-90 + a * 57.29578F, new Vector3(0, 0, 1));
                    s.turnSpeed = a - omega * dt;
                }
                clocks[clock] += dt;
            }
        }
    }

    public static class CircleBenchScene
    {
        const int Fields = 2, RingsPerCentre = 4, FishPerRing = 12;
        static readonly float[] Radii = { 120, 170, 220, 270 };
        static FishGameManager manager;
        static GameObject prefabHolder, formationHolder, handHolder;
        static Fish prefab;
        static CircleFormation formation;
        static CircleByHand hand;

        public static System.Type FormationType() { return typeof(CircleFormation); }
        public static System.Type HandType() { return typeof(CircleByHand); }
        public static System.Type FishType() { return typeof(Fish); }
        public static System.Type SwimmerType() { return typeof(Swimmer); }
        public static System.Type ManagerType() { return typeof(FishGameManager); }

        static void Setup()
        {
            if (manager != null)
                return;
            manager = (FishGameManager)new GameObject("Manager").AddComponentOfType(typeof(FishGameManager));
            manager.FieldCount = Fields;
            manager.FishArea = new Rect(-683 * Fields, -384, 1366 * Fields, 768);
            prefabHolder = new GameObject("Ring fish");
            prefabHolder.SetActive(false);
            var swimmer = (Swimmer)prefabHolder.AddComponentOfType(typeof(Swimmer));
            swimmer.radius = 30;
            swimmer.speed = 0;
            prefab = (Fish)prefabHolder.AddComponentOfType(typeof(Fish));
        }

        /// A fresh two-field circle formation, played; its rings fill over one period of frames.
        public static void MakeFormation()
        {
            Setup();
            DropFormation();
            formationHolder = new GameObject("Circle");
            formation = (CircleFormation)formationHolder.AddComponentOfType(typeof(CircleFormation));
            var sets = new CircleFormation.RingSet[Fields];
            for (int f = 0; f < Fields; ++f)
            {
                var rings = new CircleFormation.Ring[RingsPerCentre];
                for (int j = 0; j < RingsPerCentre; ++j)
                    rings[j] = new CircleFormation.Ring { prefab = prefab, count = FishPerRing, radius = Radii[j] };
                sets[f] = new CircleFormation.RingSet { rings = rings };
            }
            formation.streams = sets;
            formation.centrePrefabs = new[] { prefab, prefab };
            formation.centreExtra = new float[Fields];
            // Never released while measured.
            formation.laps = 1000000;
            formation.timeout = 1e9F;
            formation.Play();
        }

        /// The formation and every fish it made, gone.
        public static void DropFormation()
        {
            if (formationHolder != null)
                VortaEngine.Object.DestroyImmediateNoFlag(formationHolder);
            formationHolder = null;
            formation = null;
        }

        /// The hand side's own fish, copies of the formation's in the same places and angles,
        /// under a parent of their own.
        public static void MakeHand()
        {
            handHolder = new GameObject("By hand");
            hand = (CircleByHand)handHolder.AddComponentOfType(typeof(CircleByHand));
            foreach (Component c in formation.transform.GetComponentsInChildren(typeof(Fish), true))
            {
                var source = (Fish)c;
                if (source.transform.parent != formation.transform || !IsCentre(source))
                    continue;
                hand.centres.Add(Copy(source));
            }
            for (int f = 0; f < Fields; ++f)
                hand.centrePoints.Add(formation.centres[f]);
            for (int f = 0; f < Fields; ++f)
                for (int j = 0; j < RingsPerCentre; ++j)
                {
                    var ring = new List<Swimmer>();
                    foreach (Swimmer s in formation.orbiters[f][j])
                        ring.Add(Copy((Fish)s.GetComponent(typeof(Fish))).GetSwimmer());
                    hand.rings.Add(ring);
                    hand.radii.Add(Radii[j]);
                    hand.ringCentre.Add(f);
                }
        }

        static bool IsCentre(Fish fish)
        {
            foreach (List<Swimmer>[] field in formation.orbiters)
                foreach (List<Swimmer> ring in field)
                    if (ring.Contains(fish.GetSwimmer()))
                        return false;
            return true;
        }

        static Fish Copy(Fish source)
        {
            var copy = (Fish)VortaEngine.Object.Instantiate(prefab);
            copy.transform.parent = handHolder.transform;
            copy.gameObject.SetActive(true);
            copy.transform.localPosition = source.transform.localPosition;
            copy.transform.localRotation = source.transform.localRotation;
            copy.GetSwimmer().turnSpeed = source.GetSwimmer().turnSpeed;
            return copy;
        }

        /// Ring fish placed so far by the formation (96 once full).
        public static int Placed()
        {
            int placed = 0;
            if (formation != null && formation.orbiters != null)
                foreach (List<Swimmer>[] field in formation.orbiters)
                    foreach (List<Swimmer> ring in field)
                        placed += ring.Count;
            return placed;
        }

        /// The hand side's object and fish take part only while its side runs, so that either
        /// side's frame updates the same number of fish.
        public static void ActivateHand(bool on)
        {
            if (handHolder != null)
                handHolder.SetActive(on);
        }

        /// Out of the frames while the other measure runs: no formation, the hand side and the
        /// manager inactive; unparked, the manager takes part again.
        public static void Park(bool parked)
        {
            if (parked)
            {
                DropFormation();
                ActivateHand(false);
            }
            if (manager != null)
                manager.gameObject.SetActive(!parked);
        }

        /// The ring and centre fish whose angle, place or turn differ in their bits between the
        /// sides, or have not moved.
        public static int Mismatches()
        {
            int differ = 0, r = 0;
            for (int f = 0; f < Fields; ++f)
                for (int j = 0; j < RingsPerCentre; ++j, ++r)
                {
                    List<Swimmer> ours = formation.orbiters[f][j], theirs = hand.rings[r];
                    if (ours.Count != theirs.Count)
                        differ += FishPerRing;
                    for (int k = 0; k < ours.Count && k < theirs.Count; ++k)
                        if (!Same(ours[k].transform, theirs[k].transform) || !ours[k].turnSpeed.Equals(theirs[k].turnSpeed) ||
                            ours[k].turnSpeed >= 6.2F)
                            ++differ;
                }
            return differ;
        }

        static bool Same(Transform a, Transform b)
        {
            Vector3 p = a.localPosition, q = b.localPosition;
            Quaternion u = a.localRotation, v = b.localRotation;
            return p.x.Equals(q.x) && p.y.Equals(q.y) && p.z.Equals(q.z) && u.x.Equals(v.x) && u.y.Equals(v.y) && u.z.Equals(v.z) &&
                   u.w.Equals(v.w);
        }
    }
}
