using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // A network session in one process: the script's own network manager and the other peer's.
    internal static class NetworkProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Install();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Uninstall();
        // Scripts act as the other peer while this is set.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UsePeer(bool peer);
        // Both managers update for about the given time.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Pump(int milliseconds);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.NetworkViewID SceneViewID(int number);
        // This test program's path, to start the other peer of a session as a second process.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string HostProgram();
    }
}
