using System;
using System.Collections.Generic;
using VortaEngine;

namespace qirnRuntime.TileMap
{
    // Gives each block of a map one mesh collider over its tiles' collider shapes, welded so that
    // the walls neighbouring tiles share cancel and only the outer surface stays.
    public static class MeshColliderBuilder
    {
        // The four side walls of a box, two triangles each, facing out. Opposite walls split on
        // the same diagonal (in the two axes of the wall), so that the wall a tile shares with its
        // neighbour is the same two triangles from both sides and cancels. The faces across z
        // are left out: the map is a wall of tiles seen from the front.
        static readonly int[] kBoxTriangles = {
            0, 1, 5, 0, 5, 4, // x low
            2, 7, 3, 2, 6, 7, // x high
            0, 2, 3, 0, 3, 1, // y low
            4, 7, 6, 4, 5, 7, // y high
        };

        public static void Build(qirnTileMap map, bool rebuildAll)
        {
            BuildHelpers.ForEachColliderBlock(map, rebuildAll, (settings, block, baseX, baseY) =>
            {
                BuildForBlock(map, block, baseX, baseY);
                if (block.meshCollider != null)
                    block.meshCollider.sharedMaterial = settings.physicsMaterial;
            });
        }

        public static void BuildForBlock(qirnTileMap map, TileBlock block, int baseX, int baseY)
        {
            Vector3[] vertices;
            int[] indices;
            BuildLocalMesh(map, block, baseX, baseY, out vertices, out indices);
            if (indices.Length > 6)
            {
                vertices = WeldVertices(vertices, ref indices);
                indices = RemoveDuplicateFaces(indices);
            }
            foreach (EdgeCollider2D edge in block.edgeColliders)
                if (edge != null)
                    VortaEngine.Object.DestroyImmediateNoFlag(edge);
            block.edgeColliders.Clear();
            if (vertices.Length == 0)
            {
                block.DestroyColliderData(map);
                return;
            }
            if (block.colliderMesh != null)
            {
                VortaEngine.Object.DestroyImmediateNoFlag(block.colliderMesh);
                block.colliderMesh = null;
            }
            if (block.meshCollider == null)
            {
                block.meshCollider = block.gameObject.GetComponentGeneric<MeshCollider>();
                if (block.meshCollider == null)
                    block.meshCollider = block.gameObject.AddComponentGeneric<MeshCollider>();
            }
            Mesh mesh = new Mesh();
            block.colliderMesh = mesh;
            TileMeshWrites.Note(mesh);
            mesh.vertices = vertices;
            mesh.triangles = indices;
            mesh.RecalculateBounds();
            block.meshCollider.sharedMesh = mesh;
        }

        // The block's collider triangles before welding, tiles in plain row order.
        public static void BuildLocalMesh(qirnTileMap map, TileBlock block, int baseX, int baseY, out Vector3[] vertices, out int[] indices)
        {
            var points = new List<Vector3>();
            var triangles = new List<int>();
            BuildHelpers.ForEachColliderTile(map, block, baseY, (def, cell, flipX, flipY, rotate90) =>
            {
                int first = points.Count;
                if (def.colliderKind == qirnSpriteColliderType.Box)
                {
                    Vector3 lo = def.colliderPoints[0] - def.colliderPoints[1], hi = def.colliderPoints[0] + def.colliderPoints[1];
                    for (int corner = 0; corner < 8; ++corner)
                    {
                        Vector3 p = new Vector3((corner & 2) != 0 ? hi.x : lo.x, (corner & 4) != 0 ? hi.y : lo.y, (corner & 1) != 0 ? hi.z : lo.z);
                        points.Add(BuildHelpers.ApplyTileBits(map, def, p, flipX, flipY, rotate90) + cell);
                    }
                    MeshBuilder.AppendIndices(triangles, kBoxTriangles, first, flipX != flipY);
                }
                else if (def.colliderKind == qirnSpriteColliderType.Mesh)
                {
                    foreach (Vector3 p in def.colliderPoints)
                        points.Add(BuildHelpers.ApplyTileBits(map, def, p, flipX, flipY, rotate90) + cell);
                    MeshBuilder.AppendIndices(triangles, def.colliderTrianglesFront, first, flipX != flipY);
                }
            });
            vertices = points.ToArray();
            indices = triangles.ToArray();
        }

        public static Vector3[] WeldVertices(Vector3[] vertices, ref int[] indices)
        {
            int[] remap;
            Vector3[] welded = WeldGrid.Weld(vertices, 3, out remap);
            for (int i = 0; i < indices.Length; ++i)
                indices[i] = remap[indices[i]];
            return welded;
        }

        // -1, 0 or 1 by the first axis on which a and b differ by more than the weld distance.
        public static int CompareVertices(Vector3 a, Vector3 b)
        {
            float[] d = { a.x - b.x, a.y - b.y, a.z - b.z };
            foreach (float axis in d)
                if (Mathf.Abs(axis) > WeldGrid.kWeldDistance)
                    return axis < 0 ? -1 : 1;
            return 0;
        }

        public static int[] RemoveDuplicateFaces(int[] indices)
        {
            return WeldGrid.RemoveDuplicateRuns(indices, 3);
        }

        public static int CompareFaces(int[] sorted, int a, int b)
        {
            return TriangleOrder.IndexRunCompare(sorted, a, b, 3);
        }
    }
}
