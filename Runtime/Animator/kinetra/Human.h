#pragma once

#include "Runtime/Animator/kinetra/Allocator.h"
#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Animator/kinetra/HumanNames.h"
#include "Runtime/Animator/kinetra/MathTypes.h"
#include "Runtime/Animator/kinetra/MotionOutputBlend.h"
#include "Runtime/Animator/kinetra/OffsetPtr.h"
#include "Runtime/Animator/kinetra/Skeleton.h"

#include <cstdint>

// The humanoid model: every humanoid has the same 24 body bones and 15 finger bones per hand, whose
// rotations are carried by 52 body muscles and 20 muscles per hand. A `Human` maps the model's
// bones onto the nodes of one skeleton and holds the body's parameters; the set-up functions below
// build its axes, reference root and scale once from a reference pose.
namespace kinetra::human
{
enum BodyBone : std::int32_t
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
    kBodyBoneCount
};

enum Goal : std::uint32_t
{
    kLeftFootGoal = 0,
    kRightFootGoal,
    kLeftHandGoal,
    kRightHandGoal,
};

constexpr std::uint32_t kPhalanxCount = 3;
constexpr std::uint32_t kHandBoneCount = kFingerCount * kPhalanxCount;       // finger * 3 + phalanx
constexpr std::uint32_t kHandMuscleCount = kFingerCount * kFingerMuscleCount; // finger * 4 + k

// The skeleton node of each finger bone, -1 where the bone is not mapped.
struct Hand
{
    std::int32_t m_HandBoneIndex[kHandBoneCount];

    Hand();

    static const char* GetTypeString() { return "Hand"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferFixedTable(transfer, m_HandBoneIndex, "m_HandBoneIndex");
    }
};

// A transform attached to a body bone.
struct alignas(16) Handle
{
    math::xform m_X;
    std::uint32_t m_ParentHumanIndex = 0xFFFFFFFFu; // the body bone
    std::uint32_t m_ID = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "Handle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};

// A body bone's collision shape and joint limits (degrees), filled by the collider set-up.
struct alignas(16) Collider
{
    math::xform m_X; // relative to its bone
    std::uint32_t m_Type = 1;
    std::uint32_t m_XMotionType = 0;
    std::uint32_t m_YMotionType = 0;
    std::uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;

    static const char* GetTypeString() { return "Collider"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};

// The skeleton, its reference pose and the hands are not owned: they live beside the human in the
// same constant block, or belong to whoever built the human.
struct alignas(16) Human
{
    math::xform m_RootX; // centre of mass and body rotation of the reference pose
    OffsetPtr<skeleton::Skeleton> m_Skeleton;
    OffsetPtr<skeleton::SkeletonPose> m_SkeletonPose; // local reference pose, one xform per node
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    std::uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    std::uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    std::int32_t m_HumanBoneIndex[kBodyBoneCount]; // skeleton node of each body bone, or -1
    float m_HumanBoneMass[kBodyBoneCount];         // shares of the body mass
    std::int32_t m_ColliderIndex[kBodyBoneCount];  // index into m_ColliderArray, or -1
    float m_Scale = 1.0f;                          // height of the reference pose's centre of mass
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;

    // Unmapped bones, and the default masses divided by their sum so that they add up to 1.
    Human();

    static const char* GetTypeString() { return "Human"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_Skeleton, "m_Skeleton");
        transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
        transfer.Transfer(m_LeftHand, "m_LeftHand");
        transfer.Transfer(m_RightHand, "m_RightHand");
        TransferCountedArray(transfer, m_HandlesCount, m_Handles, "m_Handles");
        TransferCountedArray(transfer, m_ColliderCount, m_ColliderArray, "m_ColliderArray");
        TransferFixedTable(transfer, m_HumanBoneIndex, "m_HumanBoneIndex");
        TransferFixedTable(transfer, m_HumanBoneMass, "m_HumanBoneMass");
        TransferFixedTable(transfer, m_ColliderIndex, "m_ColliderIndex");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(m_LegStretch, "m_LegStretch");
        transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
        transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(m_HasRightHand, "m_HasRightHand");
        transfer.Align();
    }
};

const char* GetPhalanxName(std::uint32_t phalanx);
const char* GetBodyBoneName(std::uint32_t bone);
// True for the 15 bones a humanoid must map; false for every index of 32 or more.
bool IsRequiredBodyBone(std::uint32_t bone);
// Axis 0 is X (twist), 1 Y, 2 Z. -1 where the bone has no muscle on that axis.
std::int32_t BodyMuscleOfBone(std::uint32_t bone, std::uint32_t axis);
std::int32_t BodyBoneOfMuscle(std::uint32_t muscle);
std::int32_t HandMuscleOfBone(std::uint32_t handBone, std::uint32_t axis);
std::int32_t HandBoneOfMuscle(std::uint32_t handMuscle);
const skeleton::AxesTemplate& GetBodyDefaultAxes(std::uint32_t bone);
const skeleton::AxesTemplate& GetHandDefaultAxes(std::uint32_t handBone);
// Turns a goal bone's axes frame into the frame goal rotations are given in.
math::float4 GetGoalAxesRotation(std::uint32_t goal);
// The length of the foot's axes: the height of the foot node in the reference pose.
float GetFootBottomHeight(const Human& human, bool left);

// Bit 0 the root, bit i + 1 body muscle i, bits 53 to 56 the goals, 57 and 58 the hands.
void SetFullHumanPoseMask(animation::HumanPoseMaskBits& mask);
bool HasAllLegMuscles(animation::HumanPoseMaskBits mask);

// A default human on the given skeleton and reference pose with `handleCount` default handles and
// `colliderCount` default colliders; null, having given back what it took, when a block cannot be
// had. The human and its two arrays belong to the caller: DestroyHuman on the same allocator.
Human* CreateHuman(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* pose, std::uint32_t handleCount,
                   std::uint32_t colliderCount, memory::Allocator& allocator);
// Frees the handles, the colliders and the human; not the skeleton, pose or hands. Null is accepted.
void DestroyHuman(Human* human, memory::Allocator& allocator);
// A hand with no bone mapped, or null. The caller gives it back with DestroyHand.
Hand* CreateHand(memory::Allocator& allocator);
void DestroyHand(Hand* hand, memory::Allocator& allocator);
void CopyHandPoseMuscles(const HandPose& source, HandPose& destination);

// The mass of each unmapped optional bone goes to its neighbour toward the spine (or the foot).
void MoveMassOfMissingBones(Human& human);
// Where body bone `bone`'s mass lies in the global pose.
math::float4 ComputeBoneMassCenter(const Human& human, const skeleton::SkeletonPose& global, std::uint32_t bone);
// The body's rotation from its hips and shoulders, relative to m_RootX's rotation; the identity when
// the hips or shoulders coincide and give no direction.
math::float4 ComputeBodyRotation(const Human& human, const skeleton::SkeletonPose& global);
// Centre of mass and body rotation, unit scale. With no mass on the mapped bones the translation is
// the hips' position.
math::xform ComputeHumanRootX(const Human& human, const skeleton::SkeletonPose& global);
// Reference root, scale, local reference pose and the axes of every mapped body bone, from the
// skeleton's global reference pose (its root node at the identity). The axes templates are read in
// the body's reference frame (m_RootX.q), so a rig turned as a whole gets the same muscles.
void BuildHumanAxes(Human& human, const skeleton::SkeletonPose& global);
// The axes of every mapped finger bone; the right hand's are mirrored. `bodyRotation` is the frame
// the templates are read in: the human's m_RootX.q after BuildHumanAxes, so that a body that does
// not face +z gets the same finger muscles.
void BuildHandAxes(const Hand& hand, const skeleton::SkeletonPose& global, skeleton::Skeleton& skeleton, bool left,
                   const math::float4& bodyRotation);
} // namespace kinetra::human
