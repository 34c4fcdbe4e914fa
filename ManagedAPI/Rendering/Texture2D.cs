using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A texture that holds its pixels; scripts read and write them while it is readable.
    public sealed class Texture2D : Texture
    {
        public Texture2D(int width, int height)
        {
            Internal_Create(this, width, height, TextureFormat.ARGB32, true, false, IntPtr.Zero);
        }

        public Texture2D(int width, int height, TextureFormat format, bool mipmap)
        {
            Internal_Create(this, width, height, format, mipmap, false, IntPtr.Zero);
        }

        public Texture2D(int width, int height, TextureFormat format, bool mipmap, bool linear)
        {
            Internal_Create(this, width, height, format, mipmap, linear, IntPtr.Zero);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Create(Texture2D mono, int width, int height, TextureFormat format,
                                                   bool mipmap, bool linear, IntPtr nativeTexture);

        public extern int mipmapCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern TextureFormat format
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public void SetPixel(int x, int y, Color color)
        {
            INTERNAL_CALL_SetPixel(this, x, y, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetPixel(Texture2D self, int x, int y, ref Color color);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color GetPixel(int x, int y);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color GetPixelBilinear(float u, float v);

        public Color32[] GetPixels32()
        {
            return GetPixels32(0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color32[] GetPixels32(int miplevel);

        public void SetPixels32(Color32[] colors)
        {
            SetPixels32(colors, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPixels32(Color32[] colors, int miplevel);

        public void Apply()
        {
            Apply(true, false);
        }

        public void Apply(bool updateMipmaps)
        {
            Apply(updateMipmaps, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Apply(bool updateMipmaps, bool makeNoLongerReadable);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Resize(int width, int height, TextureFormat format, bool hasMipMap);

        public bool Resize(int width, int height)
        {
            return Internal_ResizeWH(width, height);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool Internal_ResizeWH(int width, int height);

        // Fills the texture from PNG or JPEG bytes; other bytes leave the error picture and
        // return false.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool LoadImage(byte[] data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern byte[] EncodeToPNG();
    }
}
