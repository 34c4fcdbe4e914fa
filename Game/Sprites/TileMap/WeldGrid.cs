using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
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

        // A float's bits, to key points exactly.
        [StructLayout(LayoutKind.Explicit)]
        struct FloatBits
        {
            [FieldOffset(0)] public float value;
            [FieldOffset(0)] public int bits;
        }

        // Equal bits for equal floats: 0 and -0 alike, every NaN alike (an infinite coordinate
        // is not within any distance of itself, so copies join here or not at all).
        static int BitsOf(float value)
        {
            if (value == 0)
                return 0;
            if (float.IsNaN(value))
                return -1;
            FloatBits both = new FloatBits();
            both.value = value;
            return both.bits;
        }

        // A NaN coordinate has a cell below every other, two cells clear of the outermost cells
        // (where far-out and infinite coordinates go), so that it neighbours none of them.
        const long kFarCell = 1000000000000000L;
        const long kNaNCell = -kFarCell - 3;

        static long CellOf(float value)
        {
            double scaled = Math.Floor((double)value / kWeldDistance);
            // Points that are not finite, or far out, share the outermost cells; they still weld
            // only by the distance test.
            if (double.IsNaN(scaled))
                return kNaNCell;
            return (long)Math.Max(Math.Min(scaled, kFarCell), -kFarCell);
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

        static int CompareCells(Cell a, Cell b)
        {
            if (a.x != b.x)
                return a.x < b.x ? -1 : 1;
            if (a.y != b.y)
                return a.y < b.y ? -1 : 1;
            return a.z == b.z ? 0 : a.z < b.z ? -1 : 1;
        }

        static bool SameCell(Cell a, Cell b)
        {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        }

        // Distinct points in order: by cell, then by coordinates, then by first appearance, so
        // that every group has one first member whatever the input order.
        sealed class PointOrder : IComparer<int>
        {
            readonly Vector3[] points;
            readonly Cell[] cells;
            readonly int[] source;

            public PointOrder(Vector3[] points, Cell[] cells, int[] source)
            {
                this.points = points;
                this.cells = cells;
                this.source = source;
            }

            public int Compare(int a, int b)
            {
                int c = CompareCells(cells[a], cells[b]);
                if (c != 0)
                    return c;
                Vector3 pa = points[source[a]], pb = points[source[b]];
                c = pa.x.CompareTo(pb.x);
                if (c == 0) c = pa.y.CompareTo(pb.y);
                if (c == 0) c = pa.z.CompareTo(pb.z);
                return c != 0 ? c : a.CompareTo(b);
            }
        }

        // The neighbouring cells that come after a cell in cell order: a pair of points in
        // neighbouring cells is met once, from the earlier cell.
        static readonly Cell[] kLaterNeighbours2D = LaterNeighbours(0);
        static readonly Cell[] kLaterNeighbours3D = LaterNeighbours(1);

        static Cell[] LaterNeighbours(int zRange)
        {
            var offsets = new List<Cell>();
            Cell none = new Cell();
            for (long dx = -1; dx <= 1; ++dx)
                for (long dy = -1; dy <= 1; ++dy)
                    for (long dz = -zRange; dz <= zRange; ++dz)
                    {
                        Cell offset = new Cell { x = dx, y = dy, z = dz };
                        if (CompareCells(offset, none) > 0)
                            offsets.Add(offset);
                    }
            return offsets.ToArray();
        }

        // The welded points, one per group in the order of their first members; remap[i] is the
        // output index of input point i. dims 2 ignores z.
        public static Vector3[] Weld(Vector3[] points, int dims, out int[] remap)
        {
            int n = points.Length;
            // Points given more than once (the corners neighbouring tiles share) weld in any case:
            // the search runs over the distinct ones, each standing for its copies.
            int[] distinctOf = new int[n];
            int[] source = new int[n];
            int m = 0;
            var byValue = new TripleTable(n);
            for (int i = 0; i < n; ++i)
            {
                int d = byValue.FindOrAdd(BitsOf(points[i].x), BitsOf(points[i].y), BitsOf(points[i].z), m);
                if (d < 0)
                {
                    d = m++;
                    source[d] = i;
                }
                distinctOf[i] = d;
            }
            Cell[] cells = new Cell[m];
            int[] byRank = new int[m];
            for (int d = 0; d < m; ++d)
            {
                Vector3 p = points[source[d]];
                cells[d] = new Cell { x = CellOf(p.x), y = CellOf(p.y), z = dims == 2 ? 0 : CellOf(p.z) };
                byRank[d] = d;
            }
            // Ranked, the points of a cell stand together and the cells follow in cell order.
            Array.Sort(byRank, new PointOrder(points, cells, source));
            Cell[] rankCells = new Cell[m];
            Vector3[] rankPoints = new Vector3[m];
            int[] rankOf = new int[m];
            for (int r = 0; r < m; ++r)
            {
                rankCells[r] = cells[byRank[r]];
                rankPoints[r] = points[source[byRank[r]]];
                rankOf[byRank[r]] = r;
            }
            // Groups over the ranks; a group's root is its least rank, its first member.
            int[] parent = new int[m];
            for (int r = 0; r < m; ++r)
                parent[r] = r;
            Cell[] later = dims == 2 ? kLaterNeighbours2D : kLaterNeighbours3D;
            // Per later neighbour, the first rank not before the current cell's neighbour there:
            // the neighbours of cells in order come in order too.
            int[] ahead = new int[later.Length];
            for (int start = 0, end; start < m; start = end)
            {
                Cell own = rankCells[start];
                for (end = start + 1; end < m && SameCell(rankCells[end], own); ++end)
                {
                }
                for (int r = start; r < end; ++r)
                    for (int q = r + 1; q < end; ++q)
                        if (Close(rankPoints[r], rankPoints[q], dims))
                            Join(parent, r, q);
                for (int k = 0; k < later.Length; ++k)
                {
                    Cell target = new Cell { x = own.x + later[k].x, y = own.y + later[k].y, z = own.z + later[k].z };
                    int q = ahead[k];
                    while (q < m && CompareCells(rankCells[q], target) < 0)
                        ++q;
                    ahead[k] = q;
                    for (; q < m && SameCell(rankCells[q], target); ++q)
                        for (int r = start; r < end; ++r)
                            if (Close(rankPoints[r], rankPoints[q], dims))
                                Join(parent, r, q);
                }
            }
            int[] outputOf = new int[m];
            int count = 0;
            for (int r = 0; r < m; ++r)
                if (parent[r] == r)
                    outputOf[r] = count++;
            Vector3[] welded = new Vector3[count];
            for (int r = 0; r < m; ++r)
                if (parent[r] == r)
                    welded[outputOf[r]] = rankPoints[r];
            remap = new int[n];
            for (int i = 0; i < n; ++i)
                remap[i] = outputOf[Root(parent, rankOf[distinctOf[i]])];
            return welded;
        }

        static void Join(int[] parent, int a, int b)
        {
            int ra = Root(parent, a), rb = Root(parent, b);
            if (ra != rb)
                parent[Math.Max(ra, rb)] = Math.Min(ra, rb);
        }

        // Find-or-add over triples of ints, open addressing: the exact point keys and the sorted
        // runs, met a few thousand times a block.
        struct TripleTable
        {
            readonly int[] keys;
            readonly int[] values;
            readonly int mask;

            public TripleTable(int count)
            {
                int capacity = 2;
                while (capacity < 2 * count)
                    capacity <<= 1;
                keys = new int[3 * capacity];
                values = new int[capacity];
                mask = capacity - 1;
                for (int s = 0; s < capacity; ++s)
                    values[s] = -1;
            }

            // The value stored for (a, b, c); when there is none, value is stored and -1 answered.
            public int FindOrAdd(int a, int b, int c, int value)
            {
                uint h = (uint)a * 0x85EBCA6Bu ^ (uint)b;
                h = h * 0xC2B2AE35u ^ (uint)c;
                h ^= h >> 16;
                h *= 0x85EBCA6Bu;
                h ^= h >> 13;
                h *= 0xC2B2AE35u;
                h ^= h >> 16;
                for (int s = (int)(h & (uint)mask);; s = (s + 1) & mask)
                {
                    int stored = values[s];
                    if (stored < 0)
                    {
                        keys[3 * s] = a;
                        keys[3 * s + 1] = b;
                        keys[3 * s + 2] = c;
                        values[s] = value;
                        return -1;
                    }
                    if (keys[3 * s] == a && keys[3 * s + 1] == b && keys[3 * s + 2] == c)
                        return stored;
                }
            }
        }

        // A run of two or three indices put in ascending order in place.
        static void SortRun(int[] values, int start, int length)
        {
            Order(values, start, start + 1);
            if (length == 3)
            {
                Order(values, start + 1, start + 2);
                Order(values, start, start + 1);
            }
        }

        static void Order(int[] values, int a, int b)
        {
            if (values[a] > values[b])
            {
                int swap = values[a];
                values[a] = values[b];
                values[b] = swap;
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
                SortRun(sorted, start, length);
            int count = indices.Length / length;
            var standing = new bool[count];
            var firstOf = new TripleTable(count);
            for (int k = 0; k < count; ++k)
            {
                int at = k * length;
                int first = firstOf.FindOrAdd(sorted[at], sorted[at + 1], length == 3 ? sorted[at + 2] : 0, k);
                if (first >= 0)
                    standing[first] = !standing[first];
                else
                    standing[k] = true;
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
