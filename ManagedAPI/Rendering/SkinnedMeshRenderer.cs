using System.Runtime.CompilerServices;

namespace VortaEngine
{
    public enum SkinQuality
    {
        Auto = 0,
        Bone1 = 1,
        Bone2 = 2,
        Bone4 = 4
    }

    // A renderer that deforms its mesh by bones and blend shapes.
    public class SkinnedMeshRenderer : Renderer
    {
        // A null array clears the bones.
        public extern Transform[] bones
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Transform rootBone
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern SkinQuality quality
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Always true; setting it changes nothing.
        public bool trueFlag
        {
            get { return true; }
            set { }
        }

        // Keep skinning while the renderer is not seen.
        public extern bool updateWhenOffscreen
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The bounds of the current pose while updating off-screen, else the stored bounds.
        public Bounds localBounds
        {
            get { Bounds value; INTERNAL_get_localBounds(out value); return value; }
            set { INTERNAL_set_localBounds(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localBounds(out Bounds value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_localBounds(ref Bounds value);

        // Writes the current skinned pose into the mesh.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void BakeMesh(Mesh mesh);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetBlendShapeWeight(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetBlendShapeWeight(int index, float weight);
    }
}
