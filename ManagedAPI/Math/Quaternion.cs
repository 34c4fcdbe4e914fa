using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A rotation as (x, y, z, w) with the native quaternion's layout. Nothing here normalises.
    [StructLayout(LayoutKind.Sequential)]
    public struct Quaternion
    {
        private const float kDegToRad = 0.0174532924f;
        private const float kRadToDeg = 57.2957802f;
        private const float kEqualityDot = 0.999999f;
        private const string kIndexMessage = "Invalid Quaternion index!";
        private const string kFormat = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";
        private const string kFormatComponents = "({0}, {1}, {2}, {3})";

        public float x;
        public float y;
        public float z;
        public float w;

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Quaternion(float x, float y, float z, float w)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            this.w = w;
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

        public static Quaternion identity { get { return new Quaternion(0.0f, 0.0f, 0.0f, 1.0f); } }

        public static float Dot(Quaternion a, Quaternion b)
        {
            return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        }

        // The rotation rhs followed by lhs.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Quaternion operator *(Quaternion lhs, Quaternion rhs)
        {
            return new Quaternion(lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                                  lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                                  lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                                  lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 operator *(Quaternion rotation, Vector3 point)
        {
            float x2 = rotation.x * 2.0f;
            float y2 = rotation.y * 2.0f;
            float z2 = rotation.z * 2.0f;
            float xx = rotation.x * x2;
            float yy = rotation.y * y2;
            float zz = rotation.z * z2;
            float xy = rotation.x * y2;
            float xz = rotation.x * z2;
            float yz = rotation.y * z2;
            float wx = rotation.w * x2;
            float wy = rotation.w * y2;
            float wz = rotation.w * z2;
            Vector3 result;
            result.x = (1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z;
            result.y = (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z;
            result.z = (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z;
            return result;
        }

        public static float AngleDegrees(Quaternion a, Quaternion b)
        {
            return Mathf.Acos(Mathf.Min(Mathf.Abs(Dot(a, b)), 1.0f)) * 2.0f * kRadToDeg;
        }

        public static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
        {
            float angle = AngleDegrees(from, to);
            if (angle == 0.0f)
                return to;
            float t = Mathf.Min(1.0f, maxDegreesDelta / angle);
            return UnclampedSlerp(from, to, t);
        }

        public static Quaternion AngleAxis(float angle, Vector3 axis)
        {
            return INTERNAL_CALL_AngleAxis(angle, ref axis);
        }

        public static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection)
        {
            return INTERNAL_CALL_FromToRotation(ref fromDirection, ref toDirection);
        }

        public static Quaternion LookRotation(Vector3 forward, Vector3 upwards)
        {
            return INTERNAL_CALL_LookRotation(ref forward, ref upwards);
        }

        public static Quaternion LookRotationDefaultUp(Vector3 forward)
        {
            Vector3 upwards = Vector3.axisY;
            return INTERNAL_CALL_LookRotation(ref forward, ref upwards);
        }

        public static Quaternion Slerp(Quaternion from, Quaternion to, float t)
        {
            return INTERNAL_CALL_Slerp(ref from, ref to, t);
        }

        public static Quaternion Lerp(Quaternion from, Quaternion to, float t)
        {
            return INTERNAL_CALL_Lerp(ref from, ref to, t);
        }

        public static Quaternion UnclampedSlerp(Quaternion from, Quaternion to, float t)
        {
            return INTERNAL_CALL_UnclampedSlerp(ref from, ref to, t);
        }

        public static Quaternion Inverse(Quaternion rotation)
        {
            return INTERNAL_CALL_Inverse(ref rotation);
        }

        private static Vector3 Internal_ToEulerRad(Quaternion rotation)
        {
            return INTERNAL_CALL_Internal_ToEulerRad(ref rotation);
        }

        private static Quaternion Internal_FromEulerRad(Vector3 euler)
        {
            return INTERNAL_CALL_Internal_FromEulerRad(ref euler);
        }

        private static void Internal_ToAxisAngleRad(Quaternion q, out Vector3 axis, out float angle)
        {
            INTERNAL_CALL_Internal_ToAxisAngleRad(ref q, out axis, out angle);
        }

        public static Quaternion FromAxisAngleRadians(Vector3 axis, float angle)
        {
            return INTERNAL_CALL_AxisAngle(ref axis, angle);
        }

        public void SetFromToRotation(Vector3 fromDirection, Vector3 toDirection)
        {
            this = FromToRotation(fromDirection, toDirection);
        }

        public void SetLookRotation(Vector3 view, Vector3 up)
        {
            this = LookRotation(view, up);
        }

        public void SetLookRotationDefaultUp(Vector3 view)
        {
            SetLookRotation(view, Vector3.axisY);
        }

        public void SetFromAxisAngleRadians(Vector3 axis, float angle)
        {
            this = FromAxisAngleRadians(axis, angle);
        }

        public Vector3 eulerAngles
        {
            get { return Internal_ToEulerRad(this) * kRadToDeg; }
            set { this = Internal_FromEulerRad(value * kDegToRad); }
        }

        public static Quaternion EulerDegrees(float x, float y, float z)
        {
            return Internal_FromEulerRad(new Vector3(x, y, z) * kDegToRad);
        }

        public static Quaternion EulerDegreesVector(Vector3 euler)
        {
            return Internal_FromEulerRad(euler * kDegToRad);
        }

        public void GetAngleAxisDegrees(out float angle, out Vector3 axis)
        {
            Internal_ToAxisAngleRad(this, out axis, out angle);
            angle *= kRadToDeg;
        }

        public static Quaternion FromEulerRadians(float x, float y, float z) { return Internal_FromEulerRad(new Vector3(x, y, z)); }
        public static Quaternion FromEulerRadiansVector(Vector3 euler) { return Internal_FromEulerRad(euler); }
        public void SetFromEulerRadians(float x, float y, float z) { this = Internal_FromEulerRad(new Vector3(x, y, z)); }
        public void SetFromEulerRadiansVector(Vector3 euler) { this = Internal_FromEulerRad(euler); }
        public Vector3 eulerRadians { get { return Internal_ToEulerRad(this); } }
        public static Quaternion FromEulerRadiansAlias(float x, float y, float z) { return FromEulerRadians(x, y, z); }
        public static Quaternion FromEulerRadiansVectorAlias(Vector3 euler) { return FromEulerRadiansVector(euler); }
        public void SetFromEulerRadiansAlias(float x, float y, float z) { SetFromEulerRadiansVector(new Vector3(x, y, z)); }
        public void SetFromEulerRadiansVectorAlias(Vector3 euler) { this = FromEulerRadiansVector(euler); }
        public static Vector3 EulerRadiansOf(Quaternion rotation) { return Internal_ToEulerRad(rotation); }
        public Vector3 eulerRadiansAlias { get { return Internal_ToEulerRad(this); } }

        public void GetAxisAngleRadians(out Vector3 axis, out float angle)
        {
            Internal_ToAxisAngleRad(this, out axis, out angle);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Quaternion INTERNAL_CALL_AngleAxis(float angle, ref Vector3 axis);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Quaternion INTERNAL_CALL_FromToRotation(ref Vector3 fromDirection, ref Vector3 toDirection);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Quaternion INTERNAL_CALL_LookRotation(ref Vector3 forward, ref Vector3 upwards);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Quaternion INTERNAL_CALL_Slerp(ref Quaternion from, ref Quaternion to, float t);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Quaternion INTERNAL_CALL_Lerp(ref Quaternion from, ref Quaternion to, float t);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Quaternion INTERNAL_CALL_UnclampedSlerp(ref Quaternion from, ref Quaternion to, float t);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Quaternion INTERNAL_CALL_Inverse(ref Quaternion rotation);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_Internal_ToEulerRad(ref Quaternion rotation);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Quaternion INTERNAL_CALL_Internal_FromEulerRad(ref Vector3 euler);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_ToAxisAngleRad(ref Quaternion q, out Vector3 axis, out float angle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Quaternion INTERNAL_CALL_AxisAngle(ref Vector3 axis, float angle);

        public static bool operator ==(Quaternion lhs, Quaternion rhs)
        {
            return Dot(lhs, rhs) > kEqualityDot;
        }

        public static bool operator !=(Quaternion lhs, Quaternion rhs)
        {
            return Dot(lhs, rhs) <= kEqualityDot;
        }

        public override bool Equals(object other)
        {
            if (!(other is Quaternion))
                return false;
            Quaternion q = (Quaternion)other;
            return x.Equals(q.x) && y.Equals(q.y) && z.Equals(q.z) && w.Equals(q.w);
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
