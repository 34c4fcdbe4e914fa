using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Removes frequencies above its cutoff (Hz).
    public sealed class AudioLowPassFilter : Behaviour
    {
        public AudioLowPassFilter()
        {
        }

        public extern float cutoffFrequency { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float lowpassResonaceQ { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
