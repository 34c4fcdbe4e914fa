using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The microphone's internal calls as the engine registers them, declared as the engine's
    // microphone class declares them. That class is not in the engine's assembly yet; when it is,
    // the compiler reports this one as a clash and this file goes, the tests unchanged.
    internal static class Microphone
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern AudioClip Start(string deviceName, bool loop, int lengthSec, int frequency);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void End(string deviceName);
        public static extern string[] devices { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsRecording(string deviceName);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetPosition(string deviceName);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void GetDeviceCaps(string deviceName, out int minFreq, out int maxFreq);
    }
}
