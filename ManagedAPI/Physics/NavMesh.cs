using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Questions to the level's navigation mesh. Without one every query finds nothing: the hit
    // is reset (position and distance infinite, hit false) and the result is false.
    public class NavMesh
    {
        public NavMesh()
        {
        }

        public static bool Raycast(Vector3 sourcePosition, Vector3 targetPosition, out NavMeshHit hit, int passableMask)
        {
            return INTERNAL_CALL_Raycast(ref sourcePosition, ref targetPosition, out hit, passableMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_Raycast(ref Vector3 sourcePosition, ref Vector3 targetPosition,
                                                         out NavMeshHit hit, int passableMask);

        // True when the path has at least one polygon; the path's corners are recalculated.
        public static bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int passableMask, NavMeshPath path)
        {
            path.ClearCorners();
            return CalculatePathInternal(sourcePosition, targetPosition, passableMask, path);
        }

        internal static bool CalculatePathInternal(Vector3 sourcePosition, Vector3 targetPosition, int passableMask,
                                                   NavMeshPath path)
        {
            return INTERNAL_CALL_CalculatePathInternal(ref sourcePosition, ref targetPosition, passableMask, path);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_CalculatePathInternal(ref Vector3 sourcePosition, ref Vector3 targetPosition,
                                                                       int passableMask, NavMeshPath path);

        public static bool FindClosestEdge(Vector3 sourcePosition, out NavMeshHit hit, int passableMask)
        {
            return INTERNAL_CALL_FindClosestEdge(ref sourcePosition, out hit, passableMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_FindClosestEdge(ref Vector3 sourcePosition, out NavMeshHit hit, int passableMask);

        public static bool SamplePosition(Vector3 sourcePosition, out NavMeshHit hit, float maxDistance, int allowedMask)
        {
            return INTERNAL_CALL_SamplePosition(ref sourcePosition, out hit, maxDistance, allowedMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_SamplePosition(ref Vector3 sourcePosition, out NavMeshHit hit,
                                                                float maxDistance, int allowedMask);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetLayerCost(int layer, float cost);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetLayerCost(int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetNavMeshLayerFromName(string layerName);

        // Three empty arrays without a navigation mesh.
        public static NavMeshTriangulation BuildTriangulation()
        {
            NavMeshTriangulation triangulation = new NavMeshTriangulation();
            TriangulateInternal(out triangulation.vertices, out triangulation.indices, out triangulation.layers);
            return triangulation;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void TriangulateInternal(out Vector3[] vertices, out int[] indices, out int[] layers);

        // Without a navigation mesh the outputs keep what they held.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Triangulate(out Vector3[] vertices, out int[] indices);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddOffMeshLinks();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RestoreNavMesh();
    }
}
