#pragma once

#include <cstddef>

class Matrix4x4f;

// Fixed-layout 4x4 matrix kernels. Matrices are column-major (element (r, c) at 4c + r)
// and need only 4-byte alignment. Nothing is checked: the caller guarantees counts of
// at least 1 (a count of 0 does nothing).

void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);

// destination may be source.
void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);

// out = a x b (b applied first). Every input element is read before any output element
// is stored, so out may be a or b.
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);

// out[i] = base x (a[i] x b[i]) for i in [0, count). a[i] and b[i] are read completely
// before out[i] is stored, so out may be a (element by element).
void MultiplyMatrixArrayWithBase4x4(
    const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
