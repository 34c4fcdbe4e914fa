#pragma once

struct VertexChannelMap;
class Mesh;
class VBO;

// Draws one sub-mesh of the mesh with the device's current state. An index at or past the
// sub-mesh count, or a negative one, draws the last sub-mesh; a mesh without sub-meshes draws
// nothing.
void DrawMeshSubMeshWithVBO(VBO& vbo, const Mesh& mesh, const VertexChannelMap& channels, int subMeshIndex);
// The same from the mesh's shared buffer for the channels the map reads; nothing when the mesh
// has no buffer for them.
void DrawMeshSubMesh(const VertexChannelMap& channels, Mesh& mesh, int subMeshIndex);
