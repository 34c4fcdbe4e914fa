using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // Two floats with the native vector's layout.
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector2
    {
        private const float kNormalizeEpsilon = 1E-05f;
        private const float kEqualityEpsilonSquared = 9.99999944E-11f;
        private const float kRadToDeg = 57.2957802f;
        private const string kIndexMessage = "Invalid Vector2 index!";
        private const string kFormat = "({0:F1}, {1:F1})";
        private const string kFormatComponents = "({0}, {1})";

        public float x;
        public float y;

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Vector2(float x, float y)
        {
            this.x = x;
            this.y = y;
        }

        public void Set(float newX, float newY)
        {
            x = newX;
            y = newY;
        }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
        }

        public static Vector2 zero { get { return new Vector2(0.0f, 0.0f); } }
        public static Vector2 one { get { return new Vector2(1.0f, 1.0f); } }
        public static Vector2 axisY { get { return new Vector2(0.0f, 1.0f); } }
        public static Vector2 axisX { get { return new Vector2(1.0f, 0.0f); } }

        public static implicit operator Vector2(Vector3 v) { return new Vector2(v.x, v.y); }
        public static implicit operator Vector3(Vector2 v) { return new Vector3(v.x, v.y, 0.0f); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector2 operator +(Vector2 a, Vector2 b) { return new Vector2(a.x + b.x, a.y + b.y); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector2 operator -(Vector2 a, Vector2 b) { return new Vector2(a.x - b.x, a.y - b.y); }
        public static Vector2 operator -(Vector2 a) { return new Vector2(-a.x, -a.y); }
        public static Vector2 operator *(Vector2 a, float d) { return new Vector2(a.x * d, a.y * d); }
        public static Vector2 operator *(float d, Vector2 a) { return new Vector2(a.x * d, a.y * d); }
        public static Vector2 operator /(Vector2 a, float d) { return new Vector2(a.x / d, a.y / d); }

        public static Vector2 ScaleComponents(Vector2 a, Vector2 b) { return new Vector2(a.x * b.x, a.y * b.y); }

        public void Scale(Vector2 scale)
        {
            x *= scale.x;
            y *= scale.y;
        }

        public static float Dot(Vector2 lhs, Vector2 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y; }
        public float magnitude { get { return Mathf.Sqrt(x * x + y * y); } }
        public float sqrMagnitude { get { return x * x + y * y; } }
        public static float SqrMagnitudeOf(Vector2 a) { return a.x * a.x + a.y * a.y; }
        public float SqrMagnitude() { return x * x + y * y; }
        public static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude; }

        public static Vector2 Min(Vector2 lhs, Vector2 rhs) { return new Vector2(Mathf.Min(lhs.x, rhs.x), Mathf.Min(lhs.y, rhs.y)); }
        public static Vector2 Max(Vector2 lhs, Vector2 rhs) { return new Vector2(Mathf.Max(lhs.x, rhs.x), Mathf.Max(lhs.y, rhs.y)); }

        public static Vector2 Lerp(Vector2 from, Vector2 to, float t)
        {
            t = Mathf.ClampToUnit(t);
            return new Vector2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        }

        public static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta)
        {
            Vector2 d = target - current;
            float m = d.magnitude;
            if (maxDistanceDelta >= m || m == 0.0f)
                return target;
            return current + d / m * maxDistanceDelta;
        }

        public static Vector2 ClampMagnitude(Vector2 vector, float maxLength)
        {
            if (vector.sqrMagnitude > maxLength * maxLength)
                return vector.normalized * maxLength;
            return vector;
        }

        public static float AngleDegrees(Vector2 from, Vector2 to)
        {
            return Mathf.Acos(Mathf.Clamp(Dot(from.normalized, to.normalized), -1.0f, 1.0f)) * kRadToDeg;
        }

        public void Normalize()
        {
            float m = magnitude;
            if (m > kNormalizeEpsilon)
                this = this / m;
            else
                this = zero;
        }

        public Vector2 normalized
        {
            get
            {
                Vector2 copy = this;
                copy.Normalize();
                return copy;
            }
        }

        public static bool operator ==(Vector2 lhs, Vector2 rhs)
        {
            return SqrMagnitudeOf(lhs - rhs) < kEqualityEpsilonSquared;
        }

        public static bool operator !=(Vector2 lhs, Vector2 rhs)
        {
            return SqrMagnitudeOf(lhs - rhs) >= kEqualityEpsilonSquared;
        }

        public override bool Equals(object other)
        {
            if (!(other is Vector2))
                return false;
            Vector2 v = (Vector2)other;
            return x.Equals(v.x) && y.Equals(v.y);
        }

        public override int GetHashCode()
        {
            return FloatBits.Of(x) ^ (FloatBits.Of(y) << 2);
        }

        public override string ToString()
        {
            return FormatUtility.Format(kFormat, x, y);
        }

        public string ToString(string format)
        {
            return FormatUtility.Format(kFormatComponents, x.ToString(format), y.ToString(format));
        }
    }
}
