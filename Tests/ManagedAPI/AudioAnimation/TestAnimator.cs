using System;
using System.Collections.Generic;
using VortaEngine;
using Object = VortaEngine.Object;

namespace VortaEngineTests
{
    // Puts the left hand on `goal` in the IK pass.
    public class HandReacher : MonoBehaviour
    {
        public Vector3 goal;
        public int calls;
        public float weightRead = -1.0f;
        public Vector3 goalRead;

        void OnAnimatorIK(int layer)
        {
            ++calls;
            Animator animator = (Animator)GetComponent(typeof(Animator));
            animator.SetIKPosition(AvatarIKGoal.LeftHand, goal);
            animator.SetIKPositionWeight(AvatarIKGoal.LeftHand, 1.0f);
            weightRead = animator.GetIKPositionWeight(AvatarIKGoal.LeftHand);
            goalRead = animator.GetIKPosition(AvatarIKGoal.LeftHand);
        }
    }

    // Destroys its own game object from the IK pass.
    public class SelfDestroyingIK : MonoBehaviour
    {
        void OnAnimatorIK(int layer)
        {
            Object.DestroyImmediate(gameObject, false);
        }
    }

    // Takes the root motion and clears another animator's controller.
    public class ControllerClearer : MonoBehaviour
    {
        public Animator other;
        public int calls;

        void OnAnimatorMove()
        {
            ++calls;
            other.runtimeAnimatorController = null;
        }
    }

    // An animation event that disables the animator playing it.
    public class AnimatorDisabler : MonoBehaviour
    {
        public int calls;

        void Stop()
        {
            ++calls;
            ((Animator)GetComponent(typeof(Animator))).enabled = false;
        }
    }

    public static class TestAnimator
    {
        private static readonly List<Object> s_Made = new List<Object>();

        // An animator on "Walker" with a child "Child", playing the probe's controller.
        private static Animator MakeAnimator(string name, RuntimeAnimatorController controller)
        {
            GameObject host = new GameObject(name);
            GameObject child = new GameObject("Child");
            child.transform.parent = host.transform;
            s_Made.Add(host);
            Animator animator = (Animator)host.AddComponentOfType(typeof(Animator));
            animator.runtimeAnimatorController = controller;
            return animator;
        }

        private static void Cleanup()
        {
            foreach (Object o in s_Made)
                if (o != null)
                    Object.DestroyImmediate(o, false);
            s_Made.Clear();
        }

        private static void Near(float expected, float actual, float tolerance, string what)
        {
            Assert.IsTrue(Math.Abs(expected - actual) <= tolerance, what + ": expected " + expected + ", got " + actual);
        }

        private static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Near(expected.x, actual.x, tolerance, what + ".x");
            Near(expected.y, actual.y, tolerance, what + ".y");
            Near(expected.z, actual.z, tolerance, what + ".z");
        }

        private static string Joined(List<string> lines)
        {
            return string.Join(" | ", lines.ToArray());
        }

        public static void StringToHashIsTheSignedCrc32OfTheUtf8Bytes()
        {
            // Expected values from Python's zlib.crc32 of the UTF-8 bytes, read as signed.
            object[][] cases = {
                new object[] { null, 0 },
                new object[] { "", 0 },
                new object[] { "a", -390611389 },
                new object[] { "Jump", 125937960 },
                new object[] { "Speed", -823668238 },
                new object[] { "Base.Idle", -1405706489 },
                new object[] { "L\u00e4ufer", -1171849743 },
                new object[] { "\u65e5\u672c", -944255540 },
                // An ASCII name is hashed whole; any other up to the first zero byte of its UTF-8.
                new object[] { "a\u0000b", 367556721 },
                new object[] { "\u00e4\u0000b", 1890972035 },
            };
            foreach (object[] c in cases)
                Assert.AreEqual((int)c[1], Animator.StringToHash((string)c[0]), "StringToHash(" + (c[0] ?? "null") + ")");
        }

        public static void ParametersGoByNameAndHashAndWarnOnlyWhileLogWarningsIsOn()
        {
            Animator animator = MakeAnimator("Walker", AnimatorProbe.MakeController(null));
            try
            {
                animator.SetFloatParameter("Speed", 2.5f);
                Assert.AreEqual(2.5f, animator.GetFloatParameter(Animator.StringToHash("Speed")), "float by name, read by hash");
                animator.SetIntegerParameter(Animator.StringToHash("Count"), 7);
                Assert.AreEqual(7, animator.GetIntegerParameter("Count"), "integer");
                animator.SetBoolParameter("Grounded", true);
                Assert.IsTrue(animator.GetBoolParameter("Grounded"), "bool");
                animator.RaiseTrigger("Jump");
                Assert.IsTrue(animator.GetBoolParameter("Jump"), "a raised trigger reads true");
                animator.ClearTrigger(Animator.StringToHash("Jump"));
                Assert.IsFalse(animator.GetBoolParameter("Jump"), "cleared");
                Assert.IsFalse(animator.IsParameterCurveDriven("Speed"), "no clip drives Speed");
                Assert.IsTrue(animator.IsParameterCurveDriven("Lean"), "a curve of Walk drives Lean");
                Assert.IsTrue(animator.IsParameterCurveDriven(Animator.StringToHash("Lean")), "by hash");
                animator.Update(0.1f);
                Assert.AreEqual(0.5f, animator.GetFloatParameter("Lean"), "the curve's value");
                List<string> driven = LogCapture.During(() => animator.SetFloatParameter("Lean", 2.0f));
                Assert.AreEqual(1, driven.Count, Joined(driven));
                Assert.Contains("Parameter 'Lean' is controlled by a curve.", driven[0], "a driven parameter refuses a set");
                Assert.AreEqual(0.5f, animator.GetFloatParameter("Lean"), "unchanged");

                // Damped: current + (target - current) * |dt| / (damp + |dt|); damp 0 sets at once.
                animator.SetFloatParameter("Speed", 0.0f);
                animator.SetFloatParameter("Speed", 10.0f, 1.0f, 1.0f);
                Near(5.0f, animator.GetFloatParameter("Speed"), 1e-6f, "half way");
                animator.SetFloatParameter(Animator.StringToHash("Speed"), 10.0f, 3.0f, -1.0f);
                Near(6.25f, animator.GetFloatParameter("Speed"), 1e-6f, "a negative step counts by its size");
                animator.SetFloatParameter("Speed", 1.0f, 0.0f, 1.0f);
                Assert.AreEqual(1.0f, animator.GetFloatParameter("Speed"), "damp time 0");

                // A failing getter gives 0 or false whatever the parameter holds.
                List<string> logged = LogCapture.During(() =>
                {
                    Assert.AreEqual(0, animator.GetIntegerParameter("Speed"), "wrong type");
                    Assert.AreEqual(0.0f, animator.GetFloatParameter("Nope"), "missing by name");
                    Assert.IsFalse(animator.GetBoolParameter(123), "missing by hash");
                    animator.SetFloatParameter("Count", 1.0f);
                });
                Assert.AreEqual(4, logged.Count, "one warning each: " + Joined(logged));
                Assert.Contains("Parameter type 'Speed' does not match.", logged[0], "wrong type");
                Assert.Contains("Parameter 'Nope' does not exist.", logged[1], "by name");
                Assert.Contains("Parameter 'Hash 123' does not exist.", logged[2], "by hash");
                Assert.Contains("Parameter type 'Count' does not match.", logged[3], "setter of the wrong type");
                Assert.AreEqual(7, animator.GetIntegerParameter("Count"), "the refused set left the value");

                animator.logWarnings = false;
                logged = LogCapture.During(() => animator.SetFloatParameter("Nope", 1.0f));
                Assert.AreEqual(0, logged.Count, "silent without logWarnings: " + Joined(logged));
                animator.logWarnings = true;

                // Vector and rotation parameters do not exist.
                animator.SetVectorParameter("Speed", new Vector3(1, 2, 3));
                animator.SetRotationParameter(1, new Quaternion(1, 0, 0, 0));
                Assert.AreEqual(Vector3.zero, animator.GetVectorParameter("Speed"), "vector");
                Assert.AreEqual(Vector3.zero, animator.GetVectorParameter(1), "vector by hash");
                Assert.AreEqual(Quaternion.identity, animator.GetRotationParameter("Speed"), "rotation");
                Assert.AreEqual(Quaternion.identity, animator.GetRotationParameter(1), "rotation by hash");

                Animator loose = MakeAnimator("Loose", null);
                logged = LogCapture.During(() =>
                {
                    loose.SetFloatParameter("Speed", 1.0f);
                    Assert.IsFalse(loose.GetBoolParameter("Grounded"), "an unbound getter gives false");
                });
                Assert.AreEqual(2, logged.Count, Joined(logged));
                Assert.Contains("Animator has not been initialized.", logged[0], "unbound");
            }
            finally
            {
                Cleanup();
            }
        }

        public static void StatesLayersAndTransitionsAsTheRecordsReportThem()
        {
            Animator animator = MakeAnimator("Walker", AnimatorProbe.MakeController(null));
            try
            {
                Assert.AreEqual(1, animator.layerCount, "layerCount");
                Assert.AreEqual("Base", animator.GetLayerName(0), "layer name");
                Assert.AreEqual(1.0f, animator.GetLayerWeight(0), "layer weight");
                animator.Update(0.1f);

                AnimatorStateInfo idle = animator.GetCurrentAnimatorStateInfo(0);
                Assert.AreEqual(Animator.StringToHash("Base.Idle"), idle.nameHash, "nameHash is the path's hash");
                Assert.IsTrue(idle.MatchesName("Idle") && idle.MatchesName("Base.Idle"), "short name and path");
                Assert.IsFalse(idle.MatchesName("Run"), "another state");
                Assert.IsTrue(idle.MatchesTag("Calm"), "tag");
                Assert.AreEqual(Animator.StringToHash("Calm"), idle.tagHash, "tagHash");
                Assert.IsTrue(idle.IsLooping(), "loops");
                Assert.AreEqual(1.0f, idle.length, "length");
                Near(0.1f, idle.normalizedTime, 1e-5f, "normalizedTime");
                Near(0.1f, animator.transform.Find("Child").localPosition.x, 1e-5f, "the clip moved the child");

                AnimationInfo[] clips = animator.GetCurrentAnimationClipState(0);
                Assert.AreEqual(1, clips.Length, "one clip");
                Assert.AreEqual("Walk", clips[0].clip.name, "its clip");
                Assert.AreEqual(1.0f, clips[0].weight, "its weight");
                Assert.IsTrue(ReferenceEquals(clips[0].clip, animator.GetCurrentAnimationClipState(0)[0].clip), "one handle per clip");
                Assert.AreEqual(0, animator.GetNextAnimationClipState(0).Length, "no next state outside a transition");
                Assert.AreEqual(default(AnimatorTransitionInfo), animator.GetAnimatorTransitionInfo(0), "no transition");
                Assert.IsNull(default(AnimationInfo).clip, "a default record has no clip");
                Assert.AreEqual(0.0f, default(AnimationInfo).weight, "and weight 0");

                // A bad layer: zeroed records and the error.
                List<string> logged = LogCapture.During(() =>
                {
                    Assert.AreEqual(default(AnimatorStateInfo), animator.GetCurrentAnimatorStateInfo(99), "layer 99");
                    Assert.AreEqual(default(AnimatorStateInfo), animator.GetNextAnimatorStateInfo(-2), "layer -2");
                });
                Assert.AreEqual(2, logged.Count, Joined(logged));
                Assert.Contains("Invalid Layer Index", logged[0], "the error");

                animator.RaiseTrigger("Jump");
                animator.Update(0.1f);
                Assert.IsTrue(animator.IsInTransition(0), "Jump starts the transition");
                AnimatorTransitionInfo go = animator.GetAnimatorTransitionInfo(0);
                Assert.IsTrue(go.MatchesUserName("Go"), "the user's name");
                Assert.IsTrue(go.MatchesName("Base.Idle -> Base.Run"), "its own name");
                Assert.AreEqual(Animator.StringToHash("Go"), go.userNameHash, "userNameHash");
                Assert.IsTrue(animator.GetNextAnimatorStateInfo(0).MatchesName("Run"), "next state");
                AnimationInfo[] next = animator.GetNextAnimationClipState(0);
                Assert.AreEqual(1, next.Length, "the next state's clip");
                Assert.AreEqual("Pose", next[0].clip.name, "Pose");
                Near(1.0f, next[0].weight + animator.GetCurrentAnimationClipState(0)[0].weight, 1e-5f, "the shares add up");

                // A name alone: layer -1 and minus infinity, so the current state stays where it is.
                animator.PlayState("Idle", 0, 0.0f);
                animator.Update(0.01f);
                animator.Update(0.1f);
                float before = animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
                animator.PlayState("Idle");
                animator.Update(0.1f);
                Near(before + 0.1f, animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1e-4f, "not restarted");
                // The change takes the next evaluation and is complete at the one after it.
                animator.PlayState(Animator.StringToHash("Run"), -1, 0.5f);
                animator.Update(0.01f);
                animator.Update(0.01f);
                Assert.IsTrue(animator.GetCurrentAnimatorStateInfo(0).MatchesName("Run"), "played by hash");
                Near(0.52f, animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1e-4f, "from the time given");
                animator.SetBaseLayerTime(0.25f);
                animator.Update(0.01f);
                animator.Update(0.01f);
                Assert.IsTrue(animator.GetCurrentAnimatorStateInfo(0).MatchesName("Run"), "the same state");
                Near(0.26f, animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1e-4f, "the base layer's time");
                animator.CrossFadeState("Run", 0.5f);
                animator.Update(0.01f);
                Assert.IsFalse(animator.IsInTransition(0), "no cross-fade to the current state without a time");
                animator.CrossFadeState("Idle", 0.5f);
                animator.Update(0.01f);
                Assert.IsTrue(animator.IsInTransition(0) && animator.GetNextAnimatorStateInfo(0).MatchesName("Idle"), "cross-fading");

                logged = LogCapture.During(() => animator.PlayState("Nope"));
                Assert.AreEqual(2, logged.Count, Joined(logged));
                Assert.Contains("Animator.GotoState: State could not be found", logged[0], "no layer has it");
                Assert.Contains("Invalid Layer Index", logged[1], "and so no layer");
                animator.SetLayerWeight(0, 0.5f);
                Assert.AreEqual(0.5f, animator.GetLayerWeight(0), "layer weight set");

                // A record outlives its clip: it then gives null, and the handle had before is null.
                AnimationInfo held = animator.GetCurrentAnimationClipState(0)[0];
                AnimationClip handle = held.clip;
                Assert.IsNotNull(handle, "the clip before");
                Object.DestroyImmediate(handle, false);
                Assert.IsTrue(held.clip == null, "no clip after its destruction");
                Assert.IsTrue(handle == null, "the old handle compares equal to null");
            }
            finally
            {
                Cleanup();
            }
        }

        public static void PropertiesAndSettingsOfAGenericAnimator()
        {
            RuntimeAnimatorController controller = AnimatorProbe.MakeController(null);
            Animator animator = MakeAnimator("Walker", controller);
            try
            {
                Transform child = animator.transform.Find("Child");
                Assert.IsTrue(ReferenceEquals(controller, animator.runtimeAnimatorController), "controller");
                Assert.IsNull(animator.avatar, "no avatar");
                Assert.IsFalse(animator.isOptimizable, "isOptimizable");
                Assert.IsFalse(animator.isHuman, "isHuman");
                Assert.IsFalse(animator.hasRootMotion, "hasRootMotion");
                Assert.AreEqual(1.0f, animator.humanScale, "humanScale");
                Assert.AreEqual(0.0f, animator.leftFeetBottomHeight, "leftFeetBottomHeight");
                Assert.AreEqual(0.0f, animator.rightFeetBottomHeight, "rightFeetBottomHeight");
                Assert.IsFalse(animator.IsControlled(child), "IsControlled");
                Assert.IsFalse(animator.IsControlled(animator.transform), "IsControlled of the root");
                Assert.IsNull(animator.GetBoneTransform(HumanBodyBones.Hips), "no human bones");
                Assert.IsFalse(animator.IsBoneTransform(null), "null");
                Assert.IsTrue(animator.avatarRoot == animator.transform, "avatarRoot");
                Assert.IsTrue(animator.hasTransformHierarchy, "hasTransformHierarchy");
                Assert.IsTrue(animator.isInManagerList, "listed while enabled with a controller");
                animator.enabled = false;
                Assert.IsFalse(animator.isInManagerList, "not while disabled");
                animator.enabled = true;

                Assert.AreEqual(1.0f, animator.speed, "speed");
                animator.speed = 0.5f;
                Assert.AreEqual(0.5f, animator.speed, "speed set");
                animator.speed = 1.0f;
                Assert.IsTrue(animator.applyRootMotion, "applyRootMotion");
                animator.applyRootMotion = false;
                Assert.IsFalse(animator.applyRootMotion, "applyRootMotion set");
                animator.animatePhysics = true;
                Assert.IsTrue(animator.animatePhysics && animator.isInManagerList, "moved to the physics list");
                animator.animatePhysics = false;
                Assert.AreEqual(AnimatorCullingMode.AlwaysAnimate, animator.cullingMode, "cullingMode");
                animator.cullingMode = AnimatorCullingMode.BasedOnRenderers;
                Assert.AreEqual(AnimatorCullingMode.BasedOnRenderers, animator.cullingMode, "cullingMode set");
                animator.cullingMode = AnimatorCullingMode.AlwaysAnimate;
                animator.fireEvents = false;
                Assert.IsFalse(animator.fireEvents, "fireEvents");
                animator.fireEvents = true;
                animator.stabilizeFeet = true;
                Assert.IsTrue(animator.stabilizeFeet, "stabilizeFeet");
                animator.layersAffectMassCenter = true;
                Assert.IsTrue(animator.layersAffectMassCenter, "layersAffectMassCenter");
                animator.feetPivotActive = 0.25f;
                Assert.AreEqual(0.25f, animator.feetPivotActive, "feetPivotActive");

                // The recorder's span is its own.
                Assert.AreEqual(-1.0f, animator.recorderStartTime, "nothing recorded");
                animator.recorderStartTime = 5.0f;
                animator.recorderStopTime = 6.0f;
                Assert.AreEqual(-1.0f, animator.recorderStartTime, "set_recorderStartTime does nothing");
                Assert.AreEqual(-1.0f, animator.recorderStopTime, "set_recorderStopTime does nothing");
                animator.StartRecording(0);
                animator.Update(0.1f);
                animator.Update(0.1f);
                animator.StopRecording();
                Assert.AreEqual(0.0f, animator.recorderStartTime, "recorded from 0");
                Near(0.1f, animator.recorderStopTime, 1e-6f, "to the last frame");
                animator.StartPlayback();
                animator.playbackTime = 0.0f;
                Assert.AreEqual(0.0f, animator.playbackTime, "playbackTime");
                animator.StopPlayback();

                // Goals and body belong to a humanoid: here they answer their defaults.
                animator.SetIKPosition(AvatarIKGoal.LeftHand, new Vector3(1, 2, 3));
                animator.SetIKPositionWeight(AvatarIKGoal.LeftHand, 1.0f);
                Assert.AreEqual(Vector3.zero, animator.GetIKPosition(AvatarIKGoal.LeftHand), "GetIKPosition");
                Assert.AreEqual(0.0f, animator.GetIKPositionWeight(AvatarIKGoal.LeftHand), "GetIKPositionWeight");
                Assert.AreEqual(Quaternion.identity, animator.bodyRotation, "bodyRotation");
                Assert.AreEqual(Vector3.zero, animator.deltaPosition, "no root motion in a generic clip without it");
                Assert.AreEqual(Quaternion.identity, animator.deltaRotation, "nor a turn");
                Assert.IsFalse(animator.IsParameterCurveDriven(Animator.StringToHash("Speed")), "by hash");
                Assert.IsFalse(animator.isMatchingTarget, "isMatchingTarget");

                animator.runtimeAnimatorController = null;
                Assert.IsNull(animator.runtimeAnimatorController, "cleared");
                Assert.IsFalse(animator.isInManagerList, "unlisted without a controller");
                Assert.AreEqual(0, animator.layerCount, "unbound");
            }
            finally
            {
                Cleanup();
            }

            // A destroyed animator raises.
            Animator gone = MakeAnimator("Gone", controller);
            Cleanup();
            bool raised = false;
            try
            {
                gone.speed = 2.0f;
            }
            catch (NullReferenceException)
            {
                raised = true;
            }
            Assert.IsTrue(raised, "a destroyed receiver raises");
        }

        // A step or a speed that is not finite would make every state time and written transform
        // NaN for good: both are refused with an error, and the animator plays on as before.
        public static void NonFiniteStepsAndSpeedsAreRefusedAndTheAnimatorPlaysOn()
        {
            RuntimeAnimatorController controller = AnimatorProbe.MakeController(null);
            try
            {
                foreach (float value in new float[] { float.NaN, float.PositiveInfinity, float.NegativeInfinity })
                {
                    Animator animator = MakeAnimator("Walker", controller);
                    Transform child = animator.transform.Find("Child");
                    animator.Update(0.1f);
                    List<string> logged = LogCapture.During(() => animator.Update(value));
                    Assert.AreEqual(1, logged.Count, "a step of " + value + ": one message, got " + Joined(logged));
                    Assert.IsTrue(logged[0].StartsWith("Error:Animator.Update"), "a step of " + value + ": " + logged[0]);
                    logged = LogCapture.During(() => animator.speed = value);
                    Assert.AreEqual(1, logged.Count, "a speed of " + value + ": one message, got " + Joined(logged));
                    Assert.IsTrue(logged[0].StartsWith("Error:Animator.speed"), "a speed of " + value + ": " + logged[0]);
                    Assert.AreEqual(1.0f, animator.speed, "the speed kept after " + value);
                    Near(0.1f, child.localPosition.x, 1e-5f, "not stepped by " + value);
                    animator.Update(0.1f);
                    Near(0.2f, child.localPosition.x, 1e-5f, "a later step after " + value);
                    Near(0.2f, animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1e-5f, "the state time after " + value);
                }
            }
            finally
            {
                Cleanup();
            }
        }

        public static void AHumanoidAnswersForItsBonesAndItsIKHandlerPutsTheHandOnTheGoal()
        {
            Avatar avatar;
            GameObject rig = AnimatorProbe.MakeHumanoid(out avatar);
            s_Made.Add(rig);
            try
            {
                Assert.IsNotNull(avatar, "the rig's avatar");
                Animator animator = (Animator)rig.AddComponentOfType(typeof(Animator));
                animator.avatar = avatar;
                HandReacher reacher = (HandReacher)rig.AddComponentOfType(typeof(HandReacher));
                animator.runtimeAnimatorController = AnimatorProbe.MakeController(null);
                Assert.IsTrue(ReferenceEquals(avatar, animator.avatar), "avatar");
                Assert.IsTrue(animator.isHuman && animator.isOptimizable, "humanoid");
                Assert.IsTrue(animator.humanScale > 0.0f && animator.humanScale != 1.0f, "its scale: " + animator.humanScale);
                Assert.IsTrue(animator.leftFeetBottomHeight > 0.0f, "left foot height " + animator.leftFeetBottomHeight);
                Assert.IsTrue(animator.rightFeetBottomHeight > 0.0f, "right foot height " + animator.rightFeetBottomHeight);

                Transform hand = animator.GetBoneTransform(HumanBodyBones.LeftHand);
                Assert.IsNotNull(hand, "the left hand");
                Assert.AreEqual("LeftHand", hand.name, "by the rig's name");
                Assert.IsTrue(animator.IsBoneTransform(hand), "a bone");
                Assert.IsFalse(animator.IsControlled(hand), "never controlled");
                Assert.IsNull(animator.GetBoneTransform(HumanBodyBones.RightLittleDistal), "a bone the rig lacks");
                Assert.IsNull(animator.GetBoneTransform(HumanBodyBones.LastBone), "not a bone");

                animator.Update(0.1f);
                Vector3 goal = hand.position + new Vector3(0.0335f, 0.0f, 0.125f);
                reacher.goal = goal;
                animator.Update(0.1f);
                Assert.AreEqual(1, reacher.calls - 1, "one IK call per update");
                Near(goal, hand.position, 1e-3f, "the hand on its goal");
                Near(goal, reacher.goalRead, 1e-6f, "the goal as set");
                Assert.AreEqual(1.0f, reacher.weightRead, "its weight as set");

                animator.SetLookAtWeight(0.5f);
                animator.SetLookAtPosition(new Vector3(0, 1, 1));
                Quaternion turned = new Quaternion(0.0f, 0.38268343f, 0.0f, 0.92387953f);
                animator.SetIKRotation(AvatarIKGoal.RightHand, turned);
                Quaternion back = animator.GetIKRotation(AvatarIKGoal.RightHand);
                Near(1.0f, Math.Abs(Quaternion.Dot(back, turned)), 1e-5f, "a rotation goal comes back");
                animator.SetIKRotationWeight(AvatarIKGoal.RightHand, 0.75f);
                Assert.AreEqual(0.75f, animator.GetIKRotationWeight(AvatarIKGoal.RightHand), "rotation weight");
                List<string> logged = LogCapture.During(() =>
                {
                    animator.SetIKPosition((AvatarIKGoal)4, Vector3.zero);
                    animator.SetTarget((AvatarTarget)6, 0.5f);
                    animator.SetTarget(AvatarTarget.LeftHand, 0.5f);
                });
                Assert.AreEqual(2, logged.Count, Joined(logged));
                Assert.Contains("Invalid Goal Index", logged[0], "goal 4");
                Assert.Contains("Invalid Target Index", logged[1], "target 6");

                // Body and root placement, as stored.
                animator.bodyPosition = new Vector3(0.0f, 1.0f, 0.5f);
                Assert.AreEqual(new Vector3(0.0f, 1.0f, 0.5f), animator.bodyPosition, "bodyPosition");
                animator.bodyRotation = turned;
                Near(1.0f, Math.Abs(Quaternion.Dot(turned, animator.bodyRotation)), 1e-5f, "bodyRotation");
                animator.rootPosition = new Vector3(1.0f, 2.0f, 3.0f);
                Assert.AreEqual(new Vector3(1.0f, 2.0f, 3.0f), animator.rootPosition, "rootPosition");
                animator.rootRotation = turned;
                Near(1.0f, Math.Abs(Quaternion.Dot(turned, animator.rootRotation)), 1e-5f, "rootRotation");
            }
            finally
            {
                Cleanup();
            }
        }

        // The overloads' defaults as the engine receives them: look-at weights, the match's end at
        // normalized time 1 and the interrupt that completes the match.
        public static void TheOverloadsPassTheirDefaultsToTheEngine()
        {
            Avatar avatar;
            GameObject rig = AnimatorProbe.MakeHumanoid(out avatar);
            s_Made.Add(rig);
            try
            {
                Animator animator = (Animator)rig.AddComponentOfType(typeof(Animator));
                animator.avatar = avatar;
                animator.runtimeAnimatorController = AnimatorProbe.MakeController(null);
                animator.Update(0.1f);

                // (clamp, weight x body, weight x head, weight x eyes)
                Action[] calls = {
                    () => animator.SetLookAtWeight(0.5f),
                    () => animator.SetLookAtWeight(0.5f, 1.0f),
                    () => animator.SetLookAtWeight(0.5f, 1.0f, 0.2f),
                    () => animator.SetLookAtWeight(0.5f, 1.0f, 0.2f, 0.8f),
                    () => animator.SetLookAtWeight(0.5f, 1.0f, 0.2f, 0.8f, 0.9f),
                };
                Vector4[] expected = {
                    new Vector4(0.5f, 0.0f, 0.5f, 0.0f),
                    new Vector4(0.5f, 0.5f, 0.5f, 0.0f),
                    new Vector4(0.5f, 0.5f, 0.1f, 0.0f),
                    new Vector4(0.5f, 0.5f, 0.1f, 0.4f),
                    new Vector4(0.9f, 0.5f, 0.1f, 0.4f),
                };
                for (int i = 0; i < calls.Length; ++i)
                {
                    calls[i]();
                    Vector4 weights;
                    AnimatorProbe.GetLookAtWeights(animator, out weights);
                    for (int lane = 0; lane < 4; ++lane)
                        Near(expected[i][lane], weights[lane], 1e-6f, "SetLookAtWeight with " + (i + 1) + " arguments, lane " + lane);
                }

                // Without a target time the match ends at normalized time 1.
                Transform root = rig.transform;
                Vector3 target = new Vector3(0.4f, 0.0f, -0.3f);
                MatchTargetWeightMask all = new MatchTargetWeightMask(Vector3.one, 0.0f);
                Assert.AreEqual(Vector3.one, all.positionWeights, "positionWeights");
                Assert.AreEqual(0.0f, all.rotationWeight, "rotationWeight");
                animator.MatchTarget(target, Quaternion.identity, AvatarTarget.Root, all, 0.2f);
                Assert.IsTrue(animator.isMatchingTarget, "matching");
                while (animator.GetCurrentAnimatorStateInfo(0).normalizedTime < 0.7f)
                    animator.Update(0.05f);
                Assert.IsTrue(animator.isMatchingTarget, "still matching past 0.7");
                Assert.IsTrue(Math.Abs(root.position.x - target.x) > 0.01f, "not there yet: " + root.position.x);
                int guard = 0;
                while (animator.isMatchingTarget && ++guard < 40)
                    animator.Update(0.05f);
                Assert.IsFalse(animator.isMatchingTarget, "the match ended");
                Near(1.0f, animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.051f, "at normalized time 1");
                Near(target.x, root.position.x, 1e-3f, "root on the target, x");
                Near(target.z, root.position.z, 1e-3f, "root on the target, z");

                // Interrupting without an argument completes the match at the next update.
                Vector3 second = target + new Vector3(0.5f, 0.0f, 0.0f);
                float now = animator.GetCurrentAnimatorStateInfo(0).normalizedTime % 1.0f;
                animator.MatchTarget(second, Quaternion.identity, AvatarTarget.Root, all, now + 0.05f, now + 0.5f);
                animator.Update(0.05f);
                Assert.IsTrue(animator.isMatchingTarget, "a second match");
                animator.InterruptMatchTarget();
                animator.Update(0.05f);
                Assert.IsFalse(animator.isMatchingTarget, "completed");
                Near(second.x, root.position.x, 1e-3f, "snapped to the target");

                // Interrupting with false drops the match where it is.
                Vector3 third = second + new Vector3(0.5f, 0.0f, 0.0f);
                now = animator.GetCurrentAnimatorStateInfo(0).normalizedTime % 1.0f;
                animator.MatchTarget(third, Quaternion.identity, AvatarTarget.Root, all, now + 0.05f, now + 0.5f);
                animator.Update(0.05f);
                animator.InterruptMatchTarget(false);
                animator.Update(0.05f);
                Assert.IsFalse(animator.isMatchingTarget, "dropped");
                Assert.IsTrue(Math.Abs(root.position.x - third.x) > 0.1f, "not snapped: " + root.position.x);
            }
            finally
            {
                Cleanup();
            }
        }

        public static void AnOverrideControllerReplacesClipsByPairsAndRefusesABaseChainReturningToIt()
        {
            RuntimeAnimatorController hero = AnimatorProbe.MakeController(null);
            AnimationClip swim = AnimatorProbe.MakeClip("Swim");
            AnimatorOverrideController a = new AnimatorOverrideController();
            AnimatorOverrideController b = new AnimatorOverrideController();
            Animator animator = MakeAnimator("Walker", a);
            try
            {
                Assert.IsNull(a.runtimeAnimatorController, "no base yet");
                Assert.AreEqual(0, a.clipPairs.Length, "nothing to replace");
                a.runtimeAnimatorController = hero;
                Assert.IsTrue(ReferenceEquals(hero, a.runtimeAnimatorController), "the base");
                AnimationClip[] originals = a.GetOriginalClips();
                Assert.AreEqual(2, originals.Length, "the base's clips");
                Assert.AreEqual("Walk", originals[0].name, "Walk");
                Assert.AreEqual("Pose", originals[1].name, "Pose");
                Assert.IsNull(a.GetClipByName("Walk"), "a clip without an override entry");
                Assert.IsTrue(ReferenceEquals(originals[0], a.GetOverrideClips()[0]), "its override is the clip itself");
                Assert.IsNull(a.GetClipByName("Nope"), "a name the base lacks");

                a.SetClipByName("Walk", swim);
                Assert.IsTrue(ReferenceEquals(swim, a.GetClipByName("Walk")), "by name");
                Assert.IsTrue(ReferenceEquals(swim, a.GetClipByClip(originals[0])), "by clip");
                Assert.IsTrue(ReferenceEquals(swim, a.GetOverrideClips()[0]), "override clips");
                ClipOverridePair[] pairs = a.clipPairs;
                Assert.AreEqual(2, pairs.Length, "a pair per clip");
                Assert.IsTrue(ReferenceEquals(originals[0], pairs[0].originalClip) && ReferenceEquals(swim, pairs[0].overrideClip), "Walk by Swim");
                Assert.IsTrue(ReferenceEquals(originals[1], pairs[1].originalClip) && pairs[1].overrideClip == null, "Pose kept");
                Assert.IsNull(new ClipOverridePair().originalClip, "a new pair is empty");

                // The replaced clip is the one played: Swim moves the child three units a second.
                animator.Update(0.1f);
                Near(0.3f, animator.transform.Find("Child").localPosition.x, 1e-5f, "Swim sampled");

                // A later pair for the same clip wins; a null element raises after the pairs before it.
                ClipOverridePair clear = new ClipOverridePair();
                clear.originalClip = originals[0];
                ClipOverridePair pose = new ClipOverridePair();
                pose.originalClip = originals[1];
                pose.overrideClip = swim;
                a.clipPairs = new ClipOverridePair[] { pairs[0], clear, pose };
                Assert.IsTrue(ReferenceEquals(originals[0], a.GetClipByClip(originals[0])), "Walk cleared again");
                Assert.IsTrue(ReferenceEquals(swim, a.GetClipByName("Pose")), "Pose replaced");
                bool raised = false;
                try
                {
                    a.clipPairs = new ClipOverridePair[] { pairs[0], null };
                }
                catch (NullReferenceException)
                {
                    raised = true;
                }
                Assert.IsTrue(raised, "a null pair raises");
                Assert.IsTrue(ReferenceEquals(swim, a.GetClipByName("Walk")), "the pair before it was applied");
                raised = false;
                try
                {
                    a.clipPairs = null;
                }
                catch (NullReferenceException)
                {
                    raised = true;
                }
                Assert.IsTrue(raised, "a null array raises");

                // A -> B -> A: the last link is refused with an error and A keeps its base.
                b.runtimeAnimatorController = a;
                List<string> logged = LogCapture.During(() => a.runtimeAnimatorController = b);
                Assert.AreEqual(1, logged.Count, Joined(logged));
                Assert.Contains("chain of bases leads back", logged[0], "the refusal");
                Assert.IsTrue(logged[0].StartsWith("Error"), "an error: " + logged[0]);
                Assert.IsTrue(ReferenceEquals(hero, a.runtimeAnimatorController), "A keeps its base");
                logged = LogCapture.During(() => a.runtimeAnimatorController = a);
                Assert.AreEqual(1, logged.Count, "itself as its base: " + Joined(logged));
                animator.Update(0.1f);
                Assert.AreEqual(2, a.GetOriginalClips().Length, "A still plays its base");
            }
            finally
            {
                Cleanup();
                Object.DestroyImmediate(a, false);
                Object.DestroyImmediate(b, false);
            }
        }

        // Callbacks inside a pass change animators under the manager: each pass checks the
        // animators it still has to visit.
        public static void CallbacksThatDestroyClearOrDisableAnimatorsMidPassLeaveThePassSound()
        {
            RuntimeAnimatorController controller = AnimatorProbe.MakeController(null);
            try
            {
                // An IK handler destroying its own object.
                Avatar avatar;
                GameObject rig = AnimatorProbe.MakeHumanoid(out avatar);
                s_Made.Add(rig);
                Animator humanoid = (Animator)rig.AddComponentOfType(typeof(Animator));
                humanoid.avatar = avatar;
                rig.AddComponentOfType(typeof(SelfDestroyingIK));
                humanoid.runtimeAnimatorController = controller;
                Animator after = MakeAnimator("After", controller);
                AnimatorProbe.StepAnimators(new Animator[] { humanoid, after }, 0.1f);
                Assert.IsTrue(rig == null, "the rig destroyed itself");
                Near(0.1f, after.transform.Find("Child").localPosition.x, 1e-5f, "the next animator still played");

                // A root-motion handler clearing the next animator's controller.
                Animator first = MakeAnimator("First", controller);
                Animator second = MakeAnimator("Second", controller);
                ControllerClearer clearer = (ControllerClearer)first.gameObject.AddComponentOfType(typeof(ControllerClearer));
                clearer.other = second;
                AnimatorProbe.StepAnimators(new Animator[] { first, second }, 0.1f);
                Assert.AreEqual(1, clearer.calls, "OnAnimatorMove ran");
                Assert.IsNull(second.runtimeAnimatorController, "the second lost its controller");
                Assert.AreEqual(0, second.layerCount, "and is unbound after the pass");
                AnimatorProbe.StepAnimators(new Animator[] { first, second }, 0.1f);
                Assert.AreEqual(2, clearer.calls, "the next pass runs");

                // An event handler disabling its animator.
                Animator walker = MakeAnimator("Walker", AnimatorProbe.MakeController("Stop"));
                AnimatorDisabler disabler = (AnimatorDisabler)walker.gameObject.AddComponentOfType(typeof(AnimatorDisabler));
                AnimatorProbe.StepAnimators(new Animator[] { walker, after }, 0.01f);
                Assert.AreEqual(0, disabler.calls, "a first frame fires nothing");
                AnimatorProbe.StepAnimators(new Animator[] { walker, after }, 0.1f);
                Assert.AreEqual(1, disabler.calls, "the event fired");
                Assert.IsFalse(walker.enabled || walker.isInManagerList, "the animator is off");
                Near(0.21f, after.transform.Find("Child").localPosition.x, 1e-5f, "the other animator played on");
            }
            finally
            {
                Cleanup();
            }
        }
    }
}
