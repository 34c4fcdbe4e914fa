#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Animator/kinetra/Human.h"
#include "Runtime/Animator/kinetra/MathTypes.h"
#include "Runtime/Animator/kinetra/OffsetArray.h"
#include "Runtime/Animator/kinetra/OffsetPtr.h"
#include "Runtime/Animator/kinetra/RootMotion.h"
#include "Runtime/Animator/kinetra/Skeleton.h"
#include "Runtime/Animator/kinetra/StateMachine.h"
#include "Runtime/Animator/kinetra/ValueArray.h"

#include <cstdint>
#include <string>

// A character's body as the animator sees it, and the four records each animator keeps around it:
// what it asks of a frame (input), what lasts between frames (memory), scratch poses (workspace)
// and the frame's results (output).
namespace kinetra::controller
{
struct ControllerConstant;
struct ControllerMemory;
struct ControllerWorkspace;
} // namespace kinetra::controller

namespace kinetra::avatar
{
// Every skeleton, pose and the human it refers to live in the same constant block (or belong to
// whoever built the constant); the constant owns only its three index arrays.
struct alignas(16) AvatarConstant
{
    OffsetPtr<skeleton::Skeleton> m_AvatarSkeleton; // every transform, node 0 the root
    OffsetPtr<skeleton::SkeletonPose> m_AvatarSkeletonPose; // local pose the avatar was built from
    OffsetPtr<skeleton::SkeletonPose> m_DefaultPose;
    std::uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<std::uint32_t> m_SkeletonNameIDArray; // per node, the identifier of its name
    OffsetPtr<human::Human> m_Human;
    std::uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<std::int32_t> m_HumanSkeletonIndexArray; // per human node, the avatar node or -1
    std::uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<std::int32_t> m_HumanSkeletonReverseIndexArray; // per avatar node, the human node or -1
    std::int32_t m_RootMotionBoneIndex = -1;
    math::xform m_RootMotionBoneX;
    OffsetPtr<skeleton::Skeleton> m_RootMotionSkeleton; // avatar root (node 0) to the bone (last node)
    OffsetPtr<skeleton::SkeletonPose> m_RootMotionSkeletonPose;
    std::uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<std::int32_t> m_RootMotionSkeletonIndexArray; // per root-motion node, the avatar node or -1

    // A human whose skeleton has nodes: a generic avatar read from a stream has an empty one.
    bool IsHuman() const;
    bool HasRootMotion() const { return m_RootMotionBoneIndex != -1; }

    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_AvatarSkeleton, "m_AvatarSkeleton");
        transfer.Transfer(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        transfer.Transfer(m_DefaultPose, "m_DefaultPose");
        TransferCountedArray(transfer, m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray");
        transfer.Transfer(m_Human, "m_Human");
        TransferCountedArray(transfer, m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray,
                             "m_HumanSkeletonIndexArray");
        TransferCountedArray(transfer, m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndexArray,
                             "m_HumanSkeletonReverseIndexArray");
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(m_RootMotionSkeleton, "m_RootMotionSkeleton");
        transfer.Transfer(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
        TransferCountedArray(transfer, m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndexArray,
                             "m_RootMotionSkeletonIndexArray");
    }
};

// What the animator asks of one evaluation.
struct AvatarInput
{
    statemachine::GotoStateInfo* m_GotoStateInfos = nullptr; // one per layer, set by the animator
    float m_DeltaTime = 0.0f;     // seconds, already scaled by the animator's speed
    std::int32_t m_TargetIndex = -1; // the target-matching body part, 0 to 5
    float m_TargetTime = 1.0f;    // normalised time at which the target is reached
    float m_FeetPivotActive = 1.0f;
    bool m_StabilizeFeet = false;
    bool m_LayersAffectMassCenter = false;
};

// What lasts between evaluations; saved with the animator's state.
struct alignas(16) AvatarMemory
{
    OffsetPtr<controller::ControllerMemory> m_ControllerMemory; // destroyed by its own function
    math::xform m_AvatarX;   // the avatar root, advanced by root motion every frame
    math::xform m_LeftFootX; // the foot goals after the last inverse-kinematics pass
    math::xform m_RightFootX;
    math::float4 m_Pivot;
    float m_PivotWeight = 0.5f; // 0 the pivot at the left foot, 1 at the right
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

struct alignas(16) AvatarWorkspace
{
    // Of the human skeleton: scratch of the retargeting and the inverse kinematics.
    skeleton::SkeletonPose* m_BodySkeletonPoseLocal = nullptr;
    skeleton::SkeletonPose* m_BodySkeletonPoseGlobal = nullptr;
    skeleton::SkeletonPose* m_BodySkeletonPoseWorkspace = nullptr;
    // Of the root-motion skeleton.
    skeleton::SkeletonPose* m_RootMotionSkeletonPoseLocal = nullptr;
    skeleton::SkeletonPose* m_RootMotionSkeletonPoseGlobal = nullptr;
    human::HumanPose* m_HumanPoseReference = nullptr; // an additive layer's reference pose
    controller::ControllerWorkspace* m_ControllerWorkspace = nullptr; // set when a controller is bound
    math::xform m_AvatarX; // the avatar root after this frame's root motion
    // Largest left foot linear, left foot angular, right foot linear and right foot angular speed.
    math::float4 m_FootSpeeds;
    bool m_IKOnFeet = false;
};

struct AvatarOutput
{
    animation::ValueArray* m_Values = nullptr; // created by the animator for its bindings
    skeleton::SkeletonPose* m_SkeletonPoseOutput = nullptr;
    animation::MotionOutput* m_MotionOutput = nullptr;
    human::HumanPose* m_HumanPoseBase = nullptr; // the layers that move the root
    human::HumanPose* m_HumanPoseOutput = nullptr; // all layers
};

// The position, rotation and scale value bound to one skeleton node; -1 where none is.
struct NodeValueIndices
{
    std::int32_t m_PositionIndex = -1;
    std::int32_t m_RotationIndex = -1;
    std::int32_t m_ScaleIndex = -1;
};

// Each create result belongs to the caller and goes back through its destroy function on the same
// allocator; null when a block cannot be had, with everything it took given back. Destroy functions
// accept null and free exactly what their create function took.

// The constant refers to the given records (any may be null) and owns only the index arrays it
// builds between them: human to avatar and back for a human, root-motion skeleton to avatar for a
// generic avatar with a root-motion bone. The name identifiers and the root-motion pose are left to
// the caller.
AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* avatarSkeleton, skeleton::SkeletonPose* avatarSkeletonPose,
                                     skeleton::SkeletonPose* defaultPose, human::Human* human,
                                     skeleton::Skeleton* rootMotionSkeleton, std::int32_t rootMotionBoneIndex,
                                     const math::xform& rootMotionBoneX, memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);
AvatarInput* CreateAvatarInput(const AvatarConstant& constant, memory::Allocator& allocator);
// Also frees the goto-state requests the animator set.
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
// `keepsHierarchy`: the animator writes into its transform hierarchy, so a generic avatar needs no
// skeleton pose of its own.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool keepsHierarchy, memory::Allocator& allocator);
// Also destroys the values the animator set.
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

// Checks a constant read from outside before anything evaluates it: each skeleton's parents and
// axes, pose and identifier counts against node counts, and every human, hand, collider, index-map
// and root-motion index inside what it indexes or -1. False with the first fault in `error`.
bool ValidateAvatarConstant(const AvatarConstant& constant, std::string& error);

// Advances the memory's avatar root by the output motion's delta: its translation scaled by the
// human's scale for a human, as it is for a generic avatar with root motion; no change otherwise.
void UpdateAvatarRoot(const AvatarConstant& constant, const AvatarOutput& output, AvatarMemory& memory);

// The avatar passes after the controller's evaluation, for a human avatar (each does nothing for
// another, and the first two nothing without a controller constant). Nothing allocates.
// The human poses onto the human skeleton (the base pose placing the body, the full pose moving the
// bones when other layers do), then, when a state asked for it, the feet onto their goals.
void EvaluateAvatarPose(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                        AvatarMemory& memory, AvatarWorkspace& workspace,
                        const controller::ControllerConstant* controllerConstant);
// Solves the full pose's look-at and goals when any has weight, keeps the feet goals for the next
// frame's stabilisation, then clears every weight (they are asked for again each frame).
void EvaluateAvatarIK(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                      AvatarMemory& memory, AvatarWorkspace& workspace,
                      const controller::ControllerConstant* controllerConstant);
// Spreads the limbs' twist and writes the human skeleton's pose into the avatar's output pose,
// under the avatar root.
void EvaluateAvatarEnd(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                       AvatarMemory& memory, AvatarWorkspace& workspace);

// Fills the pose's nodes from `firstNode` on from the values, each part without a value from the
// fallback pose; nodes whose skip entry is not -1 are left as they are. `skip` may be null.
void ValuesToSkeletonPose(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& fallback,
                          const animation::ValueArray& values, const NodeValueIndices* indices,
                          skeleton::SkeletonPose& pose, const std::int32_t* skip, std::uint32_t firstNode);
// Writes each part of each node that has a value into the values.
void SkeletonPoseToValues(const skeleton::Skeleton& skeleton, const skeleton::SkeletonPose& pose,
                          const NodeValueIndices* indices, animation::ValueArray& values);

// Takes a generic avatar's root motion out of its root-motion bone's animated values: the bone's
// transform is re-expressed under a chain whose top is `rootX` instead of the avatar root, then
// the chain (with the identity at the top) is written back. `local` and `global` are poses of the
// root-motion skeleton (the avatar workspace's).
void RemoveRootMotionFromBone(const AvatarConstant& constant, const math::xform& rootX, animation::ValueArray& values,
                              const NodeValueIndices* indices, skeleton::SkeletonPose& local,
                              skeleton::SkeletonPose& global);
// For a generic avatar with root motion: the motion's start, stop and current transforms out of the
// loop start values, the loop stop values and the slot's values.
void RemoveRootMotionFromValues(const AvatarConstant& constant, const NodeValueIndices* indices,
                                const animation::MotionOutput& motion, animation::ValueArray& values,
                                controller::ControllerWorkspace& controllerWorkspace, AvatarWorkspace& workspace);

// Keeps a planted foot from sliding: moves the stored foot transform toward the goal no faster
// than the root and the foot move this frame (below the thresholds not at all), and makes it the
// goal. A delta time of 0 leaves the foot where it was.
void StabilizeFoot(const AvatarMemory& memory, const AvatarWorkspace& workspace, float deltaTime, bool left,
                   math::xform& foot, human::HumanGoal& goal);
} // namespace kinetra::avatar
