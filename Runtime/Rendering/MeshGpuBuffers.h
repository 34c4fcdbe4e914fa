#pragma once

#include <cstddef>
#include <cstdint>

class Mesh;
class VBO;
struct IndexBufferData;
struct VertexBufferData;

// The device side of a mesh: its vertex buffer object, made the first time a renderer asks for
// it and brought up to date incrementally (only what was marked dirty or lost, widened when new
// channels are wanted), and its dynamic mode. The GPU sync point of the mesh's last batched draw
// is kept in the mesh itself, so that a batch of meshes that have no buffer makes no record.
// The buffer object is deleted with the record, or before the device that made it goes.
class MeshGpuBuffer
{
public:
    MeshGpuBuffer();
    ~MeshGpuBuffer();
    MeshGpuBuffer(const MeshGpuBuffer&) = delete;
    MeshGpuBuffer& operator=(const MeshGpuBuffer&) = delete;

    VBO* vbo = nullptr;
    bool dynamic = false;

private:
    size_t m_LiveIndex = 0;
};

// The mesh's buffer, up to date for at least `wantedChannels` (the position channel when 0);
// null when the mesh has no indices (a buffer it had is deleted) or no device exists.
VBO* GetMeshSharedVBO(Mesh& mesh, uint32_t wantedChannels);
// Makes the buffer when needed and uploads what is dirty or newly wanted; deletes it for a
// mesh without indices.
void CreateMeshSharedVBO(Mesh& mesh, uint32_t wantedChannels);
// Fills the caller's buffer with the mesh's vertices and indices; false without indices.
bool CopyMeshToVBO(Mesh& mesh, uint32_t wantedChannels, VBO& vbo);
// The vertex description handed to a buffer. Wanting colours on a mesh without them adds a
// colour channel of opaque white to the mesh; a shader reading UV1 of a mesh that has only UV0
// reads UV0.
void GetMeshVertexBufferData(Mesh& mesh, VertexBufferData& out, uint32_t wantedChannels);
void GetMeshIndexBufferData(const Mesh& mesh, IndexBufferData& out);
// Bit t set for every topology t a sub-mesh uses.
uint32_t GetMeshTopologyMask(const Mesh& mesh);

// Later uploads of the mesh use the device's multi-buffered path.
void MarkMeshDynamic(Mesh& mesh);
bool IsMeshDynamic(const Mesh& mesh);
// After a batched draw: the data must not be rewritten before the GPU is past this point.
void RecordMeshSyncPoint(Mesh& mesh);
// The same with a point issued once for a draw of several meshes.
void RecordMeshSyncPoint(Mesh& mesh, uint32_t syncPoint);

// Installs the hooks through which meshes upload, wait and release their buffers, and the one
// deleting every mesh's buffer object before the device goes.
void InstallMeshGpuBufferHooks();
