using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Plays a state-machine controller on its game object. Names of states and parameters are
    // turned into hashes by StringToHash; a normalized time of minus infinity asks for no
    // particular time, layer -1 for the first layer that holds the state. A parameter that is
    // missing, of another type or driven by a curve is reported as a warning while logWarnings is
    // on, and the operation does nothing (getters then give 0 or false). Components are made by
    // the engine.
    public sealed class Animator : Behaviour
    {
        public Animator()
        {
        }

        public extern bool isOptimizable { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isHuman { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool hasRootMotion { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float humanScale { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Vector3 deltaPosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Quaternion deltaRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Vector3 rootPosition
        {
            get { Vector3 value; INTERNAL_get_rootPosition(out value); return value; }
            set { INTERNAL_set_rootPosition(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_rootPosition(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_rootPosition(ref Vector3 value);

        public Quaternion rootRotation
        {
            get { Quaternion value; INTERNAL_get_rootRotation(out value); return value; }
            set { INTERNAL_set_rootRotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_rootRotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_rootRotation(ref Quaternion value);

        public extern bool applyRootMotion { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool animatePhysics { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool hasTransformHierarchy { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float gravityWeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Vector3 bodyPosition
        {
            get { Vector3 value; INTERNAL_get_bodyPosition(out value); return value; }
            set { INTERNAL_set_bodyPosition(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_bodyPosition(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_bodyPosition(ref Vector3 value);

        public Quaternion bodyRotation
        {
            get { Quaternion value; INTERNAL_get_bodyRotation(out value); return value; }
            set { INTERNAL_set_bodyRotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_bodyRotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_bodyRotation(ref Quaternion value);

        // Goals are kept only by a humanoid; elsewhere the setters do nothing and the getters give
        // (0, 0, 0), the identity and 0.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Vector3 GetIKPosition(AvatarIKGoal goal);

        public void SetIKPosition(AvatarIKGoal goal, Vector3 goalPosition)
        {
            INTERNAL_CALL_SetIKPosition(this, goal, ref goalPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetIKPosition(Animator self, AvatarIKGoal goal, ref Vector3 goalPosition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Quaternion GetIKRotation(AvatarIKGoal goal);

        public void SetIKRotation(AvatarIKGoal goal, Quaternion goalRotation)
        {
            INTERNAL_CALL_SetIKRotation(this, goal, ref goalRotation);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetIKRotation(Animator self, AvatarIKGoal goal, ref Quaternion goalRotation);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetIKPositionWeight(AvatarIKGoal goal);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetIKPositionWeight(AvatarIKGoal goal, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetIKRotationWeight(AvatarIKGoal goal);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetIKRotationWeight(AvatarIKGoal goal, float value);

        public void SetLookAtPosition(Vector3 lookAtPosition)
        {
            INTERNAL_CALL_SetLookAtPosition(this, ref lookAtPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetLookAtPosition(Animator self, ref Vector3 lookAtPosition);

        public void SetLookAtWeight(float weight)
        {
            SetLookAtWeight(weight, 0.0f, 1.0f, 0.0f, 0.5f);
        }

        public void SetLookAtWeight(float weight, float bodyWeight)
        {
            SetLookAtWeight(weight, bodyWeight, 1.0f, 0.0f, 0.5f);
        }

        public void SetLookAtWeight(float weight, float bodyWeight, float headWeight)
        {
            SetLookAtWeight(weight, bodyWeight, headWeight, 0.0f, 0.5f);
        }

        public void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight)
        {
            SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight, 0.5f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);

        public extern bool stabilizeFeet { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int layerCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string GetLayerName(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetLayerWeight(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetLayerWeight(int layerIndex, float weight);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationInfo[] GetCurrentAnimationClipState(int layerIndex);
        // Empty outside a transition.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationInfo[] GetNextAnimationClipState(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsInTransition(int layerIndex);

        public extern float feetPivotActive { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float pivotWeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Vector3 pivotPosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public void MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget targetBodyPart, MatchTargetWeightMask weightMask, float startNormalizedTime)
        {
            MatchTarget(matchPosition, matchRotation, targetBodyPart, weightMask, startNormalizedTime, 1.0f);
        }

        public void MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget targetBodyPart, MatchTargetWeightMask weightMask, float startNormalizedTime, float targetNormalizedTime)
        {
            INTERNAL_CALL_MatchTarget(this, ref matchPosition, ref matchRotation, targetBodyPart, ref weightMask, startNormalizedTime, targetNormalizedTime);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_MatchTarget(Animator self, ref Vector3 matchPosition, ref Quaternion matchRotation, AvatarTarget targetBodyPart, ref MatchTargetWeightMask weightMask, float startNormalizedTime, float targetNormalizedTime);

        public void InterruptMatchTarget()
        {
            InterruptMatchTarget(true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InterruptMatchTarget(bool completeMatch);

        public extern bool isMatchingTarget { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float speed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public void CrossFadeState(string stateName, float transitionDuration)
        {
            CrossFade(StringToHash(stateName), transitionDuration, -1, float.NegativeInfinity);
        }

        public void CrossFadeState(string stateName, float transitionDuration, int layer)
        {
            CrossFade(StringToHash(stateName), transitionDuration, layer, float.NegativeInfinity);
        }

        public void CrossFadeState(string stateName, float transitionDuration, int layer, float normalizedTime)
        {
            CrossFade(StringToHash(stateName), transitionDuration, layer, normalizedTime);
        }

        public void CrossFadeState(int stateNameHash, float transitionDuration)
        {
            CrossFade(stateNameHash, transitionDuration, -1, float.NegativeInfinity);
        }

        public void CrossFadeState(int stateNameHash, float transitionDuration, int layer)
        {
            CrossFade(stateNameHash, transitionDuration, layer, float.NegativeInfinity);
        }

        public void CrossFadeState(int stateNameHash, float transitionDuration, int layer, float normalizedTime)
        {
            CrossFade(stateNameHash, transitionDuration, layer, normalizedTime);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void CrossFade(int stateNameHash, float transitionDuration, int layer, float normalizedTime);

        public void PlayState(string stateName)
        {
            Play(StringToHash(stateName), -1, float.NegativeInfinity);
        }

        public void PlayState(string stateName, int layer)
        {
            Play(StringToHash(stateName), layer, float.NegativeInfinity);
        }

        public void PlayState(string stateName, int layer, float normalizedTime)
        {
            Play(StringToHash(stateName), layer, normalizedTime);
        }

        public void PlayState(int stateNameHash)
        {
            Play(stateNameHash, -1, float.NegativeInfinity);
        }

        public void PlayState(int stateNameHash, int layer)
        {
            Play(stateNameHash, layer, float.NegativeInfinity);
        }

        public void PlayState(int stateNameHash, int layer, float normalizedTime)
        {
            Play(stateNameHash, layer, normalizedTime);
        }

        // The first layer's time, whatever state it plays.
        public void SetBaseLayerTime(float normalizedTime)
        {
            Play(0, 0, normalizedTime);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Play(int stateNameHash, int layer, float normalizedTime);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTarget(AvatarTarget targetIndex, float targetNormalizedTime);
        public extern Vector3 targetPosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Quaternion targetRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // No transform is reported as driven by the animator.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsControlled(Transform transform);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsBoneTransform(Transform transform);
        public extern Transform avatarRoot { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Null unless the animator plays a humanoid that maps the bone.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform GetBoneTransform(HumanBodyBones humanBoneId);
        public extern AnimatorCullingMode cullingMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StartPlayback();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopPlayback();
        public extern float playbackTime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StartRecording(int frameCount);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopRecording();

        // The recorded span; setting either end changes nothing.
        public extern float recorderStartTime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float recorderStopTime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern RuntimeAnimatorController runtimeAnimatorController { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The standard CRC-32 of the name's UTF-8 bytes as a signed integer; 0 for null and "".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StringToHash(string name);

        public extern Avatar avatar { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public float GetFloatParameter(string name)
        {
            return GetFloatString(name);
        }

        public float GetFloatParameter(int id)
        {
            return GetFloatID(id);
        }

        public void SetFloatParameter(string name, float value)
        {
            SetFloatString(name, value);
        }

        public void SetFloatParameter(int id, float value)
        {
            SetFloatID(id, value);
        }

        // Moves the parameter towards the value by first-order smoothing over the damp time.
        public void SetFloatParameter(string name, float value, float dampTime, float deltaTime)
        {
            SetFloatStringDamp(name, value, dampTime, deltaTime);
        }

        public void SetFloatParameter(int id, float value, float dampTime, float deltaTime)
        {
            SetFloatIDDamp(id, value, dampTime, deltaTime);
        }

        public bool GetBoolParameter(string name)
        {
            return GetBoolString(name);
        }

        public bool GetBoolParameter(int id)
        {
            return GetBoolID(id);
        }

        public void SetBoolParameter(string name, bool value)
        {
            SetBoolString(name, value);
        }

        public void SetBoolParameter(int id, bool value)
        {
            SetBoolID(id, value);
        }

        public int GetIntegerParameter(string name)
        {
            return GetIntegerString(name);
        }

        public int GetIntegerParameter(int id)
        {
            return GetIntegerID(id);
        }

        public void SetIntegerParameter(string name, int value)
        {
            SetIntegerString(name, value);
        }

        public void SetIntegerParameter(int id, int value)
        {
            SetIntegerID(id, value);
        }

        public void RaiseTrigger(string name)
        {
            SetTriggerString(name);
        }

        public void RaiseTrigger(int id)
        {
            SetTriggerID(id);
        }

        public void ClearTrigger(string name)
        {
            ResetTriggerString(name);
        }

        public void ClearTrigger(int id)
        {
            ResetTriggerID(id);
        }

        public bool IsParameterCurveDriven(string name)
        {
            return IsParameterControlledByCurveString(name);
        }

        public bool IsParameterCurveDriven(int id)
        {
            return IsParameterControlledByCurveID(id);
        }

        // Vector and rotation parameters do not exist: they read as zero and the identity.
        public Vector3 GetVectorParameter(string name)
        {
            return Vector3.zero;
        }

        public Vector3 GetVectorParameter(int id)
        {
            return Vector3.zero;
        }

        public Quaternion GetRotationParameter(string name)
        {
            return Quaternion.identity;
        }

        public Quaternion GetRotationParameter(int id)
        {
            return Quaternion.identity;
        }

        public void SetVectorParameter(string name, Vector3 value)
        {
        }

        public void SetVectorParameter(int id, Vector3 value)
        {
        }

        public void SetRotationParameter(string name, Quaternion value)
        {
        }

        public void SetRotationParameter(int id, Quaternion value)
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetFloatString(string name, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetFloatID(int id, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern float GetFloatString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern float GetFloatID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetBoolString(string name, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetBoolID(int id, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool GetBoolString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool GetBoolID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetIntegerString(string name, int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetIntegerID(int id, int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern int GetIntegerString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern int GetIntegerID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetTriggerString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetTriggerID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void ResetTriggerString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void ResetTriggerID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool IsParameterControlledByCurveString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool IsParameterControlledByCurveID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetFloatStringDamp(string name, float value, float dampTime, float deltaTime);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetFloatIDDamp(int id, float value, float dampTime, float deltaTime);

        public extern bool layersAffectMassCenter { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float leftFeetBottomHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float rightFeetBottomHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // One update of this animator by the time step, both passes, outside the frame's own.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Update(float deltaTime);

        public extern bool isInManagerList { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool logWarnings { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool fireEvents { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
