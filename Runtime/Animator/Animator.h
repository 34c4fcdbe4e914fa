#pragma once

#include "Runtime/Animator/AnimatorRecorder.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Animator/kinetra/KinetraAllocator.h"
#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/UsageList.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimationClip;
class Avatar;
class Renderer;
class RuntimeAnimatorController;
class Transform;
struct AnimationSetBindings;
struct AnimatorGenericBindingConstant;
struct SkeletonTransformBindings;

// An animator's run-time objects, all from one allocator; all null while unbound.
struct AnimatorRuntimeSet
{
    kinetra::avatar::AvatarConstant* m_AvatarConstant = nullptr;
    kinetra::avatar::AvatarInput* m_AvatarInput = nullptr;
    kinetra::avatar::AvatarOutput* m_AvatarOutput = nullptr;
    kinetra::avatar::AvatarMemory* m_AvatarMemory = nullptr;
    kinetra::avatar::AvatarWorkspace* m_AvatarWorkspace = nullptr; // holds the controller workspace
    const kinetra::controller::ControllerConstant* m_ControllerConstant = nullptr; // the controller's
    kinetra::controller::ControllerMemory* m_ControllerMemory = nullptr;
    kinetra::controller::AnimationSetMemory* m_AnimationSetMemory = nullptr;
    AnimatorGenericBindingConstant* m_GenericBindings = nullptr;
    SkeletonTransformBindings* m_SkeletonBindings = nullptr;
    std::uint32_t m_CompactMemorySize = 0;
    bool m_OwnsAvatarConstant = false; // made by the animator itself: there is no avatar asset

    bool IsBound() const { return m_AvatarMemory != nullptr && m_ControllerMemory != nullptr; }
};

// Plays a state-machine controller on its game object against an optional avatar, and owns the
// run-time objects that evaluate them, made lazily from the assets and dropped whenever an asset
// changes. Updated by the AnimatorManager's passes. Main thread, except inside those passes.
class Animator : public Behaviour
{
public:
    static constexpr int kClassID = 95;
    static constexpr std::uint32_t kSamplingChunkSize = 262144;

    enum CullingMode
    {
        kCullAlwaysAnimate = 0,
        kCullBasedOnRenderers = 1,
    };
    enum RecorderMode
    {
        kRecorderNormal = 0,
        kRecorderPlayback = 1,
        kRecorderRecording = 2,
    };

    Animator(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override {}
    void Reset() override;
    void Deactivate(int deactivateMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Binding.
    void CreateRuntime();
    void ClearRuntime();
    // Binds when unbound; whether the controller memory exists afterwards.
    bool EnsureRuntime();
    bool IsBound() const { return m_RuntimeSet.IsBound() && !m_RuntimeStale; }
    void InitializeAvatar(const kinetra::avatar::AvatarConstant* constant, kinetra::memory::Allocator& allocator,
                          AnimatorRuntimeSet& set);
    // False (the set keeps its avatar half only) when a record cannot be had.
    bool InitializeController(const kinetra::controller::ControllerConstant& constant,
                              const AnimationSetBindings& bindings, kinetra::memory::Allocator& allocator,
                              AnimatorRuntimeSet& set);
    Transform* GetAvatarRoot();
    // Samples an animator clip at `time` onto the hierarchy through a one-state controller made in
    // the sampling allocator: 1 when done, 0 for a legacy clip or one without muscle data (whose
    // legacy curves the caller samples).
    int SampleClipOnAnimator(AnimationClip& clip, float time);
    void TransformChanged(int changeMask);

    // Assets and settings (as the script API changes them).
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    bool GetLogWarnings() const { return m_LogWarnings; }
    void SetLogWarnings(bool on) { m_LogWarnings = on; }
    bool GetFireEvents() const { return m_FireEvents; }
    void SetFireEvents(bool on) { m_FireEvents = on; }
    void UpdateManagerRegistration();

    // Culling.
    void InitializeVisibilityCulling();
    void ClearCullingRenderers();
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    size_t GetCullingRendererCount() const { return m_CullingRenderers.size(); }

    // The animator's warnings, written only while its log-warnings flag is set.
    void Warn(const char* message) const;

    // What the passes read and write.
    AnimatorRuntimeSet& GetRuntimeSet() { return m_RuntimeSet; }
    int GetNormalListIndex() const { return m_NormalListIndex; }
    void SetNormalListIndex(int index) { m_NormalListIndex = index; }
    int GetPhysicsListIndex() const { return m_PhysicsListIndex; }
    void SetPhysicsListIndex(int index) { m_PhysicsListIndex = index; }
    bool IsListed() const { return m_NormalListIndex != -1 || m_PhysicsListIndex != -1; }
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    const Vector3f& GetPivotPosition() const { return m_PivotPosition; }
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    int GetRecorderMode() const { return m_RecorderMode; }
    // Whether the avatar asset is humanoid or has a root-motion bone.
    bool IsHumanAvatar() const;
    bool HasRootMotionAvatar() const;

    // Target matching as a script asks for it (positions and rotations in world space).
    void SetMatchTarget(int stateID, float startTime, const Vector3f& position, const Quaternionf& rotation,
                        const Vector3f& positionWeights, float rotationWeight);
    bool IsMatchingTarget() const { return m_MatchStartTime >= 0.0f; }
    void SetCompleteMatch() { m_CompleteMatch = true; }

    // The passes' steps for one animator (AnimatorManager runs them).
    void PrepareFrame(float deltaTime);
    void EvaluateFirstPass();
    void FireAnimationEvents();
    void ApplyRootMotion();
    void EvaluateAvatarPose();
    void EvaluateIK();
    // `owner` is the owner's Transform, found on the main thread.
    void WriteValues(Transform* owner);
    // Main thread, each after the animator was found alive: the steps may call scripts.
    void NotifyWrittenTransforms();
    void WriteGenericFloats();
    void WriteGenericPPtrs();
    void EndSecondPass(float deltaTime);
    // A change made from a callback inside a pass waits for its end; until then the animator
    // counts as unbound. Run by the manager after the pass.
    void ApplyPendingRuntimeChange();
    bool HasPendingRuntimeChange() const { return m_PendingRuntimeChange != kNoPendingChange; }
    // --- Script operations (AnimatorScriptOperations.cpp) ---
    // Every operation tolerates an unbound animator and answers its default then. Parameters,
    // state changes and goals act on the controller memory the avatar memory refers to: that is
    // the copy evaluation reads, also after the recorder has compacted the avatar memory.
    enum ParameterStatus
    {
        kParameterDone = 0,
        kParameterWrongType = 1,
        kParameterMissing = 2,
        kParameterNotInitialized = 3,
        kParameterControlledByCurve = 4,
        kParameterRefusedInPlayback = 5,
    };
    // A parameter's name identifier: the CRC-32 of its UTF-8 name; 0 for null or "".
    static std::uint32_t StringToHash(const char* name);
    // `name` (may be null) names the parameter in warnings; without it they say "Hash <id>".
    int SetFloat(std::uint32_t id, float value, const char* name = nullptr);
    int SetFloatDamp(std::uint32_t id, float target, float dampTime, float deltaTime, const char* name = nullptr);
    int SetInteger(std::uint32_t id, int value, const char* name = nullptr);
    // Bools and triggers alike.
    int SetBool(std::uint32_t id, bool value, const char* name = nullptr);
    int SetTrigger(std::uint32_t id, const char* name = nullptr) { return SetBool(id, true, name); }
    int ResetTrigger(std::uint32_t id, const char* name = nullptr) { return SetBool(id, false, name); }
    // A getter whose status is not 0 leaves 0 or false in `value`.
    int GetFloat(std::uint32_t id, float& value, const char* name = nullptr) const;
    int GetInteger(std::uint32_t id, int& value, const char* name = nullptr) const;
    int GetBool(std::uint32_t id, bool& value, const char* name = nullptr) const;
    // 3 unbound, 2 missing, 4 controlled by a curve, else 0; only 3 and 2 warn.
    int ParameterControlledByCurve(std::uint32_t id, const char* name = nullptr) const;

    // Layers and states.
    bool ValidateLayer(int layer) const;
    int GetLayerCount() const;
    std::string GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    struct StateInfo
    {
        std::uint32_t m_Name = 0;
        std::uint32_t m_Path = 0;
        float m_NormalizedTime = 0.0f;
        float m_Length = 0.0f;
        std::uint32_t m_Tag = 0;
        bool m_Loop = false;
    };
    struct TransitionInfo
    {
        std::uint32_t m_Name = 0;
        std::uint32_t m_UserName = 0;
        float m_NormalizedTime = 0.0f;
    };
    StateInfo GetCurrentStateInfo(int layer) const;
    StateInfo GetNextStateInfo(int layer) const;
    TransitionInfo GetTransitionInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // A normalized time of minus infinity restarts the state unless it is current already.
    bool GotoState(int layer, std::uint32_t stateID, float normalizedTime, float transitionDuration,
                   float transitionTime);
    bool Play(std::uint32_t stateID, int layer, float normalizedTime)
    {
        return GotoState(layer, stateID, normalizedTime, 0.0f, 0.0f);
    }
    bool CrossFade(std::uint32_t stateID, float transitionDuration, int layer, float normalizedTime)
    {
        return GotoState(layer, stateID, normalizedTime, transitionDuration, 0.0f);
    }

    // The clips the layer's current (or, while in transition, next) state plays, with their weights.
    struct ClipState
    {
        PPtr<AnimationClip> m_Clip;
        float m_Weight = 0.0f;
    };
    std::vector<ClipState> GetClipStates(int layer, bool next) const;

    // Target matching from a script: target 0 root, 1 body, 2 to 5 the goals 0 to 3.
    void MatchTarget(const Vector3f& position, const Quaternionf& rotation, int targetIndex,
                     const Vector3f& positionWeights, float rotationWeight, float startTime, float targetTime);
    void InterruptMatchTarget(bool complete);
    // Bound and matching the state layer 0 plays now.
    bool IsMatchingTargetNow() const;
    void SetTarget(int targetIndex, float targetTime);
    // The stored target rotation, turned into the goal's frame for targets 2 to 5.
    Quaternionf GetTargetRotationOfTarget() const;

    // Goals 0 to 3 (left foot, right foot, left hand, right hand) and look-at. They live in the full
    // human pose, which only a humanoid avatar has: elsewhere setters do nothing and getters give
    // their defaults, without a message (a bad goal index is still an error).
    Vector3f GetIKPosition(int goal) const;
    void SetIKPosition(int goal, const Vector3f& position);
    Quaternionf GetIKRotation(int goal) const;
    void SetIKRotation(int goal, const Quaternionf& rotation);
    float GetIKPositionWeight(int goal) const;
    void SetIKPositionWeight(int goal, float weight);
    float GetIKRotationWeight(int goal) const;
    void SetIKRotationWeight(int goal, float weight);
    void SetLookAtPosition(const Vector3f& position);
    void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);
    Vector3f GetBodyPosition() const;
    void SetBodyPosition(const Vector3f& position);
    Quaternionf GetBodyRotation() const;
    void SetBodyRotation(const Quaternionf& rotation);
    Vector3f GetRootPosition() const;
    void SetRootPosition(const Vector3f& position);
    Quaternionf GetRootRotation() const;
    void SetRootRotation(const Quaternionf& rotation);
    float GetPivotWeight() const;
    float GetGravityWeight() const;
    float GetFeetPivotActive() const;
    void SetFeetPivotActive(float value);
    bool GetStabilizeFeet() const;
    void SetStabilizeFeet(bool value);
    bool GetLayersAffectMassCenter() const;
    void SetLayersAffectMassCenter(bool value);

    // Avatar and hierarchy as scripts see them; false, 1 or 0 without an avatar asset.
    bool IsOptimizable() const;
    float GetHumanScale() const;
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    // Whether the transform is one the bound skeleton writes: a node's transform with a hierarchy,
    // an exposed transform found by name without one. False while unbound or for null.
    bool IsBoneTransform(const Transform* transform) const;
    // The transform of a human bone (0 to 53) of a bound humanoid, or null.
    Transform* GetBoneTransform(int humanBone) const;
    // No transform is ever reported as driven by the animator.
    static bool IsControlled(const Transform*) { return false; }

    // --- Recorder (AnimatorRecorder.cpp) ---
    // Recording and playback copy the avatar memory into one compact block first; from then on
    // evaluation, the script operations and a GotoState reach the controller memory inside it.
    void StartRecording(int frameCount);
    void StopRecording();
    void StartPlayback();
    void StopPlayback();
    float GetPlaybackTime() const;
    void SetPlaybackTime(float time);
    float GetRecorderStartTime() const;
    float GetRecorderStopTime() const;
    void CompactAvatarMemory();
    void RecordFrame(float deltaTime);
    void PlaybackAtTime(float time);
    const AnimatorRecorder& GetRecorder() const { return m_Recorder; }

    // The controller workspace's per-pass flags.
    bool m_IKPassFlag = false;
    bool m_WritePassFlag = false;

protected:
    ~Animator() override;

private:
    enum PendingRuntimeChange
    {
        kNoPendingChange = 0,
        kPendingClear = 1,
        kPendingCreate = 2,
    };

    void ClearSamplingSet();
    // A humanoid sampling set writes the default human pose (every muscle 0) onto the skeleton's
    // transforms; any other set writes nothing.
    void PutIntoDefaultHumanPose(AnimatorRuntimeSet& set);
    // Destroys the runtime set at once, unlinks the assets and clears the sampling set.
    void FreeRuntime();
    void DeferRuntimeChange(PendingRuntimeChange change);
    void ApplyTargetMatching(bool completeMatch);
    static void OnRendererEvent(void* userData, Object* renderer, int eventKind);
    // The parameter's index among the values of its kind after the checks of a setter (`write`) or
    // a getter, warning about a failure; `types` are the accepted types (the second may be 0).
    int FindParameter(std::uint32_t id, bool write, const char* name, std::uint32_t type, std::uint32_t otherType,
                      std::uint32_t& index) const;
    void WarnParameter(int status, std::uint32_t id, const char* name) const;
    // The parameters' values and the layer's state machine memory evaluation reads; null when unbound.
    kinetra::animation::ValueArray* ParameterValues() const;
    kinetra::statemachine::StateMachineMemory* LayerMachineMemory(int layer) const;
    const kinetra::statemachine::StateMachineConstant* LayerMachineConstant(int layer) const;
    StateInfo StateInfoOf(int layer, bool next) const;
    kinetra::human::HumanPose* GoalPose(int goal) const;
    kinetra::human::HumanPose* FullHumanPose() const;

    int m_NormalListIndex = -1;
    int m_PhysicsListIndex = -1;
    bool m_Visible = false;
    int m_CullingMode = kCullAlwaysAnimate;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    kinetra::memory::KinetraAllocator m_RuntimeAllocator;
    AnimatorRuntimeSet m_RuntimeSet;
    kinetra::memory::ChainedAllocator m_SamplingAllocator{kSamplingChunkSize};
    AnimatorRuntimeSet m_SamplingSet;
    Vector3f m_DeltaPosition = Vector3f(0, 0, 0);
    Quaternionf m_DeltaRotation = Quaternionf(0, 0, 0, 1);
    Vector3f m_PivotPosition = Vector3f(0, 0, 0);
    Vector3f m_TargetPosition = Vector3f(0, 0, 0);
    Quaternionf m_TargetRotation = Quaternionf(0, 0, 0, 1);
    float m_MatchStartTime = -1.0f;
    int m_MatchState = -1;
    Vector3f m_MatchPosition = Vector3f(0, 0, 0);
    Quaternionf m_MatchRotation = Quaternionf(0, 0, 0, 1);
    Vector3f m_MatchPositionWeights = Vector3f(1, 1, 1);
    float m_MatchRotationWeight = 0.0f;
    bool m_CompleteMatch = false;
    bool m_ApplyRootMotion = true;
    bool m_AnimatePhysics = false;
    float m_Speed = 1.0f;
    bool m_LogWarnings = true;
    bool m_FireEvents = true;
    std::vector<Renderer*> m_CullingRenderers;
    UsageNode m_AvatarUser{this};
    UsageNode m_ControllerUser{this};
    int m_RecorderMode = kRecorderNormal;
    float m_PlaybackDelta = 0.0f;
    float m_PlaybackTime = 0.0f;
    bool m_HasTransformHierarchy = true;
    // Set by a change made inside a pass: the set may name freed assets until the pass ends.
    bool m_RuntimeStale = false;
    PendingRuntimeChange m_PendingRuntimeChange = kNoPendingChange;
    AnimatorRecorder m_Recorder{kMemAnimation};
};

// The transform below (or at) `transform` whose children best match the skeleton's nodes by name
// path (with a hierarchy) or by name (without); the earliest in pre-order among equal scores.
// Null when none scores.
Transform* FindAvatarRoot(const kinetra::skeleton::Skeleton& skeleton, const std::uint32_t* nameIDs,
                          Transform& transform, bool hasTransformHierarchy);

// The share of the remaining normalized time `remaining` to the match that a step of `deltaTime`
// seconds covers in a state of `duration` seconds (1 when nothing remains or the state has no length).
float TargetMatchFraction(float remaining, float deltaTime, float duration);

template <class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    // Not animatable: the three settings below.
    constexpr int kNotAnimatable = 0x800000;
    transfer.SetVersion(2);
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kNotAnimatable);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics", kNotAnimatable);
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kNotAnimatable);
}
