using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using VortaEngineTests;

// The tile map classes carry the toolkit's names: scene data and the other toolkit parts find
// them by these.
public static class TestTileMapNames
{
    static readonly string[][] kMembers =
    {
        new[] { "qirnTileMap", "mapData", "renderRoot", "atlas", "layers", "tintGrid", "prefabHolder", "prefabRecords", "builtAtlasKey",
                "widthInTiles", "heightInTiles", "blockWidth", "blockHeight", "editing", "Atlas", "AtlasInstance", "Editing", "Layers",
                "TintGrid", "PrefabHolder", "PrefabRecordCount", "PrefabRecords", "Build", "RebuildNow", "UsesAtlas", "EndEditing",
                "SetPrefabHolderActive", "DestroyBlockChildren", "DestroyMesh", "GetTileAt", "GetTileBitsAt", "SetTileAt", "SetTileBitsAt",
                "ClearTileAt", "WorldToTileFraction", "WorldToTile", "TileToWorld", "GetTileAtWorldPosition", "GetTileSettingsFor",
                "GetTintAtWorldPosition", "GetPrefabRecord", "SetPrefabRecords" },
        new[] { "qirnTileMap+TilePrefabRecord", "instance", "x", "y", "layer" },
        new[] { "qirnTileMapAsset", "tilePrefabs", "tileSettings", "layerSettings", "tileSize", "tileOrigin", "layout", "drawOrder",
                "fixedLayerZ", "LayerCount", "Layers", "GetTileSettings", "EnsureTileSettings", "GetRowOffset", "InitDefaultLayers" },
        new[] { "qirnRuntime.TileMap.Layer", "blockGrid", "gameObject", "hash", "width", "height", "blockColumns", "blockRows",
                "blockWidth", "blockHeight", "Init", "IsEmpty", "GetBlock", "GetBlockTiles", "FindBlock", "TryReadTileValue", "GetTile",
                "GetTileBits", "ReadTileValue", "SetTile", "SetTileBits", "ClearTile", "WriteTileValue", "InitBlock", "CompactBlock",
                "Compact", "CompactDirty", "ClearDirtyFlags", "CountUsedBlocks", "DestroyGameData", "CreateBlocks" },
        new[] { "qirnRuntime.TileMap.TileBlockGrid", "blocks" },
        new[] { "qirnRuntime.TileMap.TileBlock", "tiles", "gameObject", "mesh", "meshCollider", "colliderMesh", "edgeColliders", "dirty",
                "Dirty", "IsEmpty", "HasGameData", "DestroyGameData", "DestroyColliderData" },
        new[] { "qirnRuntime.TileMap.TintGrid", "blocks", "clearColor", "blockColumns", "blockRows", "blockWidth", "blockHeight", "Init",
                "CreateBlocks", "Discard", "IsEmpty", "FindBlock", "GetColorAt", "GetBlock", "GetBlockForWrite", "InitBlock", "SetColorAt",
                "FillBlock", "Clear", "CompactBlock", "Compact", "ClearDirtyFlags", "CountUsedBlocks" },
        new[] { "qirnRuntime.TileMap.TintBlock", "colors", "dirty", "Dirty", "IsEmpty" },
        new[] { "qirnRuntime.TileMap.LayerSettings", "name", "physicsMaterial", "physicsMaterial2D", "hash", "useTint", "generateColliders",
                "z", "objectLayer", "noRenderAtRunTime" },
        new[] { "qirnRuntime.TileMap.TileSettings", "usePrefabOffset" },
        new[] { "qirnRuntime.TileMap.BuildHelpers", "TileIdOf", "HasTileBits", "SetTileBits", "ToggleTileBits", "ApplyTileBits",
                "ApplyTileBits2D", "GetLoopOrder", "SyncLayers", "BlockOffset", "BuildRenderObjects", "StashPrefabInstances",
                "FindPrefabInstance", "SpawnTilePrefabs", "SpawnPrefabsForBlock", "spawnX", "spawnY", "spawnLayer", "spawnInstances" },
        new[] { "qirnRuntime.TileMap.MeshBuilder", "Build", "BuildForBlock" },
        new[] { "qirnRuntime.TileMap.MeshColliderBuilder", "Build", "BuildForBlock", "BuildLocalMesh", "WeldVertices", "CompareVertices",
                "RemoveDuplicateFaces", "CompareFaces" },
        new[] { "qirnRuntime.TileMap.EdgeColliderBuilder", "Build", "BuildForBlock", "BuildLocalEdges", "WeldPoints", "ComparePoints",
                "RemoveDuplicateEdges", "CompareEdges", "MergeEdges" },
        new[] { "qirnTileLayout", "Rectangular", "Staggered" },
        new[] { "qirnTileDrawOrder", "FromBottomLeft", "FromTopLeft", "FromBottomRight", "FromTopRight" },
        new[] { "qirnTileFlags", "FlipX", "FlipY", "Rotate90" },
        new[] { "qirnTileMapBuildFlags", "Default", "RebuildAll" },
    };

    public static void EveryTileMapClassAndMemberHasItsToolkitName()
    {
        Assembly scripts = typeof(qirnTileMap).Assembly;
        var missing = new List<string>();
        foreach (string[] entry in kMembers)
        {
            Type type = scripts.GetType(entry[0]);
            if (type == null || !type.IsPublic && !type.IsNestedPublic)
            {
                missing.Add(entry[0]);
                continue;
            }
            foreach (string member in entry.Skip(1))
                if (type.GetMember(member, BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static).Length == 0)
                    missing.Add(entry[0] + "." + member);
        }
        Assert.AreEqual("", string.Join(", ", missing.ToArray()), "missing public names");
    }
}
