using System.Collections.Generic;
using VortaEngine;

/// A development dump of the loaded objects: their number, and each type held at least twice
/// with its count, most first. Draws and acts only with the design's dev setting.
public class Test_MemoryLeak : MonoBehaviour
{
    /// A (type, count) pair of the dump.
    public struct TypeNum
    {
        public System.Type type;
        public int count;
    }

    /// Also logs the name of every loaded game object.
    public bool verbose;

    void OnGUI()
    {
        if (GameDesignData.devSettings && GUI.ButtonText(new Rect(100, 0, 100, 50), "Dump objects"))
            Dump();
    }

    /// The pairs logged (count at least 2, most first, equal counts in the order first met);
    /// null without the dev setting.
    public List<TypeNum> Dump()
    {
        if (!GameDesignData.devSettings)
            return null;
        Object[] loaded = Resources.FindObjectsOfTypeAll(typeof(Object));
        Debug.LogMessage("Loaded objects: " + loaded.Length);
        var counts = new Dictionary<System.Type, int>();
        var order = new List<System.Type>();
        foreach (Object o in loaded)
        {
            if (verbose && o is GameObject)
                Debug.LogMessage("Game object: " + o.name);
            System.Type type = o.GetType();
            int n;
            if (!counts.TryGetValue(type, out n))
                order.Add(type);
            counts[type] = n + 1;
        }
        var pairs = new List<TypeNum>();
        foreach (System.Type type in order)
            pairs.Add(new TypeNum { type = type, count = counts[type] });
        // A stable sort, so a dump of the same objects reads the same.
        var sorted = new List<TypeNum>();
        for (int i = 0; i < pairs.Count; ++i)
        {
            int at = sorted.Count;
            while (at > 0 && sorted[at - 1].count < pairs[i].count)
                --at;
            sorted.Insert(at, pairs[i]);
        }
        var shown = new List<TypeNum>();
        foreach (TypeNum pair in sorted)
            if (pair.count >= 2)
            {
                Debug.LogMessage(pair.type.Name + ": " + pair.count);
                shown.Add(pair);
            }
        return shown;
    }
}
