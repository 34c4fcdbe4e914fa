using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A rectangle of a texture with a pivot, a scale from texture pixels to world units and the
    // mesh sprite renderers draw.
    public sealed class Sprite : Object
    {
        public Sprite()
        {
        }

        // The pivot is a fraction of the rectangle: (0, 0) its corner at the least x and y,
        // (0.5, 0.5) its centre. Null for a null texture.
        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits, uint extrude,
                                    SpriteMeshType meshType)
        {
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, pixelsToUnits, extrude, meshType);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits, uint extrude)
        {
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, pixelsToUnits, extrude, SpriteMeshType.Tight);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits)
        {
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, pixelsToUnits, 0, SpriteMeshType.Tight);
        }

        public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot)
        {
            return INTERNAL_CALL_Create(texture, ref rect, ref pivot, 100.0f, 0, SpriteMeshType.Tight);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Sprite INTERNAL_CALL_Create(Texture2D texture, ref Rect rect, ref Vector2 pivot,
                                                          float pixelsToUnits, uint extrude, SpriteMeshType meshType);

        // Local bounds from the rectangle, the pivot and the scale; z extent 0.1.
        public extern Bounds bounds
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // In texture pixels.
        public extern Rect rect
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The atlas texture when the sprite is packed.
        public extern Texture2D texture
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Of a sprite packed tightly raises a VortaException: it has no such rectangle.
        public extern Rect textureRect
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public Vector2 GetTextureRectOffset()
        {
            Vector2 offset;
            Internal_GetTextureRectOffset(this, out offset);
            return offset;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_GetTextureRectOffset(Sprite sprite, out Vector2 output);

        public extern bool packed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // 0 tight, 1 rectangle; a sprite that is not packed raises a VortaException.
        public extern int packingMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int packingRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
