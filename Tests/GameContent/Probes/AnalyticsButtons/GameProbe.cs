using System;
using System.Linq;
using System.Reflection;
using VortaEngine;

// The analytics starter's two test buttons, drawn in the built-in skin with the dev setting on:
// the replayed touches press each once, and the analytics log shows what each reported after the
// level start the start-up reported. With VORTA_PROBE_DEV_SETTINGS=0 the dev setting is off, and
// the same touches find no button: the start-up's level start is the only level line.
public class GameProbe : MonoBehaviour
{
    // The starter's own rectangle of a test button.
    static Rect ButtonRect(string name)
    {
        FieldInfo field = typeof(AnalyticsStarter).GetField(name, BindingFlags.NonPublic | BindingFlags.Static);
        return field != null ? (Rect)field.GetValue(null) : new Rect(-1000, -1000, 0, 0);
    }

    void Start()
    {
        if (Application.loadedLevel != 0)
            return;
        GameDesignData.devSettings = Environment.GetEnvironmentVariable("VORTA_PROBE_DEV_SETTINGS") != "0";
        new GameObject("Analytics Starter").AddComponentOfType(typeof(AnalyticsStarter));
    }

    void Update()
    {
        if (Time.frameCount == 2 && Application.loadedLevel == 0)
        {
            TouchPoints.Report("start", ButtonRect("StartLevelButton"));
            TouchPoints.Report("finish", ButtonRect("FinishLevelButton"));
        }
        if (Time.frameCount != 60)
            return;
        string[] lines = AnalyticsLog.Lines();
        if (lines == null)
        {
            Debug.LogMessage("GameProbe: no analytics log");
            return;
        }
        string[] levelLines = lines.Where(l => l.Contains("Level")).ToArray();
        foreach (string line in levelLines)
            Debug.LogMessage("GameProbe: analytics " + line);
        Debug.LogMessage("GameProbe: " + levelLines.Length + " level lines, dev setting " + GameDesignData.devSettings);
        Debug.LogMessage("GameProbe: done");
    }
}
