using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // One level of detail: drawn while the group's height relative to the view is at least
    // screenRelativeHeight (0..1), with these renderers.
    [StructLayout(LayoutKind.Sequential)]
    public struct LOD
    {
        public float screenRelativeHeight;
        public Renderer[] renderers;

        public LOD(float screenRelativeHeight, Renderer[] renderers)
        {
            this.screenRelativeHeight = screenRelativeHeight;
            this.renderers = renderers;
        }
    }

    // Up to eight levels of detail for a game object, highest detail first, switched by the
    // group's size on screen.
    public sealed class LODGroup : Component
    {
        public LODGroup()
        {
        }

        public Vector3 localReferencePoint
        {
            get { Vector3 value; INTERNAL_get_localReferencePoint(out value); return value; }
            set { INTERNAL_set_localReferencePoint(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localReferencePoint(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_localReferencePoint(ref Vector3 value);

        public extern float size
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int lodCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Fits the reference point and size to the renderers of every level.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RecalculateBounds();

        // Each level's height must be below the one before it; a list that breaks this is
        // refused whole. Levels beyond eight are dropped.
        public void SetLODs(LOD[] lods)
        {
            SetLODS(lods);
        }

        // The internal call behind SetLODs, under the name the engine registers.
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetLODS(LOD[] lods);

        // Shows only the level of this index; a negative index lets the distance choose again.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ForceLOD(int index);
    }
}
