using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // The 32-bit pattern of a float, for hashes; float.GetHashCode folds -0 into 0.
    [StructLayout(LayoutKind.Explicit)]
    internal struct FloatBits
    {
        [FieldOffset(0)] private float m_Float;
        [FieldOffset(0)] private int m_Int;

        public static int Of(float value)
        {
            FloatBits bits = new FloatBits();
            bits.m_Float = value;
            return bits.m_Int;
        }
    }

    // Scalar math in single precision over the class library's double-precision functions.
    public struct Mathf
    {
        public const float PI = 3.14159274f;
        public const float Infinity = float.PositiveInfinity;
        public const float NegativeInfinity = float.NegativeInfinity;
        public const float Deg2Rad = 0.0174532924f;
        public const float Rad2Deg = 57.2957802f;

        // Eight times the smallest normal float.
        private const float kNearlyEqualFloor = 9.40395481e-38f;

        public static float Sin(float f) { return (float)Math.Sin(f); }
        public static float Cos(float f) { return (float)Math.Cos(f); }
        public static float Tan(float f) { return (float)Math.Tan(f); }
        public static float Asin(float f) { return (float)Math.Asin(f); }
        public static float Acos(float f) { return (float)Math.Acos(f); }
        public static float Atan(float f) { return (float)Math.Atan(f); }
        public static float Atan2(float y, float x) { return (float)Math.Atan2(y, x); }
        public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
        public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }
        public static float Exp(float power) { return (float)Math.Exp(power); }
        public static float Log(float f) { return (float)Math.Log(f); }
        public static float Log10(float f) { return (float)Math.Log10(f); }

        public static float LogBase(float f, float p)
        {
            // ln f / ln p as it stands: the class library's two-argument form answers NaN for
            // some bases (1, for one) where the quotient is an infinity.
            float quotient = (float)(Math.Log(f) / Math.Log(p));
            return quotient == 0.0f ? 0.0f : quotient;
        }

        public static float Ceil(float f) { return (float)Math.Ceiling(f); }
        public static float Floor(float f) { return (float)Math.Floor(f); }
        public static float Round(float f) { return (float)Math.Round(f); }
        public static int CeilToInt(float f) { return SaturateToInt(Math.Ceiling(f)); }
        public static int FloorToInt(float f) { return SaturateToInt(Math.Floor(f)); }
        public static int RoundToInt(float f) { return SaturateToInt(Math.Round(f)); }

        // The runtime leaves out-of-range conversions undefined.
        private static int SaturateToInt(double value)
        {
            if (double.IsNaN(value))
                return 0;
            if (value >= int.MaxValue)
                return int.MaxValue;
            if (value <= int.MinValue)
                return int.MinValue;
            return (int)value;
        }

        public static float Abs(float f) { return f < 0.0f ? -f : f; }
        public static int AbsInt(int value) { return Math.Abs(value); }

        public static float Min(float a, float b) { return a < b ? a : b; }
        public static float Max(float a, float b) { return a > b ? a : b; }
        public static int MinInt(int a, int b) { return a < b ? a : b; }
        public static int MaxInt(int a, int b) { return a > b ? a : b; }

        public static float MinOfArray(params float[] values)
        {
            if (values.Length == 0)
                return 0.0f;
            float result = values[0];
            for (int i = 1; i < values.Length; i++)
                if (values[i] < result)
                    result = values[i];
            return result;
        }

        public static int MinIntOfArray(params int[] values)
        {
            if (values.Length == 0)
                return 0;
            int result = values[0];
            for (int i = 1; i < values.Length; i++)
                if (values[i] < result)
                    result = values[i];
            return result;
        }

        public static float MaxOfArray(params float[] values)
        {
            if (values.Length == 0)
                return 0.0f;
            float result = values[0];
            for (int i = 1; i < values.Length; i++)
                if (values[i] > result)
                    result = values[i];
            return result;
        }

        public static int MaxIntOfArray(params int[] values)
        {
            if (values.Length == 0)
                return 0;
            int result = values[0];
            for (int i = 1; i < values.Length; i++)
                if (values[i] > result)
                    result = values[i];
            return result;
        }

        public static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static int ClampInt(int value, int min, int max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static float ClampToUnit(float value)
        {
            if (value < 0.0f)
                return 0.0f;
            if (value > 1.0f)
                return 1.0f;
            return value;
        }

        public static float Lerp(float a, float b, float t)
        {
            return a + (b - a) * ClampToUnit(t);
        }

        public static float InverseLerp(float from, float to, float value)
        {
            if (from < to)
            {
                if (value < from)
                    return 0.0f;
                if (value > to)
                    return 1.0f;
                return (value - from) / (to - from);
            }
            if (from > to)
            {
                if (value < to)
                    return 1.0f;
                if (value > from)
                    return 0.0f;
                return 1.0f - (value - to) / (from - to);
            }
            return 0.0f;
        }

        public static float SmoothStep(float from, float to, float t)
        {
            float u = ClampToUnit(t);
            float s = -2.0f * u * u * u + 3.0f * u * u;
            return to * s + from * (1.0f - s);
        }

        public static float MoveTowards(float current, float target, float maxDelta)
        {
            if (Abs(target - current) <= maxDelta)
                return target;
            return current + Sign(target - current) * maxDelta;
        }

        public static float Repeat(float t, float length)
        {
            return t - Floor(t / length) * length;
        }

        public static float PingPong(float t, float length)
        {
            float r = Repeat(t, length * 2.0f);
            return length - Abs(r - length);
        }

        public static float DeltaAngle(float current, float target)
        {
            float d = Repeat(target - current, 360.0f);
            if (d > 180.0f)
                d -= 360.0f;
            return d;
        }

        public static float LerpAngle(float a, float b, float t)
        {
            float d = Repeat(b - a, 360.0f);
            if (d > 180.0f)
                d -= 360.0f;
            return a + d * ClampToUnit(t);
        }

        public static float MoveTowardsAngle(float current, float target, float maxDelta)
        {
            return MoveTowards(current, current + DeltaAngle(current, target), maxDelta);
        }

        public static float Gamma(float value, float absmax, float gamma)
        {
            bool negative = value < 0.0f;
            float a = Abs(value);
            float result = a > absmax ? a : Pow(a / absmax, gamma) * absmax;
            return negative ? -result : result;
        }

        public static bool NearlyEqual(float a, float b)
        {
            return Abs(b - a) < Max(1E-06f * Max(Abs(a), Abs(b)), kNearlyEqualFloor);
        }

        public static float SmoothDamp(float current, float target, ref float velocity, float smoothTime,
                                       float maxSpeed, float deltaTime)
        {
            smoothTime = Max(0.0001f, smoothTime);
            float omega = 2.0f / smoothTime;
            float x = omega * deltaTime;
            float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
            float change = current - target;
            float savedTarget = target;
            float maxChange = maxSpeed * smoothTime;
            change = Clamp(change, -maxChange, maxChange);
            target = current - change;
            float temp = (velocity + omega * change) * deltaTime;
            velocity = (velocity - omega * temp) * decay;
            float output = target + (change + temp) * decay;
            // Stepping past the target stops there. The velocity becomes 0 outright: 0 / deltaTime
            // would be NaN at time scale 0 and spread into every later frame.
            if (savedTarget - current > 0.0f == output > savedTarget)
            {
                output = savedTarget;
                velocity = 0.0f;
            }
            return output;
        }

        public static float SmoothDampWithSpeed(float current, float target, ref float velocity, float smoothTime,
                                                float maxSpeed)
        {
            return SmoothDamp(current, target, ref velocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        public static float SmoothDampDefault(float current, float target, ref float velocity, float smoothTime)
        {
            return SmoothDamp(current, target, ref velocity, smoothTime, Infinity, Time.deltaTime);
        }

        public static float SmoothDampAngle(float current, float target, ref float velocity, float smoothTime,
                                            float maxSpeed, float deltaTime)
        {
            target = current + DeltaAngle(current, target);
            return SmoothDamp(current, target, ref velocity, smoothTime, maxSpeed, deltaTime);
        }

        public static float SmoothDampAngleWithSpeed(float current, float target, ref float velocity, float smoothTime,
                                                     float maxSpeed)
        {
            return SmoothDampAngle(current, target, ref velocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        public static float SmoothDampAngleDefault(float current, float target, ref float velocity, float smoothTime)
        {
            return SmoothDampAngle(current, target, ref velocity, smoothTime, Infinity, Time.deltaTime);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ClosestPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GammaToLinearSpace(float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float LinearToGammaSpace(float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NextPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float PerlinNoise(float x, float y);

        // Where the line through p1 and p2 meets the line through p3 and p4. Parallel lines (or a
        // doubled point) give false and leave result alone. Each named value is rounded to float;
        // the arithmetic inside it runs in double.
        public static bool IntersectLines(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, ref Vector2 result)
        {
            float t, u;
            Vector2 b;
            if (!IntersectionParameters(p1, p2, p3, p4, out t, out u, out b))
                return false;
            result = PointOnLine(p1, b, t);
            return true;
        }

        // As IntersectLines, for the segments p1-p2 and p3-p4; touching end points intersect.
        public static bool IntersectSegments(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, ref Vector2 result)
        {
            float t, u;
            Vector2 b;
            if (!IntersectionParameters(p1, p2, p3, p4, out t, out u, out b))
                return false;
            if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f)
                return false;
            result = PointOnLine(p1, b, t);
            return true;
        }

        // The meeting point is p1 + t (p2 - p1) = p3 + u (p4 - p3); false when the directions'
        // cross product is 0.
        private static bool IntersectionParameters(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, out float t, out float u, out Vector2 b)
        {
            b = new Vector2((float)((double)p2.x - p1.x), (float)((double)p2.y - p1.y));
            Vector2 d = new Vector2((float)((double)p4.x - p3.x), (float)((double)p4.y - p3.y));
            float c = (float)((double)b.x * d.y - (double)b.y * d.x);
            t = 0.0f;
            u = 0.0f;
            if (c == 0.0f)
                return false;
            Vector2 e = new Vector2((float)((double)p3.x - p1.x), (float)((double)p3.y - p1.y));
            t = (float)(((double)e.x * d.y - (double)e.y * d.x) / c);
            u = (float)(((double)e.x * b.y - (double)e.y * b.x) / c);
            return true;
        }

        private static Vector2 PointOnLine(Vector2 p1, Vector2 b, float t)
        {
            return new Vector2((float)(p1.x + (double)t * b.x), (float)(p1.y + (double)t * b.y));
        }
    }
}
