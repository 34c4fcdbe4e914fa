using System.Runtime.InteropServices;

namespace VortaEngine
{
    // What a 2-D collision message hands to its receiver: the other side and the contact as it
    // was when the two began touching. Made by the engine for each message.
    [StructLayout(LayoutKind.Sequential)]
    public class Collision2D
    {
        internal Rigidbody2D m_Rigidbody;
        internal Collider2D m_Collider;
        internal ContactPoint2D[] m_Contacts;
        internal Vector2 m_RelativeVelocity;

        public Collision2D()
        {
        }

        public Rigidbody2D rigidbody { get { return m_Rigidbody; } }
        public Collider2D collider { get { return m_Collider; } }
        public ContactPoint2D[] contacts { get { return m_Contacts; } }
        public Vector2 relativeVelocity { get { return m_RelativeVelocity; } }

        public Transform transform
        {
            get { return rigidbody != null ? rigidbody.transform : collider.transform; }
        }

        public GameObject gameObject
        {
            get { return rigidbody != null ? rigidbody.gameObject : collider.gameObject; }
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct ContactPoint2D
    {
        internal Vector2 m_Point;
        internal Vector2 m_Normal;
        internal Collider2D m_Collider;
        internal Collider2D m_ThisCollider;

        public Vector2 point { get { return m_Point; } }
        public Vector2 normal { get { return m_Normal; } }
        public Collider2D collider { get { return m_Collider; } }
        public Collider2D thisCollider { get { return m_ThisCollider; } }
    }
}
