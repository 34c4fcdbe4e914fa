#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/Core/dynamic_array.h"

#include <cstdint>

class Light;
struct ShadowCullData;

// One light that can matter for the camera being rendered, as the later steps read it.
struct ActiveLight
{
    Light* light = nullptr;
    bool shadowsInView = false;
    bool onScreen = false;
    // 2 for area lights; else the light's lightmapping mode when it is baked, else 0.
    int lightmapMode = 0;
    uint32_t cullingMask = 0;
    bool crossesNearPlane = false;
    bool crossesFarPlane = false;
    AABB worldBounds;
    // Viewport-relative x, y, width, height.
    float screenRect[4] = {0, 0, 0, 0};
    bool hasCookie = false;
    int renderMode = 0;
    int type = 0;
    bool offScreen = false;
    float fade = 1.0F;
};

// The camera's active lights: records grouped as directional (the main light first when there
// is one), on-screen spot, on-screen point, off-screen spot, off-screen point.
struct ActiveLights
{
    enum Group
    {
        kDirectional = 0,
        kOnScreenSpot,
        kOnScreenPoint,
        kOffScreenSpot,
        kOffScreenPoint,
        kGroupCount
    };
    dynamic_array<ActiveLight> lights;
    bool hasMainLight = false;
    int counts[kGroupCount] = {0, 0, 0, 0, 0};

    int GroupStart(int group) const
    {
        int start = 0;
        for (int g = 0; g < group; ++g)
            start += counts[g];
        return start;
    }
    void Clear()
    {
        lights.clear();
        hasMainLight = false;
        for (int& count : counts)
            count = 0;
    }
};

// What an occlusion-culling pass answers about light volumes; absent (null) without occlusion.
class ActiveLightOcclusion
{
public:
    virtual ~ActiveLightOcclusion() = default;
    // True when the box may be visible.
    virtual bool IsBoxVisible(const AABB& box) = 0;
    // Clears visible[i] for every sphere the kit finds hidden.
    virtual void FilterVisibleLights(const Sphere* spheres, int count, bool* visible) = 0;
};

// The camera side of the gathering: its culling planes (pointing inside) and, when occlusion
// culling runs for this pass, the occlusion answers.
struct ActiveLightCullInput
{
    const Plane* cullingPlanes = nullptr;
    int cullingPlaneCount = 0;
    uint32_t cameraCullingMask = 0xFFFFFFFFu;
    ActiveLightOcclusion* occlusion = nullptr;
};

// Walks the light manager's list and fills `out` (cleared first).
void FindActiveLights(const ActiveLightCullInput& input, const ShadowCullData& shadow, ActiveLights& out);

// The node a per-node light list is collected for.
struct LightCollectionNode
{
    AABB worldBounds;
    AABB localBounds;
    Matrix4x4f localToWorld;
    float invScale = 1.0F;
    int layer = 0;
    bool lightmapped = false;
};

// Appends the indices of the active lights that touch the node, in record order; returns how
// many were appended. dualLightmaps: the lightmaps are in dual mode.
int CollectLightsForNode(const ActiveLights& lights, const LightCollectionNode& node, bool dualLightmaps,
                         dynamic_array<int>& outIndices);
