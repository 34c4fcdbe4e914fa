using System;
using System.Collections.Generic;
using VortaEngine;

namespace qirnRuntime.TileMap
{
    // The steps of a tile map build that deal with stored tile values, loop orders and the map's
    // generated object tree (layers, blocks, tile prefab instances).
    public static class BuildHelpers
    {
        public static int TileIdOf(int value)
        {
            return value == -1 ? -1 : value & 0xFFFFFF;
        }

        public static bool HasTileBits(int value, int bits)
        {
            return value != -1 && (value & bits) != 0;
        }

        public static void SetTileBits(ref int value, int bits, bool on)
        {
            if (value == -1)
                return;
            if (on)
                value |= bits;
            else
                value &= ~bits;
        }

        // Any of the bits set: all are cleared; none set: all are set.
        public static void ToggleTileBits(ref int value, int bits)
        {
            if (value == -1)
                return;
            if ((value & bits) != 0)
                value &= ~bits;
            else
                value |= bits;
        }

        // Turns, then mirrors, a point about the cell centre; the point's z is kept. The
        // definition takes no part.
        public static Vector3 ApplyTileBits(qirnTileMap map, qirnSpriteDef definition, Vector3 point, bool flipX, bool flipY,
                                            bool rotate90)
        {
            TurnAbout(TileCentre(map.mapData), ref point.x, ref point.y, flipX, flipY, rotate90);
            return point;
        }

        public static Vector2 ApplyTileBits2D(qirnTileMap map, qirnSpriteDef definition, Vector2 point, bool flipX, bool flipY,
                                              bool rotate90)
        {
            TurnAbout(TileCentre(map.mapData), ref point.x, ref point.y, flipX, flipY, rotate90);
            return point;
        }

        // The centre the tile bits turn and mirror about, the same for every tile of a map: the
        // builders take it once a block.
        internal static Vector2 TileCentre(qirnTileMapAsset asset)
        {
            return new Vector2(asset.tileOrigin.x + 0.5f * asset.tileSize.x, asset.tileOrigin.y + 0.5f * asset.tileSize.y);
        }

        internal static void TurnAbout(Vector2 centre, ref float x, ref float y, bool flipX, bool flipY, bool rotate90)
        {
            float dx = x - centre.x, dy = y - centre.y;
            if (rotate90)
            {
                float turned = dx;
                dx = dy;
                dy = -turned;
            }
            if (flipX)
                dx = -dx;
            if (flipY)
                dy = -dy;
            x = centre.x + dx;
            y = centre.y + dy;
        }

        internal static Vector2 TurnAbout(Vector2 centre, float x, float y, bool flipX, bool flipY, bool rotate90)
        {
            TurnAbout(centre, ref x, ref y, flipX, flipY, rotate90);
            return new Vector2(x, y);
        }

        // The bounds of the row-by-row loops over blocks or over the tiles of a block: the outer
        // loop runs y from y0 by dy until y1, the inner x from x0 by dx until x1.
        public static void GetLoopOrder(qirnTileDrawOrder order, int countX, int countY, out int x0, out int x1, out int dx,
                                        out int y0, out int y1, out int dy)
        {
            bool fromRight = false, fromTop = false;
            switch (order)
            {
                case qirnTileDrawOrder.FromBottomLeft:
                    break;
                case qirnTileDrawOrder.FromTopLeft:
                    fromTop = true;
                    break;
                case qirnTileDrawOrder.FromBottomRight:
                    fromRight = true;
                    break;
                case qirnTileDrawOrder.FromTopRight:
                    fromRight = fromTop = true;
                    break;
                default:
                    Debug.LogErrorMessage("Tile map draw order " + (int)order + " is not one of 0-3; laying out from the bottom left");
                    break;
            }
            if (fromRight)
            {
                x0 = countX - 1;
                x1 = -1;
                dx = -1;
            }
            else
            {
                x0 = 0;
                x1 = countX;
                dx = 1;
            }
            if (fromTop)
            {
                y0 = countY - 1;
                y1 = -1;
                dy = -1;
            }
            else
            {
                y0 = 0;
                y1 = countY;
                dy = 1;
            }
        }

        // The offset of tile (x, y) without the origin.
        public static Vector3 BlockOffset(qirnTileMap map, int x, int y)
        {
            Vector3 size = map.mapData.tileSize;
            return new Vector3(size.x * x, size.y * y, 0);
        }

        public const string kRenderRootSuffix = " render data";
        public const string kPrefabHolderName = "Prefabs";
        public const string kBlockNamePrefix = "Block ";
        public const string kNameSeparator = " ";
        // The single-precision value nearest 1e-6: blocks of a layer never share a depth.
        const float kBlockDepthStep = 0.000001f;

        // Refilled by every SpawnTilePrefabs: the parallel lists the map's prefab records are
        // rebuilt from.
        public static List<int> spawnX = new List<int>();
        public static List<int> spawnY = new List<int>();
        public static List<int> spawnLayer = new List<int>();
        public static List<GameObject> spawnInstances = new List<GameObject>();

        // Layers follow the asset's layer settings by hash; a stored layer that does not fit the
        // map's sizes is remade at them. Returns whether the number of layers with blocks changed.
        public static bool SyncLayers(qirnTileMap map)
        {
            int n = map.mapData.LayerCount;
            LayerSettings[] settings = map.mapData.Layers;
            bool changed;
            Layer[] synced = new Layer[n];
            if (map.layers != null)
            {
                for (int i = 0; i < n; ++i)
                {
                    foreach (Layer existing in map.layers)
                    {
                        if (existing != null && existing.hash == settings[i].hash)
                        {
                            synced[i] = existing;
                            break;
                        }
                    }
                    if (synced[i] == null)
                        synced[i] = NewLayer(map, settings[i].hash);
                }
                changed = CountLayersWithBlocks(map.layers) != CountLayersWithBlocks(synced);
            }
            else
            {
                for (int i = 0; i < n; ++i)
                    synced[i] = NewLayer(map, settings[i].hash);
                changed = true;
            }
            for (int i = 0; i < n; ++i)
            {
                Layer layer = synced[i];
                if (layer.Fits(map.widthInTiles, map.heightInTiles, map.blockWidth, map.blockHeight))
                    continue;
                Debug.LogWarningMessage("Tile map \"" + map.name + "\": layer \"" + settings[i].name + "\" was stored for " +
                                        layer.width + " x " + layer.height + " tiles in blocks of " + layer.blockWidth + " x " +
                                        layer.blockHeight + "; remade at the map's " + map.widthInTiles + " x " + map.heightInTiles +
                                        " in blocks of " + map.blockWidth + " x " + map.blockHeight);
                layer.RefitTo(map, map.widthInTiles, map.heightInTiles, map.blockWidth, map.blockHeight);
            }
            map.layers = synced;
            if (map.tintGrid == null)
                map.tintGrid = new TintGrid(map.widthInTiles, map.heightInTiles, map.blockWidth, map.blockHeight);
            return changed;
        }

        static Layer NewLayer(qirnTileMap map, int hash)
        {
            return new Layer(hash, map.widthInTiles, map.heightInTiles, map.blockWidth, map.blockHeight);
        }

        static int CountLayersWithBlocks(Layer[] layers)
        {
            int count = 0;
            foreach (Layer layer in layers)
                if (layer != null && !layer.IsEmpty())
                    ++count;
            return count;
        }

        static GameObject NewChild(string name, Transform parent)
        {
            GameObject made = new GameObject(name);
            made.transform.parent = parent;
            return made;
        }

        // Only what differs is set: a transform set moves the colliders of everything below it,
        // and the objects of a map built before mostly stand where they stood. Exact comparisons,
        // so that a block's 1e-6 depth step is never taken for no change.
        static void PlaceLocal(Transform target, Vector3 position)
        {
            if (!SameVector(target.localPosition, position))
                target.localPosition = position;
            Quaternion rotation = target.localRotation;
            if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0 || rotation.w != 1)
                target.localRotation = Quaternion.identity;
            if (!SameVector(target.localScale, Vector3.one))
                target.localScale = Vector3.one;
        }

        static bool SameVector(Vector3 a, Vector3 b)
        {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        }

        static void SetName(GameObject target, string name)
        {
            if (target.name != name)
                target.name = name;
        }

        static void SetObjectLayer(GameObject target, int layer)
        {
            if (target.layer != layer)
                target.layer = layer;
        }

        // Layer objects sit at -z of their settings with fixedLayerZ, else at the running sum of
        // the z of layers 1..i; the k-th block of a layer in draw order sits 1e-6 * k further back.
        public static void BuildRenderObjects(qirnTileMap map, bool editing, Dictionary<Layer, bool> remembered)
        {
            qirnTileMapAsset asset = map.mapData;
            if (map.renderRoot == null)
                map.renderRoot = new GameObject(map.name + kRenderRootSuffix);
            Vector3 origin = map.transform.position;
            if (!SameVector(map.renderRoot.transform.position, origin))
                map.renderRoot.transform.position = origin;
            LayerSettings[] settings = asset.Layers;
            float depth = 0;
            for (int i = 0; i < map.layers.Length; ++i)
            {
                Layer layer = map.layers[i];
                LayerSettings s = settings[i];
                if (i > 0)
                    depth -= s.z;
                if (layer.IsEmpty() && layer.gameObject != null)
                {
                    VortaEngine.Object.DestroyImmediateNoFlag(layer.gameObject);
                    layer.gameObject = null;
                }
                else if (!layer.IsEmpty() && layer.gameObject == null)
                    layer.gameObject = NewChild("", map.renderRoot.transform);
                if (layer.gameObject == null)
                    continue;
                bool active;
                if (!editing && remembered != null && remembered.TryGetValue(layer, out active) && active != layer.gameObject.activeSelf)
                    layer.gameObject.SetActive(active);
                SetName(layer.gameObject, s.name);
                PlaceLocal(layer.gameObject.transform, new Vector3(0, 0, asset.fixedLayerZ ? -s.z : depth));
                SetObjectLayer(layer.gameObject, s.objectLayer);
                BuildBlockObjects(map, layer, s, editing);
            }
        }

        static void BuildBlockObjects(qirnTileMap map, Layer layer, LayerSettings s, bool editing)
        {
            int x0, x1, dx, y0, y1, dy;
            GetLoopOrder(map.mapData.drawOrder, layer.blockColumns, layer.blockRows, out x0, out x1, out dx, out y0, out y1, out dy);
            float blockZ = 0;
            for (int by = y0; by != y1; by += dy)
            {
                for (int bx = x0; bx != x1; bx += dx)
                {
                    TileBlock block = layer.GetBlock(bx, by);
                    bool empty = !editing && block.IsEmpty();
                    if (empty && block.HasGameData())
                        block.DestroyGameData(map);
                    if (!empty && block.gameObject == null)
                    {
                        block.gameObject = NewChild(kBlockNamePrefix + by + kNameSeparator + bx, layer.gameObject.transform);
                        MeshFilter filter = block.gameObject.AddComponentGeneric<MeshFilter>();
                        block.gameObject.AddComponent("MeshRenderer");
                        block.mesh = new Mesh();
                        filter.mesh = block.mesh;
                    }
                    if (block.gameObject != null)
                    {
                        PlaceLocal(block.gameObject.transform,
                                   BlockOffset(map, bx * map.blockWidth, by * map.blockHeight) + new Vector3(0, 0, blockZ));
                        SetObjectLayer(block.gameObject, s.objectLayer);
                        if (editing)
                            block.DestroyColliderData(map);
                    }
                    blockZ -= kBlockDepthStep;
                }
            }
        }

        // Keeps the instances still under block objects, and those whose tile still has a prefab,
        // under the prefab holder; the records of the others are dropped (their instances under
        // block objects go with the block children right after).
        public static void StashPrefabInstances(qirnTileMap map)
        {
            if (map.renderRoot == null || map.layers == null)
                return;
            if (map.prefabHolder == null)
            {
                map.prefabHolder = NewChild(kPrefabHolderName, map.renderRoot.transform);
                PlaceLocal(map.prefabHolder.transform, Vector3.zero);
            }
            List<qirnTileMap.TilePrefabRecord> records = map.prefabRecords;
            bool[] keep = new bool[records.Count];
            foreach (Layer layer in map.layers)
            {
                if (layer == null || layer.IsEmpty())
                    continue;
                foreach (TileBlock block in layer.blockGrid.blocks)
                {
                    if (block.gameObject == null)
                        continue;
                    Transform parent = block.gameObject.transform;
                    for (int c = 0; c < parent.childCount; ++c)
                    {
                        GameObject child = parent.GetChild(c).gameObject;
                        for (int r = 0; r < records.Count; ++r)
                        {
                            if (records[r].instance == child)
                            {
                                keep[r] = true;
                                break;
                            }
                        }
                    }
                }
            }
            GameObject[] prefabs = map.mapData.tilePrefabs;
            for (int r = 0; r < records.Count; ++r)
            {
                if (keep[r])
                    continue;
                qirnTileMap.TilePrefabRecord record = records[r];
                int tile = record.x >= 0 && record.x < map.widthInTiles && record.y >= 0 && record.y < map.heightInTiles
                               ? map.GetTileAt(record.x, record.y, record.layer)
                               : -1;
                keep[r] = tile >= 0 && prefabs != null && tile < prefabs.Length && prefabs[tile] != null;
            }
            List<int> xs = new List<int>(), ys = new List<int>(), layerIndices = new List<int>();
            List<GameObject> instances = new List<GameObject>();
            for (int r = 0; r < records.Count; ++r)
            {
                if (!keep[r])
                    continue;
                xs.Add(records[r].x);
                ys.Add(records[r].y);
                layerIndices.Add(records[r].layer);
                instances.Add(records[r].instance);
                if (records[r].instance != null)
                    records[r].instance.transform.parent = map.prefabHolder.transform;
            }
            map.SetPrefabRecords(xs, ys, layerIndices, instances);
        }

        public static GameObject FindPrefabInstance(qirnTileMap map, int x, int y, int layer)
        {
            foreach (qirnTileMap.TilePrefabRecord record in map.prefabRecords)
                if (record.x == x && record.y == y && record.layer == layer)
                    return record.instance;
            return null;
        }

        // The records afterwards describe only the instances this build handled.
        public static void SpawnTilePrefabs(qirnTileMap map, bool rebuildAll)
        {
            spawnX = new List<int>();
            spawnY = new List<int>();
            spawnLayer = new List<int>();
            spawnInstances = new List<GameObject>();
            int[] counts = new int[map.mapData.tilePrefabs.Length];
            LayerSettings[] settings = map.mapData.Layers;
            for (int i = 0; i < map.layers.Length; ++i)
            {
                Layer layer = map.layers[i];
                if (layer.IsEmpty() || settings[i].noRenderAtRunTime)
                    continue;
                for (int by = 0; by < layer.blockRows; ++by)
                {
                    for (int bx = 0; bx < layer.blockColumns; ++bx)
                    {
                        TileBlock block = layer.GetBlock(bx, by);
                        if (!block.IsEmpty() && (block.dirty || rebuildAll))
                            SpawnPrefabsForBlock(map, block, bx * layer.blockWidth, by * layer.blockHeight, i, counts);
                    }
                }
            }
            map.SetPrefabRecords(spawnX, spawnY, spawnLayer, spawnInstances);
        }

        // Instances of one prefab are numbered from 1 within a build.
        public static void SpawnPrefabsForBlock(qirnTileMap map, TileBlock block, int baseX, int baseY, int layer, int[] counts)
        {
            qirnTileMapAsset asset = map.mapData;
            GameObject[] prefabs = asset.tilePrefabs;
            float rowX, rowY;
            asset.GetRowOffset(out rowX, out rowY);
            Transform parent = block.gameObject.transform;
            for (int ly = 0; ly < map.blockHeight; ++ly)
            {
                float rowShift = ((baseY + ly) & 1) * rowX;
                for (int lx = 0; lx < map.blockWidth; ++lx)
                {
                    int id = TileIdOf(block.tiles[ly * map.blockWidth + lx]);
                    if (id < 0 || id >= prefabs.Length || prefabs[id] == null)
                        continue;
                    counts[id] += 1;
                    GameObject instance = FindPrefabInstance(map, baseX + lx, baseY + ly, layer);
                    bool reused = instance != null;
                    if (!reused)
                        instance = VortaEngine.Object.InstantiateAt(prefabs[id], Vector3.zero, Quaternion.identity) as GameObject;
                    if (instance == null)
                        continue;
                    Vector3 position = new Vector3(asset.tileSize.x * (lx + rowShift), asset.tileSize.y * ly, 0);
                    TileSettings tileSettings = asset.GetTileSettings(id);
                    if (tileSettings != null && tileSettings.usePrefabOffset)
                        position += prefabs[id].transform.position;
                    if (!reused)
                        instance.name = prefabs[id].name + kNameSeparator + counts[id];
                    instance.transform.parent = parent;
                    instance.transform.localPosition = position;
                    spawnX.Add(baseX + lx);
                    spawnY.Add(baseY + ly);
                    spawnLayer.Add(layer);
                    spawnInstances.Add(instance);
                }
            }
        }

        // A tile a collider builder takes, with its cell offset and flags.
        internal delegate void ColliderTile(qirnSpriteDef definition, Vector3 cell, bool flipX, bool flipY, bool rotate90);

        // The blocks the collider builders rebuild: of layers with blocks and colliders, row by
        // row, each block with tiles that is dirty (or every such block with rebuildAll).
        internal static void ForEachColliderBlock(qirnTileMap map, bool rebuildAll, Action<LayerSettings, TileBlock, int, int> build)
        {
            LayerSettings[] settings = map.mapData.Layers;
            for (int i = 0; i < map.layers.Length && i < settings.Length; ++i)
            {
                Layer layer = map.layers[i];
                if (layer.IsEmpty() || !settings[i].generateColliders)
                    continue;
                for (int by = 0; by < layer.blockRows; ++by)
                {
                    for (int bx = 0; bx < layer.blockColumns; ++bx)
                    {
                        TileBlock block = layer.GetBlock(bx, by);
                        if (!block.IsEmpty() && (block.dirty || rebuildAll))
                            build(settings[i], block, bx * layer.blockWidth, by * layer.blockHeight);
                    }
                }
            }
        }

        // The tiles of a block that give collider shapes, in plain row order: not empty, with a
        // definition, and without a prefab (a prefab instance brings its own collider).
        internal static void ForEachColliderTile(qirnTileMap map, TileBlock block, int baseY, ColliderTile visit)
        {
            qirnTileMapAsset asset = map.mapData;
            qirnSpriteDef[] defs = map.AtlasInstance.definitions;
            GameObject[] prefabs = asset.tilePrefabs;
            float rowX, rowY;
            asset.GetRowOffset(out rowX, out rowY);
            for (int ly = 0; ly < map.blockHeight; ++ly)
            {
                for (int lx = 0; lx < map.blockWidth; ++lx)
                {
                    int value = block.tiles[ly * map.blockWidth + lx];
                    int id = TileIdOf(value);
                    if (id < 0 || id >= defs.Length || (prefabs != null && id < prefabs.Length && prefabs[id] != null))
                        continue;
                    Vector3 cell = new Vector3(asset.tileSize.x * (lx + ((baseY + ly) & 1) * rowX), asset.tileSize.y * ly, 0);
                    visit(defs[id], cell, HasTileBits(value, qirnTileFlags.FlipX), HasTileBits(value, qirnTileFlags.FlipY),
                          HasTileBits(value, qirnTileFlags.Rotate90));
                }
            }
        }
    }
}
