using System;
using System.IO;
using System.Runtime.InteropServices;
using VortaEngine;

namespace VortaEngineTests
{
    // The analytics functions as the game's scripts import them: each report is a line of the
    // local analytics log, and texts handed back are freed by the runtime.
    public static class TestAnalyticsPlugin
    {
        [DllImport("__Internal")] static extern void _EventWithLabel(string id, string label);
        [DllImport("__Internal")] static extern void _SetUserInfo(string user, int sex, int age, string platform);
        [DllImport("__Internal")] static extern string _GetConfigParamsForKey(string key);
        [DllImport("__Internal")] static extern string _GetAgentVersion();

        public static void ReportsAreLinesOfTheLocalLogAndNothingIsSent()
        {
            string folder = Path.Combine(Path.GetTempPath(), "vorta-analytics-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            PreferencesProbe.Install(folder);
            try
            {
                _EventWithLabel("shot", "big\nfish");
                _SetUserInfo("player", 1, 30, "linux");
                _EventWithLabel("say \"hi\" \\", "\" \"");
                // Beside the preferences' folder, in the game's Library folder.
                string library = Path.GetDirectoryName(Path.GetDirectoryName(PreferencesProbe.FilePath()));
                string log = File.ReadAllText(Path.Combine(library, "Analytics.log"));
                Assert.AreEqual("_EventWithLabel \"shot\" \"big fish\"\n_SetUserInfo \"player\" 1 30 \"linux\"\n" +
                                "_EventWithLabel \"say \\\"hi\\\" \\\\\" \"\\\" \\\"\"\n", log, "log");
                for (int i = 0; i < 1000; i++)
                    Assert.AreEqual("", _GetConfigParamsForKey("odds"), "no online configuration");
                Assert.AreEqual("local", _GetAgentVersion(), "agent version");
            }
            finally
            {
                PreferencesProbe.Uninstall();
                Directory.Delete(folder, true);
            }
        }
    }
}
