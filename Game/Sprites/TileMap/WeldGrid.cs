using System;
using System.Collections.Generic;
using VortaEngine;

namespace qirnRuntime.TileMap
{
    // Welds points that lie within kWeldDistance of each other on every axis, closed
    // transitively, with a result that does not depend on the order of the input. Points are
    // keyed by their cell of a kWeldDistance grid; a point meets the points of its own and the
    // neighbouring cells. Sorting by a tolerance comparison instead is no ordering: its result
    // depends on the input order and two close points need not sort side by side.
    internal static class WeldGrid
    {
        public const float kWeldDistance = 0.01f;

        struct Cell : IEquatable<Cell>
        {
            public long x, y, z;

            public bool Equals(Cell other)
            {
                return x == other.x && y == other.y && z == other.z;
            }

            public override int GetHashCode()
            {
                return (int)(x * 73856093L ^ y * 19349663L ^ z * 83492791L);
            }
        }

        static long CellOf(float value)
        {
            double scaled = Math.Floor((double)value / kWeldDistance);
            // Points that are not finite, or far out, share the outermost cells; they still weld
            // only by the distance test.
            if (double.IsNaN(scaled))
                return long.MinValue;
            return (long)Math.Max(Math.Min(scaled, 1e15), -1e15);
        }

        // Two points weld when no axis differs by more than the weld distance.
        public static bool Close(Vector3 a, Vector3 b, int dims)
        {
            if (Mathf.Abs(a.x - b.x) > kWeldDistance || Mathf.Abs(a.y - b.y) > kWeldDistance)
                return false;
            return dims == 2 || Mathf.Abs(a.z - b.z) <= kWeldDistance;
        }

        static int Root(int[] parent, int i)
        {
            while (parent[i] != i)
            {
                parent[i] = parent[parent[i]];
                i = parent[i];
            }
            return i;
        }

        // Whether point a comes before point b: by cell, then by coordinates, then by index, so
        // that every group has one first member whatever the input order.
        static int Order(Vector3[] points, Cell[] cells, int a, int b)
        {
            int c = cells[a].x.CompareTo(cells[b].x);
            if (c == 0) c = cells[a].y.CompareTo(cells[b].y);
            if (c == 0) c = cells[a].z.CompareTo(cells[b].z);
            if (c == 0) c = points[a].x.CompareTo(points[b].x);
            if (c == 0) c = points[a].y.CompareTo(points[b].y);
            if (c == 0) c = points[a].z.CompareTo(points[b].z);
            return c;
        }

        // The welded points, one per group in the order of their first members; remap[i] is the
        // output index of input point i. dims 2 ignores z.
        public static Vector3[] Weld(Vector3[] points, int dims, out int[] remap)
        {
            int n = points.Length;
            Cell[] cells = new Cell[n];
            var byCell = new Dictionary<Cell, List<int>>();
            for (int i = 0; i < n; ++i)
            {
                cells[i] = new Cell { x = CellOf(points[i].x), y = CellOf(points[i].y), z = dims == 2 ? 0 : CellOf(points[i].z) };
                List<int> members;
                if (!byCell.TryGetValue(cells[i], out members))
                    byCell.Add(cells[i], members = new List<int>());
                members.Add(i);
            }
            int[] parent = new int[n];
            for (int i = 0; i < n; ++i)
                parent[i] = i;
            int zRange = dims == 2 ? 0 : 1;
            for (int i = 0; i < n; ++i)
            {
                for (long dx = -1; dx <= 1; ++dx)
                for (long dy = -1; dy <= 1; ++dy)
                for (long dz = -zRange; dz <= zRange; ++dz)
                {
                    List<int> members;
                    Cell near = new Cell { x = cells[i].x + dx, y = cells[i].y + dy, z = cells[i].z + dz };
                    if (!byCell.TryGetValue(near, out members))
                        continue;
                    foreach (int j in members)
                    {
                        if (j <= i || !Close(points[i], points[j], dims))
                            continue;
                        int ri = Root(parent, i), rj = Root(parent, j);
                        if (ri != rj)
                            parent[Math.Max(ri, rj)] = Math.Min(ri, rj);
                    }
                }
            }
            // The first member of every group, then the groups in the order of those members.
            int[] first = new int[n];
            for (int i = 0; i < n; ++i)
                first[i] = -1;
            for (int i = 0; i < n; ++i)
            {
                int r = Root(parent, i);
                if (first[r] < 0 || Order(points, cells, i, first[r]) < 0)
                    first[r] = i;
            }
            var leaders = new List<int>();
            for (int i = 0; i < n; ++i)
                if (first[i] >= 0)
                    leaders.Add(first[i]);
            leaders.Sort((a, b) => Order(points, cells, a, b));
            int[] outputOf = new int[n];
            Vector3[] welded = new Vector3[leaders.Count];
            for (int k = 0; k < leaders.Count; ++k)
            {
                welded[k] = points[leaders[k]];
                outputOf[Root(parent, leaders[k])] = k;
            }
            remap = new int[n];
            for (int i = 0; i < n; ++i)
                remap[i] = outputOf[Root(parent, i)];
            return welded;
        }

        // Drops every pair of runs (triangles or edges) over the same indices, whatever their order
        // inside the run; the others keep their input order of indices. length 3: triangles, 2:
        // edges.
        public static int[] RemoveDuplicateRuns(int[] indices, int length)
        {
            int[] sorted = (int[])indices.Clone();
            for (int start = 0; start + length <= sorted.Length; start += length)
                Array.Sort(sorted, start, length);
            int count = indices.Length / length;
            int[] runs = new int[count];
            for (int k = 0; k < count; ++k)
                runs[k] = k * length;
            IComparer<int> order = length == 3 ? (IComparer<int>)new TriangleOrder(sorted) : new EdgeOrder(sorted);
            Array.Sort(runs, order);
            var kept = new List<int>(indices.Length);
            for (int k = 0; k < count; ++k)
            {
                if (k + 1 < count && order.Compare(runs[k], runs[k + 1]) == 0)
                {
                    ++k;
                    continue;
                }
                for (int m = 0; m < length; ++m)
                    kept.Add(indices[runs[k] + m]);
            }
            return kept.ToArray();
        }
    }
}
