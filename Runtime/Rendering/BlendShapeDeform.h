#pragma once

#include <cstdint>
#include <string>

struct BlendShapeData;

// A channel weight at or below this moves nothing (weights are in the units of the channels'
// full weights, 100 for most shapes).
constexpr float kMinBlendShapeWeight = 0.0001F;

// The vertices blend shapes are added to: vertexCount vertices, stride bytes apart, each
// starting with its position (3 floats); the normal (3 floats) and the tangent (4 floats, of
// which w is left alone) at their byte offsets when present. A tangent is moved only together
// with a normal. The caller owns the memory.
struct BlendShapeVertices
{
    uint8_t* vertices = nullptr;
    uint32_t vertexCount = 0;
    int stride = 0;
    int normalOffset = 0;
    int tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

// Adds the weighted frames of channels 0 to activeCount - 1 (at most the channel count) to the
// vertices, which already hold a copy of the mesh's own. weights holds activeCount weights. A
// channel whose frames lie outside the data, and a shape vertex whose index is not below the
// vertex count, move nothing: the vertex count can shrink under shapes made for more vertices.
void ApplyActiveBlendShapes(const BlendShapeData& data, const float* weights, int activeCount,
                            const BlendShapeVertices& target);

// Adds one frame (a shape) with weight in 0..1: nothing at or below kMinBlendShapeWeight, and
// weights above 1 count as 1.
void ApplyBlendShapeFrame(const BlendShapeData& data, uint32_t frame, float weight, const BlendShapeVertices& target);

// Whether the blend shapes fit a mesh of vertexCount vertices: one full weight per shape, every
// channel's frames among the shapes, every shape's vertices in the vertex list and every vertex
// index below vertexCount. On failure problem says what does not fit.
bool ValidateBlendShapeData(const BlendShapeData& data, uint32_t vertexCount, std::string& problem);
