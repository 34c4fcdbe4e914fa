#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Scene/ShadowCullData.h"

class RenderTexture;
struct ActiveLight;
struct CullResults;
struct ShadowCascadeData;

// The shadow steps the render loops share: which lights' maps a camera's objects need, drawing
// them and handing them to the receivers' passes.

// One shadowed light of a camera's render: its active-light record, its map once drawn (a
// temporary the loop releases after the light's passes), the matrix taking world space into the
// map, and the bounds of the objects it shadows.
struct ShadowLightEntry
{
    const ActiveLight* light = nullptr;
    RenderTexture* map = nullptr;
    Matrix4x4f worldToShadow;
    MinMaxAABB receiverBounds;
};

// The device's shadow facts as the availability tests read them. Soft filtering is restricted
// on this renderer.
ShadowDeviceInfo GetShadowDeviceInfo();
// The current quality level's shadow values (shadows off without a level).
ShadowQualityInfo GetShadowQualityInfo();
// Whether the opaque objects of a camera get shadows at all: the device supports shadow maps,
// the quality level's shadows are not 0 and its shadow distance is above 0.
bool AreShadowsWanted();

// Grows the bounds by the object's box (both corners of centre +- extent).
void MergeShadowBounds(MinMaxAABB& bounds, const AABB& box);

// Draws the entry's map for the camera whose culling results are given and keeps the first
// matrix in the entry; the map stays null when none is made. The shadow keywords are those of
// the light while its casters draw and off after. Leaves the view matrix as worldToCamera and
// the map as the active target (or whatever the refusal left): the caller sets its own target
// up again.
void RenderForwardShadowMap(const CullResults& results, ShadowCascadeData& cascades, ShadowLightEntry& entry,
                            const Matrix4x4f& worldToCamera, bool softShadows, bool dualLightmapsInForward);

// Hands a light's map to the receivers' passes: "_World2Shadow" = matrices[0], the map as the
// global "_ShadowMapTexture", "_LightPositionRange" for a point light, the shadow fade of the
// light's strength for the camera ("vorta_LightmapFade", "_LightShadowData" (its z and w 0 with
// zeroFade), "vorta_ShadowFadeCenterAndType") and the four half-texel "_ShadowOffsets".
void SetShadowMapForLight(const ShadowCullData& camera, const ActiveLight& light, RenderTexture* map,
                          const Matrix4x4f* matrices, bool zeroFade);
