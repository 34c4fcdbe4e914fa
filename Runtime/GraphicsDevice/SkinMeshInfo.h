#pragma once

#include <cstdint>

class Matrix4x4f;

// What one CPU skinning job needs: the mesh's source vertices (position, then normal and
// tangent when skinned, packed), its bone influences, the bone matrices and where to write.
struct SkinMeshInfo
{
    const void* sourceVertices = nullptr;
    uint32_t vertexCount = 0;
    // 12 (positions), 24 (with normals) or 40 (with normals and tangents).
    int vertexSize = 12;
    // 1, 2 or 4: the influences are int32 bone indices, BoneInfluence2 or BoneInfluence records.
    int bonesPerVertex = 1;
    const void* influences = nullptr;
    // 16-byte aligned.
    const Matrix4x4f* boneMatrices = nullptr;
    void* outVertices = nullptr;
    // Temporary bone memory the skinning pass releases when it is done with the record.
    void (*releaseBones)(const Matrix4x4f* bones) = nullptr;
};

// Runs the skinning kernel the record asks for; false for an unknown layout.
bool SkinMeshOnCPU(const SkinMeshInfo& skin);
