using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    internal static class ServicesProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void NameLayer(int layer, string name);
        // "<texture instance ID> <hot spot x> <hot spot y>" of the engine's current cursor.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string CurrentCursor();
    }
}
