using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // The engine's audio manager mixes into a file on a manual clock: Mix runs one audio update
    // and mixes that many frames; TakeMix ends the mix and returns its left channel.
    public static class AudioProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Mix(int frames);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float[] TakeMix();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int BlockLength();
        // Record devices of these names in place of the platform's; null gives the platform's back.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ListRecordDevices(string[] names);
        // Whether the platform grants the microphone from the start (it does); the user's
        // authorizations start over.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void GrantMicrophoneFromStart(bool granted);
        // Capture reads these samples through SDL's disk driver, in real time; null ends that.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UseDiskMicrophone(short[] samples);
    }
}
