using System.Collections;
using VortaEngine;

namespace TweenBench
{
    // The hand-written side of the tween benchmark: what a running scale tween does each frame
    // when nothing else applies (no rigid body, no look target, no step callback), written out.
    public class HandPulse : MonoBehaviour
    {
        /// A tween component whose curve formula the hand side calls directly.
        public static TweenDriver curves;
        public Hashtable args;
        public Vector3 start, end;
        public float duration, elapsed, fraction, lastRealtime;
        bool hasBody;

        void Awake()
        {
            hasBody = rigidbody != null;
            lastRealtime = Time.realtimeSinceStartup;
        }

        void Update()
        {
            if (!(fraction < 1))
                return;
            transform.localScale = new Vector3(curves.QuadInOut(start.x, end.x, fraction), curves.QuadInOut(start.y, end.y, fraction),
                                               curves.QuadInOut(start.z, end.z, fraction));
            if (args.Contains("onstep"))
                fraction = 0;
            elapsed = (float)((double)elapsed + Time.deltaTime);
            fraction = (float)((double)elapsed / duration);
            lastRealtime = Time.realtimeSinceStartup;
        }

        void FixedUpdate()
        {
            if (hasBody)
                elapsed = 0;
        }

        void LateUpdate()
        {
            if (args.Contains("lookat"))
                elapsed = 0;
        }
    }

    // The hand-written pulse of all objects in one behaviour: the same body for each transform in
    // one loop, so that one message a phase reaches the script instead of one per object.
    public class LoopedPulse : MonoBehaviour
    {
        public Transform[] movers;
        public Hashtable[] args;
        public float[] elapsed, fraction, lastRealtime;
        public Vector3 start, end;
        public float duration;
        bool hasBody;

        void Awake()
        {
            hasBody = rigidbody != null;
        }

        void Update()
        {
            for (int i = 0; i < movers.Length; ++i)
            {
                if (!(fraction[i] < 1))
                    continue;
                float f = fraction[i];
                movers[i].localScale = new Vector3(HandPulse.curves.QuadInOut(start.x, end.x, f),
                                                   HandPulse.curves.QuadInOut(start.y, end.y, f),
                                                   HandPulse.curves.QuadInOut(start.z, end.z, f));
                if (args[i].Contains("onstep"))
                    fraction[i] = 0;
                elapsed[i] = (float)((double)elapsed[i] + Time.deltaTime);
                fraction[i] = (float)((double)elapsed[i] / duration);
                lastRealtime[i] = Time.realtimeSinceStartup;
            }
        }

        void FixedUpdate()
        {
            if (hasBody)
                elapsed[0] = 0;
        }

        void LateUpdate()
        {
            for (int i = 0; i < movers.Length; ++i)
                if (args[i].Contains("lookat"))
                    elapsed[i] = 0;
        }
    }

    // The game's big-win label bob written out: 8 units along the object's own y and back every
    // 0.27 s (SineInOut), moving by the change of the eased offset since the previous frame, and
    // at each end the end pose, the direction turned and the clock back to 0, as the tween's
    // bounce does.
    public class HandBob : MonoBehaviour
    {
        public Hashtable args;
        public Vector3 start, end, last;
        public float duration, elapsed, fraction, lastRealtime;
        public bool reversed;
        /// The ends reached so far.
        public int turns;
        bool hasBody;

        void Awake()
        {
            hasBody = rigidbody != null;
            lastRealtime = Time.realtimeSinceStartup;
        }

        void Step()
        {
            Vector3 eased = new Vector3(HandPulse.curves.SineInOut(start.x, end.x, fraction),
                                        HandPulse.curves.SineInOut(start.y, end.y, fraction),
                                        HandPulse.curves.SineInOut(start.z, end.z, fraction));
            transform.Translate(eased - last, CoordinateSpace.Self);
            last = eased;
        }

        void Update()
        {
            if (reversed ? fraction > 0 : fraction < 1)
            {
                Step();
                if (args.Contains("onstep"))
                    fraction = 0;
                elapsed = (float)((double)elapsed + Time.deltaTime);
                fraction = reversed ? (float)(1 - (double)elapsed / duration) : (float)((double)elapsed / duration);
                lastRealtime = Time.realtimeSinceStartup;
                return;
            }
            fraction = fraction > 0.5f ? 1 : 0;
            Step();
            reversed = !reversed;
            elapsed = 0;
            ++turns;
        }

        void FixedUpdate()
        {
            if (hasBody)
                elapsed = 0;
        }

        void LateUpdate()
        {
            if (args.Contains("lookat"))
                elapsed = 0;
        }
    }

    public static class TweenBenchScene
    {
        // The benchmark's sides, one set of objects each; only one side's behaviours run while timed.
        public const int Tweens = 0, ByHand = 1, Looped = 2, BobTweens = 3, BobByHand = 4;

        static GameObject[] tweened = new GameObject[0], byHand = new GameObject[0], looped = new GameObject[0],
                            bobbed = new GameObject[0], bobbedByHand = new GameObject[0];
        static LoopedPulse loop;

        // The game's pulse: from the reset local scale to 1.2, QuadInOut, bounce.
        static Hashtable Pulse(float duration)
        {
            return TweenDriver.Hash("scale", new Vector3(1.2f, 1.2f, 1.2f), "easecurve", TweenDriver.EaseCurve.QuadInOut,
                                    "repeatmode", TweenDriver.RepeatMode.Bounce, "duration", duration);
        }

        // The big-win label's table, as the popup launches it.
        static Hashtable Bob()
        {
            return TweenDriver.Hash("y", 8.0F, "duration", 0.27F, "repeatmode", (TweenDriver.RepeatMode)2, "easecurve",
                                    (TweenDriver.EaseCurve)14);
        }

        public static System.Type DriverType() { return typeof(TweenDriver); }
        public static System.Type HandType() { return typeof(HandPulse); }
        public static System.Type LoopedType() { return typeof(LoopedPulse); }
        public static System.Type BobType() { return typeof(HandBob); }

        static TweenDriver TweenOf(GameObject target)
        {
            return (TweenDriver)target.GetComponent(typeof(TweenDriver));
        }

        public static void Make(int count, float duration)
        {
            tweened = new GameObject[count];
            byHand = new GameObject[count];
            looped = new GameObject[count];
            bobbed = new GameObject[count];
            bobbedByHand = new GameObject[count];
            loop = (LoopedPulse)new GameObject("Loop").AddComponentOfType(typeof(LoopedPulse));
            loop.movers = new Transform[count];
            loop.args = new Hashtable[count];
            loop.elapsed = new float[count];
            loop.fraction = new float[count];
            loop.lastRealtime = new float[count];
            loop.start = Vector3.one;
            loop.end = new Vector3(1.2f, 1.2f, 1.2f);
            loop.duration = duration;
            for (int i = 0; i < count; ++i)
            {
                tweened[i] = new GameObject("Tweened " + i);
                tweened[i].transform.localScale = Vector3.one;
                TweenDriver.StartScale(tweened[i], Pulse(duration));
                if (HandPulse.curves == null)
                    HandPulse.curves = TweenOf(tweened[i]);
                byHand[i] = new GameObject("By hand " + i);
                HandPulse hand = (HandPulse)byHand[i].AddComponentOfType(typeof(HandPulse));
                // A table of the same size as a launched tween's.
                hand.args = TweenOf(tweened[i]).args.Clone() as Hashtable;
                hand.start = Vector3.one;
                hand.end = new Vector3(1.2f, 1.2f, 1.2f);
                hand.duration = duration;
                looped[i] = new GameObject("Looped " + i);
                loop.movers[i] = looped[i].transform;
                loop.args[i] = TweenOf(tweened[i]).args.Clone() as Hashtable;
                loop.lastRealtime[i] = Time.realtimeSinceStartup;

                // Labels spread over the field, each turned about z so that its own y is not the world's.
                Vector3 place = new Vector3(i % 40 * 20 - 400, i / 40 * 20 - 250, 0);
                Quaternion turn = Quaternion.EulerDegrees(0, 0, i % 12 * 30);
                bobbed[i] = new GameObject("Bobbed " + i);
                bobbed[i].transform.position = place;
                bobbed[i].transform.rotation = turn;
                TweenDriver.StartSlideOffset(bobbed[i], Bob());
                bobbedByHand[i] = new GameObject("Bobbed by hand " + i);
                bobbedByHand[i].transform.position = place;
                bobbedByHand[i].transform.rotation = turn;
                HandBob bob = (HandBob)bobbedByHand[i].AddComponentOfType(typeof(HandBob));
                bob.args = TweenOf(bobbed[i]).args.Clone() as Hashtable;
                bob.start = bob.last = place;
                bob.end = place + new Vector3(0, 8, 0);
                bob.duration = 0.27F;
            }
        }

        // Only one side's behaviours run.
        public static void Activate(int side)
        {
            for (int i = 0; i < tweened.Length; ++i)
            {
                ((Behaviour)TweenOf(tweened[i])).enabled = side == Tweens;
                ((Behaviour)byHand[i].GetComponent(typeof(HandPulse))).enabled = side == ByHand;
                ((Behaviour)TweenOf(bobbed[i])).enabled = side == BobTweens;
                ((Behaviour)bobbedByHand[i].GetComponent(typeof(HandBob))).enabled = side == BobByHand;
            }
            loop.enabled = side == Looped;
        }

        // The pulses' clocks back to the start of their run, so that none completes while timed.
        // The bobs run on, restarting every 0.27 s of game time.
        public static void Rewind()
        {
            for (int i = 0; i < tweened.Length; ++i)
            {
                TweenDriver tween = TweenOf(tweened[i]);
                tween.elapsed = 0;
                tween.fraction = 0;
                HandPulse hand = (HandPulse)byHand[i].GetComponent(typeof(HandPulse));
                hand.elapsed = 0;
                hand.fraction = 0;
                loop.elapsed[i] = 0;
                loop.fraction[i] = 0;
            }
        }

        // The objects whose scales (pulses) or positions (bobs) differ in their bits between a
        // side and the tweens, or have not moved: side ByHand or Looped against the pulse's
        // tweens, BobByHand against the bob's.
        public static int Mismatches(int side)
        {
            int differ = 0;
            for (int i = 0; i < tweened.Length; ++i)
            {
                bool same;
                if (side == BobByHand)
                {
                    HandBob bob = (HandBob)bobbedByHand[i].GetComponent(typeof(HandBob));
                    same = SameAndMoved(bobbed[i].transform.position, bobbedByHand[i].transform.position, bob.start) &&
                           bob.reversed == TweenOf(bobbed[i]).reversed;
                }
                else
                    same = SameAndMoved(tweened[i].transform.localScale,
                                        (side == Looped ? looped[i] : byHand[i]).transform.localScale, Vector3.one);
                if (!same)
                    ++differ;
            }
            return differ;
        }

        // The fewest ends any hand-written bob has reached (the tweens restart at each).
        public static int BobTurns()
        {
            int fewest = int.MaxValue;
            for (int i = 0; i < bobbedByHand.Length; ++i)
                fewest = System.Math.Min(fewest, ((HandBob)bobbedByHand[i].GetComponent(typeof(HandBob))).turns);
            return fewest;
        }

        static bool SameAndMoved(Vector3 a, Vector3 b, Vector3 rest)
        {
            return a.x.Equals(b.x) && a.y.Equals(b.y) && a.z.Equals(b.z) && !(a.x.Equals(rest.x) && a.y.Equals(rest.y));
        }
    }
}
