using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Test-only internal calls: the folder of the built bundles, and a persistent manager that
    // reads them for the length of a test.
    internal static class BundleProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string DataFolder();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StartPersistentManager();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StopPersistentManager();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsFileOpen(string name);
    }
}
