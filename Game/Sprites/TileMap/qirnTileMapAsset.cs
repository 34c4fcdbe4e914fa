using System;
using System.Collections.Generic;
using VortaEngine;
using qirnRuntime.TileMap;

public enum qirnTileLayout
{
    Rectangular = 0,
    // Every odd row is shifted right by half a tile; picking treats each tile as a diamond one
    // tile wide and two row steps high.
    Staggered = 1,
}

// The corner of the grid at which laying out starts, for the blocks of a layer and for the
// tiles of a block.
public enum qirnTileDrawOrder
{
    FromBottomLeft = 0,
    FromTopLeft = 1,
    FromBottomRight = 2,
    FromTopRight = 3,
}

// What describes a tile map's grid rather than its content: tile size and origin, layout, draw
// order, one settings record per layer and one prefab and settings record per tile id.
public class qirnTileMapAsset : ScriptableObject
{
    public const string kDefaultLayerName = "Layer 0";
    public const int kDefaultLayerHash = 0x70D32B98;

    // Index = tile id; a null entry: the tile has no prefab. The map's build keeps the length
    // equal to the number of sprite definitions of its atlas.
    public GameObject[] tilePrefabs = new GameObject[0];
    public TileSettings[] tileSettings = new TileSettings[0];
    public List<LayerSettings> layerSettings = new List<LayerSettings>();
    // x: tile width, y: row step; z is carried along and takes no part in any layout.
    public Vector3 tileSize = Vector3.zero;
    // Local position of the corner of tile (0, 0).
    public Vector3 tileOrigin = Vector3.zero;
    public qirnTileLayout layout = qirnTileLayout.Rectangular;
    public qirnTileDrawOrder drawOrder = qirnTileDrawOrder.FromBottomLeft;
    // True: a layer's depth is minus its own z; false: depths accumulate layer by layer.
    public bool fixedLayerZ;

    public int LayerCount
    {
        get
        {
            PrepareLayers();
            return layerSettings.Count;
        }
    }

    // A fresh copy on every read, indexed by layer index.
    public LayerSettings[] Layers
    {
        get
        {
            PrepareLayers();
            return layerSettings.ToArray();
        }
    }

    void PrepareLayers()
    {
        if (layerSettings == null || layerSettings.Count == 0)
            InitDefaultLayers();
    }

    public TileSettings GetTileSettings(int tileId)
    {
        if (tileSettings != null && tileId >= 0 && tileId < tileSettings.Length)
            return tileSettings[tileId];
        return null;
    }

    // Resizing keeps the leading entries; an array already of that length is left as it is,
    // null entries included.
    public TileSettings[] EnsureTileSettings(int count)
    {
        if (tileSettings != null && tileSettings.Length == count)
            return tileSettings;
        if (tileSettings == null)
            tileSettings = new TileSettings[count];
        else
            Array.Resize(ref tileSettings, count);
        for (int i = 0; i < tileSettings.Length; ++i)
            if (tileSettings[i] == null)
                tileSettings[i] = new TileSettings();
        return tileSettings;
    }

    // Builders multiply x by the parity of a tile's row to shift odd rows.
    public void GetRowOffset(out float x, out float y)
    {
        x = layout == qirnTileLayout.Staggered ? 0.5f : 0.0f;
        y = 0.0f;
    }

    public void InitDefaultLayers()
    {
        LayerSettings settings = new LayerSettings();
        settings.name = kDefaultLayerName;
        settings.hash = kDefaultLayerHash;
        settings.z = 0.0f;
        layerSettings = new List<LayerSettings>();
        layerSettings.Add(settings);
    }
}
