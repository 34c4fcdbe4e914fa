/*
 * Turns the scene's lights into one list for a camera and then picks from it the lights that reach
 * a given node. FindActiveLights filters the lights, tests spot and point lights against the
 * culling planes and optional occlusion data, and appends records group by group: directional,
 * on-screen spot, on-screen point, off-screen spot, off-screen point. The counts array is raised
 * with every append, so group boundaries follow from the counts as long as that order holds.
 * CollectLightsForNode relies on this: it takes the directional count as the end of the first
 * group and runs shape tests only on what follows. Its results are indices into the list, so they
 * stay valid only while the list is unchanged.
 */
#include "Runtime/Scene/ActiveLights.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/ShadowCullData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// A spot or point light that got through the plane test. When visible is false, the bounding
// sphere lies outside some culling plane by at least its radius, and the light can only end up in
// an off-screen group.
struct Candidate
{
    Light* light;
    Sphere sphere;
    float fade;
    bool visible;
};

// Ranks directional lights by weighted colour times intensity. The weights add up to 1, so a white
// light of intensity 1 scores 1, or 16 with shadows, and then beats an unshadowed white light of
// intensity 10.
float Brightness(const Light& light)
{
    const ColorRGBAf& c = light.GetColor();
    float value = (0.3F * c.r + 0.59F * c.g + 0.11F * c.b) * light.GetIntensity();
    if (light.GetShadows() != 0)
        value *= 16.0F;
    return value;
}

bool IsBakedOnly(const Light& light)
{
    return light.GetActuallyLightmapped() && light.GetLightmappingMode() == 2;
}

Matrix4x4f LightToWorld(const Light& light)
{
    Matrix4x4f lightToWorld;
    InvertAffineMatrix(light.GetWorldToLocalMatrix(), lightToWorld);
    return lightToWorld;
}

// Signed distance from the eye along the view direction; points behind the eye give negative
// values.
float Depth(const ShadowCullData& shadow, const Vector3f& p)
{
    return Dot(shadow.viewDirection, p) - Dot(shadow.viewDirection, shadow.eyePosition);
}

ActiveLight MakeRecord(Light& light)
{
    ActiveLight record;
    record.light = &light;
    record.lightmapMode = light.GetType() == kAreaLight ? 2 : (light.GetActuallyLightmapped() ? light.GetLightmappingMode() : 0);
    record.cullingMask = light.GetCullingMask();
    record.hasCookie = light.GetCookie() != nullptr;
    record.renderMode = light.GetRenderMode();
    record.type = light.GetType();
    return record;
}

// The light volume's screen rectangle in viewport-relative units; false when it has none.
bool ComputeScreenRect(const Light& light, const ShadowCullData& shadow, float outRect[4])
{
    // The volume is passed on as a flat run of polygon corners plus a corner count per polygon, so
    // both lists must be filled in step.
    std::vector<Vector3f> points;
    std::vector<int> counts;
    if (light.GetType() == kPointLight)
    {
        const Vector3f c = light.GetWorldPosition();
        const float r = light.GetRange();
        Vector3f v[8];
        GetAABBVertices(AABB(c, Vector3f(r, r, r)), v);
        // These indices depend on the corner order that GetAABBVertices writes; a change there
        // would scramble the faces.
        static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& face : kFaces)
        {
            for (int index : face)
                points.push_back(v[index]);
            counts.push_back(4);
        }
    }
    else
    {
        Vector3f p[5];
        CalculatePyramidPoints(light.GetRange(), light.GetCotanHalfSpotAngle(), LightToWorld(light), p);
        // Point 0 is the tip shared by the four sides; points 1 to 4 are the base corners, added
        // below as one quad.
        static const int kTriangles[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}};
        for (const auto& triangle : kTriangles)
        {
            for (int index : triangle)
                points.push_back(p[index]);
            counts.push_back(3);
        }
        for (int i = 1; i <= 4; ++i)
            points.push_back(p[i]);
        counts.push_back(4);
    }
    const Matrix4x4f& m = shadow.cullWorldToClip;
    // The sum of the third and fourth matrix rows gives the plane z = -w in clip space, expressed
    // in world space. It has to be normalised before its distance term is a real length, and a
    // zero normal is left alone to avoid dividing by zero.
    Plane nearPlane(Vector3f(m.Get(2, 0) + m.Get(3, 0), m.Get(2, 1) + m.Get(3, 1), m.Get(2, 2) + m.Get(3, 2)),
                    m.Get(2, 3) + m.Get(3, 3));
    const float length = Magnitude(nearPlane.m_Normal);
    if (length > 0.0F)
    {
        nearPlane.m_Normal = nearPlane.m_Normal / length;
        nearPlane.m_Distance /= length;
    }
    nearPlane.m_Distance -= nearPlane.m_Distance * 1e-4F;
    MinMaxAABB bounds;
    CalculateClippedScreenBounds(points.data(), counts.data(), static_cast<int>(counts.size()), nearPlane, m, bounds);
    // Fails only if neither axis has any extent. A rectangle that is flat on one axis passes here
    // and is dropped by the caller's minimum size test.
    if (!(bounds.m_Min.x < bounds.m_Max.x || bounds.m_Min.y < bounds.m_Max.y))
        return false;
    // Maps clip coordinates from -1..1 to 0..1 as origin and size: x from -0.5 to 0.5 becomes
    // origin 0.25 and width 0.5.
    outRect[0] = (bounds.m_Min.x + 1.0F) * 0.5F;
    outRect[1] = (bounds.m_Min.y + 1.0F) * 0.5F;
    outRect[2] = (bounds.m_Max.x - bounds.m_Min.x) * 0.5F;
    outRect[3] = (bounds.m_Max.y - bounds.m_Min.y) * 0.5F;
    return true;
}

// Fills in world bounds, plane flags and shadow visibility. It reads record.lightmapMode, so
// MakeRecord must have run first. hasRect is only ever cleared here, never set, and a cleared
// value sends the light to the off-screen groups.
void FillActiveLightRecord(ActiveLight& record, const Candidate& candidate, const ShadowCullData& shadow, bool& hasRect)
{
    const Light& light = *candidate.light;
    float minDepth = 0.0F;
    float maxDepth = 0.0F;
    float nearestShadowDepth = 0.0F;
    if (light.GetType() == kSpotLight)
    {
        Vector3f p[5];
        CalculatePyramidPoints(light.GetRange(), light.GetCotanHalfSpotAngle(), LightToWorld(light), p);
        MinMaxAABB box;
        minDepth = std::numeric_limits<float>::infinity();
        maxDepth = -std::numeric_limits<float>::infinity();
        for (const Vector3f& point : p)
        {
            box.Encapsulate(point);
            const float depth = Depth(shadow, point);
            minDepth = std::min(minDepth, depth);
            maxDepth = std::max(maxDepth, depth);
        }
        record.worldBounds = AABB((box.m_Min + box.m_Max) * 0.5F, (box.m_Max - box.m_Min) * 0.5F);
        // Base corners lie farther from the tip than the range, so the box of corners can start
        // too near. With the light at depth 10, range 5 and a corner at depth 3, the nearest depth
        // used is 5.
        const float clamped = std::max(minDepth, Depth(shadow, light.GetWorldPosition()) - light.GetRange());
        if (clamped > shadow.cameraFar)
        {
            hasRect = false;
            record.onScreen = false;
        }
        nearestShadowDepth = clamped;
    }
    else
    {
        const float r = candidate.sphere.m_Radius;
        record.worldBounds = AABB(candidate.sphere.m_Center, Vector3f(r, r, r));
        const float centerDepth = Depth(shadow, candidate.sphere.m_Center);
        // The plane flags use a radius widened by 27 percent, while the shadow test uses the plain
        // one: centre depth 10 and radius 2 give 7.46 to 12.54 for the flags, but 8 for shadows.
        minDepth = centerDepth - 1.27F * r;
        maxDepth = centerDepth + 1.27F * r;
        nearestShadowDepth = centerDepth - r;
    }
    // Each flag is a one-sided comparison with a small tolerance, so a large light can set both.
    // With a far plane at 1000, a volume reaching 999 already counts.
    record.crossesNearPlane = minDepth <= shadow.cameraNear * 1.001F;
    record.crossesFarPlane = shadow.cameraFar * 0.999F <= maxDepth;

    bool shadowsInView = nearestShadowDepth < shadow.shadowDistance && shadow.cameraNear < shadow.shadowDistance;
    if (shadowsInView && shadow.useSphere)
    {
        // Two spheres touch when their centres are no farther apart than the sum of the radii;
        // comparing squares avoids a square root.
        const float reach = shadow.sphereRadius + candidate.sphere.m_Radius;
        shadowsInView = SqrMagnitude(candidate.sphere.m_Center - shadow.sphereCenter) <= reach * reach &&
                        IsInShadowRange(shadow, record.worldBounds);
    }
    record.shadowsInView = shadowsInView;
    // A light in lightmap mode 1 is kept on screen only while its shadows are in view; otherwise
    // it moves to the off-screen groups.
    if (record.lightmapMode == 1 && !shadowsInView)
    {
        hasRect = false;
        record.onScreen = false;
    }
}

// Cheap rejections that apply to all light types, made before any geometry work. Lights that are
// purely baked never get a record.
bool PassesLightFilter(const Light& light, uint32_t cameraMask)
{
    if (light.GetType() == kAreaLight || IsBakedOnly(light))
        return false;
    if ((light.GetCullingMask() & cameraMask) == 0)
        return false;
    if (light.GetIntensity() < 0.01F)
        return false;
    return light.HasVisibleEffect();
}
} // namespace

// Rebuilds the list from scratch; without a light manager it stays empty.
void FindActiveLights(const ActiveLightCullInput& input, const ShadowCullData& shadow, ActiveLights& out)
{
    out.Clear();
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return;

    std::vector<Light*> directional;
    std::vector<Candidate> candidates;
    List<Light>& all = manager->GetAllLights();
    for (ListNode<Light>* node = all.Begin(); node != all.End(); node = node->GetNext())
    {
        Light* light = node->GetOwner();
        if (!PassesLightFilter(*light, input.cameraCullingMask))
            continue;
        const int type = light->GetType();
        if (type == kDirectionalLight)
        {
            directional.push_back(light);
            continue;
        }
        if (type != kPointLight && type != kSpotLight)
        {
            VORTA_ERROR_OBJECT(light->GetInstanceID(), "Unsupported light type");
            continue;
        }
        float radius = light->GetRange();
        // The rim of a cone whose depth is the range lies at range / cos(half angle) from the tip:
        // range 10 with a half angle of 60 degrees gives a radius of 20.
        if (type == kSpotLight)
            radius *= light->GetInvCosHalfSpotAngle();
        Candidate candidate{light, Sphere(light->GetWorldPosition(), radius), 1.0F, true};
        // Ends up as the largest distance by which the centre lies outside any one plane, or 0
        // when it is inside them all.
        float d = 0.0F;
        for (int p = 0; p < input.cullingPlaneCount; ++p)
        {
            const float e = input.cullingPlanes[p].GetDistanceToPoint(candidate.sphere.m_Center);
            if (e < 0.0F)
                d = std::max(d, -e);
        }
        // Because d is never negative, a light with radius 0 is always dropped here, which keeps
        // the division below from meeting a zero.
        if (d >= 2.0F * radius)
            continue;
        if (d >= radius)
        {
            candidate.visible = false;
            // Fades from 1 at one radius outside to 0 at two: with radius 4, d = 5 gives 0.75 and
            // d = 8 has already been dropped.
            candidate.fade = 1.0F - (d - radius) / radius;
        }
        candidates.push_back(candidate);
    }

    if (input.occlusion != nullptr)
    {
        std::vector<Candidate> kept;
        std::vector<Sphere> spheres;
        for (const Candidate& candidate : candidates)
        {
            // Lights in the fade band skip the box test, since they are outside the view anyway
            // and are kept for their fade.
            if (candidate.visible)
            {
                const float r = candidate.sphere.m_Radius;
                if (!input.occlusion->IsBoxVisible(AABB(candidate.sphere.m_Center, Vector3f(r, r, r))))
                    continue;
            }
            kept.push_back(candidate);
        }
        for (const Candidate& candidate : kept)
            spheres.push_back(candidate.sphere);
        // The spheres include fade-band lights so that indices match those of kept, though their
        // results are ignored below. The flags start as true, so an entry the filter doesn't write
        // keeps its light.
        std::unique_ptr<bool[]> visible(new bool[kept.size() + 1]);
        for (size_t i = 0; i < kept.size(); ++i)
            visible[i] = true;
        input.occlusion->FilterVisibleLights(spheres.data(), static_cast<int>(spheres.size()), visible.get());
        candidates.clear();
        for (size_t i = 0; i < kept.size(); ++i)
            if (!kept[i].visible || visible[i])
                candidates.push_back(kept[i]);
    }

    // The main directional light: the brightest (shadowing lights count 16 times) that is not
    // unimportant; the first wins ties.
    Light* main = nullptr;
    // Starting at 0 with a strict comparison means a black light can't become the main one; if
    // none qualifies, all directional lights are added in scene order.
    float best = 0.0F;
    for (Light* light : directional)
    {
        if (light->GetRenderMode() == kLightRenderModeNotImportant)
            continue;
        const float value = Brightness(*light);
        if (value > best)
        {
            best = value;
            main = light;
        }
    }
    auto addDirectional = [&out](Light* light) {
        ActiveLight record = MakeRecord(*light);
        record.shadowsInView = true;
        record.onScreen = true;
        const float infinity = std::numeric_limits<float>::infinity();
        // A directional light reaches everywhere, hence the infinite bounds and a rectangle
        // covering the whole viewport.
        record.worldBounds = AABB(Vector3f::zero, Vector3f(infinity, infinity, infinity));
        record.screenRect[0] = record.screenRect[1] = 0.0F;
        record.screenRect[2] = record.screenRect[3] = 1.0F;
        record.fade = 1.0F;
        out.lights.push_back(record);
        ++out.counts[ActiveLights::kDirectional];
    };
    if (main != nullptr)
    {
        // The main light goes in first, so when hasMainLight is set here it is at index 0.
        out.hasMainLight = true;
        addDirectional(main);
    }
    for (Light* light : directional)
        if (light != main)
            addDirectional(light);

    // Fade-band lights and lights without a rectangle wait for the off-screen groups, in that order.
    struct OffScreen
    {
        // Points into candidates, which must not be changed from here on or these pointers would
        // dangle.
        const Candidate* candidate;
        ActiveLight record;
    };
    std::vector<OffScreen> fadeBand;
    std::vector<OffScreen> noRect;
    // Spots are handled in a full pass before points, which keeps each group contiguous in the
    // output.
    for (int pass = 0; pass < 2; ++pass)
    {
        const int type = pass == 0 ? kSpotLight : kPointLight;
        for (const Candidate& candidate : candidates)
        {
            if (candidate.light->GetType() != type)
                continue;
            ActiveLight record = MakeRecord(*candidate.light);
            if (!candidate.visible)
            {
                bool hasRect = false;
                FillActiveLightRecord(record, candidate, shadow, hasRect);
                record.fade = candidate.fade;
                fadeBand.push_back({&candidate, record});
                continue;
            }
            float rect[4];
            bool hasRect = ComputeScreenRect(*candidate.light, shadow, rect);
            // A sliver of a rectangle drops the light altogether; it does not move to the
            // off-screen groups.
            if (hasRect && (rect[2] <= 1e-5F || rect[3] <= 1e-5F))
                continue;
            record.onScreen = hasRect;
            // Must come before the hasRect test, as it can withdraw the rectangle, for example for
            // a spot light beyond the far plane.
            FillActiveLightRecord(record, candidate, shadow, hasRect);
            if (!hasRect)
            {
                record.onScreen = false;
                record.fade = 1.0F;
                noRect.push_back({&candidate, record});
                continue;
            }
            std::copy(rect, rect + 4, record.screenRect);
            record.fade = 1.0F;
            out.lights.push_back(record);
            ++out.counts[type == kSpotLight ? ActiveLights::kOnScreenSpot : ActiveLights::kOnScreenPoint];
        }
    }
    // Only now are the waiting lights appended, after all on-screen ones. Their fade values carry
    // over from the first pass.
    for (int pass = 0; pass < 2; ++pass)
    {
        const int type = pass == 0 ? kSpotLight : kPointLight;
        for (const std::vector<OffScreen>* list : {&fadeBand, &noRect})
        {
            for (const OffScreen& entry : *list)
            {
                if (entry.candidate->light->GetType() != type)
                    continue;
                ActiveLight record = entry.record;
                record.onScreen = false;
                record.offScreen = true;
                std::fill(record.screenRect, record.screenRect + 4, 0.0F);
                out.lights.push_back(record);
                ++out.counts[type == kSpotLight ? ActiveLights::kOffScreenSpot : ActiveLights::kOffScreenPoint];
            }
        }
    }
}

// Appends to outIndices without clearing it and returns how many were added by this call; a failed
// push_back is not counted.
int CollectLightsForNode(const ActiveLights& lights, const LightCollectionNode& node, bool dualLightmaps,
                         dynamic_array<int>& outIndices)
{
    int appended = 0;
    // A layer outside 0 to 31 yields no bit, so no light matches, and the undefined oversized
    // shift is avoided.
    const uint32_t layerBit = node.layer >= 0 && node.layer < 32 ? 1u << node.layer : 0u;
    auto layerAndLightmapPass = [&](const ActiveLight& light) {
        if ((light.cullingMask & layerBit) == 0)
            return false;
        // A lightmapped node skips mode 1 lights unless dual lightmaps are in use.
        return !(node.lightmapped && light.lightmapMode == 1 && !dualLightmaps);
    };
    const int directionalEnd = lights.counts[ActiveLights::kDirectional];
    for (int i = 0; i < directionalEnd; ++i)
        if (layerAndLightmapPass(lights.lights[i]) && outIndices.push_back(i))
            ++appended;

    for (int i = directionalEnd; i < static_cast<int>(lights.lights.size()); ++i)
    {
        const ActiveLight& record = lights.lights[i];
        // The world-space box test comes first because it is much cheaper than the matrix work
        // below.
        if (!layerAndLightmapPass(record) || !IntersectAABBAABB(record.worldBounds, node.worldBounds))
            continue;
        const Light& light = *record.light;
        bool touches = false;
        if (record.type == kSpotLight)
        {
            const float range = light.GetRange();
            Matrix4x4f projection;
            // The near distance scales with range but never falls below 0.0001: range 100 gives
            // 0.001, and ranges up to 10 use the floor.
            projection.SetPerspectiveFromCotangent(light.GetCotanHalfSpotAngle(), std::max(0.0001F, 1e-5F * range),
                                                   range);
            // The light looks along its +z; the projection looks along -z.
            Matrix4x4f flip;
            flip.SetScale(Vector3f(1, 1, -1));
            // Read from right to left: node to world, world to light, z flipped, then projected.
            // Planes taken from this product are in the node's own space, so localBounds can be
            // tested directly.
            const Matrix4x4f toClip = projection * flip * light.GetWorldToLocalMatrix() * node.localToWorld;
            Plane planes[6];
            ExtractFrustumPlanes(toClip, planes);
            touches = IntersectAABBFrustum(node.localBounds, planes);
        }
        else
        {
            Matrix4x4f worldToNode;
            InvertMatrixByElimination(node.localToWorld, worldToNode);
            const Vector3f local = worldToNode.MultiplyPoint3(light.GetWorldPosition());
            // The sphere is brought into node space as well, its radius scaled by one factor for
            // all axes: range 10 with invScale 0.5 becomes 5.
            touches = IntersectAABBSphere(node.localBounds, Sphere(local, light.GetRange() * node.invScale));
        }
        if (touches && outIndices.push_back(i))
            ++appended;
    }
    return appended;
}
