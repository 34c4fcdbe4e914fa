using System;
using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Test-only internal calls: the GUI state event filtering reads, and native event records.
    public static class GUIProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetState(bool enabled, bool mouseInVisibleArea, int hotControl, int keyboardControl);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern IntPtr CurrentEvent();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern IntPtr NewRecord(int type, float x);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool RecordIntact(IntPtr record, int type, float x);

        // The state a GUI method starts in: enabled, mouse outside the visible area, no hot or
        // keyboard control.
        public static void Reset()
        {
            SetState(true, false, 0, 0);
        }
    }
}
