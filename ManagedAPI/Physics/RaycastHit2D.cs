using System.Runtime.InteropServices;

namespace VortaEngine
{
    // One hit of a 2-D line, ray or ray-intersection query.
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit2D
    {
        internal Vector2 m_Point;
        internal Vector2 m_Normal;
        internal float m_Fraction;
        internal Collider2D m_Collider;

        public Vector2 point { get { return m_Point; } set { m_Point = value; } }
        public Vector2 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float fraction { get { return m_Fraction; } set { m_Fraction = value; } }
        public Collider2D collider { get { return m_Collider; } }

        public Rigidbody2D rigidbody { get { return GetRigidbody(); } }
        public Transform transform { get { return GetTransform(); } }

        private Rigidbody2D GetRigidbody()
        {
            return collider != null ? collider.attachedRigidbody : null;
        }

        private Transform GetTransform()
        {
            Rigidbody2D body = rigidbody;
            if (body != null)
                return body.transform;
            return collider != null ? collider.transform : null;
        }

        // Hits without a collider sort after every hit with one; the rest by fraction.
        public int CompareTo(RaycastHit2D other)
        {
            if (collider == null)
                return 1;
            if (other.collider == null)
                return -1;
            return fraction.CompareTo(other.fraction);
        }

        public static implicit operator bool(RaycastHit2D hit)
        {
            return hit.collider != null;
        }
    }
}
