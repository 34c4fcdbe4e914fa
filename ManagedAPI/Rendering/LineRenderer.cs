using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Draws a camera-facing ribbon through its positions; it shows once it has two of them.
    public sealed class LineRenderer : Renderer
    {
        public LineRenderer()
        {
        }

        public void SetWidth(float start, float end)
        {
            INTERNAL_CALL_SetWidth(this, start, end);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetWidth(LineRenderer self, float start, float end);

        // Stored as 8-bit channels, each clamped to 0..1.
        public void SetColors(Color start, Color end)
        {
            INTERNAL_CALL_SetColors(this, ref start, ref end);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetColors(LineRenderer self, ref Color start, ref Color end);

        // A negative count is refused with an error and taken as 0.
        public void SetVertexCount(int count)
        {
            INTERNAL_CALL_SetVertexCount(this, count);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetVertexCount(LineRenderer self, int count);

        // An index outside 0..count - 1 is refused with an error.
        public void SetPosition(int index, Vector3 position)
        {
            INTERNAL_CALL_SetPosition(this, index, ref position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetPosition(LineRenderer self, int index, ref Vector3 position);

        // World-space positions, or positions in the game object's own space.
        public extern bool useWorldSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
