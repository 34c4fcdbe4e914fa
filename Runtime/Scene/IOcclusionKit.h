#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A level's baked occlusion data as the kit holds it; opaque to the engine.
struct OcclusionData;

// What the engine asks of the occlusion kit. The host installs one at start-up; without one
// (tools, most tests) a level's occlusion bytes are kept as they are and culling is by the view
// frustum only. The kit owns the data it loads until Release.
class IOcclusionKit
{
public:
    static constexpr int kQueryFailed = 5;

    virtual ~IOcclusionKit() = default;

    // Null when the bytes cannot be loaded.
    virtual OcclusionData* LoadData(const uint8_t* bytes, size_t size) = 0;
    // Data of an older format; the engine releases it and culls without it.
    virtual bool IsDeprecated(const OcclusionData& data) = 0;
    virtual void Serialize(const OcclusionData& data, std::vector<uint8_t>& outBytes) = 0;
    virtual void Release(OcclusionData* data) = 0;

    // Static objects: user ID i indexes the level's renderer array.
    virtual int GetObjectCount(const OcclusionData& data) = 0;
    virtual int GetObjectUserID(const OcclusionData& data, int index) = 0;
    // Portals: user ID = renderer array length + portal array index.
    virtual int GetPortalCount(const OcclusionData& data) = 0;
    virtual int GetPortalUserID(const OcclusionData& data, int index) = 0;
    // A byte buffer of the portals' open/closed states, all open at first.
    virtual size_t GetGateStateSize(const OcclusionData& data) = 0;
    virtual void SetGate(uint8_t* gateState, int portalIndex, bool open) = 0;

    // The static object indices visible from a camera through the open portals; returns 0, or
    // kQueryFailed when the kit cannot answer (the caller culls by the frustum). The camera's
    // planes beyond its six frustum planes come as extra clip planes (none: null and 0).
    virtual int QueryPortalVisibility(const OcclusionData& data, const uint8_t* gateState,
                                      const Matrix4x4f& worldToClip, const Vector3f& position,
                                      const Plane* extraClipPlanes, int extraClipPlaneCount,
                                      std::vector<int>& outVisibleObjects) = 0;
    // After a successful query: whether a box may be visible from that camera.
    virtual bool TestAABB(const OcclusionData& data, const Vector3f& minimum, const Vector3f& maximum) = 0;
    // After a successful query: clears visible[i] for every light sphere the kit finds hidden
    // from that camera. A kit that cannot tell keeps them all.
    virtual void FilterVisibleLights(const OcclusionData& data, const Sphere* spheres, int count, bool* visible) {}

    // Which static objects and which of the boxes (minimum and maximum corners, six floats each)
    // can throw a shadow along lightDirection into what the camera sees; scratch is the query's
    // working memory (kShadowCasterScratchBytes, 16-byte aligned). Returns 0, or kQueryFailed
    // (the caller culls by planes). A kit that cannot tell answers every object and box.
    static constexpr size_t kShadowCasterScratchBytes = 40975;
    virtual int QueryShadowCasters(const OcclusionData& data, const uint8_t* gateState, const Matrix4x4f& worldToClip,
                                   const Vector3f& position, const Plane* extraClipPlanes, int extraClipPlaneCount,
                                   const Vector3f& lightDirection, int staticObjectCount, const float* boxes,
                                   int boxCount, void* scratch, std::vector<int>& outVisibleObjects,
                                   std::vector<int>& outVisibleBoxes)
    {
        for (int i = 0; i < staticObjectCount; ++i)
            outVisibleObjects.push_back(i);
        for (int i = 0; i < boxCount; ++i)
            outVisibleBoxes.push_back(i);
        return 0;
    }
};

// Null until the host installs a kit; the kit stays owned by the host.
IOcclusionKit* GetOcclusionKit();
void SetOcclusionKit(IOcclusionKit* kit);
