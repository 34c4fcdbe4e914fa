#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

// One vertex of a camera-facing ribbon: 24 bytes, the dynamic buffer's position, colour and
// first texture coordinate layout.
struct LineStripVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LineStripVertex) == 24, "position, colour and uv");

struct LineStripParameters
{
    LineStripVertex* vertices = nullptr; // room for 2 x point count
    float* bounds = nullptr;             // minimum x, y, z, then maximum x, y, z
    const ColorRGBA32* colorKeys = nullptr; // 5 keys, or none
    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    Matrix4x4f matrix; // world to camera; its affine part is used
    float startWidth = 1.0f;
    float endWidth = 1.0f;
};

class LineStripBuilder
{
public:
    // Two vertices per point, in camera space, offset sideways by half the local width; the
    // bounds grow by every (untransformed) point. `count` is at least 2.
    static void Build(const LineStripParameters& parameters, const Vector3f* points, int count);
};
