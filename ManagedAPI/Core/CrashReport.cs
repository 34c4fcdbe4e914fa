using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A crash report the crash-report collector left. The list is read from the folder once
    // per run, oldest first; Remove keeps it in step with the files it deletes.
    public sealed class CrashReport
    {
        private static List<CrashReport> internalReports;
        private static object reportsLock = new object();

        private readonly string id;
        public readonly DateTime time;
        public readonly string text;

        private CrashReport(string id, DateTime time, string text)
        {
            this.id = id;
            this.time = time;
            this.text = text;
        }

        private static int CompareByTime(CrashReport c1, CrashReport c2)
        {
            long t1 = c1.time.Ticks;
            long t2 = c2.time.Ticks;
            if (t1 > t2)
                return 1;
            if (t1 < t2)
                return -1;
            return 0;
        }

        public static CrashReport[] reports
        {
            get
            {
                PopulateReports();
                lock (reportsLock)
                {
                    return internalReports.ToArray();
                }
            }
        }

        public static CrashReport lastReport
        {
            get
            {
                PopulateReports();
                lock (reportsLock)
                {
                    if (internalReports.Count > 0)
                        return internalReports[internalReports.Count - 1];
                }
                return null;
            }
        }

        public static void RemoveAll()
        {
            foreach (CrashReport report in reports)
                report.Remove();
        }

        private static void PopulateReports()
        {
            lock (reportsLock)
            {
                if (internalReports != null)
                    return;
                string[] ids = GetReports();
                internalReports = new List<CrashReport>(ids.Length);
                foreach (string id in ids)
                {
                    double secondsSinceUnixEpoch = 0.0;
                    string reportText = null;
                    GetReportData(id, out secondsSinceUnixEpoch, out reportText);
                    DateTime reportTime = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc).AddSeconds(secondsSinceUnixEpoch);
                    internalReports.Add(new CrashReport(id, reportTime, reportText));
                }
                internalReports.Sort(CompareByTime);
            }
        }

        public void Remove()
        {
            if (RemoveReport(id))
            {
                lock (reportsLock)
                {
                    internalReports.Remove(this);
                }
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string[] GetReports();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void GetReportData(string id, out double secondsSinceUnixEpoch, out string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool RemoveReport(string id);
    }
}
