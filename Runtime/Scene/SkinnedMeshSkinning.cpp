// The skinning pass of SkinnedMeshRenderer: the deformation record, the skin VBO, the device's
// skinning bracket, baking and the hand-over to a skinned cloth.
//
// This device has no skinning of its own (no device skin info): every record is deformed on the
// CPU. Not built for that reason: the device skin info and its source and bone uploads, the
// on-device choice of the record, the recreation of the skin VBO for on-device skinning, and the
// on-device branch of ApplySkin with its frame statistics.
#include "Runtime/Scene/SkinnedMeshRenderer.h"

#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Rendering/BlendShapeDeform.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kDeformedChannels = VertexChannelBit(kVertexChannelPosition) |
                                       VertexChannelBit(kVertexChannelNormal) | VertexChannelBit(kVertexChannelTangent);

// One pass's working lists, kept between frames so that a steady frame allocates nothing.
struct PassScratch
{
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<SkinDeformInfo> records;
    std::vector<AnimatorSkinRequest> requests;
};
PassScratch s_PassScratch;

// The highest channel below the count whose weight is on, plus 1; 0 when none is.
int CountActiveBlendShapes(const std::vector<float>& weights, int channelCount)
{
    const int limit = std::min(static_cast<int>(weights.size()), channelCount);
    int active = 0;
    for (int i = 0; i < limit; ++i)
        if (weights[static_cast<size_t>(i)] > kMinBlendShapeWeight)
            active = i + 1;
    return active;
}

// Step 2 of the deformation, on the job worker: the record's shapes into the copy of its source.
void ApplyRecordBlendShapes(const SkinDeformInfo& skin, void* vertices)
{
    BlendShapeVertices target;
    target.vertices = static_cast<uint8_t*>(vertices);
    target.vertexCount = static_cast<uint32_t>(skin.vertexCount);
    target.stride = skin.sourceStride;
    target.normalOffset = skin.normalOffset;
    target.tangentOffset = skin.tangentOffset;
    target.hasNormals = skin.hasNormals;
    target.hasTangents = skin.hasTangents;
    ApplyActiveBlendShapes(*skin.blendShapes, skin.blendWeights, skin.activeBlendShapeCount, target);
}
} // namespace

bool SkinnedMeshRenderer::IsDeviceSkinningAllowed() const
{
    // On-device skinning needs a device skin info, which this device does not make.
    return false;
}

void SkinnedMeshRenderer::DeleteSkinVBO()
{
    if (m_SkinVBO != nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteVBO(m_SkinVBO);
    m_SkinVBO = nullptr;
}

void SkinnedMeshRenderer::FillSkinVBO()
{
    if (m_CachedMesh != nullptr && m_SkinVBO != nullptr)
        CopyMeshToVBO(*m_CachedMesh, m_SkinnedChannels, *m_SkinVBO);
    m_MeshChanged = false;
}

bool SkinnedMeshRenderer::EnsureSkinVBO(bool boneDeformation, bool blendShapes, bool onDevice, int flags)
{
    if (!boneDeformation && !blendShapes)
        return false;
    const bool baking = (flags & kSkinBaking) != 0;
    GfxDevice* device = GetGfxDevicePtr();
    if (baking)
        return true;
    if (device == nullptr)
        return (flags & kSkinIntoCPUBuffer) != 0;
    // A buffer made for the other kind of skinning is made again.
    if (m_SkinVBO != nullptr && m_SkinVBOForDevice != onDevice)
        DeleteSkinVBO();
    bool created = false;
    if (m_SkinVBO == nullptr)
    {
        m_SkinVBO = device->CreateVBO();
        if (m_SkinVBO == nullptr)
            return (flags & kSkinIntoCPUBuffer) != 0;
        m_SkinVBOForDevice = onDevice;
        if (!onDevice)
            m_SkinVBO->SetVertexStreamMode(0, kStreamModeDynamic);
        m_SkinVBO->SetIndicesDynamic(false);
        created = true;
    }
    if (created || m_MeshChanged || m_SkinVBO->IsVertexBufferLost())
        FillSkinVBO();
    return true;
}

bool SkinnedMeshRenderer::FillSkinDeformInfo(uint32_t channelMask, int flags, SkinDeformInfo& info,
                                             AnimatorSkinRequest* request)
{
    // 1.
    m_SkinNow = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return false;
    // 2. and 3. What deforms the mesh.
    const int active = CountActiveBlendShapes(m_BlendShapeWeights, m_ChannelCount);
    const int boneCount = static_cast<int>(mesh->GetBindPose().size());
    const bool hasSkin = !mesh->GetSkin().empty();
    bool boneDeformation = false;
    bool blendShapes = m_ChannelCount != 0;
    if (boneCount > 0)
    {
        // Negative indices answer above every count, so they are refused here too.
        if (mesh->GetMaxBoneIndex() >= boneCount)
        {
            VORTA_ERROR_OBJECT(GetInstanceID(), "Bone influences do not match bones.");
            return false;
        }
        if (hasSkin)
        {
            boneDeformation = true;
            blendShapes = active > 0;
        }
    }
    // 4. Never on this device (see IsDeviceSkinningAllowed).
    const bool onDevice = (flags & kSkinAllowDevice) != 0 && IsDeviceSkinningAllowed() && boneDeformation &&
                          !blendShapes;
    // 5.
    if ((channelMask & VertexChannelBit(kVertexChannelColor)) != 0)
        mesh->EnsureColorChannel(channelMask);
    m_SkinnedChannels = mesh->GetChannelMask();
    if (!EnsureSkinVBO(boneDeformation, blendShapes, onDevice, flags))
        return false;
    const VertexData& vertices = mesh->GetVertexData();
    const StreamInfo& stream = vertices.GetStream(0);
    const ChannelInfo& position = vertices.GetChannel(kVertexChannelPosition);
    // Deformation reads three floats at the start of every stream-0 vertex.
    if (!position.IsValid() || position.stream != 0 || position.offset != 0 || position.format != kVertexFormatFloat ||
        stream.stride < 12 || vertices.GetBuffer() == nullptr)
        return false;
    // 6.
    info = SkinDeformInfo();
    info.boneCount = boneDeformation ? boneCount : 0;
    info.activeBlendShapeCount = blendShapes ? active : 0;
    info.vertexCount = static_cast<int>(mesh->GetVertexCount());
    info.onDevice = onDevice;
    info.AllocateScratch();
    // 7.
    if (boneDeformation)
    {
        info.bonesPerVertex = GetBonesPerVertex();
        info.influences = mesh->GetSkinInfluence(info.bonesPerVertex);
        Transform* root = GetActualRootBone();
        Matrix4x4f rootMatrix;
        rootMatrix.SetIdentity();
        if (root != nullptr && (flags & kSkinRootTranslationOnly) != 0)
            rootMatrix.SetTranslate(-root->GetPosition());
        else if (root != nullptr)
            rootMatrix = root->GetWorldToLocalMatrixNoScale();
        IAnimation* animation = GetIAnimation();
        bool computed = false;
        if (request != nullptr && m_Bones.empty())
        {
            // Bones from an Animator: bound on demand, its matrices computed by the module's job,
            // which reads one skeleton index for each of the boneCount bind poses.
            Vorta::Component* animator = GetAnimatorCoveringBones(boneCount);
            if (animator == nullptr)
            {
                info.ReleaseScratch();
                return false;
            }
            const kinetra::skeleton::SkeletonPose* pose =
                animation != nullptr ? animation->GetGlobalSkeletonPose(*animator) : nullptr;
            if (pose != nullptr)
            {
                request->globalPose = pose;
                request->skeletonIndices = m_SkeletonIndices.data();
                request->boneCount = boneCount;
                std::memcpy(request->root, rootMatrix.m_Data, sizeof(request->root));
                request->bindPoses = mesh->GetBindPose().data();
                request->destination = info.matrices;
                computed = true;
            }
        }
        if (!computed && !CalculateDeformMatrices(rootMatrix, info.matrices))
        {
            info.ReleaseScratch();
            return false;
        }
    }
    // 8.
    if (info.activeBlendShapeCount > 0)
    {
        std::copy_n(m_BlendShapeWeights.begin(), info.activeBlendShapeCount, info.blendWeights);
        info.blendShapes = &mesh->GetBlendShapeData();
        info.applyBlendShapes = ApplyRecordBlendShapes;
    }
    // 9.
    info.source = vertices.GetBuffer() + stream.offset;
    info.sourceStride = info.destinationStride = stream.stride;
    if ((stream.channelMask & ~kDeformedChannels) != 0)
        VORTA_ERROR("Skinned mesh stream should contain only positions, normals and tangents. channelMask was %lx",
                    static_cast<unsigned long>(stream.channelMask));
    if (onDevice)
        return true;
    // 10. Normals and tangents are deformed when they are floats in stream 0.
    const ChannelInfo& normal = vertices.GetChannel(kVertexChannelNormal);
    const ChannelInfo& tangent = vertices.GetChannel(kVertexChannelTangent);
    info.hasNormals = normal.IsValid() && normal.stream == 0 && normal.format == kVertexFormatFloat &&
                      normal.dimension == 3 && normal.offset + 12 <= stream.stride;
    info.hasTangents = tangent.IsValid() && tangent.stream == 0 && tangent.format == kVertexFormatFloat &&
                       tangent.dimension == 4 && tangent.offset + 16 <= stream.stride;
    info.normalOffset = normal.offset;
    info.tangentOffset = tangent.offset;
    if ((flags & kSkinIntoCPUBuffer) != 0)
    {
        m_CPUSkinBuffer.resize(static_cast<size_t>(stream.stride) * mesh->GetVertexCount());
        info.destination = m_CPUSkinBuffer.data();
    }
    return true;
}

bool SkinnedMeshRenderer::PrepareDeviceSkinning(uint32_t channelMask, int flags, SkinDeformInfo& info,
                                                AnimatorSkinRequest* request)
{
    // The on-device source upload is not built: no record chooses the device here.
    return FillSkinDeformInfo(channelMask, flags, info, request);
}

void SkinnedMeshRenderer::ApplySkin(SkinDeformInfo& info, bool /*lastOnDevice*/, uint32_t syncPoint)
{
    GfxDevice* device = GetGfxDevicePtr();
    VBO* vbo = info.destination != nullptr ? nullptr : m_SkinVBO;
    if (device == nullptr || (vbo == nullptr && info.destination == nullptr) || m_CachedMesh == nullptr)
    {
        info.ReleaseScratch();
        return;
    }
    // The mesh's data must not change while the job reads it.
    RecordMeshSyncPoint(*m_CachedMesh, syncPoint);
    device->SkinMesh(info, vbo);
    // The bracket owns the scratch now.
    info.scratch = nullptr;
}

void SkinnedMeshRenderer::HandOverToCloth(const SkinDeformInfo& info)
{
    IPhysics* physics = GetIPhysics();
    Vorta::Component* cloth = GetSkinnedCloth();
    if (physics == nullptr || cloth == nullptr || m_CPUSkinBuffer.empty())
        return;
    uint8_t* base = m_CPUSkinBuffer.data();
    physics->SetSkinnedClothVertices(*cloth, base, info.hasNormals ? base + info.normalOffset : nullptr,
                                     info.hasTangents ? base + info.tangentOffset : nullptr, info.sourceStride);
}

void SkinnedMeshRenderer::SkinVisibleRenderers(bool clothPass, std::vector<SkinnedMeshRenderer*>* kept)
{
    PassScratch& pass = s_PassScratch;
    pass.renderers.clear();
    pass.records.clear();
    pass.requests.clear();
    const int flags = clothPass ? kClothPassFlags : kPlainPassFlags;
    // 2. Prepare every renderer of this pass, in list order.
    const List<SkinnedMeshRenderer>& list = GetSkinningList();
    for (const ListNode<SkinnedMeshRenderer>* node = list.Begin(); node != list.End(); node = node->GetNext())
    {
        SkinnedMeshRenderer* renderer = node->GetOwner();
        if ((renderer->GetSkinnedCloth() != nullptr) != clothPass)
            continue;
        SkinDeformInfo info;
        AnimatorSkinRequest request;
        if (!renderer->PrepareDeviceSkinning(renderer->m_SkinnedChannels, flags, info, &request))
            continue;
        pass.renderers.push_back(renderer);
        pass.records.push_back(info);
        if (request.globalPose != nullptr)
            pass.requests.push_back(request);
    }
    // 3. Matrices from Animator skeletons, all before the device bracket.
    IAnimation* animation = GetIAnimation();
    IAnimation::SkinningJob job = animation != nullptr ? animation->GetSkinningJob() : nullptr;
    if (!pass.requests.empty() && job != nullptr)
    {
        JobScheduler* scheduler = GetJobSchedulerPtr();
        const int group = scheduler != nullptr ? scheduler->CreateGroup(static_cast<int>(pass.requests.size())) : -1;
        for (AnimatorSkinRequest& request : pass.requests)
            if (group < 0 || !scheduler->SubmitJob(group, job, &request, nullptr))
                job(&request);
        if (group >= 0)
            scheduler->CompleteGroup(group);
    }
    // 4. The device bracket.
    GfxDevice* device = GetGfxDevicePtr();
    if (!pass.renderers.empty() && device != nullptr)
    {
        const uint32_t syncPoint = device->NextSyncPoint();
        device->BeginSkinning(static_cast<int>(pass.renderers.size()));
        for (size_t i = 0; i < pass.renderers.size(); ++i)
        {
            SkinDeformInfo record = pass.records[i];
            pass.renderers[i]->ApplySkin(record, false, syncPoint);
        }
        device->EndSkinning();
        device->IssueSyncPoint();
    }
    else
    {
        // Without a device the CPU records are deformed here.
        for (SkinDeformInfo& record : pass.records)
        {
            if (record.destination != nullptr)
                DeformSkinnedVertices(record);
            record.ReleaseScratch();
        }
    }
    // 5. The cloths take the vertices.
    if (!clothPass)
        return;
    for (size_t i = 0; i < pass.renderers.size(); ++i)
        pass.renderers[i]->HandOverToCloth(pass.records[i]);
    if (kept != nullptr)
        kept->insert(kept->end(), pass.renderers.begin(), pass.renderers.end());
}

void SkinnedMeshRenderer::UploadClothResults(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        VBO* vbo = renderer->m_SkinVBO;
        if (renderer->m_CPUSkinBuffer.empty() || vbo == nullptr)
            continue;
        VertexStreamData stream{};
        if (!vbo->MapVertexStream(stream, 0))
            continue;
        const size_t bytes =
            std::min(renderer->m_CPUSkinBuffer.size(), static_cast<size_t>(stream.stride) * stream.vertexCount);
        std::memcpy(stream.buffer, renderer->m_CPUSkinBuffer.data(), bytes);
        vbo->UnmapVertexStream(0);
    }
}

bool SkinnedMeshRenderer::SkinImmediate(SkinnedMeshRenderer& renderer, uint32_t channelMask)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    const uint32_t syncPoint = device->NextSyncPoint();
    device->BeginSkinning(1);
    SkinDeformInfo info;
    const bool prepared = renderer.PrepareDeviceSkinning(channelMask, kPlainPassFlags, info, nullptr);
    if (prepared)
        renderer.ApplySkin(info, true, syncPoint);
    device->EndSkinning();
    device->IssueSyncPoint();
    return prepared;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& target)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || &target == mesh)
        return;
    // The renderer's own transform is the root while baking.
    const PPtr<Transform> rootBone = m_RootBone;
    m_RootBone = PPtr<Transform>();
    SkinDeformInfo info;
    if (!FillSkinDeformInfo(mesh->GetChannelMask(), kSkinBaking, info, nullptr))
    {
        m_RootBone = rootBone;
        return;
    }
    target.WaitOnRenderThreadUse();
    target.SetBoneWeights(nullptr, 0);
    const VertexData& source = mesh->GetVertexData();
    const uint32_t vertexCount = mesh->GetVertexCount();
    target.ReallocateVertices(vertexCount, m_SkinnedChannels, source.GetStreamLayout(), source.GetChannelFormats());
    const VertexData& baked = target.GetVertexData();
    info.destination = baked.GetBuffer() + baked.GetStream(0).offset;
    info.destinationStride = baked.GetStream(0).stride;
    if (info.destinationStride == info.sourceStride && baked.GetVertexCount() == vertexCount)
        DeformSkinnedVertices(info);
    info.ReleaseScratch();
    // The channels outside stream 0 are not deformed: copied as they are.
    CopyChannelsBetween(vertexCount, m_SkinnedChannels & ~source.GetStream(0).channelMask, source,
                        target.GetVertexData());
    target.SetSubMeshCount(static_cast<int>(mesh->GetSubMeshCount()));
    std::vector<uint32_t> indices;
    for (size_t subMesh = 0; subMesh < mesh->GetSubMeshCount(); ++subMesh)
    {
        mesh->GetIndices(indices, subMesh);
        target.SetIndices(indices.data(), indices.size(), subMesh, mesh->GetSubMesh(subMesh).topology, 0);
    }
    target.MarkDataDirty(m_SkinnedChannels, true);
    // Bounds from the bones, in the renderer's space without scale.
    Transform* own = GetTransform();
    const size_t boneCount = mesh->GetBindPose().size();
    if (own != nullptr && boneCount > 0)
    {
        std::vector<Matrix4x4f> matrices(boneCount);
        MinMaxAABB box;
        if (CalculateSkinMatrices(own->GetWorldToLocalMatrixNoScale(), matrices.data()) &&
            CalculateBoneBounds(matrices.data(), static_cast<int>(boneCount), box))
            target.SetBounds(box.ToAABB());
    }
    m_RootBone = rootBone;
}
