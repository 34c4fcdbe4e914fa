using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // The procedural members as the engine binds them, reached under the probe's names until
    // their managed classes exist, and objects of the two procedural classes.
    internal static class ProceduralProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.Object NewProceduralMaterial();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.Object NewProceduralTexture();
        // ProceduralMaterial members; the receiver comes first.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float GetProceduralFloat(VortaEngine.Object self, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_isReadable(VortaEngine.Object self);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool get_isSupported();
        // A ProceduralTexture member.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.Color32[] GetPixels32(VortaEngine.Object self, int x, int y, int blockWidth, int blockHeight);
    }
}
