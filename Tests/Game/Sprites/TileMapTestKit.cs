using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VortaEngine;
using VortaEngineTests;
using qirnRuntime.TileMap;

// A tile map over a small atlas for the tile map tests: definition 0 a full-cell quad with a box
// collider, 1 a lower-left quarter quad, 2 a full-cell quad drawn with the atlas's second
// material; the asset has tile size (1, 1) and one layer per given hash.
public sealed class TileMapRig
{
    const string kShader = "Shader \"Game/TileMapTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    public Material material;
    public Material secondMaterial;
    public qirnSpriteAtlas atlas;
    public qirnTileMap map;
    public qirnTileMapAsset asset;

    public TileMapRig(qirnSpritePhysics physics, int width, int height, int blockSize, params int[] layerHashes)
    {
        SpriteTestKit.RegisterScripts();
        Assert.IsTrue(ServicesProbe.MakeScript("qirnTileMap"), "map script");
        Assert.IsTrue(ServicesProbe.MakeScript("qirnTileMapAsset"), "asset script");
        material = new Material(kShader);
        secondMaterial = new Material(kShader);
        qirnSpriteDef[] defs = { BoxTile("full", 0, 0, 1, 1, physics), BoxTile("quarter", 0, 0, 0.5f, 0.5f, physics),
                                 BoxTile("second", 0, 0, 1, 1, physics) };
        atlas = SpriteTestKit.AtlasOf("TileAtlas", material, defs);
        atlas.materials = new[] { material, secondMaterial };
        defs[2].material = secondMaterial;
        asset = ScriptableObject.CreateInstance<qirnTileMapAsset>();
        asset.tileSize = new Vector3(1, 1, 0);
        foreach (int hash in layerHashes)
        {
            LayerSettings s = new LayerSettings();
            s.name = "Layer" + hash;
            s.hash = hash;
            asset.layerSettings.Add(s);
        }
        // A fresh frame driver drops delayed calls, the map's start-up among them: made first.
        BehaviourProbe.ResetFrames();
        GameObject holder = new GameObject("Map");
        map = holder.AddComponentGeneric<qirnTileMap>();
        map.mapData = asset;
        map.atlas = atlas;
        map.widthInTiles = width;
        map.heightInTiles = height;
        map.blockWidth = map.blockHeight = blockSize;
    }

    // A quad over (x0, y0)..(x1, y1) whose collider is a box over the whole cell, 0.5 deep.
    public static qirnSpriteDef BoxTile(string name, float x0, float y0, float x1, float y1, qirnSpritePhysics physics)
    {
        qirnSpriteDef d = SpriteTestKit.Quad(name, x0, y0, x1, y1);
        d.colliderKind = qirnSpriteColliderType.Box;
        d.colliderPoints = new[] { new Vector3(0.5f, 0.5f, 0), new Vector3(0.5f, 0.5f, 0.25f) };
        d.physicsMode = physics;
        return d;
    }

    public void Destroy()
    {
        GameObject root = map != null ? map.renderRoot : null;
        SpriteTestKit.Destroy(map != null ? map.gameObject : null, root, atlas.gameObject, asset, material, secondMaterial);
    }

    public static void With(qirnSpritePhysics physics, int width, int height, int blockSize, int[] hashes, Action<TileMapRig> test)
    {
        TileMapRig rig = new TileMapRig(physics, width, height, blockSize, hashes);
        try
        {
            test(rig);
        }
        finally
        {
            rig.Destroy();
        }
    }

    // Lines of the reference model's case table (Reference/tile_map_model.py).
    public static string[] ReferenceTable()
    {
        string folder = Path.GetDirectoryName(typeof(TileMapRig).Assembly.Location);
        return File.ReadAllLines(Path.Combine(Path.Combine(folder, ".."), Path.Combine("TileMapReference", "TileMapCases.txt")));
    }

    public static List<string[]> ReferenceLines(string kind)
    {
        var found = new List<string[]>();
        foreach (string line in ReferenceTable())
            if (line.StartsWith(kind + " "))
                found.Add(line.Split(' '));
        return found;
    }

    public static float F(string text)
    {
        return float.Parse(text, CultureInfo.InvariantCulture);
    }
}
