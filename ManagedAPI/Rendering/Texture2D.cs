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

        // Wraps a texture made outside the engine (its native name) instead of allocating pixels.
        public Texture2D(int width, int height, TextureFormat format, bool mipmap, bool linear, IntPtr nativeTex)
        {
            Internal_Create(this, width, height, format, mipmap, linear, nativeTex);
        }

        public static Texture2D CreateFromNativeTexture(int width, int height, TextureFormat format, bool mipmap,
                                                        bool linear, IntPtr nativeTex)
        {
            return new Texture2D(width, height, format, mipmap, linear, nativeTex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Create(Texture2D mono, int width, int height, TextureFormat format,
                                                   bool mipmap, bool linear, IntPtr nativeTexture);

        // Makes the texture stand for a texture made outside the engine (its native name).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void UpdateExternalTexture(IntPtr nativeTex);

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

        public Color[] GetPixels()
        {
            return GetPixels(0);
        }

        public Color[] GetPixels(int miplevel)
        {
            int w = Math.Max(1, width >> miplevel), h = Math.Max(1, height >> miplevel);
            return GetPixels(0, 0, w, h, miplevel);
        }

        public Color[] GetPixels(int x, int y, int blockWidth, int blockHeight)
        {
            return GetPixels(x, y, blockWidth, blockHeight, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color[] GetPixels(int x, int y, int blockWidth, int blockHeight, int miplevel);

        public void SetPixels(Color[] colors)
        {
            SetPixels(colors, 0);
        }

        public void SetPixels(Color[] colors, int miplevel)
        {
            int w = Math.Max(1, width >> miplevel), h = Math.Max(1, height >> miplevel);
            SetPixels(0, 0, w, h, colors, miplevel);
        }

        public void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors)
        {
            SetPixels(x, y, blockWidth, blockHeight, colors, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors, int miplevel);

        // Packs the textures into this one as an atlas; one rectangle per texture in UV units,
        // or null when they do not fit.
        public Rect[] PackTextures(Texture2D[] textures, int padding)
        {
            return PackTextures(textures, padding, 2048, false);
        }

        public Rect[] PackTextures(Texture2D[] textures, int padding, int maximumAtlasSize)
        {
            return PackTextures(textures, padding, maximumAtlasSize, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Rect[] PackTextures(Texture2D[] textures, int padding, int maximumAtlasSize, bool makeNoLongerReadable);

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

        // No compression on this platform; an unreadable texture logs that it cannot be compressed.
        public void Compress(bool highQuality)
        {
            INTERNAL_CALL_Compress(this, highQuality);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Compress(Texture2D self, bool highQuality);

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

        // Replaces the pixel storage with raw bytes in the texture's own format and layout; fewer
        // bytes than the storage holds raise. Apply sends them to the device.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadRawTextureData(byte[] data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern byte[] EncodeToPNG();

        // Copies a rectangle of the current render target into the texture at (destX, destY);
        // the caller applies the texture afterwards.
        public void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps)
        {
            INTERNAL_CALL_ReadPixels(this, ref source, destX, destY, recalculateMipMaps);
        }

        public void ReadPixels(Rect source, int destX, int destY)
        {
            ReadPixels(source, destX, destY, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ReadPixels(Texture2D self, ref Rect source, int destX, int destY,
                                                            bool recalculateMipMaps);
    }
}
