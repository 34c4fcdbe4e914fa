using System;
using VortaEngine;

namespace VortaEngineTests
{
    // Replaces the "Arm" child of `root` in the phase it is told to (or when called): the old arm
    // is destroyed at once and a new one made under the same name, away from the clip's range.
    public class ArmReplacer : MonoBehaviour
    {
        public Transform root;
        public string phase = "";
        public Transform replacement;

        void Update() { if (phase == "Update") Replace(); }
        void LateUpdate() { if (phase == "LateUpdate") Replace(); }

        // The new arm is made before the old one goes, so that it cannot take the old one's
        // freed place (where a binding left behind would still reach it).
        public void Replace()
        {
            phase = "";
            GameObject arm = new GameObject("Spare");
            arm.transform.parent = root;
            arm.transform.localPosition = new Vector3(-5, 0, 0);
            VortaEngine.Object.DestroyImmediateNoFlag(root.Find("Arm").gameObject);
            arm.name = "Arm";
            replacement = arm.transform;
        }
    }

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

        // An animated arm destroyed between frames, by a script's Update before the animation or by
        // its LateUpdate after it: the next sample sees it gone and drives the new arm made under
        // its name, exactly as an untouched copy of the object is driven.
        public static void AnArmDestroyedInAnyPhaseIsSeenByTheNextSample()
        {
            foreach (string when in new[] { "between frames", "Update", "LateUpdate" })
            {
                ArmReplacer replacer = BehaviourProbe.Add<ArmReplacer>();
                var pair = new Animation[2];
                for (int i = 0; i < 2; i++)
                {
                    pair[i] = Animated(when + " " + i);
                    GameObject leg = new GameObject("Leg");
                    leg.transform.parent = pair[i].transform;
                    AnimationClip clip = Clip(0, 1);
                    clip.SetCurve("Leg", typeof(Transform), "localPosition.x", new AnimationCurve(new Keyframe(0, 10), new Keyframe(1, 11)));
                    clip.wrapMode = WrapMode.Loop;
                    pair[i].AddClip(clip, "Move");
                    pair[i].Play("Move");
                }
                Animation control = pair[0], animated = pair[1];
                BehaviourProbe.RunFrames(5);
                Assert.AreEqual(control.transform.Find("Arm").localPosition.x, animated.transform.Find("Arm").localPosition.x, when + ": before");
                replacer.root = animated.transform;
                if (when == "between frames")
                    replacer.Replace();
                else
                    replacer.phase = when;
                BehaviourProbe.RunFrames(1);
                Assert.IsNotNull(replacer.replacement, when + ": replaced");
                if (when == "LateUpdate")
                {
                    Assert.AreEqual(-5.0f, replacer.replacement.localPosition.x, when + ": made after this frame's sample");
                    BehaviourProbe.RunFrames(1);
                }
                float expected = control.transform.Find("Arm").localPosition.x;
                Assert.IsTrue(expected > 0.0f, when + ": the clip has moved the arm, " + expected);
                Assert.AreEqual(expected, replacer.replacement.localPosition.x, when + ": the new arm follows the clip");
                Assert.AreEqual(control.transform.Find("Leg").localPosition.x, animated.transform.Find("Leg").localPosition.x, when + ": the leg");
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(control.transform.Find("Arm").localPosition.x, replacer.replacement.localPosition.x, when + ": a frame later");
                Discard(control);
                Discard(animated);
                BehaviourProbe.DestroyGameObject(replacer);
            }
        }

        // A quad whose material's _Color.a falls from 1 to 0 over one second, drawn on the headless
        // device over blue beside a quad of the same shared material that no clip animates: with
        // the clip held at 0, 0.5 and 1 s, the player loop's animation update gives the faded quad
        // the curve's alpha on screen, and only that renderer's own copy of the material changes.
        public static void AColourCurveFadesOnlyItsRenderersMaterialCopyOnScreen()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            PictureCamera camera = null;
            GameObject faded = null, still = null;
            Material shared = null;
            try
            {
                shared = new Material(
                    "Shader \"Managed/FadeTint\" { Properties { _Color (\"c\", Color) = (1,0,0,1) } " +
                    "SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha " +
                    "SetTexture [_Dummy] { constantColor [_Color] combine constant } } } }");
                shared.SetColorByName("_Color", new Color(1, 0, 0, 1));
                faded = TintedQuad("Faded quad", -2, shared);
                still = TintedQuad("Still quad", 2, shared);
                AnimationClip clip = new AnimationClip();
                clip.SetCurve("", typeof(Material), "_Color.a", AnimationCurve.MakeLinear(0, 1, 1, 0));
                var animation = (Animation)faded.AddComponentOfType(typeof(Animation));
                animation.AddClip(clip, "Fade");
                animation.Play("Fade");
                AnimationState state = animation["Fade"];
                state.speed = 0;
                camera = new PictureCamera("Fade camera");
                foreach (float t in new[] { 0F, 0.5F, 1F })
                {
                    state.time = t;
                    BehaviourProbe.RunFrames(1);
                    Color32[] picture = camera.Render();
                    // Quad centres: x -2 and 2 are pixels 4 and 12 of the 16 x 8 picture.
                    Color32 left = picture[4 * 16 + 4], right = picture[4 * 16 + 12];
                    int red = (int)Math.Round(255 * (1 - t));
                    string what = "at " + t + " s: faded quad " + left + ", still quad " + right;
                    Assert.IsTrue(Math.Abs(left.r - red) <= 2 && left.g == 0 && Math.Abs(left.b - (255 - red)) <= 2, what);
                    Assert.IsTrue(right.r == 255 && right.g == 0 && right.b == 0, what);
                }
                var fadedRenderer = (Renderer)faded.GetComponent(typeof(Renderer));
                var stillRenderer = (Renderer)still.GetComponent(typeof(Renderer));
                Assert.IsTrue(fadedRenderer.sharedMaterial != shared, "the faded quad draws its own copy");
                Assert.AreEqual(0F, fadedRenderer.sharedMaterial.GetColorByName("_Color").a, "the copy holds the curve's last value");
                Assert.AreEqual(new Color(1, 0, 0, 1), shared.GetColorByName("_Color"), "the shared material is unchanged");
                Assert.IsTrue(stillRenderer.sharedMaterial == shared, "the other quad still draws the shared material");
            }
            finally
            {
                if (camera != null)
                    camera.Destroy();
                VortaEngine.Object.DestroyImmediate(faded, false);
                VortaEngine.Object.DestroyImmediate(still, false);
                VortaEngine.Object.DestroyImmediate(shared, false);
                GraphicsProbe.CloseDevice();
            }
        }

        // A 2 x 2 quad at (x, 0) drawing the material.
        private static GameObject TintedQuad(string name, float x, Material material)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.position = new Vector3(x, 0, 0);
            gameObject.transform.localScale = new Vector3(2, 2, 1);
            var renderer = gameObject.AddComponent("MeshRenderer") as Renderer;
            GraphicsProbe.AddQuad(gameObject);
            renderer.sharedMaterial = material;
            return gameObject;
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
