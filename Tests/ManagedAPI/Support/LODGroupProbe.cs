using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Puts a recording level-of-detail module (or none) in place of the scene's; Uninstall puts
    // the scene's back.
    internal static class LODGroupProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Install();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Remove();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Uninstall();
        // The calls the module received since the last look, "Call(group: arguments)" a line.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string TakeCalls();
    }
}
