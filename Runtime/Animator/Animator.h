#pragma once

#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Animator/kinetra/KinetraAllocator.h"
#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/UsageList.h"

#include <cstdint>
#include <vector>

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
    // Destroys the runtime set at once, unlinks the assets and clears the sampling set.
    void FreeRuntime();
    void DeferRuntimeChange(PendingRuntimeChange change);
    void ApplyTargetMatching(bool completeMatch);
    static void OnRendererEvent(void* userData, Object* renderer, int eventKind);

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
