#pragma once

#include <cstddef>
#include <cstdint>

class Matrix4x4f;

// Transforms interleaved vertices of one stream by one matrix into packed destination
// vertices: position (12 bytes), normal (12, group 1 and 2), the extra block copied byte
// for byte (kExtraBytes, 0 to 20), tangent (16, group 2). The normal is read from the 12
// bytes after the position; the extra block and the tangent from their own pointers.
// Every source pointer advances by stride and the loop ends when the position pointer
// reaches positionEnd (= positionBegin + vertexCount x stride). extraSource is read only
// when kExtraBytes > 0, tangentSource only by group 2; either may be null otherwise.
// Normals and tangents take the 3x3 part of the matrix as it is, without renormalising;
// tangent w is copied. Nothing past the last destination vertex is written.
typedef void (*TransformVerticesKernel)(const void* positionBegin, const void* positionEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, size_t stride, const void* tangentSource);

template <int kExtraBytes>
void TransformPositions(const void* positionBegin, const void* positionEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, size_t stride, const void* tangentSource);
template <int kExtraBytes>
void TransformPositionsNormals(const void* positionBegin, const void* positionEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, size_t stride, const void* tangentSource);
template <int kExtraBytes>
void TransformPositionsNormalsTangents(const void* positionBegin, const void* positionEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, size_t stride, const void* tangentSource);

// Entry 6 x group + extra bytes / 4; group 0 positions, 1 with normals, 2 with normals
// and tangents.
constexpr int kTransformVerticesKernelCount = 18;
extern const TransformVerticesKernel TransformVerticesKernelTable[kTransformVerticesKernelCount];

constexpr size_t TransformVerticesDestinationSize(int entry)
{
    int group = entry / 6;
    return 12 + (group >= 1 ? 12 : 0) + static_cast<size_t>(entry % 6) * 4 + (group == 2 ? 16 : 0);
}

// Sprite vertices: per vertex the transformed position, then color (the same 32-bit value
// for every vertex), then 8 bytes from extraSource: 24-byte destination vertices.
void TransformPositionsWithColor(const void* positionBegin, const void* positionEnd, const void* extraSource,
    const Matrix4x4f& matrix, void* destination, size_t stride, uint32_t color);
