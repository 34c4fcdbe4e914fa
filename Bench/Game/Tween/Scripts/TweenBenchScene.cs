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

    public static class TweenBenchScene
    {
        static GameObject[] tweened = new GameObject[0], byHand = new GameObject[0];

        // The game's pulse: from the reset local scale to 1.2, QuadInOut, bounce.
        static Hashtable Pulse(float duration)
        {
            return TweenDriver.Hash("scale", new Vector3(1.2f, 1.2f, 1.2f), "easecurve", TweenDriver.EaseCurve.QuadInOut,
                                    "repeatmode", TweenDriver.RepeatMode.Bounce, "duration", duration);
        }

        public static System.Type DriverType() { return typeof(TweenDriver); }
        public static System.Type HandType() { return typeof(HandPulse); }

        public static void Make(int count, float duration)
        {
            tweened = new GameObject[count];
            byHand = new GameObject[count];
            for (int i = 0; i < count; ++i)
            {
                tweened[i] = new GameObject("Tweened " + i);
                tweened[i].transform.localScale = Vector3.one;
                TweenDriver.StartScale(tweened[i], Pulse(duration));
                if (HandPulse.curves == null)
                    HandPulse.curves = (TweenDriver)tweened[i].GetComponent(typeof(TweenDriver));
                byHand[i] = new GameObject("By hand " + i);
                HandPulse hand = (HandPulse)byHand[i].AddComponentOfType(typeof(HandPulse));
                // A table of the same size as a launched tween's.
                hand.args = ((TweenDriver)tweened[i].GetComponent(typeof(TweenDriver))).args.Clone() as Hashtable;
                hand.start = Vector3.one;
                hand.end = new Vector3(1.2f, 1.2f, 1.2f);
                hand.duration = duration;
            }
        }

        // Only one side's behaviours run.
        public static void Activate(bool tweens)
        {
            for (int i = 0; i < tweened.Length; ++i)
            {
                ((Behaviour)tweened[i].GetComponent(typeof(TweenDriver))).enabled = tweens;
                ((Behaviour)byHand[i].GetComponent(typeof(HandPulse))).enabled = !tweens;
            }
        }

        // Both clocks back to the start of their run, so that none completes while timed.
        public static void Rewind()
        {
            for (int i = 0; i < tweened.Length; ++i)
            {
                TweenDriver tween = (TweenDriver)tweened[i].GetComponent(typeof(TweenDriver));
                tween.elapsed = 0;
                tween.fraction = 0;
                HandPulse hand = (HandPulse)byHand[i].GetComponent(typeof(HandPulse));
                hand.elapsed = 0;
                hand.fraction = 0;
            }
        }

        // The objects whose scales differ in their bits between the sides, or have not moved.
        public static int Mismatches()
        {
            int differ = 0;
            for (int i = 0; i < tweened.Length; ++i)
                if (!SameAndMoved(tweened[i].transform.localScale, byHand[i].transform.localScale))
                    ++differ;
            return differ;
        }

        static bool SameAndMoved(Vector3 a, Vector3 b)
        {
            return a.x.Equals(b.x) && a.y.Equals(b.y) && a.z.Equals(b.z) && a.x != 1;
        }
    }
}
