using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // An axis-aligned box as centre and half-size, the native box's layout. Negative extents
    // are stored as they are.
    [StructLayout(LayoutKind.Sequential)]
    public struct Bounds
    {
        private const string kFormat = "Center: {0}, Extents: {1}";

        private Vector3 m_Center;
        private Vector3 m_Extents;

        public Bounds(Vector3 center, Vector3 size)
        {
            m_Center = center;
            m_Extents = size * 0.5f;
        }

        public Vector3 center { get { return m_Center; } set { m_Center = value; } }
        public Vector3 extents { get { return m_Extents; } set { m_Extents = value; } }
        public Vector3 size { get { return m_Extents * 2.0f; } set { m_Extents = value * 0.5f; } }
        public Vector3 min { get { return center - extents; } set { SetMinMax(value, max); } }
        public Vector3 max { get { return center + extents; } set { SetMinMax(min, value); } }

        public void SetMinMax(Vector3 min, Vector3 max)
        {
            extents = (max - min) * 0.5f;
            center = min + extents;
        }

        public void EncapsulatePoint(Vector3 point)
        {
            SetMinMax(Vector3.Min(min, point), Vector3.Max(max, point));
        }

        public void EncapsulateBounds(Bounds bounds)
        {
            EncapsulatePoint(bounds.center - bounds.extents);
            EncapsulatePoint(bounds.center + bounds.extents);
        }

        public void ExpandBy(float amount)
        {
            amount *= 0.5f;
            extents += new Vector3(amount, amount, amount);
        }

        public void ExpandByVector(Vector3 amount)
        {
            extents += amount * 0.5f;
        }

        // Boxes that touch on a face intersect.
        public bool Intersects(Bounds bounds)
        {
            return min.x <= bounds.max.x && max.x >= bounds.min.x && min.y <= bounds.max.y && max.y >= bounds.min.y &&
                   min.z <= bounds.max.z && max.z >= bounds.min.z;
        }

        public bool Contains(Vector3 point) { return Internal_Contains(this, point); }
        public float SqrDistance(Vector3 point) { return Internal_SqrDistance(this, point); }

        public bool IntersectRay(Ray ray)
        {
            float distance;
            return Internal_IntersectRay(ref ray, ref this, out distance);
        }

        public bool IntersectRayWithDistance(Ray ray, out float distance)
        {
            return Internal_IntersectRay(ref ray, ref this, out distance);
        }

        private static bool Internal_Contains(Bounds bounds, Vector3 point)
        {
            return INTERNAL_CALL_Internal_Contains(ref bounds, ref point);
        }

        private static float Internal_SqrDistance(Bounds bounds, Vector3 point)
        {
            return INTERNAL_CALL_Internal_SqrDistance(ref bounds, ref point);
        }

        private static bool Internal_IntersectRay(ref Ray ray, ref Bounds bounds, out float distance)
        {
            return INTERNAL_CALL_Internal_IntersectRay(ref ray, ref bounds, out distance);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_Internal_Contains(ref Bounds bounds, ref Vector3 point);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern float INTERNAL_CALL_Internal_SqrDistance(ref Bounds bounds, ref Vector3 point);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_Internal_IntersectRay(ref Ray ray, ref Bounds bounds, out float distance);

        public static bool operator ==(Bounds lhs, Bounds rhs)
        {
            return lhs.center == rhs.center && lhs.extents == rhs.extents;
        }

        public static bool operator !=(Bounds lhs, Bounds rhs)
        {
            return !(lhs == rhs);
        }

        public override bool Equals(object other)
        {
            if (!(other is Bounds))
                return false;
            Bounds b = (Bounds)other;
            return center.Equals(b.center) && extents.Equals(b.extents);
        }

        public override int GetHashCode()
        {
            return center.GetHashCode() ^ (extents.GetHashCode() << 2);
        }

        public override string ToString() { return FormatUtility.Format(kFormat, m_Center, m_Extents); }

        public string ToString(string format)
        {
            return FormatUtility.Format(kFormat, m_Center.ToString(format), m_Extents.ToString(format));
        }
    }

    // Shared by Ray and Ray2D.
    internal static class RayText
    {
        public const string kFormat = "Origin: {0}, Dir: {1}";
    }

    // An origin and a direction stored normalised (a direction too short to normalise is zero).
    [StructLayout(LayoutKind.Sequential)]
    public struct Ray
    {
        private Vector3 m_Origin;
        private Vector3 m_Direction;

        public Ray(Vector3 origin, Vector3 direction)
        {
            m_Origin = origin;
            m_Direction = direction.normalized;
        }

        public Vector3 origin { get { return m_Origin; } set { m_Origin = value; } }
        public Vector3 direction { get { return m_Direction; } set { m_Direction = value.normalized; } }

        public Vector3 GetPoint(float distance) { return m_Origin + m_Direction * distance; }

        public override string ToString() { return FormatUtility.Format(RayText.kFormat, m_Origin, m_Direction); }

        public string ToString(string format)
        {
            return FormatUtility.Format(RayText.kFormat, m_Origin.ToString(format), m_Direction.ToString(format));
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Ray2D
    {
        private Vector2 m_Origin;
        private Vector2 m_Direction;

        public Ray2D(Vector2 origin, Vector2 direction)
        {
            m_Origin = origin;
            m_Direction = direction.normalized;
        }

        public Vector2 origin { get { return m_Origin; } set { m_Origin = value; } }
        public Vector2 direction { get { return m_Direction; } set { m_Direction = value.normalized; } }

        public Vector2 GetPoint(float distance) { return m_Origin + m_Direction * distance; }

        public override string ToString() { return FormatUtility.Format(RayText.kFormat, m_Origin, m_Direction); }

        public string ToString(string format)
        {
            return FormatUtility.Format(RayText.kFormat, m_Origin.ToString(format), m_Direction.ToString(format));
        }
    }

    // The points p with Dot(normal, p) + distance = 0.
    [StructLayout(LayoutKind.Sequential)]
    public struct Plane
    {
        private Vector3 m_Normal;
        private float m_Distance;

        public Plane(Vector3 inNormal, Vector3 inPoint)
        {
            m_Normal = Vector3.NormalizedOf(inNormal);
            m_Distance = -Vector3.Dot(m_Normal, inPoint);
        }

        public Plane(Vector3 inNormal, float d)
        {
            m_Normal = Vector3.NormalizedOf(inNormal);
            m_Distance = d;
        }

        public Plane(Vector3 a, Vector3 b, Vector3 c)
        {
            m_Normal = Vector3.NormalizedOf(Vector3.Cross(b - a, c - a));
            m_Distance = -Vector3.Dot(m_Normal, a);
        }

        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }

        // The distance is taken with the normalised normal, so the plane passes through its point.
        public void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint)
        {
            m_Normal = Vector3.NormalizedOf(inNormal);
            m_Distance = -Vector3.Dot(m_Normal, inPoint);
        }

        public void SetThreePoints(Vector3 a, Vector3 b, Vector3 c)
        {
            m_Normal = Vector3.NormalizedOf(Vector3.Cross(b - a, c - a));
            m_Distance = -Vector3.Dot(m_Normal, a);
        }

        public float GetDistanceToPoint(Vector3 inPt) { return Vector3.Dot(m_Normal, inPt) + m_Distance; }
        public bool GetSide(Vector3 inPt) { return Vector3.Dot(m_Normal, inPt) + m_Distance > 0.0f; }

        // A point on the plane counts as the negative side.
        public bool SameSide(Vector3 inPt0, Vector3 inPt1)
        {
            float d0 = GetDistanceToPoint(inPt0);
            float d1 = GetDistanceToPoint(inPt1);
            return (d0 > 0.0f && d1 > 0.0f) || (d0 <= 0.0f && d1 <= 0.0f);
        }

        // enter is written even when the plane is behind the origin (it is negative then).
        public bool Raycast(Ray ray, out float enter)
        {
            float a = Vector3.Dot(ray.direction, m_Normal);
            float n = -Vector3.Dot(ray.origin, m_Normal) - m_Distance;
            if (Mathf.NearlyEqual(a, 0.0f))
            {
                enter = 0.0f;
                return false;
            }
            enter = n / a;
            return enter > 0.0f;
        }
    }
}
