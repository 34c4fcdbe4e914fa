using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A volume of pixels; the OpenGL ES 2.0 device holds none, so it stays in memory.
    public sealed class Texture3D : Texture
    {
        public Texture3D(int width, int height, int depth, TextureFormat format, bool mipmap)
        {
            Internal_Create(this, width, height, depth, format, mipmap);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Create(Texture3D mono, int width, int height, int depth, TextureFormat format,
                                                   bool mipmap);

        public extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern TextureFormat format
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Color[] GetPixels()
        {
            return GetPixels(0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color[] GetPixels(int miplevel);

        public void SetPixels(Color[] colors)
        {
            SetPixels(colors, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPixels(Color[] colors, int miplevel);

        public void Apply()
        {
            Apply(true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Apply(bool updateMipmaps);
    }
}
