using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The 2-D physics world from scripts: its settings and its queries. Shorter overloads pass
    // every layer but layer 2 (-5), every depth and an unbounded distance.
    public class Physics2D
    {
        private const int kDefaultRaycastLayers = -5;

        public Physics2D()
        {
        }

        public static extern int velocityIterations
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int positionIterations
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static Vector2 gravity
        {
            get
            {
                Vector2 value = new Vector2(0, 0);
                INTERNAL_get_gravity(out value);
                return value;
            }
            set { INTERNAL_set_gravity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_gravity(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_set_gravity(ref Vector2 value);

        public static extern bool raycastsHitTriggers
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void IgnoreLayerCollision(int layer1, int layer2, bool ignore);

        public static void IgnoreLayerCollision(int layer1, int layer2)
        {
            IgnoreLayerCollision(layer1, layer2, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetIgnoreLayerCollision(int layer1, int layer2);

        // Line casts.

        private static void Internal_Linecast(Vector2 start, Vector2 end, int layerMask, float minDepth, float maxDepth, out RaycastHit2D hit)
        {
            INTERNAL_CALL_Internal_Linecast(ref start, ref end, layerMask, minDepth, maxDepth, out hit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_Linecast(ref Vector2 start, ref Vector2 end, int layerMask, float minDepth, float maxDepth, out RaycastHit2D hit);

        public static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask, float minDepth, float maxDepth)
        {
            RaycastHit2D hit = new RaycastHit2D();
            Internal_Linecast(start, end, layerMask, minDepth, maxDepth, out hit);
            return hit;
        }

        public static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask, float minDepth)
        {
            return Linecast(start, end, layerMask, minDepth, float.PositiveInfinity);
        }

        public static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask)
        {
            return Linecast(start, end, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static RaycastHit2D Linecast(Vector2 start, Vector2 end)
        {
            return Linecast(start, end, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static RaycastHit2D[] LinecastAll(Vector2 start, Vector2 end, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_LinecastAll(ref start, ref end, layerMask, minDepth, maxDepth);
        }

        public static RaycastHit2D[] LinecastAll(Vector2 start, Vector2 end, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_LinecastAll(ref start, ref end, layerMask, minDepth, float.PositiveInfinity);
        }

        public static RaycastHit2D[] LinecastAll(Vector2 start, Vector2 end, int layerMask)
        {
            return INTERNAL_CALL_LinecastAll(ref start, ref end, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static RaycastHit2D[] LinecastAll(Vector2 start, Vector2 end)
        {
            return INTERNAL_CALL_LinecastAll(ref start, ref end, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern RaycastHit2D[] INTERNAL_CALL_LinecastAll(ref Vector2 start, ref Vector2 end, int layerMask, float minDepth, float maxDepth);

        public static int LinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2D[] results, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_LinecastNonAlloc(ref start, ref end, results, layerMask, minDepth, maxDepth);
        }

        public static int LinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2D[] results, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_LinecastNonAlloc(ref start, ref end, results, layerMask, minDepth, float.PositiveInfinity);
        }

        public static int LinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2D[] results, int layerMask)
        {
            return INTERNAL_CALL_LinecastNonAlloc(ref start, ref end, results, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static int LinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2D[] results)
        {
            return INTERNAL_CALL_LinecastNonAlloc(ref start, ref end, results, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_LinecastNonAlloc(ref Vector2 start, ref Vector2 end, RaycastHit2D[] results, int layerMask, float minDepth, float maxDepth);

        // Ray casts.

        private static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth, out RaycastHit2D hit)
        {
            INTERNAL_CALL_Internal_Raycast(ref origin, ref direction, distance, layerMask, minDepth, maxDepth, out hit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_Raycast(ref Vector2 origin, ref Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth, out RaycastHit2D hit);

        public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth)
        {
            RaycastHit2D hit = new RaycastHit2D();
            Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, out hit);
            return hit;
        }

        public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask, float minDepth)
        {
            return Raycast(origin, direction, distance, layerMask, minDepth, float.PositiveInfinity);
        }

        public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask)
        {
            return Raycast(origin, direction, distance, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance)
        {
            return Raycast(origin, direction, distance, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction)
        {
            return Raycast(origin, direction, float.PositiveInfinity, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_RaycastAll(ref origin, ref direction, distance, layerMask, minDepth, maxDepth);
        }

        public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_RaycastAll(ref origin, ref direction, distance, layerMask, minDepth, float.PositiveInfinity);
        }

        public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask)
        {
            return INTERNAL_CALL_RaycastAll(ref origin, ref direction, distance, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction, float distance)
        {
            return INTERNAL_CALL_RaycastAll(ref origin, ref direction, distance, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction)
        {
            return INTERNAL_CALL_RaycastAll(ref origin, ref direction, float.PositiveInfinity, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern RaycastHit2D[] INTERNAL_CALL_RaycastAll(ref Vector2 origin, ref Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth);

        public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_RaycastNonAlloc(ref origin, ref direction, results, distance, layerMask, minDepth, maxDepth);
        }

        public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_RaycastNonAlloc(ref origin, ref direction, results, distance, layerMask, minDepth, float.PositiveInfinity);
        }

        public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results, float distance, int layerMask)
        {
            return INTERNAL_CALL_RaycastNonAlloc(ref origin, ref direction, results, distance, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results, float distance)
        {
            return INTERNAL_CALL_RaycastNonAlloc(ref origin, ref direction, results, distance, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results)
        {
            return INTERNAL_CALL_RaycastNonAlloc(ref origin, ref direction, results, float.PositiveInfinity, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_RaycastNonAlloc(ref Vector2 origin, ref Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth, float maxDepth);

        // 3-D ray intersections.

        private static void Internal_GetRayIntersection(Ray ray, float distance, int layerMask, out RaycastHit2D hit)
        {
            INTERNAL_CALL_Internal_GetRayIntersection(ref ray, distance, layerMask, out hit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_GetRayIntersection(ref Ray ray, float distance, int layerMask, out RaycastHit2D hit);

        public static RaycastHit2D GetRayIntersection(Ray ray, float distance, int layerMask)
        {
            RaycastHit2D hit = new RaycastHit2D();
            Internal_GetRayIntersection(ray, distance, layerMask, out hit);
            return hit;
        }

        public static RaycastHit2D GetRayIntersection(Ray ray, float distance)
        {
            return GetRayIntersection(ray, distance, kDefaultRaycastLayers);
        }

        public static RaycastHit2D GetRayIntersection(Ray ray)
        {
            return GetRayIntersection(ray, float.PositiveInfinity, kDefaultRaycastLayers);
        }

        public static RaycastHit2D[] GetRayIntersectionAll(Ray ray, float distance, int layerMask)
        {
            return INTERNAL_CALL_GetRayIntersectionAll(ref ray, distance, layerMask);
        }

        public static RaycastHit2D[] GetRayIntersectionAll(Ray ray, float distance)
        {
            return INTERNAL_CALL_GetRayIntersectionAll(ref ray, distance, kDefaultRaycastLayers);
        }

        public static RaycastHit2D[] GetRayIntersectionAll(Ray ray)
        {
            return INTERNAL_CALL_GetRayIntersectionAll(ref ray, float.PositiveInfinity, kDefaultRaycastLayers);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern RaycastHit2D[] INTERNAL_CALL_GetRayIntersectionAll(ref Ray ray, float distance, int layerMask);

        public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results, float distance, int layerMask)
        {
            return INTERNAL_CALL_GetRayIntersectionNonAlloc(ref ray, results, distance, layerMask);
        }

        public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results, float distance)
        {
            return INTERNAL_CALL_GetRayIntersectionNonAlloc(ref ray, results, distance, kDefaultRaycastLayers);
        }

        public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results)
        {
            return INTERNAL_CALL_GetRayIntersectionNonAlloc(ref ray, results, float.PositiveInfinity, kDefaultRaycastLayers);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_GetRayIntersectionNonAlloc(ref Ray ray, RaycastHit2D[] results, float distance, int layerMask);

        // point overlaps.
        public static Collider2D OverlapPoint(Vector2 point, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapPoint(ref point, layerMask, minDepth, maxDepth);
        }

        public static Collider2D OverlapPoint(Vector2 point, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_OverlapPoint(ref point, layerMask, minDepth, float.PositiveInfinity);
        }

        public static Collider2D OverlapPoint(Vector2 point, int layerMask)
        {
            return INTERNAL_CALL_OverlapPoint(ref point, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static Collider2D OverlapPoint(Vector2 point)
        {
            return INTERNAL_CALL_OverlapPoint(ref point, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Collider2D INTERNAL_CALL_OverlapPoint(ref Vector2 point, int layerMask, float minDepth, float maxDepth);
        public static Collider2D[] OverlapPointAll(Vector2 point, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapPointAll(ref point, layerMask, minDepth, maxDepth);
        }

        public static Collider2D[] OverlapPointAll(Vector2 point, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_OverlapPointAll(ref point, layerMask, minDepth, float.PositiveInfinity);
        }

        public static Collider2D[] OverlapPointAll(Vector2 point, int layerMask)
        {
            return INTERNAL_CALL_OverlapPointAll(ref point, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static Collider2D[] OverlapPointAll(Vector2 point)
        {
            return INTERNAL_CALL_OverlapPointAll(ref point, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Collider2D[] INTERNAL_CALL_OverlapPointAll(ref Vector2 point, int layerMask, float minDepth, float maxDepth);
        public static int OverlapPointNonAlloc(Vector2 point, Collider2D[] results, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapPointNonAlloc(ref point, results, layerMask, minDepth, maxDepth);
        }

        public static int OverlapPointNonAlloc(Vector2 point, Collider2D[] results, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_OverlapPointNonAlloc(ref point, results, layerMask, minDepth, float.PositiveInfinity);
        }

        public static int OverlapPointNonAlloc(Vector2 point, Collider2D[] results, int layerMask)
        {
            return INTERNAL_CALL_OverlapPointNonAlloc(ref point, results, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static int OverlapPointNonAlloc(Vector2 point, Collider2D[] results)
        {
            return INTERNAL_CALL_OverlapPointNonAlloc(ref point, results, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_OverlapPointNonAlloc(ref Vector2 point, Collider2D[] results, int layerMask, float minDepth, float maxDepth);

        // circle overlaps.
        public static Collider2D OverlapCircle(Vector2 point, float radius, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapCircle(ref point, radius, layerMask, minDepth, maxDepth);
        }

        public static Collider2D OverlapCircle(Vector2 point, float radius, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_OverlapCircle(ref point, radius, layerMask, minDepth, float.PositiveInfinity);
        }

        public static Collider2D OverlapCircle(Vector2 point, float radius, int layerMask)
        {
            return INTERNAL_CALL_OverlapCircle(ref point, radius, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static Collider2D OverlapCircle(Vector2 point, float radius)
        {
            return INTERNAL_CALL_OverlapCircle(ref point, radius, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Collider2D INTERNAL_CALL_OverlapCircle(ref Vector2 point, float radius, int layerMask, float minDepth, float maxDepth);
        public static Collider2D[] OverlapCircleAll(Vector2 point, float radius, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapCircleAll(ref point, radius, layerMask, minDepth, maxDepth);
        }

        public static Collider2D[] OverlapCircleAll(Vector2 point, float radius, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_OverlapCircleAll(ref point, radius, layerMask, minDepth, float.PositiveInfinity);
        }

        public static Collider2D[] OverlapCircleAll(Vector2 point, float radius, int layerMask)
        {
            return INTERNAL_CALL_OverlapCircleAll(ref point, radius, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static Collider2D[] OverlapCircleAll(Vector2 point, float radius)
        {
            return INTERNAL_CALL_OverlapCircleAll(ref point, radius, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Collider2D[] INTERNAL_CALL_OverlapCircleAll(ref Vector2 point, float radius, int layerMask, float minDepth, float maxDepth);
        public static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D[] results, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapCircleNonAlloc(ref point, radius, results, layerMask, minDepth, maxDepth);
        }

        public static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D[] results, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_OverlapCircleNonAlloc(ref point, radius, results, layerMask, minDepth, float.PositiveInfinity);
        }

        public static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D[] results, int layerMask)
        {
            return INTERNAL_CALL_OverlapCircleNonAlloc(ref point, radius, results, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D[] results)
        {
            return INTERNAL_CALL_OverlapCircleNonAlloc(ref point, radius, results, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_OverlapCircleNonAlloc(ref Vector2 point, float radius, Collider2D[] results, int layerMask, float minDepth, float maxDepth);

        // area overlaps.
        public static Collider2D OverlapArea(Vector2 pointA, Vector2 pointB, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapArea(ref pointA, ref pointB, layerMask, minDepth, maxDepth);
        }

        public static Collider2D OverlapArea(Vector2 pointA, Vector2 pointB, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_OverlapArea(ref pointA, ref pointB, layerMask, minDepth, float.PositiveInfinity);
        }

        public static Collider2D OverlapArea(Vector2 pointA, Vector2 pointB, int layerMask)
        {
            return INTERNAL_CALL_OverlapArea(ref pointA, ref pointB, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static Collider2D OverlapArea(Vector2 pointA, Vector2 pointB)
        {
            return INTERNAL_CALL_OverlapArea(ref pointA, ref pointB, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Collider2D INTERNAL_CALL_OverlapArea(ref Vector2 pointA, ref Vector2 pointB, int layerMask, float minDepth, float maxDepth);
        public static Collider2D[] OverlapAreaAll(Vector2 pointA, Vector2 pointB, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapAreaAll(ref pointA, ref pointB, layerMask, minDepth, maxDepth);
        }

        public static Collider2D[] OverlapAreaAll(Vector2 pointA, Vector2 pointB, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_OverlapAreaAll(ref pointA, ref pointB, layerMask, minDepth, float.PositiveInfinity);
        }

        public static Collider2D[] OverlapAreaAll(Vector2 pointA, Vector2 pointB, int layerMask)
        {
            return INTERNAL_CALL_OverlapAreaAll(ref pointA, ref pointB, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static Collider2D[] OverlapAreaAll(Vector2 pointA, Vector2 pointB)
        {
            return INTERNAL_CALL_OverlapAreaAll(ref pointA, ref pointB, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Collider2D[] INTERNAL_CALL_OverlapAreaAll(ref Vector2 pointA, ref Vector2 pointB, int layerMask, float minDepth, float maxDepth);
        public static int OverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2D[] results, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapAreaNonAlloc(ref pointA, ref pointB, results, layerMask, minDepth, maxDepth);
        }

        public static int OverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2D[] results, int layerMask, float minDepth)
        {
            return INTERNAL_CALL_OverlapAreaNonAlloc(ref pointA, ref pointB, results, layerMask, minDepth, float.PositiveInfinity);
        }

        public static int OverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2D[] results, int layerMask)
        {
            return INTERNAL_CALL_OverlapAreaNonAlloc(ref pointA, ref pointB, results, layerMask, float.NegativeInfinity, float.PositiveInfinity);
        }

        public static int OverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2D[] results)
        {
            return INTERNAL_CALL_OverlapAreaNonAlloc(ref pointA, ref pointB, results, kDefaultRaycastLayers, float.NegativeInfinity, float.PositiveInfinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_OverlapAreaNonAlloc(ref Vector2 pointA, ref Vector2 pointB, Collider2D[] results, int layerMask, float minDepth, float maxDepth);
    }
}
