using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // The device's game centre for the tests: none (0) or the simulated service (1), whose
    // operations complete on its own thread; EndFrame is the player loop's end-of-frame delivery.
    public static class GameCenterProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UseService(int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RefuseLogin(bool refuse);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool WaitForService();
        // Operations started from now on, and those waiting, complete this long after now.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetDelay(int milliseconds);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Queued();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void EndFrame();
    }
}
