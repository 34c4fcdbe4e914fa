using System;
using VortaEngine;

namespace VortaEngineTests
{
    // The legacy animation classes in the engine host: overload defaults, the state enumerator,
    // clips of states, events' ownership and scope, and the internal calls' refusals.
    public static class TestAnimation
    {
        private static Animation Animated(string name)
        {
            GameObject go = new GameObject(name);
            GameObject arm = new GameObject("Arm");
            arm.transform.parent = go.transform;
            return (Animation)go.AddComponentOfType(typeof(Animation));
        }

        // Moves the arm's x from `from` to `to` over one second.
        private static AnimationClip Clip(float from, float to)
        {
            AnimationClip clip = new AnimationClip();
            clip.SetCurve("Arm", typeof(Transform), "localPosition.x", new AnimationCurve(new Keyframe(0, from), new Keyframe(1, to)));
            return clip;
        }

        public static void ClipsReportTheirRangeRateAndBounds()
        {
            AnimationClip clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localPosition.x", new AnimationCurve(new Keyframe(0.5f, 0), new Keyframe(2, 1)));
            Assert.AreEqual(0.5f, clip.startTime, "start");
            Assert.AreEqual(2.0f, clip.stopTime, "stop");
            // The length reads the stop time.
            Assert.AreEqual(2.0f, clip.length, "length");
            clip.frameRate = 24;
            Assert.AreEqual(24.0f, clip.frameRate, "frame rate");
            Bounds bounds = new Bounds(new Vector3(1, 2, 3), new Vector3(4, 4, 4));
            clip.localBounds = bounds;
            Assert.AreEqual(bounds.center, clip.localBounds.center, "bounds");
            Assert.Throws<NullReferenceException>(() => clip.SetCurve("", null, "x", null), "null type");
        }

        public static void OverloadsPassTheirDefaults()
        {
            Animation animation = Animated("defaults");
            animation.AddClip(Clip(0, 1), "A");
            animation.AddClip(Clip(2, 3), "B");
            Assert.AreEqual(2, animation.GetClipCount(), "clips");
            animation.Play("A");
            Assert.IsTrue(animation.IsPlaying("A"), "playing A");
            animation.CrossFade("B");
            // A fade of 0.3 leaves A playing while it fades out.
            Assert.IsTrue(animation.IsPlaying("A"), "A fades out");
            Assert.IsTrue(animation["B"].enabled, "B fades in");
            animation.Stop();
            animation.Blend("A");
            Assert.IsTrue(animation["A"].enabled, "blend enables");
            AnimationState queued = animation.PlayQueued("B");
            Assert.IsNotNull(queued, "queued clone");
            Assert.AreEqual("B - Queued Clone", queued.name, "clone name");
            Assert.IsNotNull(animation.CrossFadeQueued("B"), "cross-fade queued clone");
            animation.Stop();
            Assert.IsFalse(animation.isPlaying, "stopped");
            Discard(animation);
        }

        private static void Discard(Animation animation)
        {
            VortaEngine.Object.DestroyImmediateNoFlag(animation.gameObject);
        }

        public static void TheEnumeratorStepsOverEveryState()
        {
            Animation animation = Animated("enumerated");
            for (int i = 0; i < 3; i++)
                animation.AddClip(Clip(i, i + 1), "S" + i);
            int count = 0;
            foreach (AnimationState state in animation)
            {
                Assert.IsTrue(state, "state " + count);
                count++;
            }
            Assert.AreEqual(3, count, "states");
            Assert.Throws<VortaException>(() => { object current = animation.GetEnumerator().Current; }, "before the first step");
            Discard(animation);
        }

        public static void ClipOfAStateAndItsRemoval()
        {
            Animation animation = Animated("clips");
            AnimationClip clip = Clip(0, 1);
            clip.name = "Flash";
            animation.AddClip(clip, "overlay");
            AnimationClip copy = animation.GetClipOfState("overlay");
            Assert.IsNotNull(copy, "clip of the state");
            Assert.IsTrue(copy != clip, "a copy under another name");
            Assert.IsNull(animation.GetClipOfState("missing"), "no such state");
            AnimationState state = animation["overlay"];
            animation.RemoveClip(copy);
            Assert.IsFalse(state, "the state went with its clip");
            Assert.Throws<NullReferenceException>(() => { float w = state.weight; }, "dead state");
            Assert.IsNotNull(clip, "the asset stays");
            Discard(animation);
        }

        public static void StateNormalisedTimeAndSpeedUseTheClipEnd()
        {
            Animation animation = Animated("normalised");
            AnimationClip clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localPosition.x", new AnimationCurve(new Keyframe(0, 0), new Keyframe(2, 1)));
            animation.AddClip(clip, "Two");
            AnimationState state = animation["Two"];
            state.normalizedTime = 0.5f;
            Assert.AreEqual(1.0f, state.time, "time");
            state.normalizedSpeed = 2;
            Assert.AreEqual(4.0f, state.speed, "speed");
            Assert.AreEqual(2.0f, state.length, "length");
            Assert.Throws<VortaException>(() => animation.GetStateAtIndex(1), "index past the states");
            Assert.AreEqual(0.0f, animation.localBounds.size.x, "component bounds read zero");
            Discard(animation);
        }

        public static void EventsAreCopiedWhenAddedAndOwnedByTheirScript()
        {
            AnimationEvent evt = new AnimationEvent();
            evt.time = 0.5f;
            evt.functionName = "OnHalf";
            evt.data = "x";
            Assert.AreEqual("x", evt.stringParameter, "data is the string parameter");
            evt.floatParameter = 2;
            evt.intParameter = 3;
            Assert.IsNull(evt.animationState, "no sender outside a call");
            AnimationClip clip = new AnimationClip();
            clip.AddEvent(evt);
            evt.time = 0.75f;
            Assert.AreEqual(0.5f, clip.stopTime, "the clip holds the event as added");
            Assert.Throws<NullReferenceException>(() => clip.AddEvent(null), "null event");
        }
    }
}
