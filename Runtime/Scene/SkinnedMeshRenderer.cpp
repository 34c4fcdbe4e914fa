/*
 * Keeps a mesh deformed by bones, blend shapes or both ready to draw: it tracks the mesh, gathers
 * bone matrices, derives bounds and draws from a buffer of skinned vertices. Bone matrices come
 * from the renderer's own bone list or, when that is empty, from an Animator found on its object
 * or a parent, bound on demand. Visibility messages move the renderer in and out of a shared
 * skinning list, and together with mesh messages set flags that make Render skin again before
 * drawing. The bone, bounds and draw code reads the cached mesh pointer, so UpdateCachedMesh has
 * to follow a change of the mesh reference.
 */
#include "Runtime/Scene/SkinnedMeshRenderer.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Rendering/DrawMeshSubMesh.h"
#include "Runtime/Scene/BlendshapePropertyBinding.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/SkinnedMeshModule.h"

#include <algorithm>
#include <cmath>

// Contents: class set-up and messages; the mesh, bones and Animator; bounds; visibility and the
// skinning list; drawing.

namespace
{
constexpr int kAnimatorClassID = 95;
// The object event an Animator raises when it discards its evaluation data.
constexpr int kAnimatorDiscardedEvent = 3;
// Two scale factors closer than this count as one (a uniform scale), and one closer than this
// to 1 as no scale.
constexpr float kScaleTolerance = 1e-5F;

SkinnedMeshRenderer* AsSkinned(Object* object)
{
    return static_cast<SkinnedMeshRenderer*>(object);
}

// userData is the renderer that BindAnimator registered. Its bone indices came from the discarded
// data, so the binding is dropped and the next request for bones binds anew.
void OnAnimatorEvent(void* userData, Object*, int eventKind)
{
    if (eventKind == kAnimatorDiscardedEvent)
        static_cast<SkinnedMeshRenderer*>(userData)->ReleaseAnimatorBinding();
}

// The scale kind bits of a local-to-world matrix and its uniform scale (1 unless uniform).
uint32_t TransformTypeOfMatrix(const Matrix4x4f& matrix, float& uniformScale)
{
    // The matrix is stored by columns, so column c starts at element 4c and its length is the
    // scale along that axis. A scale of (2, 2, 2) gives three lengths of 2 and is reported as
    // uniform with factor 2.
    float length[3];
    for (int column = 0; column < 3; ++column)
    {
        const float* c = matrix.m_Data + 4 * column;
        length[column] = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    }
    const float* m = matrix.m_Data;
    // Lengths lose the sign, so mirroring is read from the determinant of the upper 3x3 part.
    // Scale (-1, 1, 1) gives -1 and sets the bit; (-1, -1, 1) gives 1 and does not, being a plain
    // rotation.
    const float determinant = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                              m[8] * (m[1] * m[6] - m[5] * m[2]);
    uint32_t type = determinant < 0.0F ? Transform::kOddNegativeScale : 0;
    uniformScale = 1.0F;
    if (std::fabs(length[0] - length[1]) > kScaleTolerance || std::fabs(length[0] - length[2]) > kScaleTolerance)
        return type | Transform::kNonUniformScale;
    if (std::fabs(length[0] - 1.0F) > kScaleTolerance)
    {
        uniformScale = length[0];
        type |= Transform::kUniformScale;
    }
    return type;
}
} // namespace

// Class set-up and messages ------------------------------------------------------------------

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label, int mode)
    : Renderer(kRendererSkinnedMesh, label, mode), m_MeshUserNode(this), m_SkinningNode(this)
{
}

// Both list nodes live inside this object and the Animator event carries its pointer, so all three
// have to be undone before the memory goes.
SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    DeleteSkinVBO();
    m_SkinningNode.RemoveFromList();
    m_MeshUserNode.RemoveFromList();
    ReleaseAnimatorBinding();
}

void SkinnedMeshRenderer::RegisterClass()
{
    // The base class is named as the parent below, so it has to be registered first, but only
    // once.
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClass();
    Object::RegisterClassType(kClassID, Renderer::kClassID, "SkinnedMeshRenderer", sizeof(SkinnedMeshRenderer),
                              ProduceObject<SkinnedMeshRenderer>, false);
    ::RegisterTransferFunctions<SkinnedMeshRenderer>();
}

void SkinnedMeshRenderer::InitializeClass()
{
    if (SerializationRenames::Get() != nullptr)
    {
        RegisterFieldNameConversion("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
        RegisterFieldNameConversion("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    }
    // Handlers are added only while the dispatch table exists and is not finalized.
    if (MessageDispatchTable* table = GetMessageDispatchTablePtr(); table != nullptr && !table->IsFinalized())
    {
        table->RegisterClassHandler(
            kClassID, kOnBecameVisible, [](Object* o, int, MessageData&) { AsSkinned(o)->BecameVisible(); },
            kOnBecameVisible.parameterClass);
        table->RegisterClassHandler(
            kClassID, kOnBecameInvisible, [](Object* o, int, MessageData&) { AsSkinned(o)->BecameInvisible(); },
            kOnBecameInvisible.parameterClass);
        table->RegisterClassHandler(
            kClassID, kOnDidModifyMeshDelete, [](Object* o, int, MessageData&) { AsSkinned(o)->OnMeshDeleted(); },
            kOnDidModifyMeshDelete.parameterClass);
        // A modified mesh is only flagged here; Render sees the flag and skins again before
        // drawing.
        table->RegisterClassHandler(
            kClassID, kOnDidModifyMesh, [](Object* o, int, MessageData&) { AsSkinned(o)->m_MeshChanged = true; },
            kOnDidModifyMesh.parameterClass);
    }
    InstallSkinnedMeshModule();
    RegisterBlendshapePropertyBinding();
}

void SkinnedMeshRenderer::CleanupClass()
{
    UninstallSkinnedMeshModule();
    UnregisterBlendshapePropertyBinding();
    // The renderers left are destroyed with every other object; none is skinned after this.
    List<SkinnedMeshRenderer>& list = GetSkinningList();
    // The first node is taken off until none is left, because unlinking a node while walking the
    // list would break the walk.
    while (!list.IsEmpty())
        list.Begin()->RemoveFromList();
}

void SkinnedMeshRenderer::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

// Instantiated here so that other translation units can link to these four transfer kinds without
// the template's body.
template void SkinnedMeshRenderer::Transfer(BinaryReadTransfer&);
template void SkinnedMeshRenderer::Transfer(BinaryWriteTransfer&);
template void SkinnedMeshRenderer::Transfer(PPtrRemapTransfer&);
template void SkinnedMeshRenderer::Transfer(TypeTreeTransfer&);

void SkinnedMeshRenderer::Reset()
{
    Renderer::Reset();
    // 0 means no quality of its own: GetBonesPerVertex then asks the quality settings.
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SkinnedMeshRenderer::AwakeAfterLoad(int awakeMode)
{
    // This device has no skinning of its own: no device skin info is made.
    Renderer::AwakeAfterLoad(awakeMode);
    // Has to come before the resize below, because it sets m_ChannelCount from the mesh.
    UpdateCachedMesh();
    UpdateVisibleListMembership();
    TransformChanged(0);
    // Loaded weights are kept, missing ones become 0 and surplus ones are cut: two saved weights
    // on a mesh with four channels become w0, w1, 0, 0.
    m_BlendShapeWeights.resize(static_cast<size_t>(m_ChannelCount), 0.0F);
}

void SkinnedMeshRenderer::Deactivate(int deactivateMode)
{
    Renderer::Deactivate(deactivateMode);
    // The node is unlinked directly, whatever the enabled and visible state, so an inactive
    // renderer is not left for the skinning pass.
    m_SkinningNode.RemoveFromList();
    ReleaseAnimatorBinding();
}

// The mesh, bones and Animator ---------------------------------------------------------------

void SkinnedMeshRenderer::SetMesh(int meshInstanceID)
{
    m_Mesh.SetInstanceID(meshInstanceID);
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Deref();
    if (mesh != m_CachedMesh)
    {
        // A different mesh makes the skinned vertices, the bounds and the transform info stale,
        // and the user node has to leave the old mesh before it can join the new one.
        m_MeshChanged = true;
        m_CachedMesh = mesh;
        MarkBoundsDirty();
        m_TransformDirty = true;
        m_MeshUserNode.RemoveFromList();
    }
    // Done even when the mesh is the same: the indices were matched to the mesh's bone names, and
    // the next request for bones rebuilds them.
    ReleaseAnimatorBinding();
    if (mesh == nullptr)
    {
        // With no channels every weight reads as 0, though the stored weights are left alone.
        m_ChannelCount = 0;
        return;
    }
    // The node is still linked when the mesh has not changed, and must not be added a second time.
    if (!m_MeshUserNode.IsInList())
        mesh->AddUser(m_MeshUserNode);
    m_ChannelCount = mesh->GetBlendShapeChannelCount();
}

void SkinnedMeshRenderer::OnMeshDeleted()
{
    // Only the cached pointer goes; m_Mesh keeps its ID. The other methods test the pointer for
    // null, so none reads the deleted mesh.
    m_MeshUserNode.RemoveFromList();
    m_CachedMesh = nullptr;
    m_ChannelCount = 0;
}

void SkinnedMeshRenderer::SetBones(const std::vector<int32_t>& bones)
{
    // Order matters: bone i is later multiplied with bind pose i of the mesh.
    m_Bones.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        m_Bones[i].SetInstanceID(bones[i]);
    // A list of its own takes the place of the Animator's skeleton. An empty list keeps the
    // binding, since GetBoneWorldMatrices then relies on it.
    if (!bones.empty())
        ReleaseAnimatorBinding();
}

Transform* SkinnedMeshRenderer::GetActualRootBone() const
{
    // Without a root bone, or while it cannot be resolved, the renderer's own transform serves as
    // root.
    if (Transform* root = m_RootBone.Deref())
        return root;
    return GetTransform();
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    int bones = m_Quality;
    if (bones == 0)
    {
        // Without quality settings every influence counts.
        const QualitySettings* settings = GetQualitySettingsPtr();
        // The result is rounded to a defined count below: a setting of 3 gives 4, 2 stays 2, and 1
        // or less gives 1.
        bones = settings != nullptr && settings->GetLevelCount() > 0 ? settings->GetCurrent().blendWeights : 4;
    }
    // Only 1, 2 and 4 bones a vertex are defined.
    return bones >= 3 ? 4 : bones <= 1 ? 1 : 2;
}

Vorta::Component* SkinnedMeshRenderer::GetSkinnedCloth() const
{
    // Looked up by ID on each call instead of keeping a pointer that could outlive the component.
    return dynamic_cast<Vorta::Component*>(Object::FindLoaded(m_ClothID));
}

Vorta::Component* SkinnedMeshRenderer::GetBoundAnimator() const
{
    return dynamic_cast<Vorta::Component*>(Object::FindLoaded(m_AnimatorID));
}

// Maps the mesh's bones to the skeleton of the nearest Animator, with one index per bind pose. It
// either completes or returns false with no binding left, as the old one is released first.
bool SkinnedMeshRenderer::BindAnimator()
{
    ReleaseAnimatorBinding();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return false;
    // The hashes are handed over below with the bind pose count as their length, so a shorter hash
    // array would be read past its end.
    if (mesh->GetBindPose().size() != mesh->GetBoneNameHashes().size())
    {
        VORTA_ERROR_OBJECT(mesh->GetInstanceID(), "Bones do not match bindpose.");
        return false;
    }
    IAnimation* animation = GetIAnimation();
    Vorta::Component* animator = nullptr;
    // The search starts at the renderer's own object and goes up through the parents; the first
    // Animator found wins.
    for (Transform* at = GetTransform(); at != nullptr && animator == nullptr; at = at->GetParent())
        if (Vorta::GameObject* gameObject = at->GetGameObject())
            animator = gameObject->FindComponentDerived(kAnimatorClassID);
    if (animator == nullptr || animation == nullptr)
        return false;
    m_SkeletonIndices.resize(mesh->GetBindPose().size());
    if (!animation->GetBoneIndices(*animator, mesh->GetBoneNameHashes().data(),
                                     static_cast<int>(m_SkeletonIndices.size()), m_SkeletonIndices.data()))
    {
        // No half binding: an Animator kept without a mapping would hand the skinning job an
        // empty index list. The next skinning asks again.
        m_SkeletonIndices.clear();
        return false;
    }
    // The ID and the event are set only once the mapping has succeeded, so a bound Animator always
    // comes with its indices.
    m_AnimatorID = animator->GetInstanceID();
    animator->AddEvent(OnAnimatorEvent, this);
    return true;
}

// Keeps the present binding if it covers boneCount bones, otherwise binds once more. With 20
// indices, a request for 20 reuses them, while one for 25 binds again and gives null if the mesh
// still yields only 20.
Vorta::Component* SkinnedMeshRenderer::GetAnimatorCoveringBones(int boneCount)
{
    if (GetBoundAnimator() != nullptr && static_cast<int>(m_SkeletonIndices.size()) >= boneCount)
        return GetBoundAnimator();
    if (!BindAnimator() || static_cast<int>(m_SkeletonIndices.size()) < boneCount)
        return nullptr;
    return GetBoundAnimator();
}

void SkinnedMeshRenderer::ReleaseAnimatorBinding()
{
    // The function and pointer have to be the same pair that AddEvent was given. If the Animator
    // is no longer loaded, only the renderer's own state is cleared.
    if (Vorta::Component* animator = GetBoundAnimator())
        animator->RemoveEvent(OnAnimatorEvent, this);
    m_AnimatorID = 0;
    m_SkeletonIndices.clear();
}

// Writes count bone-to-world matrices to out, which needs room for them. The Animator is used only
// when the bone list is empty and the mesh has bind poses.
bool SkinnedMeshRenderer::GetBoneWorldMatrices(int count, Matrix4x4f* out)
{
    Mesh* mesh = m_CachedMesh;
    if (m_Bones.empty() && mesh != nullptr && !mesh->GetBindPose().empty())
    {
        IAnimation* animation = GetIAnimation();
        Vorta::Component* animator = GetAnimatorCoveringBones(count);
        return animation != nullptr && animator != nullptr &&
               animation->GetBoneMatrices(*animator, m_SkeletonIndices.data(), count, out);
    }
    Transform* const* bones = FindBones(count);
    if (bones == nullptr)
        return false;
    bool anyResolved = false;
    for (int i = 0; i < count; ++i)
    {
        // A missing bone gets the identity so that the other bones can still be used; the call
        // fails only if no bone at all was resolved.
        if (Transform* bone = bones[i])
        {
            bone->GetLocalToWorldMatrix(out[i]);
            anyResolved = true;
        }
        else
            out[i].SetIdentity();
    }
    return anyResolved;
}

Transform* const* SkinnedMeshRenderer::FindBones(int count)
{
    // Too few bones is a failure, while surplus bones do no harm.
    if (static_cast<int>(m_Bones.size()) < count)
        return nullptr;
    // The bones are looked up by ID once and kept while no object is destroyed and the IDs stay
    // (loading and scripts write m_Bones directly, so the IDs are compared, not a flag).
    const uint64_t generation = Object::DestructionGeneration();
    const size_t size = m_Bones.size();
    // An unchanged generation means no object was destroyed since the lookup, so the kept pointers
    // still hold; the ID comparison then catches bones that were reassigned.
    bool kept = m_FoundBonesGeneration == generation && m_FoundBoneIDs.size() == size;
    for (size_t i = 0; kept && i < size; ++i)
        kept = m_FoundBoneIDs[i] == m_Bones[i].GetInstanceID();
    if (kept)
        return m_FoundBones.data();
    m_FoundBoneIDs.resize(size);
    m_FoundBones.resize(size);
    bool allFound = true;
    for (size_t i = 0; i < size; ++i)
    {
        m_FoundBoneIDs[i] = m_Bones[i].GetInstanceID();
        // An unresolved bone leaves a null slot, so callers have to test each entry.
        m_FoundBones[i] = m_Bones[i].Deref();
        allFound = allFound && m_FoundBones[i] != nullptr;
    }
    // A bone not loaded yet may load later: only a whole set is kept.
    m_FoundBonesGeneration = allFound ? generation : 0;
    return m_FoundBones.data();
}

// Each bone-to-world matrix is multiplied in place by root on the left. With the root's
// world-to-local matrix the results take bone space to root space. out needs one slot per bind
// pose and may be partly written on failure.
bool SkinnedMeshRenderer::CalculateSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out)
{
    if (m_CachedMesh == nullptr)
        return false;
    const int count = static_cast<int>(m_CachedMesh->GetBindPose().size());
    if (!GetBoneWorldMatrices(count, out))
        return false;
    for (int i = 0; i < count; ++i)
        out[i] = root * out[i];
    return true;
}

// The bind pose goes on the right, so it acts first: mesh space to bone space, then to the posed
// bone, then through root. With an identity root, a bind pose of x - 3 and the bone now at x = 5,
// a vertex at 4 goes to 1 and then to 6.
bool SkinnedMeshRenderer::CalculateDeformMatrices(const Matrix4x4f& root, Matrix4x4f* out)
{
    if (!CalculateSkinMatrices(root, out))
        return false;
    const std::vector<Matrix4x4f>& bindPoses = m_CachedMesh->GetBindPose();
    for (size_t i = 0; i < bindPoses.size(); ++i)
        out[i] = out[i] * bindPoses[i];
    return true;
}

// Bounds -------------------------------------------------------------------------------------

namespace
{
// Bone matrices for bounds and baking: on the stack for up to kStackBones bones, else on the heap.
class BoneMatrices
{
public:
    // A mesh with 30 bones stays on the stack; one with 31 takes the heap.
    static constexpr size_t kStackBones = 30;
    explicit BoneMatrices(size_t count) : m_Heap(count > kStackBones ? count : 0) {}
    // The pointer is into this object or its vector, so it is valid only while the object lives.
    Matrix4x4f* Get() { return m_Heap.empty() ? m_Stack : m_Heap.data(); }

private:
    Matrix4x4f m_Stack[kStackBones];
    std::vector<Matrix4x4f> m_Heap;
};
} // namespace

// Places each bone's box, kept in that bone's space, with the bone's matrix and merges the
// results. out is therefore in whatever space the matrices lead to: the world, or the root's.
bool SkinnedMeshRenderer::CalculateBoneBounds(const Matrix4x4f* matrices, int count, MinMaxAABB& out)
{
    Mesh* mesh = m_CachedMesh;
    // Bone indices start at 0, so with 20 matrices the highest index the mesh may use is 19.
    if (mesh == nullptr || mesh->GetMaxBoneIndex() >= count)
        return false;
    const std::vector<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
    if (static_cast<int>(boxes.size()) < count)
        return false;
    out = MinMaxAABB();
    for (int i = 0; i < count; ++i)
    {
        const MinMaxAABB& box = boxes[static_cast<size_t>(i)];
        // An empty box has no corners to place and must not widen the result.
        if (box.IsEmpty())
            continue;
        const AABB placed = TransformAABB(box.ToAABB(), matrices[i]);
        out.Encapsulate(placed.GetMin());
        out.Encapsulate(placed.GetMax());
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateRootLocalBounds(AABB& out)
{
    Transform* root = GetActualRootBone();
    if (m_CachedMesh == nullptr || root == nullptr)
        return false;
    const size_t count = m_CachedMesh->GetBindPose().size();
    BoneMatrices matrices(count);
    MinMaxAABB box;
    // The root's world-to-local matrix puts the boxes in root space, so the stored bounds stay
    // right when the root moves.
    if (!CalculateSkinMatrices(root->GetWorldToLocalMatrix(), matrices.Get()) ||
        !CalculateBoneBounds(matrices.Get(), static_cast<int>(count), box))
        return false;
    out = box.ToAABB();
    return true;
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    // 1. The root's pose and the scale kind of its chain.
    Transform* root = GetActualRootBone();
    Vector3f position(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity();
    // Without a root the pose is the identity and the chain counts as unscaled.
    const int chainType = root != nullptr ? root->GetPositionAndRotationWithKind(position, rotation) : 0;
    Matrix4x4f rootMatrix;
    rootMatrix.SetIdentity();
    if (root != nullptr)
        root->GetLocalToWorldMatrix(rootMatrix);
    const Mesh* mesh = m_CachedMesh;
    // No mesh counts as skinned, so wherever skinned is false below the mesh pointer is not null.
    const bool skinned = mesh == nullptr || !mesh->GetSkin().empty();
    // 2. Skinned vertices are in the root's space without scale; 3. a blend-shape-only mesh under
    // a scaled root is drawn with the root's whole matrix.
    if (skinned || chainType == 0)
    {
        // Scale is left out here because the bone matrices already carry it into the vertices.
        // Only the mirror bit is passed on.
        info.worldMatrix.SetTR(position, rotation);
        info.transformType = static_cast<uint32_t>(chainType) & Transform::kOddNegativeScale;
        info.invScale = 1.0F;
    }
    else
    {
        info.worldMatrix = rootMatrix;
        float scale = 1.0F;
        info.transformType = TransformTypeOfMatrix(rootMatrix, scale);
        // A uniform scale of 2 gives 0.5; a non-uniform one leaves scale at 1, so the inverse is 1
        // as well.
        info.invScale = 1.0F / scale;
    }
    // 4. Blended normals are not of unit length: the device normalises them.
    if (GetBonesPerVertex() != 1)
        info.transformType |= Transform::kNonUniformScale;
    // 5. Exact bounds from the bones.
    if (m_UpdateWhenOffscreen && skinned && mesh != nullptr)
    {
        const size_t count = m_CachedMesh->GetBindPose().size();
        BoneMatrices matrices(count);
        MinMaxAABB box;
        // When the bones cannot be found or do not fit the mesh, control falls through to the
        // stored bounds.
        if (GetBoneWorldMatrices(static_cast<int>(count), matrices.Get()) &&
            CalculateBoneBounds(matrices.Get(), static_cast<int>(count), box))
        {
            info.worldAABB = box.ToAABB();
            info.localAABB = InverseTransformAABBByPositionRotation(info.worldAABB, position, rotation);
            return;
        }
    }
    // 6. The stored bounds, computed once.
    if (m_DirtyAABB)
    {
        // Cleared before the attempt and set again on failure, so a zero box stands in and the
        // next refresh tries once more, for example after the bones have loaded.
        m_DirtyAABB = false;
        if (!skinned)
            m_AABB = mesh->GetBounds();
        else if (!CalculateRootLocalBounds(m_AABB))
        {
            m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
            m_DirtyAABB = true;
        }
    }
    // 7. Placed by the root.
    if (chainType == 0)
    {
        info.localAABB = m_AABB;
        info.worldAABB = TransformAABBByPositionRotation(m_AABB, position, rotation);
        return;
    }
    info.worldAABB = TransformAABB(m_AABB, rootMatrix);
    // The local box has to be in the root's frame without scale. Undoing only position and
    // rotation leaves the scale in: a box of half-size 1 under a root at x = 10 with scale 2 spans
    // 8 to 12 in the world and -2 to 2 locally.
    Matrix4x4f inversePose;
    inversePose.SetInverseOfTR(position, rotation);
    info.localAABB = TransformAABB(m_AABB, inversePose * rootMatrix);
}

AABB SkinnedMeshRenderer::GetLocalBounds()
{
    // The stored box may still be dirty, and it is the refresh that fills it.
    RefreshTransformInfo();
    return m_UpdateWhenOffscreen ? m_TransformInfo.localAABB : m_AABB;
}

void SkinnedMeshRenderer::SetLocalBounds(const AABB& bounds)
{
    m_AABB = bounds;
    // Clearing the flag keeps the transform update from replacing the given box. It holds until
    // the bounds are marked dirty again, as by a new mesh.
    m_DirtyAABB = false;
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    Vorta::GameObject* gameObject = GetGameObject();
    SetQueuedForUpdate(gameObject != nullptr && gameObject->IsActive());
    // The flag decides whether the bounds come from the current bones or from the stored box, so
    // they have to be worked out again.
    MarkBoundsDirty();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    // SetMesh changes the channel count but not the weights, so a valid channel may have none
    // stored yet. With three channels and one weight, index 2 reads 0.
    if (index < 0 || index >= m_ChannelCount || static_cast<size_t>(index) >= m_BlendShapeWeights.size())
        return 0.0F;
    return m_BlendShapeWeights[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
    if (index < 0 || index >= m_ChannelCount)
    {
        VORTA_ERROR("Array index (%d) is out of bounds (size=%d)", index, static_cast<int>(m_BlendShapeWeights.size()));
        return;
    }
    // The array grows to the full channel count on the first write that needs it, with the new
    // channels at 0.
    if (static_cast<size_t>(index) >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize(static_cast<size_t>(m_ChannelCount), 0.0F);
    m_BlendShapeWeights[static_cast<size_t>(index)] = weight;
}

// Visibility and the skinning list ------------------------------------------------------------

List<SkinnedMeshRenderer>& SkinnedMeshRenderer::GetSkinningList()
{
    // Never destroyed: renderers destroyed at shut-down unlink themselves from it.
    static List<SkinnedMeshRenderer>* s_List = new List<SkinnedMeshRenderer>();
    return *s_List;
}

void SkinnedMeshRenderer::UpdateVisibleListMembership()
{
    Vorta::GameObject* gameObject = GetGameObject();
    const bool wanted = m_Visible && GetEnabled() && gameObject != nullptr && gameObject->IsActive();
    // Nothing is done when the state already fits, so the node is neither linked twice nor moved
    // to the end of the list.
    if (wanted == m_SkinningNode.IsInList())
        return;
    if (wanted)
        GetSkinningList().PushBack(m_SkinningNode);
    else
        m_SkinningNode.RemoveFromList();
}

void SkinnedMeshRenderer::BecameVisible()
{
    m_Visible = true;
    // Such a renderer follows bones that move without notice, so its transform info may have gone
    // stale while it was out of view.
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        m_TransformDirty = true;
    UpdateVisibleListMembership();
    // Off the list it was not being skinned, so Render is told not to draw the old vertices.
    m_SkinNow = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_Visible = false;
    UpdateVisibleListMembership();
}

void SkinnedMeshRenderer::UpdateSceneRegistration()
{
    Vorta::GameObject* gameObject = GetGameObject();
    if (GetEnabled() && gameObject != nullptr && gameObject->IsActive() &&
        (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        // Bones move without telling the renderer: its bounds are recomputed every frame.
        SetQueuedForUpdate(true);
        TransformChanged(0);
    }
    // Enabling and activation both count for membership, so it is checked again whichever of them
    // changed.
    UpdateVisibleListMembership();
    Renderer::UpdateSceneRegistration();
}

// Drawing --------------------------------------------------------------------------------------

void SkinnedMeshRenderer::Render(int subMeshIndex, const VertexChannelMap& channels)
{
    Mesh* mesh = m_CachedMesh;
    GfxDevice* device = GetGfxDevicePtr();
    if (mesh == nullptr || device == nullptr)
        return;
    // Either skin weights or blend shapes will do; a mesh with neither has nothing to deform.
    if (mesh->GetSkin().empty() && mesh->GetBlendShapeChannelCount() == 0)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(),
                           "SkinnedMeshRenderer requires a mesh with skinning or blendshape information.");
        return;
    }
    // Vertices already skinned are reused unless the renderer has just come into view, the mesh
    // has changed, or the buffer is missing or lost.
    if (m_SkinNow || m_MeshChanged || m_SkinVBO == nullptr || m_SkinVBO->IsVertexBufferLost())
    {
        // Positions are skinned even if the shader's channel map does not list them.
        uint32_t wanted = channels.m_SourceMap | GfxChannelBit(kGfxChannelVertex);
        // A cloth needs normals as well, whether or not the shader reads them.
        if (GetSkinnedCloth() != nullptr)
            wanted |= GfxChannelBit(kGfxChannelNormal);
        // On failure there may be no buffer at all, and the draw below dereferences m_SkinVBO.
        if (!SkinImmediate(*this, wanted))
            return;
    }
    ApplyCustomProperties(*device);
    DrawMeshSubMeshWithVBO(*m_SkinVBO, *mesh, channels, subMeshIndex);
}
