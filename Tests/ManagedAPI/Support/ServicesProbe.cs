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
        // One more reference on the handle's operation, held by the test until LetGoOfOperation;
        // the answer names the operation after its handle is gone.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern System.IntPtr HoldOperation(VortaEngine.AsyncOperation operation);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int OperationReferences(System.IntPtr held);
        // Whether a reference the collector's thread handed over waits for the main thread's next frame.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool OperationReleaseIsQueued(System.IntPtr held);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LetGoOfOperation(System.IntPtr held);
    }
}
