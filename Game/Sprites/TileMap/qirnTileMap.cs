using System;
using System.Collections.Generic;
using VortaEngine;
using qirnRuntime.TileMap;

public enum qirnTileMapBuildFlags
{
    Default = 0,
    // Only this bit is read.
    RebuildAll = 2,
}

// A grid of tiles drawn from a sprite atlas. The grid's geometry comes from the map asset, the
// tiles from the layers (one per layer setting, cut into blocks), the corner colours from one tint
// grid. A build turns them into a render root, one object per layer and one per non-empty block
// with its mesh, colliders and tile prefab instances; only blocks whose tiles or colours changed
// are rebuilt unless everything is asked for or the atlas changed.
public class qirnTileMap : MonoBehaviour, qirnIAtlasClient
{
    public string authoringNote = "";
    public qirnTileMapAsset mapData;
    // Made by the build; holds the layer objects.
    public GameObject renderRoot;
    public qirnSpriteAtlas atlas;
    // In the order of the asset's layer settings.
    public Layer[] layers;
    // Made by the first build.
    public TintGrid tintGrid;
    // Made by a full rebuild; keeps prefab instances across it. Removed by EndEditing.
    public GameObject prefabHolder;
    public List<TilePrefabRecord> prefabRecords = new List<TilePrefabRecord>();
    public int authoringFlags;
    // The atlas's buildStamp at the last build.
    public int builtAtlasKey;
    public int widthInTiles = 128;
    public int heightInTiles = 128;
    public int blockWidth = 32;
    public int blockHeight = 32;
    public bool editing;

    // One spawned tile prefab instance, at tile (x, y) of layer `layer`.
    [Serializable]
    public class TilePrefabRecord
    {
        public GameObject instance;
        public int x;
        public int y;
        public int layer;
    }

    // Application.platform values of the authoring editor.
    const int kEditorPlatformA = 0;
    const int kEditorPlatformB = 7;

    // The platform start-up decides by; tests put an editor platform here.
    internal static int? platformOverride;

    public qirnSpriteAtlas Atlas
    {
        get { return atlas; }
        set { atlas = value; }
    }

    public qirnSpriteAtlas AtlasInstance
    {
        get { return atlas == null ? null : atlas.ActiveVariant; }
    }

    public bool Editing
    {
        get { return editing; }
    }

    public Layer[] Layers
    {
        get { return layers; }
        set { layers = value; }
    }

    public TintGrid TintGrid
    {
        get { return tintGrid; }
        set { tintGrid = value; }
    }

    public GameObject PrefabHolder
    {
        get { return prefabHolder; }
        set { prefabHolder = value; }
    }

    public int PrefabRecordCount
    {
        get { return prefabRecords.Count; }
    }

    public List<TilePrefabRecord> PrefabRecords
    {
        get { return prefabRecords; }
    }

    void Start()
    {
        bool upToDate = IsUpToDate();
        int platform = platformOverride ?? Application.platform;
        if (platform == kEditorPlatformA || platform == kEditorPlatformB)
        {
            if ((Application.isPlaying && editing) || !upToDate)
                EndEditing();
            else if (atlas != null && mapData != null && renderRoot == null)
                Build(qirnTileMapBuildFlags.RebuildAll);
            return;
        }
        if (editing)
        {
            Debug.LogErrorMessage("Tile map \"" + name + "\" was left in its editing state; ending it");
            EndEditing();
        }
        else if (!upToDate)
            Build(qirnTileMapBuildFlags.RebuildAll);
        else if (atlas != null && mapData != null && renderRoot == null)
            Build(qirnTileMapBuildFlags.RebuildAll);
    }

    bool IsUpToDate()
    {
        qirnSpriteAtlas variant = AtlasInstance;
        if (variant == null)
            return true;
        return variant.buildStamp == builtAtlasKey && !variant.cloneMaterialsOnLoad;
    }

    void OnDestroy()
    {
        if (layers != null)
            foreach (Layer layer in layers)
                if (layer != null)
                    layer.DestroyGameData(this);
        if (renderRoot != null)
            VortaEngine.Object.DestroyImmediateNoFlag(renderRoot);
    }

    public void Build()
    {
        Build(qirnTileMapBuildFlags.Default);
    }

    public void Build(qirnTileMapBuildFlags flags)
    {
        if (mapData == null || atlas == null)
            return;
        if (blockWidth < 1 || blockHeight < 1 || widthInTiles < 0 || heightInTiles < 0)
        {
            Debug.LogErrorMessage("Tile map \"" + name + "\" has blocks of " + blockWidth + " x " + blockHeight + " tiles on a map of " +
                                  widthInTiles + " x " + heightInTiles + "; it is not built");
            return;
        }
        qirnSpriteAtlas variant = AtlasInstance;
        int count = atlas.Count;
        if (mapData.tilePrefabs == null)
            mapData.tilePrefabs = new GameObject[count];
        else if (mapData.tilePrefabs.Length != count)
            Array.Resize(ref mapData.tilePrefabs, count);
        BuildHelpers.SyncLayers(this);
        if (variant != null)
            variant.RebuildMaterialIds();
        bool rebuildAll = (flags & qirnTileMapBuildFlags.RebuildAll) != 0 || (variant != null && variant.buildStamp != builtAtlasKey);
        Dictionary<Layer, bool> remembered = new Dictionary<Layer, bool>();
        foreach (Layer layer in layers)
            if (layer != null && layer.gameObject != null && !remembered.ContainsKey(layer))
                remembered.Add(layer, layer.gameObject.activeSelf);
        if (rebuildAll)
            DestroyBlockChildren();
        BuildHelpers.BuildRenderObjects(this, editing, remembered);
        MeshBuilder.Build(this, editing, rebuildAll);
        if (!editing)
        {
            qirnSpriteDef first = variant != null ? variant.FirstUsableDef : null;
            if (first != null && first.physicsMode == qirnSpritePhysics.Physics2D)
                EdgeColliderBuilder.Build(this, rebuildAll);
            else
                MeshColliderBuilder.Build(this, rebuildAll);
            BuildHelpers.SpawnTilePrefabs(this, rebuildAll);
        }
        foreach (Layer layer in layers)
            layer.ClearDirtyFlags();
        if (tintGrid != null)
            tintGrid.ClearDirtyFlags();
        if (variant != null)
            builtAtlasKey = variant.buildStamp;
    }

    public void RebuildNow()
    {
        Build(qirnTileMapBuildFlags.RebuildAll);
    }

    public bool UsesAtlas(qirnSpriteAtlas other)
    {
        if (atlas == null)
            return false;
        return other == atlas || other == atlas.ActiveVariant;
    }

    public void EndEditing()
    {
        editing = false;
        SetPrefabHolderActive(true);
        Build(qirnTileMapBuildFlags.RebuildAll);
        if (prefabHolder != null)
        {
            VortaEngine.Object.DestroyImmediateNoFlag(prefabHolder);
            prefabHolder = null;
        }
    }

    public void SetPrefabHolderActive(bool active)
    {
        if (prefabHolder != null && prefabHolder.activeSelf != active)
            prefabHolder.SetActive(active);
    }

    public void DestroyBlockChildren()
    {
        if (layers == null)
            return;
        BuildHelpers.StashPrefabInstances(this);
        foreach (Layer layer in layers)
        {
            if (layer == null || layer.IsEmpty())
                continue;
            foreach (TileBlock block in layer.blockGrid.blocks)
            {
                if (block.gameObject == null)
                    continue;
                Transform parent = block.gameObject.transform;
                List<GameObject> children = new List<GameObject>(parent.childCount);
                for (int i = 0; i < parent.childCount; ++i)
                    children.Add(parent.GetChild(i).gameObject);
                foreach (GameObject child in children)
                    VortaEngine.Object.DestroyImmediateNoFlag(child);
            }
        }
    }

    public void DestroyMesh(Mesh mesh)
    {
        if (mesh != null)
            VortaEngine.Object.DestroyImmediateNoFlag(mesh);
    }

    Layer LayerAt(int layer)
    {
        return layers != null && layer >= 0 && layer < layers.Length ? layers[layer] : null;
    }

    public int GetTileAt(int x, int y, int layer)
    {
        Layer found = LayerAt(layer);
        return found == null ? -1 : found.GetTile(x, y);
    }

    public int GetTileBitsAt(int x, int y, int layer)
    {
        Layer found = LayerAt(layer);
        return found == null ? 0 : found.GetTileBits(x, y);
    }

    public void SetTileAt(int x, int y, int layer, int tileId)
    {
        Layer found = LayerAt(layer);
        if (found != null)
            found.SetTile(x, y, tileId);
    }

    public void SetTileBitsAt(int x, int y, int layer, int bits)
    {
        Layer found = LayerAt(layer);
        if (found != null)
            found.SetTileBits(x, y, bits);
    }

    public void ClearTileAt(int x, int y, int layer)
    {
        Layer found = LayerAt(layer);
        if (found != null)
            found.ClearTile(x, y);
    }

    Vector3 ToLocal(Vector3 position)
    {
        return transform.worldToLocalMatrix.MultiplyPoint(position);
    }

    static float Truncate(float value)
    {
        return (float)Math.Truncate(value);
    }

    public bool WorldToTileFraction(Vector3 position, out float x, out float y)
    {
        Vector3 p = ToLocal(position);
        Vector3 size = mapData.tileSize, origin = mapData.tileOrigin;
        if (mapData.layout == qirnTileLayout.Rectangular)
        {
            x = (p.x - origin.x) / size.x;
            y = (p.y - origin.y) / size.y;
        }
        else if (mapData.layout == qirnTileLayout.Staggered)
        {
            if (size.x == 0)
            {
                x = y = 0;
                return false;
            }
            StaggeredTile(p, size, origin, out x, out y);
        }
        else
        {
            x = y = 0;
            return false;
        }
        return x >= 0 && x <= widthInTiles && y >= 0 && y <= heightInTiles;
    }

    // Each tile is a diamond one tile wide and two row steps high; the corrections move a point
    // in a corner of its rectangle into the neighbouring diamond. Ties at 0.5 correct nothing.
    static void StaggeredTile(Vector3 p, Vector3 size, Vector3 origin, out float x, out float y)
    {
        float slope = Mathf.Atan2(size.y, size.x / 2);
        float fx = (p.x - origin.x) / size.x, fy = (p.y - origin.y) / size.y;
        float half = fy * 0.5f;
        float pair = Truncate(half);
        float fracY = half - pair;
        float fracX = fx % 1.0f;
        x = Truncate(fx);
        y = 2 * pair;
        if (fracX > 0.5f && fracY > 0.5f)
        {
            if (Mathf.Atan2(1 - fracY, (fracX - 0.5f) * 2) < slope)
                y += 1;
        }
        else if (fracX > 0.5f && fracY < 0.5f)
        {
            if (Mathf.Atan2(fracY, (fracX - 0.5f) * 2) < slope)
                y -= 1;
        }
        else if (fracX < 0.5f && fracY > 0.5f)
        {
            if (Mathf.Atan2(fracY - 0.5f, fracX * 2) > slope)
            {
                y += 1;
                x -= 1;
            }
        }
        else if (fracX < 0.5f && fracY < 0.5f)
        {
            if (Mathf.Atan2(fracY, (0.5f - fracX) * 2) < slope)
            {
                y -= 1;
                x -= 1;
            }
        }
    }

    // Fractions that are not finite give tile (0, 0); the result is false for them anyway.
    public bool WorldToTile(Vector3 position, out int x, out int y)
    {
        float fx, fy;
        bool inside = WorldToTileFraction(position, out fx, out fy);
        x = IsFinite(fx) ? (int)Truncate(fx) : 0;
        y = IsFinite(fy) ? (int)Truncate(fy) : 0;
        return inside;
    }

    static bool IsFinite(float value)
    {
        return !float.IsNaN(value) && !float.IsInfinity(value);
    }

    public Vector3 TileToWorld(int x, int y)
    {
        Vector3 size = mapData.tileSize, origin = mapData.tileOrigin;
        float offset = mapData.layout == qirnTileLayout.Staggered && (y & 1) == 1 ? 0.5f : 0.0f;
        Vector3 local = new Vector3((x + offset) * size.x + origin.x, y * size.y + origin.y, 0);
        return transform.localToWorldMatrix.MultiplyPoint(local);
    }

    public int GetTileAtWorldPosition(Vector3 position, int layer)
    {
        Layer found = LayerAt(layer);
        if (found == null)
            return -1;
        int x, y;
        if (!WorldToTile(position, out x, out y))
            return -1;
        return found.GetTile(x, y);
    }

    public TileSettings GetTileSettingsFor(int tileId)
    {
        return mapData == null ? null : mapData.GetTileSettings(tileId);
    }

    // The bilinear tint of the tile's four corner colours. The range test runs on the truncated
    // fractions before any cast, so that positions that are not finite, or a zero tile size, land
    // outside the map.
    public Color GetTintAtWorldPosition(Vector3 position)
    {
        if (tintGrid == null || tintGrid.IsEmpty())
            return Color.white;
        Vector3 p = ToLocal(position);
        Vector3 size = mapData.tileSize, origin = mapData.tileOrigin;
        float fx = Truncate((p.x - origin.x) / size.x), fy = Truncate((p.y - origin.y) / size.y);
        if (!(fx >= 0 && fx < widthInTiles && fy >= 0 && fy < heightInTiles))
            return tintGrid.clearColor;
        int tx = (int)fx, ty = (int)fy;
        int offset;
        TintBlock block = tintGrid.FindBlock(tx, ty, out offset);
        if (block == null || block.IsEmpty())
            return tintGrid.clearColor;
        int stride = tintGrid.blockWidth + 1;
        Color c00 = block.colors[offset], c10 = block.colors[offset + 1];
        Color c01 = block.colors[offset + stride], c11 = block.colors[offset + stride + 1];
        float u = (p.x - (tx * size.x + origin.x)) / size.x, v = (p.y - (ty * size.y + origin.y)) / size.y;
        return Color.LerpClamped(Color.LerpClamped(c00, c10, u), Color.LerpClamped(c01, c11, u), v);
    }

    public void GetPrefabRecord(int index, out int x, out int y, out int layer, out GameObject instance)
    {
        TilePrefabRecord record = prefabRecords[index];
        x = record.x;
        y = record.y;
        layer = record.layer;
        instance = record.instance;
    }

    public void SetPrefabRecords(List<int> xs, List<int> ys, List<int> layerIndices, List<GameObject> instances)
    {
        List<TilePrefabRecord> records = new List<TilePrefabRecord>(instances.Count);
        for (int i = 0; i < instances.Count; ++i)
        {
            TilePrefabRecord record = new TilePrefabRecord();
            record.x = xs[i];
            record.y = ys[i];
            record.layer = layerIndices[i];
            record.instance = instances[i];
            records.Add(record);
        }
        prefabRecords = records;
    }
}
