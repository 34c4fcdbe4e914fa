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

        public virtual int width
        {
            get { return Internal_GetWidth(this); }
        }

        public virtual int height
        {
            get { return Internal_GetHeight(this); }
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
