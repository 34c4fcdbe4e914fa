using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VortaEngine;
using Random = VortaEngine.Random;

namespace VortaEngineTests
{
    // Random against the cases of an independent model of the generator (random_model.py in
    // Reference/, run at build time): the seeded state, the unit draws and Range exactly, the
    // derived points and rotations within the model's tolerance.
    public static class TestRandom
    {
        private sealed class Case
        {
            public string family;
            public string[] inputs;
            public string[] outputs;
            public double tolerance;
        }

        private static List<Case> s_Cases;
        internal static object s_Sink;

        private static float Bits(string hex)
        {
            return BitConverter.ToSingle(BitConverter.GetBytes(Convert.ToUInt32(hex, 16)), 0);
        }

        private static int Int(string text)
        {
            return int.Parse(text, CultureInfo.InvariantCulture);
        }

        private static List<Case> Cases(string family)
        {
            if (s_Cases == null)
            {
                string folder = Path.GetDirectoryName(typeof(TestRandom).Assembly.Location);
                string path = Path.Combine(Path.Combine(folder, ".."), Path.Combine("RandomReference", "RandomCases.txt"));
                s_Cases = new List<Case>();
                foreach (string line in File.ReadAllLines(path))
                {
                    string[] parts = line.Split(';');
                    string[] head = parts[0].Trim().Split(' ');
                    Case c = new Case();
                    c.family = head[0];
                    c.inputs = new string[head.Length - 1];
                    Array.Copy(head, 1, c.inputs, 0, c.inputs.Length);
                    c.outputs = parts[1].Trim().Split(' ');
                    c.tolerance = parts.Length > 2 ? double.Parse(parts[2].Trim(), CultureInfo.InvariantCulture) : 0.0;
                    s_Cases.Add(c);
                }
            }
            List<Case> found = s_Cases.FindAll(c => c.family == family);
            Assert.IsTrue(found.Count > 0, "the model wrote cases of " + family);
            return found;
        }

        private static void SameBits(float expected, float actual, string what)
        {
            if (BitConverter.ToInt32(BitConverter.GetBytes(expected), 0) != BitConverter.ToInt32(BitConverter.GetBytes(actual), 0))
                throw new AssertionException(what + ": expected " + expected.ToString("R") + " got " + actual.ToString("R"));
        }

        private static void Near(float expected, float actual, double tolerance, string what)
        {
            if (Math.Abs((double)expected - actual) > tolerance)
                throw new AssertionException(what + ": expected " + expected.ToString("R") + " got " + actual.ToString("R"));
        }

        public static void SeedingSetsTheFourWordsOfTheModel()
        {
            foreach (Case c in Cases("seedwords"))
            {
                Random.seed = Int(c.inputs[0]);
                // The seed reads the first word; each draw shifts the next word into it.
                for (int word = 0; word < 4; word++)
                {
                    Assert.AreEqual(Int(c.outputs[word]), Random.seed, "seed " + c.inputs[0] + " word " + word);
                    float ignored = Random.value;
                }
            }
        }

        public static void UnitDrawsFollowTheModelExactly()
        {
            foreach (Case c in Cases("value"))
            {
                Random.seed = Int(c.inputs[0]);
                for (int i = 0; i < c.outputs.Length; i++)
                    SameBits(Bits(c.outputs[i]), Random.value, "seed " + c.inputs[0] + " draw " + i);
            }
        }

        public static void FloatRangesFollowTheModelExactly()
        {
            foreach (Case c in Cases("range"))
            {
                Random.seed = Int(c.inputs[0]);
                float min = Bits(c.inputs[1]), max = Bits(c.inputs[2]);
                for (int i = 0; i < c.outputs.Length; i++)
                    SameBits(Bits(c.outputs[i]), Random.Range(min, max), "seed " + c.inputs[0] + " Range(" + min + ", " + max + ") draw " + i);
            }
        }

        // The extremes of int included: the span is wider than int and must not wrap.
        public static void IntegerRangesFollowTheModelAtTheExtremesToo()
        {
            foreach (Case c in Cases("rangeint"))
            {
                Random.seed = Int(c.inputs[0]);
                int min = Int(c.inputs[1]), max = Int(c.inputs[2]);
                for (int i = 0; i < c.outputs.Length; i++)
                {
                    int got = Random.Range(min, max);
                    Assert.AreEqual(Int(c.outputs[i]), got, "seed " + c.inputs[0] + " Range(" + min + ", " + max + ") draw " + i);
                    if (min < max)
                        Assert.IsTrue(got >= min && got < max, "inside [min, max)");
                    else if (min > max)
                        Assert.IsTrue(got <= min && got > max, "inside (max, min]");
                }
            }
        }

        public static void EqualBoundsGiveTheBoundWithoutADraw()
        {
            Random.seed = 7;
            float first = Random.value;
            Random.seed = 7;
            for (int i = 0; i < 10; i++)
                Assert.AreEqual(5, Random.RangeInt(5, 5), "the bound");
            SameBits(first, Random.value, "no draw was taken");
        }

        public static void PointsAndRotationsFollowTheModel()
        {
            string[] families = { "onUnitSphere", "insideUnitSphere", "insideUnitCircle", "rotation", "rotationUniform" };
            foreach (string family in families)
            {
                foreach (Case c in Cases(family))
                {
                    Random.seed = Int(c.inputs[0]);
                    int count = Int(c.inputs[1]);
                    int k = 0;
                    for (int i = 0; i < count; i++)
                    {
                        float[] got;
                        switch (family)
                        {
                            case "onUnitSphere": { Vector3 v = Random.onUnitSphere; got = new float[] { v.x, v.y, v.z }; break; }
                            case "insideUnitSphere": { Vector3 v = Random.insideUnitSphere; got = new float[] { v.x, v.y, v.z }; break; }
                            case "insideUnitCircle": { Vector2 v = Random.insideUnitCircle; got = new float[] { v.x, v.y }; break; }
                            case "rotation": { Quaternion q = Random.rotation; got = new float[] { q.x, q.y, q.z, q.w }; break; }
                            default: { Quaternion q = Random.rotationUniform; got = new float[] { q.x, q.y, q.z, q.w }; break; }
                        }
                        foreach (float component in got)
                            Near(Bits(c.outputs[k++]), component, c.tolerance, family + " seed " + c.inputs[0] + " draw " + i + " component " + (k - 1));
                    }
                    Assert.AreEqual(c.outputs.Length, k, family + ": every expected value was compared");
                }
            }
        }

        public static void EachMemberTakesItsNumberOfDraws()
        {
            // onUnitSphere 2, insideUnitSphere 3, insideUnitCircle 2, rotation 4, rotationUniform 3.
            var members = new KeyValuePair<int, Action>[]
            {
                new KeyValuePair<int, Action>(1, () => { s_Sink = Random.value; }),
                new KeyValuePair<int, Action>(1, () => { s_Sink = Random.Range(0f, 1f); }),
                new KeyValuePair<int, Action>(1, () => { s_Sink = Random.Range(0, 10); }),
                new KeyValuePair<int, Action>(2, () => { s_Sink = Random.onUnitSphere; }),
                new KeyValuePair<int, Action>(3, () => { s_Sink = Random.insideUnitSphere; }),
                new KeyValuePair<int, Action>(2, () => { s_Sink = Random.insideUnitCircle; }),
                new KeyValuePair<int, Action>(4, () => { s_Sink = Random.rotation; }),
                new KeyValuePair<int, Action>(3, () => { s_Sink = Random.rotationUniform; }),
            };
            for (int m = 0; m < members.Length; m++)
            {
                Random.seed = 99;
                for (int i = 0; i < members[m].Key; i++)
                {
                    float skipped = Random.value;
                }
                float expected = Random.value;
                Random.seed = 99;
                members[m].Value();
                SameBits(expected, Random.value, "member " + m + " takes " + members[m].Key + " draws");
            }
        }

        public static void RangeOfZeroToOneIsOneMinusTheDraw()
        {
            Random.seed = 3;
            float u = Random.value;
            Random.seed = 3;
            SameBits(1.0f - u, Random.Range(0f, 1f), "1 - u");
            SameBits(2.0f, Random.Range(2f, 2f), "equal bounds");
        }
    }
}
