using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Test-only view of the engine's global shader keyword set.
    internal static class ShadingProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern long GlobalKeywordMask();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetGlobalKeywordMask(long mask);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int KeywordIndex(string name);
        // Forgets every registered name, as the shader system's shut-down does.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CleanupKeywords();
    }
}
