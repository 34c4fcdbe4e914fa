using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // A set of the scene module's LightProbes: probes at the origin and one unit along x, y and z
    // (probe p's coefficient k = p * 100 + k) in one cell. Install gives it, RememberedCell the cell
    // a renderer's last query ended in, Remove destroys the set.
    internal static class LightProbesProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.LightProbes Install();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int RememberedCell(VortaEngine.Renderer renderer);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Remove();
    }
}
