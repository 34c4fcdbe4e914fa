#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Scene/ShadowCasterCulling.h"

#include <cstdint>

class RenderTexture;
struct ActiveLight;
struct CullResults;

// The cascade values of one camera's render, written by RenderShadowMap beside the camera's
// shadow range record.
struct ShadowCascadeData
{
    ShadowCascadeData();
    int cascadeCount = 1;
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    // Centre and squared radius per cascade.
    Vector4f splitSpheres[4];
    int resolutionShift = 0;
};

// Fractions 0, 1/15, 3/15, 7/15, 1 for four cascades, 0, 1/3, 1 for two, 0 and 1 for one;
// distances near + (far - near) x fraction. Entries beyond the count are left as they are.
void CalculateCascadeSplits(float nearPlane, float farPlane, int cascadeCount, float outDistances[5],
                            float outFractions[5]);

// What the map size depends on besides the light.
struct ShadowMapSizeInput
{
    int lightType = 1;
    // The light's screen rectangle's width and height, relative to the view.
    float lightRectWidth = 0.0F;
    float lightRectHeight = 0.0F;
    float viewWidth = 0.0F;
    float viewHeight = 0.0F;
    int cascadeCount = 1;
    int resolutionShift = 0;
    float videoMemoryMB = 0.0F;
    int maxRenderTextureSize = 0;
    int maxCubemapSize = 0;
};
// The map's width and height before the memory budget: a power of two within the light type's
// range, shifted by the resolution; half as high as wide with two cascades.
void CalculateShadowMapSize(const ShadowMapSizeInput& input, int& outWidth, int& outHeight);
// Halves the size while the map's estimated bytes / 1024 are at least 30 % of the free video
// memory (in KB); false when a side ends below 5.
bool FitShadowMapToBudget(int& width, int& height, int colorFormat, bool cube, float videoMemoryMB,
                          uint64_t usedBytes);

// The light's shadow map for the camera whose culling results are given (their shadow range
// record and node lists), with matrices 0 to cascadeCount - 1 taking world space into it (for a
// point light matrix 0 is left as given). Null, with nothing held, when no map is made: empty
// receiver bounds, no cube rendering for a point light, a map under 5 texels, a texture that
// cannot be created, no casters. The caller releases the map to the temporary pool.
RenderTexture* RenderShadowMap(const CullResults& cameraResults, ShadowCascadeData& cascades,
                               const ActiveLight& light, const MinMaxAABB& receiverBounds, bool excludeLightmapped,
                               Matrix4x4f outMatrices[4]);

// Draws the casters whose mask has the bit, sorted by pass, then mesh and transform kind, then
// front to back, batched.
void RenderShadowCasters(int bitIndex, const dynamic_array<ShadowCaster>& casters,
                         const dynamic_array<ShadowCasterPart>& parts, const Matrix4x4f& worldToClip);
// One sort record: word 0 the depth key (14 bits), transform kind (2 bits) and mesh key (16
// bits), word 1 the material's pass key, then the caster and part index.
struct ShadowCasterSortRecord
{
    uint32_t key0;
    uint32_t key1;
    uint32_t casterIndex;
    uint32_t partIndex;
};
uint32_t ShadowCasterDepthKey(const Matrix4x4f& worldToClip, const Vector3f& center);
// The records of the casters with the bit, sorted as drawn.
void BuildShadowCasterSortRecords(int bitIndex, const dynamic_array<ShadowCaster>& casters,
                                  const dynamic_array<ShadowCasterPart>& parts, const Matrix4x4f& worldToClip,
                                  dynamic_array<ShadowCasterSortRecord>& out);

// "_World2Shadow1" to 3, the split distances' near and far ends, the spheres and their squared
// radii.
void SetCascadedShadowShaderParams(const Matrix4x4f matrices[4], const float splitDistances[5],
                                   const Vector4f splitSpheres[4]);

// Casters drawn into shadow maps since the last reset.
uint32_t GetShadowCasterDrawCount();
void ResetShadowCasterDrawCount();
