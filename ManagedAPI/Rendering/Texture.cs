using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The base of every texture: size and sampling settings.
    public class Texture : Object
    {
        // Mip levels dropped from the top of every texture on upload.
        public static extern int masterTextureLimit
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Bounds every texture's anisotropy level: off, the texture's own level, or at least
        // the forced minimum.
        public static extern AnisotropicFiltering anisotropicFiltering
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // -1 for either stands for its default (9 and 16).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalAnisotropicFilteringLimits(int forcedMin, int globalMax);

        // 1 / width and 1 / height of the texture as the device holds it.
        public Vector2 texelSize
        {
            get
            {
                Vector2 size;
                Internal_GetTexelSize(this, out size);
                return size;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_GetTexelSize(Texture texture, out Vector2 output);

        // The graphics API's texture, 0 while the texture is not on the device.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern IntPtr GetNativeTexturePtr();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetNativeTextureID();

        // Only render textures can change their size; the others raise.
        public virtual int width
        {
            get { return Internal_GetWidth(this); }
            set { throw new Exception("not implemented"); }
        }

        public virtual int height
        {
            get { return Internal_GetHeight(this); }
            set { throw new Exception("not implemented"); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetWidth(Texture texture);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetHeight(Texture texture);

        public extern FilterMode filterMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int anisoLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern TextureWrapMode wrapMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float mipMapBias
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
