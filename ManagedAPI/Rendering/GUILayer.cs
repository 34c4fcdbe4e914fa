using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // On a camera: draws the screen-space elements and finds the one under a screen point.
    public sealed class GUILayer : Behaviour
    {
        public GUIElement HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern GUIElement INTERNAL_CALL_HitTest(GUILayer self, ref Vector3 screenPosition);
    }
}
