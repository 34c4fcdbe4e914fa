using System;
using System.Diagnostics;

namespace VortaEngine
{
    // The time sources of the GUI's repeating controls.
    public class GUIClock
    {
        // Tests put sources of their own here; null: the class library's.
        internal static Func<DateTime> localSource;
        internal static Func<TimeSpan> elapsedSource;

        private static readonly DateTime s_RepeatStart = DateTime.Now;
        private static readonly Stopwatch s_Watch = Stopwatch.StartNew();

        public GUIClock()
        {
        }

        // Local date and time.
        public static DateTime now { get { return localSource != null ? localSource() : DateTime.Now; } }

        // The time auto-repeat steps by: the local time the clock started at plus the monotonic time
        // since, so a change of the system clock never stalls or rushes a held scroll bar.
        internal static DateTime repeatNow
        {
            get { return s_RepeatStart + (elapsedSource != null ? elapsedSource() : s_Watch.Elapsed); }
        }
    }
}
