#include "Runtime/Scene/MeshRenderer.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/GraphicsDevice/VertexChannels.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Rendering/DrawMeshSubMesh.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"
#include "Runtime/Scene/ObjectRenderSetup.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"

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

// The channels any pass of the renderer's own materials' shaders reads (each subshader's union).
uint32_t MaterialChannels(const MeshRenderer& renderer)
{
    uint32_t channels = 0;
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        const auto* material = ObjectCast<Material>(Object::FindLoaded(renderer.GetMaterialInstanceID(i)));
        const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        const Glyphon::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime != nullptr)
            for (const Glyphon::SubShader* sub : runtime->subShaders)
                channels |= sub->channels;
    }
    return channels;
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
    // Every pass of the renderer goes through the same vertices: one that reads no normals
    // (a depth pass, say) takes the scaled copy too when another pass of its materials needs
    // it, or the two come out a rounding apart and the lit pass fails its depth test against
    // the object's own depth in places.
    if (m_CachedMesh != nullptr && m_SubsetIndices.empty() && (channels & kDirections) == 0 &&
        (scale = GetSplitScale(kind)) != nullptr && (kind & Transform::kNonUniformScale) != 0 &&
        m_CachedMesh->GetStreamCompression() == 0 && m_CachedMesh->GetVertexCount() != 0 &&
        (MaterialChannels(*this) & kDirections) == 0)
        return scale;
    return nullptr;
}

Mesh* MeshRenderer::GetBatchMesh(uint32_t channels, const Matrix4x4f& world, Matrix4x4f& placement, bool& scaled)
{
    if (const Matrix4x4f* scale = GetScaleForMatrix(channels))
    {
        MultiplyMatrices4x4(&world, scale, &placement);
        scaled = true;
        return m_CachedMesh;
    }
    scaled = false;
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

int PopCount(uint32_t mask)
{
    int count = 0;
    for (; mask != 0; mask &= mask - 1)
        ++count;
    return count;
}

// IsMeshDynamicBatchable with the number of wanted channels, the same for every mesh of a run.
bool FitsDynamicBatch(const Mesh& mesh, uint32_t vertexCount, uint32_t channelCount)
{
    if (mesh.GetStreamCompression() != 0 || mesh.GetIndexBuffer().empty())
        return false;
    return vertexCount <= kMaxDynamicBatchMeshVertices && vertexCount * channelCount <= kMaxDynamicBatchMeshComponents;
}

// What the device reads of a mesh in a dynamic batch of `channels`, whose first copied channel is
// `copiedChannel`; false when the mesh's first stream does not hold the channels interleaved with
// the position first. Wanting colours gives a mesh without them opaque white ones, and a wanted
// second UV set the mesh lacks is read from the first (as the mesh's buffer would hold them).
bool GetDynamicBatchSource(Mesh& mesh, uint32_t channels, int copiedChannel, DynamicBatchSource& source)
{
    constexpr uint32_t kColor = VertexChannelBit(kVertexChannelColor);
    if ((channels & kColor) != 0 && !mesh.GetVertexData().HasChannel(kVertexChannelColor))
        mesh.EnsureColorChannel(channels);
    const VertexData& data = mesh.GetVertexData();
    const StreamInfo& stream = data.GetStream(0);
    uint32_t streamChannels = stream.channelMask;
    const bool uv1FromUV0 = !data.HasChannel(kVertexChannelUV1) && data.HasChannel(kVertexChannelUV0);
    if (uv1FromUV0 && data.GetChannel(kVertexChannelUV0).stream == 0)
        streamChannels |= VertexChannelBit(kVertexChannelUV1);
    if (data.GetBuffer() == nullptr || (streamChannels & channels) != channels ||
        data.GetChannel(kVertexChannelPosition).offset != 0)
        return false;
    source.stream = data.GetBuffer() + stream.offset;
    source.vertexCount = data.GetVertexCount();
    source.stride = stream.stride;
    const int copied = copiedChannel == kVertexChannelUV1 && uv1FromUV0 ? kVertexChannelUV0 : copiedChannel;
    source.copiedOffset = copied >= 0 ? data.GetChannel(copied).offset : 0;
    source.tangentOffset = data.GetChannel(kVertexChannelTangent).offset;
    // The device copies the wanted colour and UV channels as one block from the first of them,
    // laid out as it writes them: they must lie side by side in the mesh, in that order. A mesh
    // whose second UV set is read from its first, or whose wanted channels have another between
    // them, is not batched (drawn singly, it reads each channel where it is).
    uint32_t expected = source.copiedOffset;
    for (int channel : {kVertexChannelColor, kVertexChannelUV0, kVertexChannelUV1})
    {
        if ((channels & VertexChannelBit(channel)) == 0)
            continue;
        const int held = channel == kVertexChannelUV1 && uv1FromUV0 ? kVertexChannelUV0 : channel;
        if (data.GetChannel(held).offset != expected)
            return false;
        expected += static_cast<uint32_t>(GetVertexChannelSize(channel));
    }
    return true;
}

// GetDynamicBatchSource for the meshes of one channel set. A mesh laid out as the last one it
// accepted (the same channels at the same places of the same first stream) passes the same checks
// and is read at the same offsets: only its buffer and vertex count are its own. A run of sprites,
// each with its own quad, checks the layout once.
class DynamicBatchSourceFinder
{
public:
    DynamicBatchSourceFinder(uint32_t channels, int copiedChannel)
        : m_Channels(channels), m_CopiedChannel(copiedChannel)
    {
    }

    bool Find(Mesh& mesh, DynamicBatchSource& source)
    {
        const VertexData& data = mesh.GetVertexData();
        if (m_Known && data.GetBuffer() != nullptr && data.GetChannelMask() == m_ChannelMask &&
            data.GetStream(0) == m_Stream && SameChannels(data.GetChannels()))
        {
            source = m_Source;
            source.stream = data.GetBuffer() + m_Stream.offset;
            source.vertexCount = data.GetVertexCount();
            return true;
        }
        if (!GetDynamicBatchSource(mesh, m_Channels, m_CopiedChannel, source))
            return false;
        // As the checks left it: a colour channel they added is part of the layout.
        m_Known = true;
        m_ChannelMask = data.GetChannelMask();
        m_Stream = data.GetStream(0);
        std::memcpy(m_Layout, data.GetChannels(), sizeof(m_Layout));
        m_Source = source;
        return true;
    }

private:
    // The descriptors compared a word at a time (a call to memcmp would cost more than the rest).
    bool SameChannels(const ChannelInfo* channels) const
    {
        constexpr size_t kWords = sizeof(m_Layout) / (sizeof(uint64_t));
        static_assert(kWords * sizeof(uint64_t) == sizeof(m_Layout));
        uint64_t held[kWords], given[kWords];
        std::memcpy(held, m_Layout, sizeof(m_Layout));
        std::memcpy(given, channels, sizeof(m_Layout));
        uint64_t differ = 0;
        for (size_t i = 0; i < std::size(held); ++i)
            differ |= held[i] ^ given[i];
        return differ == 0;
    }

    uint32_t m_Channels;
    int m_CopiedChannel;
    bool m_Known = false;
    uint32_t m_ChannelMask = 0;
    StreamInfo m_Stream;
    ChannelInfo m_Layout[kVertexChannelCount];
    DynamicBatchSource m_Source;
};

// One mesh draw of a dynamic batch run, with what the device reads of it gathered while the run
// is searched, so that drawing reads these records and the vertices and indices only.
struct DynamicRunEntry
{
    Mesh* mesh;
    const uint16_t* indices; // the sub-mesh's first
    DynamicBatchSource source;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t indexCount;
    // The run's placement of that index, or -1: the entry's own world matrix.
    int32_t placement;

    void SetSubMesh(const Mesh& from, const SubMesh& subMesh)
    {
        indices = reinterpret_cast<const uint16_t*>(from.GetIndexBuffer().data()) + subMesh.firstByte / 2;
        firstVertex = subMesh.firstVertex;
        vertexCount = subMesh.vertexCount;
        indexCount = subMesh.indexCount;
    }
};

// Scratch for RenderMultiple, which runs on the main thread only and never inside itself. The
// storage is kept and its slots written over, run after run.
struct DynamicRun
{
    std::vector<DynamicRunEntry> entries;
    // The matrices of the entries whose scale is folded into their placement.
    std::vector<Matrix4x4f> placements;
    size_t entryCount = 0;
    size_t placementCount = 0;

    DynamicRunEntry& NextEntry()
    {
        if (entryCount == entries.size())
            entries.resize(entryCount + 1);
        return entries[entryCount++];
    }
    // Where the next entry's placement is written, kept by TakePlacement.
    Matrix4x4f& PlacementSlot()
    {
        if (placementCount == placements.size())
            placements.resize(placementCount + 1);
        return placements[placementCount];
    }
    int32_t TakePlacement(bool scaled) { return scaled ? static_cast<int32_t>(placementCount++) : -1; }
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
} // namespace

bool IsMeshDynamicBatchable(const Mesh& mesh, uint32_t wantedChannels, uint32_t vertexCount)
{
    return FitsDynamicBatch(mesh, vertexCount, static_cast<uint32_t>(PopCount(wantedChannels)));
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
    const uint32_t wantedCount = static_cast<uint32_t>(PopCount(wanted));
    const int copiedChannel = GetDynamicBatchCopiedChannel(wanted);
    const BuildSettings* settings = GetBuildSettingsPtr();
    const bool dynamicAllowed = settings == nullptr || settings->enableDynamicBatching;
    // Whether asking for a mesh's buffer would give one (it is made and uploaded on that demand).
    const bool devicePresent = IsGfxDevicePresent();
    auto canHaveSharedVBO = [devicePresent](const Mesh& mesh) { return devicePresent && !mesh.GetIndexBuffer().empty(); };

    auto drawSingly = [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k)
        {
            Matrix4x4f placement;
            bool scaled = false;
            Mesh* mesh = RendererOf(instances[k])->GetBatchMesh(wanted, instances[k].worldMatrix, placement, scaled);
            VBO* vbo = mesh != nullptr ? GetMeshSharedVBO(*mesh, wanted) : nullptr;
            if (vbo == nullptr)
                continue;
            first.ApplyCustomProperties(device);
            device.SetObjectScale(objectScale);
            ApplyObjectTransform(scaled ? placement : instances[k].worldMatrix, instances[k].transformType);
            DrawMeshSubMeshWithVBO(*vbo, *mesh, channels, instances[k].subMeshIndex);
        }
    };

    // What the run search reads of the entries ahead, asked for level by level, each level read
    // from lines asked for at an earlier entry: the renderers furthest ahead, then their meshes,
    // then the meshes' buffers. Forced inline: see VORTA_PREFETCH_INLINE.
    constexpr size_t kRendererAhead = 3 * kRendererPrefetchDistance;
    constexpr size_t kMeshAhead = 2 * kRendererPrefetchDistance;
    constexpr size_t kBuffersAhead = kRendererPrefetchDistance;
    auto prefetchAhead = [&](size_t at) __attribute__((always_inline)) {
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

    DynamicRun& run = DynamicRunScratch();
    // A dynamic batch reads the meshes from memory, every wanted channel (`uploaded` below).
    DynamicBatchSourceFinder sources(wanted, copiedChannel);
    size_t i = 0;
    while (i < count)
    {
        prefetchAhead(i);
        MeshRenderer& renderer = *RendererOf(instances[i]);
        run.placementCount = 0;
        bool scaled = false;
        Mesh* mesh = renderer.GetBatchMesh(wanted, instances[i].worldMatrix, run.PlacementSlot(), scaled);
        const SubMesh* subMesh = mesh != nullptr ? GetSubMeshForMaterial(*mesh, instances[i].subMeshIndex) : nullptr;
        if (subMesh == nullptr || !canHaveSharedVBO(*mesh))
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
        run.entryCount = 0;
        DynamicRunEntry& head = run.NextEntry();
        if (!dynamicAllowed || topology == kTopologyLineStrip || indices >= kMaxDynamicBatchIndices ||
            !FitsDynamicBatch(*mesh, vertices, wantedCount) ||
            !sources.Find(*mesh, head.source))
        {
            drawSingly(i, i + 1);
            ++i;
            continue;
        }
        // What the device reads of the run's meshes, gathered once while the run is searched.
        head.mesh = mesh;
        head.SetSubMesh(*mesh, *subMesh);
        head.placement = run.TakePlacement(scaled);
        const SubMesh* lastSub = subMesh;
        size_t end = i + 1;
        for (; end < count; ++end)
        {
            prefetchAhead(end);
            MeshRenderer& other = *RendererOf(instances[end]);
            if (instances[end].transformType != transformType || !other.GetSubsetIndices().empty())
                break;
            Mesh* otherMesh = other.GetBatchMesh(wanted, instances[end].worldMatrix, run.PlacementSlot(), scaled);
            if (otherMesh == nullptr)
                break;
            // Filled in place; one whose mesh does not join the run lies unused past its end.
            DynamicRunEntry& entry = run.NextEntry();
            const DynamicRunEntry& last = run.entries[run.entryCount - 2];
            const SubMesh* otherSub = lastSub;
            if (otherMesh == last.mesh && instances[end].subMeshIndex == instances[end - 1].subMeshIndex)
            {
                // The mesh and sub-mesh of the entry before (sprites sharing a quad, say): its
                // checks hold and what it reads serves.
                entry = last;
            }
            else
            {
                otherSub = GetSubMeshForMaterial(*otherMesh, instances[end].subMeshIndex);
                if (otherSub == nullptr || otherSub->topology != topology ||
                    !FitsDynamicBatch(*otherMesh, otherSub->vertexCount, wantedCount) || !canHaveSharedVBO(*otherMesh) ||
                    !sources.Find(*otherMesh, entry.source))
                    break;
                entry.mesh = otherMesh;
                entry.SetSubMesh(*otherMesh, *otherSub);
            }
            const uint32_t added = BatchIndexCount(*otherSub, false);
            if (vertices + otherSub->vertexCount >= 65536 || indices + added > kMaxDynamicBatchIndices)
                break;
            entry.placement = run.TakePlacement(scaled);
            lastSub = otherSub;
            vertices += otherSub->vertexCount;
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
        // Nothing reaches the device between the entries: one sync point serves the run's meshes.
        const uint32_t syncPoint = device.IssueSyncPoint();
        const Mesh* synced = nullptr;
        for (size_t k = i; k < end; ++k)
        {
            const DynamicRunEntry& entry = run.entries[k - i];
            if (entry.mesh != synced)
                RecordMeshSyncPoint(*entry.mesh, syncPoint);
            synced = entry.mesh;
            const Matrix4x4f& placement = entry.placement < 0 ? instances[k].worldMatrix : run.placements[entry.placement];
            device.DynamicBatchMesh(placement, entry.source, entry.firstVertex, entry.vertexCount, entry.indices,
                                    entry.indexCount);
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
