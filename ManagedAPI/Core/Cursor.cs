using System.Runtime.CompilerServices;

namespace VortaEngine
{
    public enum CursorMode
    {
        Auto = 0,
        ForceSoftware = 1,
    }

    // The cursor scripts choose; recorded by the engine, not drawn on this platform.
    public sealed class Cursor
    {
        public Cursor()
        {
        }

        public static void SetCursor(Texture2D texture, CursorMode mode)
        {
            SetCursor(texture, Vector2.zero, mode);
        }

        public static void SetCursor(Texture2D texture, Vector2 hotspot, CursorMode mode)
        {
            INTERNAL_CALL_SetCursor(texture, ref hotspot, mode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetCursor(Texture2D texture, ref Vector2 hotspot, CursorMode mode);
    }
}
