using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VortaEngine;
using qirnRuntime.TileMap;

// In the built tile-map level: the muzzle attach point on each of the animated gun's sprites, then,
// once every map has built itself, what the maps built (block objects, prefab instances), the map
// asset and the atlas source as loaded, and where rays meet the tile, batch and repeating-sprite
// colliders.
public class TileLevelProbe : MonoBehaviour
{
    const int kReportFrame = 20;
    int m_Frames;
    string m_Muzzle = "";
    readonly List<string> m_MuzzlesSeen = new List<string>();

    static void Log(string text)
    {
        Debug.LogMessage("TileLevel: " + text);
    }

    static string F(float value)
    {
        return value.ToString("0.00", CultureInfo.InvariantCulture);
    }

    static string V(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
    }

    void Update()
    {
        WatchMuzzle();
        if (++m_Frames != kReportFrame)
            return;
        ReportMap("Harbour");
        ReportMap("Reef");
        ReportAsset();
        ReportSource();
        ReportRays();
        ReportRail();
        ReportBatch();
        Log("muzzles seen " + string.Join("; ", m_MuzzlesSeen.ToArray()));
        Log("done");
    }

    // The muzzle child follows the gun's frames: one line per distinct placement.
    void WatchMuzzle()
    {
        GameObject gun = GameObject.Find("Gun");
        Transform muzzle = gun != null ? gun.transform.Find("Muzzle") : null;
        if (muzzle == null)
            return;
        qirnBaseSprite sprite = gun.GetComponentGeneric<qirnAnimatedSprite>();
        string now = sprite.CurrentSprite.name + " at " + V(muzzle.localPosition) + " turned " +
                     F(muzzle.localEulerAngles.z);
        if (now != m_Muzzle && !m_MuzzlesSeen.Contains(now))
            m_MuzzlesSeen.Add(now);
        m_Muzzle = now;
    }

    static void ReportMap(string name)
    {
        qirnTileMap map = GameObject.Find(name).GetComponentGeneric<qirnTileMap>();
        var text = new List<string>();
        foreach (Layer layer in map.Layers)
        {
            var blocks = new List<string>();
            if (layer.gameObject != null)
                foreach (Transform block in layer.gameObject.transform)
                    blocks.Add(block.name + (block.GetComponent(typeof(EdgeCollider2D)) != null ? " with edges" : ""));
            text.Add((layer.gameObject != null ? layer.gameObject.name : "(no object)") + ": " + string.Join(", ", blocks.ToArray()));
        }
        string prefabs = "";
        for (int i = 0; i < map.PrefabRecordCount; ++i)
        {
            int x, y, layerIndex;
            GameObject instance;
            map.GetPrefabRecord(i, out x, out y, out layerIndex, out instance);
            prefabs += ", prefab " + instance.name + " at tile (" + x + ", " + y + ") of layer " + layerIndex +
                       " under " + instance.transform.parent.name + " at " + V(instance.transform.position);
        }
        Log("map " + name + " root " + map.renderRoot.name + "; " + string.Join("; ", text.ToArray()) + prefabs);
    }

    static void ReportAsset()
    {
        qirnTileMap map = GameObject.Find("Harbour").GetComponentGeneric<qirnTileMap>();
        qirnTileMapAsset asset = map.mapData;
        var layers = new List<string>();
        foreach (LayerSettings s in asset.Layers)
            layers.Add(s.name + " " + s.hash + " z " + F(s.z) + (s.generateColliders ? " colliders" : ""));
        Log("asset " + asset.name + " layout " + asset.layout + " tile size " + V(asset.tileSize) + " layers " +
            string.Join(", ", layers.ToArray()) + " prefab 0 " + asset.tilePrefabs[0].name);
    }

    // Every field of the stored source equals that of a new one (nested records field by field,
    // lists and arrays by length).
    static void ReportSource()
    {
        qirnAtlasSource stored = GameObject.Find("Source").GetComponentGeneric<qirnAtlasSource>();
        GameObject fresh = new GameObject("Fresh source");
        qirnAtlasSource made = fresh.AddComponentGeneric<qirnAtlasSource>();
        var differ = new List<string>();
        var emptied = new List<string>();
        Compare("", stored, made, differ, emptied);
        DestroyImmediateNoFlag(fresh);
        Log("atlas source " + (differ.Count == 0 ? "holds every default" : "differs in " + string.Join(", ", differ.ToArray())) +
            " (empty for none: " + string.Join(", ", emptied.ToArray()) + ")");
    }

    static void Compare(string path, object a, object b, List<string> differ, List<string> emptied)
    {
        foreach (FieldInfo field in a.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly))
        {
            object x = field.GetValue(a), y = field.GetValue(b);
            string name = path + field.Name;
            if (x is ICollection || y is ICollection)
            {
                // Loaded data holds an empty array where a new record has none.
                int nx = x == null ? 0 : ((ICollection)x).Count, ny = y == null ? 0 : ((ICollection)y).Count;
                if (nx != ny)
                    differ.Add(name + " " + nx + " against " + ny);
                else if ((x == null) != (y == null))
                    emptied.Add(name);
            }
            else if (x != null && field.FieldType.IsClass && field.FieldType != typeof(string) && !typeof(VortaEngine.Object).IsAssignableFrom(field.FieldType))
                Compare(name + ".", x, y, differ, emptied);
            else if (!Equals(x, y))
                differ.Add(name + " " + x + " against " + y);
        }
    }

    static void Ray2D(string what, Vector2 origin)
    {
        RaycastHit2D hit = Physics2D.Raycast(origin, new Vector2(1, 0), 20);
        Log("2-D ray " + what + ": " + (hit.collider != null
            ? "hits " + hit.collider.gameObject.name + " of " + hit.collider.transform.parent.parent.name + " at x " + F(hit.point.x)
            : "no hit"));
    }

    static void Ray3D(string what, Vector3 origin)
    {
        RaycastHit hit;
        Log("3-D ray " + what + ": " + (Physics.Raycast(origin, new Vector3(0, 0, 1), out hit, 50)
            ? "hits " + hit.collider.gameObject.name + " (" + hit.collider.GetType().Name + ") at z " + F(hit.point.z)
            : "no hit"));
    }

    static void ReportRays()
    {
        Ray2D("along Harbour row 1", new Vector2(-8, -2.5f));
        Ray2D("from Harbour's hole", new Vector2(-3.5f, -2.5f));
        Ray2D("along Reef row 0", new Vector2(1.25f, -4));
        Ray2D("along Reef row 1", new Vector2(1.25f, -3));
        Ray2D("along Reef row 2", new Vector2(1.25f, -2));
        Ray2D("above the maps", new Vector2(-8, 0));
        Ray3D("at the pier", new Vector3(-0.5f, 1.5f, -10));
        Ray3D("at the rail", new Vector3(-4, 2.75f, -10));
        Ray3D("between them", new Vector3(-2.5f, 1.5f, -10));
    }

    static void ReportBatch()
    {
        GameObject pier = GameObject.Find("Pier");
        qirnStaticSpriteBatcher batch = pier.GetComponentGeneric<qirnStaticSpriteBatcher>();
        Mesh mesh = ((MeshFilter)pier.GetComponent(typeof(MeshFilter))).sharedMesh;
        var kinds = new List<string>();
        foreach (qirnBatchedSprite entry in batch.entries)
            kinds.Add(entry.entryName + " " + entry.kind + " at " + V(entry.position));
        Log("batch Pier " + string.Join(", ", kinds.ToArray()) + "; " + mesh.vertexCount + " vertices in " + mesh.subMeshCount +
            " sub-meshes, " + ((Renderer)pier.renderer).sharedMaterials.Length + " materials");
    }

    static void ReportRail()
    {
        GameObject rail = GameObject.Find("Rail");
        BoxCollider box = (BoxCollider)rail.GetComponent(typeof(BoxCollider));
        Log("rail box centre " + V(box.center) + " size " + V(box.size));
    }
}
