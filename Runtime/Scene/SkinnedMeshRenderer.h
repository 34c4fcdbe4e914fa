#pragma once

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/SkinMeshInfo.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Renderer.h"

#include <cstdint>
#include <vector>

class VBO;
struct AnimatorSkinRequest;

// Draws a mesh deformed every frame by its bone transforms (bone weights) and its weighted blend
// shapes. The renderer keeps a vertex buffer of its own (the skin VBO) whose stream 0 (positions,
// normals, tangents) the skinning pass rewrites; the other channels are copied in when the buffer
// is filled. Skinned vertices are expressed in the root bone's space without scale and drawn with
// the root's position and rotation. Main thread only; the deformation itself runs on the job
// workers inside the device's skinning bracket.
//
// Sections of SkinnedMeshRenderer.cpp: class set-up and messages; the mesh, bones and Animator;
// bounds; visibility and the skinning list; drawing. SkinnedMeshSkinning.cpp: the skinning pass,
// the deformation record, the skin VBO, baking and the cloth hand-over.
class SkinnedMeshRenderer final : public Renderer
{
public:
    static constexpr int kClassID = 137;

    // Skinning flags (bit values).
    enum SkinFlags
    {
        // Baking: no skin VBO work.
        kSkinBaking = 1,
        // Deform into the renderer's CPU skin buffer.
        kSkinIntoCPUBuffer = 2,
        // The root matrix is a translation by minus the root's world position only.
        kSkinRootTranslationOnly = 4,
        // On-device skinning may be chosen.
        kSkinAllowDevice = 8,
    };
    static constexpr int kPlainPassFlags = kSkinAllowDevice;
    static constexpr int kClothPassFlags = kSkinIntoCPUBuffer | kSkinRootTranslationOnly;

    SkinnedMeshRenderer(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void UpdateTransformInfo() override;
    void UpdateSceneRegistration() override;
    void Render(int subMeshIndex, const VertexChannelMap& channels) override;

    // The mesh.
    Mesh* GetMesh() const { return m_Mesh.Deref(); }
    int GetMeshID() const { return m_Mesh.GetInstanceID(); }
    void SetMesh(int meshInstanceID);
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void UpdateCachedMesh();
    int GetChannelCount() const { return m_ChannelCount; }

    // Bones: instance IDs of Transforms, one a bind pose of the mesh.
    const std::vector<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetBones(const std::vector<int32_t>& bones);
    int GetRootBoneID() const { return m_RootBone.GetInstanceID(); }
    // Stores the reference only.
    void SetRootBone(int transformInstanceID) { m_RootBone.SetInstanceID(transformInstanceID); }
    // The root bone when it resolves, else the renderer's own transform.
    Transform* GetActualRootBone() const;
    int GetQuality() const { return m_Quality; }
    // Stored unchecked.
    void SetQuality(int quality) { m_Quality = quality; }
    // m_Quality, or the current quality level's "blendWeights" when it is 0, as 1, 2 or 4 (3 and
    // above act as 4, below 1 as 1).
    int GetBonesPerVertex() const;

    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    // The pose's local bounds while updating off-screen, else the stored m_AABB.
    AABB GetLocalBounds();
    void SetLocalBounds(const AABB& bounds);

    // 0 outside the channels and the stored weights.
    float GetBlendShapeWeight(int index) const;
    // An index at or past the channel count is refused with an error.
    void SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    // Visibility ("OnBecameVisible" / "OnBecameInvisible").
    void BecameVisible();
    void BecameInvisible();
    bool IsInSkinningList() const { return m_SkinningNode.IsInList(); }

    // The skinned cloth that simulates this renderer's vertices (null: none); not owned.
    void SetSkinnedCloth(Vorta::Component* cloth) { m_ClothID = cloth != nullptr ? cloth->GetInstanceID() : 0; }
    Vorta::Component* GetSkinnedCloth() const;
    const std::vector<uint8_t>& GetCPUSkinBuffer() const { return m_CPUSkinBuffer; }
    VBO* GetSkinVBO() const { return m_SkinVBO; }

    // Bone matrices. Each fails (false) as the bounds and deformation need: see the .cpp.
    bool GetBoneWorldMatrices(int count, Matrix4x4f* out);
    // out[i] = root x boneWorld(i), for the bind-pose count.
    bool CalculateSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out);
    // out[i] = root x boneWorld(i) x bindPose(i).
    bool CalculateDeformMatrices(const Matrix4x4f& root, Matrix4x4f* out);
    // The union of the mesh's per-bone boxes placed by the matrices (one a bone).
    bool CalculateBoneBounds(const Matrix4x4f* matrices, int count, MinMaxAABB& out);
    // m_AABB's value: the bone boxes in the root bone's space (scale included).
    bool CalculateRootLocalBounds(AABB& out);

    // The skinning pass over the global skinning list: the plain pass (renderers without a cloth,
    // flags 8) or the cloth pass (renderers with one, flags 6), whose renderers, when `kept` is
    // given, are appended to it.
    static void SkinVisibleRenderers(bool clothPass, std::vector<SkinnedMeshRenderer*>* kept);
    // After the cloths ran: each renderer's CPU skin buffer into its skin VBO.
    static void UploadClothResults(const std::vector<SkinnedMeshRenderer*>& renderers);
    // Deforms the renderer now for the channels; false when it could not be prepared.
    static bool SkinImmediate(SkinnedMeshRenderer& renderer, uint32_t channelMask);
    // Writes the deformed mesh (in the renderer's own space) into the target.
    void BakeMesh(Mesh& target);

    // The record of one deformation; false (logged where the cause is the data) when the
    // renderer cannot be deformed now.
    bool FillSkinDeformInfo(uint32_t channelMask, int flags, SkinDeformInfo& info, AnimatorSkinRequest* request);
    bool PrepareDeviceSkinning(uint32_t channelMask, int flags, SkinDeformInfo& info, AnimatorSkinRequest* request);
    void ApplySkin(SkinDeformInfo& info, bool lastOnDevice, uint32_t syncPoint);
    bool EnsureSkinVBO(bool boneDeformation, bool blendShapes, bool onDevice, int flags);
    // Never on this device: it has no device skin info (see the .cpp).
    bool IsDeviceSkinningAllowed() const;

    // Forgets the Animator the bones came from (an Animator's discarded evaluation does too).
    void ReleaseAnimatorBinding();

    // The renderers to skin this frame, in the order they joined.
    static List<SkinnedMeshRenderer>& GetSkinningList();

protected:
    ~SkinnedMeshRenderer() override;

private:
    // Joins or leaves the skinning list: in it exactly while visible, enabled and active.
    void UpdateVisibleListMembership();
    void OnMeshDeleted();
    bool BindAnimator();
    Vorta::Component* GetBoundAnimator() const;
    // The bound Animator, bound again when there is none or its skeleton mapping no longer covers
    // `boneCount` bind poses (bind poses set since it was made); null when it cannot be bound.
    Vorta::Component* GetAnimatorCoveringBones(int boneCount);
    // The first `count` bones resolved (null for a bone missing), or null when m_Bones has fewer.
    Transform* const* FindBones(int count);
    void DeleteSkinVBO();
    void FillSkinVBO();
    void HandOverToCloth(const SkinDeformInfo& info);

    // Serialized.
    int m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    PPtr<Mesh> m_Mesh;
    std::vector<PPtr<Transform>> m_Bones;
    std::vector<float> m_BlendShapeWeights;
    PPtr<Transform> m_RootBone;
    AABB m_AABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    bool m_DirtyAABB = true;

    // Run time.
    Mesh* m_CachedMesh = nullptr;
    Mesh::UserNode m_MeshUserNode;
    int m_ChannelCount = 0;
    int m_AnimatorID = 0;
    std::vector<uint16_t> m_SkeletonIndices;
    // m_Bones resolved: the pointers still name the bones while each bone's ID is the one found
    // and no object has been destroyed since `m_FoundBonesGeneration` (0: nothing kept).
    std::vector<int32_t> m_FoundBoneIDs;
    std::vector<Transform*> m_FoundBones;
    uint64_t m_FoundBonesGeneration = 0;
    VBO* m_SkinVBO = nullptr;
    // Whether m_SkinVBO was made for on-device skinning (all stream modes static).
    bool m_SkinVBOForDevice = false;
    std::vector<uint8_t> m_CPUSkinBuffer;
    int m_ClothID = 0;
    uint32_t m_SkinnedChannels = 0;
    bool m_MeshChanged = false;
    bool m_SkinNow = false;
    bool m_Visible = false;
    ListNode<SkinnedMeshRenderer> m_SkinningNode;
};

template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", 0x800);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 0x800);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
}
