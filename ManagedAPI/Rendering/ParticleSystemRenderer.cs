using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Draws the particles of the particle system on its game object.
    public sealed class ParticleSystemRenderer : Renderer
    {
        public ParticleSystemRenderer()
        {
        }

        public extern ParticleSystemRenderMode renderMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Stretch length as a multiple of the particle size.
        public extern float lengthScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Stretch length per unit of speed.
        public extern float velocityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float cameraVelocityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The largest quad as a share of the view width.
        public extern float maxParticleSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The mesh of mesh particles (the first mesh slot).
        public extern Mesh mesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
