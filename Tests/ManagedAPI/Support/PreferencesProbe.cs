using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Test-only internal calls: the host's preferences store in a folder of the test's.
    public static class PreferencesProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Install(string dataHome);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void NextRun();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string FilePath();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Uninstall();
    }
}
