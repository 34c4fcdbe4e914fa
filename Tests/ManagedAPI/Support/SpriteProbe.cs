using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Test-only access to what sprites and sprite renderers keep natively.
    internal static class SpriteProbe
    {
        // The packing bits a stored sprite carries (bit 0 packed, bit 1 rectangle mode, bits 2-5
        // the rotation), put in as if the sprite had been read with them.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetPackingSettings(VortaEngine.Sprite sprite, uint settings);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int VertexCount(VortaEngine.Sprite sprite);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int RendererIndexCount(VortaEngine.SpriteRenderer renderer);
    }
}
