/*
 * Deforms a mesh's vertices on the CPU: blend shapes first, then bones, with a plain copy when
 * there is neither. DeformSkinnedVertices picks the path; the bone path then takes the influence
 * type from bonesPerVertex and, by the vertex layout, uses either the packed kernels or a general
 * loop. Matrices and blend weights live in a block made by AllocateScratch, which must be filled
 * in before the deformation and released after it. A null matrices pointer, not a bone count of 0,
 * is what turns bones off.
 */
#include "Runtime/GraphicsDevice/SkinMeshInfo.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/Core/MemoryManager.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace
{
constexpr size_t kScratchAlignment = 64;
constexpr int kPositionBytes = 12;
constexpr int kNormalBytes = 12;

// The weighted sum of the vertex's bone matrices, element by element.
inline void BlendBones(const Matrix4x4f* bones, const int32_t* influences, size_t v, float out[16])
{
    // One bone has an implied weight of 1, so its influence is a bare index and the matrix is
    // copied.
    std::memcpy(out, bones[influences[v]].m_Data, sizeof(float) * 16);
}

inline void BlendBones(const Matrix4x4f* bones, const BoneInfluence2* influences, size_t v, float out[16])
{
    const BoneInfluence2& influence = influences[v];
    const float* b0 = bones[influence.boneIndex[0]].m_Data;
    const float* b1 = bones[influence.boneIndex[1]].m_Data;
    // The weights are used as given: unless they sum to 1, the position is scaled as well as
    // moved.
    for (int e = 0; e < 16; ++e)
        out[e] = influence.weight[0] * b0[e] + influence.weight[1] * b1[e];
}

inline void BlendBones(const Matrix4x4f* bones, const BoneInfluence* influences, size_t v, float out[16])
{
    const BoneInfluence& influence = influences[v];
    // All four slots are read, so one with weight 0 still needs a valid bone index.
    const float* b[4];
    for (int k = 0; k < 4; ++k)
        b[k] = bones[influence.boneIndex[k]].m_Data;
    for (int e = 0; e < 16; ++e)
        out[e] = influence.weight[0] * b[0][e] + influence.weight[1] * b[1][e] + influence.weight[2] * b[2][e] +
                 influence.weight[3] * b[3][e];
}

// out = M x in, as a point (with the translation) or as a direction (3 x 3 part only).
inline void TransformThree(const float m[16], const uint8_t* in, uint8_t* out, bool point)
{
    float v[3];
    std::memcpy(v, in, sizeof(v));
    float r[3];
    // Elements are in column order, so the translation is m[12] to m[14]; the fourth row (3, 7,
    // 11, 15) is not used. Directions are not brought back to unit length.
    for (int row = 0; row < 3; ++row)
        r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + (point ? m[12 + row] : 0.0F);
    std::memcpy(out, r, sizeof(r));
}

// Any stream layout: position at byte 0, normal and tangent at the record's offsets. The rest of
// each vertex is copied (a mapped stream starts undefined), and each vertex is read whole before
// it is written, so source and destination may be the same.
template <class Influence>
void DeformWithLoops(const SkinMeshInfo& skin, const uint8_t* source, const Influence* influences)
{
    uint8_t* destination = static_cast<uint8_t*>(skin.destination);
    const bool normals = skin.hasNormals;
    const bool tangents = skin.hasNormals && skin.hasTangents;
    const size_t copied = static_cast<size_t>(std::min(skin.sourceStride, skin.destinationStride));
    float m[16];
    // Strides are single bytes in a vertex layout.
    uint8_t vertex[256];
    for (size_t v = 0; v < static_cast<size_t>(skin.vertexCount); ++v)
    {
        std::memcpy(vertex, source + v * static_cast<size_t>(skin.sourceStride), std::min(copied, sizeof(vertex)));
        uint8_t* out = destination + v * static_cast<size_t>(skin.destinationStride);
        // The copy has to come before the transforms, which overwrite position, normal and tangent
        // in out while reading the undeformed values from vertex.
        std::memcpy(out, vertex, std::min(copied, sizeof(vertex)));
        BlendBones(skin.matrices, influences, v, m);
        TransformThree(m, vertex, out, true);
        if (normals)
            TransformThree(m, vertex + skin.normalOffset, out + skin.normalOffset, false);
        // The tangent's handedness (w) stays as copied.
        if (tangents)
            TransformThree(m, vertex + skin.tangentOffset, out + skin.tangentOffset, false);
    }
}

// The packed kernels of the core: position, normal and tangent back to back, in that order.
bool IsPackedLayout(const SkinMeshInfo& skin)
{
    // The kernels are given neither strides nor offsets, so the layout must match exactly;
    // anything else goes to DeformWithLoops.
    if (skin.hasTangents && !skin.hasNormals)
        return false;
    if (skin.sourceStride != skin.destinationStride)
        return false;
    if (skin.hasNormals && skin.normalOffset != kPositionBytes)
        return false;
    if (skin.hasTangents && skin.tangentOffset != kPositionBytes + kNormalBytes)
        return false;
    // With tangents 12 + 12 + 16 = 40. A position and normal followed by a 4-byte colour has
    // stride 28 and fails here, so the loop runs and carries the colour over.
    const int packed = skin.hasTangents ? 40 : skin.hasNormals ? 24 : 12;
    return skin.sourceStride == packed;
}

template <class Influence>
void DeformWithKernels(const SkinMeshInfo& skin, const uint8_t* source, const Influence* influences)
{
    const uint8_t* end = source + static_cast<size_t>(skin.vertexCount) * static_cast<size_t>(skin.sourceStride);
    if constexpr (std::is_same_v<Influence, int32_t>)
    {
        // Tangents can be tested first because IsPackedLayout has made sure that they come with
        // normals.
        if (skin.hasTangents)
            SkinPositionNormalTangent1Bone(skin.matrices, source, end, influences, skin.destination);
        else if (skin.hasNormals)
            SkinPositionNormal1Bone(skin.matrices, source, end, influences, skin.destination);
        else
            SkinPosition1Bone(skin.matrices, source, end, influences, skin.destination);
    }
    else if constexpr (std::is_same_v<Influence, BoneInfluence2>)
    {
        if (skin.hasTangents)
            SkinPositionNormalTangent2Bones(skin.matrices, source, end, influences, skin.destination);
        else if (skin.hasNormals)
            SkinPositionNormal2Bones(skin.matrices, source, end, influences, skin.destination);
        else
            SkinPosition2Bones(skin.matrices, source, end, influences, skin.destination);
    }
    else
    {
        if (skin.hasTangents)
            SkinPositionNormalTangent4Bones(skin.matrices, source, end, influences, skin.destination);
        else if (skin.hasNormals)
            SkinPositionNormal4Bones(skin.matrices, source, end, influences, skin.destination);
        else
            SkinPosition4Bones(skin.matrices, source, end, influences, skin.destination);
    }
}

template <class Influence>
void Deform(const SkinMeshInfo& skin, const uint8_t* source)
{
    // The cast is unchecked, so bonesPerVertex must agree with the records that influences points
    // to.
    const auto* influences = static_cast<const Influence*>(skin.influences);
    if (IsPackedLayout(skin))
        DeformWithKernels(skin, source, influences);
    else
        DeformWithLoops(skin, source, influences);
}

void DeformByBones(const SkinMeshInfo& skin, const uint8_t* source)
{
    switch (skin.bonesPerVertex)
    {
    case 1: Deform<int32_t>(skin, source); break;
    case 2: Deform<BoneInfluence2>(skin, source); break;
    // Any count other than 1 or 2 is read as four-bone records.
    default: Deform<BoneInfluence>(skin, source); break;
    }
}

// Stride-by-stride when the two strides differ.
void CopyVertices(const SkinMeshInfo& skin, const uint8_t* source)
{
    auto* destination = static_cast<uint8_t*>(skin.destination);
    const size_t count = static_cast<size_t>(skin.vertexCount);
    if (skin.sourceStride == skin.destinationStride)
    {
        std::memmove(destination, source, count * static_cast<size_t>(skin.sourceStride));
        return;
    }
    // With strides 40 and 24 the first 24 bytes of each vertex are kept; when the destination is
    // wider, its extra bytes are left untouched.
    const size_t bytes = static_cast<size_t>(std::min(skin.sourceStride, skin.destinationStride));
    for (size_t v = 0; v < count; ++v)
        std::memmove(destination + v * static_cast<size_t>(skin.destinationStride),
                     source + v * static_cast<size_t>(skin.sourceStride), bytes);
}
} // namespace

void SkinMeshInfo::AllocateScratch()
{
    // The matrices come first to get the block's alignment, and floats after whole matrices need
    // no padding. The contents are not set here. Call ReleaseScratch before allocating again, as
    // the old pointer is overwritten.
    const size_t matrixBytes = static_cast<size_t>(boneCount) * sizeof(Matrix4x4f);
    const size_t size = matrixBytes + static_cast<size_t>(activeBlendShapeCount) * sizeof(float);
    scratch = size != 0 ? VORTA_MALLOC_ALIGNED(kMemSkinning, size, kScratchAlignment) : nullptr;
    auto* bytes = static_cast<uint8_t*>(scratch);
    matrices = boneCount > 0 ? reinterpret_cast<Matrix4x4f*>(bytes) : nullptr;
    blendWeights = activeBlendShapeCount > 0 ? reinterpret_cast<float*>(bytes + matrixBytes) : nullptr;
}

void SkinMeshInfo::ReleaseScratch()
{
    if (scratch != nullptr)
        VORTA_FREE(kMemSkinning, scratch);
    // Clearing the pointers makes a second release do nothing. A copy of the record still holds
    // the old ones, so just one copy may release the block.
    scratch = nullptr;
    matrices = nullptr;
    blendWeights = nullptr;
}

void DeformSkinnedVertices(const SkinMeshInfo& skin)
{
    const auto* source = static_cast<const uint8_t*>(skin.source);
    const bool blend = skin.activeBlendShapeCount > 0 && skin.blendShapes != nullptr;
    if (skin.matrices == nullptr && !blend)
    {
        CopyVertices(skin, source);
        return;
    }
    if (!blend)
    {
        DeformByBones(skin, source);
        return;
    }
    const size_t bytes = static_cast<size_t>(skin.sourceStride) * static_cast<size_t>(skin.vertexCount);
    // Shapes are added to a temporary copy, so the source is not changed by them; an empty mesh
    // still asks for 16 bytes, not 0.
    auto* shaped = static_cast<uint8_t*>(VORTA_MALLOC_ALIGNED(kMemSkinning, bytes != 0 ? bytes : 16, 16));
    std::memcpy(shaped, source, bytes);
    if (skin.applyBlendShapes != nullptr)
        skin.applyBlendShapes(skin, shaped);
    if (skin.matrices != nullptr)
    {
        // The shaped copy has the source's layout.
        SkinMeshInfo fromShaped = skin;
        // Only the source pointer changes; scratch and matrices are still shared with skin, so
        // this copy must not release them.
        fromShaped.source = shaped;
        DeformByBones(fromShaped, shaped);
    }
    else
        CopyVertices(skin, shaped);
    // Both branches above read from the shaped copy, so it can be freed only here.
    VORTA_FREE(kMemSkinning, shaped);
}
