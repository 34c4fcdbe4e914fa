using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The keyframed animation asset: curves by path and property, events in time order.
    public sealed class AnimationClip : Object
    {
        public AnimationClip()
        {
            Internal_CreateAnimationClip(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateAnimationClip(AnimationClip self);

        // The end of the clip's time range (not the end less the start).
        public extern float length { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float startTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float stopTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float frameRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern WrapMode wrapMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetCurve(string relativePath, Type type, string propertyName, AnimationCurve curve);

        public void EnsureQuaternionContinuity()
        {
            INTERNAL_CALL_EnsureQuaternionContinuity(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_EnsureQuaternionContinuity(AnimationClip self);

        public void ClearCurves()
        {
            INTERNAL_CALL_ClearCurves(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ClearCurves(AnimationClip self);

        // Stores a copy of the event's record; the event stays independent of it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddEvent(AnimationEvent evt);

        public Bounds localBounds
        {
            get
            {
                Bounds bounds = new Bounds();
                INTERNAL_get_localBounds(out bounds);
                return bounds;
            }
            set { INTERNAL_set_localBounds(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localBounds(out Bounds value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_localBounds(ref Bounds value);
    }
}
