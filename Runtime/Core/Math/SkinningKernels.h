#pragma once

#include <cstdint>

class Matrix4x4f;

// The mesh's four-bone skin record (32 bytes; the kernels want it 16-byte aligned). The mesh
// stores and serializes these same records, so this is the one definition of the type: its
// transfer is defined beside the mesh's.
struct BoneInfluence
{
    float weight[4] = {};
    int32_t boneIndex[4] = {};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Two-bone skin record (16 bytes; 8-byte aligned).
struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};

static_assert(sizeof(BoneInfluence) == 32, "BoneInfluence is a mesh record");
static_assert(sizeof(BoneInfluence2) == 16, "BoneInfluence2 is a mesh record");

// CPU skinning. A vertex is its position (3 floats), then its normal (3 floats) and
// tangent (4 floats, w the handedness) when those are skinned: 12, 24 or 40 bytes,
// packed. sourceEnd = sourceBegin + vertexCount x vertex size; the destination gets the
// same layout and nothing past its last vertex is written. Each vertex is read whole
// before it is written, so destination may be sourceBegin.
//
// The blended matrix is the weighted sum of the vertex's bone matrices in influence
// order; weights are used as stored (one-bone vertices carry no weight). Positions take
// the translation; normals and tangents only the 3x3 part and are not renormalised.
// Bone matrices must be 16-byte aligned and every bone index valid.
void SkinPosition1Bone(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const int32_t* influences, void* destination);
void SkinPositionNormal1Bone(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const int32_t* influences, void* destination);
void SkinPositionNormalTangent1Bone(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const int32_t* influences, void* destination);

void SkinPosition2Bones(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination);
void SkinPositionNormal2Bones(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination);
void SkinPositionNormalTangent2Bones(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination);

void SkinPosition4Bones(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination);
void SkinPositionNormal4Bones(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination);
void SkinPositionNormalTangent4Bones(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination);
