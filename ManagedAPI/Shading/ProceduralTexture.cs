using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // One generated output of a procedural material.
    public sealed class ProceduralTexture : Texture
    {
        public ProceduralTexture()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetProceduralOutputType();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern ProceduralMaterial GetProceduralMaterial();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasBeenGenerated();

        // max(1, blockWidth) x max(1, blockHeight) colours: the kept pixels of the block whose
        // corner is (x, y), zero outside them, or all zero when the texture cannot be read.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color32[] GetPixels32(int x, int y, int blockWidth, int blockHeight);
    }
}
