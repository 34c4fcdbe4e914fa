using System.Collections;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // One contact of a collision, as the receiving side sees it.
    [StructLayout(LayoutKind.Sequential)]
    public struct ContactPoint
    {
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal Collider m_ThisCollider;
        internal Collider m_OtherCollider;

        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public Collider thisCollider { get { return m_ThisCollider; } }
        public Collider otherCollider { get { return m_OtherCollider; } }
    }

    // What the collision messages carry; the engine fills it for the receiving side.
    [StructLayout(LayoutKind.Sequential)]
    public class Collision
    {
        internal Vector3 m_RelativeVelocity;
        internal Rigidbody m_Rigidbody;
        internal Collider m_Collider;
        internal ContactPoint[] m_Contacts;

        public Collision()
        {
        }

        public Vector3 relativeVelocity { get { return m_RelativeVelocity; } }
        public Rigidbody rigidbody { get { return m_Rigidbody; } }
        public Collider collider { get { return m_Collider; } }
        public Transform transform { get { return rigidbody != null ? rigidbody.transform : collider.transform; } }
        public GameObject gameObject { get { return m_Rigidbody != null ? m_Rigidbody.gameObject : m_Collider.gameObject; } }
        public ContactPoint[] contacts { get { return m_Contacts; } }

        public virtual IEnumerator GetEnumerator()
        {
            return contacts.GetEnumerator();
        }

        public Vector3 impactVelocity { get { return m_RelativeVelocity; } }
        public Vector3 zeroVector { get { return new Vector3(0, 0, 0); } }
        public Component hitComponent { get { return m_Rigidbody != null ? (Component)m_Rigidbody : m_Collider; } }
    }

    // What a character controller's hit message carries.
    [StructLayout(LayoutKind.Sequential)]
    public class ControllerColliderHit
    {
        internal CharacterController m_Controller;
        internal Collider m_Collider;
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal Vector3 m_MoveDirection;
        internal float m_MoveLength;
        internal int m_Push;

        public ControllerColliderHit()
        {
        }

        public CharacterController controller { get { return m_Controller; } }
        public Collider collider { get { return m_Collider; } }
        public Rigidbody rigidbody { get { return m_Collider.attachedRigidbody; } }
        public GameObject gameObject { get { return m_Collider.gameObject; } }
        public Transform transform { get { return m_Collider.transform; } }
        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public Vector3 moveDirection { get { return m_MoveDirection; } }
        public float moveLength { get { return m_MoveLength; } }

        internal bool scriptFlag
        {
            get { return m_Push != 0; }
            set { m_Push = value ? 1 : 0; }
        }
    }

    public enum PhysicMaterialCombine
    {
        Average = 0,
        Multiply = 1,
        Minimum = 2,
        Maximum = 3,
    }
}
