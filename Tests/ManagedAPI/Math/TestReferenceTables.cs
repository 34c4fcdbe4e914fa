using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using VortaEngine;

namespace VortaEngineTests
{
    // The managed math types against the two references' fixed-seed tables (made at build
    // time: GlmCases.cpp and math_model.py beside this file). GLM's lines carry their own
    // tolerance, justified where they are made; the float32 model's answers are exact, since
    // it rounds where the managed code stores, except where a family says otherwise below.
    public static class TestReferenceTables
    {
        private const int kMinimumCases = 1000;

        private sealed class Case
        {
            public string[] inputs;
            public string[] outputs;
            public double tolerance;

            public float F(int i) { return Bits(inputs[i]); }
            public Vector3 V3(int i) { return new Vector3(F(i), F(i + 1), F(i + 2)); }
            public Quaternion Q(int i) { return new Quaternion(F(i), F(i + 1), F(i + 2), F(i + 3)); }

            public Matrix4x4 M(int i)
            {
                Matrix4x4 m = new Matrix4x4();
                for (int k = 0; k < 16; k++)
                    m[k] = F(i + k);
                return m;
            }

            public float Out(int i) { return Bits(outputs[i]); }
        }

        private static Dictionary<string, List<Case>> s_Glm;
        private static Dictionary<string, List<Case>> s_Model;

        private static float Bits(string hex)
        {
            uint u = Convert.ToUInt32(hex, 16);
            return BitConverter.ToSingle(BitConverter.GetBytes(u), 0);
        }

        private static Dictionary<string, List<Case>> Load(string name)
        {
            string folder = Path.GetDirectoryName(typeof(TestReferenceTables).Assembly.Location);
            string path = Path.Combine(Path.Combine(folder, ".."), Path.Combine("MathReference", name));
            var families = new Dictionary<string, List<Case>>();
            foreach (string line in File.ReadAllLines(path))
            {
                string[] parts = line.Split(';');
                string[] head = parts[0].Trim().Split(' ');
                Case c = new Case();
                c.inputs = new string[head.Length - 1];
                Array.Copy(head, 1, c.inputs, 0, c.inputs.Length);
                c.outputs = parts[1].Trim().Split(' ');
                c.tolerance = parts.Length > 2 ? double.Parse(parts[2].Trim(), System.Globalization.CultureInfo.InvariantCulture) : 0.0;
                List<Case> list;
                if (!families.TryGetValue(head[0], out list))
                    families[head[0]] = list = new List<Case>();
                list.Add(c);
            }
            return families;
        }

        private static List<Case> Glm(string family)
        {
            if (s_Glm == null)
                s_Glm = Load("GlmCases.txt");
            return Family(s_Glm, family);
        }

        private static List<Case> Model(string family)
        {
            if (s_Model == null)
                s_Model = Load("ModelCases.txt");
            return Family(s_Model, family);
        }

        private static List<Case> Family(Dictionary<string, List<Case>> table, string family)
        {
            List<Case> cases;
            Assert.IsTrue(table.TryGetValue(family, out cases), "the table holds " + family);
            Assert.IsTrue(cases.Count >= kMinimumCases, family + " has at least " + kMinimumCases + " cases");
            return cases;
        }

        // Collects every mismatch of a family, so that one run shows the whole picture.
        private sealed class Mismatches
        {
            private readonly string m_Family;
            private readonly List<string> m_Lines = new List<string>();
            private int m_Count;

            public Mismatches(string family) { m_Family = family; }

            public void Within(double tolerance, float expected, float actual, int index, string what)
            {
                bool ok = float.IsNaN(expected) ? float.IsNaN(actual) : Math.Abs((double)expected - actual) <= tolerance;
                if (!ok)
                    Add(index, what + ": expected " + expected.ToString("R") + " got " + actual.ToString("R") + " (tolerance " + tolerance + ")");
            }

            public void Exact(float expected, float actual, int index, string what)
            {
                if (BitConverter.ToInt32(BitConverter.GetBytes(expected), 0) != BitConverter.ToInt32(BitConverter.GetBytes(actual), 0) &&
                    !(float.IsNaN(expected) && float.IsNaN(actual)))
                    Add(index, what + ": expected " + expected.ToString("R") + " got " + actual.ToString("R"));
            }

            public void Exact(string expected, string actual, int index, string what)
            {
                if (expected != actual)
                    Add(index, what + ": expected " + expected + " got " + actual);
            }

            private void Add(int index, string text)
            {
                if (m_Lines.Count < 5)
                    m_Lines.Add("case " + index + " " + text);
                m_Count++;
            }

            public void Check()
            {
                if (m_Count > 0)
                    throw new AssertionException(m_Family + ": " + m_Count + " mismatches, first: " + string.Join("; ", m_Lines.ToArray()));
            }
        }

        private static void Within(Mismatches m, Case c, int first, Vector3 v, int index)
        {
            m.Within(c.tolerance, c.Out(first), v.x, index, "x");
            m.Within(c.tolerance, c.Out(first + 1), v.y, index, "y");
            m.Within(c.tolerance, c.Out(first + 2), v.z, index, "z");
        }

        private static void Within(Mismatches m, Case c, Quaternion q, int index)
        {
            for (int k = 0; k < 4; k++)
                m.Within(c.tolerance, c.Out(k), q[k], index, "q[" + k + "]");
        }

        // q and -q are the same rotation.
        private static void SameRotation(Mismatches m, Case c, Quaternion q, int index)
        {
            Quaternion want = new Quaternion(c.Out(0), c.Out(1), c.Out(2), c.Out(3));
            if (Quaternion.Dot(want, q) < 0)
                q = new Quaternion(-q.x, -q.y, -q.z, -q.w);
            Within(m, c, q, index);
        }

        private static void Within(Mismatches m, Case c, Matrix4x4 matrix, int index)
        {
            for (int k = 0; k < 16; k++)
                m.Within(c.tolerance, c.Out(k), matrix[k], index, "element " + k);
        }

        public static void GlmVectorProducts()
        {
            foreach (string family in new[] { "v3add", "v3cross", "v3dot", "v3normalize" })
            {
                Mismatches m = new Mismatches(family);
                List<Case> cases = Glm(family);
                for (int i = 0; i < cases.Count; i++)
                {
                    Case c = cases[i];
                    Vector3 a = c.V3(0);
                    if (family == "v3add")
                        Within(m, c, 0, a + c.V3(3), i);
                    else if (family == "v3cross")
                        Within(m, c, 0, Vector3.Cross(a, c.V3(3)), i);
                    else if (family == "v3dot")
                        m.Within(c.tolerance, c.Out(0), Vector3.Dot(a, c.V3(3)), i, "dot");
                    else
                        Within(m, c, 0, a.normalized, i);
                }
                m.Check();
            }
        }

        public static void GlmQuaternions()
        {
            foreach (string family in new[] { "quatmul", "quatrotate", "fromeuler", "toeuler", "lookrotation", "slerp" })
            {
                Mismatches m = new Mismatches(family);
                List<Case> cases = Glm(family);
                for (int i = 0; i < cases.Count; i++)
                {
                    Case c = cases[i];
                    switch (family)
                    {
                        case "quatmul": Within(m, c, c.Q(0) * c.Q(4), i); break;
                        case "quatrotate": Within(m, c, 0, c.Q(0) * c.V3(4), i); break;
                        case "fromeuler": Within(m, c, Quaternion.FromEulerRadiansVector(c.V3(0)), i); break;
                        case "lookrotation": SameRotation(m, c, Quaternion.LookRotation(c.V3(0), c.V3(3)), i); break;
                        case "slerp": Within(m, c, Quaternion.Slerp(c.Q(0), c.Q(4), c.F(8)), i); break;
                        case "toeuler":
                        {
                            Vector3 angles = c.Q(0).eulerRadians;
                            for (int k = 0; k < 3; k++)
                            {
                                // Compared round the circle: 0 and 2 pi are the same angle.
                                double d = Math.IEEERemainder((double)angles[k] - c.Out(k), 2.0 * Math.PI);
                                m.Within(c.tolerance, 0.0f, (float)d, i, "angle " + k);
                            }
                            break;
                        }
                    }
                }
                m.Check();
            }
        }

        public static void GlmMatrices()
        {
            foreach (string family in new[] { "mat4mul", "trs", "mat4inverse", "perspective", "ortho", "point3x4" })
            {
                Mismatches m = new Mismatches(family);
                List<Case> cases = Glm(family);
                for (int i = 0; i < cases.Count; i++)
                {
                    Case c = cases[i];
                    switch (family)
                    {
                        case "mat4mul": Within(m, c, c.M(0) * c.M(16), i); break;
                        case "trs": Within(m, c, Matrix4x4.TRS(c.V3(0), c.Q(3), c.V3(7)), i); break;
                        case "mat4inverse": Within(m, c, c.M(0).inverse, i); break;
                        case "perspective": Within(m, c, Matrix4x4.Perspective(c.F(0), c.F(1), c.F(2), c.F(3)), i); break;
                        case "ortho": Within(m, c, Matrix4x4.Ortho(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4), c.F(5)), i); break;
                        case "point3x4": Within(m, c, 0, c.M(0).MultiplyPoint3x4(c.V3(16)), i); break;
                    }
                }
                m.Check();
            }
        }

        private static string Int(int v) { return "i" + v; }
        private static string Bool(bool v) { return v ? "b1" : "b0"; }

        public static void ModelHashesAndThresholds()
        {
            var hashes = new Dictionary<string, Func<Case, int>>
            {
                { "hash2", c => new Vector2(c.F(0), c.F(1)).GetHashCode() },
                { "hash3", c => c.V3(0).GetHashCode() },
                { "hash4", c => new Vector4(c.F(0), c.F(1), c.F(2), c.F(3)).GetHashCode() },
                { "hashrect", c => new Rect(c.F(0), c.F(1), c.F(2), c.F(3)).GetHashCode() },
            };
            foreach (var h in hashes)
            {
                Mismatches m = new Mismatches(h.Key);
                List<Case> cases = Model(h.Key);
                for (int i = 0; i < cases.Count; i++)
                    m.Exact(cases[i].outputs[0], Int(h.Value(cases[i])), i, "hash");
                m.Check();
            }
            // Quaternion and Color hash as Vector4 does.
            Mismatches same = new Mismatches("hash4 for Quaternion and Color");
            List<Case> four = Model("hash4");
            for (int i = 0; i < four.Count; i++)
            {
                Case c = four[i];
                same.Exact(c.outputs[0], Int(c.Q(0).GetHashCode()), i, "quaternion");
                same.Exact(c.outputs[0], Int(new Color(c.F(0), c.F(1), c.F(2), c.F(3)).GetHashCode()), i, "colour");
            }
            same.Check();

            var equalities = new Dictionary<string, Func<Case, bool[]>>
            {
                { "equal2", c => { Vector2 a = new Vector2(c.F(0), c.F(1)), b = new Vector2(c.F(2), c.F(3)); return new[] { a == b, a != b }; } },
                { "equal3", c => { Vector3 a = c.V3(0), b = c.V3(3); return new[] { a == b, a != b }; } },
                { "equal4", c =>
                    {
                        Vector4 a = new Vector4(c.F(0), c.F(1), c.F(2), c.F(3)), b = new Vector4(c.F(4), c.F(5), c.F(6), c.F(7));
                        Color ca = a, cb = b;
                        Assert.AreEqual(a == b, ca == cb, "Color compares as Vector4");
                        return new[] { a == b, a != b };
                    } },
                { "quatequal", c => { Quaternion a = c.Q(0), b = c.Q(4); return new[] { a == b, a != b }; } },
                { "nearlyequal", c => new[] { Mathf.NearlyEqual(c.F(0), c.F(1)) } },
            };
            foreach (var e in equalities)
            {
                Mismatches m = new Mismatches(e.Key);
                List<Case> cases = Model(e.Key);
                for (int i = 0; i < cases.Count; i++)
                {
                    bool[] got = e.Value(cases[i]);
                    for (int k = 0; k < got.Length; k++)
                        m.Exact(cases[i].outputs[k], Bool(got[k]), i, k == 0 ? "equal" : "unequal");
                }
                m.Check();
            }
        }

        public static void ModelMathfWrappers()
        {
            var unary = new Dictionary<string, Func<float, float>>
            {
                { "sin", Mathf.Sin }, { "cos", Mathf.Cos }, { "tan", Mathf.Tan }, { "asin", Mathf.Asin },
                { "acos", Mathf.Acos }, { "atan", Mathf.Atan }, { "sqrt", Mathf.Sqrt }, { "exp", Mathf.Exp },
                { "log", Mathf.Log }, { "log10", Mathf.Log10 },
            };
            foreach (var u in unary)
            {
                Mismatches m = new Mismatches(u.Key);
                List<Case> cases = Model(u.Key);
                for (int i = 0; i < cases.Count; i++)
                    m.Exact(cases[i].Out(0), u.Value(cases[i].F(0)), i, u.Key);
                m.Check();
            }
            Mismatches binary = new Mismatches("atan2 and pow");
            List<Case> atan2 = Model("atan2"), pow = Model("pow");
            for (int i = 0; i < atan2.Count; i++)
                binary.Exact(atan2[i].Out(0), Mathf.Atan2(atan2[i].F(0), atan2[i].F(1)), i, "atan2");
            for (int i = 0; i < pow.Count; i++)
                binary.Exact(pow[i].Out(0), Mathf.Pow(pow[i].F(0), pow[i].F(1)), i, "pow");
            binary.Check();

            Mismatches rounding = new Mismatches("rounding");
            List<Case> rounds = Model("rounding");
            for (int i = 0; i < rounds.Count; i++)
            {
                Case c = rounds[i];
                float v = c.F(0);
                rounding.Exact(c.Out(0), Mathf.Round(v), i, "Round");
                rounding.Exact(c.Out(1), Mathf.Floor(v), i, "Floor");
                rounding.Exact(c.Out(2), Mathf.Ceil(v), i, "Ceil");
                rounding.Exact(c.outputs[3], Int(Mathf.RoundToInt(v)), i, "RoundToInt");
                rounding.Exact(c.outputs[4], Int(Mathf.FloorToInt(v)), i, "FloorToInt");
                rounding.Exact(c.outputs[5], Int(Mathf.CeilToInt(v)), i, "CeilToInt");
            }
            rounding.Check();

            Mismatches angles = new Mismatches("angles");
            List<Case> table = Model("angles");
            for (int i = 0; i < table.Count; i++)
            {
                Case c = table[i];
                float a = c.F(0), b = c.F(1), t = c.F(2), length = c.F(3);
                angles.Exact(c.Out(0), Mathf.Repeat(a, length), i, "Repeat");
                angles.Exact(c.Out(1), Mathf.PingPong(a, length), i, "PingPong");
                angles.Exact(c.Out(2), Mathf.DeltaAngle(a, b), i, "DeltaAngle");
                angles.Exact(c.Out(3), Mathf.LerpAngle(a, b, t), i, "LerpAngle");
                angles.Exact(c.Out(4), Mathf.MoveTowards(a, b, length), i, "MoveTowards");
                angles.Exact(c.Out(5), Mathf.InverseLerp(a, b, t * 100), i, "InverseLerp");
                angles.Exact(c.Out(6), Mathf.SmoothStep(a, b, t), i, "SmoothStep");
                angles.Exact(c.Out(7), Mathf.Lerp(a, b, t), i, "Lerp");
            }
            angles.Check();
        }

        public static void ModelVector3Thresholds()
        {
            var families = new Dictionary<string, Func<Case, Vector3>>
            {
                { "normalize3", c => Vector3.NormalizedOf(c.V3(0)) },
                { "movetowards3", c => Vector3.MoveTowards(c.V3(0), c.V3(3), c.F(6)) },
                { "clampmagnitude3", c => Vector3.ClampMagnitude(c.V3(0), c.F(3)) },
                { "project3", c => Vector3.Project(c.V3(0), c.V3(3)) },
                { "angle3", c => new Vector3(Vector3.AngleDegrees(c.V3(0), c.V3(3)), 0, 0) },
            };
            foreach (var f in families)
            {
                Mismatches m = new Mismatches(f.Key);
                List<Case> cases = Model(f.Key);
                for (int i = 0; i < cases.Count; i++)
                {
                    Vector3 got = f.Value(cases[i]);
                    for (int k = 0; k < cases[i].outputs.Length; k++)
                        m.Exact(cases[i].Out(k), got[k], i, "component " + k);
                }
                m.Check();
            }
        }

        public static void ModelVector2AndVector4Thresholds()
        {
            var families = new Dictionary<string, Func<Case, float[]>>
            {
                { "normalize2", c => Components(new Vector2(c.F(0), c.F(1)).normalized) },
                { "movetowards2", c => Components(Vector2.MoveTowards(new Vector2(c.F(0), c.F(1)), new Vector2(c.F(2), c.F(3)), c.F(4))) },
                { "normalize4", c => Components(Vector4.NormalizedOf(V4(c, 0))) },
                { "movetowards4", c => Components(Vector4.MoveTowards(V4(c, 0), V4(c, 4), c.F(8))) },
            };
            foreach (var f in families)
            {
                Mismatches m = new Mismatches(f.Key);
                List<Case> cases = Model(f.Key);
                for (int i = 0; i < cases.Count; i++)
                {
                    float[] got = f.Value(cases[i]);
                    for (int k = 0; k < got.Length; k++)
                        m.Exact(cases[i].Out(k), got[k], i, "component " + k);
                }
                m.Check();
            }
        }

        private static Vector4 V4(Case c, int i) { return new Vector4(c.F(i), c.F(i + 1), c.F(i + 2), c.F(i + 3)); }
        private static float[] Components(Vector2 v) { return new[] { v.x, v.y }; }
        private static float[] Components(Vector4 v) { return new[] { v.x, v.y, v.z, v.w }; }

        public static void ModelSmoothDampAndColor32()
        {
            Mismatches scalar = new Mismatches("smoothdamp");
            List<Case> cases = Model("smoothdamp");
            for (int i = 0; i < cases.Count; i++)
            {
                Case c = cases[i];
                float velocity = c.F(2);
                float output = Mathf.SmoothDamp(c.F(0), c.F(1), ref velocity, c.F(3), c.F(4), c.F(5));
                scalar.Exact(c.Out(0), output, i, "output");
                scalar.Exact(c.Out(1), velocity, i, "velocity");
            }
            scalar.Check();

            Mismatches vector = new Mismatches("smoothdamp3");
            cases = Model("smoothdamp3");
            for (int i = 0; i < cases.Count; i++)
            {
                Case c = cases[i];
                Vector3 velocity = c.V3(6);
                Vector3 output = Vector3.SmoothDamp(c.V3(0), c.V3(3), ref velocity, c.F(9), c.F(10), c.F(11));
                for (int k = 0; k < 3; k++)
                {
                    vector.Exact(c.Out(k), output[k], i, "output " + k);
                    vector.Exact(c.Out(3 + k), velocity[k], i, "velocity " + k);
                }
            }
            vector.Check();

            Mismatches bytes = new Mismatches("color32");
            cases = Model("color32");
            for (int i = 0; i < cases.Count; i++)
            {
                Case c = cases[i];
                Color32 converted = new Color(c.F(0), c.F(1), c.F(2), c.F(3));
                Color32 from = new Color32(Byte(c, 4), Byte(c, 5), Byte(c, 6), Byte(c, 7));
                Color32 to = new Color32(Byte(c, 8), Byte(c, 9), Byte(c, 10), Byte(c, 11));
                Color32 lerped = Color32.Lerp(from, to, c.F(12));
                string got = string.Join(" ", new[] { converted.r, converted.g, converted.b, converted.a, lerped.r, lerped.g, lerped.b, lerped.a }.Select(v => "i" + v));
                bytes.Exact(string.Join(" ", c.outputs), got, i, "bytes");
            }
            bytes.Check();
        }

        private static byte Byte(Case c, int i) { return (byte)int.Parse(c.inputs[i].Substring(1)); }
    }
}
