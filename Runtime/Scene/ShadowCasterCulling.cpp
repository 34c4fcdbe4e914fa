/*
 * Works out which renderers can throw a shadow into a light's map, in three steps.
 * CullShadowCasters builds planes from the camera frustum and the light, culls the camera's node
 * lists with them or through the occlusion kit, then thins the lists by layer, distance and the
 * light's own volume. CollectShadowCasters turns the surviving indices into casters with drawable
 * parts, and CullCastersByCascade narrows each caster's pass mask. The steps share one
 * ShadowCullData, which must be filled first, and the index lists in CullResults, which hold
 * positions in each category's node and bounds arrays.
 */
#include "Runtime/Scene/ShadowCasterCulling.h"

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Scene/BaseRenderer.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/IOcclusionKit.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/SubShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace
{
// Each frustum plane's direction in clip space.
const Vector3f kClipPlaneDirections[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0),  Vector3f(0, -1, 0),
                                          Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
// Left, bottom, right, top: each side plane's neighbours are the entries beside it.
const int kSideRing[4] = {0, 2, 1, 3};

// Multiplies by a column-major matrix and divides by w. With w within the epsilon of zero the
// point has no usable finite position, so the origin is returned.
Vector3f ClipToWorld(const Matrix4x4f& clipToWorld, const Vector3f& clip)
{
    const float* m = clipToWorld.m_Data;
    const float x = m[0] * clip.x + m[4] * clip.y + m[8] * clip.z + m[12];
    const float y = m[1] * clip.x + m[5] * clip.y + m[9] * clip.z + m[13];
    const float z = m[2] * clip.x + m[6] * clip.y + m[10] * clip.z + m[14];
    const float w = m[3] * clip.x + m[7] * clip.y + m[11] * clip.z + m[15];
    if (std::fabs(w) <= kFrustumWEpsilon)
        return Vector3f::zero;
    return Vector3f(x / w, y / w, z / w);
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0F ? v / length : Vector3f::zero;
}

bool IntersectsPlanes(const AABB& box, const ShadowCullPlaneSet& set)
{
    return IntersectAABBPlanes(box, set.planes, set.count);
}

// The planes of a matrix's frustum, all six.
void PlanesOf(const Matrix4x4f& worldToClip, Plane out[6])
{
    ExtractFrustumPlanes(worldToClip, out);
}
} // namespace

// Sums of clip directions give the two ends of a frustum edge. With a = 0 (left), b = 2 (bottom)
// and c = 5 (far) they are (-1, -1, -1) and (-1, -1, 1), the near and far ends of the left-bottom
// edge. The result can be added straight to a plane count; on 0, out is left unwritten and its
// slot stays free.
int MakeSilhouettePlane(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
                        float nearFraction, float farFraction, int lightType, const Vector3f& lightVector, int a, int b,
                        int c, Plane& out)
{
    const Vector3f clip1 = kClipPlaneDirections[a] + kClipPlaneDirections[b] - kClipPlaneDirections[c];
    const Vector3f clip2 = kClipPlaneDirections[a] + kClipPlaneDirections[b] + kClipPlaneDirections[c];
    Vector3f e1 = ClipToWorld(clipToWorld, clip1);
    Vector3f e2 = ClipToWorld(clipToWorld, clip2);
    // Slides each corner along its ray from the eye, so one clip-to-world matrix serves any depth
    // range. A far fraction of 0.15 brings a corner 1000 units away to 150.
    e1 = eye + (e1 - eye) * (clip1.z < 0.0F ? nearFraction : farFraction);
    e2 = eye + (e2 - eye) * (clip2.z < 0.0F ? nearFraction : farFraction);
    Vector3f normal;
    if (lightType == kDirectionalLight)
    {
        const Vector3f edge = NormalizedOrZero(e1 - e2);
        normal = Cross(edge, lightVector);
        const float length = Magnitude(normal);
        // With a unit light direction this is the sine of the angle between edge and light. An
        // edge nearly parallel to the light spans no plane with it, and dividing by so small a
        // length would magnify rounding errors.
        if (length < 0.001F)
            return 0;
        normal = normal / length;
    }
    else
        normal = NormalizedOrZero(Cross(e1 - e2, lightVector - e2));
    // The sign of the cross product depends on the order of the corners. Frustum normals point
    // inwards, so agreeing with the sum of the two neighbours keeps the inside on the positive
    // side.
    if (Dot(normal, frustum[a].m_Normal + frustum[b].m_Normal) < 0.0F)
        normal = -normal;
    // This distance puts e1 exactly on the plane; e2 follows, because the normal is perpendicular
    // to the edge.
    out = Plane(normal, -Dot(normal, e1));
    return 1;
}

// Keeps the planes through which light leaves the frustum, drops those through which it enters,
// and closes the gap with a silhouette plane along edges between a kept and a dropped one. A
// caster outside a dropped plane may still stand between the light and the visible space. The
// first loop must finish before the edge loops, which compare the faces and valid flags of two
// planes.
void CalculateShadowCullPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
                               float nearFraction, float farFraction, int lightType, const Vector3f& lightVector,
                               ShadowCullPlaneSet& out, const uint8_t skip[6])
{
    out.count = 0;
    bool valid[6] = {};
    bool faces[6] = {};
    for (int i = 0; i < 6 && out.count < kMaxShadowCullPlanes; ++i)
    {
        Plane plane = frustum[i];
        if (lightType == kDirectionalLight)
        {
            valid[i] = true;
            // A negative product means that light travels out through this plane. For light going
            // straight down, (0, -1, 0), a bottom plane with normal (0, 1, 0) gives -1 and is
            // kept, while a top plane gives 1 and is dropped, so casters overhead stay in. The
            // flag is recorded for skipped planes too, since their edges may still need it.
            faces[i] = Dot(plane.m_Normal, lightVector) < 0.0F;
            if (faces[i] && skip[i] == 0)
                out.planes[out.count++] = plane;
            continue;
        }
        valid[i] = true;
        faces[i] = false;
        // Here lightVector is a position. A light at least 0.01 outside the plane shines in
        // through it, so the plane is dropped.
        const float s = plane.GetDistanceToPoint(lightVector);
        if (s <= -0.01F)
            continue;
        faces[i] = true;
        // The light lies almost in this plane, so a silhouette plane through one of its edges
        // would nearly coincide with it. The plane is kept, its edges are not used.
        if (s < 0.01F)
            valid[i] = false;
        // Moves the plane out until the light touches it: s = -0.005 raises the distance by 0.005.
        if (s < 0.0F)
            plane.m_Distance -= s;
        if (skip[i] == 0)
            out.planes[out.count++] = plane;
    }
    // Edges between neighbouring side planes, which run from near to far. Equal flags mean that
    // both planes are kept or both dropped, so the edge is not on the outline. A skipped plane a
    // ends the turn, so a call that skips all four sides gets nothing from this loop.
    for (int k = 0; k < 4 && out.count < kMaxShadowCullPlanes; ++k)
    {
        const int a = kSideRing[k];
        const int b = kSideRing[(k + 1) % 4];
        if (skip[a] != 0 || faces[a] == faces[b] || !valid[a] || !valid[b])
            continue;
        // The loop's count test guarantees that the slot passed as out exists.
        out.count += MakeSilhouettePlane(frustum, clipToWorld, eye, nearFraction, farFraction, lightType, lightVector,
                                         a, b, 5, out.planes[out.count]);
    }
    // Edges around the near and far planes. Only p's skip byte is tested, so a cascade that skips
    // its side planes still gets silhouettes here. The next side in the ring serves as the third
    // plane: near, left and bottom give (-1, 1, -1) and (-1, -1, -1), both ends of the near-left
    // edge.
    for (int p = 4; p < 6; ++p)
    {
        if (skip[p] != 0)
            continue;
        for (int k = 0; k < 4 && out.count < kMaxShadowCullPlanes; ++k)
        {
            const int q = kSideRing[k];
            if (faces[p] == faces[q] || !valid[p] || !valid[q])
                continue;
            out.count += MakeSilhouettePlane(frustum, clipToWorld, eye, nearFraction, farFraction, lightType,
                                             lightVector, p, q, kSideRing[(k + 1) % 4], out.planes[out.count]);
        }
    }
}

void SetupShadowCullPlanes(const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
                           float nearFraction, float farFraction, const Light& light, ShadowCullPlaneSet& out)
{
    const uint8_t skip[6] = {};
    const int type = light.GetType();
    const Vector3f lightVector = type == kDirectionalLight ? light.GetWorldForward() : light.GetWorldPosition();
    CalculateShadowCullPlanes(frustum, clipToWorld, eye, nearFraction, farFraction, type, lightVector, out, skip);
}

// Flag and mask tests come before any geometry. Nodes without a base renderer are refused here,
// which is why CullShadowCasters can use node.renderer unchecked afterwards.
bool IsShadowCasterCandidate(const ShadowCasterFilter& filter, const SceneNode& node, const AABB& bounds)
{
    BaseRenderer* renderer = node.renderer != nullptr ? node.renderer->AsBaseRenderer() : nullptr;
    if (renderer == nullptr || !renderer->GetCastShadows())
        return false;
    if (filter.excludeLightmapped && renderer->GetLightmapIndexRaw() != 255)
        return false;
    // The range test has to come first: the layer is then a shift count, undefined from 32 up for
    // a 32-bit value, and an index into the layer distances.
    if (node.layer < 0 || node.layer >= 32 || (filter.layerMask & (1U << node.layer)) == 0)
        return false;
    const ShadowCullData& data = *filter.cullData;
    const float distance = data.layerCullDistances[node.layer];
    // Zero means that the layer has no distance limit of its own.
    if (distance == 0.0F)
        return true;
    // Measures to the box centre, whatever the size of the box, and a centre exactly at the limit
    // passes. Comparing squares avoids a square root.
    if (data.layerCullSpherical)
        return SqrMagnitude(bounds.m_Center - data.eyePosition) <= distance * distance;
    Plane farPlane = data.cullPlanes[5];
    // farPlaneBase is the camera position's share of the plane distance, so adding a layer
    // distance of 50 puts the plane 50 units ahead of the camera.
    farPlane.m_Distance = data.farPlaneBase + distance;
    return IntersectAABBPlanes(bounds, &farPlane, 1);
}

// Box numbers run through the categories from 1 upwards, so the loop that packs the boxes and the
// one that maps the answer back must keep the same order.
void CullShadowCastersWithOcclusion(CullResults& results, const Vector3f& lightDirection)
{
    IOcclusionKit* kit = GetOcclusionKit();
    const CullingParameters& parameters = results.parameters;
    if (kit == nullptr || results.occlusionData == nullptr)
    {
        FrustumCullCategories(results);
        return;
    }
    // Categories 1 to 4 as one run of boxes, each as its minimum and maximum corners.
    std::vector<float> boxes;
    size_t boxCount = 0;
    for (int category = 1; category < kCullingCategoryCount; ++category)
        boxCount += results.categories[category].count;
    boxes.reserve(boxCount * 6);
    for (int category = 1; category < kCullingCategoryCount; ++category)
    {
        const CullingCategoryInput& input = results.categories[category];
        for (size_t i = 0; i < input.count; ++i)
        {
            const Vector3f minimum = input.bounds[i].GetMin();
            const Vector3f maximum = input.bounds[i].GetMax();
            boxes.insert(boxes.end(), {minimum.x, minimum.y, minimum.z, maximum.x, maximum.y, maximum.z});
        }
    }
    // Memory from the aligned operator new must be released with the same alignment, which
    // unique_ptr's default deleter would not do. Holding it this way also frees it on the early
    // return below.
    struct AlignedFree
    {
        void operator()(void* p) const { ::operator delete(p, std::align_val_t(16)); }
    };
    std::unique_ptr<void, AlignedFree> scratch(
        ::operator new(IOcclusionKit::kShadowCasterScratchBytes, std::align_val_t(16)));
    const CullingCategoryInput& statics = results.categories[kCullStaticSceneNodes];
    std::vector<int> visibleObjects;
    std::vector<int> visibleBoxes;
    const int status = kit->QueryShadowCasters(
        *results.occlusionData, results.gateState, parameters.worldToClip, parameters.position, parameters.planes + 6,
        std::max(parameters.planeCount - 6, 0), lightDirection, static_cast<int>(statics.count), boxes.data(),
        static_cast<int>(boxCount), scratch.get(), visibleObjects, visibleBoxes);
    if (status == IOcclusionKit::kQueryFailed)
    {
        FrustumCullCategories(results);
        return;
    }
    // The lists are only appended to from here on, so entries from an earlier cull have to go
    // first.
    for (dynamic_array<int>& list : results.visibleIndices)
        list.clear();
    // The kit's answers are checked against the lists it was given; anything outside is not taken.
    std::sort(visibleObjects.begin(), visibleObjects.end());
    // std::unique drops only neighbouring duplicates, hence the sort. A node reported twice would
    // otherwise become two casters.
    visibleObjects.erase(std::unique(visibleObjects.begin(), visibleObjects.end()), visibleObjects.end());
    for (int index : visibleObjects)
        if (index >= 0 && static_cast<size_t>(index) < statics.count)
            results.visibleIndices[kCullStaticSceneNodes].push_back(index);
    std::sort(visibleBoxes.begin(), visibleBoxes.end());
    visibleBoxes.erase(std::unique(visibleBoxes.begin(), visibleBoxes.end()), visibleBoxes.end());
    for (int box : visibleBoxes)
    {
        if (box < 0 || static_cast<size_t>(box) >= boxCount)
            continue;
        size_t start = 0;
        int category = 1;
        // Finds the category whose run holds the box. With 3 boxes in category 1 and 5 in category
        // 2, box 4 is past the first run, start becomes 3, and the box is entry 1 of category 2.
        // Empty categories are stepped over, and the last needs no test because box is below
        // boxCount.
        while (category < kCullingCategoryCount - 1 &&
               static_cast<size_t>(box) >= start + results.categories[category].count)
            start += results.categories[category++].count;
        results.visibleIndices[category].push_back(static_cast<int>(static_cast<size_t>(box) - start));
    }
    for (int category = 0; category < kCullingCategoryCount; ++category)
        FilterVisibleNodes(results, category);
}

// A coarse cull over the whole lists comes first, then a finer test of each survivor. The results
// take over the camera's category lists, so an index names the same node in both.
void CullShadowCasters(const Light& light, const ShadowCullData& cullData, bool excludeLightmapped,
                       const CullResults& cameraResults, CullResults& casterResults)
{
    ShadowCullPlaneSet planes;
    // Near corners stay in place and far corners come in to the shadow distance, where the far
    // cull plane already lies: 150 of a far clip of 1000 gives 0.15.
    SetupShadowCullPlanes(cullData.cullPlanes, cullData.cullClipToWorld, cullData.eyePosition, 1.0F,
                          cullData.shadowDistanceRatio, light, planes);

    // The camera's parameters with these planes; layer distances are the candidate test's.
    for (int category = 0; category < kCullingCategoryCount; ++category)
        casterResults.categories[category] = cameraResults.categories[category];
    // The whole block has to be copied before the new planes go in, or the camera's planes would
    // overwrite them.
    casterResults.parameters = cameraResults.parameters;
    casterResults.lodMasks = cameraResults.lodMasks;
    casterResults.lodMaskCount = cameraResults.lodMaskCount;
    CullingParameters& parameters = casterResults.parameters;
    std::copy(planes.planes, planes.planes + planes.count, parameters.planes);
    parameters.planeCount = planes.count;
    parameters.layerCullMode = kLayerCullNone;
    if (light.GetType() == kDirectionalLight)
        parameters.lightDirection = -light.GetWorldForward();
    // Cleared first, so that a result object used before for another light carries no occlusion
    // data into a cull by planes.
    casterResults.occlusionData = nullptr;
    casterResults.gateState = nullptr;
    if (cameraResults.occlusionData != nullptr && light.GetType() == kDirectionalLight)
    {
        casterResults.occlusionData = cameraResults.occlusionData;
        casterResults.gateState = cameraResults.gateState;
        CullShadowCastersWithOcclusion(casterResults, parameters.lightDirection);
    }
    else
        FrustumCullCategories(casterResults);

    ShadowCasterFilter filter;
    filter.cullData = &cullData;
    filter.excludeLightmapped = excludeLightmapped;
    filter.layerMask = cullData.camera.cullingMask & light.GetCullingMask();

    const int type = light.GetType();
    Plane spotPlanes[6];
    Matrix4x4f spotWorldToClip;
    if (type == kSpotLight)
    {
        Matrix4x4f projection;
        // A perspective projection cannot start at distance zero, so the volume begins a hair in
        // front of the light.
        projection.SetPerspectiveFromCotangent(light.GetCotanHalfSpotAngle(), 0.0001F, light.GetRange());
        Matrix4x4f flip;
        // Negates Z after the move into light space: the light faces along its local +Z, the
        // projection looks down -Z.
        flip.SetScale(Vector3f(1, 1, -1));
        spotWorldToClip = projection * (flip * light.GetWorldToLocalMatrix());
        PlanesOf(spotWorldToClip, spotPlanes);
    }
    const Sphere pointSphere(light.GetWorldPosition(), light.GetRange());
    for (int category = 0; category < kCullingCategoryCount; ++category)
    {
        const CullingCategoryInput& input = casterResults.categories[category];
        dynamic_array<int>& indices = casterResults.visibleIndices[category];
        // Compacts the list in place. kept never overtakes the read position, so no unread index
        // is lost: {4, 7, 9} with 7 refused becomes {4, 9}, in the same order.
        size_t kept = 0;
        for (int index : indices)
        {
            const SceneNode& node = input.nodes[index];
            const AABB& bounds = input.bounds[index];
            if (!IsShadowCasterCandidate(filter, node, bounds))
                continue;
            if (type == kSpotLight)
            {
                if (!IntersectAABBPlanes(bounds, spotPlanes, 6))
                    continue;
                const TransformInfo& info = node.renderer->GetTransformInfo();
                Plane localPlanes[6];
                // Including the object's world matrix yields planes in its local space, where its
                // box fits tightly. The world box of a rotated object is usually larger, so this
                // test can drop casters that passed the one above.
                PlanesOf(spotWorldToClip * info.worldMatrix, localPlanes);
                if (!IntersectAABBPlanes(info.localAABB, localPlanes, 6))
                    continue;
            }
            else if (type == kPointLight && !IntersectAABBSphere(bounds, pointSphere))
                continue;
            indices[kept++] = index;
        }
        indices.resize_uninitialized(kept);
    }
}

// Parts are appended first, and the caster only if its run of parts is not empty. Neither array is
// cleared, and partsStart is taken from the current size, so both may already hold entries.
void CollectShadowCasters(const Light& light, const ShadowCullData& cullData, const CullResults& casterResults,
                          dynamic_array<ShadowCaster>& casters, dynamic_array<ShadowCasterPart>& parts,
                          MinMaxAABB& casterBounds)
{
    const bool directional = light.GetType() == kDirectionalLight;
    // If the replacement is not loaded this is null, and each material's own shader is used.
    Shader* replacement = cullData.replacementShader != 0
                              ? ObjectCast<Shader>(Object::FindLoaded(cullData.replacementShader))
                              : nullptr;
    for (int category = 0; category < kCullingCategoryCount; ++category)
    {
        const CullingCategoryInput& input = casterResults.categories[category];
        for (int index : casterResults.visibleIndices[category])
        {
            const SceneNode& node = input.nodes[index];
            const AABB& bounds = input.bounds[index];
            BaseRenderer* renderer = node.renderer != nullptr ? node.renderer->AsBaseRenderer() : nullptr;
            if (renderer == nullptr)
                continue;
            // Worked out here but applied only once parts are found, so a renderer without a
            // shadow pass does not stretch the bounds.
            const bool inRange = directional && IntersectAABBPlanes(bounds, cullData.rangePlanes, 6);
            const uint32_t firstPart = static_cast<uint32_t>(parts.size());
            const int materialCount = renderer->GetMaterialCount();
            for (int slot = 0; slot < materialCount; ++slot)
            {
                Material* material = ObjectCast<Material>(Object::FindLoaded(renderer->GetMaterialInstanceID(slot)));
                if (material == nullptr)
                    continue;
                Shader* own = material->GetShader();
                Shader* shader = own;
                int subShader = 0;
                if (replacement == nullptr)
                {
                    if (own == nullptr || own->GetRuntimeShader() == nullptr)
                        continue;
                    subShader = own->GetRuntimeShader()->activeSubShader;
                }
                else
                {
                    shader = replacement;
                    if (cullData.useReplacementTag)
                    {
                        const Glyphon::RuntimeShader* runtime = own != nullptr ? own->GetRuntimeShader() : nullptr;
                        // The material's own shader supplies the tag value and the replacement
                        // must have a subshader with the same value; a negative answer from either
                        // skips the slot. Without the tag, subshader 0 of the replacement serves
                        // every material.
                        const int value = runtime != nullptr ? runtime->GetTag(cullData.replacementTag, true) : -1;
                        if (value < 0)
                            continue;
                        subShader = replacement->GetSubShaderWithTagValue(cullData.replacementTag, value);
                        if (subShader < 0)
                            continue;
                    }
                }
                const Glyphon::RuntimeShader* runtime = shader->GetRuntimeShader();
                if (runtime == nullptr || subShader >= static_cast<int>(runtime->subShaders.size()))
                    continue;
                const Glyphon::SubShader& sub = *runtime->subShaders[static_cast<size_t>(subShader)];
                // Either the subshader names its own caster pass, or it is marked as casting and
                // the shader as a whole offers one.
                const bool hasPass =
                    sub.shadowCasterPass >= 0 || (sub.castsShadows && shader->GetShadowCasterPass() != nullptr);
                if (!hasPass)
                    continue;
                ShadowCasterPart part;
                part.subMeshIndex = renderer->GetSubsetIndex(slot);
                part.subShaderIndex = subShader;
                part.shader = shader;
                part.material = material;
                parts.push_back(part);
            }
            if (parts.size() == firstPart)
                continue;
            ShadowCaster caster;
            // Points into the category's node array, which must stay in place while the casters
            // are in use.
            caster.node = &node;
            caster.renderer = renderer;
            caster.worldAABB = bounds;
            caster.partsStart = firstPart;
            caster.partsEnd = static_cast<uint32_t>(parts.size());
            caster.visibleCascades = 1;
            casters.push_back(caster);
            if (inRange)
            {
                casterBounds.Encapsulate(bounds.GetMin());
                casterBounds.Encapsulate(bounds.GetMax());
            }
        }
    }
}

// Each caster starts with a full mask, and the tests only clear bits. cascadeCount may be at most
// 4, the size of cull. With one cascade and no stable fit there is nothing to tell apart, and the
// mask 1 set at collection stands.
void CullCastersByCascade(dynamic_array<ShadowCaster>& casters, const ShadowCascadeInfo* cascades,
                          const ShadowCullData& cullData, int cascadeCount, bool stableFit,
                          const Matrix4x4f& lightToWorld)
{
    if (!stableFit && cascadeCount == 1)
        return;
    const Vector3f right = lightToWorld.GetAxisX();
    const Vector3f up = lightToWorld.GetAxisY();
    const Vector3f forward = lightToWorld.GetAxisZ();
    struct CascadeCull
    {
        float centerX = 0.0F;
        float centerY = 0.0F;
        float radius = 0.0F;
        ShadowCullPlaneSet planes;
    };
    CascadeCull cull[4];
    for (int i = 0; i < cascadeCount; ++i)
    {
        const ShadowCascadeInfo& cascade = cascades[i];
        if (!cascade.enabled)
            continue;
        if (stableFit)
        {
            // Only the position across the light is kept. Depth along the light is ignored,
            // because a caster can shadow things far behind it.
            cull[i].centerX = Dot(right, cascade.outerSphereCenter);
            cull[i].centerY = Dot(up, cascade.outerSphereCenter);
            cull[i].radius = cascade.outerSphereRadius;
        }
        if (cascadeCount > 1)
        {
            Plane planes[6];
            std::copy(cullData.cullPlanes, cullData.cullPlanes + 6, planes);
            // The near plane's distance already contains the camera's near clip, so only the
            // difference is taken off: near 0.5 and a cascade start of 20 lower it by 19.5. The
            // far plane moves likewise from the shadow distance to the cascade's end.
            planes[4].m_Distance -= cascade.minViewDistance - cullData.cameraNear;
            planes[5].m_Distance += cascade.maxViewDistance - cullData.shadowDistance;
            // The side planes are the same for every cascade and cannot tell them apart. The first
            // cascade's near plane and the last one's far plane are left out too, as no cascade
            // lies beyond them.
            const uint8_t skip[6] = {1, 1, 1, 1, static_cast<uint8_t>(i == 0 ? 1 : 0),
                                     static_cast<uint8_t>(i == cascadeCount - 1 ? 1 : 0)};
            // Brings the camera's corners to the cascade's depths: a start of 20 with a near clip
            // of 0.5 gives 40. A clip distance of zero cannot be divided by and leaves the corners
            // unscaled.
            const float nearFraction = cullData.cameraNear != 0.0F ? cascade.minViewDistance / cullData.cameraNear : 1.0F;
            const float farFraction = cullData.cameraFar != 0.0F ? cascade.maxViewDistance / cullData.cameraFar : 1.0F;
            CalculateShadowCullPlanes(planes, cullData.cullClipToWorld, cullData.eyePosition, nearFraction,
                                      farFraction, kDirectionalLight, forward, cull[i].planes, skip);
        }
    }
    // Four cascades give 15. A disabled cascade keeps its bit, since the loop below steps over it.
    const uint32_t all = (1U << cascadeCount) - 1U;
    for (ShadowCaster& caster : casters)
    {
        caster.visibleCascades = all;
        for (int i = 0; i < cascadeCount; ++i)
        {
            if (!cascades[i].enabled)
                continue;
            if (stableFit)
            {
                const float dx = Dot(right, caster.worldAABB.m_Center) - cull[i].centerX;
                const float dy = Dot(up, caster.worldAABB.m_Center) - cull[i].centerY;
                // Treats the box as a sphere and compares circles across the light. Radii of 3 and
                // 10 reach 13; offsets of 5 and 12 give 169, not more than 169, so the caster
                // stays.
                const float reach = Magnitude(caster.worldAABB.m_Extent) + cull[i].radius;
                if (dx * dx + dy * dy > reach * reach)
                    caster.visibleCascades &= ~(1U << i);
            }
            // The plane sets are filled only when there are several cascades.
            if (cascadeCount > 1 && !IntersectsPlanes(caster.worldAABB, cull[i].planes))
                caster.visibleCascades &= ~(1U << i);
        }
    }
}
