using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VortaEngine;

// Reports where the level cycler's button and the debug window's controls lie (the window's rows
// as its automatic layout placed them), then logs every change of the targets and the inspected
// test component, of the first cycler's level index (or its end), every level loaded and the sized
// source asset's sizing; once level 0 loaded twice after level 8, every load so far and "done". It lives across level
// loads; a copy a reload of level 0 brings ends itself.
public class GameProbe : MonoBehaviour
{
    static GameProbe s_Instance;
    int m_Updates;
    string m_State = "";
    string m_CyclerState = "";
    readonly List<int> m_Loads = new List<int>();

    void Awake()
    {
        if (s_Instance != null)
        {
            DestroyZeroDelay(gameObject);
            return;
        }
        s_Instance = this;
        DontDestroyOnLoad(gameObject);
        ReportSizing();
    }

    void OnLevelWasLoaded(int level)
    {
        if (s_Instance != this)
            return;
        Log("level " + level + " loaded");
        ReportSizing();
        m_Loads.Add(level);
        int n = m_Loads.Count;
        if (n >= 3 && m_Loads[n - 3] == 8 && m_Loads[n - 2] == 0 && level == 0)
        {
            Log("loads " + string.Join(", ", m_Loads.ConvertAll(l => l.ToString()).ToArray()) +
                (m_Cycler == null ? ", the first cycler gone" : ", the first cycler still there"));
            Log("done");
        }
    }

    qirnLevelCycler m_Cycler;

    void Update()
    {
        if (s_Instance != this)
            return;
        if (m_Updates == 0)
            m_Cycler = (qirnLevelCycler)FindObjectsOfType(typeof(qirnLevelCycler))[0];
        string cycler = m_Cycler != null ? "cycler at " + m_Cycler.levelIndex : "cycler gone";
        if (cycler != m_CyclerState)
            Log(cycler);
        m_CyclerState = cycler;
        // The loading thread looks for work every tenth of a second: while a level loads, frames
        // wait a little for it, so that the taps' frames leave it the time it needs.
        if (Application.isLoadingLevel)
            System.Threading.Thread.Sleep(10);
        if (++m_Updates == 3)
            ReportPoints();
        string state = State();
        if (state != m_State)
            Log(state);
        m_State = state;
    }

    static qirnDebugWindow DebugWindow()
    {
        VortaEngine.Object[] found = FindObjectsOfType(typeof(qirnDebugWindow));
        return found.Length > 0 ? (qirnDebugWindow)found[0] : null;
    }

    static void Log(string text)
    {
        Debug.LogMessage("GameProbe: " + text);
    }

    static string F(float value)
    {
        return value.ToString("0.###", CultureInfo.InvariantCulture);
    }

    static void ReportSizing()
    {
        GameObject sized = GameObject.Find("Sized");
        qirnSizedSourceAsset asset = sized != null ? sized.GetComponentGeneric<qirnSizedSourceAsset>() : null;
        if (asset != null)
            Log("sized asset version " + asset.dataVersion + " mode " + asset.sizing.mode + " pixels per unit " + F(asset.sizing.pixelsPerUnit));
    }

    static string State()
    {
        qirnDebugWindow window = DebugWindow();
        if (window == null)
            return "no debug window";
        var text = new List<string>();
        foreach (GameObject target in window.targets)
            text.Add(target.name + (target.activeSelf ? " on" : " off"));
        qirnDebugTestComponent c = window.inspected;
        if (c == null)
            return string.Join(", ", text.ToArray()) + ", inspecting nothing";
        string line = string.Join(", ", text.ToArray()) + ", inspecting " + c.name + " flags " + c.firstFlag + " " + c.secondFlag;
        for (int axis = 0; axis < qirnDebugTestComponent.kAxisCount; ++axis)
        {
            qirnDebugAxisSettings s = c.GetAxis(axis);
            line += "; " + "xyz"[axis] + " mode " + s.mode + " (" + F(s.low) + ", " + F(s.high) + ", " + F(s.rate) + ", " + F(s.ease) + ")";
        }
        return line;
    }

    // The layout tree of a window's automatic layout: its rows, each the rectangles of its controls
    // in order (window coordinates). The tree is the engine's own; the probe only reads it.
    static List<List<Rect>> WindowRows(int windowId, List<float> gaps)
    {
        const BindingFlags kInternal = BindingFlags.NonPublic | BindingFlags.Instance;
        var caches = (IDictionary)typeof(GUILayoutUtility).GetField("windowCaches", BindingFlags.NonPublic | BindingFlags.Static).GetValue(null);
        object cache = caches[windowId];
        object root = cache.GetType().GetField("currentGroup", kInternal).GetValue(cache);
        var rows = new List<List<Rect>>();
        foreach (object entry in Children(root))
        {
            if (entry.GetType().GetField("children", kInternal) == null)
            {
                gaps.Add(((Rect)entry.GetType().GetField("placedRect", kInternal).GetValue(entry)).height);
                continue;
            }
            var row = new List<Rect>();
            foreach (object control in Children(entry))
                row.Add((Rect)control.GetType().GetField("placedRect", kInternal).GetValue(control));
            rows.Add(row);
        }
        return rows;
    }

    // A group's children in order, read through the engine's own list of them (its count and
    // the slots it keeps them in).
    static List<object> Children(object group)
    {
        const BindingFlags kInternal = BindingFlags.NonPublic | BindingFlags.Instance;
        object list = group.GetType().GetField("children", kInternal).GetValue(group);
        int count = (int)list.GetType().GetProperty("Count", kInternal).GetValue(list, null);
        var slots = (Array)list.GetType().GetField("slots", kInternal).GetValue(list);
        var children = new List<object>();
        for (int i = 0; i < count; ++i)
        {
            object slot = slots.GetValue(i);
            children.Add(slot.GetType().GetField("entry", kInternal).GetValue(slot));
        }
        return children;
    }

    static void Point(string name, Rect window, Rect control)
    {
        TouchPoints.Report(name, window.x + control.center.x, window.y + control.center.y);
    }

    // t0-t2 the target buttons, f0-f2 the flag buttons; per axis a: ma_0-ma_5 its mode buttons and
    // pa_0-pa_3 its number fields; "cycler" the level button.
    static void ReportPoints()
    {
        TouchPoints.Report("cycler", Screen.width / 2, 60);
        qirnDebugWindow window = DebugWindow();
        var gaps = new List<float>();
        List<List<Rect>> rows = WindowRows(0, gaps);
        Log("debug window at " + window.windowRect + ", rows of " + string.Join(", ", rows.ConvertAll(r => r.Count.ToString()).ToArray()) + " controls");
        for (int i = 0; i < 3; ++i)
        {
            Point("t" + i, window.windowRect, rows[0][1 + i]);
            Point("f" + i, window.windowRect, rows[0][4 + i]);
        }
        for (int axis = 0; axis < 3; ++axis)
        {
            List<Rect> row = rows[1 + axis];
            for (int mode = 0; mode < 6; ++mode)
                Point("m" + axis + "_" + mode, window.windowRect, row[1 + mode]);
            for (int field = 0; field < 4; ++field)
                Point("p" + axis + "_" + field, window.windowRect, row[8 + 2 * field]);
        }
        // Widths as laid out: the caption at most 80, the target and mode buttons 80, the flag
        // buttons 120; and the gaps between the rows.
        Log("widths caption " + F(rows[0][0].width) + " target " + F(rows[0][1].width) + " flag " + F(rows[0][4].width) +
            " mode " + F(rows[1][1].width) + ", axis caption " + F(rows[1][0].width) + "; gaps " +
            string.Join(" ", gaps.ConvertAll(g => F(g)).ToArray()));
    }
}
