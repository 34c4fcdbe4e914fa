using System.Runtime.CompilerServices;
using VortaEngine;

namespace NavigationBench
{
    // The managed side of the path-query benchmark: each prepared pair's path asked for through
    // NavMesh.CalculatePath and its corners read, against one call into a native function of the
    // benchmark that makes the same queries for every pair.
    public static class PathScripts
    {
        private static Vector3[] s_Sources, s_Targets;
        private static float[] s_Pairs, s_NativeCorners;
        private static int[] s_NativeCounts;
        private static NavMeshPath s_Path;

        // The native side: for each pair (source x, y, z, target x, y, z), the path's corners
        // (at most `cornersPerPath`, x, y, z each) into `corners` and their count into `counts`;
        // the sum of the counts.
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int NativeCalculatePaths(float[] pairs, int passableMask, float[] corners, int[] counts,
                                                       int cornersPerPath);

        private const int kCornersPerPath = 258;

        public static void Prepare(float[] pairs)
        {
            int count = pairs.Length / 6;
            s_Pairs = pairs;
            s_Sources = new Vector3[count];
            s_Targets = new Vector3[count];
            for (int i = 0; i < count; ++i)
            {
                s_Sources[i] = new Vector3(pairs[i * 6], pairs[i * 6 + 1], pairs[i * 6 + 2]);
                s_Targets[i] = new Vector3(pairs[i * 6 + 3], pairs[i * 6 + 4], pairs[i * 6 + 5]);
            }
            s_NativeCorners = new float[count * kCornersPerPath * 3];
            s_NativeCounts = new int[count];
            s_Path = new NavMeshPath();
        }

        public static int ManagedPaths()
        {
            int corners = 0;
            for (int i = 0; i < s_Sources.Length; ++i)
                if (NavMesh.CalculatePath(s_Sources[i], s_Targets[i], -1, s_Path))
                    corners += s_Path.corners.Length;
            return corners;
        }

        public static int NativePaths()
        {
            return NativeCalculatePaths(s_Pairs, -1, s_NativeCorners, s_NativeCounts, kCornersPerPath);
        }

        // Every pair's corner count, then its corners (x, y, z), managed side first; then the
        // same for the native side.
        public static float[] BothSidesCorners()
        {
            var values = new System.Collections.Generic.List<float>();
            for (int i = 0; i < s_Sources.Length; ++i)
            {
                Vector3[] corners = NavMesh.CalculatePath(s_Sources[i], s_Targets[i], -1, s_Path) ? s_Path.corners
                                                                                                  : new Vector3[0];
                values.Add(corners.Length);
                foreach (Vector3 corner in corners)
                {
                    values.Add(corner.x);
                    values.Add(corner.y);
                    values.Add(corner.z);
                }
            }
            NativePaths();
            for (int i = 0; i < s_Sources.Length; ++i)
            {
                values.Add(s_NativeCounts[i]);
                for (int k = 0; k < s_NativeCounts[i] * 3; ++k)
                    values.Add(s_NativeCorners[i * kCornersPerPath * 3 + k]);
            }
            return values.ToArray();
        }
    }
}
