using System.Runtime.CompilerServices;
using VortaEngine;

namespace AudioBench
{
    // One frame's calls on 64 sources for each case the benchmark times.
    public static class Calls
    {
        private static AudioSource[] s_Sources;
        private static float s_Value;

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Empty(AudioSource source);

        public static void MakeSources()
        {
            AudioClip clip = AudioClip.Create("bench", 4410, 1, 44100, false, false,
                                              data => { for (int i = 0; i < data.Length; ++i) data[i] = 0.1f; });
            s_Sources = new AudioSource[64];
            for (int i = 0; i < s_Sources.Length; ++i)
            {
                GameObject go = new GameObject("source " + i);
                AudioSource source = (AudioSource)go.AddComponentOfType(typeof(AudioSource));
                source.playOnAwake = false;
                source.clip = clip;
                source.Play();
                s_Sources[i] = source;
            }
        }

        private static float Next()
        {
            s_Value = s_Value > 0.9f ? 0.1f : s_Value + 0.01f;
            return s_Value;
        }

        public static void Empty()
        {
            foreach (AudioSource source in s_Sources)
                Empty(source);
        }

        public static void Play()
        {
            foreach (AudioSource source in s_Sources)
                source.Play();
        }

        public static void Stop()
        {
            foreach (AudioSource source in s_Sources)
                source.Stop();
        }

        public static void SetVolume()
        {
            float v = Next();
            foreach (AudioSource source in s_Sources)
                source.volume = v;
        }

        public static void SetPitch()
        {
            float v = 0.5f + Next();
            foreach (AudioSource source in s_Sources)
                source.pitch = v;
        }

        public static void SetPan()
        {
            float v = Next() - 0.5f;
            foreach (AudioSource source in s_Sources)
                source.pan = v;
        }

        public static void SetMinDistance()
        {
            float v = 1.0f + Next();
            foreach (AudioSource source in s_Sources)
                source.minDistance = v;
        }
    }
}
