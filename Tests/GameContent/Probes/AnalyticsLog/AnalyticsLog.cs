using System;
using System.IO;
using System.Linq;

// The analytics service's log of a headless run, which the player keeps in the game's Library
// folder below the run's XDG_DATA_HOME.
public static class AnalyticsLog
{
    /// Its lines, or null when the run has none.
    public static string[] Lines()
    {
        string home = Environment.GetEnvironmentVariable("XDG_DATA_HOME");
        string log = home != null && Directory.Exists(home)
                         ? Directory.GetFiles(home, "Analytics.log", SearchOption.AllDirectories).FirstOrDefault()
                         : null;
        return log != null ? File.ReadAllLines(log) : null;
    }
}
