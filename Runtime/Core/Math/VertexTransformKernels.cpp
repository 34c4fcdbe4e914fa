/*
 * Transforms interleaved vertices by a 4x4 matrix and writes them tightly packed as position,
 * optional normal, optional extra bytes and optional tangent. The public templates forward to one
 * TransformVertices, whose SSE or scalar body is chosen at compile time by VORTA_SSE_MATH_KERNELS.
 * Input pointers advance by the caller's stride, while the output advances by the size of the
 * fields written. The kernel table lists the instantiations by field group, then by extra bytes,
 * so its order must match whatever computes an index into it. TransformPositionsWithColor is a
 * separate loop that inserts one constant colour into each vertex.
 */
#include "Runtime/Core/Math/VertexTransformKernels.h"

#include "Runtime/Core/Math/KernelForm.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstring>

namespace
{
// Distance read ahead of the current vertex; with a stride of 32 that is 16 vertices. Prefetches
// are hints and do not fault when they run past the end of the buffer.
constexpr int kPrefetchBytes = 512;

#if VORTA_SSE_MATH_KERNELS
// The matrix by columns: c0 to c2 multiply x, y and z, and c3 is the translation.
struct Columns
{
    __m128 c0, c1, c2, c3;
};

inline Columns LoadColumns(const Matrix4x4f& matrix)
{
    const float* m = matrix.m_Data; // 4-byte alignment only
    return {_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
}

// Treats the point as having w = 1 and does no perspective divide. Each coordinate is loaded on
// its own, so only the 12 bytes of the position are read, even for the last vertex. Lane 3 of the
// result holds the fourth row's value, which is not part of the output.
inline __m128 TransformPoint(const Columns& m, const unsigned char* p)
{
    const float* f = reinterpret_cast<const float*>(p);
    __m128 r = _mm_add_ps(_mm_mul_ps(m.c0, _mm_load1_ps(f)), _mm_mul_ps(m.c1, _mm_load1_ps(f + 1)));
    return _mm_add_ps(_mm_add_ps(r, _mm_mul_ps(m.c2, _mm_load1_ps(f + 2))), m.c3);
}

// Leaves out c3, so translation does not affect normals and tangents. The result is not
// renormalised: under a uniform scale of 2, a unit normal comes out with length 2.
inline __m128 TransformDirection(const Columns& m, __m128 x, __m128 y, __m128 z)
{
    __m128 r = _mm_add_ps(_mm_mul_ps(m.c0, x), _mm_mul_ps(m.c1, y));
    return _mm_add_ps(r, _mm_mul_ps(m.c2, z));
}

// Exactly 12 bytes, or 16 when the next field of the same vertex overwrites the last 4.
template <bool kWide>
inline void Store3(unsigned char* out, __m128 v)
{
    if constexpr (kWide)
    {
        _mm_storeu_ps(reinterpret_cast<float*>(out), v);
    }
    else
    {
        // Writes lanes 0 and 1 as 8 bytes, then moves lane 2 down to lane 0 to write the last 4.
        _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
        _mm_store_ss(reinterpret_cast<float*>(out + 8), _mm_movehl_ps(v, v));
    }
}

// Lane i of the result takes lane li of a for i < 2 and of b for i >= 2.
#define VORTA_SHUFFLE(a, b, l0, l1, l2, l3) _mm_shuffle_ps(a, b, _MM_SHUFFLE(l3, l2, l1, l0))

// Packed points (stride 12, positions only), four at a time: three loads give
// x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3, and each output vector is computed in that
// same packed order with the matrix rows rotated to match, so that the four points cost
// three loads and three stores and no broadcasts. The sums run in the same order as the
// one-point form. Returns the number of points done (a multiple of 4).
size_t TransformPackedPoints(const Columns& m, const float* in, float* out, size_t count)
{
    // a, b, g and d come from columns 0 to 3, and the digit names the output vector they serve.
    // The second output is y1 z1 x2 y2, so a1, b1, g1 and d1 hold their column's rows in the order
    // y z x y.
    const __m128 a0 = VORTA_SHUFFLE(m.c0, m.c0, 0, 1, 2, 0), b0 = VORTA_SHUFFLE(m.c1, m.c1, 0, 1, 2, 0);
    const __m128 g0 = VORTA_SHUFFLE(m.c2, m.c2, 0, 1, 2, 0), d0 = VORTA_SHUFFLE(m.c3, m.c3, 0, 1, 2, 0);
    const __m128 a1 = VORTA_SHUFFLE(m.c0, m.c0, 1, 2, 0, 1), b1 = VORTA_SHUFFLE(m.c1, m.c1, 1, 2, 0, 1);
    const __m128 g1 = VORTA_SHUFFLE(m.c2, m.c2, 1, 2, 0, 1), d1 = VORTA_SHUFFLE(m.c3, m.c3, 1, 2, 0, 1);
    const __m128 a2 = VORTA_SHUFFLE(m.c0, m.c0, 2, 0, 1, 2), b2 = VORTA_SHUFFLE(m.c1, m.c1, 2, 0, 1, 2);
    const __m128 g2 = VORTA_SHUFFLE(m.c2, m.c2, 2, 0, 1, 2), d2 = VORTA_SHUFFLE(m.c3, m.c3, 2, 0, 1, 2);

    size_t done = 0;
    // Only full groups of four are taken; the caller's loop finishes the rest. Of 10 points, 8 are
    // done here and 2 are left.
    for (; done + 4 <= count; done += 4, in += 12, out += 12)
    {
        __builtin_prefetch(in + kPrefetchBytes / sizeof(float));
        // All 48 input bytes are loaded before the stores below, so a group can be transformed in
        // place.
        __m128 v0 = _mm_loadu_ps(in), v1 = _mm_loadu_ps(in + 4), v2 = _mm_loadu_ps(in + 8);

        // The first output is x0 y0 z0 x1, so each input must be spread as three lanes of point 0
        // and one of point 1. A shuffle takes two lanes from each operand, so y and z need two
        // steps: t is y0 y0 y1 y1, then y is y0 y0 y0 y1.
        __m128 t = VORTA_SHUFFLE(v0, v1, 1, 1, 0, 0);
        __m128 y = VORTA_SHUFFLE(t, t, 0, 0, 0, 2);
        t = VORTA_SHUFFLE(v0, v1, 2, 2, 1, 1);
        __m128 z = VORTA_SHUFFLE(t, t, 0, 0, 0, 2);
        __m128 x = VORTA_SHUFFLE(v0, v0, 0, 0, 0, 3);
        __m128 o0 = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, x), _mm_mul_ps(b0, y)), _mm_mul_ps(g0, z)), d0);

        // The second output is y1 z1 x2 y2, two lanes each of points 1 and 2, which a single
        // shuffle per coordinate can produce.
        x = VORTA_SHUFFLE(v0, v1, 3, 3, 2, 2);
        y = VORTA_SHUFFLE(v1, v1, 0, 0, 3, 3);
        z = VORTA_SHUFFLE(v1, v2, 1, 1, 0, 0);
        __m128 o1 = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a1, x), _mm_mul_ps(b1, y)), _mm_mul_ps(g1, z)), d1);

        // The third output is z2 x3 y3 z3, so the split is one lane of point 2 and three of point
        // 3: t is x2 x2 x3 x3, then x is x2 x3 x3 x3.
        t = VORTA_SHUFFLE(v1, v2, 2, 2, 1, 1);
        x = VORTA_SHUFFLE(t, t, 0, 2, 2, 2);
        t = VORTA_SHUFFLE(v1, v2, 3, 3, 2, 2);
        y = VORTA_SHUFFLE(t, t, 0, 2, 2, 2);
        z = VORTA_SHUFFLE(v2, v2, 0, 3, 3, 3);
        __m128 o2 = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a2, x), _mm_mul_ps(b2, y)), _mm_mul_ps(g2, z)), d2);

        _mm_storeu_ps(out, o0);
        _mm_storeu_ps(out + 4, o1);
        _mm_storeu_ps(out + 8, o2);
    }
    return done;
}
#undef VORTA_SHUFFLE

// kGroup 0 handles positions, 1 adds normals and 2 adds tangents as well. Normals are read 12
// bytes after the position, while extra data and tangents have their own pointers, advanced by the
// same stride. A pointer whose field is not selected is never dereferenced.
template <int kGroup, int kExtraBytes>
void TransformVertices(const void* positionBegin, const void* positionEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, size_t stride, const void* tangentSource)
{
    constexpr bool kNormals = kGroup >= 1;
    constexpr bool kTangents = kGroup == 2;
    // Output offsets follow from the selected fields: group 2 with 8 extra bytes puts the normal
    // at 12, the extra bytes at 24 and the tangent at 32, for a vertex of 48 bytes.
    constexpr size_t kNormalOffset = 12;
    constexpr size_t kExtraOffset = kNormals ? 24 : 12;
    constexpr size_t kTangentOffset = kExtraOffset + kExtraBytes;
    constexpr size_t kVertexSize = kTangentOffset + (kTangents ? 16 : 0);

    const unsigned char* position = static_cast<const unsigned char*>(positionBegin);
    const unsigned char* end = static_cast<const unsigned char*>(positionEnd);
    const unsigned char* extra = static_cast<const unsigned char*>(extraSource);
    const unsigned char* tangent = static_cast<const unsigned char*>(tangentSource);
    unsigned char* out = static_cast<unsigned char*>(destination);
    const Columns m = LoadColumns(matrix);

    if constexpr (kGroup == 0 && kExtraBytes == 0)
    {
        // With stride 12 the input has no gaps, as the packed form requires. Testing position <
        // end first keeps a negative difference from turning into a huge unsigned count.
        if (stride == 12 && position < end)
        {
            size_t done = TransformPackedPoints(m, reinterpret_cast<const float*>(position),
                reinterpret_cast<float*>(out), static_cast<size_t>(end - position) / 12);
            position += done * 12;
            out += done * 12;
        }
    }

    // Handles every layout, plus the up to three points left by the packed path. An empty range
    // writes nothing.
    for (; position < end; position += stride, out += kVertexSize)
    {
        __builtin_prefetch(position + kPrefetchBytes);

        // Every input is read before the first store, so that the wider stores cannot
        // clobber a field not yet read when the destination overlaps the source.
        __m128 p = TransformPoint(m, position);
        __m128 normal;
        if constexpr (kNormals)
        {
            const float* n = reinterpret_cast<const float*>(position + kNormalOffset);
            normal = TransformDirection(m, _mm_load1_ps(n), _mm_load1_ps(n + 1), _mm_load1_ps(n + 2));
        }
        // An array cannot have zero length, so one unused byte stands in when there are no extra
        // bytes.
        unsigned char extraBlock[kExtraBytes > 0 ? kExtraBytes : 1];
        if constexpr (kExtraBytes > 0)
        {
            std::memcpy(extraBlock, extra, kExtraBytes);
            extra += stride;
        }
        __m128 tangentResult;
        float w = 0.0F;
        if constexpr (kTangents)
        {
            const float* t = reinterpret_cast<const float*>(tangent);
            w = t[3];
            tangentResult = TransformDirection(m, _mm_load1_ps(t), _mm_load1_ps(t + 1), _mm_load1_ps(t + 2));
            tangent += stride;
        }

        // When another field follows, the 16-byte store spills into its first 4 bytes, so the
        // fields must be written in ascending order. A position on its own uses the exact store,
        // which keeps the last vertex from writing past the destination.
        Store3<(kVertexSize > 12)>(out, p);
        if constexpr (kNormals)
            Store3<(kVertexSize > 24)>(out + kNormalOffset, normal);
        if constexpr (kExtraBytes > 0)
            std::memcpy(out + kExtraOffset, extraBlock, kExtraBytes);
        if constexpr (kTangents)
        {
            Store3<false>(out + kTangentOffset, tangentResult);
            // The tangent's fourth float is carried over unchanged; the matrix applies to the
            // first three only.
            std::memcpy(out + kTangentOffset + 12, &w, sizeof(w));
        }
    }
}
#else
// Scalar counterpart with the same parameters, output layout and order of summation as the SSE
// form.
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
    // A local copy: stores through the byte pointer could otherwise alias the matrix and
    // force it to be reloaded for every vertex.
    float m[16];
    std::memcpy(m, matrix.m_Data, sizeof(m));

    for (; position < end; position += stride, out += kVertexSize)
    {
        __builtin_prefetch(position + kPrefetchBytes);

        // Copying through memcpy makes no demand on the alignment of the vertex data.
        float p[3];
        std::memcpy(p, position, sizeof(p));
        float transformed[3];
        // r selects the row, and m[12 + r] adds the translation: an identity matrix with
        // translation (5, 0, 0) takes (1, 2, 3) to (6, 2, 3).
        for (int r = 0; r < 3; ++r)
            transformed[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        std::memcpy(out, transformed, sizeof(transformed));

        if constexpr (kNormals)
        {
            float n[3];
            std::memcpy(n, position + kNormalOffset, sizeof(n));
            float normal[3];
            // No m[12 + r] term here, since directions are not translated.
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
#endif
} // namespace

// Takes tangentSource, though group 0 does not read it, so that all three templates share the one
// signature the table's pointer type needs.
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

// The templates are defined in this source file, so other sources can link only to the sizes
// instantiated here.
#define VORTA_INSTANTIATE_TRANSFORM_KERNELS(bytes)                                                                  \
    template void TransformPositions<bytes>(                                                                        \
        const void*, const void*, const void*, const Matrix4x4f&, void*, size_t, const void*);                     \
    template void TransformPositionsNormals<bytes>(                                                                 \
        const void*, const void*, const void*, const Matrix4x4f&, void*, size_t, const void*);                     \
    template void TransformPositionsNormalsTangents<bytes>(                                                         \
        const void*, const void*, const void*, const Matrix4x4f&, void*, size_t, const void*);

// An additional size needs a line here and one table entry per group. As laid out, an entry's
// index is group * 6 + bytes / 4: normals with 8 extra bytes are at 6 + 2 = 8.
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

// Writes 24 bytes per vertex: position at 0, colour at 12 and texture coordinates at 16. Eight
// bytes are read from extraSource for each vertex, so it must be valid whenever the range is not
// empty.
void TransformPositionsWithColor(const void* positionBegin, const void* positionEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, size_t stride, uint32_t color)
{
    const unsigned char* position = static_cast<const unsigned char*>(positionBegin);
    const unsigned char* end = static_cast<const unsigned char*>(positionEnd);
    const unsigned char* extra = static_cast<const unsigned char*>(extraSource);
    unsigned char* out = static_cast<unsigned char*>(destination);
#if VORTA_SSE_MATH_KERNELS
    const Columns m = LoadColumns(matrix);
#else
    float m[16];
    std::memcpy(m, matrix.m_Data, sizeof(m));
#endif

    for (; position < end; position += stride, extra += stride, out += 24)
    {
        __builtin_prefetch(position + kPrefetchBytes);
        // Saved before the position is stored, so an output overlapping this vertex's input cannot
        // destroy them.
        unsigned char textureCoordinates[8];
        std::memcpy(textureCoordinates, extra, sizeof(textureCoordinates));
#if VORTA_SSE_MATH_KERNELS
        Store3<true>(out, TransformPoint(m, position)); // the colour overwrites the fourth lane
#else
        float p[3];
        std::memcpy(p, position, sizeof(p));
        float transformed[3];
        for (int r = 0; r < 3; ++r)
            transformed[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        std::memcpy(out, transformed, sizeof(transformed));
#endif
        // Has to follow the position store, whose wide form also writes these 4 bytes.
        std::memcpy(out + 12, &color, sizeof(color));
        std::memcpy(out + 16, textureCoordinates, sizeof(textureCoordinates));
    }
}
