using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Records from an input device into an audio clip. A device is named by its listed name; a
    // name that matches none selects the first device. Without the user's authorization of the
    // microphone every member does nothing and answers empty.
    public sealed class Microphone
    {
        // The clip "Microphone" that receives the recording (lengthSec seconds at frequency
        // samples a second, written round when looping), or null when recording cannot start.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern AudioClip Start(string deviceName, bool loop, int lengthSec, int frequency);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void End(string deviceName);
        // The record devices' names in device order, duplicates numbered.
        public static extern string[] devices { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsRecording(string deviceName);
        // The write position in samples within the recording clip.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetPosition(string deviceName);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void GetDeviceCaps(string deviceName, out int minFreq, out int maxFreq);
    }
}
