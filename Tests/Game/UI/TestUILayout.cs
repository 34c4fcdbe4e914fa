using System;
using System.Collections.Generic;
using System.IO;
using VortaEngine;
using VortaEngineTests;

// The layouts' reshape and the stacks' arrangement replayed from the independent model's table
// (Reference/layout_model.py over Reference/layout_cases.json): every scene once at the top level
// and once under a parent scaled by 2, checking world positions, corners, content sizes, mask
// sizes, collider boxes and the events each layout raised.
public static class TestUILayout
{
    static readonly string[] kScripts = { "qirnUILayout", "qirnUIStackLayout", "qirnUIMaskQuad" };

    static void RegisterScripts()
    {
        BehaviourProbe.ResetFrames();
        foreach (string script in kScripts)
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
    }

    static float F(string text)
    {
        return float.Parse(text, System.Globalization.CultureInfo.InvariantCulture);
    }

    static Vector3 V3(string[] w, int at)
    {
        return new Vector3(F(w[at]), F(w[at + 1]), F(w[at + 2]));
    }

    static void Near(float expected, float actual, string what)
    {
        float tolerance = Math.Max(1e-4f, 1e-5f * Math.Abs(expected));
        Assert.IsTrue(Math.Abs(expected - actual) <= tolerance, what + ": expected " + expected + ", got " + actual);
    }

    static void Near(Vector3 expected, Vector3 actual, string what)
    {
        Near(expected.x, actual.x, what + " x");
        Near(expected.y, actual.y, what + " y");
        Near(expected.z, actual.z, what + " z");
    }

    sealed class Scene : IDisposable
    {
        public readonly Dictionary<string, GameObject> objects = new Dictionary<string, GameObject>();
        public readonly Dictionary<string, qirnUILayout> layouts = new Dictionary<string, qirnUILayout>();
        public readonly Dictionary<string, qirnUIMaskQuad> masks = new Dictionary<string, qirnUIMaskQuad>();
        public readonly Dictionary<string, List<string>> events = new Dictionary<string, List<string>>();

        public qirnUILayoutItem Entry(string[] w, int at)
        {
            GameObject target = objects[w[at]];
            qirnUILayoutItem entry = new qirnUILayoutItem();
            entry.gameObj = target;
            qirnUILayout layout;
            qirnUIMaskQuad mask;
            if (layouts.TryGetValue(w[at], out layout))
                entry.layout = layout;
            else if (masks.TryGetValue(w[at], out mask))
                entry.maskQuad = mask;
            string flags = w[at + 1];
            entry.followLeft = flags.IndexOf('L') >= 0;
            entry.followRight = flags.IndexOf('R') >= 0;
            entry.followTop = flags.IndexOf('T') >= 0;
            entry.followBottom = flags.IndexOf('B') >= 0;
            entry.sizeFromLayout = w[at + 2] == "1";
            entry.sizePercent = F(w[at + 3]);
            entry.sizeWeight = F(w[at + 4]);
            return entry;
        }

        public void Dispose()
        {
            foreach (GameObject target in objects.Values)
                if (target != null)
                    VortaEngine.Object.DestroyImmediateNoFlag(target);
        }
    }

    static void Build(Scene scene, string word, string[] w)
    {
        switch (word)
        {
        case "object":
        {
            GameObject target = new GameObject(w[1]);
            if (w[2] != "-")
                target.transform.parent = scene.objects[w[2]].transform;
            target.transform.localPosition = V3(w, 3);
            target.transform.localRotation = Quaternion.AngleAxis(F(w[6]), new Vector3(0, 0, 1));
            target.transform.localScale = V3(w, 7);
            scene.objects[w[1]] = target;
            break;
        }
        case "mask":
        {
            GameObject target = scene.objects[w[1]];
            target.AddComponentOfType(typeof(MeshFilter));
            qirnUIMaskQuad mask = target.AddComponentGeneric<qirnUIMaskQuad>();
            mask.anchor = (qirnMaskAnchor)int.Parse(w[2]);
            mask.size = new Vector2(F(w[3]), F(w[4]));
            mask.Rebuild();
            scene.masks[w[1]] = mask;
            break;
        }
        case "layout":
        case "stack":
        {
            GameObject target = scene.objects[w[1]];
            List<string> log = new List<string>();
            scene.events[w[1]] = log;
            qirnUILayout layout;
            if (word == "stack")
            {
                qirnUIStackLayout stack = target.AddComponentGeneric<qirnUIStackLayout>();
                stack.horizontal = w[8] == "1";
                stack.stretchAcross = w[9] == "1";
                stack.margin = new Vector2(F(w[10]), F(w[11]));
                stack.spacing = F(w[12]);
                stack.OnContentChanged += () => log.Add("content");
                layout = stack;
            }
            else
                layout = target.AddComponentGeneric<qirnUILayout>();
            layout.cornerMin = V3(w, 2);
            layout.cornerMax = V3(w, 5);
            layout.OnBoundsResized += (dMin, dMax) => log.Add("resized");
            scene.layouts[w[1]] = layout;
            break;
        }
        case "box":
        {
            BoxCollider box = (BoxCollider)scene.objects[w[1]].AddComponentOfType(typeof(BoxCollider));
            box.center = V3(w, 2);
            box.size = V3(w, 5);
            break;
        }
        case "item":
            scene.layouts[w[1]].layoutItems.Add(scene.Entry(w, 2));
            break;
        }
    }

    static void Step(Scene scene, string[] w)
    {
        qirnUILayout layout = scene.layouts[w[2]];
        qirnUIContainerLayout container = layout as qirnUIContainerLayout;
        switch (w[1])
        {
        case "move": layout.MoveCorners(V3(w, 3), V3(w, 6), true); break;
        case "relayout": layout.Relayout(); break;
        case "current": layout.SetWorldBounds(layout.WorldMin, layout.WorldMax); break;
        case "bounds": layout.SetWorldBounds(V3(w, 3), V3(w, 6)); break;
        case "fit": layout.FitToCollider(); break;
        case "add":
        {
            qirnUILayoutItem entry = scene.Entry(w, 3);
            entry.gameObj = null;
            entry.layout = null;
            int index = int.Parse(w[8]);
            if (index < 0)
                container.AddLayout(scene.layouts[w[3]], entry);
            else
                container.InsertLayout(scene.layouts[w[3]], entry, index);
            break;
        }
        case "remove": container.RemoveLayout(scene.layouts[w[3]]); break;
        default: Assert.IsTrue(false, "unknown step " + w[1]); break;
        }
    }

    static void Check(Scene scene, string[] w, string what)
    {
        string name = w[2];
        switch (w[1])
        {
        case "position": Near(V3(w, 3), scene.objects[name].transform.position, what + name + " position"); break;
        case "corners":
            Near(V3(w, 3), scene.layouts[name].cornerMin, what + name + " cornerMin");
            Near(V3(w, 6), scene.layouts[name].cornerMax, what + name + " cornerMax");
            break;
        case "inner":
        {
            Vector2 inner = ((qirnUIContainerLayout)scene.layouts[name]).InnerSize;
            Near(F(w[3]), inner.x, what + name + " inner width");
            Near(F(w[4]), inner.y, what + name + " inner height");
            break;
        }
        case "events":
            Assert.AreEqual(w[3] == "-" ? "" : w[3], string.Join(",", scene.events[name].ToArray()), what + name + " events");
            break;
        case "box":
        {
            BoxCollider box = (BoxCollider)scene.objects[name].GetComponent(typeof(BoxCollider));
            Near(V3(w, 3), box.center, what + name + " collider centre");
            Near(V3(w, 6), box.size, what + name + " collider size");
            break;
        }
        case "size":
            Near(F(w[3]), scene.masks[name].size.x, what + name + " mask width");
            Near(F(w[4]), scene.masks[name].size.y, what + name + " mask height");
            break;
        }
    }

    public static void ReshapesAndArrangementsMatchTheReferenceModel()
    {
        RegisterScripts();
        string folder = Path.GetDirectoryName(typeof(TestUILayout).Assembly.Location);
        string path = Path.Combine(Path.Combine(folder, ".."), Path.Combine("UILayoutReference", "LayoutCases.txt"));
        Scene scene = null;
        string what = "";
        int played = 0;
        try
        {
            foreach (string line in File.ReadAllLines(path))
            {
                string[] w = line.Split(' ');
                switch (w[0])
                {
                case "case": scene = new Scene(); what = line.Substring(5) + ": "; break;
                case "step": Step(scene, w); break;
                case "expect": Check(scene, w, what); break;
                case "end": scene.Dispose(); scene = null; ++played; break;
                default: Build(scene, w[0], w); break;
                }
            }
        }
        finally
        {
            if (scene != null)
                scene.Dispose();
        }
        Assert.IsTrue(played > 0, "cases read from " + path);
    }

    // What the table cannot show: the changes the event carries, and a sprite item resized
    // through its own corner operation.
    public static void ARelayoutReportsZeroChangesAndASpriteFollowsItsEdges()
    {
        RegisterScripts();
        SpriteTestKit.RegisterScripts();
        Material material = new Material("Shader \"Game/LayoutTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }");
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Panels", material, SpriteTestKit.Quad("panel", 0, 0, 1, 1));
        GameObject holder = new GameObject("Layout");
        GameObject panelObject = new GameObject("Panel");
        try
        {
            qirnUILayout layout = holder.AddComponentGeneric<qirnUILayout>();
            var changes = new System.Collections.Generic.List<string>();
            layout.OnBoundsResized += (dMin, dMax) => changes.Add(dMin + " " + dMax);
            layout.Relayout();
            Assert.AreEqual(Vector3.zero + " " + Vector3.zero, string.Join("; ", changes.ToArray()), "one event with zero changes");

            panelObject.transform.parent = holder.transform;
            panelObject.transform.localPosition = new Vector3(0, -1, 0);
            qirnNineSliceSprite panel = qirnBaseSprite.AddComponent<qirnNineSliceSprite>(panelObject, atlas, 0);
            panel.anchor = qirnBaseSprite.Anchor.LowerLeft;
            panel.dimensions = new Vector2(1, 1);
            qirnUILayoutItem entry = new qirnUILayoutItem();
            entry.sprite = panel;
            entry.gameObj = panelObject;
            entry.followLeft = entry.followRight = entry.followTop = entry.followBottom = true;
            layout.layoutItems.Add(entry);
            changes.Clear();
            layout.MoveCorners(new Vector3(0, -1, 0), new Vector3(2, 0, 0), true);
            Assert.AreEqual(new Vector3(0, -1, 0) + " " + new Vector3(2, 0, 0), string.Join("; ", changes.ToArray()), "the changes as given");
            SpriteTestKit.AreNear(new Vector3(0, -2, 0), panelObject.transform.position, 1e-5f, "the sprite's corner moved down");
            SpriteTestKit.AreNear(new Vector2(3, 2), panel.dimensions, 1e-5f, "and it fills the layout");
        }
        finally
        {
            SpriteTestKit.Destroy(panelObject, holder, atlas.gameObject, material);
        }
    }
}
