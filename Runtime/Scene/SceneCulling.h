#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Scene/ActiveLights.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/SceneNodeRenderer.h"
#include "Runtime/Scene/ShadowCullData.h"

#include <cstdint>
#include <memory>

struct OcclusionData;

// The lists a camera culls, in this order.
enum CullingCategory
{
    kCullStaticSceneNodes = 0,
    kCullDynamicSceneNodes = 1,
    kCullSceneIntermediateNodes = 2,
    kCullCameraIntermediateNodes = 3,
    kCullTerrainNodes = 4,
    kCullingCategoryCount = 5
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    // Each layer's distance replaces the far plane's.
    kLayerCullPlanar = 1,
    // Each layer's distance is a radius around the camera position.
    kLayerCullSpherical = 2,
};

constexpr int kMaxCullingPlanes = 10;

struct CullingParameters
{
    Vector3f lodPosition;
    float fieldOfView = 60.0F;
    float orthographicSize = 5.0F;
    float viewportHeight = 0.0F;
    // Normals point inside; a camera's six are left, right, bottom, top, near, far.
    Plane planes[kMaxCullingPlanes];
    int planeCount = 6;
    uint32_t cullingMask = ~0U;
    // 0 for a layer leaves it unlimited (spherical) or at the far plane (planar).
    float layerFarCullDistances[32] = {};
    int layerCullMode = kLayerCullNone;
    bool orthographic = false;
    Vector3f lightDirection;
    Matrix4x4f worldToClip;
    Vector3f position;
};

// A renderer seen by the camera, with its transform data copied for the render loops.
struct VisibleNode : TransformInfo
{
    SceneNodeRenderer* renderer = nullptr;
    float lodFade = 0.0F;
};

struct CullingCategoryInput
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    size_t count = 0;
    // The per-frame list the arrays belong to, if any: a script call made while culling (a draw
    // from OnWillRenderObject) may grow it and move its arrays.
    const IntermediateRendererList* intermediate = nullptr;
};

// One camera's culling: its inputs and what passed. Made and freed by the caller.
struct CullResults
{
    CullResults();
    // Every field as a new record has it, the arrays emptied but keeping their storage, so that
    // a record that serves camera after camera allocates nothing once it has grown.
    void Reset();

    // Ascending node indices per category.
    dynamic_array<int> visibleIndices[kCullingCategoryCount];
    dynamic_array<VisibleNode> visibleNodes;
    CullingParameters parameters;
    CullingCategoryInput categories[kCullingCategoryCount];
    // The terrains' mesh-tree renderers of this culling, which the terrain category points at.
    dynamic_array<SceneNode> terrainNodes;
    dynamic_array<AABB> terrainBounds;
    // Per LOD group entry, the LODs shown; an entry beyond the count shows none.
    const uint8_t* lodMasks = nullptr;
    size_t lodMaskCount = 0;
    // The camera's own selection, which lodMasks points at, and the fade of each entry.
    dynamic_array<uint8_t> lodMaskStorage;
    dynamic_array<float> lodFades;

    // Set by the camera when the culling gathers lights too; the shadow range record it fills
    // first, read by the light gathering and the shadow passes of its render.
    bool cullLights = false;
    ShadowCullData shadowCullData;
    ActiveLights activeLights;
    // The lights of visible node i are lightIndices[lightOffsets[i]] up to
    // lightIndices[lightOffsets[i + 1]]; both empty without light culling.
    dynamic_array<int> lightIndices;
    dynamic_array<int> lightOffsets;

    // The level's occlusion data while this camera culls with it (null: by the frustum only),
    // and the portal gates its visibility query reads.
    const OcclusionData* occlusionData = nullptr;
    const uint8_t* gateState = nullptr;

    // The shader the camera draws everything with this render (0 for none) and the tag its
    // subshaders are matched by (no tag: the first subshader for every object).
    int replacementShader = 0;
    int replacementTag = 0;
    bool useReplacementTag = false;
};

// Points categories 0 to 2 at the scene's static nodes, dynamic nodes and intermediate
// renderers; 3 and 4 stay as the caller set them.
void SetSceneCullingCategories(CullResults& results, CullingScene& scene);

// Culls the categories, marks what the scene sees, sends "OnWillRenderObject" and fills the
// visible nodes. A renderer removed from within the callbacks is dropped from the results.
void CullScene(CullingScene& scene, CullResults& results);

// Hands the results the occlusion data the culling scene uses, when the camera culls with it
// and an occlusion kit is installed.
void SetSceneOcclusion(CullResults& results, bool useOcclusion);

// Box against the planes, then IsNodeVisible; ascending indices per category.
void FrustumCullCategories(CullResults& results);
// The kit's visible static objects and the other categories' boxes its occlusion test passes,
// each also inside the planes, then IsNodeVisible. When the kit cannot answer, the results drop
// the occlusion data and the categories are culled by the frustum.
void OcclusionCullCategories(CullResults& results);
// Keeps, in order, the indices whose node passes IsNodeVisible.
void FilterVisibleNodes(CullResults& results, int category);
// For a box inside the results' planes: whether its node passes the layer mask, its LOD group
// and its layer's far distance.
bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const CullResults& results);
// With removals deferred; each renderer is read from its node when its turn comes, so a
// renderer removed by an earlier call is skipped.
void SendWillRenderObject(CullingScene& scene, const SceneNode* const* nodes, size_t count);
// Gathers the active lights seen through the results' planes and each visible node's lights.
void CullLightsForVisibleNodes(CullResults& results);
