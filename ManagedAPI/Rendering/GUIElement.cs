using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A screen-space element drawn by a camera's GUI layer.
    public class GUIElement : Behaviour
    {
        public bool HitTest(Vector3 screenPosition, Camera camera)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, camera);
        }

        public bool HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_HitTest(GUIElement self, ref Vector3 screenPosition, Camera camera);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Rect GetScreenRect(Camera camera);

        public Rect GetScreenRect()
        {
            return GetScreenRect(null);
        }
    }
}
