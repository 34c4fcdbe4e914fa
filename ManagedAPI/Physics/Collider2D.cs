using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The base of the 2-D colliders.
    public class Collider2D : Behaviour
    {
        public Collider2D()
        {
        }

        public extern bool isTrigger
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Rigidbody2D attachedRigidbody
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int shapeCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public bool OverlapPoint(Vector2 point)
        {
            return INTERNAL_CALL_OverlapPoint(this, ref point);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_OverlapPoint(Collider2D self, ref Vector2 point);

        public extern PhysicsMaterial2D sharedMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

    }

    public class CircleCollider2D : Collider2D
    {
        public CircleCollider2D()
        {
        }

        public Vector2 center
        {
            get
            {
                Vector2 value = new Vector2(0, 0);
                INTERNAL_get_center(out value);
                return value;
            }
            set { INTERNAL_set_center(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_center(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_center(ref Vector2 value);

        public extern float radius
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

    }

    public class BoxCollider2D : Collider2D
    {
        public BoxCollider2D()
        {
        }

        public Vector2 center
        {
            get { return GetCenter(); }
            set { SetCenter(value); }
        }

        private Vector2 GetCenter()
        {
            Vector2 value = new Vector2(0, 0);
            INTERNAL_get_center(out value);
            return value;
        }

        private void SetCenter(Vector2 value)
        {
            INTERNAL_set_center(ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_center(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_center(ref Vector2 value);

        public Vector2 size
        {
            get { return GetSize(); }
            set { SetSize(value); }
        }

        private Vector2 GetSize()
        {
            Vector2 value = new Vector2(0, 0);
            INTERNAL_get_size(out value);
            return value;
        }

        private void SetSize(Vector2 value)
        {
            INTERNAL_set_size(ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_size(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_size(ref Vector2 value);

    }

    // An open chain of segments through its points.
    public class EdgeCollider2D : Collider2D
    {
        public EdgeCollider2D()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Reset();

        public extern int edgeCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int pointCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Vector2[] points
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

    }

    // Closed outline paths, split into convex pieces.
    public class PolygonCollider2D : Collider2D
    {
        public PolygonCollider2D()
        {
        }

        public extern Vector2[] points
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Vector2[] GetPath(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPath(int index, Vector2[] points);

        public extern int pathCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetTotalPointCount();

        public void CreatePrimitive(int sides, Vector2 scale, Vector2 offset)
        {
            INTERNAL_CALL_CreatePrimitive(this, sides, ref scale, ref offset);
        }

        public void CreatePrimitive(int sides, Vector2 scale)
        {
            Vector2 offset = new Vector2(0, 0);
            INTERNAL_CALL_CreatePrimitive(this, sides, ref scale, ref offset);
        }

        public void CreatePrimitive(int sides)
        {
            Vector2 scale = new Vector2(1, 1);
            Vector2 offset = new Vector2(0, 0);
            INTERNAL_CALL_CreatePrimitive(this, sides, ref scale, ref offset);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_CreatePrimitive(PolygonCollider2D self, int sides, ref Vector2 scale, ref Vector2 offset);
    }
}
