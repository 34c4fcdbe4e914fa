using System;
using System.Linq;
using System.Reflection;
using VortaEngine;

// The analytics starter's two test buttons, drawn in the built-in skin with the dev setting on:
// the replayed touches press each once, and the analytics log shows what each reported after the
// level start the start-up reported.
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
        GameDesignData.devSettings = true;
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
        foreach (string line in lines.Where(l => l.Contains("Level")))
            Debug.LogMessage("GameProbe: analytics " + line);
        Debug.LogMessage("GameProbe: done");
    }
}
