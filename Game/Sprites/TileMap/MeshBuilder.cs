using System;
using System.Collections.Generic;
using VortaEngine;

namespace qirnRuntime.TileMap
{
    // Turns the tiles of each block of a map into the block's render mesh: every drawn tile adds
    // its sprite definition's vertices at its cell, turned and mirrored by its flag bits and
    // coloured from the tint grid, with one sub-mesh per atlas material in use.
    public static class MeshBuilder
    {
        // Meshes index their vertices with 16 bits.
        public const int kMaxBlockVertexCount = 65535;

        public static void Build(qirnTileMap map, bool editing, bool rebuildAll)
        {
            LayerSettings[] settings = map.mapData.Layers;
            for (int i = 0; i < settings.Length && i < map.layers.Length; ++i)
            {
                Layer layer = map.layers[i];
                if (layer.IsEmpty())
                    continue;
                LayerSettings s = settings[i];
                bool useTint = s.useTint && !map.tintGrid.IsEmpty();
                for (int by = 0; by < layer.blockRows; ++by)
                {
                    for (int bx = 0; bx < layer.blockColumns; ++bx)
                    {
                        TileBlock block = layer.GetBlock(bx, by);
                        TintBlock tintBlock = map.tintGrid.GetBlock(bx, by);
                        if (!rebuildAll && !(tintBlock != null && tintBlock.dirty) && !block.dirty)
                            continue;
                        if (block.mesh != null)
                        {
                            TileMeshWrites.Note(block.mesh);
                            block.mesh.ClearAll();
                        }
                        if (!block.IsEmpty() && (editing || !s.noRenderAtRunTime))
                            BuildForBlock(map, block, tintBlock, useTint, !editing, bx * layer.blockWidth, by * layer.blockHeight);
                    }
                }
            }
        }

        public static void BuildForBlock(qirnTileMap map, TileBlock block, TintBlock tintBlock, bool useTint, bool skipPrefabTiles,
                                         int baseX, int baseY)
        {
            qirnTileMapAsset asset = map.mapData;
            qirnSpriteAtlas variant = map.AtlasInstance;
            qirnSpriteDef[] defs = variant.definitions;
            GameObject[] prefabs = asset.tilePrefabs;
            qirnSpriteDef first = variant.FirstUsableDef;
            bool buildNormals = first != null && first.normals != null && first.normals.Length > 0;
            Color32 flat32 = useTint ? (Color32)map.tintGrid.clearColor : (Color32)Color.white;
            Color flat = flat32;
            if (tintBlock == null || tintBlock.IsEmpty())
                useTint = false;
            int x0, x1, dx, y0, y1, dy;
            BuildHelpers.GetLoopOrder(asset.drawOrder, map.blockWidth, map.blockHeight, out x0, out x1, out dx, out y0, out y1, out dy);
            int stride = map.blockWidth + 1;
            float rowX, rowY;
            asset.GetRowOffset(out rowX, out rowY);
            Vector3 size = asset.tileSize;
            int vertexCount;
            int[] indexCounts = new int[variant.materials.Length];
            if (!FitsVertexLimit(map, block, defs, prefabs, skipPrefabTiles, baseX, baseY, indexCounts, out vertexCount))
                return;
            // Sized by the count pass, filled in place.
            var vertices = new Vector3[vertexCount];
            var uvs = new Vector2[vertexCount];
            var colors = new Color[vertexCount];
            var lists = new int[indexCounts.Length][];
            var listCounts = new int[indexCounts.Length];
            for (int m = 0; m < lists.Length; ++m)
                lists[m] = new int[indexCounts[m]];
            int written = 0;
            Color white = Color.white;
            Vector2 centre = BuildHelpers.TileCentre(asset);
            for (int ly = y0; ly != y1; ly += dy)
            {
                for (int lx = x0; lx != x1; lx += dx)
                {
                    int value = block.tiles[ly * map.blockWidth + lx];
                    int id = DrawnTileId(value, defs, prefabs, skipPrefabTiles);
                    if (id < 0)
                        continue;
                    qirnSpriteDef def = defs[id];
                    bool flipX = BuildHelpers.HasTileBits(value, qirnTileFlags.FlipX);
                    bool flipY = BuildHelpers.HasTileBits(value, qirnTileFlags.FlipY);
                    bool rotate90 = BuildHelpers.HasTileBits(value, qirnTileFlags.Rotate90);
                    int firstVertex = written;
                    Vector3 cell = new Vector3(size.x * (lx + ((baseY + ly) & 1) * rowX), size.y * ly, 0);
                    Color c00 = white, c10 = white, c01 = white, c11 = white;
                    if (useTint)
                    {
                        c00 = tintBlock.colors[ly * stride + lx];
                        c10 = tintBlock.colors[ly * stride + lx + 1];
                        c01 = tintBlock.colors[(ly + 1) * stride + lx];
                        c11 = tintBlock.colors[(ly + 1) * stride + lx + 1];
                    }
                    for (int k = 0; k < def.positions.Length; ++k)
                    {
                        Vector3 p = def.positions[k];
                        BuildHelpers.TurnAbout(centre, ref p.x, ref p.y, flipX, flipY, rotate90);
                        if (useTint)
                        {
                            Vector3 q = p - def.fullFrameBounds[0] + size * 0.5f;
                            float u = Mathf.ClampToUnit(q.x / size.x), v = Mathf.ClampToUnit(q.y / size.y);
                            colors[written] = Color.LerpClamped(Color.LerpClamped(c00, c10, u), Color.LerpClamped(c01, c11, u), v);
                        }
                        else
                            colors[written] = flat;
                        vertices[written] = cell + p;
                        uvs[written] = def.uvs[k];
                        ++written;
                    }
                    int material = def.materialId;
                    listCounts[material] = WriteIndices(lists[material], listCounts[material], def.indices, firstVertex, flipX != flipY);
                }
            }
            if (block.mesh == null)
                block.mesh = new Mesh();
            Mesh mesh = block.mesh;
            TileMeshWrites.Note(mesh);
            mesh.vertices = vertices;
            mesh.uv = uvs;
            mesh.colors = colors;
            var materials = new List<Material>();
            for (int m = 0; m < lists.Length; ++m)
                if (lists[m].Length > 0)
                    materials.Add(variant.platformMaterials[m]);
            if (materials.Count > 0)
            {
                mesh.subMeshCount = materials.Count;
                ((Renderer)block.gameObject.renderer).materials = materials.ToArray();
                int subMesh = 0;
                for (int m = 0; m < lists.Length; ++m)
                    if (lists[m].Length > 0)
                        mesh.SetTriangles(lists[m], subMesh++);
            }
            mesh.RecalculateBounds();
            if (buildNormals)
                mesh.RecalculateNormals();
            block.gameObject.GetComponentGeneric<MeshFilter>().sharedMesh = mesh;
        }

        // The id of a tile the mesh draws, or -1: empty, no such definition, or shown by its
        // prefab instance.
        static int DrawnTileId(int value, qirnSpriteDef[] defs, GameObject[] prefabs, bool skipPrefabTiles)
        {
            int id = BuildHelpers.TileIdOf(value);
            if (id < 0 || id >= defs.Length)
                return -1;
            if (skipPrefabTiles && prefabs != null && id < prefabs.Length && prefabs[id] != null)
                return -1;
            return id;
        }

        // Reversed for a mirrored tile (one of the two flips): rotation alone keeps the winding.
        internal static void AppendIndices(List<int> target, int[] indices, int first, bool reverse)
        {
            if (reverse)
                for (int k = indices.Length - 1; k >= 0; --k)
                    target.Add(indices[k] + first);
            else
                foreach (int index in indices)
                    target.Add(index + first);
        }

        // The same into an array from at onward; answers the end.
        internal static int WriteIndices(int[] target, int at, int[] indices, int first, bool reverse)
        {
            if (reverse)
                for (int k = indices.Length - 1; k >= 0; --k)
                    target[at++] = indices[k] + first;
            else
                foreach (int index in indices)
                    target[at++] = index + first;
            return at;
        }

        // A block whose tiles would pass the mesh's vertex limit keeps its cleared mesh, with an
        // error naming it, instead of wrapped indices. indexCounts gets the indices per material.
        static bool FitsVertexLimit(qirnTileMap map, TileBlock block, qirnSpriteDef[] defs, GameObject[] prefabs, bool skipPrefabTiles,
                                    int baseX, int baseY, int[] indexCounts, out int vertexCount)
        {
            long count = 0;
            vertexCount = 0;
            foreach (int value in block.tiles)
            {
                int id = DrawnTileId(value, defs, prefabs, skipPrefabTiles);
                if (id < 0)
                    continue;
                count += defs[id].positions.Length;
                indexCounts[defs[id].materialId] += defs[id].indices.Length;
            }
            if (count <= kMaxBlockVertexCount)
            {
                vertexCount = (int)count;
                return true;
            }
            Debug.LogErrorMessage("Tile map \"" + map.name + "\": the block at tile (" + baseX + ", " + baseY + ") would need " + count +
                                  " vertices, more than a mesh holds (" + kMaxBlockVertexCount + "); it is not drawn");
            return false;
        }
    }
}
