using System;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestAnimationCurve
    {
        // Double-precision Hermite of the keys (sorted), with the wrap modes applied to the time.
        private static double Reference(Keyframe[] keys, WrapMode pre, WrapMode post, double time)
        {
            if (keys.Length == 0)
                return 0;
            if (keys.Length == 1)
                return keys[0].value;
            double first = keys[0].time, last = keys[keys.Length - 1].time, range = last - first;
            WrapMode mode = time < first ? pre : (time > last ? post : WrapMode.ClampForever);
            if (time < first || time > last)
            {
                double x = time - first;
                if (mode == WrapMode.Loop)
                    time = first + x - range * Math.Floor(x / range);
                else if (mode == WrapMode.PingPong)
                    time = first + range - Math.Abs(x - 2 * range * Math.Floor(x / (2 * range)) - range);
                else
                    time = time < first ? first : last;
            }
            int i = 0;
            while (i < keys.Length - 2 && time >= keys[i + 1].time)
                i++;
            Keyframe l = keys[i], r = keys[i + 1];
            double dx = (double)r.time - l.time, u = (time - l.time) / dx;
            double u2 = u * u, u3 = u2 * u;
            return (2 * u3 - 3 * u2 + 1) * l.value + (u3 - 2 * u2 + u) * l.outSlope * dx + (-2 * u3 + 3 * u2) * r.value +
                   (u3 - u2) * r.inSlope * dx;
        }

        public static void EvaluateMatchesHermiteInEveryWrapModePair()
        {
            Keyframe[] keys =
            {
                new Keyframe(0.5f, 1.0f, 0.0f, 3.0f), new Keyframe(1.25f, 4.0f, -1.0f, -1.0f),
                new Keyframe(2.0f, -2.0f, 0.5f, 2.0f), new Keyframe(3.0f, 0.5f, 1.0f, 0.0f),
            };
            WrapMode[] modes = { WrapMode.ClampForever, WrapMode.Loop, WrapMode.PingPong };
            System.Random random = new System.Random(20261217);
            foreach (WrapMode pre in modes)
                foreach (WrapMode post in modes)
                {
                    AnimationCurve curve = new AnimationCurve(keys);
                    curve.preWrapMode = pre;
                    curve.postWrapMode = post;
                    for (int n = 0; n < 400; n++)
                    {
                        float t = (float)(random.NextDouble() * 14.0 - 5.5);
                        double phase = ((t - 0.5) % 2.5 + 2.5) % 2.5;
                        // A looping curve jumps where one repetition meets the next; a time that
                        // close to the seam may round to either side.
                        if ((t < 0.5f || t > 3.0f) && (phase < 1e-3 || phase > 2.5 - 1e-3))
                            continue;
                        double want = Reference(keys, pre, post, t);
                        float got = curve.Evaluate(t);
                        // Float coefficients of cubics with spans of at least 0.75 and values
                        // within 5: a few float steps of the value range.
                        if (!(Math.Abs(want - got) <= 2e-5 * 8))
                            throw new AssertionException(pre + "/" + post + " at " + t.ToString("R") + ": expected " + want + " got " + got);
                    }
                }
        }

        public static void NoKeysOneKeyAndTheTwoKeyConstructors()
        {
            Assert.AreEqual(0.0f, new AnimationCurve().Evaluate(3), "no keys");
            AnimationCurve one = new AnimationCurve(new Keyframe(2, 7));
            foreach (float t in new[] { -100.0f, 2.0f, 100.0f })
                Assert.AreEqual(7.0f, one.Evaluate(t), "one key at " + t);

            AnimationCurve linear = AnimationCurve.MakeLinear(0, 0, 1, 2);
            Keyframe[] k = linear.keys;
            Assert.AreEqual("0 0 0 2 | 1 2 2 0", Show(k), "linear keys");
            Assert.AreEqual(1.0f, linear.Evaluate(0.5f), "halfway");
            AnimationCurve flat = AnimationCurve.MakeLinear(1, 0, 1, 2);
            Assert.IsTrue(float.IsInfinity(flat[0].outSlope) || float.IsNaN(flat[0].outSlope), "zero span slope");
            AnimationCurve eased = AnimationCurve.MakeEased(1, 5, 0, 3);
            Assert.AreEqual("0 3 0 0 | 1 5 0 0", Show(eased.keys), "eased keys, sorted");

            Keyframe key = new Keyframe(1, 2);
            key.tangentMode = 5;
            Assert.AreEqual(0, key.tangentMode, "tangent mode keeps nothing");
        }

        private static string Show(Keyframe[] keys)
        {
            string[] parts = new string[keys.Length];
            for (int i = 0; i < keys.Length; i++)
                parts[i] = keys[i].time + " " + keys[i].value + " " + keys[i].inSlope + " " + keys[i].outSlope;
            return string.Join(" | ", parts);
        }

        public static void KeysAddedMovedAndRemoved()
        {
            AnimationCurve curve = new AnimationCurve();
            Assert.AreEqual(0, curve.AddKey(1, 1), "first key");
            Assert.AreEqual("1 1 0 0", Show(curve.keys), "one key keeps zero slopes");
            Assert.AreEqual(1, curve.AddKey(3, 5), "second key");
            Assert.AreEqual("1 1 2 2 | 3 5 2 2", Show(curve.keys), "both get the chord slope");
            Assert.AreEqual(-1, curve.AddKey(3, 9), "an occupied time");
            Assert.AreEqual(2, curve.length, "nothing added");
            Assert.AreEqual(2, curve.AddKey(3.000001f, 9), "any other time is accepted");
            Assert.AreEqual(1, curve.AddKeyframe(new Keyframe(2, 0, 7, 8)), "a full key");
            Assert.AreEqual("2 0 7 8", Show(new[] { curve[1] }), "keeps its slopes");

            curve.keys = new[] { new Keyframe(0, 0), new Keyframe(1, 2), new Keyframe(2, 0) };
            curve.SmoothTangents(1, 1);
            Assert.AreEqual(2.0f, curve[1].inSlope, "weight 1: incoming only");
            curve.SmoothTangents(1, -1);
            Assert.AreEqual(-2.0f, curve[1].outSlope, "weight -1: outgoing only");

            Assert.AreEqual(1, curve.MoveKey(1, new Keyframe(1.5f, 3)), "moved");
            Assert.AreEqual("0 0 0 0 | 1.5 3 0 0 | 2 0 0 0", Show(curve.keys), "new time and value");
            Assert.AreEqual(1, curve.MoveKey(1, new Keyframe(1.999995f, 4)), "too close to a neighbour");
            Assert.AreEqual(1.5f, curve[1].time, "keeps its old time");
            Assert.AreEqual(4.0f, curve[1].value, "takes the new value");
            Assert.AreEqual(-1, curve.MoveKey(1, new Keyframe(2, 4)), "onto the last key's time");
            Assert.AreEqual("0 0 0 0 | 1.5 4 0 0 | 2 0 0 0", Show(curve.keys), "the refused key is not lost");

            AnimationCurve single = new AnimationCurve(new Keyframe(1, 1));
            Assert.AreEqual(0, single.MoveKey(0, new Keyframe(5, 2)), "only key");
            Assert.AreEqual(5.0f, single[0].time, "moved");

            curve.RemoveKey(0);
            Assert.AreEqual(2, curve.length, "removed");
            Assert.Throws<IndexOutOfRangeException>(() => curve.RemoveKey(2), "remove past the end");
            Assert.Throws<IndexOutOfRangeException>(() => { Keyframe k = curve[-1]; }, "index -1");
            Assert.Throws<IndexOutOfRangeException>(() => { Keyframe k = curve[2]; }, "index count");
            Assert.Throws<IndexOutOfRangeException>(() => curve.SmoothTangents(5, 0), "smooth past the end");
        }

        public static void SetKeysSortsAndNullClears()
        {
            AnimationCurve curve = new AnimationCurve();
            curve.keys = new[] { new Keyframe(3, 1), new Keyframe(2, 2), new Keyframe(2, 5), new Keyframe(1, 3) };
            Keyframe[] k = curve.keys;
            Assert.AreEqual(4, k.Length, "equal times all kept");
            Assert.IsTrue(k[0].time == 1 && k[1].time == 2 && k[2].time == 2 && k[3].time == 3, "ascending");
            curve.keys = new[] { new Keyframe(float.NaN, 1), new Keyframe(2, 2), new Keyframe(1, 3) };
            Assert.IsTrue(curve[0].time == 1 && curve[1].time == 2 && float.IsNaN(curve[2].time), "a key without a time goes last");
            curve.keys = null;
            Assert.AreEqual(0, curve.length, "null leaves no keys");
            Assert.AreEqual(0, curve.keys.Length, "an empty array");
        }

        public static void WrapModesReadBackAsTheyApply()
        {
            AnimationCurve curve = new AnimationCurve();
            Assert.AreEqual(WrapMode.ClampForever, curve.preWrapMode, "new pre");
            Assert.AreEqual(WrapMode.ClampForever, curve.postWrapMode, "new post");
            var cases = new[] { new { set = 1, read = 8 }, new { set = 3, read = 8 }, new { set = 2, read = 2 }, new { set = 4, read = 4 }, new { set = 0, read = 8 } };
            foreach (var c in cases)
            {
                curve.preWrapMode = (WrapMode)c.set;
                curve.postWrapMode = (WrapMode)c.set;
                Assert.AreEqual(c.read, (int)curve.preWrapMode, "pre " + c.set);
                Assert.AreEqual(c.read, (int)curve.postWrapMode, "post " + c.set);
            }
        }

        public static void ACurveWhoseNativeCurveIsGoneRaises()
        {
            AnimationCurve curve = new AnimationCurve(new Keyframe(0, 1), new Keyframe(1, 2));
            MethodInfo cleanup = typeof(AnimationCurve).GetMethod("Cleanup", BindingFlags.NonPublic | BindingFlags.Instance);
            cleanup.Invoke(curve, null);
            cleanup.Invoke(curve, null);
            Assert.Throws<IndexOutOfRangeException>(() => { Keyframe k = curve[-1]; }, "a negative index is refused first");
            Assert.Throws<NullReferenceException>(() => { Keyframe k = curve[0]; }, "then the missing curve");
            Assert.Throws<NullReferenceException>(() => curve.Evaluate(0), "evaluate");
            Assert.Throws<NullReferenceException>(() => curve.AddKey(2, 2), "add");
            Assert.Throws<NullReferenceException>(() => { int n = curve.length; }, "length");
            AnimationCurve none = null;
            Assert.Throws<NullReferenceException>(() => none.Evaluate(0), "a null reference");
        }
    }
}
