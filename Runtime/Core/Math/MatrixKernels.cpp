/*
 * Copies, transposes and multiplies 4x4 matrices on their raw float arrays. Both multiply
 * functions pass their arrays to MultiplyInto, which has an SSE and a scalar form;
 * VORTA_SSE_MATH_KERNELS picks one at compile time. The two forms must keep the same summing order
 * and aliasing behaviour, since callers cannot tell which is in use. No state is kept between
 * calls.
 */
#include "Runtime/Core/Math/MatrixKernels.h"

#include "Runtime/Core/Math/KernelForm.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstring>

namespace
{
// out = a x b with every input element loaded before any output is stored, so out may
// alias either input. Each column sums k = 0..3 in order in both forms.
#if VORTA_SSE_MATH_KERNELS
inline __m128 Column(__m128 a0, __m128 a1, __m128 a2, __m128 a3, __m128 b)
{
    // Each shuffle repeats one element of b in all four lanes, so r sums a0 * b[0] to a3 * b[3]
    // for four rows at once.
    __m128 r = _mm_mul_ps(a0, _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 0, 0, 0)));
    r = _mm_add_ps(r, _mm_mul_ps(a1, _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 1, 1, 1))));
    r = _mm_add_ps(r, _mm_mul_ps(a2, _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 2, 2, 2))));
    return _mm_add_ps(r, _mm_mul_ps(a3, _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 3, 3))));
}

inline void MultiplyInto(const float* a, const float* b, float* out)
{
    // Unaligned loads, because matrices are only promised 4-byte alignment.
    __m128 a0 = _mm_loadu_ps(a), a1 = _mm_loadu_ps(a + 4), a2 = _mm_loadu_ps(a + 8), a3 = _mm_loadu_ps(a + 12);
    __m128 b0 = _mm_loadu_ps(b), b1 = _mm_loadu_ps(b + 4), b2 = _mm_loadu_ps(b + 8), b3 = _mm_loadu_ps(b + 12);
    __m128 r0 = Column(a0, a1, a2, a3, b0);
    __m128 r1 = Column(a0, a1, a2, a3, b1);
    __m128 r2 = Column(a0, a1, a2, a3, b2);
    __m128 r3 = Column(a0, a1, a2, a3, b3);
    _mm_storeu_ps(out, r0);
    _mm_storeu_ps(out + 4, r1);
    _mm_storeu_ps(out + 8, r2);
    _mm_storeu_ps(out + 12, r3);
}
#else
inline void MultiplyInto(const float* a, const float* b, float* out)
{
    // Private copies of both inputs let out overlap them.
    float ta[16];
    float tb[16];
    std::memcpy(ta, a, sizeof(ta));
    std::memcpy(tb, b, sizeof(tb));
    float result[16];
    for (int column = 0; column < 4; ++column)
    {
        const float* bc = tb + column * 4;
        for (int row = 0; row < 4; ++row)
            result[column * 4 + row] =
                ta[row] * bc[0] + ta[4 + row] * bc[1] + ta[8 + row] * bc[2] + ta[12 + row] * bc[3];
    }
    std::memcpy(out, result, sizeof(result));
}
#endif
} // namespace

void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    // memmove, unlike memcpy, permits source and destination to overlap.
    std::memmove(destination->m_Data, source->m_Data, sizeof(float) * 16);
}

void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    // Writing straight to the destination would destroy elements still to be read when transposing
    // in place.
    float result[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result[column * 4 + row] = source->m_Data[row * 4 + column];
    std::memcpy(destination->m_Data, result, sizeof(result));
}

void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    MultiplyInto(a->m_Data, b->m_Data, out->m_Data);
}

void MultiplyMatrixArrayWithBase4x4(
    const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // base is read again on each pass, so it must not be an element of out that an earlier
        // pass overwrites.
        float product[16];
        MultiplyInto(a[i].m_Data, b[i].m_Data, product);
        MultiplyInto(base->m_Data, product, out[i].m_Data);
    }
}
