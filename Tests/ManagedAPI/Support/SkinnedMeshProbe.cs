using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // A recording skinned-mesh module: Install puts it in place of the player's, Remove leaves no
    // module at all, Uninstall puts the player's back; TakeCalls gives the calls the recording
    // module received since the last look, one a line.
    internal static class SkinnedMeshProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Install();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Remove();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Uninstall();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string TakeCalls();
    }
}
