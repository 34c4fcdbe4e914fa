#pragma once

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Scene/RenderLoop.h"

#include <cstdint>

struct ActiveLights;
class RenderTexture;

// The loop of the pre-pass (deferred lighting) path over a camera's opaque list: a base pass
// writes every object's normals and the target's depth and stencil, a lighting pass adds each
// active light into a light buffer (a screen quad or a light volume per light), and a final pass
// draws the objects again with the light buffer. Objects whose shader has no pre-pass subshader
// are handed back for the forward loop. The camera must draw into a render texture.
namespace PrePassRenderLoop
{
struct Outputs
{
    // "_CameraNormalsTexture": world normals in rgb (n / 2 + 1/2), the surface's specular power
    // in alpha; its depth is the camera target's.
    RenderTexture* normalsBuffer = nullptr;
    // "_CameraDepthNormalsTexture" when the camera asked for one and the combine shader exists.
    RenderTexture* depthNormals = nullptr;
    // The main directional light's shadows as the screen shows them (r the light's attenuation,
    // g view depth over the far plane), for the forward objects; null when it casts none here.
    RenderTexture* mainLightShadows = nullptr;
};

// Draws the list's pre-pass objects; the others are appended to leftovers. The textures made
// go to the loop's temporary list. The list is sorted in place.
void Render(RenderLoop& loop, dynamic_array<RenderObjectData>& objects, dynamic_array<RenderObjectData>& leftovers,
            Outputs& outputs, const ActiveLights& activeLights, bool linearColorSpace);

// The mesh a point light's volume is drawn with: the finer one above a quarter of the screen
// height.
const char* PointLightVolumeMesh(float screenHeight);
} // namespace PrePassRenderLoop

// The stencil bits of the layers some light leaves out (the complement of the AND of the
// lights' culling masks, a zero mask counting as every layer): in ascending layer order bits 3,
// 2, 1 and 0; further layers get none (0).
void BuildLightLayerBits(uint8_t layerBits[32], uint32_t excludedLayers);
// The layers at least one of the masks leaves out.
uint32_t ExcludedLightLayers(const uint32_t* cullingMasks, int count);

// The order of the pre-pass opaque list: sorting layer, sorting order, queue; lightmap index;
// larger static batch key first; material; nearer first.
bool PrePassObjectLess(const RenderObjectData& a, const RenderObjectData& b);
