#include "Runtime/Scene/MeshRenderer.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Rendering/DrawMeshSubMesh.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"
#include "Runtime/Scene/ObjectRenderSetup.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
MeshRenderer* AsMeshRenderer(Object* object)
{
    return static_cast<MeshRenderer*>(object);
}

bool ScaleMatricesClose(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) < 1e-5F))
            return false;
    return true;
}
} // namespace

MeshRenderer::MeshRenderer(MemLabelId label, int mode) : Renderer(kRendererMesh, label, mode), m_MeshUserNode(this)
{
}

MeshRenderer::~MeshRenderer()
{
    DestroyScaledCopy();
    m_MeshUserNode.RemoveFromList();
}

void MeshRenderer::RegisterClass()
{
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClass();
    Object::RegisterClassType(kClassID, Renderer::kClassID, "MeshRenderer", sizeof(MeshRenderer),
                              ProduceObject<MeshRenderer>, false);
    // No fields of its own: the renderer's transfer under this class's ID.
    ::RegisterTransferFunctions<MeshRenderer>();
}

void MeshRenderer::InitializeClass()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    table.RegisterClassHandler(
        kClassID, kOnTransformChanged,
        [](Object* o, int, MessageData& data) { AsMeshRenderer(o)->OnTransformChangedMessage(data.GetInt()); },
        kMessageParameterInt);
    table.RegisterClassHandler(
        kClassID, kOnDidModifyMeshBounds, [](Object* o, int, MessageData&) { AsMeshRenderer(o)->OnMeshBoundsChanged(); },
        kOnDidModifyMeshBounds.parameterClass);
    table.RegisterClassHandler(
        kClassID, kOnDidModifyMeshDelete, [](Object* o, int, MessageData&) { AsMeshRenderer(o)->OnMeshDeleted(); },
        kOnDidModifyMeshDelete.parameterClass);
    table.RegisterClassHandler(
        kClassID, kOnDidModifyMesh, [](Object* o, int, MessageData&) { AsMeshRenderer(o)->OnMeshChanged(); },
        kOnDidModifyMesh.parameterClass);
    RegisterBatchRenderMultiple(kRendererMesh, &MeshRenderer::RenderMultiple);
}

void MeshRenderer::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void MeshRenderer::AwakeAfterLoad(int awakeMode)
{
    Renderer::AwakeAfterLoad(awakeMode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(int deactivateMode)
{
    Renderer::Deactivate(deactivateMode);
    DestroyScaledCopy();
}

void MeshRenderer::SetSubsetIndex(int materialIndex, int subMeshIndex)
{
    Renderer::SetSubsetIndex(materialIndex, subMeshIndex);
    // A statically batched renderer draws the combined mesh, which already holds the scale.
    DestroyScaledCopy();
}

int MeshRenderer::GetStaticBatchKey() const
{
    return !m_SubsetIndices.empty() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

void MeshRenderer::GetListKeys(RendererListKeys& keys) const
{
    FillListKeys(keys);
}

uint32_t MeshRenderer::GetMeshDataKey() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0;
}

void MeshRenderer::SetSharedMesh(int meshInstanceID)
{
    m_MeshID = meshInstanceID;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = PPtr<Mesh>(m_MeshID).Deref();
    if (mesh == m_CachedMesh)
        return;
    // Another mesh takes the renderer out of its static batch.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_ScaleReevaluation = true;
    m_MeshChanged = true;
    m_CachedMesh = mesh;
    m_TransformDirty = true;
    MarkBoundsDirty();
    m_MeshUserNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddUser(m_MeshUserNode);
}

const SubMesh* MeshRenderer::GetSubMeshForMaterial(const Mesh& mesh, int index)
{
    const size_t count = mesh.GetSubMeshCount();
    if (count == 0)
        return nullptr;
    const size_t clamped = index < 0 ? 0 : std::min(static_cast<size_t>(index), count - 1);
    return &mesh.GetSubMesh(clamped);
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& local = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
    {
        local = AABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    if (m_SubsetIndices.empty())
    {
        local = m_CachedMesh->GetBounds();
        return;
    }
    // A subset index past the last sub-mesh reads the last one, as drawing does.
    if (GetMaterialCount() == 1)
    {
        const SubMesh* subMesh = GetSubMeshForMaterial(*m_CachedMesh, GetSubsetIndex(0));
        local = subMesh != nullptr ? subMesh->localAABB : m_CachedMesh->GetBounds();
        return;
    }
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Vector3f minimum(kInf, kInf, kInf), maximum(-kInf, -kInf, -kInf);
    bool any = false;
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        const SubMesh* subMesh = GetSubMeshForMaterial(*m_CachedMesh, GetSubsetIndex(i));
        if (subMesh == nullptr)
            continue;
        any = true;
        const AABB& box = subMesh->localAABB;
        for (int axis = 0; axis < 3; ++axis)
        {
            minimum[axis] = std::min(minimum[axis], box.m_Center[axis] - box.m_Extent[axis]);
            maximum[axis] = std::max(maximum[axis], box.m_Center[axis] + box.m_Extent[axis]);
        }
    }
    if (!any)
    {
        local = AABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    local = AABB((minimum + maximum) * 0.5F, (maximum - minimum) * 0.5F);
}

Mesh* MeshRenderer::GetRenderMesh()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    if (!m_ScaleReevaluation || !m_SubsetIndices.empty())
        return m_ScaledCopy != nullptr ? m_ScaledCopy->copy : m_CachedMesh;

    m_ScaleReevaluation = false;
    // Culling split the scale off this frame already, unless the transform moved since.
    Matrix4x4f scale;
    int kind = 0;
    if (const Matrix4x4f* split = GetSplitScale(kind))
        scale = *split;
    else
    {
        Transform* transform = GetTransform();
        Matrix4x4f world;
        float uniformScale = 1.0F;
        kind = transform != nullptr ? transform->GetLocalToWorldMatrixSplitScale(world, scale, uniformScale) : 0;
    }
    if ((kind & Transform::kNonUniformScale) == 0 || m_CachedMesh->GetVertexCount() == 0)
    {
        DestroyScaledCopy();
        m_MeshChanged = false;
        return m_CachedMesh;
    }
    if (m_ScaledCopy != nullptr && !m_MeshChanged && ScaleMatricesClose(m_ScaledCopy->scale, scale))
        return m_ScaledCopy->copy;
    if (m_ScaledCopy == nullptr)
    {
        Mesh* copy = CreateObjectFromCode<Mesh>();
        if (copy == nullptr)
            return m_CachedMesh;
        copy->Reset();
        copy->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        copy->SetHideFlags(13);
        m_ScaledCopy = std::make_unique<ScaledMeshCopy>();
        m_ScaledCopy->copy = copy;
    }
    m_MeshChanged = false;
    m_ScaledCopy->scale = scale;
    m_ScaledCopy->copy->CopyTransformed(*m_CachedMesh, scale);
    return m_ScaledCopy->copy;
}

const Matrix4x4f* MeshRenderer::GetScaleForMatrix(uint32_t channels) const
{
    constexpr uint32_t kDirections = GfxChannelBit(kGfxChannelNormal) | GfxChannelBit(kGfxChannelTangent);
    int kind = 0;
    const Matrix4x4f* scale = nullptr;
    if (m_CachedMesh != nullptr && m_SubsetIndices.empty() && (channels & kDirections) == 0 &&
        (scale = GetSplitScale(kind)) != nullptr && (kind & Transform::kNonUniformScale) != 0 &&
        m_CachedMesh->GetStreamCompression() == 0 && m_CachedMesh->GetVertexCount() != 0)
        return scale;
    return nullptr;
}

Mesh* MeshRenderer::GetBatchMesh(uint32_t channels, const Matrix4x4f& world, Matrix4x4f& placement)
{
    if (const Matrix4x4f* scale = GetScaleForMatrix(channels))
    {
        MultiplyMatrices4x4(&world, scale, &placement);
        return m_CachedMesh;
    }
    placement = world;
    return GetRenderMesh();
}

void MeshRenderer::PrefetchDependents() const
{
    Renderer::PrefetchDependents();
    if (m_CachedMesh != nullptr)
        m_CachedMesh->Prefetch();
}

void MeshRenderer::PrefetchBoundsDependents() const
{
    if (m_CachedMesh != nullptr)
        __builtin_prefetch(&m_CachedMesh->GetBounds());
}

void MeshRenderer::DestroyScaledCopy()
{
    if (m_ScaledCopy != nullptr)
    {
        DestroyObjectNow(m_ScaledCopy->copy);
        m_ScaledCopy.reset();
    }
    m_ScaleReevaluation = false;
}

void MeshRenderer::OnTransformChangedMessage(int changeMask)
{
    if ((changeMask & Transform::kScaleChanged) != 0)
        m_ScaleReevaluation = true;
    TransformChanged(changeMask);
}

void MeshRenderer::OnMeshBoundsChanged()
{
    m_TransformDirty = true;
    MarkBoundsDirty();
}

void MeshRenderer::OnMeshDeleted()
{
    // The reference stays, so assigning a mesh through the filter again restores drawing.
    m_CachedMesh = nullptr;
    m_MeshUserNode.RemoveFromList();
    DestroyScaledCopy();
    m_TransformDirty = true;
    MarkBoundsDirty();
}

void MeshRenderer::OnMeshChanged()
{
    m_MeshChanged = true;
    m_ScaleReevaluation = true;
    m_TransformDirty = true;
    MarkBoundsDirty();
}

void MeshRenderer::Render(int subMeshIndex, const VertexChannelMap& channels)
{
    GfxDevice& device = GetGfxDevice();
    Mesh* mesh = nullptr;
    if (const Matrix4x4f* scale = GetScaleForMatrix(channels.m_SourceMap | GfxChannelBit(kGfxChannelVertex)))
    {
        // The caller placed the object without its scale: the scale joins that matrix here, as
        // in a batch, so the scaled copy is not remade and uploaded again whenever it moves.
        Matrix4x4f world, placement;
        std::memcpy(world.m_Data, device.GetWorldMatrix(), sizeof(world.m_Data));
        MultiplyMatrices4x4(&world, scale, &placement);
        device.SetWorldMatrix(placement.GetPtr());
        mesh = m_CachedMesh;
    }
    else
        mesh = GetRenderMesh();
    if (mesh == nullptr)
        return;
    ApplyCustomProperties(device);
    DrawMeshSubMesh(channels, *mesh, subMeshIndex);
}

// Mesh batch drawing -----------------------------------------------------------------------

namespace
{
constexpr uint32_t kMaxStaticBatchIndices = 49152;
constexpr uint32_t kMaxDynamicBatchMeshVertices = 300;
constexpr uint32_t kMaxDynamicBatchMeshComponents = 900;
constexpr uint32_t kMaxDynamicBatchIndices = 32000;

// Whether asking for the mesh's buffer would give one (it is made and uploaded on that demand).
bool CanHaveSharedVBO(const Mesh& mesh)
{
    return !mesh.GetIndexBuffer().empty() && IsGfxDevicePresent();
}

int PopCount(uint32_t mask)
{
    int count = 0;
    for (; mask != 0; mask &= mask - 1)
        ++count;
    return count;
}

// One mesh of a dynamic batch run: what is read (its vertex data is the run's layout of that
// index, one for each change of mesh) and the matrix that places it.
struct DynamicRunEntry
{
    Mesh* mesh;
    const SubMesh* subMesh;
    uint32_t layout;
    Matrix4x4f placement;
};

// Scratch for RenderMultiple, which runs on the main thread only and never inside itself. The
// storage is kept and its slots written over, run after run.
struct DynamicRun
{
    std::vector<DynamicRunEntry> entries;
    std::vector<VertexBufferData> layouts;
    size_t entryCount = 0;
    size_t layoutCount = 0;

    DynamicRunEntry& NextEntry()
    {
        if (entryCount == entries.size())
            entries.resize(entryCount + 1);
        return entries[entryCount++];
    }
    VertexBufferData& NextLayout()
    {
        if (layoutCount == layouts.size())
            layouts.resize(layoutCount + 1);
        return layouts[layoutCount++];
    }
};

DynamicRun& DynamicRunScratch()
{
    static DynamicRun s_Run;
    return s_Run;
}

MeshRenderer* RendererOf(const BatchInstance& instance)
{
    return static_cast<MeshRenderer*>(instance.renderer);
}

// Indices a draw adds to a batch: a strip is joined to the one before with degenerate indices.
uint32_t BatchIndexCount(const SubMesh& subMesh, bool first)
{
    if (subMesh.topology != kTopologyTriangleStrip)
        return subMesh.indexCount;
    return subMesh.indexCount + (first ? 1 : 3);
}

// The device reads a batched mesh's wanted channels interleaved from its first stream, with
// the position first.
bool HasBatchableLayout(Mesh& mesh, uint32_t channels, VertexBufferData& data)
{
    GetMeshVertexBufferData(mesh, data, channels);
    return data.data != nullptr && (data.streams[0].channelMask & channels) == channels &&
           data.channels[kGfxChannelVertex].offset == 0;
}
} // namespace

bool IsMeshDynamicBatchable(const Mesh& mesh, uint32_t wantedChannels, uint32_t vertexCount)
{
    if (mesh.GetStreamCompression() != 0 || mesh.GetIndexBuffer().empty())
        return false;
    return vertexCount <= kMaxDynamicBatchMeshVertices &&
           vertexCount * static_cast<uint32_t>(PopCount(wantedChannels)) <= kMaxDynamicBatchMeshComponents;
}

void MeshRenderer::RenderMultiple(const BatchInstance* instances, size_t count, const VertexChannelMap& channels)
{
    if (count == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const float objectScale = device.GetBuiltinParamValues().instanceScale.w;
    // Every entry draws with the first entry's block (the render loops run only entries whose
    // blocks hash alike).
    const BaseRenderer& first = *instances[0].renderer;
    const uint32_t wanted = channels.m_SourceMap | GfxChannelBit(kGfxChannelVertex);
    const BuildSettings* settings = GetBuildSettingsPtr();
    const bool dynamicAllowed = settings == nullptr || settings->enableDynamicBatching;

    auto drawSingly = [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k)
        {
            Matrix4x4f placement;
            Mesh* mesh = RendererOf(instances[k])->GetBatchMesh(wanted, instances[k].worldMatrix, placement);
            VBO* vbo = mesh != nullptr ? GetMeshSharedVBO(*mesh, wanted) : nullptr;
            if (vbo == nullptr)
                continue;
            first.ApplyCustomProperties(device);
            device.SetObjectScale(objectScale);
            ApplyObjectTransform(placement, instances[k].transformType);
            DrawMeshSubMeshWithVBO(*vbo, *mesh, channels, instances[k].subMeshIndex);
        }
    };

    // What the run search reads of the entries ahead, asked for level by level, each level read
    // from lines asked for at an earlier entry: the renderers furthest ahead, then their meshes,
    // then the meshes' buffers.
    constexpr size_t kRendererAhead = 3 * kRendererPrefetchDistance;
    constexpr size_t kMeshAhead = 2 * kRendererPrefetchDistance;
    constexpr size_t kBuffersAhead = kRendererPrefetchDistance;
    auto prefetchAhead = [&](size_t at) {
        if (at + kRendererAhead < count)
            PrefetchSceneNodeRenderer(instances[at + kRendererAhead].renderer);
        if (at + kMeshAhead < count)
            if (const Mesh* mesh = RendererOf(instances[at + kMeshAhead])->m_CachedMesh)
                mesh->Prefetch();
        if (at + kBuffersAhead < count)
            if (const Mesh* mesh = RendererOf(instances[at + kBuffersAhead])->m_CachedMesh)
                mesh->PrefetchBuffers();
    };
    for (size_t k = 0; k < kRendererAhead && k < count; ++k)
        PrefetchSceneNodeRenderer(instances[k].renderer);

    size_t i = 0;
    while (i < count)
    {
        prefetchAhead(i);
        MeshRenderer& renderer = *RendererOf(instances[i]);
        Matrix4x4f placement;
        Mesh* mesh = renderer.GetBatchMesh(wanted, instances[i].worldMatrix, placement);
        const SubMesh* subMesh = mesh != nullptr ? GetSubMeshForMaterial(*mesh, instances[i].subMeshIndex) : nullptr;
        if (subMesh == nullptr || !CanHaveSharedVBO(*mesh))
        {
            ++i;
            continue;
        }
        const int key = renderer.GetStaticBatchKey();
        // A static batch draws from the combined mesh's own buffer; a dynamic batch copies the
        // vertices from memory, so its meshes get a buffer only when one of them is drawn singly.
        VBO* vbo = key != 0 ? GetMeshSharedVBO(*mesh, wanted) : nullptr;
        if (key != 0 && vbo == nullptr)
        {
            ++i;
            continue;
        }
        // What a buffer made for this pass holds: every wanted channel.
        const uint32_t uploaded = key != 0 ? mesh->GetUploadedChannels() & wanted : wanted;
        const int transformType = instances[i].transformType;
        const int topology = subMesh->topology;
        uint32_t indices = BatchIndexCount(*subMesh, true);

        if (key != 0)
        {
            size_t end = i + 1;
            for (; end < count; ++end)
            {
                MeshRenderer& other = *RendererOf(instances[end]);
                if (instances[end].transformType != transformType || other.GetStaticBatchKey() != key)
                    break;
                Mesh* otherMesh = other.GetRenderMesh();
                if (otherMesh == nullptr)
                    break;
                const SubMesh* otherSub = GetSubMeshForMaterial(*otherMesh, instances[end].subMeshIndex);
                if (otherSub == nullptr || otherSub->topology != topology ||
                    GetMeshSharedVBO(*otherMesh, wanted) != vbo || (otherMesh->GetUploadedChannels() & wanted) != uploaded)
                    break;
                const uint32_t added = BatchIndexCount(*otherSub, false);
                if (indices + added > kMaxStaticBatchIndices)
                    break;
                indices += added;
            }
            if (end - i >= 2 && !mesh->GetIndexBuffer().empty())
            {
                const uint16_t* indexMemory = reinterpret_cast<const uint16_t*>(mesh->GetIndexBuffer().data());
                device.BeginStaticBatching(channels, topology);
                for (size_t k = i; k < end; ++k)
                {
                    const SubMesh& part = *GetSubMeshForMaterial(*mesh, instances[k].subMeshIndex);
                    device.StaticBatchMesh(part.firstVertex, part.vertexCount, &indexMemory, part.firstByte,
                                           part.indexCount);
                }
                // The device's per-draw values last for one draw: given again for every draw.
                first.ApplyCustomProperties(device);
                device.EndStaticBatching(*vbo, instances[i].worldMatrix.GetPtr(),
                                         static_cast<TransformType>(transformType));
                RecordMeshSyncPoint(*mesh);
            }
            else
                drawSingly(i, end);
            i = end;
            continue;
        }

        uint32_t vertices = subMesh->vertexCount;
        VertexBufferData layout;
        if (!dynamicAllowed || topology == kTopologyLineStrip || indices >= kMaxDynamicBatchIndices ||
            !IsMeshDynamicBatchable(*mesh, wanted, vertices) || !HasBatchableLayout(*mesh, uploaded, layout))
        {
            drawSingly(i, i + 1);
            ++i;
            continue;
        }
        // The vertex data of the run's meshes, read once while the run is searched.
        DynamicRun& run = DynamicRunScratch();
        run.entryCount = 0;
        run.layoutCount = 0;
        run.NextLayout() = layout;
        run.NextEntry() = {mesh, subMesh, 0, placement};
        size_t end = i + 1;
        for (; end < count; ++end)
        {
            prefetchAhead(end);
            MeshRenderer& other = *RendererOf(instances[end]);
            if (instances[end].transformType != transformType || !other.GetSubsetIndices().empty())
                break;
            // Filled in place; one whose mesh does not join the run lies unused past its end.
            DynamicRunEntry& entry = run.NextEntry();
            Mesh* otherMesh = entry.mesh = other.GetBatchMesh(wanted, instances[end].worldMatrix, entry.placement);
            if (otherMesh == nullptr)
                break;
            const DynamicRunEntry& last = run.entries[run.entryCount - 2];
            if (otherMesh == last.mesh && instances[end].subMeshIndex == instances[end - 1].subMeshIndex)
            {
                // The mesh and sub-mesh of the entry before (sprites sharing a quad, say): its
                // checks hold and its vertex data serves.
                entry.subMesh = last.subMesh;
                entry.layout = last.layout;
            }
            else
            {
                entry.subMesh = GetSubMeshForMaterial(*otherMesh, instances[end].subMeshIndex);
                entry.layout = static_cast<uint32_t>(run.layoutCount);
                if (entry.subMesh == nullptr || entry.subMesh->topology != topology ||
                    !IsMeshDynamicBatchable(*otherMesh, wanted, entry.subMesh->vertexCount) ||
                    !CanHaveSharedVBO(*otherMesh) || !HasBatchableLayout(*otherMesh, uploaded, run.NextLayout()))
                    break;
            }
            const uint32_t added = BatchIndexCount(*entry.subMesh, false);
            if (vertices + entry.subMesh->vertexCount >= 65536 || indices + added > kMaxDynamicBatchIndices)
                break;
            vertices += entry.subMesh->vertexCount;
            indices += added;
        }
        if (vertices == 0 || indices == 0)
        {
            i = end;
            continue;
        }
        // No device of this system keeps tangent-reading passes out of batches.
        if (end - i < 2 || !device.BeginDynamicBatching(channels, uploaded, vertices, indices, topology))
        {
            drawSingly(i, end);
            i = end;
            continue;
        }
        for (size_t k = i; k < end; ++k)
        {
            const DynamicRunEntry& entry = run.entries[k - i];
            Mesh& part = *entry.mesh;
            const SubMesh& partSub = *entry.subMesh;
            const uint16_t* indexMemory = reinterpret_cast<const uint16_t*>(part.GetIndexBuffer().data());
            // Nothing reaches the device between the entries: one sync point a mesh serves the run.
            if (k == i || &part != run.entries[k - i - 1].mesh)
                RecordMeshSyncPoint(part);
            device.DynamicBatchMesh(entry.placement, run.layouts[entry.layout], partSub.firstVertex,
                                    partSub.vertexCount, &indexMemory, partSub.firstByte, partSub.indexCount);
        }
        // The normals were baked under the matrix: a uniformly scaled last entry is ended as
        // non-uniform so that the device renormalises them.
        TransformType ending = static_cast<TransformType>(instances[end - 1].transformType);
        if ((ending & 1) != 0)
            ending = (ending & ~kTransformNormalizationMask) | 2;
        device.SetObjectScale(1.0F);
        first.ApplyCustomProperties(device);
        device.EndDynamicBatching(ending);
        i = end;
    }
}

// MeshFilter --------------------------------------------------------------------------------

void MeshFilter::RegisterClass()
{
    if (Object::FindClassInfo(Vorta::Component::kClassID) == nullptr)
        Vorta::Component::RegisterClass();
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "MeshFilter", sizeof(MeshFilter),
                              ProduceObject<MeshFilter>, false);
    ::RegisterTransferFunctions<MeshFilter>();
}

void MeshFilter::InitializeClass()
{
    // Older data named the field and its type after the level-of-detail mesh.
    if (SerializationRenames::Get() != nullptr)
    {
        RegisterFieldNameConversion("MeshFilter", "m_LodMesh", "m_Mesh");
        RegisterTypeNameConversion("PPtr<LodMesh>", "PPtr<Mesh>");
    }
    GetMessageDispatchTable().RegisterClassHandler(
        kClassID, kOnDidAddComponent, [](Object* o, int, MessageData&) { static_cast<MeshFilter*>(o)->AssignMeshToRenderers(); },
        kOnDidAddComponent.parameterClass);
}

void MeshFilter::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

void MeshFilter::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    AssignMeshToRenderers();
}

void MeshFilter::SetSharedMesh(int meshInstanceID)
{
    m_Mesh.SetInstanceID(meshInstanceID);
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    if (auto* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID)))
        renderer->SetSharedMesh(meshInstanceID);
}

void MeshFilter::AssignMeshToRenderers()
{
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    auto* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID));
    if (renderer != nullptr && renderer->GetSharedMeshID() != m_Mesh.GetInstanceID())
        renderer->SetSharedMesh(m_Mesh.GetInstanceID());
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = ::GetInstantiatedMesh(m_Mesh.Deref(), *this);
    const int answer = mesh != nullptr ? mesh->GetInstanceID() : 0;
    if (answer != m_Mesh.GetInstanceID())
        SetSharedMesh(answer);
    return mesh;
}
