using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // A recording skinned-mesh module: Install puts it in place, TakeCalls gives the calls it
    // received since the last look, one a line.
    internal static class SkinnedMeshProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Install();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Uninstall();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string TakeCalls();
    }
}
