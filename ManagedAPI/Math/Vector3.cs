using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // Three floats with the native vector's layout; internal calls take it by reference.
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector3
    {
        private const float kNormalizeEpsilon = 1E-05f;
        private const float kEqualityEpsilonSquared = 9.99999944E-11f;
        private const float kSmallestNormal = 1.17549435E-38f;
        private const string kIndexMessage = "Invalid Vector3 index!";
        private const string kFormat = "({0:F1}, {1:F1}, {2:F1})";
        private const string kFormatComponents = "({0}, {1}, {2})";

        public float x;
        public float y;
        public float z;

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Vector3(float x, float y, float z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
        }

        public Vector3(float x, float y)
        {
            this.x = x;
            this.y = y;
            z = 0.0f;
        }

        public void Set(float newX, float newY, float newZ)
        {
            x = newX;
            y = newY;
            z = newZ;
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
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
        }

        public static Vector3 zero { get { return new Vector3(0.0f, 0.0f, 0.0f); } }
        public static Vector3 one { get { return new Vector3(1.0f, 1.0f, 1.0f); } }
        public static Vector3 axisZ { get { return new Vector3(0.0f, 0.0f, 1.0f); } }
        public static Vector3 negAxisZ { get { return new Vector3(0.0f, 0.0f, -1.0f); } }
        public static Vector3 axisY { get { return new Vector3(0.0f, 1.0f, 0.0f); } }
        public static Vector3 negAxisY { get { return new Vector3(0.0f, -1.0f, 0.0f); } }
        public static Vector3 negAxisX { get { return new Vector3(-1.0f, 0.0f, 0.0f); } }
        public static Vector3 axisX { get { return new Vector3(1.0f, 0.0f, 0.0f); } }
        public static Vector3 axisZAlias { get { return new Vector3(0.0f, 0.0f, 1.0f); } }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 operator +(Vector3 a, Vector3 b)
        {
            Vector3 r;
            r.x = a.x + b.x;
            r.y = a.y + b.y;
            r.z = a.z + b.z;
            return r;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 operator -(Vector3 a, Vector3 b)
        {
            Vector3 r;
            r.x = a.x - b.x;
            r.y = a.y - b.y;
            r.z = a.z - b.z;
            return r;
        }

        public static Vector3 operator -(Vector3 a) { return new Vector3(-a.x, -a.y, -a.z); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 operator *(Vector3 a, float d)
        {
            Vector3 r;
            r.x = a.x * d;
            r.y = a.y * d;
            r.z = a.z * d;
            return r;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 operator *(float d, Vector3 a)
        {
            return a * d;
        }

        public static Vector3 operator /(Vector3 a, float d) { return new Vector3(a.x / d, a.y / d, a.z / d); }

        public static Vector3 ScaleComponents(Vector3 a, Vector3 b) { return new Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }

        public void Scale(Vector3 scale)
        {
            x *= scale.x;
            y *= scale.y;
            z *= scale.z;
        }

        public static Vector3 Cross(Vector3 lhs, Vector3 rhs)
        {
            return new Vector3(lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Dot(Vector3 lhs, Vector3 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z; }
        public static float MagnitudeOf(Vector3 a) { return Mathf.Sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
        public float magnitude { get { return Mathf.Sqrt(x * x + y * y + z * z); } }
        public static float SqrMagnitudeOf(Vector3 a) { return a.x * a.x + a.y * a.y + a.z * a.z; }
        public float sqrMagnitude { get { return x * x + y * y + z * z; } }

        public static float Distance(Vector3 a, Vector3 b)
        {
            Vector3 d = new Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
            return Mathf.Sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        }

        public static Vector3 Min(Vector3 lhs, Vector3 rhs)
        {
            return new Vector3(Mathf.Min(lhs.x, rhs.x), Mathf.Min(lhs.y, rhs.y), Mathf.Min(lhs.z, rhs.z));
        }

        public static Vector3 Max(Vector3 lhs, Vector3 rhs)
        {
            return new Vector3(Mathf.Max(lhs.x, rhs.x), Mathf.Max(lhs.y, rhs.y), Mathf.Max(lhs.z, rhs.z));
        }

        public static Vector3 Lerp(Vector3 from, Vector3 to, float t)
        {
            t = Mathf.ClampToUnit(t);
            return new Vector3(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
        }

        public static Vector3 NormalizedOf(Vector3 value)
        {
            float m = MagnitudeOf(value);
            if (m > kNormalizeEpsilon)
                return value / m;
            return zero;
        }

        public void Normalize()
        {
            this = NormalizedOf(this);
        }

        public Vector3 normalized { get { return NormalizedOf(this); } }

        public static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal)
        {
            return -2.0f * Dot(inNormal, inDirection) * inNormal + inDirection;
        }

        public static Vector3 Project(Vector3 vector, Vector3 onNormal)
        {
            float s = Dot(onNormal, onNormal);
            if (s < kSmallestNormal)
                return zero;
            return onNormal * Dot(vector, onNormal) / s;
        }

        public static Vector3 Rejection(Vector3 excluded, Vector3 vector)
        {
            return vector - Project(vector, excluded);
        }

        public static float AngleDegrees(Vector3 from, Vector3 to)
        {
            return Mathf.Acos(Mathf.Clamp(Dot(from.normalized, to.normalized), -1.0f, 1.0f)) * 57.29578f;
        }

        public static float AngleRadians(Vector3 from, Vector3 to)
        {
            return Mathf.Acos(Mathf.Clamp(Dot(from.normalized, to.normalized), -1.0f, 1.0f));
        }

        public static Vector3 ClampMagnitude(Vector3 vector, float maxLength)
        {
            if (vector.sqrMagnitude > maxLength * maxLength)
                return vector.normalized * maxLength;
            return vector;
        }

        public static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
        {
            Vector3 d = target - current;
            float m = d.magnitude;
            if (maxDistanceDelta >= m || m == 0.0f)
                return target;
            return current + d / m * maxDistanceDelta;
        }

        public static Vector3 SmoothDamp(Vector3 current, Vector3 target, ref Vector3 currentVelocity, float smoothTime,
                                         float maxSpeed, float deltaTime)
        {
            smoothTime = Mathf.Max(0.0001f, smoothTime);
            float omega = 2.0f / smoothTime;
            float x = omega * deltaTime;
            float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
            Vector3 change = current - target;
            Vector3 initialTarget = target;
            float maxChange = maxSpeed * smoothTime;
            change = ClampMagnitude(change, maxChange);
            target = current - change;
            Vector3 temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * decay;
            Vector3 output = target + (change + temp) * decay;
            // Stepping past the target stops there, at rest (0 / deltaTime would be NaN at time scale 0).
            if (Dot(initialTarget - current, output - initialTarget) > 0.0f)
            {
                output = initialTarget;
                currentVelocity = zero;
            }
            return output;
        }

        public static Vector3 SmoothDampWithSpeed(Vector3 current, Vector3 target, ref Vector3 currentVelocity,
                                                  float smoothTime, float maxSpeed)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        public static Vector3 SmoothDampDefault(Vector3 current, Vector3 target, ref Vector3 currentVelocity,
                                                float smoothTime)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, Mathf.Infinity, Time.deltaTime);
        }

        public static Vector3 Slerp(Vector3 from, Vector3 to, float t)
        {
            return INTERNAL_CALL_Slerp(ref from, ref to, t);
        }

        public static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta)
        {
            return INTERNAL_CALL_RotateTowards(ref current, ref target, maxRadiansDelta, maxMagnitudeDelta);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_Slerp(ref Vector3 from, ref Vector3 to, float t);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_RotateTowards(ref Vector3 current, ref Vector3 target,
                                                                   float maxRadiansDelta, float maxMagnitudeDelta);

        public static void OrthoNormalizeTwo(ref Vector3 normal, ref Vector3 tangent)
        {
            Internal_OrthoNormalize2(ref normal, ref tangent);
        }

        public static void OrthoNormalizeThree(ref Vector3 normal, ref Vector3 tangent, ref Vector3 binormal)
        {
            Internal_OrthoNormalize3(ref normal, ref tangent, ref binormal);
        }

        private static void Internal_OrthoNormalize2(ref Vector3 a, ref Vector3 b)
        {
            INTERNAL_CALL_Internal_OrthoNormalize2(ref a, ref b);
        }

        private static void Internal_OrthoNormalize3(ref Vector3 a, ref Vector3 b, ref Vector3 c)
        {
            INTERNAL_CALL_Internal_OrthoNormalize3(ref a, ref b, ref c);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_OrthoNormalize2(ref Vector3 a, ref Vector3 b);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_OrthoNormalize3(ref Vector3 a, ref Vector3 b, ref Vector3 c);

        public static bool operator ==(Vector3 lhs, Vector3 rhs)
        {
            return SqrMagnitudeOf(lhs - rhs) < kEqualityEpsilonSquared;
        }

        public static bool operator !=(Vector3 lhs, Vector3 rhs)
        {
            return SqrMagnitudeOf(lhs - rhs) >= kEqualityEpsilonSquared;
        }

        public override bool Equals(object other)
        {
            if (!(other is Vector3))
                return false;
            Vector3 v = (Vector3)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z);
        }

        public override int GetHashCode()
        {
            return FloatBits.Of(x) ^ (FloatBits.Of(y) << 2) ^ (FloatBits.Of(z) >> 2);
        }

        public override string ToString()
        {
            return FormatUtility.Format(kFormat, x, y, z);
        }

        public string ToString(string format)
        {
            return FormatUtility.Format(kFormatComponents, x.ToString(format), y.ToString(format), z.ToString(format));
        }
    }
}
