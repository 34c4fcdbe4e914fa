/*
 * Moves packed vertices by their bone matrices on the CPU. Each exported function only picks the
 * vertex layout through the two flags of Skin, while the type of its influence pointer picks the
 * overload that blends one, two or four matrices. Skin then takes one vertex at a time: read it,
 * blend its matrix, transform position and directions, write it. VORTA_SSE_MATH_KERNELS chooses
 * between a vector form and a plain one with the same layout and the same order of sums. Nothing
 * is kept between calls.
 */
#include "Runtime/Core/Math/SkinningKernels.h"

#include "Runtime/Core/Math/KernelForm.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstddef>
#include <cstring>

namespace
{
// How far ahead of the current vertex to prefetch: about six vertices of 40 bytes, or eight
// four-bone records. A prefetch past the end of the data does not fault.
constexpr int kPrefetchBytes = 256;

#if !VORTA_SSE_MATH_KERNELS
// The blended matrix, laid out like Matrix4x4f. Its bottom row never reaches an output,
// so the compiler drops those four sums.
struct Blended
{
    float m[16];
};

inline const float* BoneData(const Matrix4x4f* bones, int32_t index)
{
    return bones[index].m_Data;
}

// A one-bone influence is just the bone index, so the matrix is copied unweighted.
inline void Blend(const Matrix4x4f* bones, const int32_t& influence, Blended& s)
{
    std::memcpy(s.m, BoneData(bones, influence), sizeof(s.m));
}

// The weights are not divided by their sum, so they scale the result if they do not add up to 1.
// Weights 0.75 and 0.25 on bones with x translations 2 and 6 give 0.75 * 2 + 0.25 * 6 = 3 in
// element 12.
inline void Blend(const Matrix4x4f* bones, const BoneInfluence2& influence, Blended& s)
{
    const float* b0 = BoneData(bones, influence.boneIndex[0]);
    const float* b1 = BoneData(bones, influence.boneIndex[1]);
    float w0 = influence.weight[0];
    float w1 = influence.weight[1];
    for (int e = 0; e < 16; ++e)
        s.m[e] = w0 * b0[e] + w1 * b1[e];
}

// All four bones are read even where a weight is 0, so unused slots still need a valid index, and
// a NaN in such a matrix still reaches the result.
inline void Blend(const Matrix4x4f* bones, const BoneInfluence& influence, Blended& s)
{
    const float* b0 = BoneData(bones, influence.boneIndex[0]);
    const float* b1 = BoneData(bones, influence.boneIndex[1]);
    const float* b2 = BoneData(bones, influence.boneIndex[2]);
    const float* b3 = BoneData(bones, influence.boneIndex[3]);
    float w0 = influence.weight[0];
    float w1 = influence.weight[1];
    float w2 = influence.weight[2];
    float w3 = influence.weight[3];
    for (int e = 0; e < 16; ++e)
        s.m[e] = w0 * b0[e] + w1 * b1[e] + w2 * b2[e] + w3 * b3[e];
}
#endif

// True for the 32-byte four-bone record; the one-bone index has 4 bytes and the two-bone record
// 16.
template <typename Influence>
constexpr bool kPrefetchInfluences = sizeof(Influence) == sizeof(BoneInfluence);

#if VORTA_SSE_MATH_KERNELS
// The blended matrix as four columns; lane r of column c is element (r, c).
struct BlendedColumns
{
    __m128 c0, c1, c2, c3;
};

// Written out column by column: arrays of vectors here end up spilled to the stack.
inline BlendedColumns BlendColumns(const Matrix4x4f* bones, const int32_t& influence)
{
    const float* b = bones[influence].m_Data; // 16-byte aligned by the caller
    return {_mm_load_ps(b), _mm_load_ps(b + 4), _mm_load_ps(b + 8), _mm_load_ps(b + 12)};
}

// offset is the first float of the column: 0, 4, 8 or 12. Steps of four floats keep the 16-byte
// alignment that _mm_load_ps demands.
inline __m128 BlendColumn2(const float* b0, const float* b1, __m128 w0, __m128 w1, int offset)
{
    return _mm_add_ps(_mm_mul_ps(w0, _mm_load_ps(b0 + offset)), _mm_mul_ps(w1, _mm_load_ps(b1 + offset)));
}

inline BlendedColumns BlendColumns(const Matrix4x4f* bones, const BoneInfluence2& influence)
{
    const float* b0 = bones[influence.boneIndex[0]].m_Data;
    const float* b1 = bones[influence.boneIndex[1]].m_Data;
    __m128 w0 = _mm_set1_ps(influence.weight[0]);
    __m128 w1 = _mm_set1_ps(influence.weight[1]);
    return {BlendColumn2(b0, b1, w0, w1, 0), BlendColumn2(b0, b1, w0, w1, 4), BlendColumn2(b0, b1, w0, w1, 8),
        BlendColumn2(b0, b1, w0, w1, 12)};
}

// Adds the bones strictly in influence order, as the plain form does; regrouping the sums could
// change the rounding.
inline __m128 BlendColumn4(const float* b0, const float* b1, const float* b2, const float* b3, __m128 w0, __m128 w1,
    __m128 w2, __m128 w3, int offset)
{
    __m128 sum = _mm_add_ps(_mm_mul_ps(w0, _mm_load_ps(b0 + offset)), _mm_mul_ps(w1, _mm_load_ps(b1 + offset)));
    sum = _mm_add_ps(sum, _mm_mul_ps(w2, _mm_load_ps(b2 + offset)));
    return _mm_add_ps(sum, _mm_mul_ps(w3, _mm_load_ps(b3 + offset)));
}

inline BlendedColumns BlendColumns(const Matrix4x4f* bones, const BoneInfluence& influence)
{
    const float* b0 = bones[influence.boneIndex[0]].m_Data;
    const float* b1 = bones[influence.boneIndex[1]].m_Data;
    const float* b2 = bones[influence.boneIndex[2]].m_Data;
    const float* b3 = bones[influence.boneIndex[3]].m_Data;
    __m128 w0 = _mm_set1_ps(influence.weight[0]);
    __m128 w1 = _mm_set1_ps(influence.weight[1]);
    __m128 w2 = _mm_set1_ps(influence.weight[2]);
    __m128 w3 = _mm_set1_ps(influence.weight[3]);
    return {BlendColumn4(b0, b1, b2, b3, w0, w1, w2, w3, 0), BlendColumn4(b0, b1, b2, b3, w0, w1, w2, w3, 4),
        BlendColumn4(b0, b1, b2, b3, w0, w1, w2, w3, 8), BlendColumn4(b0, b1, b2, b3, w0, w1, w2, w3, 12)};
}

// x, y and z of v into 12 bytes at out, nothing more.
inline void Store3(float* out, __m128 v)
{
    // The low two lanes go out as 8 bytes; then lane 2 is moved down to lane 0 and stored as one
    // float.
    _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
    _mm_store_ss(out + 2, _mm_movehl_ps(v, v));
}

// A vertex is 3, 6 or 10 floats. kTangent needs kNormal as well: the tangent is read from float 6,
// behind a normal, and is written inside the normal's branch. The range must hold whole vertices,
// since a partial one at the end would be handled as a full one; an empty range writes nothing.
// influences advances by one record per vertex.
template <bool kNormal, bool kTangent, typename Influence>
void Skin(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd, const Influence* influences,
    void* destination)
{
    constexpr size_t kFloats = 3 + (kNormal ? 3 : 0) + (kTangent ? 4 : 0);
    const float* source = static_cast<const float*>(sourceBegin);
    const float* end = static_cast<const float*>(sourceEnd);
    float* out = static_cast<float*>(destination);

    for (; source < end; source += kFloats, out += kFloats, ++influences)
    {
        __builtin_prefetch(reinterpret_cast<const char*>(source) + kPrefetchBytes);
        if constexpr (kPrefetchInfluences<Influence>)
            __builtin_prefetch(reinterpret_cast<const char*>(influences) + kPrefetchBytes);

        // The whole vertex is read before anything is stored: destination may be the source.
        __m128 px = _mm_load1_ps(source + 0), py = _mm_load1_ps(source + 1), pz = _mm_load1_ps(source + 2);
        // These stay unset when the layout lacks the field, and are read only under the same
        // conditions that set them.
        __m128 nx, ny, nz, tx, ty, tz;
        float tw = 0.0F;
        if constexpr (kNormal)
        {
            nx = _mm_load1_ps(source + 3), ny = _mm_load1_ps(source + 4), nz = _mm_load1_ps(source + 5);
        }
        if constexpr (kTangent)
        {
            tx = _mm_load1_ps(source + 6), ty = _mm_load1_ps(source + 7), tz = _mm_load1_ps(source + 8);
            tw = source[9];
        }
        BlendedColumns s = BlendColumns(bones, *influences);

        // Each coordinate scales a whole matrix column, and column 3 adds the translation. With a
        // pure translation of (10, 0, 0), position (1, 2, 3) becomes (11, 2, 3). Lane 3 is
        // computed too but is no part of the output.
        __m128 position = _mm_add_ps(_mm_mul_ps(s.c0, px), _mm_mul_ps(s.c1, py));
        position = _mm_add_ps(_mm_add_ps(position, _mm_mul_ps(s.c2, pz)), s.c3);
        // A wider store is allowed where the next field of the same vertex overwrites it.
        if constexpr (kNormal)
        {
            // Lane 3 lands on out[3], the normal's x, so the normal has to be stored after the
            // position. The store is unaligned because vertices of 24 or 40 bytes do not all start
            // on 16-byte boundaries.
            _mm_storeu_ps(out, position);
            // Column 3 is left out because a direction must not take the translation.
            __m128 normal = _mm_add_ps(_mm_mul_ps(s.c0, nx), _mm_mul_ps(s.c1, ny));
            normal = _mm_add_ps(normal, _mm_mul_ps(s.c2, nz));
            if constexpr (kTangent)
            {
                // Lane 3 spills onto out[6] here, which the tangent store then replaces.
                _mm_storeu_ps(out + 3, normal);
                __m128 tangent = _mm_add_ps(_mm_mul_ps(s.c0, tx), _mm_mul_ps(s.c1, ty));
                tangent = _mm_add_ps(tangent, _mm_mul_ps(s.c2, tz));
                Store3(out + 6, tangent);
                // The handedness is copied as it was; no matrix applies to it.
                out[9] = tw;
            }
            else
            {
                // The normal is the last field here. A four-float store would overwrite the next
                // vertex's x, not yet read when skinning in place, and on the last vertex it would
                // run past the buffer.
                Store3(out + 3, normal);
            }
        }
        else
        {
            // Positions are packed 12 bytes apart, so a fourth float would hit the next vertex
            // here as well.
            Store3(out, position);
        }
    }
}
#else
// Plain form of the same loop, with the same demand that kTangent comes with kNormal. Vertices
// pass through local arrays, so the source is fully read before the destination changes.
template <bool kNormal, bool kTangent, typename Influence>
void Skin(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd, const Influence* influences,
    void* destination)
{
    constexpr size_t kFloats = 3 + (kNormal ? 3 : 0) + (kTangent ? 4 : 0);
    const float* source = static_cast<const float*>(sourceBegin);
    const float* end = static_cast<const float*>(sourceEnd);
    float* out = static_cast<float*>(destination);

    for (; source < end; source += kFloats, out += kFloats, ++influences)
    {
        __builtin_prefetch(reinterpret_cast<const char*>(source) + kPrefetchBytes);
        if constexpr (kPrefetchInfluences<Influence>)
            __builtin_prefetch(reinterpret_cast<const char*>(influences) + kPrefetchBytes);

        float v[kFloats];
        std::memcpy(v, source, sizeof(v));
        Blended s;
        Blend(bones, *influences, s);
        const float* m = s.m;

        float result[kFloats];
        // Elements are stored column by column: row r uses m[r], m[4 + r], m[8 + r] and the
        // translation m[12 + r]. Row 3 is not needed.
        for (int r = 0; r < 3; ++r)
            result[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r];
        if constexpr (kNormal)
            for (int r = 0; r < 3; ++r)
                result[3 + r] = m[r] * v[3] + m[4 + r] * v[4] + m[8 + r] * v[5];
        if constexpr (kTangent)
        {
            for (int r = 0; r < 3; ++r)
                result[6 + r] = m[r] * v[6] + m[4 + r] * v[7] + m[8 + r] * v[8];
            result[9] = v[9];
        }
        std::memcpy(out, result, sizeof(result));
    }
}
#endif
} // namespace

// influences holds one bone index per vertex, which selects the overload that copies a matrix.
void SkinPosition1Bone(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const int32_t* influences, void* destination)
{
    Skin<false, false>(boneMatrices, sourceBegin, sourceEnd, influences, destination);
}

void SkinPositionNormal1Bone(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const int32_t* influences, void* destination)
{
    Skin<true, false>(boneMatrices, sourceBegin, sourceEnd, influences, destination);
}

void SkinPositionNormalTangent1Bone(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const int32_t* influences, void* destination)
{
    Skin<true, true>(boneMatrices, sourceBegin, sourceEnd, influences, destination);
}

// The record type selects the two-matrix blend; the vertex layout does not depend on it.
void SkinPosition2Bones(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination)
{
    Skin<false, false>(boneMatrices, sourceBegin, sourceEnd, influences, destination);
}

void SkinPositionNormal2Bones(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination)
{
    Skin<true, false>(boneMatrices, sourceBegin, sourceEnd, influences, destination);
}

void SkinPositionNormalTangent2Bones(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence2* influences, void* destination)
{
    Skin<true, true>(boneMatrices, sourceBegin, sourceEnd, influences, destination);
}

// Each 32-byte record blends four matrices, and this is the case where the influences are
// prefetched too.
void SkinPosition4Bones(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination)
{
    Skin<false, false>(boneMatrices, sourceBegin, sourceEnd, influences, destination);
}

void SkinPositionNormal4Bones(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination)
{
    Skin<true, false>(boneMatrices, sourceBegin, sourceEnd, influences, destination);
}

void SkinPositionNormalTangent4Bones(const Matrix4x4f* boneMatrices, const void* sourceBegin, const void* sourceEnd,
    const BoneInfluence* influences, void* destination)
{
    Skin<true, true>(boneMatrices, sourceBegin, sourceEnd, influences, destination);
}
