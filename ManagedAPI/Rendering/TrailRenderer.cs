using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Leaves a fading ribbon behind its moving game object.
    public sealed class TrailRenderer : Renderer
    {
        public TrailRenderer()
        {
        }

        // Seconds each recorded point lives.
        public extern float time
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float startWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float endWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // While playing, the trail destroys its game object once its points are gone.
        public extern bool autodestruct
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
