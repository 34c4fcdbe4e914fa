using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // Four floats with the native vector's layout.
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector4
    {
        private const float kNormalizeEpsilon = 1E-05f;
        private const float kEqualityEpsilonSquared = 9.99999944E-11f;
        private const string kIndexMessage = "Invalid Vector4 index!";
        private const string kFormat = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";
        private const string kFormatComponents = "({0}, {1}, {2}, {3})";

        public float x;
        public float y;
        public float z;
        public float w;

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Vector4(float x, float y, float z, float w)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            this.w = w;
        }

        public Vector4(float x, float y, float z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            w = 0.0f;
        }

        public Vector4(float x, float y)
        {
            this.x = x;
            this.y = y;
            z = 0.0f;
            w = 0.0f;
        }

        public void Set(float newX, float newY, float newZ, float newW)
        {
            x = newX;
            y = newY;
            z = newZ;
            w = newW;
        }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    case 2: return z;
                    case 3: return w;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    case 2: z = value; break;
                    case 3: w = value; break;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
        }

        public static Vector4 zero { get { return new Vector4(0.0f, 0.0f, 0.0f, 0.0f); } }
        public static Vector4 one { get { return new Vector4(1.0f, 1.0f, 1.0f, 1.0f); } }

        public static implicit operator Vector4(Vector3 v) { return new Vector4(v.x, v.y, v.z, 0.0f); }
        public static implicit operator Vector3(Vector4 v) { return new Vector3(v.x, v.y, v.z); }
        public static implicit operator Vector4(Vector2 v) { return new Vector4(v.x, v.y, 0.0f, 0.0f); }
        public static implicit operator Vector2(Vector4 v) { return new Vector2(v.x, v.y); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector4 operator +(Vector4 a, Vector4 b) { return new Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector4 operator -(Vector4 a, Vector4 b) { return new Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
        public static Vector4 operator -(Vector4 a) { return new Vector4(-a.x, -a.y, -a.z, -a.w); }
        public static Vector4 operator *(Vector4 a, float d) { return new Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
        public static Vector4 operator *(float d, Vector4 a) { return new Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
        public static Vector4 operator /(Vector4 a, float d) { return new Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }

        public static Vector4 ScaleComponents(Vector4 a, Vector4 b) { return new Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }

        public void Scale(Vector4 scale)
        {
            x *= scale.x;
            y *= scale.y;
            z *= scale.z;
            w *= scale.w;
        }

        public static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
        public static float MagnitudeOf(Vector4 a) { return Mathf.Sqrt(Dot(a, a)); }
        public float magnitude { get { return Mathf.Sqrt(Dot(this, this)); } }
        public static float SqrMagnitudeOf(Vector4 a) { return Dot(a, a); }
        public float SqrMagnitude() { return Dot(this, this); }
        public float sqrMagnitude { get { return Dot(this, this); } }
        public static float Distance(Vector4 a, Vector4 b) { return MagnitudeOf(a - b); }
        private const float kSmallestNormal = 1.17549435E-38f;

        // A zero b projects to zero, as Vector3.Project does, instead of NaN.
        public static Vector4 Project(Vector4 a, Vector4 b)
        {
            float s = Dot(b, b);
            if (s < kSmallestNormal)
                return zero;
            return b * Dot(a, b) / s;
        }

        public static Vector4 Min(Vector4 lhs, Vector4 rhs)
        {
            return new Vector4(Mathf.Min(lhs.x, rhs.x), Mathf.Min(lhs.y, rhs.y), Mathf.Min(lhs.z, rhs.z), Mathf.Min(lhs.w, rhs.w));
        }

        public static Vector4 Max(Vector4 lhs, Vector4 rhs)
        {
            return new Vector4(Mathf.Max(lhs.x, rhs.x), Mathf.Max(lhs.y, rhs.y), Mathf.Max(lhs.z, rhs.z), Mathf.Max(lhs.w, rhs.w));
        }

        public static Vector4 Lerp(Vector4 from, Vector4 to, float t)
        {
            t = Mathf.ClampToUnit(t);
            return new Vector4(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t,
                               from.w + (to.w - from.w) * t);
        }

        public static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta)
        {
            Vector4 d = target - current;
            float m = d.magnitude;
            if (m <= maxDistanceDelta || m == 0.0f)
                return target;
            return current + d / m * maxDistanceDelta;
        }

        public static Vector4 NormalizedOf(Vector4 a)
        {
            float m = MagnitudeOf(a);
            if (m > kNormalizeEpsilon)
                return a / m;
            return zero;
        }

        public void Normalize() { this = NormalizedOf(this); }
        public Vector4 normalized { get { return NormalizedOf(this); } }

        public static bool operator ==(Vector4 lhs, Vector4 rhs)
        {
            return SqrMagnitudeOf(lhs - rhs) < kEqualityEpsilonSquared;
        }

        public static bool operator !=(Vector4 lhs, Vector4 rhs)
        {
            return SqrMagnitudeOf(lhs - rhs) >= kEqualityEpsilonSquared;
        }

        public override bool Equals(object other)
        {
            if (!(other is Vector4))
                return false;
            Vector4 v = (Vector4)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z) && w.Equals(v.w);
        }

        public override int GetHashCode()
        {
            return FloatBits.Of(x) ^ (FloatBits.Of(y) << 2) ^ (FloatBits.Of(z) >> 2) ^ (FloatBits.Of(w) >> 1);
        }

        public override string ToString()
        {
            return FormatUtility.Format(kFormat, x, y, z, w);
        }

        public string ToString(string format)
        {
            return FormatUtility.Format(kFormatComponents, x.ToString(format), y.ToString(format), z.ToString(format),
                                        w.ToString(format));
        }
    }
}
