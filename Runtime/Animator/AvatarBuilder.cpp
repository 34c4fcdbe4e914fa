/*
 * Turns a transform hierarchy and a human description into an avatar constant. Control runs from
 * BuildAvatar through CollectAndValidate, which lists the transforms as records and returns the
 * first fault as text, to BuildInto, which makes skeletons and poses from those records and gives
 * the avatar a copy. Record positions are the node indices of the avatar skeleton, and records
 * list a parent before its children; the human and root-motion skeletons rely on both. Everything
 * a build allocates lives in one Build and goes with it.
 */
#include "Runtime/Animator/AvatarBuilder.h"

#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/HumanTrait.h"
#include "Runtime/Animator/kinetra/HumanColliders.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/Transform.h"

#include <algorithm>

namespace human = kinetra::human;
namespace skeleton = kinetra::skeleton;
using kinetra::math::float4;
using kinetra::math::xform;

namespace
{
// Everything the builder can say, in one place.
enum Message
{
    kRequiredBoneNotFound,
    kDuplicateHumanBone,
    kDuplicateTransform,
    kTransformNotFound,
    kHipsWithoutParent,
    kHipsParentNotIncluded,
    kNotAncestor,
    kRootMotionNotFound,
    kOutOfMemory,
};

// Indexed by Message, so the rows keep the enum's order, and the arguments given to Say must match
// a row in number and order.
const char* const kMessages[] = {
    "Required human bone '%s' not found",
    "Found duplicate human bone '%s' with transform '%s' and '%s'",
    "Found duplicate transform '%s' for human bone '%s' and '%s'",
    "Transform '%s' for human bone '%s' not found",
    "Hips bone '%s' must have a parent",
    "Hips bone parent '%s' must be included in the HumanDescription Skeleton",
    "Transform '%s' is not an ancestor of '%s'",
    "Cannot find root motion transform '%s'",
    "out of memory",
};

template <typename... Arguments>
std::string Say(Message message, const Arguments&... arguments)
{
    return FormatString(kMessages[message], arguments.c_str()...);
}

constexpr std::uint32_t kBuildChunkSize = 30720;

// Each human bone's parent among the 54 (-1 for the hips): the body's tree, then per hand a
// finger's proximal phalanx under the hand and each further phalanx under the previous one.
std::int32_t HumanBoneParent(std::int32_t bone)
{
    static const std::int8_t kBodyParents[human::kBodyBoneCount] = {
        -1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 8, 8, 11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10};
    if (bone < human::kBodyBoneCount)
        return kBodyParents[bone];
    const bool left = bone < HumanTrait::kRightHandFirstBone;
    const std::int32_t handBone = bone - (left ? HumanTrait::kLeftHandFirstBone : HumanTrait::kRightHandFirstBone);
    // Fingers take consecutive numbers, kPhalanxCount each. Slot 0 of a hand starts a finger and
    // hangs from the hand, while slot 1 falls through to bone - 1, which is slot 0.
    if (handBone % static_cast<std::int32_t>(human::kPhalanxCount) == 0)
        return left ? human::kLeftHand : human::kRightHand;
    return bone - 1;
}

// The first human bone the description gives `humanName`, or null.
const HumanBone* FindHumanBone(const HumanDescription& description, const std::string& humanName)
{
    for (const HumanBone& bone : description.m_Human)
        if (bone.m_HumanName == humanName)
            return &bone;
    return nullptr;
}

// Compares bare names, not paths. Where several transforms share a name, the first one in
// collection order wins and hides the others.
const AvatarBuilder::TransformRecord* FindRecord(const std::vector<AvatarBuilder::TransformRecord>& records,
                                                 const std::string& name)
{
    for (const AvatarBuilder::TransformRecord& record : records)
        if (record.name == name)
            return &record;
    return nullptr;
}

// The transform of human bone `bone` (by human name, then record by bone name), or null.
Transform* TransformOfBone(const HumanDescription& description, const std::vector<AvatarBuilder::TransformRecord>& records,
                           std::int32_t bone)
{
    const HumanBone* mapped = FindHumanBone(description, HumanTrait::GetBoneNames()[bone]);
    const AvatarBuilder::TransformRecord* record = mapped == nullptr ? nullptr : FindRecord(records, mapped->m_BoneName);
    return record == nullptr ? nullptr : record->transform;
}

bool IsSelfOrAncestor(const Transform* ancestor, const Transform* transform)
{
    for (const Transform* t = transform; t != nullptr; t = t->GetParent())
        if (t == ancestor)
            return true;
    return false;
}

std::string ParentPath(Transform& root)
{
    std::vector<const char*> names;
    // The topmost transform has no parent and is left out: for World, Char and Hips nested in that
    // order, Hips gives "Char/Hips" and World gives an empty path. Names are gathered from the
    // bottom up, hence the reversed walk below.
    for (Transform* t = &root; t->GetParent() != nullptr; t = t->GetParent())
        names.push_back(t->GetName());
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path += (path.empty() ? "" : "/") + std::string(*name);
    return path;
}

// Walks depth first and records a transform before its children, the order on which the later
// skeleton building depends. A transform outside the filter gets no record, but its children are
// still visited and its name stays in their paths. An empty filter lets everything through.
void Collect(Transform& transform, const std::vector<std::string>& filter, std::string& path,
             std::vector<AvatarBuilder::TransformRecord>& records)
{
    const std::string name = transform.GetName();
    if (filter.empty() || std::find(filter.begin(), filter.end(), name) != filter.end())
        records.push_back({name, path, &transform});
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = *transform.GetChild(i);
        // One string serves the whole walk. With "A" on entry, child B makes it "A/B"; cutting it
        // back to length 1 lets the next child C make "A/C".
        const size_t length = path.size();
        path += (path.empty() ? "" : "/") + std::string(child.GetName());
        Collect(child, filter, path, records);
        path.resize(length);
    }
}

// Marks `node` and its ancestors up to and including `stop` (or to a node without parent).
void MarkChain(std::vector<bool>& marks, const skeleton::Skeleton& sk, std::int32_t node, std::int32_t stop)
{
    // A stop of -1 matches no node here, so the walk then ends at the node without a parent.
    for (std::int32_t k = node; k >= 0; k = sk.m_Node.Get()[k].m_ParentId)
    {
        marks[static_cast<size_t>(k)] = true;
        if (k == stop)
            break;
    }
}

xform FromTransform(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    return xform{float4{t.x, t.y, t.z, 0.0f}, float4{q.x, q.y, q.z, q.w}, float4{s.x, s.y, s.z, 1.0f}};
}

// What one build makes, all from its own allocator.
struct Build
{
    // Owns the memory behind the pointers below, which are valid only while this Build lives.
    kinetra::memory::ChainedAllocator allocator{kBuildChunkSize};
    NameTable names;
    skeleton::Skeleton* avatarSkeleton = nullptr;
    skeleton::SkeletonPose* reference = nullptr; // local reference pose
    skeleton::SkeletonPose* global = nullptr;    // its global form
    human::Human* body = nullptr;
    skeleton::Skeleton* rootMotionSkeleton = nullptr;
    std::int32_t rootMotionBone = -1;
    xform rootMotionX;
};

// Cuts the avatar skeleton down to the mapped bones and the nodes that join them to the hips, puts
// one extra root on top, and derives poses, axes, colliders and limits from the result. Returns
// false when a part could not be created, and build.body is then still null.
bool BuildHuman(Build& build, const HumanDescription& description,
                const std::vector<AvatarBuilder::TransformRecord>& records)
{
    const std::int32_t n = static_cast<std::int32_t>(records.size());
    const skeleton::Skeleton& avatarSkeleton = *build.avatarSkeleton;
    const std::uint32_t* avatarIDs = avatarSkeleton.m_ID.Get();
    // One entry per record, holding the number of the bone it carries within the body, left hand
    // or right hand, or -1 for none.
    std::vector<std::int32_t> bodyOf(records.size(), -1), leftOf(records.size(), -1), rightOf(records.size(), -1);
    const auto mapBones = [&](std::vector<std::int32_t>& entries, std::int32_t first, std::int32_t count) {
        std::int32_t mapped = 0;
        for (std::int32_t b = 0; b < count; ++b)
            if (const HumanBone* bone = FindHumanBone(description, HumanTrait::GetBoneNames()[first + b]))
                for (std::int32_t j = 0; j < n; ++j)
                    if (records[j].name == bone->m_BoneName)
                    {
                        // Stores the number within the group: with b at 2 in the left hand, the
                        // name comes from bone kLeftHandFirstBone + 2 but the entry is 2. The
                        // count is of records, so two transforms of one name count twice.
                        entries[j] = b;
                        ++mapped;
                    }
        return mapped;
    };
    mapBones(bodyOf, 0, human::kBodyBoneCount);
    const std::int32_t leftCount = mapBones(leftOf, HumanTrait::kLeftHandFirstBone, human::kHandBoneCount);
    const std::int32_t rightCount = mapBones(rightOf, HumanTrait::kRightHandFirstBone, human::kHandBoneCount);

    std::int32_t hips = -1;
    for (std::int32_t j = 0; j < n; ++j)
        if (bodyOf[j] == human::kHips)
            hips = j;
    std::vector<bool> marked(records.size(), false);
    std::uint32_t axesCount = 0;
    for (std::int32_t j = 0; j < n; ++j)
    {
        // Counts entries, not nodes: a record mapped to both a body bone and a finger adds 2 here
        // but takes one axes slot below, so nextAxes cannot run past axesCount.
        const std::uint32_t entries = (bodyOf[j] != -1) + (leftOf[j] != -1) + (rightOf[j] != -1);
        axesCount += entries;
        // Nodes between a bone and the hips are marked even when they carry no bone; without them
        // the parent links of the smaller skeleton would break.
        if (entries != 0)
            MarkChain(marked, avatarSkeleton, j, hips);
    }
    // The extra node is the root that stands for the hips' parent. Hips, an unmapped joint below
    // it and a mapped spine below that mark 3 nodes and give 4.
    const std::uint32_t nodeCount = 1 + static_cast<std::uint32_t>(std::count(marked.begin(), marked.end(), true));
    skeleton::Skeleton* hs = skeleton::CreateSkeleton(nodeCount, axesCount, build.allocator);
    if (hs == nullptr)
        return false;
    // Nodes are looked up among those already filled: the rest hold no identifier yet.
    std::uint32_t filled = 0;
    const auto findFilled = [&](std::uint32_t id) -> std::int32_t {
        for (std::uint32_t i = 0; i < filled; ++i)
            if (hs->m_ID.Get()[i] == id)
                return static_cast<std::int32_t>(i);
        return -1;
    };
    const std::int32_t hipsParent = hips < 0 ? -1 : avatarSkeleton.m_Node.Get()[hips].m_ParentId;
    hs->m_Node.Get()[0] = skeleton::Node{-1, -1};
    // Giving the root the identifier of the hips' parent is what links the hips to it: the loop
    // below looks up each parent by identifier and finds node 0.
    hs->m_ID.Get()[0] = hipsParent < 0 ? ComputeCRC32("") : avatarIDs[hipsParent];
    filled = 1;
    std::int32_t nextAxes = 0;
    for (std::int32_t k = 0; k < n; ++k)
    {
        if (!marked[k])
            continue;
        // Records hold parents first, so a marked parent is already among the filled nodes. A
        // parent not yet filled would come out as -1 and cut the chain.
        const std::int32_t parent = avatarSkeleton.m_Node.Get()[k].m_ParentId;
        const bool hasEntry = bodyOf[k] != -1 || leftOf[k] != -1 || rightOf[k] != -1;
        hs->m_Node.Get()[filled] = skeleton::Node{parent < 0 ? -1 : findFilled(avatarIDs[parent]), hasEntry ? nextAxes++ : -1};
        hs->m_ID.Get()[filled] = avatarIDs[k];
        ++filled;
    }

    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(*hs, build.allocator);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(*hs, build.allocator);
    human::Human* h = pose == nullptr || global == nullptr ? nullptr
                                                           : human::CreateHuman(hs, pose, 0, axesCount, build.allocator);
    human::Hand* left = leftCount > 0 ? human::CreateHand(build.allocator) : nullptr;
    human::Hand* right = rightCount > 0 ? human::CreateHand(build.allocator) : nullptr;
    // A null hand is a failure only if some record maps one of its bones; otherwise it stays null,
    // and Avatar::GetHumanBoneNodeIndex answers -1 for its fingers.
    if (h == nullptr || (leftCount > 0 && left == nullptr) || (rightCount > 0 && right == nullptr))
        return false;
    h->m_LeftHand.Set(left);
    h->m_RightHand.Set(right);
    h->m_HasLeftHand = leftCount > 0;
    h->m_HasRightHand = rightCount > 0;
    // Where several nodes carry one bone, the last (highest) one wins.
    for (std::int32_t k = 0; k < n; ++k)
    {
        const std::int32_t node = findFilled(avatarIDs[k]);
        if (bodyOf[k] != -1)
            h->m_HumanBoneIndex[bodyOf[k]] = node;
        if (leftOf[k] != -1)
            left->m_HandBoneIndex[leftOf[k]] = node;
        if (rightOf[k] != -1)
            right->m_HandBoneIndex[rightOf[k]] = node;
    }
    h->m_ArmTwist = description.m_ArmTwist;
    h->m_ForeArmTwist = description.m_ForeArmTwist;
    h->m_UpperLegTwist = description.m_UpperLegTwist;
    h->m_LegTwist = description.m_LegTwist;
    h->m_ArmStretch = description.m_ArmStretch;
    h->m_LegStretch = description.m_LegStretch;
    h->m_FeetSpacing = description.m_FeetSpacing;

    // Matches nodes by identifier, since the two skeletons number them differently. The global
    // pose of the avatar skeleton must be computed by now.
    skeleton::SkeletonPoseCopyById(avatarSkeleton, *build.global, *hs, *global);
    // Node 0 shares its identifier with the hips' parent, so the copy above may have given it that
    // transform; it is reset before the axes are built from this pose.
    global->m_X.Get()[0] = xform{};
    human::MoveMassOfMissingBones(*h);
    human::BuildHumanAxes(*h, *global);
    human::BuildHumanColliders(*h, *global);
    // Follows the body calls because it passes on m_RootX.q as they leave it.
    if (left != nullptr)
        human::BuildHandAxes(*left, *global, *hs, true, h->m_RootX.q);
    if (right != nullptr)
        human::BuildHandAxes(*right, *global, *hs, false, h->m_RootX.q);

    // Custom limits replace the model's defaults on the bones that have axes.
    const auto applyLimit = [&](std::int32_t bone, std::int32_t node) {
        const HumanBone* mapped = FindHumanBone(description, HumanTrait::GetBoneNames()[bone]);
        if (mapped == nullptr || !mapped->m_Limit.m_UseCustomLimit || node < 0)
            return;
        const std::int32_t axes = hs->m_Node.Get()[node].m_AxesId;
        if (axes < 0)
            return;
        // Description limits are in degrees and the axes hold radians: 40 becomes about 0.698.
        constexpr float kRadians = 0.0174532924f;
        const HumanLimit& limit = mapped->m_Limit;
        skeleton::Limit& target = hs->m_AxesArray.Get()[axes].m_Limit;
        target.m_Min = float4{limit.m_Min.x * kRadians, limit.m_Min.y * kRadians, limit.m_Min.z * kRadians, 0.0f};
        target.m_Max = float4{limit.m_Max.x * kRadians, limit.m_Max.y * kRadians, limit.m_Max.z * kRadians, 0.0f};
    };
    for (std::int32_t b = 0; b < human::kBodyBoneCount; ++b)
        applyLimit(b, h->m_HumanBoneIndex[b]);
    for (std::int32_t b = 0; left != nullptr && b < static_cast<std::int32_t>(human::kHandBoneCount); ++b)
        applyLimit(HumanTrait::kLeftHandFirstBone + b, left->m_HandBoneIndex[b]);
    for (std::int32_t b = 0; right != nullptr && b < static_cast<std::int32_t>(human::kHandBoneCount); ++b)
        applyLimit(HumanTrait::kRightHandFirstBone + b, right->m_HandBoneIndex[b]);
    build.body = h;
    return true;
}

bool BuildRootMotion(Build& build, const HumanDescription& description,
                     const std::vector<AvatarBuilder::TransformRecord>& records)
{
    std::int32_t bone = -1;
    for (size_t j = 0; j < records.size() && bone < 0; ++j)
        if (records[j].name == description.m_RootMotionBoneName)
            bone = static_cast<std::int32_t>(j);
    // No match is a success without root motion. CollectAndValidate has already refused a name
    // that is given but absent from the hierarchy.
    if (bone < 0)
        return true;
    build.rootMotionBone = bone;
    build.rootMotionX = build.global->m_X.Get()[bone];
    std::vector<bool> marked(records.size(), false);
    MarkChain(marked, *build.avatarSkeleton, bone, 0);
    const std::uint32_t count = static_cast<std::uint32_t>(std::count(marked.begin(), marked.end(), true));
    build.rootMotionSkeleton = skeleton::CreateSkeleton(count, 0, build.allocator);
    if (build.rootMotionSkeleton == nullptr)
        return false;
    std::int32_t i = 0;
    for (size_t k = 0; k < records.size(); ++k)
        if (marked[k])
        {
            // The marked records form one chain in parent-first order, so each node's parent is
            // the node before it: records 0, 3 and 5 become nodes 0, 1 and 2 with parents -1, 0
            // and 1.
            build.rootMotionSkeleton->m_Node.Get()[i] = skeleton::Node{i - 1, -1};
            build.rootMotionSkeleton->m_ID.Get()[i] = build.avatarSkeleton->m_ID.Get()[k];
            ++i;
        }
    return true;
}

// Steps 2 to 12 of a build; false when a block could not be had.
bool BuildInto(Avatar& avatar, const HumanDescription& description,
               const std::vector<AvatarBuilder::TransformRecord>& records, AvatarBuilder::Kind kind)
{
    // Released on every return, so AdoptConstant has to copy what it is given before this function
    // ends.
    Build build;
    const std::uint32_t n = static_cast<std::uint32_t>(records.size());
    build.avatarSkeleton = skeleton::CreateSkeleton(n, 0, build.allocator);
    if (build.avatarSkeleton == nullptr)
        return false;
    skeleton::Skeleton& sk = *build.avatarSkeleton;
    for (std::uint32_t j = 0; j < n; ++j)
    {
        const Transform* parent = records[j].transform->GetParent();
        std::int32_t parentIndex = -1;
        // Compares transforms by pointer, so equal names cannot be confused. A transform whose
        // direct parent was filtered out keeps -1 and becomes a root, even if a higher ancestor
        // has a record.
        for (std::uint32_t p = 0; p < n && parentIndex < 0; ++p)
            if (records[p].transform == parent)
                parentIndex = static_cast<std::int32_t>(p);
        sk.m_Node.Get()[j] = skeleton::Node{parentIndex, -1};
        sk.m_ID.Get()[j] = AddToTOS(build.names, records[j].path);
    }
    build.reference = skeleton::CreateSkeletonPose(sk, build.allocator);
    build.global = skeleton::CreateSkeletonPose(sk, build.allocator);
    skeleton::SkeletonPose* defaults = skeleton::CreateSkeletonPose(sk, build.allocator);
    std::uint32_t* nameIDs =
        kinetra::memory::ConstructArray<std::uint32_t>(build.allocator, n, kinetra::memory::kDefaultAlignment);
    if (build.reference == nullptr || build.global == nullptr || defaults == nullptr || (n != 0 && nameIDs == nullptr))
        return false;
    for (std::uint32_t j = 0; j < n; ++j)
    {
        const std::string& path = records[j].path;
        // "Root/Hips/Spine" has its last slash at 9, so the leaf starts at 10 and is "Spine". A
        // path without a slash is its own leaf.
        const size_t slash = path.rfind('/');
        const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
        nameIDs[j] = ComputeCRC32(leaf.data(), leaf.size());
    }
    for (size_t k = 0; k < description.m_Skeleton.size() && n != 0; ++k)
    {
        const SkeletonBone& bone = description.m_Skeleton[k];
        std::uint32_t target = n;
        // The first entry of the description can set only record 0 and the others only records
        // from 1 on, so a lower transform named like the root cannot take the root's pose. A
        // target equal to n means no match, and the entry is skipped.
        if (k == 0)
            target = bone.m_Name == records[0].name ? 0 : n;
        else
            for (std::uint32_t j = 1; j < n && target == n; ++j)
                if (records[j].name == bone.m_Name)
                    target = j;
        if (target != n)
            build.reference->m_X.Get()[target] = FromTransform(bone.m_Position, bone.m_Rotation, bone.m_Scale);
    }
    // Needs the finished reference pose. Both BuildHuman and BuildRootMotion read the global pose,
    // so this stays ahead of them.
    skeleton::SkeletonPoseComputeGlobal(sk, *build.reference, *build.global);
    for (std::uint32_t j = 0; j < n; ++j)
    {
        const Transform& t = *records[j].transform;
        defaults->m_X.Get()[j] = FromTransform(t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale());
    }
    const bool built = kind == AvatarBuilder::kHuman ? BuildHuman(build, description, records)
                                                     : BuildRootMotion(build, description, records);
    if (!built)
        return false;
    kinetra::avatar::AvatarConstant* constant =
        kinetra::avatar::CreateAvatarConstant(build.avatarSkeleton, build.reference, defaults, build.body,
                                              build.rootMotionSkeleton, build.rootMotionBone, build.rootMotionX,
                                              build.allocator);
    if (constant == nullptr)
        return false;
    constant->m_SkeletonNameIDCount = n;
    constant->m_SkeletonNameIDArray.Set(nameIDs);
    return avatar.AdoptConstant(*constant, build.names);
}
} // namespace

void AvatarBuilder::CollectTransforms(Transform& root, const std::vector<std::string>& filter,
                                      std::vector<TransformRecord>& records)
{
    // Paths count from the topmost transform, not from root: with Char under World, starting at
    // Char gives "Char" and "Char/Hips". New records are added after those already in the list.
    std::string path = ParentPath(root);
    Collect(root, filter, path, records);
}

std::string AvatarBuilder::ValidateDescription(const HumanDescription& description)
{
    for (std::int32_t b = 0; b < human::kBodyBoneCount; ++b)
        if (human::IsRequiredBodyBone(static_cast<std::uint32_t>(b)) &&
            FindHumanBone(description, human::GetBodyBoneName(static_cast<std::uint32_t>(b))) == nullptr)
            return Say(kRequiredBoneNotFound, std::string(human::GetBodyBoneName(static_cast<std::uint32_t>(b))));
    const std::vector<HumanBone>& bones = description.m_Human;
    for (size_t j = 0; j < bones.size(); ++j)
        for (size_t g = j + 1; !bones[j].m_BoneName.empty() && g < bones.size(); ++g)
            if (bones[g].m_HumanName == bones[j].m_HumanName)
                return Say(kDuplicateHumanBone, bones[j].m_HumanName, bones[g].m_BoneName, bones[j].m_BoneName);
    for (size_t j = 0; j < bones.size(); ++j)
        for (size_t g = j + 1; !bones[j].m_BoneName.empty() && g < bones.size(); ++g)
            if (bones[g].m_BoneName == bones[j].m_BoneName)
                return Say(kDuplicateTransform, bones[j].m_BoneName, bones[g].m_HumanName, bones[j].m_HumanName);
    return std::string();
}

std::string AvatarBuilder::ValidateHumanTransforms(const HumanDescription& description,
                                                   const std::vector<TransformRecord>& records)
{
    // Looks in the filtered records, so a transform that exists in the hierarchy but not in the
    // description's skeleton is reported as not found.
    for (std::int32_t b = 0; b < human::kBodyBoneCount; ++b)
    {
        if (!human::IsRequiredBodyBone(static_cast<std::uint32_t>(b)))
            continue;
        const std::string name = human::GetBodyBoneName(static_cast<std::uint32_t>(b));
        const HumanBone* bone = FindHumanBone(description, name);
        if (bone == nullptr)
            return Say(kRequiredBoneNotFound, name);
        if (FindRecord(records, bone->m_BoneName) == nullptr)
            return Say(kTransformNotFound, bone->m_BoneName, name);
    }
    const Transform* hips = TransformOfBone(description, records, human::kHips);
    const Transform* hipsParent = hips == nullptr ? nullptr : hips->GetParent();
    if (hips != nullptr && hipsParent == nullptr)
        return Say(kHipsWithoutParent, std::string(hips->GetName()));
    // BuildHuman takes its root node's identifier from the hips' parent, so that parent needs a
    // record too.
    if (hipsParent != nullptr && FindRecord(records, hipsParent->GetName()) == nullptr)
        return Say(kHipsParentNotIncluded, std::string(hipsParent->GetName()));
    for (std::int32_t i = 0; i < HumanTrait::kBoneCount; ++i)
    {
        const Transform* transform = TransformOfBone(description, records, i);
        if (transform == nullptr)
            continue;
        std::int32_t a = i;
        // Climbs from an optional bone to the nearest required body bone. Slot 1 of the left hand
        // goes to slot 0, then to the hand, and on from there if the hand is optional. The range
        // test comes first, as finger numbers lie beyond the body bones.
        while (a != -1 && !(a < human::kBodyBoneCount && human::IsRequiredBodyBone(static_cast<std::uint32_t>(a))))
            a = HumanBoneParent(a);
        if (a == -1)
            continue;
        const Transform* required = TransformOfBone(description, records, a);
        // Other transforms may lie between the two; only the descent is demanded.
        if (!IsSelfOrAncestor(required, transform))
            return Say(kNotAncestor, std::string(required == nullptr ? "" : required->GetName()),
                       std::string(transform->GetName()));
    }
    return std::string();
}

std::string AvatarBuilder::CollectAndValidate(Vorta::GameObject& root, const HumanDescription& description, Kind kind,
                                              std::vector<TransformRecord>& records)
{
    if (kind == kHuman)
    {
        std::string message = ValidateDescription(description);
        if (!message.empty())
            return message;
    }
    Transform* top = root.GetTransform();
    // A root without a transform is not an error: the message is empty and the records are left as
    // they came.
    if (top == nullptr)
        return std::string();
    std::vector<TransformRecord> all;
    CollectTransforms(*top, {}, all);
    if (kind == kHuman)
    {
        const HumanBone* hips = FindHumanBone(description, "Hips");
        if (hips == nullptr || FindRecord(all, hips->m_BoneName) == nullptr)
            return Say(kTransformNotFound, hips == nullptr ? std::string() : hips->m_BoneName, std::string("Hips"));
    }
    else if (!description.m_RootMotionBoneName.empty() && FindRecord(all, description.m_RootMotionBoneName) == nullptr)
        return Say(kRootMotionNotFound, description.m_RootMotionBoneName);
    // Only a human build fills the filter. An empty filter takes every transform, so a description
    // with an empty skeleton list also gets the whole hierarchy.
    std::vector<std::string> filter;
    if (kind == kHuman)
        for (const SkeletonBone& bone : description.m_Skeleton)
            filter.push_back(bone.m_Name);
    // CollectTransforms appends, so old records must go first.
    records.clear();
    CollectTransforms(*top, filter, records);
    return kind == kHuman ? ValidateHumanTransforms(description, records) : std::string();
}

std::string AvatarBuilder::BuildAvatar(Avatar& avatar, Vorta::GameObject& root, const HumanDescription& description,
                                       Kind kind)
{
    std::vector<TransformRecord> records;
    std::string message = CollectAndValidate(root, description, kind, records);
    // A failed check leaves the avatar untouched, since BuildInto runs only with an empty message.
    // If the build fails before AdoptConstant the former constant stays; if adoption itself fails
    // it is gone.
    if (message.empty() && !BuildInto(avatar, description, records, kind))
        message = kMessages[kOutOfMemory];
    return message.empty() ? message : FormatString("AvatarBuilder '%s': %s", root.GetName(), message.c_str());
}
