#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>
#include <vector>

class Mesh;

struct MeshCombineInstance
{
    Mesh* mesh = nullptr;
    int32_t subMeshIndex = 0;
    Matrix4x4f transform;
    Vector4f lightmapTilingOffset{1, 1, 0, 0};
    int32_t vertexOffset = 0;
};
using MeshCombineInstances = std::vector<MeshCombineInstance>;

bool IsValidCombineInstance(const MeshCombineInstance& instance);

// Merges the instances into the target, which must be readable and not among them. Refused
// (the target untouched) when the valid instances hold more than 65535 vertices in all: a mesh
// with 16-bit indices cannot take them; CombineMeshesSplit spreads such a set over several meshes.
bool CombineMeshes(const MeshCombineInstances& instances, Mesh& target, bool mergeSubMeshes, bool useMatrices);
void CombineMeshVertices(const MeshCombineInstances& instances, const char* name, Mesh& target, bool useMatrices);
void CombineMeshIndices(const MeshCombineInstances& instances, Mesh& target, bool mergeSubMeshes,
                        bool useVertexOffsets);
// Appends one instance's triangles (reversed for a mirroring transform), offset by its vertex
// offset or the running one; returns the number written.
size_t CopySubMeshIndices(const MeshCombineInstance& instance, bool useVertexOffset, uint32_t& runningOffset,
                          std::vector<uint16_t>& out);

// Consecutive runs of the valid instances whose vertices fit one mesh (at most 65535 each); an
// invalid instance belongs to the run it sits in.
std::vector<MeshCombineInstances> SplitCombineInstances(const MeshCombineInstances& instances);

// Static batching: one new mesh per run of SplitCombineInstances, each with one sub-mesh per
// instance of its run, not readable, keeping its indices. The caller owns the meshes.
std::vector<Mesh*> CombineMeshesSplit(const MeshCombineInstances& instances, const char* name);
