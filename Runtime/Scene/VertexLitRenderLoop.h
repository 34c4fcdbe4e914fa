#pragma once

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Scene/RenderLoop.h"

#include <cstdint>
#include <vector>

struct ActiveLights;
struct VertexLitLightsBlock;

// The loop of the vertex-lit rendering path: every object drawn with the vertex-lit subshader of
// its shader (or its replacement subshader), lit by the device's fixed-function lights, with its
// lightmap where it has one; no additive passes, no shadows.
namespace VertexLitRenderLoop
{
// Bits of a pass entry's flags beside the pass index (bits 0-7).
constexpr uint32_t kFirstPassFlag = 1U << 16;
constexpr uint32_t kMultiPassFlag = 1U << 17;

struct PassEntry
{
    int object = 0;
    uint32_t flags = 0;
    int PassIndex() const { return static_cast<int>(flags & 0xFF); }
};

// What one object draws with: its scale and fade as culled, where its light record sits in the
// loop's light buffer, and its subshader.
struct ObjectEntry
{
    float invScale = 1.0F;
    float lodFade = 0.0F;
    uint32_t lightOffset = 0;
    int subShader = -1;
};

// The state a pass is drawn with; passes with equal keys share one application of the pass.
struct StateKey
{
    int rendererType = 0;
    int transformType = 0;
    float invScale = 0.0F;
    float lodFade = 0.0F;
    const void* material = nullptr;
    const void* shader = nullptr;
    int subShader = -1;
    int pass = 0;
    const VertexLitLightsBlock* lights = nullptr;
    int lightmapIndex = 255;
    // (1, 1, 0, 0) for a statically batched renderer: its batch has the tiling baked in.
    Vector4f lightmapST;
    uint32_t customPropertiesHash = 0;
};

// Draws the list (opaque: front to back; else back to front), clearing the camera's target
// first when asked. Objects without a vertex-lit subshader, and passes that cannot be applied,
// are left out.
void Prepare(RenderLoop& loop, dynamic_array<RenderObjectData>& objects, bool opaque,
             const ActiveLights& activeLights, bool linearColorSpace, bool clearFirst);

// What Prepare built, for the draw loop (and for tests of the order).
struct Prepared
{
    std::vector<ObjectEntry> objects;
    dynamic_array<uint8_t> lights;
    std::vector<PassEntry> passes;
};
// The per-object entries, light records and pass entries of the list, sorted in draw order.
void BuildPasses(const dynamic_array<RenderObjectData>& objects, bool opaque, const CullResults* results,
                 Prepared& out);
} // namespace VertexLitRenderLoop

// Whether the vertex-lit loop draws a pass of this light mode: not when it needs an option the
// quality level does not enable; "ALWAYS" yes; "VERTEX" for objects without a lightmap;
// "VERTEXLM" and "VERTEXLMRGBM" for lightmapped ones, by whether the device has RGBM lightmaps;
// no other mode.
bool ShouldDrawVertexLitPass(uint32_t enabledOptions, uint32_t passOptions, int lightMode, bool lightmapped,
                             bool rgbmLightmaps);

// The draw orders: sorting layer, sorting order and queue first; opaque passes then first passes
// first, lightmap, static batch, material slot (outside static batches), material, pass and
// nearer first; transparent ones farther first right after the queue.
bool VertexLitOpaqueLess(const dynamic_array<RenderObjectData>& objects, const VertexLitRenderLoop::PassEntry& a,
                         const VertexLitRenderLoop::PassEntry& b);
bool VertexLitTransparentLess(const dynamic_array<RenderObjectData>& objects,
                              const VertexLitRenderLoop::PassEntry& a, const VertexLitRenderLoop::PassEntry& b);

// Equal state: the same key, or every field alike (light records of the same lights, scale
// within 1e-6, fade within 1/16, tiling bit for bit).
bool VertexLitBatchKeyEquals(const VertexLitRenderLoop::StateKey& a, const VertexLitRenderLoop::StateKey& b);
