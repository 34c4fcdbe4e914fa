#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstddef>

class ParticleStore;

// One corner of a particle quad as the dynamic buffer takes it: position and normal, colour,
// texture coordinate 0 and the tangent channel (next frame's u, v, the blend factor, 0).
struct ParticleQuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
    Vector4f tangent;
};
static_assert(sizeof(ParticleQuadVertex) == 52);

// What the draw set-up hands the quad generators (view space throughout).
struct ParticleQuadParameters
{
    int renderMode = 0;
    Vector3f cameraVelocity = Vector3f::zero;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    // The largest size at view depth z is z * sizeSlope + sizeOffset.
    float sizeSlope = 0.0f;
    float sizeOffset = 0.0f;
    int tilesX = 1;
    float frameCount = 1.0f;
    float tileWidth = 1.0f;
    float tileHeight = 1.0f;
    Vector3f planeU = Vector3f(-1, 0, 0);
    Vector3f planeW = Vector3f(0, 0, 1);
    bool textureSheet = false;
    float cornerWeight = 0.0f;
    Vector3f facing = Vector3f::zero;
};

// Per-particle draw values.
struct ParticleRenderData
{
    const ColorRGBA32* colors = nullptr;
    const float* sizes = nullptr;
    const float* frames = nullptr;
};

// Writes 4 (end - first) vertices for the particles [first, end) of the store, for render modes
// 0 to 3 (any other mode writes nothing and returns 0). particleToView takes particle positions
// into view space; normalMatrix is the inverse of the view matrix. Returns the vertices written.
size_t GenerateQuadVertices(ParticleQuadVertex* out, const ParticleQuadParameters& parameters,
                            const ParticleStore& store, const ParticleRenderData& data, size_t first, size_t end,
                            const Matrix4x4f& particleToView, const Matrix4x4f& normalMatrix);
