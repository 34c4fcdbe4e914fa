#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

#include <xmmintrin.h>

// Stateless intersection tests. Each comment gives the comparison that decides the
// touching case, because culling and picking depend on it.

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Slab test. enter = exit passes, exit = 0 passes; enter is negative when the origin is
// inside the box. A zero direction component constrains nothing while the origin lies
// within that slab (faces included) and rejects otherwise. The out values are written
// only on a hit.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& enter, float& exit);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& enter);

// Strict: boxes that only touch do not overlap.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes overlap.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);

// Strict: a sphere that only touches the box does not intersect it.
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);

// False when the box lies wholly behind one of the planes whose bit is set in mask (plane
// k is bit k); a box whose furthest corner lies exactly on a plane is kept.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustum(const AABB& box, const Plane* planes);
// Any count; 0 or less gives true.
bool TestPlanesAABB(const Plane* planes, int count, const AABB& box);

// Planes laid out four at a time, for testing many boxes against the same planes (a camera's
// frustum and clip planes). Lanes past the last plane pass every box.
struct PlaneGroups
{
    static constexpr int kMaxPlanes = 12;
    int groupCount = 0;
    // Per group: normal x, y, z, distance, |x|, |y|, |z|, four lanes each.
    alignas(16) float lanes[kMaxPlanes / 4][7][4] = {};
};
// False (and nothing packed) for more than kMaxPlanes planes.
bool PackPlaneGroups(const Plane* planes, int count, PlaneGroups& out);
// IntersectAABBPlanes over the packed planes, with the same answer to the last bit. Inline:
// culling calls it for every box of the scene.
inline bool IntersectAABBPlaneGroups(const AABB& box, const PlaneGroups& groups)
{
    // The scalar test's operations in its order, four planes at a time.
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
    const __m128 zero = _mm_setzero_ps();
    for (int g = 0; g < groups.groupCount; ++g)
    {
        const float(&l)[7][4] = groups.lanes[g];
        __m128 d = _mm_mul_ps(_mm_load_ps(l[0]), cx);
        d = _mm_add_ps(d, _mm_mul_ps(_mm_load_ps(l[1]), cy));
        d = _mm_add_ps(d, _mm_mul_ps(_mm_load_ps(l[2]), cz));
        d = _mm_add_ps(d, _mm_load_ps(l[3]));
        d = _mm_add_ps(d, _mm_mul_ps(_mm_load_ps(l[4]), ex));
        d = _mm_add_ps(d, _mm_mul_ps(_mm_load_ps(l[5]), ey));
        d = _mm_add_ps(d, _mm_mul_ps(_mm_load_ps(l[6]), ez));
        // A NaN distance is not < 0: such a box is kept, as by the scalar test.
        if (_mm_movemask_ps(_mm_cmplt_ps(d, zero)) != 0)
            return false;
    }
    return true;
}

// How far the point lies behind the nearest plane it is behind (a positive depth); 0
// when it is behind none.
float PointDistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count);

// True when the ray meets the plane at a distance > 0. The distance is written whenever
// the ray is not parallel, also when it is not positive.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& distance);
// True when the segment crosses or touches the plane (both ends included); the point is
// written only then.
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& point);
