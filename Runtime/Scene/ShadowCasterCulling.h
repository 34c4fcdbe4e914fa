#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MinMaxAABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Scene/ShadowCullData.h"

#include <cstdint>

class BaseRenderer;
class Light;
class Material;
class Shader;
struct CullResults;
struct SceneNode;

// Which renderers throw a shadow into one light's map for one camera, and into which cascade or
// cube face. Culling planes bound the space from which a caster can shadow the visible shadow
// range: the frustum cut at the shadow distance, widened towards the light along its silhouette.

constexpr int kMaxShadowCullPlanes = 10;

// Up to ten planes; a point is inside when it is on the positive side of every one.
struct ShadowCullPlaneSet
{
    Plane planes[kMaxShadowCullPlanes];
    int count = 0;
};

// One shadow-caster pass of a caster's material slot.
struct ShadowCasterPart
{
    int subMeshIndex = 0;
    int subShaderIndex = 0;
    Shader* shader = nullptr;
    Material* material = nullptr;
};

// One renderer that casts: its node, world bounds, its parts [partsStart, partsEnd) and the
// cascades (or cube faces) it is drawn into, bit i for pass i.
struct ShadowCaster
{
    const SceneNode* node = nullptr;
    BaseRenderer* renderer = nullptr;
    AABB worldAABB;
    uint32_t partsStart = 0;
    uint32_t partsEnd = 0;
    uint32_t visibleCascades = 0;
};

// What a caster must pass besides the planes.
struct ShadowCasterFilter
{
    const ShadowCullData* cullData = nullptr;
    bool excludeLightmapped = false;
    // The camera's culling mask and the light's.
    uint32_t layerMask = 0;
};

// A cascade as the map fitting leaves it for the caster split.
struct ShadowCascadeInfo
{
    bool enabled = false;
    Matrix4x4f lightMatrix;
    Matrix4x4f viewMatrix;
    Matrix4x4f projectionMatrix;
    Matrix4x4f worldToClipMatrix;
    Matrix4x4f shadowMatrix;
    Vector3f lightCenter = Vector3f::zero;
    Vector3f outerSphereCenter = Vector3f::zero;
    float outerSphereRadius = -1e9F;
    float minViewDistance = 0.0F;
    float maxViewDistance = 0.0F;
    float nearPlane = 0.0F;
    float farPlane = 0.0F;
};

// frustum: the camera's six planes (left, right, bottom, top, near, far). lightType 1 takes
// lightVector as the light's direction, the others as its position. A plane whose skip byte is
// set is not added itself, though its edges still make silhouette planes.
void CalculateShadowCullPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
                               float nearFraction, float farFraction, int lightType, const Vector3f& lightVector,
                               ShadowCullPlaneSet& out, const uint8_t skip[6]);
// The plane through the edge where planes a and b meet (its far end on plane c), towards the
// light; 0 when none can be made.
int MakeSilhouettePlane(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
                        float nearFraction, float farFraction, int lightType, const Vector3f& lightVector, int a, int b,
                        int c, Plane& out);
// CalculateShadowCullPlanes for the light's own placement, nothing skipped.
void SetupShadowCullPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
                           float nearFraction, float farFraction, const Light& light, ShadowCullPlaneSet& out);

bool IsShadowCasterCandidate(const ShadowCasterFilter& filter, const SceneNode& node, const AABB& bounds);

// With occlusion data: the kit's answer of which static objects and which boxes of categories 1
// to 4 can shadow what the camera sees, as the five visible lists, then the camera's node filter.
// Without a kit, or when it cannot answer, by the planes.
void CullShadowCastersWithOcclusion(CullResults& results, const Vector3f& lightDirection);

// Fills casterResults' five visible lists with the nodes that may cast into the light's map.
// cameraResults are the camera's culling results (its node lists, LOD selection and planes).
void CullShadowCasters(const Light& light, const ShadowCullData& cullData, bool excludeLightmapped,
                       const CullResults& cameraResults, CullResults& casterResults);

// Appends a caster (mask 1) for every listed node with at least one shadow-caster pass; a
// directional light grows casterBounds by the casters inside the shadow range.
void CollectShadowCasters(const Light& light, const ShadowCullData& cullData, const CullResults& casterResults,
                          dynamic_array<ShadowCaster>& casters, dynamic_array<ShadowCasterPart>& parts,
                          MinMaxAABB& casterBounds);

// Rewrites each caster's mask to the cascades it can shadow. stableFit: the quality level's
// stable projection.
void CullCastersByCascade(dynamic_array<ShadowCaster>& casters, const ShadowCascadeInfo* cascades,
                          const ShadowCullData& cullData, int cascadeCount, bool stableFit,
                          const Matrix4x4f& lightToWorld);
