using System;
using System.Runtime.InteropServices;
using VortaEngine;

// Setting the computer's clock and restarting it, on a desktop cabinet. Both are off on this
// platform: the system's functions are absent and answer failure, and the two operations say so
// in the log.
public static class win32Api
{
    [StructLayout(LayoutKind.Sequential)]
    public struct SystemTime
    {
        public ushort Year;
        public ushort Month;
        public ushort DayOfWeek;
        public ushort Day;
        public ushort Hour;
        public ushort Minute;
        public ushort Second;
        public ushort Milliseconds;
    }

    /// A token's privilege list of one entry.
    [StructLayout(LayoutKind.Sequential, Pack = 1)]
    public struct TokPriv1Luid
    {
        public int Count;
        public long Luid;
        public int Attr;
    }

    const int kTokenAdjustPrivileges = 0x20;
    const int kTokenQuery = 0x08;
    const int kPrivilegeEnabled = 2;
    const int kRebootForced = 6;
    const string kShutdownPrivilege = "SeShutdownPrivilege";

    // The system's functions, absent here: each answers as a call that failed.
    public static bool SetSystemTime(ref SystemTime time) { return false; }
    public static bool SetLocalTime(ref SystemTime time) { return false; }
    public static void GetSystemTime(ref SystemTime time) { time = From(DateTime.UtcNow); }
    public static void GetLocalTime(ref SystemTime time) { time = From(DateTime.Now); }
    public static bool ExitWindowsEx(int flags, int reason) { return false; }
    public static bool ExitWindowsEx(uint flags, uint reason) { return false; }
    public static IntPtr GetCurrentProcess() { return new IntPtr(-1); }
    public static bool OpenProcessToken(IntPtr process, int access, ref IntPtr token) { return false; }
    public static bool LookupPrivilegeValue(string host, string name, ref long luid) { return false; }
    public static bool AdjustTokenPrivileges(IntPtr token, bool disableAll, ref TokPriv1Luid state, int length, IntPtr previous, IntPtr returned) { return false; }

    static SystemTime From(DateTime value)
    {
        SystemTime time = new SystemTime();
        time.Year = (ushort)value.Year;
        time.Month = (ushort)value.Month;
        time.DayOfWeek = (ushort)value.DayOfWeek;
        time.Day = (ushort)value.Day;
        time.Hour = (ushort)value.Hour;
        time.Minute = (ushort)value.Minute;
        time.Second = (ushort)value.Second;
        time.Milliseconds = (ushort)value.Millisecond;
        return time;
    }

    /// Sets the computer's local time to the value's date and time of day (whole seconds);
    /// false, with a log line, where the clock cannot be set.
    public static bool SetLocalDateTime(DateTime value)
    {
        SystemTime time = From(value);
        time.DayOfWeek = 0;
        time.Milliseconds = 0;
        bool set = SetLocalTime(ref time);
        if (!set)
            Debug.LogWarningMessage("The computer's clock cannot be set on this platform; it stays as it is.");
        return set;
    }

    /// Restarts the computer; where a step fails it logs that step and the machine runs on.
    /// True once the restart was asked for.
    public static bool RestartWindows()
    {
        IntPtr token = IntPtr.Zero;
        if (!OpenProcessToken(GetCurrentProcess(), kTokenAdjustPrivileges | kTokenQuery, ref token))
            return RestartFailed("the process's token cannot be opened");
        TokPriv1Luid privilege = new TokPriv1Luid();
        privilege.Count = 1;
        privilege.Attr = kPrivilegeEnabled;
        if (!LookupPrivilegeValue(null, kShutdownPrivilege, ref privilege.Luid))
            return RestartFailed("the shutdown privilege cannot be looked up");
        if (!AdjustTokenPrivileges(token, false, ref privilege, 0, IntPtr.Zero, IntPtr.Zero))
            return RestartFailed("the shutdown privilege cannot be enabled");
        return ExitWindowsEx(kRebootForced, 0) || RestartFailed("the restart was refused");
    }

    static bool RestartFailed(string step)
    {
        Debug.LogErrorMessage("The computer is not restarted: " + step + " (restarting is off on this platform).");
        return false;
    }
}
