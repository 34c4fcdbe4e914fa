using System;
using System.Collections.Generic;
using VortaEngine;

namespace qirnRuntime.TileMap
{
    // Gives each block of a map 2-D edge colliders: the tiles' collider outlines as edges, welded
    // so that borders neighbouring tiles share cancel, joined into polylines without the joints
    // of straight runs, one edge collider per polyline.
    public static class EdgeColliderBuilder
    {
        // Box outline as edge pairs over corners 0 (lo, lo), 1 (hi, lo), 2 (hi, hi), 3 (lo, hi):
        // counter-clockwise, and clockwise for a mirrored tile, so that a union's outline chains
        // head to tail.
        static readonly int[] kBoxEdges = { 0, 1, 1, 2, 2, 3, 3, 0 };
        static readonly int[] kBoxEdgesReversed = { 0, 3, 3, 2, 2, 1, 1, 0 };

        // Joints between edges whose directions agree this closely are dropped.
        const float kStraightDot = 0.999f;

        public static void Build(qirnTileMap map, bool rebuildAll)
        {
            BuildHelpers.ForEachColliderBlock(map, rebuildAll, (settings, block, baseX, baseY) =>
            {
                BuildForBlock(map, block, baseX, baseY);
                foreach (EdgeCollider2D edge in block.edgeColliders)
                    if (edge != null)
                        edge.sharedMaterial = settings.physicsMaterial2D;
            });
        }

        public static void BuildForBlock(qirnTileMap map, TileBlock block, int baseX, int baseY)
        {
            Vector2[] points;
            int[] indices;
            BuildLocalEdges(map, block, baseX, baseY, out points, out indices);
            if (indices.Length > 4)
            {
                points = WeldPoints(points, ref indices);
                indices = RemoveDuplicateEdges(indices);
            }
            List<Vector2[]> polylines = MergeEdges(points, indices);
            if (block.meshCollider != null)
            {
                VortaEngine.Object.DestroyImmediateNoFlag(block.meshCollider);
                block.meshCollider = null;
            }
            List<EdgeCollider2D> colliders = block.edgeColliders;
            int n = polylines.Count;
            if (n == 0)
            {
                foreach (EdgeCollider2D edge in colliders)
                    if (edge != null)
                        VortaEngine.Object.DestroyImmediateNoFlag(edge);
                colliders.Clear();
                return;
            }
            for (int k = colliders.Count - 1; k >= n; --k)
            {
                if (colliders[k] != null)
                {
                    VortaEngine.Object.DestroyImmediateNoFlag(colliders[k]);
                    colliders.RemoveAt(k);
                }
            }
            for (int k = 0; k < colliders.Count; ++k)
                if (colliders[k] == null)
                    colliders[k] = block.gameObject.AddComponentGeneric<EdgeCollider2D>();
            while (colliders.Count < n)
                colliders.Add(block.gameObject.AddComponentGeneric<EdgeCollider2D>());
            for (int k = 0; k < n; ++k)
                colliders[k].points = polylines[k];
        }

        // The block's edges before welding, tiles in plain row order.
        public static void BuildLocalEdges(qirnTileMap map, TileBlock block, int baseX, int baseY, out Vector2[] points, out int[] indices)
        {
            var outPoints = new List<Vector2>();
            Vector2 centre = BuildHelpers.TileCentre(map.mapData);
            var pairs = new List<int>();
            BuildHelpers.ForEachColliderTile(map, block, baseY, (def, cell3, flipX, flipY, rotate90) =>
            {
                Vector2 cell = new Vector2(cell3.x, cell3.y);
                if (def.colliderKind == qirnSpriteColliderType.Box)
                {
                    int first = outPoints.Count;
                    Vector3 lo = def.colliderPoints[0] - def.colliderPoints[1], hi = def.colliderPoints[0] + def.colliderPoints[1];
                    outPoints.Add(BuildHelpers.TurnAbout(centre, lo.x, lo.y, flipX, flipY, rotate90) + cell);
                    outPoints.Add(BuildHelpers.TurnAbout(centre, hi.x, lo.y, flipX, flipY, rotate90) + cell);
                    outPoints.Add(BuildHelpers.TurnAbout(centre, hi.x, hi.y, flipX, flipY, rotate90) + cell);
                    outPoints.Add(BuildHelpers.TurnAbout(centre, lo.x, hi.y, flipX, flipY, rotate90) + cell);
                    foreach (int index in flipX != flipY ? kBoxEdgesReversed : kBoxEdges)
                        pairs.Add(index + first);
                }
                else if (def.colliderKind == qirnSpriteColliderType.Mesh)
                {
                    AppendOutlines(map, def, def.edgePaths, false, cell, flipX, flipY, rotate90, outPoints, pairs);
                    AppendOutlines(map, def, def.polygonPaths, true, cell, flipX, flipY, rotate90, outPoints, pairs);
                }
            });
            points = outPoints.ToArray();
            indices = pairs.ToArray();
        }

        static void AppendOutlines(qirnTileMap map, qirnSpriteDef def, qirnColliderPath[] paths, bool closed, Vector2 cell, bool flipX,
                                   bool flipY, bool rotate90, List<Vector2> points, List<int> pairs)
        {
            if (paths == null)
                return;
            bool reverse = flipX != flipY;
            foreach (qirnColliderPath path in paths)
            {
                if (path == null || path.points == null)
                    continue;
                int m = path.points.Length, first = points.Count;
                foreach (Vector2 p in path.points)
                    points.Add(BuildHelpers.ApplyTileBits2D(map, def, p, flipX, flipY, rotate90) + cell);
                if (closed)
                {
                    if (reverse)
                        for (int k = m; k >= 1; --k)
                            AddPair(pairs, first + k % m, first + k - 1);
                    else
                        for (int k = 0; k < m; ++k)
                            AddPair(pairs, first + k, first + (k + 1) % m);
                }
                else if (reverse)
                    for (int k = m - 1; k >= 1; --k)
                        AddPair(pairs, first + k, first + k - 1);
                else
                    for (int k = 0; k + 1 < m; ++k)
                        AddPair(pairs, first + k, first + k + 1);
            }
        }

        static void AddPair(List<int> pairs, int from, int to)
        {
            pairs.Add(from);
            pairs.Add(to);
        }

        public static Vector2[] WeldPoints(Vector2[] points, ref int[] indices)
        {
            Vector3[] lifted = new Vector3[points.Length];
            for (int i = 0; i < points.Length; ++i)
            {
                lifted[i].x = points[i].x;
                lifted[i].y = points[i].y;
            }
            int[] remap;
            Vector3[] welded = WeldGrid.Weld(lifted, 2, out remap);
            for (int i = 0; i < indices.Length; ++i)
                indices[i] = remap[indices[i]];
            Vector2[] result = new Vector2[welded.Length];
            for (int i = 0; i < welded.Length; ++i)
            {
                result[i].x = welded[i].x;
                result[i].y = welded[i].y;
            }
            return result;
        }

        // -1, 0 or 1 by the first axis on which a and b differ by more than the weld distance.
        public static int ComparePoints(Vector2 a, Vector2 b)
        {
            return MeshColliderBuilder.CompareVertices(new Vector3(a.x, a.y, 0), new Vector3(b.x, b.y, 0));
        }

        public static int[] RemoveDuplicateEdges(int[] indices)
        {
            return WeldGrid.RemoveDuplicateRuns(indices, 2);
        }

        public static int CompareEdges(int[] sorted, int a, int b)
        {
            return TriangleOrder.IndexRunCompare(sorted, a, b, 2);
        }

        // Chains edges head to tail in their own direction; a closed loop repeats its first point
        // at the end.
        public static List<Vector2[]> MergeEdges(Vector2[] points, int[] indices)
        {
            int e = indices.Length / 2;
            bool[] used = new bool[e];
            var result = new List<Vector2[]>();
            for (int taken = 0; taken < e; ++taken)
            {
                if (used[taken])
                    continue;
                used[taken] = true;
                var chain = new List<int> { indices[2 * taken], indices[2 * taken + 1] };
                Vector2 dir = (points[indices[2 * taken + 1]] - points[indices[2 * taken]]).normalized;
                int end = indices[2 * taken + 1];
                for (int k = taken + 1; k < e; ++k)
                {
                    if (used[k] || indices[2 * k] != end)
                        continue;
                    int next = indices[2 * k + 1];
                    Vector2 ndir = (points[next] - points[end]).normalized;
                    if (Vector2.Dot(ndir, dir) > kStraightDot)
                        chain.RemoveAt(chain.Count - 1);
                    chain.Add(next);
                    used[k] = true;
                    dir = ndir;
                    end = next;
                    k = taken;
                }
                Vector2[] polyline = new Vector2[chain.Count];
                for (int k = 0; k < chain.Count; ++k)
                    polyline[k] = points[chain[k]];
                result.Add(polyline);
            }
            return result;
        }
    }
}
