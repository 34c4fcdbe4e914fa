using System;
using System.Collections.Generic;
using System.IO;
using VortaEngine;

// Finds each place of the placement table in the levels as the player loaded them. The file named
// by VORTA_PLACEMENT_ROWS holds one check a line, tab-separated:
//   scene  LEVEL  PATH  CLASS...     a game object of the level at the path of names from its root
//   prefab ROOT   PATH  CLASS...     a prefab asset loaded with level 0: its root's name, the path below
// each carrying every class named (none: the object alone). Level 0's rows and the prefabs are
// looked up as level 0 starts, which then loads level 1 for its rows. Each row is reported as found or
// missing, with what is missing.
public class GameProbe : MonoBehaviour
{
    static List<string[]> rows;

    // At the levels' start: a behaviour may remove itself once it has started (the configuration
    // loader does), so its place is looked at before that.
    void Start()
    {
        if (rows == null)
        {
            rows = new List<string[]>();
            string file = Environment.GetEnvironmentVariable("VORTA_PLACEMENT_ROWS");
            if (string.IsNullOrEmpty(file) || !File.Exists(file))
            {
                Debug.LogMessage("GameProbe: no placement rows to check");
                return;
            }
            foreach (string line in File.ReadAllLines(file))
                if (line.Length > 0)
                    rows.Add(line.Split('\t'));
        }
        if (rows.Count == 0)
            return;
        Check(Application.loadedLevel.ToString(), Application.loadedLevel == 0);
        if (Application.loadedLevel == 1)
            Debug.LogMessage("GameProbe: done");
    }

    void Update()
    {
        if (Application.loadedLevel == 0 && Time.frameCount == 3 && rows != null && rows.Count > 0)
            Application.LoadLevel(1);
    }

    static void Check(string level, bool prefabs)
    {
        List<Transform> sceneRoots = new List<Transform>();
        foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(Transform)))
        {
            Transform t = (Transform)found;
            if (t.parent == null && !sceneRoots.Contains(t))
                sceneRoots.Add(t);
        }
        foreach (string[] row in rows)
        {
            bool scene = row[0] == "scene";
            if (scene ? row[1] != level : !prefabs)
                continue;
            Transform root = scene ? SceneRoot(sceneRoots, row[2]) : AssetRoot(sceneRoots, row[1]);
            string path = scene ? Below(row[2]) : row[2];
            Transform at = root == null ? null : path.Length == 0 ? root : root.Find(path);
            string missing = at == null ? "the object" : "";
            for (int i = 3; at != null && i < row.Length; ++i)
            {
                Type type = TypeNamed(row[i]);
                if (type == null || at.GetComponent(type) == null)
                    missing += (missing.Length > 0 ? ", " : "") + row[i];
            }
            string place = scene ? "level " + row[1] + " \"" + row[2] + "\"" : "prefab \"" + row[1] + "\" \"" + row[2] + "\"";
            string classes = string.Join(" ", row, 3, row.Length - 3);
            Debug.LogMessage("GameProbe: " + (missing.Length == 0 ? "placed: " : "missing " + missing + ": ") + place +
                             (classes.Length > 0 ? " " + classes : ""));
        }
    }

    // The root named by the path's first name; a level object that waits inactive (the operator
    // menu) is no active root, so an inactive root of that name is taken next (prefab assets are
    // stored active).
    static Transform SceneRoot(List<Transform> roots, string path)
    {
        int slash = path.IndexOf('/');
        string name = slash < 0 ? path : path.Substring(0, slash);
        foreach (Transform root in roots)
            if (root.gameObject.name == name)
                return root;
        foreach (VortaEngine.Object found in Resources.FindObjectsOfTypeAll(typeof(Transform)))
        {
            Transform t = (Transform)found;
            if (t.parent == null && t.gameObject.name == name && !t.gameObject.activeSelf)
                return t;
        }
        return null;
    }

    static string Below(string path)
    {
        int slash = path.IndexOf('/');
        return slash < 0 ? "" : path.Substring(slash + 1);
    }

    // A loaded root of that name that is no object of the level: a prefab asset.
    static Transform AssetRoot(List<Transform> sceneRoots, string name)
    {
        foreach (VortaEngine.Object found in Resources.FindObjectsOfTypeAll(typeof(Transform)))
        {
            Transform t = (Transform)found;
            if (t.parent == null && t.gameObject.name == name && !sceneRoots.Contains(t))
                return t;
        }
        return null;
    }

    static Type TypeNamed(string name)
    {
        return typeof(FishGameManager).Assembly.GetType(name) ?? typeof(Transform).Assembly.GetType("VortaEngine." + name);
    }
}
