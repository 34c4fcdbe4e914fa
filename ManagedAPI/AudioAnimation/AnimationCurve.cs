using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A keyframed float curve. This object owns one native curve, made when it is constructed
    // and freed by its finalizer; keys, sorting, tangents and evaluation all live there.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationCurve
    {
        internal IntPtr m_Ptr;

        public AnimationCurve(params Keyframe[] keys)
        {
            Init(keys);
        }

        public AnimationCurve()
        {
            Init(null);
        }

        ~AnimationCurve()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init(Keyframe[] keys);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float Evaluate(float time);

        // A null array leaves the curve without keys.
        public Keyframe[] keys
        {
            get { return GetKeys(); }
            set { SetKeys(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int AddKey(float time, float value);

        public int AddKeyframe(Keyframe key)
        {
            return AddKey_Internal(key);
        }

        private int AddKey_Internal(Keyframe key)
        {
            return INTERNAL_CALL_AddKey_Internal(this, ref key);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_AddKey_Internal(AnimationCurve self, ref Keyframe key);

        public int MoveKey(int index, Keyframe key)
        {
            return INTERNAL_CALL_MoveKey(this, index, ref key);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_MoveKey(AnimationCurve self, int index, ref Keyframe key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RemoveKey(int index);

        public Keyframe this[int index]
        {
            get { return GetKey_Internal(index); }
        }

        public extern int length
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetKeys(Keyframe[] keys);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Keyframe GetKey_Internal(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Keyframe[] GetKeys();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SmoothTangents(int index, float weight);

        // Reading gives Loop, PingPong or ClampForever; writing any other value clamps.
        public extern WrapMode preWrapMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern WrapMode postWrapMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static AnimationCurve MakeLinear(float timeStart, float valueStart, float timeEnd, float valueEnd)
        {
            float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
            Keyframe[] keys = new Keyframe[2];
            keys[0] = new Keyframe(timeStart, valueStart, 0.0f, slope);
            keys[1] = new Keyframe(timeEnd, valueEnd, slope, 0.0f);
            return new AnimationCurve(keys);
        }

        public static AnimationCurve MakeEased(float timeStart, float valueStart, float timeEnd, float valueEnd)
        {
            Keyframe[] keys = new Keyframe[2];
            keys[0] = new Keyframe(timeStart, valueStart, 0.0f, 0.0f);
            keys[1] = new Keyframe(timeEnd, valueEnd, 0.0f, 0.0f);
            return new AnimationCurve(keys);
        }
    }
}
