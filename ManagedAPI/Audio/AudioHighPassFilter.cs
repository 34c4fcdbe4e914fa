using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Removes frequencies below its cutoff (Hz).
    public sealed class AudioHighPassFilter : Behaviour
    {
        public AudioHighPassFilter()
        {
        }

        public extern float cutoffFrequency { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float highpassResonaceQ { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
