/*
 * Keeps the device buffers of meshes in step with their CPU data. A draw calls GetMeshSharedVBO,
 * which looks for anything missing, lost, dirty or not yet uploaded and then has
 * CreateMeshSharedVBO upload just that part. Each mesh points to a record made on first need and
 * deleted through the DeleteBuffers hook. The records also sit in one live list, so that all
 * buffer objects can be dropped before the device goes while the records stay.
 * InstallMeshGpuBufferHooks connects the hooks and has to run before meshes can reach them.
 */
#include "Runtime/Rendering/MeshGpuBuffers.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/Rendering/Mesh.h"

#include <cstring>
#include <vector>

namespace
{
// Every record alive, so that their buffers go with the device that made them.
std::vector<MeshGpuBuffer*>& LiveBuffers()
{
    // Allocated once and never freed, so a record destroyed during static destruction still finds
    // the list.
    static std::vector<MeshGpuBuffer*>* s_Live = new std::vector<MeshGpuBuffer*>();
    return *s_Live;
}

MeshGpuBuffer& GpuBufferOf(Mesh& mesh)
{
    if (mesh.GetGpuBuffer() == nullptr)
        mesh.SetGpuBuffer(new MeshGpuBuffer());
    return *mesh.GetGpuBuffer();
}

void DeleteVBOOf(MeshGpuBuffer& buffer)
{
    if (buffer.vbo != nullptr && IsGfxDevicePresent())
        GetGfxDevice().DeleteVBO(buffer.vbo);
    // Cleared even without a device, so that a second call does nothing and CreateMeshSharedVBO
    // knows to build a new object.
    buffer.vbo = nullptr;
}

class GpuBufferHooks : public MeshBufferHooks
{
public:
    void UploadMeshData(Mesh& mesh, bool markNoLongerReadable) override
    {
        // Done before the device check, so the mesh becomes unreadable even when nothing can be
        // uploaded.
        if (markNoLongerReadable)
            mesh.SetIsReadable(false);
        if (!IsGfxDevicePresent())
            return;
        // The layout and formats this mesh and device call for.
        mesh.ResizeVertices(mesh.GetVertexCount(), mesh.GetChannelMask());
        // A skinned mesh's vertices are uploaded by the renderer that skins it.
        if (mesh.GetSkin().empty())
            CreateMeshSharedVBO(mesh, mesh.GetChannelMask());
    }

    void WaitOnRenderThreadUse(Mesh& mesh) override
    {
        if (!mesh.IsBatchSyncPending())
            return;
        if (IsGfxDevicePresent())
            GetGfxDevice().WaitForSyncPoint(mesh.GetBatchSyncPoint());
        // The mark is dropped with or without a device, so the next rewrite does not wait for the
        // same point again.
        mesh.SetBatchSyncPoint(0, false);
    }

    void DeleteBuffers(Mesh& mesh) override
    {
        delete mesh.GetGpuBuffer();
        mesh.SetGpuBuffer(nullptr);
        // With no channels counted as uploaded, the next request uploads whatever it wants afresh.
        mesh.SetUploadedChannels(0);
    }
};
GpuBufferHooks s_Hooks;

// The device is about to go: its buffers are deleted while it still exists, and the meshes
// make new ones on the next device when next drawn.
void DeleteAllMeshVBOs()
{
    // Only the buffer objects go. The records stay in the list, so the loop is not disturbed and
    // the dynamic flag carries over to the next buffer.
    for (MeshGpuBuffer* buffer : LiveBuffers())
        DeleteVBOOf(*buffer);
}
} // namespace

MeshGpuBuffer::MeshGpuBuffer()
{
    m_LiveIndex = LiveBuffers().size();
    LiveBuffers().push_back(this);
}

MeshGpuBuffer::~MeshGpuBuffer()
{
    DeleteVBOOf(*this);
    // The last record takes this one's place: a level's meshes go in any order at the same cost.
    std::vector<MeshGpuBuffer*>& live = LiveBuffers();
    // Removing slot 1 of 4 moves the record of slot 3 into slot 1, sets its index to 1 and pops
    // slot 3. When this record is itself the last, the two assignments change nothing.
    live[m_LiveIndex] = live.back();
    live[m_LiveIndex]->m_LiveIndex = m_LiveIndex;
    live.pop_back();
}

uint32_t GetMeshTopologyMask(const Mesh& mesh)
{
    uint32_t mask = 0;
    for (size_t i = 0; i < mesh.GetSubMeshCount(); ++i)
    {
        // Shifting by a negative amount or by 32 and more is undefined, so such topologies are
        // skipped. Topologies 0 and 2 give 1 | 4 = 5.
        const int topology = mesh.GetSubMesh(i).topology;
        if (topology >= 0 && topology < 32)
            mask |= 1u << topology;
    }
    return mask;
}

void GetMeshVertexBufferData(Mesh& mesh, VertexBufferData& out, uint32_t wantedChannels)
{
    // This can add a channel to the mesh, so it has to come before the layout is read below.
    mesh.EnsureColorChannel(wantedChannels);
    const VertexData& data = mesh.GetVertexData();
    out = VertexBufferData();
    static_assert(sizeof(VertexChannelInfo) == sizeof(ChannelInfo) && sizeof(VertexStreamInfo) == sizeof(StreamInfo));
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        const ChannelInfo& info = data.GetChannel(channel);
        out.channels[channel] = VertexChannelInfo{info.stream, info.offset, info.format, info.dimension};
    }
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        const StreamInfo& info = data.GetStream(stream);
        out.streams[stream] = VertexStreamInfo{info.channelMask, info.offset, info.frequency, info.stride, info.dividerOp};
    }
    // UV1 takes over the stream, offset and format of UV0, and the stream's mask gains the UV1 bit
    // so that both tables agree. Only the description changes, not the vertex data.
    if (!data.HasChannel(kVertexChannelUV1) && data.HasChannel(kVertexChannelUV0))
    {
        out.channels[kVertexChannelUV1] = out.channels[kVertexChannelUV0];
        out.streams[out.channels[kVertexChannelUV0].stream].channelMask |= VertexChannelBit(kVertexChannelUV1);
    }
    out.data = data.GetBuffer();
    out.vertexCount = data.GetVertexCount();
}

void GetMeshIndexBufferData(const Mesh& mesh, IndexBufferData& out)
{
    const std::vector<uint8_t>& indices = mesh.GetIndexBuffer();
    out.indices = indices.empty() ? nullptr : reinterpret_cast<const uint16_t*>(indices.data());
    // The mesh stores indices as bytes: 12 bytes are 6 indices.
    out.count = uint32_t(indices.size() / sizeof(uint16_t));
}

void CreateMeshSharedVBO(Mesh& mesh, uint32_t wantedChannels)
{
    MeshGpuBuffer& buffer = GpuBufferOf(mesh);
    if (mesh.GetIndexBuffer().empty())
    {
        DeleteVBOOf(buffer);
        mesh.SetUploadedChannels(0);
        return;
    }
    if (!IsGfxDevicePresent())
        return;
    const bool newBuffer = buffer.vbo == nullptr;
    if (newBuffer)
    {
        // If this fails, the dirty flags and uploaded channels stay as they were, so the next
        // request tries again.
        buffer.vbo = GetGfxDevice().CreateVBO();
        if (buffer.vbo == nullptr)
            return;
    }
    const uint32_t uploaded = mesh.GetUploadedChannels();
    // With channels 0b0011 uploaded and 0b0101 wanted, 0b0100 is missing and the union 0b0111 is
    // uploaded. Uploading only the wanted ones would make two renderers with different needs
    // displace each other's channels in turn.
    if (newBuffer || mesh.AreVerticesDirty() || (wantedChannels & ~uploaded) != 0)
    {
        if (buffer.dynamic)
            buffer.vbo->SetVertexStreamMode(0, kStreamModeDynamic);
        VertexBufferData vertices;
        GetMeshVertexBufferData(mesh, vertices, wantedChannels | uploaded);
        buffer.vbo->UpdateVertexData(vertices);
    }
    if (newBuffer || mesh.AreIndicesDirty())
    {
        if (buffer.dynamic)
            buffer.vbo->SetIndicesDynamic(true);
        IndexBufferData indices;
        GetMeshIndexBufferData(mesh, indices);
        buffer.vbo->UpdateIndexData(indices);
    }
    mesh.ClearDirtyFlags();
    mesh.SetUploadedChannels(wantedChannels | uploaded);
}

VBO* GetMeshSharedVBO(Mesh& mesh, uint32_t wantedChannels)
{
    // A mask of 0 would satisfy the channel test below whatever had been uploaded.
    if (wantedChannels == 0)
        wantedChannels = VertexChannelBit(kVertexChannelPosition);
    MeshGpuBuffer* buffer = mesh.GetGpuBuffer();
    bool verticesLost = false, indicesLost = false;
    if (buffer != nullptr && buffer->vbo != nullptr)
    {
        verticesLost = buffer->vbo->IsVertexBufferLost();
        indicesLost = buffer->vbo->IsIndexBufferLost();
    }
    if (buffer == nullptr || buffer->vbo == nullptr || verticesLost || indicesLost || mesh.AreVerticesDirty() ||
        mesh.AreIndicesDirty() || (wantedChannels & ~mesh.GetUploadedChannels()) != 0)
    {
        // CreateMeshSharedVBO looks at dirty flags, not at lost buffers, so a loss is turned into
        // dirtiness here, for the lost half only.
        if (verticesLost || indicesLost)
            mesh.MarkDataDirty(verticesLost ? mesh.GetChannelMask() : 0, indicesLost);
        CreateMeshSharedVBO(mesh, wantedChannels);
    }
    // Read again, because the call above may have made the record, or deleted or failed to make
    // its buffer object.
    buffer = mesh.GetGpuBuffer();
    return buffer != nullptr ? buffer->vbo : nullptr;
}

// The mesh's own record, dirty flags and uploaded channels are left alone, since the target
// belongs to the caller.
bool CopyMeshToVBO(Mesh& mesh, uint32_t wantedChannels, VBO& vbo)
{
    if (mesh.GetIndexBuffer().empty())
        return false;
    VertexBufferData vertices;
    GetMeshVertexBufferData(mesh, vertices, wantedChannels);
    vbo.UpdateVertexData(vertices);
    IndexBufferData indices;
    GetMeshIndexBufferData(mesh, indices);
    vbo.UpdateIndexData(indices);
    return true;
}

void MarkMeshDynamic(Mesh& mesh)
{
    GpuBufferOf(mesh).dynamic = true;
}

bool IsMeshDynamic(const Mesh& mesh)
{
    return mesh.GetGpuBuffer() != nullptr && mesh.GetGpuBuffer()->dynamic;
}

void RecordMeshSyncPoint(Mesh& mesh)
{
    // Without a device, point 0 is still recorded as pending.
    RecordMeshSyncPoint(mesh, IsGfxDevicePresent() ? GetGfxDevice().IssueSyncPoint() : 0);
}

void RecordMeshSyncPoint(Mesh& mesh, uint32_t syncPoint)
{
    // Left clean when it already says so (a mesh drawn every frame and never rewritten).
    if (mesh.IsBatchSyncPending() && mesh.GetBatchSyncPoint() == syncPoint)
        return;
    mesh.SetBatchSyncPoint(syncPoint, true);
}

void InstallMeshGpuBufferHooks()
{
    SetMeshBufferHooks(&s_Hooks);
    AddGfxDeviceGoingHook(DeleteAllMeshVBOs);
}
