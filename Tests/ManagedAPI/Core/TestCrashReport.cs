using System;
using System.IO;
using VortaEngine;

namespace VortaEngineTests
{
    // The crash reports the collector left in the host's folder, as scripts see them. The list
    // is read once per run, so this is the one test that reads it.
    public static class TestCrashReport
    {
        private static void WriteReport(string folder, string name, long time, string text)
        {
            File.WriteAllText(Path.Combine(folder, name), "Vorta crash report 1\nTimestamp: " + time + "\n\n" + text);
        }

        public static void ReportsComeOldestFirstAndRemoveKeepsTheListInStep()
        {
            string root = Path.Combine(Path.GetTempPath(), "vorta-crash-" + Guid.NewGuid().ToString("N"));
            string oldCache = Environment.GetEnvironmentVariable("XDG_CACHE_HOME");
            Environment.SetEnvironmentVariable("XDG_CACHE_HOME", root);
            DeviceServicesProbe.Install();
            try
            {
                string folder = Path.Combine(Path.Combine(Application.temporaryCachePath, "CrashReports"));
                Directory.CreateDirectory(folder);
                WriteReport(folder, "b.crash", 10, "crashed at ten");
                WriteReport(folder, "a.crash", 30, "crashed at thirty");
                WriteReport(folder, "c.crash", 20, "crashed at twenty");
                File.WriteAllText(Path.Combine(folder, "notes.txt"), "not a report");

                NativeProbe.StartConsoleCapture();
                CrashReport[] reports = CrashReport.reports;
                string console = NativeProbe.StopConsoleCapture();
                Assert.Contains("CrashReporter: failed to init crash report", console, "the file that is no report");
                Assert.AreEqual(4, reports.Length, "every file of the folder");
                Assert.AreEqual(new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc), reports[0].time, "no report: no time");
                Assert.IsNull(reports[0].text, "nor text");
                Assert.AreEqual(new DateTime(1970, 1, 1, 0, 0, 10, DateTimeKind.Utc), reports[1].time, "then ten seconds");
                Assert.Contains("crashed at twenty", reports[2].text, "then twenty");
                CrashReport last = CrashReport.lastReport;
                Assert.Contains("crashed at thirty", last.text, "the newest last");

                last.Remove();
                Assert.IsFalse(File.Exists(Path.Combine(folder, "a.crash")), "the file is removed");
                Assert.AreEqual(3, CrashReport.reports.Length, "and the list, without reading the folder again");
                Assert.Contains("crashed at twenty", CrashReport.lastReport.text, "the next newest");
                last.Remove();
                Assert.AreEqual(3, CrashReport.reports.Length, "removing a report already gone changes nothing");

                CrashReport.RemoveAll();
                Assert.AreEqual(0, CrashReport.reports.Length, "all removed");
                Assert.IsNull(CrashReport.lastReport, "no last report");
                Assert.AreEqual(0, Directory.GetFiles(folder).Length, "no files left");
            }
            finally
            {
                DeviceServicesProbe.Uninstall();
                Environment.SetEnvironmentVariable("XDG_CACHE_HOME", oldCache);
                if (Directory.Exists(root))
                    Directory.Delete(root, true);
            }
        }
    }
}
