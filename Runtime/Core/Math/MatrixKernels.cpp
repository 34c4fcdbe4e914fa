#include "Runtime/Core/Math/MatrixKernels.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstring>

namespace
{
// out = a x b with every input element loaded into locals first, so out may alias
// either input. The sum runs over k = 0..3 in order in every form of the kernel.
inline void MultiplyInto(const float* a, const float* b, float* out)
{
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
} // namespace

void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    std::memmove(destination->m_Data, source->m_Data, sizeof(float) * 16);
}

void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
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
        float product[16];
        MultiplyInto(a[i].m_Data, b[i].m_Data, product);
        MultiplyInto(base->m_Data, product, out[i].m_Data);
    }
}
