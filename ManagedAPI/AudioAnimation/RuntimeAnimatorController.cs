using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // What an animator plays: a controller asset, or an override of one. Made by the engine.
    public class RuntimeAnimatorController : Object
    {
    }

    // A clip of the overridden controller and the clip played in its place (null: none).
    public class ClipOverridePair
    {
        public AnimationClip originalClip;
        public AnimationClip overrideClip;
    }

    // Plays another controller with some of its clips replaced.
    public sealed class AnimatorOverrideController : RuntimeAnimatorController
    {
        public AnimatorOverrideController()
        {
            Internal_CreateAnimationSet(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateAnimationSet(AnimatorOverrideController self);

        // A base whose chain of bases leads back here is refused with an error.
        public extern RuntimeAnimatorController runtimeAnimatorController { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The clip that plays for the controller's clip of that name: its override, else itself.
        public AnimationClip GetClipByName(string name)
        {
            return Internal_GetClipByName(name, true);
        }

        public void SetClipByName(string name, AnimationClip clip)
        {
            Internal_SetClipByName(name, clip);
        }

        public AnimationClip GetClipByClip(AnimationClip clip)
        {
            return Internal_GetClip(clip, true);
        }

        public void SetClipByClip(AnimationClip original, AnimationClip clip)
        {
            Internal_SetClip(original, clip);
        }

        // Every clip of the controller with its override (null where none is set). Set walks the
        // pairs in order, so a later pair for the same clip wins.
        public ClipOverridePair[] clipPairs
        {
            get
            {
                AnimationClip[] originals = GetOriginalClips();
                ClipOverridePair[] pairs = new ClipOverridePair[originals.Length];
                for (int i = 0; i < originals.Length; ++i)
                {
                    pairs[i] = new ClipOverridePair();
                    pairs[i].originalClip = originals[i];
                    pairs[i].overrideClip = Internal_GetClip(originals[i], false);
                }
                return pairs;
            }
            set
            {
                for (int i = 0; i < value.Length; ++i)
                    Internal_SetClip(value[i].originalClip, value[i].overrideClip);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern AnimationClip Internal_GetClipByName(string name, bool returnEffectiveClip);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetClipByName(string name, AnimationClip clip);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern AnimationClip Internal_GetClip(AnimationClip originalClip, bool returnEffectiveClip);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_SetClip(AnimationClip originalClip, AnimationClip overrideClip);

        // The controller's clips, and in the same order the clip each is replaced by (null for an
        // empty override, the clip itself where none was ever set).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationClip[] GetOriginalClips();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationClip[] GetOverrideClips();
    }
}
