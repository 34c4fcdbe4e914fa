#include "Runtime/Core/Math/SkinningKernels.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstddef>
#include <cstring>

namespace
{
constexpr int kPrefetchBytes = 256;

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

inline void Blend(const Matrix4x4f* bones, const int32_t& influence, Blended& s)
{
    std::memcpy(s.m, BoneData(bones, influence), sizeof(s.m));
}

inline void Blend(const Matrix4x4f* bones, const BoneInfluence2& influence, Blended& s)
{
    const float* b0 = BoneData(bones, influence.boneIndex[0]);
    const float* b1 = BoneData(bones, influence.boneIndex[1]);
    float w0 = influence.weight[0];
    float w1 = influence.weight[1];
    for (int e = 0; e < 16; ++e)
        s.m[e] = w0 * b0[e] + w1 * b1[e];
}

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

template <typename Influence>
constexpr bool kPrefetchInfluences = sizeof(Influence) == sizeof(BoneInfluence);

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
} // namespace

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
