#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

// What a camera hands to the shadow setup: its placement and projection as plain values.
struct ShadowCameraInfo
{
    Vector3f position = Vector3f::zero;
    // Column 2 of the camera-to-world matrix is the camera's back axis (the camera looks down -z).
    Matrix4x4f cameraToWorld;
    Matrix4x4f worldToCamera;
    Matrix4x4f worldToClip;
    // The camera's projection for its own near and far planes, for rebuilding a culling matrix.
    Matrix4x4f projection;
    float nearClip = 0.3F;
    float farClip = 1000.0F;
    float fieldOfView = 60.0F;
    float viewWidth = 0.0F;
    float viewHeight = 0.0F;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
};

// The quality level's shadow values the setup reads.
struct ShadowQualityInfo
{
    int shadows = 0;
    // 0 close fit, 1 stable fit.
    int shadowProjection = 1;
    float shadowDistance = 15.0F;
};

// One culling camera's shadow range record, read by the active-light gathering and the shadow
// passes during that camera's render. Planes are left, right, bottom, top, near, far.
struct ShadowCullData
{
    ShadowCameraInfo camera;
    Matrix4x4f cullClipToWorld;
    Matrix4x4f cullWorldToClip;
    Matrix4x4f cameraWorldToClip;
    Vector3f eyePosition = Vector3f::zero;
    Vector3f viewDirection = Vector3f::zero;
    float viewWidth = 0.0F;
    float viewHeight = 0.0F;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    float farPlaneBase = 0.0F;
    Plane rangePlanes[6];
    Plane cullPlanes[6];
    Vector3f sphereCenter = Vector3f::zero;
    float sphereRadius = 1e15F;
    float sphereRadiusSq = 1e30F;
    bool useSphere = false;
    float shadowDistance = 0.0F;
    float cameraNear = 0.0F;
    float cameraFar = 0.0F;
    float shadowDistanceRatio = 0.0F;
    // Not read by the shadow code; owned by the camera.
    const void* cullingParameters = nullptr;
    int replacementShader = 0;
    int replacementTag = 0;
    bool useReplacementTag = false;
};

void SetupShadowCullData(const ShadowCameraInfo& camera, const ShadowQualityInfo& quality, const Vector3f& eyePosition,
                         int replacementShader, int replacementTag, bool useReplacementTag,
                         const void* cullingParameters, ShadowCullData& out);
// 0 at a field of view of 180 degrees or more, 0.4 at 0.
float ComputeShadowSphereOffset(float fieldOfView);
// Under stable fit moves centre and radius to the shadow sphere and returns true; false (nothing
// changed) under close fit.
bool ComputeShadowSphere(const ShadowCameraInfo& camera, const ShadowQualityInfo& quality, Vector3f& center,
                         float& radius);
// The first vector is "vorta_LightmapFade" (and "_LightShadowData" of a shadowed light), the
// second "vorta_ShadowFadeCenterAndType".
void CalculateLightShadowFade(const ShadowCameraInfo& camera, const ShadowQualityInfo& quality, float shadowStrength,
                              Vector4f& outFade, Vector4f& outCenterAndType);
bool IsInShadowRange(const ShadowCullData& data, const AABB& bounds);
// The near plane perpendicular to the view direction at the near clip and the far plane at
// farDistance; the four side planes from the matrix. farPlaneBase is the far plane's distance
// term for a far distance of zero.
void CalculateNearFarCullPlanes(const Matrix4x4f& worldToClip, const Vector3f& position, const Vector3f& viewDirection,
                                float nearClip, float farDistance, Plane outPlanes[6], float& outFarPlaneBase);
// Device facts the two availability tests read.
struct ShadowDeviceInfo
{
    bool softShadowsRestricted = true;
    bool hasRenderTextures = false;
    bool hasRenderToCubemap = false;
    int shaderLevel = 0;
    bool hasDepthTextures = false;
    bool hasNonPowerOfTwoTextures = false;
};
bool AreSoftShadowsEnabled(const ShadowDeviceInfo& device, const ShadowQualityInfo& quality);
bool AreShadowsSupported(const ShadowDeviceInfo& device);
