using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A box, local to its transform, that marks where the camera may be for the baked visibility.
    public sealed class OcclusionArea : Component
    {
        public OcclusionArea()
        {
        }

        public Vector3 center
        {
            get { return GetCenter(); }
            set { SetCenter(value); }
        }

        public Vector3 size
        {
            get { return GetSize(); }
            set { SetSize(value); }
        }

        private Vector3 GetCenter()
        {
            Vector3 value = new Vector3(0, 0, 0);
            INTERNAL_get_center(out value);
            return value;
        }

        private void SetCenter(Vector3 value)
        {
            INTERNAL_set_center(ref value);
        }

        private Vector3 GetSize()
        {
            Vector3 value = new Vector3(0, 0, 0);
            INTERNAL_get_size(out value);
            return value;
        }

        private void SetSize(Vector3 value)
        {
            INTERNAL_set_size(ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_center(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_center(ref Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_size(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_size(ref Vector3 value);
    }
}
