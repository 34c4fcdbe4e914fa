#pragma once

#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Mesh;
class TreeDatabase;

// One corner of a camera-facing tree quad, as the billboard shader reads it. All four corners
// of a tree carry its world base position; the shader spreads them along the camera axes.
struct TreeBillboardVertex
{
    Vector3f position;
    ColorRGBA32 color;
    // (imposter u, signed half height).
    Vector2f uv0;
    // (x offset, y offset) from the base, in world units.
    Vector2f uv1;
};
static_assert(sizeof(TreeBillboardVertex) == 32, "the billboard vertex layout is 32 bytes");

// Quads a billboard mesh holds at most: its 16-bit indices reach 4k + 3.
constexpr size_t kMaxBillboardQuadsPerMesh = 16384;

// The channels of a billboard mesh: position, colour and both texture coordinates.
constexpr uint32_t kTreeBillboardChannels = 0x1d;

// Where a terrain's trees stand and what their prototypes' imposter slots are.
struct TreeBillboardSource
{
    const TreeDatabase* database = nullptr;
    Vector3f terrainPosition = Vector3f(0.0F, 0.0F, 0.0F);
    Vector3f terrainSize = Vector3f(0.0F, 0.0F, 0.0F);
    // Per prototype, its rectangle in the imposter texture; a prototype beyond them gets none.
    const std::vector<Rectf>* slots = nullptr;
};

// The four vertices of each listed tree, tree k at out[4k ... 4k + 3].
void WriteTreeBillboardVertices(const TreeBillboardSource& source, const int* trees, size_t count,
                                TreeBillboardVertex* out);
// The box around the listed trees' quads; zero for an empty list.
AABB ComputeTreeBillboardBounds(const TreeBillboardSource& source, const int* trees, size_t count);
// Six 16-bit indices per quad, quads first ... first + count - 1 in order.
void WriteTreeBillboardIndices(size_t count, uint16_t* out);
// The vertex colour: tint times light-map tint, per channel.
ColorRGBA32 TreeBillboardColor(const ColorRGBA32& color, const ColorRGBA32& lightmapColor);

// Refills the mesh with four vertices per listed tree (at most kMaxBillboardQuadsPerMesh) and
// their bounds; with indices, sub-mesh 0 becomes their triangles (the bounds kept).
void BuildTreeBillboardMesh(Mesh& mesh, const TreeBillboardSource& source, const int* trees, size_t count,
                            bool withIndices);

// A mesh made from code with a run-time instance ID, reset and woken with the mode. Owned by the
// caller, who destroys it.
Mesh* CreateMeshFromCode(int awakeMode, MemLabelId label);
