using System;
using System.Runtime.CompilerServices;
using System.Threading;

namespace VortaEngine
{
    // A sound asset; clips made by Create get their samples from the script's reader delegate.
    public sealed class AudioClip : Object
    {
        public delegate void PCMReaderCallback(float[] data);
        public delegate void PCMSetPositionCallback(int position);

        private PCMReaderCallback m_PCMReaderCallback;
        private PCMSetPositionCallback m_PCMSetPositionCallback;

        public AudioClip()
        {
        }

        private event PCMReaderCallback m_PCMReaderCallbackEvent
        {
            add
            {
                lock (this)
                    m_PCMReaderCallback = (PCMReaderCallback)Delegate.Combine(m_PCMReaderCallback, value);
            }
            remove
            {
                lock (this)
                    m_PCMReaderCallback = (PCMReaderCallback)Delegate.Remove(m_PCMReaderCallback, value);
            }
        }

        private event PCMSetPositionCallback m_PCMSetPositionCallbackEvent
        {
            add
            {
                lock (this)
                    m_PCMSetPositionCallback = (PCMSetPositionCallback)Delegate.Combine(m_PCMSetPositionCallback, value);
            }
            remove
            {
                lock (this)
                    m_PCMSetPositionCallback = (PCMSetPositionCallback)Delegate.Remove(m_PCMSetPositionCallback, value);
            }
        }

        public extern float length { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int samples { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int channels { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int frequency { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isReadyToPlay { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetData(float[] data, int offsetSamples);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetData(float[] data, int offsetSamples);

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream)
        {
            return Create(name, lengthSamples, channels, frequency, _3D, stream, null, null);
        }

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream,
                                       PCMReaderCallback pcmreadercallback)
        {
            return Create(name, lengthSamples, channels, frequency, _3D, stream, pcmreadercallback, null);
        }

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream,
                                       PCMReaderCallback pcmreadercallback, PCMSetPositionCallback pcmsetpositioncallback)
        {
            if (name == null)
                throw new NullReferenceException();
            AudioClip clip = Construct_Internal();
            if (pcmreadercallback != null)
                clip.m_PCMReaderCallbackEvent += pcmreadercallback;
            if (pcmsetpositioncallback != null)
                clip.m_PCMSetPositionCallbackEvent += pcmsetpositioncallback;
            clip.Init_Internal(name, lengthSamples, channels, frequency, _3D, stream);
            return clip;
        }

        private void InvokePCMReaderCallback_Internal(float[] data)
        {
            if (m_PCMReaderCallback != null)
                m_PCMReaderCallback(data);
        }

        private void InvokePCMSetPositionCallback_Internal(int position)
        {
            if (m_PCMSetPositionCallback != null)
                m_PCMSetPositionCallback(position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern AudioClip Construct_Internal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init_Internal(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream);
    }
}
