using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A screen-space textured rectangle.
    public sealed class GUITexture : GUIElement
    {
        public Color color
        {
            get
            {
                Color value;
                INTERNAL_get_color(out value);
                return value;
            }
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_color(ref Color value);

        public extern Texture texture
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Rect pixelInset
        {
            get
            {
                Rect value;
                INTERNAL_get_pixelInset(out value);
                return value;
            }
            set { INTERNAL_set_pixelInset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_pixelInset(out Rect value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_pixelInset(ref Rect value);

        public extern RectOffset border
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
