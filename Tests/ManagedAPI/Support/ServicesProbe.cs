using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    public static class ServicesProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void NameLayer(int layer, string name);
        // "<texture instance ID> <hot spot x> <hot spot y>" of the engine's current cursor.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string CurrentCursor();
        // A resource table of the tests' own in the engine's slot; paths are stored as given.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InstallResources();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void AddResource(string path, VortaEngine.Object target);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RemoveResources();
        // Makes the test class (namespace VortaEngineTests) known to the scripting host as a script.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool MakeScript(string className);
        // Operation references the collector's thread handed to the main thread, not yet dropped.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int QueuedOperationReleases();
    }
}
