using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // One colour key of a gradient (its alpha is not used).
    [StructLayout(LayoutKind.Sequential)]
    public struct GradientColorKey
    {
        public Color color;
        public float time;

        public GradientColorKey(Color col, float time)
        {
            color = col;
            this.time = time;
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GradientAlphaKey
    {
        public float alpha;
        public float time;

        public GradientAlphaKey(float alpha, float time)
        {
            this.alpha = alpha;
            this.time = time;
        }
    }

    // A colour over time in 0..1 from up to eight colour keys and eight alpha keys. This object
    // owns one native gradient, made when it is constructed and freed by its finalizer.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Gradient
    {
        internal IntPtr m_Ptr;

        public Gradient()
        {
            Init();
        }

        ~Gradient()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color Evaluate(float time);

        public extern GradientColorKey[] colorKeys
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern GradientAlphaKey[] alphaKeys
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetKeys(GradientColorKey[] colorKeys, GradientAlphaKey[] alphaKeys);
    }
}
