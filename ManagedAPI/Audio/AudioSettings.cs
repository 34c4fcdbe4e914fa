using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The audio system's output settings; a new speaker mode, rate or buffer rebuilds the system.
    public sealed class AudioSettings
    {
        public AudioSettings()
        {
        }

        public static extern AudioSpeakerMode driverCaps { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern AudioSpeakerMode speakerMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The mixer's clock in seconds, without the time spent in the listener pause.
        public static extern double dspTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int outputSampleRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetDSPBufferSize(int bufferLength, int numBuffers);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GetDSPBufferSize(out int bufferLength, out int numBuffers);
    }
}
