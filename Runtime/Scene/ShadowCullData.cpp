/*
 * Gathers what shadow culling needs to know about the camera: matrices, frustum planes cut at the
 * shadow distance, an optional shadow sphere and the camera's settings. SetupShadowCullData fills
 * a ShadowCullData in one go, and IsInShadowRange tests boxes against it afterwards.
 * CalculateLightShadowFade uses the same distance clamp and sphere, so the fade ends where the
 * range does.
 */
#include "Runtime/Scene/ShadowCullData.h"

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Scene/FrustumGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

void CalculateNearFarCullPlanes(const Matrix4x4f& worldToClip, const Vector3f& position, const Vector3f& viewDirection,
                                float nearClip, float farDistance, Plane outPlanes[6], float& outFarPlaneBase)
{
    ExtractFrustumPlanes(worldToClip, outPlanes);
    // Near: facing along the view, at the near clip distance; far: facing back, at the distance.
    outPlanes[4] = Plane(viewDirection, -Dot(viewDirection, position) - nearClip);
    // Handed back so that callers can move the far plane to another distance by a single addition.
    // Looking along +Z from z = 10, the base is 10; a distance of 50 makes 60, and the plane lies
    // at z = 60.
    outFarPlaneBase = Dot(viewDirection, position);
    outPlanes[5] = Plane(-viewDirection, outFarPlaneBase + farDistance);
}

// The share of the shadow distance by which the sphere moves ahead; narrower views move it
// further. A field of view of 67.5 gives t = 0.625 and an offset of 0.25.
float ComputeShadowSphereOffset(float fieldOfView)
{
    const float t = 1.0F - fieldOfView / 180.0F;
    if (t < 0.0F)
        return 0.0F;
    if (t > 1.0F)
        return 0.4F;
    return 0.4F * t;
}

// When it returns false, center and radius are untouched, so callers fill in defaults beforehand.
bool ComputeShadowSphere(const ShadowCameraInfo& camera, const ShadowQualityInfo& quality, Vector3f& center,
                         float& radius)
{
    if (quality.shadowProjection != 1)
        return false;
    const float d = std::min(quality.shadowDistance, camera.farClip);
    const float f = ComputeShadowSphereOffset(camera.fieldOfView);
    center = camera.position + camera.cameraToWorld.MultiplyVector3(Vector3f(0, 0, -f * d));
    // The sphere reaches exactly the shadow distance straight ahead: with d = 100 and f = 0.25 the
    // centre is 25 in front and the radius 75.
    radius = d * (1.0F - f);
    return true;
}

void SetupShadowCullData(const ShadowCameraInfo& camera, const ShadowQualityInfo& quality, const Vector3f& eyePosition,
                         int replacementShader, int replacementTag, bool useReplacementTag,
                         const void* cullingParameters, ShadowCullData& out)
{
    out.camera = camera;
    out.viewWidth = camera.viewWidth;
    out.viewHeight = camera.viewHeight;
    out.shadowDistance = std::min(quality.shadowDistance, camera.farClip);
    const Vector3f back(camera.cameraToWorld.Get(0, 2), camera.cameraToWorld.Get(1, 2), camera.cameraToWorld.Get(2, 2));
    const float length = Magnitude(back);
    // The camera looks down its local -Z, hence the minus. A third column too short to normalise
    // gives a zero direction.
    out.viewDirection = length > 1e-5F ? -(back / length) : Vector3f::zero;
    out.eyePosition = eyePosition;

    out.cameraWorldToClip = camera.worldToClip;
    out.cullWorldToClip = camera.worldToClip;
    InvertMatrixByElimination(out.cullWorldToClip, out.cullClipToWorld);
    Vector3f corners[8];
    GetFrustumCorners(out.cullClipToWorld, corners);
    bool plainPerspective = true;
    if (camera.nearClip > 0.0F)
    {
        for (int i = 0; i < 4 && plainPerspective; ++i)
        {
            const Vector3f& n = corners[i];
            const Vector3f& f = corners[i + 4];
            // In a plain perspective view, scaling a near corner from the eye by far over near
            // lands on the far corner. A miss of more than a tenth of the edge length (0.01 when
            // squared) means another kind of matrix, and the cull matrix is rebuilt from
            // projection and view.
            const Vector3f predicted = eyePosition + (n - eyePosition) * (camera.farClip / camera.nearClip);
            if (SqrMagnitude(predicted - f) > 0.01F * SqrMagnitude(f - n))
                plainPerspective = false;
        }
    }
    if (!plainPerspective)
    {
        out.cullWorldToClip = camera.projection * camera.worldToCamera;
        InvertMatrixByElimination(out.cullWorldToClip, out.cullClipToWorld);
    }

    CalculateNearFarCullPlanes(out.cullWorldToClip, camera.position, out.viewDirection, camera.nearClip,
                               out.shadowDistance, out.cullPlanes, out.farPlaneBase);
    std::copy(out.cullPlanes, out.cullPlanes + 6, out.rangePlanes);
    // The range planes reach to the camera's far clip, while the cull planes stop at the shadow
    // distance.
    out.rangePlanes[5].m_Distance = out.farPlaneBase + camera.farClip;

    out.sphereCenter = Vector3f::zero;
    // Defaults that stay when no sphere is used. The square, 1e30, still fits in a float.
    out.sphereRadius = 1e15F;
    out.useSphere = ComputeShadowSphere(camera, quality, out.sphereCenter, out.sphereRadius);
    out.sphereRadiusSq = out.sphereRadius * out.sphereRadius;

    std::memcpy(out.layerCullDistances, camera.layerCullDistances, sizeof(out.layerCullDistances));
    out.layerCullSpherical = camera.layerCullSpherical;
    out.cameraNear = camera.nearClip;
    out.cameraFar = camera.farClip;
    out.shadowDistanceRatio = camera.farClip != 0.0F ? out.shadowDistance / camera.farClip : 0.0F;
    out.cullingParameters = cullingParameters;
    out.replacementShader = replacementShader;
    out.replacementTag = replacementTag;
    out.useReplacementTag = useReplacementTag;
}

void CalculateLightShadowFade(const ShadowCameraInfo& camera, const ShadowQualityInfo& quality, float shadowStrength,
                              Vector4f& outFade, Vector4f& outCenterAndType)
{
    const float d = std::min(quality.shadowDistance, camera.farClip);
    Vector3f center = camera.position;
    float r = d;
    const bool useSphere = ComputeShadowSphere(camera, quality, center, r);
    const float x = 1.0F - shadowStrength;
    if (r <= 0.0F)
        outFade = Vector4f(x, std::numeric_limits<float>::infinity(), 0.0F, 1.0F);
    else
    {
        const float s = r - 0.2F * d;
        // z and w form a ramp from 0 at s to 1 at r. With d = r = 100, s is 80, k is 0.05 and w is
        // -4, so distance 90 gives 0.5. Since r is positive here, d is too, and neither division
        // meets zero.
        const float k = 1.0F / (r - s);
        outFade = Vector4f(x, camera.farClip / d, k, -s * k);
    }
    outCenterAndType = Vector4f(center.x, center.y, center.z, useSphere ? 1.0F : 0.0F);
}

bool IsInShadowRange(const ShadowCullData& data, const AABB& bounds)
{
    if (data.useSphere)
    {
        // A centre inside the sphere settles it without the box test.
        if (SqrMagnitude(bounds.m_Center - data.sphereCenter) < data.sphereRadiusSq)
            return true;
        return IntersectAABBSphere(bounds, Sphere(data.sphereCenter, data.sphereRadius));
    }
    // Without a sphere only the far plane counts, so boxes beside or behind the camera are in
    // range.
    return IntersectAABBPlanes(bounds, &data.cullPlanes[5], 1);
}

bool AreSoftShadowsEnabled(const ShadowDeviceInfo& device, const ShadowQualityInfo& quality)
{
    if (device.softShadowsRestricted)
        return false;
    return quality.shadows > 1 && quality.shadowDistance > 0.0F;
}

bool AreShadowsSupported(const ShadowDeviceInfo& device)
{
    return device.hasRenderTextures && device.hasRenderToCubemap && device.shaderLevel >= 20 &&
           device.hasDepthTextures && device.hasNonPowerOfTwoTextures;
}
