using System.Runtime.CompilerServices;
using VortaEngine;

namespace VortaEngineTests
{
    // The engine side of the animator tests: a controller asset "Hero" (parameters Speed, Count,
    // Grounded, the trigger Jump and Lean, which a curve of "Walk" holds at 0.5; layer "Base" with
    // the states Idle, looping clip "Walk" and tag "Calm", and Run, clip "Pose"; Jump takes Idle to
    // Run in 0.25 s by the transition "Go"), clips for overrides, the humanoid test rig with its
    // avatar, and both passes over several animators.
    public static class AnimatorProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RuntimeAnimatorController MakeController(string walkEvent);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AnimationClip MakeClip(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject MakeHumanoid(out Avatar avatar);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GetLookAtWeights(Animator animator, out Vector4 weights);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StepAnimators(Animator[] animators, float deltaTime);
    }
}
