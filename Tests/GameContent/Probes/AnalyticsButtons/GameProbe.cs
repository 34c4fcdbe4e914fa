using System;
using System.IO;
using System.Linq;
using VortaEngine;

// The analytics starter's two test buttons, drawn in the built-in skin with the dev setting on:
// the replayed touches press each once, and the analytics log shows what each reported.
public class GameProbe : MonoBehaviour
{
    void Start()
    {
        if (Application.loadedLevel != 0)
            return;
        GameDesignData.devSettings = true;
        new GameObject("Analytics Starter").AddComponentOfType(typeof(AnalyticsStarter));
    }

    void Update()
    {
        if (Time.frameCount != 60)
            return;
        string home = Environment.GetEnvironmentVariable("XDG_DATA_HOME");
        string log = home != null && Directory.Exists(home)
                         ? Directory.GetFiles(home, "Analytics.log", SearchOption.AllDirectories).FirstOrDefault()
                         : null;
        if (log == null)
        {
            Debug.LogMessage("GameProbe: no analytics log");
            return;
        }
        foreach (string line in File.ReadAllLines(log).Where(l => l.Contains("Level")))
            Debug.LogMessage("GameProbe: analytics " + line);
        Debug.LogMessage("GameProbe: done");
    }
}
