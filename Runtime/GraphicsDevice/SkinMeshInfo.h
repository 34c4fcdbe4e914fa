#pragma once

#include <cstdint>

class Matrix4x4f;
struct BlendShapeData;
struct SkinMeshInfo;

// Adds the record's active blend shapes to `vertices` (a copy of its source, same stride).
using SkinBlendShapeApplier = void (*)(const SkinMeshInfo& skin, void* vertices);

// The deformation record of one mesh: what one CPU skinning job reads and where it writes. The
// skinned mesh renderer fills it; the device's skinning bracket runs it on a job worker.
//
// Vertices are stream 0 of the mesh: the position (3 floats) first, then, where present, the
// normal (3 floats) and the tangent (4 floats, w the handedness) at their offsets.
struct SkinMeshInfo
{
    // 1, 2 or 4: the influences are int32 bone indices, BoneInfluence2 or BoneInfluence records.
    int bonesPerVertex = 1;
    const void* influences = nullptr;
    // The deformation matrices' count (the mesh's bind poses).
    int boneCount = 0;
    const void* source = nullptr;
    // Set by the device (a mapped vertex stream), or the caller's buffer.
    void* destination = nullptr;
    int sourceStride = 0;
    int destinationStride = 0;
    int normalOffset = 0;
    int tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    int vertexCount = 0;
    // One 64-byte-aligned block: the matrices, then the blend weights (see AllocateScratch).
    void* scratch = nullptr;
    // boneCount matrices, 16-byte aligned; null: no bone deformation.
    Matrix4x4f* matrices = nullptr;
    // Weights of channels 0 to activeBlendShapeCount - 1, in the units of their full weights.
    float* blendWeights = nullptr;
    int activeBlendShapeCount = 0;
    const BlendShapeData* blendShapes = nullptr;
    // Adds the blend shapes (the renderer's layer gives it: the shapes' code lies above the device).
    SkinBlendShapeApplier applyBlendShapes = nullptr;
    // Devices of this system have no skinning of their own: always false here.
    bool onDevice = false;
    void* deviceSkinInfo = nullptr;

    // Makes the scratch block for boneCount matrices and activeBlendShapeCount weights and
    // points matrices and blendWeights into it; an empty size makes none. Owned by the record
    // until ReleaseScratch (the device's skinning bracket releases the records it was given).
    void AllocateScratch();
    void ReleaseScratch();
};

// The name the skinning pass knows the record by.
using SkinDeformInfo = SkinMeshInfo;

// Deforms the record's vertices into its destination: blend shapes first (into a scratch copy),
// then the bone matrices. Without either the source is copied. Every bone index must be below
// boneCount (the caller checks the mesh's largest index).
void DeformSkinnedVertices(const SkinMeshInfo& skin);
