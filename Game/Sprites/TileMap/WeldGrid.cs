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

        // A point compared exactly (its copies given again are equal to it).
        struct ExactPoint : IEquatable<ExactPoint>
        {
            public float x, y, z;

            public bool Equals(ExactPoint other)
            {
                return x.Equals(other.x) && y.Equals(other.y) && z.Equals(other.z);
            }

            public override int GetHashCode()
            {
                return x.GetHashCode() ^ y.GetHashCode() * 397 ^ z.GetHashCode() * 7919;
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
        static int Order(Vector3[] points, Cell[] cells, List<int> distinct, int a, int b)
        {
            int c = cells[a].x.CompareTo(cells[b].x);
            if (c == 0) c = cells[a].y.CompareTo(cells[b].y);
            if (c == 0) c = cells[a].z.CompareTo(cells[b].z);
            Vector3 pa = points[distinct[a]], pb = points[distinct[b]];
            if (c == 0) c = pa.x.CompareTo(pb.x);
            if (c == 0) c = pa.y.CompareTo(pb.y);
            if (c == 0) c = pa.z.CompareTo(pb.z);
            return c;
        }

        // The welded points, one per group in the order of their first members; remap[i] is the
        // output index of input point i. dims 2 ignores z.
        public static Vector3[] Weld(Vector3[] points, int dims, out int[] remap)
        {
            int n = points.Length;
            // Points given more than once (the corners neighbouring tiles share) weld in any case:
            // the neighbour search runs over the distinct ones, each standing for its copies.
            int[] distinctOf = new int[n];
            var distinct = new List<int>(n);
            var byValue = new Dictionary<ExactPoint, int>(n);
            for (int i = 0; i < n; ++i)
            {
                ExactPoint key = new ExactPoint { x = points[i].x, y = points[i].y, z = points[i].z };
                int d;
                if (!byValue.TryGetValue(key, out d))
                {
                    d = distinct.Count;
                    byValue.Add(key, d);
                    distinct.Add(i);
                }
                distinctOf[i] = d;
            }
            int m = distinct.Count;
            // Cells by distinct point (a copy lies in its original's cell).
            Cell[] cells = new Cell[m];
            for (int d = 0; d < m; ++d)
            {
                Vector3 p = points[distinct[d]];
                cells[d] = new Cell { x = CellOf(p.x), y = CellOf(p.y), z = dims == 2 ? 0 : CellOf(p.z) };
            }
            // The distinct points of each cell as a chain: head by cell, then next.
            var headOf = new Dictionary<Cell, int>(m);
            int[] next = new int[m];
            for (int d = 0; d < m; ++d)
            {
                Cell cell = cells[d];
                int head;
                next[d] = headOf.TryGetValue(cell, out head) ? head : -1;
                headOf[cell] = d;
            }
            // Groups over the distinct points; a group's root is its least member whatever the
            // order of the unions.
            int[] parent = new int[m];
            for (int d = 0; d < m; ++d)
                parent[d] = d;
            int zRange = dims == 2 ? 0 : 1;
            for (int d = 0; d < m; ++d)
            {
                Cell own = cells[d];
                Vector3 p = points[distinct[d]];
                for (long dx = -1; dx <= 1; ++dx)
                for (long dy = -1; dy <= 1; ++dy)
                for (long dz = -zRange; dz <= zRange; ++dz)
                {
                    int e;
                    if (!headOf.TryGetValue(new Cell { x = own.x + dx, y = own.y + dy, z = own.z + dz }, out e))
                        continue;
                    for (; e >= 0; e = next[e])
                    {
                        if (e <= d || !Close(p, points[distinct[e]], dims))
                            continue;
                        int rd = Root(parent, d), re = Root(parent, e);
                        if (rd != re)
                            parent[Math.Max(rd, re)] = Math.Min(rd, re);
                    }
                }
            }
            // The first member of every group, then the groups in the order of those members. A
            // copy orders equal to its original, which comes first: the distinct points decide.
            int[] first = new int[m];
            for (int d = 0; d < m; ++d)
                first[d] = -1;
            for (int d = 0; d < m; ++d)
            {
                int r = Root(parent, d);
                if (first[r] < 0 || Order(points, cells, distinct, d, first[r]) < 0)
                    first[r] = d;
            }
            var leaders = new List<int>();
            for (int d = 0; d < m; ++d)
                if (first[d] >= 0)
                    leaders.Add(first[d]);
            leaders.Sort((a, b) => Order(points, cells, distinct, a, b));
            int[] outputOf = new int[m];
            Vector3[] welded = new Vector3[leaders.Count];
            for (int k = 0; k < leaders.Count; ++k)
            {
                welded[k] = points[distinct[leaders[k]]];
                outputOf[Root(parent, leaders[k])] = k;
            }
            remap = new int[n];
            for (int i = 0; i < n; ++i)
                remap[i] = outputOf[Root(parent, distinctOf[i])];
            return welded;
        }

        // The indices of one run (a triangle's three or an edge's two), sorted.
        struct RunKey : IEquatable<RunKey>
        {
            public int a, b, c;

            public bool Equals(RunKey other)
            {
                return a == other.a && b == other.b && c == other.c;
            }

            public override int GetHashCode()
            {
                return a ^ b * 92821 ^ c * 689287;
            }
        }

        // Drops every pair of runs (triangles or edges) over the same indices, whatever their order
        // inside the run; the others keep their input order of indices. length 3: triangles, 2:
        // edges. The runs left are those given an odd number of times, one copy each, in the
        // order of their sorted indices: counted first, so that the ordered sort meets only them.
        public static int[] RemoveDuplicateRuns(int[] indices, int length)
        {
            int[] sorted = (int[])indices.Clone();
            for (int start = 0; start + length <= sorted.Length; start += length)
                Array.Sort(sorted, start, length);
            int count = indices.Length / length;
            var standing = new bool[count];
            var firstOf = new Dictionary<RunKey, int>(count);
            for (int k = 0; k < count; ++k)
            {
                int at = k * length;
                RunKey key = new RunKey { a = sorted[at], b = sorted[at + 1], c = length == 3 ? sorted[at + 2] : 0 };
                int first;
                if (firstOf.TryGetValue(key, out first))
                    standing[first] = !standing[first];
                else
                {
                    firstOf.Add(key, k);
                    standing[k] = true;
                }
            }
            var runs = new List<int>();
            for (int k = 0; k < count; ++k)
                if (standing[k])
                    runs.Add(k * length);
            IComparer<int> order = length == 3 ? (IComparer<int>)new TriangleOrder(sorted) : new EdgeOrder(sorted);
            runs.Sort(order);
            var kept = new int[runs.Count * length];
            for (int k = 0; k < runs.Count; ++k)
                for (int m = 0; m < length; ++m)
                    kept[k * length + m] = indices[runs[k] + m];
            return kept;
        }
    }
}
