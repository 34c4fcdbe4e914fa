/*
 * Clamps a sub-mesh index and hands that sub-mesh's ranges to a vertex buffer, which the second
 * function first looks up from the mesh for the map's source channels.
 */
#include "Runtime/Rendering/DrawMeshSubMesh.h"

#include "Runtime/GraphicsDevice/VBO.h"
#include "Runtime/GraphicsDevice/VertexChannels.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"

void DrawMeshSubMeshWithVBO(VBO& vbo, const Mesh& mesh, const VertexChannelMap& channels, int subMeshIndex)
{
    const size_t count = mesh.GetSubMeshCount();
    if (count == 0)
        return;
    // Through unsigned, -1 becomes 4294967295, so the one upper bound check below catches negative
    // and too large indices alike.
    size_t index = static_cast<size_t>(static_cast<unsigned>(subMeshIndex));
    if (index >= count)
        index = count - 1;
    const SubMesh& subMesh = mesh.GetSubMesh(index);
    vbo.DrawVBO(channels, subMesh.firstByte, subMesh.indexCount, subMesh.topology, subMesh.firstVertex,
                subMesh.vertexCount);
}

void DrawMeshSubMesh(const VertexChannelMap& channels, Mesh& mesh, int subMeshIndex)
{
    VBO* vbo = GetMeshSharedVBO(mesh, channels.m_SourceMap);
    if (vbo == nullptr)
        return;
    DrawMeshSubMeshWithVBO(*vbo, mesh, channels, subMeshIndex);
}
