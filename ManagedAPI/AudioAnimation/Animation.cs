using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The legacy animation component: named states of clips played, cross-faded, blended and
    // queued on its game object's hierarchy. Components are made by the engine.
    public sealed class Animation : Behaviour, IEnumerable
    {
        public Animation()
        {
        }

        public extern AnimationClip clip { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool playAutomatically { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern WrapMode wrapMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool animatePhysics { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool animateOnlyIfVisible { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern AnimationCullingType cullingType { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public AnimationState this[string name]
        {
            get { return GetState(name); }
        }

        public void Stop()
        {
            INTERNAL_CALL_Stop(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Stop(Animation self);

        public void Stop(string name)
        {
            Internal_StopByName(name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_StopByName(string name);

        public void Rewind(string name)
        {
            Internal_RewindByName(name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_RewindByName(string name);

        public void Rewind()
        {
            INTERNAL_CALL_Rewind(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Rewind(Animation self);

        public void Sample()
        {
            INTERNAL_CALL_Sample(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Sample(Animation self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsPlaying(string name);

        public bool Play()
        {
            return PlayDefaultAnimation(PlayMode.TargetLayer);
        }

        public bool Play(PlayMode mode)
        {
            return PlayDefaultAnimation(mode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Play(string animation, PlayMode mode);

        public bool Play(string animation)
        {
            return Play(animation, PlayMode.TargetLayer);
        }

        public bool Play(LayerPlayMode mode)
        {
            return PlayDefaultAnimation((PlayMode)mode);
        }

        public bool Play(string animation, LayerPlayMode mode)
        {
            return Play(animation, (PlayMode)mode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool PlayDefaultAnimation(PlayMode mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CrossFade(string animation, float fadeLength, PlayMode mode);

        public void CrossFade(string animation, float fadeLength)
        {
            CrossFade(animation, fadeLength, PlayMode.TargetLayer);
        }

        public void CrossFade(string animation)
        {
            CrossFade(animation, 0.3f, PlayMode.TargetLayer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Blend(string animation, float targetWeight, float fadeLength);

        public void Blend(string animation, float targetWeight)
        {
            Blend(animation, targetWeight, 0.3f);
        }

        public void Blend(string animation)
        {
            Blend(animation, 1.0f, 0.3f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationState CrossFadeQueued(string animation, float fadeLength, QueueMode queue, PlayMode mode);

        public AnimationState CrossFadeQueued(string animation, float fadeLength, QueueMode queue)
        {
            return CrossFadeQueued(animation, fadeLength, queue, PlayMode.TargetLayer);
        }

        public AnimationState CrossFadeQueued(string animation, float fadeLength)
        {
            return CrossFadeQueued(animation, fadeLength, QueueMode.WaitForOthers, PlayMode.TargetLayer);
        }

        public AnimationState CrossFadeQueued(string animation)
        {
            return CrossFadeQueued(animation, 0.3f, QueueMode.WaitForOthers, PlayMode.TargetLayer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationState PlayQueued(string animation, QueueMode queue, PlayMode mode);

        public AnimationState PlayQueued(string animation, QueueMode queue)
        {
            return PlayQueued(animation, queue, PlayMode.TargetLayer);
        }

        public AnimationState PlayQueued(string animation)
        {
            return PlayQueued(animation, QueueMode.WaitForOthers, PlayMode.TargetLayer);
        }

        public void AddClip(AnimationClip clip, string newName)
        {
            AddClip(clip, newName, Int32.MinValue, Int32.MaxValue, false);
        }

        public void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame)
        {
            AddClip(clip, newName, firstFrame, lastFrame, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame, bool addLoopFrame);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RemoveClip(AnimationClip clip);

        public void RemoveClip(string clipName)
        {
            RemoveClip2(clipName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void RemoveClip2(string clipName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetClipCount();

        public void SyncLayer(int layer)
        {
            INTERNAL_CALL_SyncLayer(this, layer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SyncLayer(Animation self, int layer);

        public IEnumerator GetEnumerator()
        {
            return new AnimationStateEnumerator(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern AnimationState GetState(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern AnimationState GetStateAtIndex(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern int GetStateCount();

        // The clip of the named state; null when no state has the name or it is gone.
        public AnimationClip GetClipOfState(string name)
        {
            AnimationState state = GetState(name);
            if (!state)
                return null;
            return state.clip;
        }

        // Always zero; writing it changes nothing.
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

        // Each step asks the component afresh: states added or removed meanwhile shift the steps.
        private sealed class AnimationStateEnumerator : IEnumerator
        {
            private Animation m_Outer;
            private int m_CurrentIndex = -1;

            internal AnimationStateEnumerator(Animation outer)
            {
                m_Outer = outer;
            }

            public object Current
            {
                get { return m_Outer.GetStateAtIndex(m_CurrentIndex); }
            }

            public bool MoveNext()
            {
                int count = m_Outer.GetStateCount();
                m_CurrentIndex++;
                return m_CurrentIndex < count;
            }

            public void Reset()
            {
                m_CurrentIndex = -1;
            }
        }
    }
}
