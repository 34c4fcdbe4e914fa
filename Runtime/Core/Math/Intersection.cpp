/*
 * Decides whether rays, segments, boxes, spheres and planes meet, keeping nothing between calls.
 * Boxes are a centre with half extents, so overlap is a centre distance compared with extents, and
 * a box's reach towards a plane is added to its centre's signed distance. The tests of a box
 * against several planes share one furthest-corner helper, and PackPlaneGroups lays out the same
 * terms by lane for the four-wide test in the header.
 */
#include "Runtime/Core/Math/Intersection.h"

#include <cmath>
#include <limits>

namespace
{
// Compared with the dot product as it stands, so the effective threshold varies with the lengths
// of the normal and of the direction or segment passed in.
constexpr float kParallelDenominator = 1e-6F;

// The signed distance of the box corner furthest in front of the plane.
inline float FurthestCornerDistance(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.m_Normal;
    // The absolute normal components choose the corner without visiting all eight. With normal (0,
    // -1, 0), distance 5, centre y 7 and extent y 3 the sum is -7 + 5 + 3 = 1, so the box is kept.
    // IntersectAABBPlaneGroups repeats this order of additions; changing it here would break their
    // bit-for-bit agreement.
    return Dot(n, box.m_Center) + plane.m_Distance + std::fabs(n.x) * box.m_Extent.x +
           std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
}
} // namespace

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5F * Magnitude(Cross(b - a, c - a));
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& enter, float& exit)
{
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();

    for (int i = 0; i < 3; ++i)
    {
        float offset = box.m_Center[i] - ray.m_Origin[i];
        float extent = box.m_Extent[i];
        float inverse = 1.0F / ray.m_Direction[i];
        if (std::isinf(inverse))
        {
            // Parallel to the slab (a zero or denormal component). Decided on the origin
            // alone: with infinities, a face that the origin lies on would give
            // 0 x inf = NaN, and -0 would reject where +0 passes.
            if (std::fabs(offset) > extent)
                return false;
            continue;
        }

        float t1 = (offset - extent) * inverse;
        float t2 = (offset + extent) * inverse;
        // A negative direction component swaps the near and far faces: offset -5, extent 1 and
        // direction -1 give t1 = 6 and t2 = 4, so the slab is entered at 4 and left at 6.
        if (t2 < t1)
        {
            if (t1 < tExit)
                tExit = t1;
            if (t2 > tEnter)
                tEnter = t2;
        }
        else
        {
            if (t2 < tExit)
                tExit = t2;
            if (t1 > tEnter)
                tEnter = t1;
        }
        if (tEnter > tExit || tExit < 0.0F)
            return false;
    }

    // If all three axes were skipped as parallel, these are still minus and plus infinity.
    enter = tEnter;
    exit = tExit;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& enter)
{
    float exit;
    return IntersectRayAABB(ray, box, enter, exit);
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    // Written as a negated comparison so that a NaN centre or extent answers false.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(b.m_Center[i] - a.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(b.m_Center[i] - a.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    float distanceSquared = 0.0F;
    for (int i = 0; i < 3; ++i)
    {
        // Axes on which the centre lies within the box add nothing, so the sum is the squared
        // distance to the nearest box point. Extents of 1 and an offset of (4, 5, 0) give 9 + 16 =
        // 25, which radius 5 does not pass.
        float outside = std::fabs(sphere.m_Center[i] - box.m_Center[i]) - box.m_Extent[i];
        if (outside > 0.0F)
            distanceSquared += outside * outside;
    }
    return distanceSquared < sphere.m_Radius * sphere.m_Radius;
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    for (int k = 0; mask != 0; ++k, mask >>= 1)
    {
        // A NaN distance is not < 0: such a box is kept.
        if ((mask & 1U) != 0 && FurthestCornerDistance(box, planes[k]) < 0.0F)
            return false;
    }
    return true;
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int k = 0; k < count; ++k)
        if (FurthestCornerDistance(box, planes[k]) < 0.0F)
            return false;
    return true;
}

bool PackPlaneGroups(const Plane* planes, int count, PlaneGroups& out)
{
    if (count < 0 || count > PlaneGroups::kMaxPlanes)
        return false;
    // Clears lanes left by an earlier packing. Six planes make (6 + 3) / 4 = 2 groups, and the
    // last two lanes of the second stay zero, giving a distance of 0 that rejects no box.
    out = PlaneGroups();
    out.groupCount = (count + 3) / 4;
    for (int k = 0; k < count; ++k)
    {
        float(&group)[7][4] = out.lanes[k / 4];
        const int lane = k % 4;
        const Vector3f& n = planes[k].m_Normal;
        group[0][lane] = n.x;
        group[1][lane] = n.y;
        group[2][lane] = n.z;
        group[3][lane] = planes[k].m_Distance;
        group[4][lane] = std::fabs(n.x);
        group[5][lane] = std::fabs(n.y);
        group[6][lane] = std::fabs(n.z);
    }
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane* planes)
{
    return IntersectAABBPlanes(box, planes, 6);
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    if (count <= 0)
        return true;
    // A 32-bit mask covers 31 planes; beyond that every plane is tested in turn, which is
    // what an unbounded mask would do.
    if (count > 31)
        return IntersectAABBPlanes(box, planes, count);
    return IntersectAABBPlanesMasked(box, planes, (1U << count) - 1U);
}

float PointDistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count)
{
    bool behindAny = false;
    float nearest = 0.0F;
    for (int k = 0; k < count; ++k)
    {
        float e = planes[k].GetDistanceToPoint(point);
        // The least negative distance wins: -5 and -2 give a depth of 2. The flag is needed
        // because no negative value exceeds the initial 0.
        if (e < 0.0F && (!behindAny || e > nearest))
        {
            nearest = e;
            behindAny = true;
        }
    }
    return behindAny ? -nearest : 0.0F;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& distance)
{
    float denominator = Dot(plane.m_Normal, ray.m_Direction);
    if (std::fabs(denominator) < kParallelDenominator)
        return false;
    distance = (-Dot(plane.m_Normal, ray.m_Origin) - plane.m_Distance) / denominator;
    return distance > 0.0F;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& point)
{
    Vector3f difference = b - a;
    float denominator = Dot(plane.m_Normal, difference);
    if (std::fabs(denominator) < kParallelDenominator)
        return false;
    // The difference is not normalised, so t is a fraction of the segment: heights -1 and 3 about
    // the plane give t = 1 / 4.
    float t = (-Dot(plane.m_Normal, a) - plane.m_Distance) / denominator;
    if (t < 0.0F || t > 1.0F)
        return false;
    point = a + difference * t;
    return true;
}
