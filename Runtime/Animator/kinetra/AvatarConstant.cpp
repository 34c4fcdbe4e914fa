/*
 * Creates, checks and frees the records an avatar is evaluated with, and runs the passes that turn
 * human poses or value arrays into skeleton poses. The human passes share the workspace's body
 * poses, so order matters: EvaluateAvatarPose fills the local pose and may set foot goals,
 * EvaluateAvatarIK bends it to those goals and clears their weights, EvaluateAvatarEnd spreads
 * twist and writes the avatar skeleton. UpdateAvatarRoot advances the avatar transform that these
 * passes read from the memory. Avatars without a human instead have root motion taken out of their
 * value arrays along a chain of bones.
 */
#include "Runtime/Animator/kinetra/AvatarConstant.h"

#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Animator/kinetra/HumanIK.h"
#include "Runtime/Animator/kinetra/HumanPoseOperations.h"
#include "Runtime/Animator/kinetra/HumanPoseToSkeleton.h"
#include "Runtime/Animator/kinetra/MathOps.h"

#include <cmath>
#include <cstdio>

namespace kinetra::avatar
{
using math::float4;
using math::xform;
using skeleton::Skeleton;
using skeleton::SkeletonPose;

namespace
{
// A missing skeleton counts as 0 nodes, so callers can use the result as an index bound or a size
// without testing for null first.
std::uint32_t NodeCount(const OffsetPtr<Skeleton>& skeleton)
{
    return skeleton.IsNull() ? 0 : skeleton.Get()->m_NodeCount;
}

// An index array of `count` entries from the allocator, filled by `fill`; null for a count of 0.
template <typename Fill>
bool BuildIndexArray(std::uint32_t count, std::uint32_t& countField, OffsetPtr<std::int32_t>& arrayField,
                     memory::Allocator& allocator, Fill fill)
{
    // An empty array is a success, not a failure: nothing is allocated and both fields stay as
    // they were.
    if (count == 0)
        return true;
    std::int32_t* indices = memory::ConstructArray<std::int32_t>(allocator, count, memory::kDefaultAlignment);
    // Failure also leaves both fields untouched, so the record never claims entries it does not
    // hold and can be destroyed as it stands.
    if (indices == nullptr)
        return false;
    fill(indices);
    // Count and array are set together and only after the fill, so a count other than 0 means that
    // the array is there to read.
    countField = count;
    arrayField.Set(indices);
    return true;
}

// Leaves the reference itself as it is, so the owning record must be freed, or the field set
// again, before anyone reads it.
void FreeIndexArray(OffsetPtr<std::int32_t>& array, memory::Allocator& allocator)
{
    if (!array.IsNull())
        allocator.Deallocate(array.Get());
}

// The rotation vector of q: twice the arctangent of each lane over the scalar part.
float4 RotationVector(const float4& q)
{
    const float w = q.w == 0.0f ? 1e-6f : q.w;
    // Dividing by w gives q and -q, which are the same rotation, the same vector. A quarter turn
    // about x, (0.7071, 0, 0, 0.7071), gives 2 * atan(1) = 1.5708 in x. Lanes are taken
    // separately, so the length is the exact angle only for a turn about a single axis.
    return float4{2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w), 0.0f};
}

// The rotation of a rotation vector, through the rational tangent of each half angle.
float4 RotationFromVector(const float4& v)
{
    const float lanes[3] = {v.x, v.y, v.z};
    float tangents[3];
    for (int i = 0; i < 3; ++i)
    {
        const float sign = lanes[i] < 0.0f ? -1.0f : 1.0f;
        // Adding and subtracting the same number rounds the half angle to the float spacing near
        // 1.57, about 1.2e-7, so half angles far below that become exactly 0.
        float h = sign * ((std::fabs(lanes[i]) * 0.5f + 1.5707964f) - 1.5707964f);
        // Keeps the half angle within about a quarter turn either way, next to the point where the
        // tangent runs off to infinity.
        h = std::fmin(std::fmax(h, -1.5707954f), 1.5707973f);
        const float h2 = h * h;
        // Approximates tan(h) without a library call. For a lane of 1 radian h is 0.5, and 0.48803
        // / 0.89333 gives 0.5463, which is tan(0.5) to four digits.
        tangents[i] = (h - 0.095782302f * h2 * h) / (1.0f - 0.42911619f * h2 + 0.0097099366f * h2 * h2);
    }
    // Half-angle tangents over a scalar part of 1 are the ratios RotationVector reads back, so the
    // two functions undo each other. One radian about x is (0.5463, 0, 0, 1), normalized to
    // (0.4794, 0, 0, 0.8776).
    return math::Normalize(float4{tangents[0], tangents[1], tangents[2], 1.0f});
}

// The allowed speed: none at or below the still threshold, twice as much above the fast one.
float AllowedSpeed(float speed, float still, float fast)
{
    // Written as a negated test so that a speed that is not a number also gives 0.
    if (!(speed > still))
        return 0.0f;
    // With thresholds 0.1 and 1, a speed of 0.05 gives 0, 0.5 gives 0.5 and 2 gives 4: fast motion
    // gets room to catch up with its goal.
    return speed > fast ? 2.0f * speed : speed;
}

// An entry of -1 means no target and passes under any bound; with a bound of 3, 0 to 2 pass while
// 3 and -2 fail. A bound of 0 therefore accepts nothing but -1. `indices` may be null when `count`
// is 0. Stops at the first bad entry and writes `error` only then.
bool CheckIndices(const std::int32_t* indices, std::uint32_t count, std::uint32_t bound, const char* what,
                  std::string& error)
{
    for (std::uint32_t i = 0; i < count; ++i)
        if (indices[i] < -1 || (indices[i] >= 0 && static_cast<std::uint32_t>(indices[i]) >= bound))
        {
            char text[200];
            std::snprintf(text, sizeof text, "%s entry %u is %d, outside the %u it indexes", what, i, indices[i],
                          bound);
            error = text;
            return false;
        }
    return true;
}

// An optional skeleton: valid when absent; a pose, when given, holds one xform per node.
bool CheckSkeleton(const OffsetPtr<Skeleton>& skeleton, const OffsetPtr<SkeletonPose>& pose, bool poseMayBeEmpty,
                   const char* what, std::string& error)
{
    // Without a skeleton there is no node count to compare with, so the pose is not looked at
    // either.
    if (skeleton.IsNull())
        return true;
    // Collected apart from `error` so that the message can start with which skeleton is at fault.
    std::string fault;
    if (!skeleton::ValidateSkeleton(*skeleton.Get(), fault))
    {
        error = std::string(what) + ": " + fault;
        return false;
    }
    const std::uint32_t nodes = skeleton.Get()->m_NodeCount;
    // Poses are indexed by node without further checks in the passes below, so the counts must
    // match exactly. `poseMayBeEmpty` also admits a pose that exists but has no entries.
    if (!pose.IsNull() && pose.Get()->m_Count != nodes && !(poseMayBeEmpty && pose.Get()->m_Count == 0))
    {
        error = std::string(what) + " has " + std::to_string(nodes) + " nodes but its pose " +
                std::to_string(pose.Get()->m_Count);
        return false;
    }
    return true;
}

// The skeleton is checked first because its node count bounds the bone indices. A human without a
// skeleton has 0 nodes, so its bone and hand entries must then be -1.
bool CheckHuman(const human::Human& h, std::string& error)
{
    if (!CheckSkeleton(h.m_Skeleton, h.m_SkeletonPose, false, "the human skeleton", error))
        return false;
    const std::uint32_t nodes = NodeCount(h.m_Skeleton);
    // Both arrays have one entry per body bone but index different things: skeleton nodes in the
    // first, colliders in the second.
    if (!CheckIndices(h.m_HumanBoneIndex, human::kBodyBoneCount, nodes, "the human bone index", error) ||
        !CheckIndices(h.m_ColliderIndex, human::kBodyBoneCount, h.m_ColliderCount, "the collider index", error))
        return false;
    if (!h.m_LeftHand.IsNull() &&
        !CheckIndices(h.m_LeftHand.Get()->m_HandBoneIndex, human::kHandBoneCount, nodes, "the left hand", error))
        return false;
    if (!h.m_RightHand.IsNull() &&
        !CheckIndices(h.m_RightHand.Get()->m_HandBoneIndex, human::kHandBoneCount, nodes, "the right hand", error))
        return false;
    for (std::uint32_t i = 0; i < h.m_HandlesCount; ++i)
    {
        const std::uint32_t bone = h.m_Handles.Get()[i].m_ParentHumanIndex;
        // The field is unsigned, so an unattached handle holds 0xFFFFFFFF, the same bits as -1,
        // and must be let through before the range test.
        if (bone != 0xFFFFFFFFu && bone >= human::kBodyBoneCount)
        {
            error = "handle " + std::to_string(i) + " is attached to body bone " + std::to_string(bone);
            return false;
        }
    }
    return true;
}
} // namespace

// A human record whose skeleton is missing or empty does not count. The passes rely on this: once
// it returns true, the human and its skeleton can be dereferenced.
bool AvatarConstant::IsHuman() const
{
    return !m_Human.IsNull() && NodeCount(m_Human.Get()->m_Skeleton) != 0;
}

// Refers to the records it is given without copying them, and DestroyAvatarConstant does not free
// them: they stay the caller's and must outlive the constant. Only the index maps built here
// belong to it. Returns null when a block cannot be had.
AvatarConstant* CreateAvatarConstant(Skeleton* avatarSkeleton, SkeletonPose* avatarSkeletonPose,
                                     SkeletonPose* defaultPose, human::Human* human, Skeleton* rootMotionSkeleton,
                                     std::int32_t rootMotionBoneIndex, const xform& rootMotionBoneX,
                                     memory::Allocator& allocator)
{
    AvatarConstant* constant = memory::Construct<AvatarConstant>(allocator, memory::kVectorAlignment);
    if (constant == nullptr)
        return nullptr;
    constant->m_AvatarSkeleton.Set(avatarSkeleton);
    constant->m_AvatarSkeletonPose.Set(avatarSkeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;

    bool built = true;
    // A human without a skeleton leaves this null and gets no maps at all, since the chain branch
    // further down asks for no human record.
    const Skeleton* humanSkeleton = human == nullptr || human->m_Skeleton.IsNull() ? nullptr : human->m_Skeleton.Get();
    if (humanSkeleton != nullptr && avatarSkeleton != nullptr)
    {
        // The forward map has one entry per human node, holding an avatar node. It must come
        // first, because the reverse map is derived from it.
        built = BuildIndexArray(humanSkeleton->m_NodeCount, constant->m_HumanSkeletonIndexCount,
                                constant->m_HumanSkeletonIndexArray, allocator, [&](std::int32_t* indices) {
                                    skeleton::SkeletonBuildIndexArray(indices, *humanSkeleton, *avatarSkeleton);
                                });
        // Read after the forward map is built. An empty map has no array to refer to, hence the
        // test on the count.
        const std::int32_t* forward =
            constant->m_HumanSkeletonIndexCount == 0 ? nullptr : constant->m_HumanSkeletonIndexArray.Get();
        // The reverse map runs the other way, with one entry per avatar node, so it is sized by
        // the avatar skeleton.
        built = built && BuildIndexArray(avatarSkeleton->m_NodeCount, constant->m_HumanSkeletonReverseIndexCount,
                                         constant->m_HumanSkeletonReverseIndexArray, allocator,
                                         [&](std::int32_t* indices) {
                                             skeleton::SkeletonBuildReverseIndexArray(indices, forward, *humanSkeleton,
                                                                                      *avatarSkeleton);
                                         });
    }
    else if (human == nullptr && rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && avatarSkeleton != nullptr)
    {
        // Built only when there is no human record but there is a root-motion bone.
        // RemoveRootMotionFromBone uses it to go from chain nodes to avatar nodes.
        built = BuildIndexArray(rootMotionSkeleton->m_NodeCount, constant->m_RootMotionSkeletonIndexCount,
                                constant->m_RootMotionSkeletonIndexArray, allocator, [&](std::int32_t* indices) {
                                    skeleton::SkeletonBuildIndexArray(indices, *rootMotionSkeleton, *avatarSkeleton);
                                });
    }
    if (!built)
    {
        // Also frees whichever maps were already built; the records passed in are left to the
        // caller.
        DestroyAvatarConstant(constant, allocator);
        return nullptr;
    }
    return constant;
}

// Takes the same allocator as the creation. The arrays go before the record because the references
// to them are stored inside it.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    FreeIndexArray(constant->m_HumanSkeletonIndexArray, allocator);
    FreeIndexArray(constant->m_HumanSkeletonReverseIndexArray, allocator);
    FreeIndexArray(constant->m_RootMotionSkeletonIndexArray, allocator);
    allocator.Deallocate(constant);
}

AvatarInput* CreateAvatarInput(const AvatarConstant&, memory::Allocator& allocator)
{
    return memory::Construct<AvatarInput>(allocator, memory::kDefaultAlignment);
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    // The test is needed here because a member is read next; DestroyAvatarMemory reads none and
    // leaves null to Deallocate.
    if (input == nullptr)
        return;
    // The creation function does not allocate this array. Whoever sets it hands it over, and must
    // take it from this same allocator.
    allocator.Deallocate(input->m_GotoStateInfos);
    allocator.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant&, memory::Allocator& allocator)
{
    return memory::Construct<AvatarMemory>(allocator, memory::kVectorAlignment);
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
{
    allocator.Deallocate(memory);
}

// Allocates just the poses this kind of avatar will use: the body set for a human, the chain pair
// for root motion without a human, neither otherwise. The passes test for their poses and do
// nothing when these are missing.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = memory::Construct<AvatarWorkspace>(allocator, memory::kVectorAlignment);
    if (workspace == nullptr)
        return nullptr;
    bool built = true;
    if (constant.IsHuman() && !constant.m_AvatarSkeleton.IsNull())
    {
        const Skeleton& body = *constant.m_Human.Get()->m_Skeleton.Get();
        workspace->m_BodySkeletonPoseLocal = skeleton::CreateSkeletonPose(body, allocator);
        workspace->m_BodySkeletonPoseGlobal = skeleton::CreateSkeletonPose(body, allocator);
        workspace->m_BodySkeletonPoseWorkspace = skeleton::CreateSkeletonPose(body, allocator);
        workspace->m_HumanPoseReference = memory::Construct<human::HumanPose>(allocator, memory::kVectorAlignment);
        // The four results are tested together after all were tried; one that failed is null, and
        // the others are freed with the workspace below.
        built = workspace->m_BodySkeletonPoseLocal != nullptr && workspace->m_BodySkeletonPoseGlobal != nullptr &&
                workspace->m_BodySkeletonPoseWorkspace != nullptr && workspace->m_HumanPoseReference != nullptr;
    }
    else if (!constant.IsHuman() && constant.HasRootMotion() && !constant.m_RootMotionSkeleton.IsNull())
    {
        // Sized by the root-motion chain, not by the avatar skeleton: RemoveRootMotionFromBone
        // indexes these two poses by chain node.
        const Skeleton& chain = *constant.m_RootMotionSkeleton.Get();
        workspace->m_RootMotionSkeletonPoseLocal = skeleton::CreateSkeletonPose(chain, allocator);
        workspace->m_RootMotionSkeletonPoseGlobal = skeleton::CreateSkeletonPose(chain, allocator);
        built = workspace->m_RootMotionSkeletonPoseLocal != nullptr &&
                workspace->m_RootMotionSkeletonPoseGlobal != nullptr;
    }
    if (!built)
    {
        DestroyAvatarWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // The creation function fills either the body set or the chain pair, never both, so some of
    // these calls are made for poses that were not created.
    skeleton::DestroySkeletonPose(workspace->m_BodySkeletonPoseLocal, allocator);
    skeleton::DestroySkeletonPose(workspace->m_BodySkeletonPoseGlobal, allocator);
    skeleton::DestroySkeletonPose(workspace->m_BodySkeletonPoseWorkspace, allocator);
    skeleton::DestroySkeletonPose(workspace->m_RootMotionSkeletonPoseLocal, allocator);
    skeleton::DestroySkeletonPose(workspace->m_RootMotionSkeletonPoseGlobal, allocator);
    allocator.Deallocate(workspace->m_HumanPoseReference);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool keepsHierarchy, memory::Allocator& allocator)
{
    AvatarOutput* output = memory::Construct<AvatarOutput>(allocator, memory::kDefaultAlignment);
    if (output == nullptr)
        return nullptr;
    // Looser than IsHuman: a human record without skeleton nodes still gets its human poses and
    // motion output.
    const bool hasHuman = !constant.m_Human.IsNull();
    bool built = true;
    // When the hierarchy is kept, an avatar without a human gets no skeleton pose. A human one
    // gets it either way, because EvaluateAvatarEnd writes its result there and does nothing
    // without it.
    if ((!keepsHierarchy || hasHuman) && NodeCount(constant.m_AvatarSkeleton) != 0)
    {
        output->m_SkeletonPoseOutput = skeleton::CreateSkeletonPose(*constant.m_AvatarSkeleton.Get(), allocator);
        built = output->m_SkeletonPoseOutput != nullptr;
    }
    // Each later step asks for `built` first, so one failure skips the remaining allocations and
    // goes straight to the cleanup.
    if (built && (constant.HasRootMotion() || hasHuman))
    {
        output->m_MotionOutput = memory::Construct<animation::MotionOutput>(allocator, memory::kVectorAlignment);
        built = output->m_MotionOutput != nullptr;
    }
    if (built && hasHuman)
    {
        output->m_HumanPoseBase = memory::Construct<human::HumanPose>(allocator, memory::kVectorAlignment);
        output->m_HumanPoseOutput = memory::Construct<human::HumanPose>(allocator, memory::kVectorAlignment);
        built = output->m_HumanPoseBase != nullptr && output->m_HumanPoseOutput != nullptr;
    }
    if (!built)
    {
        DestroyAvatarOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // The values are not allocated by CreateAvatarOutput. Once stored here they are freed with the
    // output, through the same allocator.
    animation::DestroyValueArray(output->m_Values, allocator);
    skeleton::DestroySkeletonPose(output->m_SkeletonPoseOutput, allocator);
    allocator.Deallocate(output->m_MotionOutput);
    allocator.Deallocate(output->m_HumanPoseBase);
    allocator.Deallocate(output->m_HumanPoseOutput);
    allocator.Deallocate(output);
}

// Reports the first fault it meets. Skeletons are checked before the counts that must match them,
// and the counts before the map entries, because each step relies on the numbers the previous one
// has confirmed.
bool ValidateAvatarConstant(const AvatarConstant& constant, std::string& error)
{
    const std::uint32_t avatarNodes = NodeCount(constant.m_AvatarSkeleton);
    if (!CheckSkeleton(constant.m_AvatarSkeleton, constant.m_AvatarSkeletonPose, false, "the avatar skeleton",
                       error) ||
        !CheckSkeleton(constant.m_AvatarSkeleton, constant.m_DefaultPose, true, "the avatar skeleton's default pose",
                       error) ||
        !CheckSkeleton(constant.m_RootMotionSkeleton, constant.m_RootMotionSkeletonPose, true,
                       "the root-motion skeleton", error))
        return false;
    // A count of 0 means the optional array is absent and is accepted; any other count must equal
    // the node count. The same rule holds for the three index maps below.
    if (constant.m_SkeletonNameIDCount != 0 && constant.m_SkeletonNameIDCount != avatarNodes)
    {
        error = "the avatar skeleton has " + std::to_string(avatarNodes) + " nodes but " +
                std::to_string(constant.m_SkeletonNameIDCount) + " node names";
        return false;
    }
    // Stays 0 without a human, so a human index map with entries but no human to belong to is
    // rejected.
    std::uint32_t humanNodes = 0;
    if (!constant.m_Human.IsNull())
    {
        if (!CheckHuman(*constant.m_Human.Get(), error))
            return false;
        humanNodes = NodeCount(constant.m_Human.Get()->m_Skeleton);
    }
    if (constant.m_HumanSkeletonIndexCount != 0 && constant.m_HumanSkeletonIndexCount != humanNodes)
    {
        error = "the human skeleton has " + std::to_string(humanNodes) + " nodes but its index map " +
                std::to_string(constant.m_HumanSkeletonIndexCount);
        return false;
    }
    if (constant.m_HumanSkeletonReverseIndexCount != 0 && constant.m_HumanSkeletonReverseIndexCount != avatarNodes)
    {
        error = "the avatar skeleton has " + std::to_string(avatarNodes) + " nodes but its reverse index map " +
                std::to_string(constant.m_HumanSkeletonReverseIndexCount);
        return false;
    }
    const std::uint32_t chainNodes = NodeCount(constant.m_RootMotionSkeleton);
    if (constant.m_RootMotionSkeletonIndexCount != 0 && constant.m_RootMotionSkeletonIndexCount != chainNodes)
    {
        error = "the root-motion skeleton has " + std::to_string(chainNodes) + " nodes but its index map " +
                std::to_string(constant.m_RootMotionSkeletonIndexCount);
        return false;
    }
    // -1 means no root-motion bone. The sign is tested before the cast, which would turn a
    // negative index into a huge unsigned one.
    if (constant.m_RootMotionBoneIndex < -1 ||
        (constant.m_RootMotionBoneIndex >= 0 && static_cast<std::uint32_t>(constant.m_RootMotionBoneIndex) >= avatarNodes))
    {
        error = "the root-motion bone is node " + std::to_string(constant.m_RootMotionBoneIndex) + " of " +
                std::to_string(avatarNodes);
        return false;
    }
    // Reads the reference only when there are entries; CheckIndices does not touch the pointer for
    // a count of 0.
    const auto entries = [](const OffsetPtr<std::int32_t>& array, std::uint32_t count) {
        return count == 0 ? nullptr : array.Get();
    };
    // The bound is the skeleton a map points into, not the one it is sized by: the forward and
    // root-motion maps hold avatar nodes, the reverse map holds human nodes.
    return CheckIndices(entries(constant.m_HumanSkeletonIndexArray, constant.m_HumanSkeletonIndexCount),
                        constant.m_HumanSkeletonIndexCount, avatarNodes, "the human skeleton index map", error) &&
           CheckIndices(entries(constant.m_HumanSkeletonReverseIndexArray, constant.m_HumanSkeletonReverseIndexCount),
                        constant.m_HumanSkeletonReverseIndexCount, humanNodes, "the reverse index map", error) &&
           CheckIndices(entries(constant.m_RootMotionSkeletonIndexArray, constant.m_RootMotionSkeletonIndexCount),
                        constant.m_RootMotionSkeletonIndexCount, avatarNodes, "the root-motion index map", error);
}

// Composes this step's motion onto the avatar transform kept in the memory. Each call adds the
// motion again, so it belongs once in an evaluation. Without a motion output, or for an avatar
// with neither a human nor root motion, the transform does not change.
void UpdateAvatarRoot(const AvatarConstant& constant, const AvatarOutput& output, AvatarMemory& memory)
{
    if (output.m_MotionOutput == nullptr)
        return;
    const xform& d = output.m_MotionOutput->m_DX;
    float4 translation;
    // A human's motion is multiplied by the human scale, other root motion is used as it is. The
    // human case is tested first and wins when both apply.
    if (constant.IsHuman())
        translation = d.t * constant.m_Human.Get()->m_Scale;
    else if (constant.HasRootMotion())
        translation = d.t;
    else
        return;
    const xform& x = memory.m_AvatarX;
    xform next;
    // The translation is turned by the rotation held before this step, not by the new one. With no
    // rotation, an avatar scale of 2, a human scale of 0.5 and a motion of 1 along z, the avatar
    // moves 2 * 0.5 = 1 along z.
    next.t = x.t + math::QuatRotate(x.q, x.s * translation);
    // Normalized on each step because the product is fed back into the next one and rounding would
    // otherwise build up.
    next.q = math::Normalize(math::QuatMul(x.q, d.q));
    next.s = x.s * d.s;
    memory.m_AvatarX = next;
}

namespace
{
// The human avatar's records a pass needs, all present; false (nothing to do) otherwise.
bool HasHumanRecords(const AvatarConstant& constant, const AvatarOutput& output, const AvatarWorkspace& workspace)
{
    // IsHuman comes first, so callers may follow the human and its skeleton without further tests.
    // The skeleton pose output is not covered; EvaluateAvatarEnd checks it separately.
    return constant.IsHuman() && output.m_HumanPoseOutput != nullptr && output.m_HumanPoseBase != nullptr &&
           workspace.m_BodySkeletonPoseLocal != nullptr && workspace.m_BodySkeletonPoseGlobal != nullptr &&
           workspace.m_BodySkeletonPoseWorkspace != nullptr;
}

// Turns the foot's goal fully on and writes its target. The weights set here are what make
// EvaluateAvatarIK solve for the feet.
void PlaceFoot(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
               const AvatarWorkspace& workspace, human::HumanPose& pose, bool left)
{
    const human::Human& h = *constant.m_Human.Get();
    human::HumanGoal& goal = pose.m_GoalArray[left ? human::kLeftFootGoal : human::kRightFootGoal];
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    // Stabilizing starts from the foot transform that EvaluateAvatarIK stored in the previous
    // evaluation, so the first evaluation has nothing to start from and skips it.
    if (input.m_StabilizeFeet && !memory.m_FirstEval)
        StabilizeFoot(memory, workspace, input.m_DeltaTime, left, left ? memory.m_LeftFootX : memory.m_RightFootX, goal);
    // Pushes the feet apart along the goal's own z axis, the left one towards -z and the right one
    // towards +z. With a scale of 1 and a spacing of 0.1 the offsets are -0.1 and +0.1 before the
    // rotation.
    float4 spacing = math::QuatRotate(goal.m_X.q, float4{0.0f, 0.0f, (left ? -1.0f : 1.0f) * h.m_Scale * h.m_FeetSpacing, 0.0f});
    // Dropping the vertical part keeps a tilted foot at the height its goal asked for.
    spacing.y = 0.0f;
    goal.m_X.t = goal.m_X.t + spacing * memory.m_AvatarX.s;
}
} // namespace

// Builds the body's local and global poses from the base human pose and, when layers are kept
// apart, a second one. The result is also written to the full pose, whose goals the IK pass reads
// next.
void EvaluateAvatarPose(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                        AvatarMemory& memory, AvatarWorkspace& workspace,
                        const controller::ControllerConstant* controllerConstant)
{
    if (controllerConstant == nullptr || !HasHumanRecords(constant, output, workspace))
        return;
    human::HumanPose& full = *output.m_HumanPoseOutput;
    human::HumanPose& base = *output.m_HumanPoseBase;
    // The full pose is also where the working pose is written: the bones it moves come from a copy.
    human::HumanPose separate;
    const human::HumanPose* second = nullptr;
    // The base becomes the full blend, so the layers take part in placing the body and no second
    // pose is passed.
    if (input.m_LayersAffectMassCenter)
        human::CopyHumanPose(base, full, false);
    else if (controllerConstant->m_LayerCount >= 2)
    {
        // With a single layer `second` stays null. From two layers on, the blend goes into the
        // local copy because `full` is overwritten by the call below.
        human::CopyHumanPose(separate, full, false);
        second = &separate;
    }
    human::HumanPoseToSkeleton(*constant.m_Human.Get(), base, second, memory.m_AvatarX, full,
                               *workspace.m_BodySkeletonPoseLocal, *workspace.m_BodySkeletonPoseGlobal);
    // Without foot IK the goals keep the targets and weights they already have.
    if (!workspace.m_IKOnFeet)
        return;
    PlaceFoot(constant, input, memory, workspace, full, true);
    PlaceFoot(constant, input, memory, workspace, full, false);
}

// Runs after EvaluateAvatarPose and uses up its goals: solves only if a weight asks for it,
// remembers the feet for the next evaluation, then clears the weights.
void EvaluateAvatarIK(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                      AvatarWorkspace& workspace, const controller::ControllerConstant* controllerConstant)
{
    if (controllerConstant == nullptr || !HasHumanRecords(constant, output, workspace))
        return;
    human::HumanPose& full = *output.m_HumanPoseOutput;
    const float4& lookAt = full.m_LookAtWeight;
    // A single positive weight, on the look-at or on any goal, is enough to need the solver;
    // otherwise the global pose and the solve are skipped.
    bool needed = lookAt.x > 0.0f || lookAt.y > 0.0f || lookAt.z > 0.0f || lookAt.w > 0.0f;
    for (const human::HumanGoal& goal : full.m_GoalArray)
        needed = needed || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f;
    const human::Human& h = *constant.m_Human.Get();
    // The root is written whether or not IK runs, since EvaluateAvatarEnd reads this local pose.
    // It must precede the global pose below, which is computed from it.
    workspace.m_BodySkeletonPoseLocal->m_X.Get()[0] = full.m_RootX;
    if (needed)
    {
        skeleton::SkeletonPoseComputeGlobal(*h.m_Skeleton.Get(), *workspace.m_BodySkeletonPoseLocal,
                                            *workspace.m_BodySkeletonPoseGlobal);
        human::SolveHumanIK(h, full, *workspace.m_BodySkeletonPoseLocal, *workspace.m_BodySkeletonPoseGlobal,
                            *workspace.m_BodySkeletonPoseWorkspace);
    }
    // Kept even when nothing was solved, so that StabilizeFoot has a starting point in the next
    // evaluation.
    memory.m_LeftFootX = full.m_GoalArray[human::kLeftFootGoal].m_X;
    memory.m_RightFootX = full.m_GoalArray[human::kRightFootGoal].m_X;
    // Cleared after the solve so that a weight acts for one evaluation and does not carry over
    // into the next.
    full.m_LookAtWeight = float4{};
    for (human::HumanGoal& goal : full.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
    }
}

// Writes the finished body into the avatar's skeleton pose. It needs the forward index map and the
// avatar's rest pose; when either is missing the output is left as it was.
void EvaluateAvatarEnd(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                       AvatarWorkspace& workspace)
{
    if (!HasHumanRecords(constant, output, workspace) || output.m_SkeletonPoseOutput == nullptr ||
        constant.m_HumanSkeletonIndexCount == 0 || constant.m_AvatarSkeletonPose.IsNull())
        return;
    // The avatar node that the human root stands for. If it maps to none, the body has nowhere to
    // attach and the output stays untouched.
    const std::int32_t b = constant.m_HumanSkeletonIndexArray.Get()[0];
    if (b < 0)
        return;
    const human::Human& h = *constant.m_Human.Get();
    const Skeleton& body = *h.m_Skeleton.Get();
    const Skeleton& avatarSkeleton = *constant.m_AvatarSkeleton.Get();
    SkeletonPose& local = *workspace.m_BodySkeletonPoseLocal;
    // The global pose serves as scratch space from here on, and the global transforms left by the
    // earlier passes are lost. The twist is spread in this copy, so the local pose keeps its
    // values.
    SkeletonPose& twisted = *workspace.m_BodySkeletonPoseGlobal;
    SkeletonPose& out = *output.m_SkeletonPoseOutput;
    skeleton::SkeletonPoseCopy(local, twisted);
    human::DistributeTwist(h, twisted, *workspace.m_BodySkeletonPoseWorkspace);
    // Starting from the rest pose gives avatar nodes without a human counterpart a defined
    // transform. The root is set after the copy, which would otherwise overwrite it.
    skeleton::SkeletonPoseCopy(*constant.m_AvatarSkeletonPose.Get(), out);
    out.m_X.Get()[0] = memory.m_AvatarX;
    // The human root takes the avatar node it stands for, in the avatar's space, so that the
    // human nodes below it land under the avatar root.
    skeleton::SkeletonPoseComputeGlobalNode(avatarSkeleton, out, out, b, 0);
    // Node 1 is brought into global space while the old human root is still in place, so that its
    // position survives the change of root on the next line.
    if (body.m_NodeCount > 1)
        skeleton::SkeletonPoseComputeGlobalNode(body, twisted, twisted, 1, 0);
    twisted.m_X.Get()[0] = out.m_X.Get()[b];
    // Puts the avatar nodes from `b` up back into local space. This must wait until the global
    // transform of `b` has been taken for the human root.
    skeleton::SkeletonPoseComputeLocalChain(avatarSkeleton, out, out, b, 0);
    // Expresses node 1 relative to its new parent. Without rotation or scale, a root now at height
    // 1 and node 1 at a global height of 1.2 give node 1 a local height of 0.2.
    if (body.m_NodeCount > 1)
        skeleton::SkeletonPoseComputeLocalChain(body, twisted, twisted, 1, 0);
    // The copy below sends human node 0 to `b`, so entry 0 must hold the local transform of `b` by
    // then, not the global one used above.
    twisted.m_X.Get()[0] = out.m_X.Get()[b];
    skeleton::SkeletonPoseCopyToIndices(twisted, out, constant.m_HumanSkeletonIndexCount,
                                        constant.m_HumanSkeletonIndexArray.Get());
}

// Position, rotation and scale are chosen separately: with a position index of 4 and a rotation
// index of -1, the node takes positions[4] and the fallback's rotation. `indices` has one entry
// per node and is not range-checked here.
void ValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& fallback, const animation::ValueArray& values,
                          const NodeValueIndices* indices, SkeletonPose& pose, const std::int32_t* skip,
                          std::uint32_t firstNode)
{
    // An empty array is not dereferenced. An index other than -1 therefore requires its array to
    // have entries.
    const float4* positions = values.m_PositionCount == 0 ? nullptr : values.m_PositionValues.Get();
    const float4* rotations = values.m_QuaternionCount == 0 ? nullptr : values.m_QuaternionValues.Get();
    const float4* scales = values.m_ScaleCount == 0 ? nullptr : values.m_ScaleValues.Get();
    for (std::uint32_t node = firstNode; node < skeleton.m_NodeCount; ++node)
    {
        // A node with any entry but -1 in `skip` keeps what the pose already holds, as do the
        // nodes before `firstNode`.
        if (skip != nullptr && skip[node] != -1)
            continue;
        const NodeValueIndices& index = indices[node];
        const xform& rest = fallback.m_X.Get()[node];
        xform& x = pose.m_X.Get()[node];
        x.t = index.m_PositionIndex == -1 ? rest.t : positions[index.m_PositionIndex];
        x.q = index.m_RotationIndex == -1 ? rest.q : rotations[index.m_RotationIndex];
        x.s = index.m_ScaleIndex == -1 ? rest.s : scales[index.m_ScaleIndex];
    }
}

// The reverse of ValuesToSkeletonPose when given the same `indices`. Parts with an index of -1
// have no slot in the values and are dropped, so only bound parts survive the round trip.
void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const NodeValueIndices* indices,
                          animation::ValueArray& values)
{
    for (std::uint32_t node = 0; node < skeleton.m_NodeCount; ++node)
    {
        const NodeValueIndices& index = indices[node];
        const xform& x = pose.m_X.Get()[node];
        if (index.m_PositionIndex != -1)
            values.m_PositionValues.Get()[index.m_PositionIndex] = x.t;
        if (index.m_RotationIndex != -1)
            values.m_QuaternionValues.Get()[index.m_RotationIndex] = x.q;
        if (index.m_ScaleIndex != -1)
            values.m_ScaleValues.Get()[index.m_ScaleIndex] = x.s;
    }
}

// Rewrites the chain's values so that the root transform is no longer in them: the last bone is
// placed globally as the values say, its parents are moved under `rootX`, and the bone is then
// made local to them again. `local` and `global` are scratch poses in chain order, while `indices`
// is in avatar-node order.
void RemoveRootMotionFromBone(const AvatarConstant& constant, const xform& rootX, animation::ValueArray& values,
                              const NodeValueIndices* indices, SkeletonPose& local, SkeletonPose& global)
{
    if (constant.m_RootMotionSkeleton.IsNull() || constant.m_RootMotionSkeletonIndexCount == 0 ||
        constant.m_AvatarSkeletonPose.IsNull())
        return;
    const Skeleton& chain = *constant.m_RootMotionSkeleton.Get();
    const std::int32_t n = static_cast<std::int32_t>(chain.m_NodeCount);
    // The chain ends at the root-motion bone, so the last node is the one whose motion is taken
    // out.
    const std::int32_t bone = n - 1;
    const std::int32_t* avatarNodes = constant.m_RootMotionSkeletonIndexArray.Get();
    const xform* rest = constant.m_AvatarSkeletonPose.Get()->m_X.Get();
    xform* l = local.m_X.Get();
    float4* positions = values.m_PositionCount == 0 ? nullptr : values.m_PositionValues.Get();
    float4* rotations = values.m_QuaternionCount == 0 ? nullptr : values.m_QuaternionValues.Get();
    float4* scales = values.m_ScaleCount == 0 ? nullptr : values.m_ScaleValues.Get();
    // The chain's nodes below the top, parents first, from the values or the rest pose.
    for (std::int32_t i = 1; i <= bone; ++i)
    {
        // Leads from the chain node to the avatar node, which is what both the rest pose and
        // `indices` are addressed by.
        const std::int32_t a = avatarNodes[i];
        if (a < 0)
            continue;
        const NodeValueIndices& index = indices[a];
        l[i].t = index.m_PositionIndex == -1 ? rest[a].t : positions[index.m_PositionIndex];
        l[i].q = index.m_RotationIndex == -1 ? rest[a].q : rotations[index.m_RotationIndex];
        l[i].s = index.m_ScaleIndex == -1 ? rest[a].s : scales[index.m_ScaleIndex];
    }
    // Records where the bone stands before the root is changed; the steps below keep this global
    // transform for it.
    skeleton::SkeletonPoseComputeGlobal(chain, local, global);
    l[0] = rootX;
    // Recomputes only the nodes above the bone, now under `rootX`. Including the bone would carry
    // it along with them and nothing would be taken out.
    if (constant.m_RootMotionBoneIndex > 0 && n >= 2)
        skeleton::SkeletonPoseComputeGlobalNode(chain, local, global, n - 2, 0);
    // Only the bone gets a new local transform. In a chain of two without rotation or scale, a
    // bone at height 1 and z = 3 under a root at z = 3 ends at height 1 and z = 0.
    skeleton::SkeletonPoseComputeLocalChain(chain, global, local, bone, bone);
    // The top node is written back as identity, and the next run with the same scratch pose also
    // starts from an identity top.
    l[0] = xform{};
    for (std::int32_t i = 0; i <= bone; ++i)
    {
        const std::int32_t a = avatarNodes[i];
        if (a < 0)
            continue;
        const NodeValueIndices& index = indices[a];
        // Only bound parts are written back; a part that came from the rest pose has no slot to
        // receive its new value.
        if (index.m_PositionIndex != -1)
            positions[index.m_PositionIndex] = l[i].t;
        if (index.m_RotationIndex != -1)
            rotations[index.m_RotationIndex] = l[i].q;
        if (index.m_ScaleIndex != -1)
            scales[index.m_ScaleIndex] = l[i].s;
    }
}

// Treats the loop's start and stop values like the current ones, each with the root transform that
// belongs to it, so that all three are free of root motion. The runs share the two scratch poses
// and must not overlap. Human avatars are left alone.
void RemoveRootMotionFromValues(const AvatarConstant& constant, const NodeValueIndices* indices,
                                const animation::MotionOutput& motion, animation::ValueArray& values,
                                controller::ControllerWorkspace& controllerWorkspace, AvatarWorkspace& workspace)
{
    if (constant.IsHuman() || !constant.HasRootMotion() || indices == nullptr ||
        workspace.m_RootMotionSkeletonPoseLocal == nullptr || workspace.m_RootMotionSkeletonPoseGlobal == nullptr)
        return;
    SkeletonPose& local = *workspace.m_RootMotionSkeletonPoseLocal;
    SkeletonPose& global = *workspace.m_RootMotionSkeletonPoseGlobal;
    if (controllerWorkspace.m_LoopStartValues != nullptr)
        RemoveRootMotionFromBone(constant, motion.m_MotionStartX, *controllerWorkspace.m_LoopStartValues, indices, local,
                                 global);
    if (controllerWorkspace.m_LoopStopValues != nullptr)
        RemoveRootMotionFromBone(constant, motion.m_MotionStopX, *controllerWorkspace.m_LoopStopValues, indices, local,
                                 global);
    RemoveRootMotionFromBone(constant, motion.m_MotionX, values, indices, local, global);
}

// Moves the remembered foot towards its goal no faster than the root and the foot itself are
// moving, then makes the goal that foot. `foot` is the caller's stored transform and is updated in
// place.
void StabilizeFoot(const AvatarMemory& memory, const AvatarWorkspace& workspace, float deltaTime, bool left,
                   xform& foot, human::HumanGoal& goal)
{
    // Without time passing nothing can move: the speeds below would divide by zero.
    if (deltaTime > 0.0f)
    {
        // The avatar's movement between the workspace's and the memory's transform, turned into
        // speeds, so that a moving or turning avatar lets its feet move as well.
        const xform root = math::Relative(memory.m_AvatarX, workspace.m_AvatarX);
        const float rootLinear = math::Length3(root.t) / deltaTime;
        const float rootAngular = math::Length3(RotationVector(root.q)) / deltaTime;
        // The four lanes hold the left foot's linear and angular speed in x and y, the right
        // foot's in z and w.
        const float footLinear = left ? workspace.m_FootSpeeds.x : workspace.m_FootSpeeds.z;
        const float footAngular = left ? workspace.m_FootSpeeds.y : workspace.m_FootSpeeds.w;

        const float4 d = goal.m_X.t - foot.t;
        const float distance = math::Length3(d);
        // A foot held still stays exactly where it was: no step is composed at all.
        const float allowedLinear = AllowedSpeed(rootLinear + footLinear, 0.1f, 1.0f);
        // The distance test also prevents dividing by a speed of 0 when the foot is already at its
        // goal.
        if (distance > 0.0f && allowedLinear > 0.0f)
        {
            const float speed = distance / deltaTime;
            // Covers the whole way if the speed allows it, else a share of it. For 0.1 units in
            // 0.02 s the speed is 5; a measured speed of 1.5 allows 3, so the foot moves 3/5 of
            // the way, 0.06.
            foot.t = foot.t + d * (std::fmin(speed, allowedLinear) / speed);
        }
        // The turn from foot to goal in the foot's own frame, which is why the step is multiplied
        // on the right below. Swapping the order would turn about the wrong axes.
        const float4 r = RotationVector(math::Normalize(math::QuatMul(math::QuatConj(foot.q), goal.m_X.q)));
        const float angle = math::Length3(r);
        // Angular speeds are in radians per second, as RotationVector returns radians.
        const float allowedAngular = AllowedSpeed(rootAngular + footAngular, 0.17453292f, 1.7453293f);
        if (angle > 0.0f && allowedAngular > 0.0f)
        {
            const float speed = angle / deltaTime;
            // Scales the vector and so the angle: 0.2 radians in 0.1 s is a speed of 2, and an
            // allowed 1 takes half of it, 0.1 radians.
            const float4 step = r * (std::fmin(speed, allowedAngular) / speed);
            foot.q = math::Normalize(math::QuatMul(foot.q, RotationFromVector(step)));
        }
    }
    // Applies even when no time has passed: the goal is then held at the remembered foot. The
    // scale also comes from the foot, which this function does not change.
    goal.m_X.t = foot.t;
    goal.m_X.q = foot.q;
    goal.m_X.s = foot.s;
}
} // namespace kinetra::avatar
