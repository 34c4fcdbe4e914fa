using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // A light-probe module of two probes (at x 0 and 1, probe p's coefficient k = p * 100 + k) and
    // one cell, until the real module comes; Install gives a LightProbes set it serves, Queries the
    // renderers' names of the interpolation queries so far ("(none)" without one), Remove takes
    // the module and the set away.
    internal static class LightProbesProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.LightProbes Install();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Queries();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Remove();
    }
}
