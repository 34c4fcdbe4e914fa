using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Draws one sprite with a tint colour.
    public sealed class SpriteRenderer : Renderer
    {
        public SpriteRenderer()
        {
        }

        // Null when the renderer shows no sprite.
        public Sprite sprite
        {
            get { return GetSprite_INTERNAL(); }
            set { SetSprite_INTERNAL(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Sprite GetSprite_INTERNAL();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetSprite_INTERNAL(Sprite sprite);

        // Stored and returned as given, without clamping.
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
    }
}
