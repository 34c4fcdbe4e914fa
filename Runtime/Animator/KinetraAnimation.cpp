/*
 * Supplies skinning with bone matrices taken from avatar skeleton nodes instead of transforms.
 * GetBoneIndices maps bone name hashes to node indices, and such indices then select matrices in
 * GetBoneMatrices or in the skinning job. GetBoneMatrices reads the Animator's global pose once
 * that is marked ready and otherwise builds a temporary pose from the avatar's default one. The
 * job works only from its request and also multiplies in the root and bind poses, which
 * GetBoneMatrices leaves out.
 */
#include "Runtime/Animator/KinetraAnimation.h"

#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/kinetra/AvatarConstant.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Runtime/Animator/kinetra/Skeleton.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"

using namespace kinetra;

namespace
{
Matrix4x4f NodeMatrix(const skeleton::SkeletonPose& pose, std::uint16_t node)
{
    const math::xform& x = pose.m_X.Get()[node];
    const math::float4 q = math::Normalize(x.q);
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w), Vector3f(x.s.x, x.s.y, x.s.z));
    return matrix;
}

// An index beyond the pose gets a default-constructed matrix, so each of the count outputs is
// written.
void WriteNodeMatrices(const skeleton::SkeletonPose& pose, const std::uint16_t* indices, int count, Matrix4x4f* out)
{
    for (int i = 0; i < count; ++i)
        out[i] = indices[i] < pose.m_Count ? NodeMatrix(pose, indices[i]) : Matrix4x4f();
}

std::uint32_t RunSkinningJob(void* data)
{
    // The request refers to its pose, arrays and destination by pointer, so they have to stay
    // alive until the job returns.
    auto& request = *static_cast<AnimatorSkinRequest*>(data);
    WriteNodeMatrices(*request.globalPose, request.skeletonIndices, request.boneCount, request.destination);
    Matrix4x4f root;
    std::copy(request.root, request.root + 16, root.m_Data);
    // The destination is both input and output here: the node matrices just written are replaced
    // by their product with the root matrix and the bind poses.
    MultiplyMatrixArrayWithBase4x4(&root, request.destination, request.bindPoses, request.destination,
                                   static_cast<size_t>(request.boneCount));
    return 0;
}
} // namespace

const skeleton::SkeletonPose* KinetraAnimation::GetGlobalSkeletonPose(Vorta::Component& component)
{
    auto& animator = static_cast<Animator&>(component);
    const AnimatorRuntimeSet& set = animator.GetRuntimeSet();
    // The output pose counts only once m_SkeletonPoseOutputReady is set; until then the null
    // result sends GetBoneMatrices to the default pose.
    if (set.m_AvatarConstant == nullptr || set.m_AvatarMemory == nullptr ||
        !set.m_AvatarMemory->m_SkeletonPoseOutputReady || set.m_AvatarOutput == nullptr)
        return nullptr;
    return set.m_AvatarOutput->m_SkeletonPoseOutput;
}

bool KinetraAnimation::GetBoneMatrices(Vorta::Component& component, const std::uint16_t* indices, int count,
                                       Matrix4x4f* out)
{
    if (const skeleton::SkeletonPose* pose = GetGlobalSkeletonPose(component))
    {
        WriteNodeMatrices(*pose, indices, count, out);
        return true;
    }
    auto& animator = static_cast<Animator&>(component);
    if (animator.GetRuntimeSet().m_AvatarMemory == nullptr)
        animator.CreateRuntime();
    const avatar::AvatarConstant* constant = animator.GetRuntimeSet().m_AvatarConstant;
    // When the runtime set still has no constant, the Avatar's own constant can supply the
    // skeleton and default pose.
    if (constant == nullptr)
        if (Avatar* avatar = animator.GetAvatar())
            constant = avatar->GetConstant();
    const skeleton::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    const skeleton::SkeletonPose* defaultPose = constant != nullptr ? constant->m_DefaultPose.Get() : nullptr;
    Vorta::GameObject* gameObject = animator.GetGameObject();
    Transform* owner = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    // At least one node is needed, because node 0 is overwritten below.
    if (skeleton == nullptr || defaultPose == nullptr || owner == nullptr || skeleton->m_NodeCount == 0)
        return false;
    memory::KinetraAllocator allocator(kMemAnimation);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(*skeleton, allocator);
    if (pose == nullptr)
        return false;
    // Works on a copy, since the default pose belongs to the avatar's constant and the steps below
    // overwrite the pose.
    skeleton::SkeletonPoseCopy(*defaultPose, *pose);
    const Vector3f position = owner->GetPosition();
    const Quaternionf rotation = owner->GetRotation();
    const Vector3f scale = owner->GetLossyScale();
    // The root takes the owner's world transform before the global pass, so the nodes below it
    // come out in world space.
    math::xform& root = pose->m_X.Get()[0];
    root.t = {position.x, position.y, position.z, 0.0f};
    root.q = {rotation.x, rotation.y, rotation.z, rotation.w};
    root.s = {scale.x, scale.y, scale.z, 1.0f};
    skeleton::SkeletonPoseComputeGlobal(*skeleton, *pose, *pose);
    WriteNodeMatrices(*pose, indices, count, out);
    skeleton::DestroySkeletonPose(pose, allocator);
    return true;
}

IAnimation::SkinningJob KinetraAnimation::GetSkinningJob()
{
    return RunSkinningJob;
}

bool KinetraAnimation::GetBoneIndices(Vorta::Component& component, const std::uint32_t* nameHashes, int count,
                                      std::uint16_t* indices)
{
    auto& animator = static_cast<Animator&>(component);
    if (animator.GetHasTransformHierarchy())
        return false;
    if (animator.GetRuntimeSet().m_AvatarMemory == nullptr)
        animator.CreateRuntime();
    const avatar::AvatarConstant* constant = animator.GetRuntimeSet().m_AvatarConstant;
    const skeleton::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return false;
    for (int i = 0; i < count; ++i)
    {
        const std::int32_t node = skeleton::SkeletonFindNode(*skeleton, nameHashes[i]);
        // Indices are 16-bit: node 65536 would be cut to 0 and tie the bone to the root. On
        // failure the indices already written stay.
        if (node < 0 || node > 0xFFFF)
        {
            Avatar* avatar = animator.GetAvatar();
            VORTA_ERROR_OBJECT(avatar != nullptr ? avatar->GetInstanceID() : 0,
                               "The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the "
                               "Avatar is generated in optimized mode, or if the Avatar is valid for the attached "
                               "SkinnedMeshRenderer.",
                               avatar != nullptr ? avatar->GetName() : "");
            return false;
        }
        indices[i] = static_cast<std::uint16_t>(node);
    }
    return true;
}
