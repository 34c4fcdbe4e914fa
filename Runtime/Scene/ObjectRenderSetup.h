#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

class LightmapSettings;

// Services every render loop shares for the object it draws.

// Hands the world matrix and its scale kind (a TransformType code of the device) to the device.
void ApplyObjectTransform(const Matrix4x4f& worldMatrix, int transformType);
// The current quality level's soft-vegetation flag; false without quality settings.
bool IsSoftVegetationEnabled();
// A pass whose required-options mask (bit 0 soft vegetation; bits 16 and up ignored) asks for no
// option the current quality level lacks.
bool IsPassEnabledByRequiredOptions(uint32_t requiredOptions);
// The same for a pass of the active subshader of the material's shader; false for a pass it
// does not have.
class Material;
bool IsPassEnabledByQuality(int passIndex, const Material& material);
// Switches the lightmap keywords for the object and sets "vorta_LightmapST" (and, when asked,
// "vorta_LightmapMatrix") when its index names a lightmap with a first texture; returns whether
// one did. Without one: "LIGHTMAP_OFF" and "DIRLIGHTMAP_OFF", false.
bool SetupObjectLightmaps(const LightmapSettings* settings, int lightmapIndex, const float tilingOffset[4],
                          bool setMatrix);
