using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Shapes the signal towards clipping by its level (0..1).
    public sealed class AudioDistortionFilter : Behaviour
    {
        public AudioDistortionFilter()
        {
        }

        public extern float distortionLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
