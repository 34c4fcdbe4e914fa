#include "Runtime/Core/Math/VertexTransformKernels.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstring>

namespace
{
constexpr int kPrefetchBytes = 512;

template <int kGroup, int kExtraBytes>
void TransformVertices(const void* positionBegin, const void* positionEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, size_t stride, const void* tangentSource)
{
    constexpr bool kNormals = kGroup >= 1;
    constexpr bool kTangents = kGroup == 2;
    constexpr size_t kNormalOffset = 12;
    constexpr size_t kExtraOffset = kNormals ? 24 : 12;
    constexpr size_t kTangentOffset = kExtraOffset + kExtraBytes;
    constexpr size_t kVertexSize = kTangentOffset + (kTangents ? 16 : 0);

    const unsigned char* position = static_cast<const unsigned char*>(positionBegin);
    const unsigned char* end = static_cast<const unsigned char*>(positionEnd);
    const unsigned char* extra = static_cast<const unsigned char*>(extraSource);
    const unsigned char* tangent = static_cast<const unsigned char*>(tangentSource);
    unsigned char* out = static_cast<unsigned char*>(destination);
    const float* m = matrix.m_Data;

    for (; position < end; position += stride, out += kVertexSize)
    {
        __builtin_prefetch(position + kPrefetchBytes);

        float p[3];
        std::memcpy(p, position, sizeof(p));
        float transformed[3];
        for (int r = 0; r < 3; ++r)
            transformed[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        std::memcpy(out, transformed, sizeof(transformed));

        if constexpr (kNormals)
        {
            float n[3];
            std::memcpy(n, position + kNormalOffset, sizeof(n));
            float normal[3];
            for (int r = 0; r < 3; ++r)
                normal[r] = m[r] * n[0] + m[4 + r] * n[1] + m[8 + r] * n[2];
            std::memcpy(out + kNormalOffset, normal, sizeof(normal));
        }

        if constexpr (kExtraBytes > 0)
        {
            std::memcpy(out + kExtraOffset, extra, kExtraBytes);
            extra += stride;
        }

        if constexpr (kTangents)
        {
            float t[4];
            std::memcpy(t, tangent, sizeof(t));
            float result[4];
            for (int r = 0; r < 3; ++r)
                result[r] = m[r] * t[0] + m[4 + r] * t[1] + m[8 + r] * t[2];
            result[3] = t[3];
            std::memcpy(out + kTangentOffset, result, sizeof(result));
            tangent += stride;
        }
    }
}
} // namespace

template <int kExtraBytes>
void TransformPositions(const void* positionBegin, const void* positionEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, size_t stride, const void* tangentSource)
{
    TransformVertices<0, kExtraBytes>(positionBegin, positionEnd, extraSource, matrix, destination, stride, tangentSource);
}

template <int kExtraBytes>
void TransformPositionsNormals(const void* positionBegin, const void* positionEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, size_t stride, const void* tangentSource)
{
    TransformVertices<1, kExtraBytes>(positionBegin, positionEnd, extraSource, matrix, destination, stride, tangentSource);
}

template <int kExtraBytes>
void TransformPositionsNormalsTangents(const void* positionBegin, const void* positionEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, size_t stride, const void* tangentSource)
{
    TransformVertices<2, kExtraBytes>(positionBegin, positionEnd, extraSource, matrix, destination, stride, tangentSource);
}

#define VORTA_INSTANTIATE_TRANSFORM_KERNELS(bytes)                                                                  \
    template void TransformPositions<bytes>(                                                                        \
        const void*, const void*, const void*, const Matrix4x4f&, void*, size_t, const void*);                     \
    template void TransformPositionsNormals<bytes>(                                                                 \
        const void*, const void*, const void*, const Matrix4x4f&, void*, size_t, const void*);                     \
    template void TransformPositionsNormalsTangents<bytes>(                                                         \
        const void*, const void*, const void*, const Matrix4x4f&, void*, size_t, const void*);

VORTA_INSTANTIATE_TRANSFORM_KERNELS(0)
VORTA_INSTANTIATE_TRANSFORM_KERNELS(4)
VORTA_INSTANTIATE_TRANSFORM_KERNELS(8)
VORTA_INSTANTIATE_TRANSFORM_KERNELS(12)
VORTA_INSTANTIATE_TRANSFORM_KERNELS(16)
VORTA_INSTANTIATE_TRANSFORM_KERNELS(20)
#undef VORTA_INSTANTIATE_TRANSFORM_KERNELS

const TransformVerticesKernel TransformVerticesKernelTable[kTransformVerticesKernelCount] = {
    &TransformPositions<0>,
    &TransformPositions<4>,
    &TransformPositions<8>,
    &TransformPositions<12>,
    &TransformPositions<16>,
    &TransformPositions<20>,
    &TransformPositionsNormals<0>,
    &TransformPositionsNormals<4>,
    &TransformPositionsNormals<8>,
    &TransformPositionsNormals<12>,
    &TransformPositionsNormals<16>,
    &TransformPositionsNormals<20>,
    &TransformPositionsNormalsTangents<0>,
    &TransformPositionsNormalsTangents<4>,
    &TransformPositionsNormalsTangents<8>,
    &TransformPositionsNormalsTangents<12>,
    &TransformPositionsNormalsTangents<16>,
    &TransformPositionsNormalsTangents<20>,
};

void TransformPositionsWithColor(const void* positionBegin, const void* positionEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, size_t stride, uint32_t color)
{
    const unsigned char* position = static_cast<const unsigned char*>(positionBegin);
    const unsigned char* end = static_cast<const unsigned char*>(positionEnd);
    const unsigned char* extra = static_cast<const unsigned char*>(extraSource);
    unsigned char* out = static_cast<unsigned char*>(destination);
    const float* m = matrix.m_Data;

    for (; position < end; position += stride, extra += stride, out += 24)
    {
        __builtin_prefetch(position + kPrefetchBytes);
        float p[3];
        std::memcpy(p, position, sizeof(p));
        float transformed[3];
        for (int r = 0; r < 3; ++r)
            transformed[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        std::memcpy(out, transformed, sizeof(transformed));
        std::memcpy(out + 12, &color, sizeof(color));
        std::memcpy(out + 16, extra, 8);
    }
}
