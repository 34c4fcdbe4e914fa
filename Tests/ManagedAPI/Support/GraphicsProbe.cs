using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Opens the real graphics device on a headless display; the empty string on success, else
    // why not. CloseDevice puts the capability record back as it was.
    internal static class GraphicsProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string OpenDevice(int physicalMemoryMB);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CloseDevice();
        // Offers the open device's headless display to the Display members, as the host does
        // with its own; the display's handle. CloseDevice takes it away again.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern System.IntPtr InstallDisplay();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern uint DisplayFramebuffer();
    }
}
