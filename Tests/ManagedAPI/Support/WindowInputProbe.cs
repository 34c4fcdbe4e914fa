using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Test-only internal calls: the host's input from SDL mouse events in a window on a virtual
    // X server.
    public static class WindowInputProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Open(int width, int height);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Close();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void PushMouseButton(bool down, int x, int y);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void PushMouseMotion(int x, int y);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Frame();
    }
}
