using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Puts a recording level-of-detail module in place of the missing one.
    internal static class LODGroupProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Install();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Uninstall();
        // The calls the module received since the last look, "Call(group: arguments)" a line.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string TakeCalls();
    }
}
