/*
 * Answers geometric questions about points, segments, triangles and polygons for the navigation
 * code, without keeping any state. Except for the closest point on a triangle, the tests work in
 * the xz plane, with polygon vertices packed as x, y, z triples. Loops over edges keep j one
 * vertex behind i, so edge j runs from vertex j to the next, and that is the index reported.
 * Clipping and the convex point test expect the same winding: in (x, z), the square (0,0), (0,1),
 * (1,1), (1,0) has its interior on the accepted side.
 */
#include "Runtime/Navigation/NavGeometry.h"

#include "Runtime/Navigation/NavVector.h"

#include <cmath>

namespace
{
constexpr float kParallelEpsilon = 1e-8f;
constexpr float kBarycentricSlack = 1e-4f;
constexpr float kOverlapTolerance = 1e-4f;

} // namespace

// Finds which feature of the triangle p is nearest to, testing corners and edges in turn and
// falling through to the face. The dot products of earlier tests are reused by later ones, so the
// order matters.
void NavClosestPointOnTriangle(float* closest, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    NavSub3(ab, b, a);
    NavSub3(ac, c, a);
    NavSub3(ap, p, a);
    const float d1 = NavDot3(ab, ap);
    const float d2 = NavDot3(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        NavCopy3(closest, a);
        return;
    }
    float bp[3];
    NavSub3(bp, p, b);
    const float d3 = NavDot3(ab, bp);
    const float d4 = NavDot3(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        NavCopy3(closest, b);
        return;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        // d1 - d3 equals the squared length of ab, so the quotient is the fraction along the edge.
        // With a at the origin, b at (4, 0, 0) and p at (1, 0, -1), it is 4 / 16 = 0.25.
        NavMad3(closest, a, ab, d1 / (d1 - d3));
        return;
    }
    float cp[3];
    NavSub3(cp, p, c);
    const float d5 = NavDot3(ab, cp);
    const float d6 = NavDot3(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        NavCopy3(closest, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        NavMad3(closest, a, ac, d2 / (d2 - d6));
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        float bc[3];
        NavSub3(bc, c, b);
        NavMad3(closest, b, bc, (d4 - d3) / ((d4 - d3) + (d5 - d6)));
        return;
    }
    // va, vb and vc are unnormalised barycentric weights; dividing by their sum gives the shares
    // of the corners.
    const float s = 1.0f / (va + vb + vc);
    float onAb[3];
    NavMad3(onAb, a, ab, vb * s);
    NavMad3(closest, onAb, ac, vc * s);
}

// Narrows the segment to the part inside a convex polygon, one edge at a time. Clipping (-1, 0.5)
// to (3, 0.5) by the unit square gives tmin 0.25 at edge 0 and tmax 0.5 at edge 2. An edge index
// of -1 means that the segment starts or ends inside. After a false return the outputs hold
// partial results.
bool NavClipSegmentByPolygon2D(const float* p0, const float* p1, const float* vertices, int count, float& tmin,
                               float& tmax, int& enteringEdge, int& leavingEdge)
{
    tmin = 0.0f;
    tmax = 1.0f;
    enteringEdge = -1;
    leavingEdge = -1;
    const float dx = p1[0] - p0[0];
    const float dz = p1[2] - p0[2];
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vj = &vertices[j * 3];
        const float* vi = &vertices[i * 3];
        const float ex = vi[0] - vj[0];
        const float ez = vi[2] - vj[2];
        const float wx = p0[0] - vj[0];
        const float wz = p0[2] - vj[2];
        const float num = ez * wx - ex * wz;
        const float den = dz * ex - dx * ez;
        // A parallel edge cannot cut the segment, but it rejects one lying wholly outside it. A
        // segment of zero length takes this path at every edge, which turns the call into a point
        // test.
        if (std::fabs(den) < kParallelEpsilon)
        {
            if (num < 0.0f)
                return false;
            continue;
        }
        const float t = num / den;
        // A negative den means that the segment crosses this edge inward, a positive one outward.
        if (den < 0.0f)
        {
            if (t > tmin)
            {
                tmin = t;
                enteringEdge = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else if (t < tmax)
        {
            tmax = t;
            leavingEdge = j;
            if (tmax < tmin)
                return false;
        }
    }
    return true;
}

float NavSegmentDistanceSq2D(const float* p, const float* a, const float* b, float& t)
{
    const float pqx = b[0] - a[0];
    const float pqz = b[2] - a[2];
    float dx = p[0] - a[0];
    float dz = p[2] - a[2];
    const float lengthSq = pqx * pqx + pqz * pqz;
    // A segment of zero length is treated as the point a.
    if (lengthSq == 0.0f)
    {
        t = 0.0f;
        return dx * dx + dz * dz;
    }
    t = (pqx * dx + pqz * dz) / lengthSq;
    if (t < 0.0f)
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    dx = a[0] + t * pqx - p[0];
    dz = a[2] + t * pqz - p[2];
    return dx * dx + dz * dz;
}

// Solves for the weights u along ac and w along ab, then blends the corner heights; p's own y is
// ignored. With heights 0, 2 and 8 at a, b and c, u = 0.5 and w = 0.25 give 4.5. height is left
// untouched on failure.
bool NavTriangleHeightAt(const float* p, const float* a, const float* b, const float* c, float& height)
{
    const float cax = c[0] - a[0], caz = c[2] - a[2];
    const float bax = b[0] - a[0], baz = b[2] - a[2];
    const float pax = p[0] - a[0], paz = p[2] - a[2];
    const float kcc = cax * cax + caz * caz;
    const float kcb = cax * bax + caz * baz;
    const float kcp = cax * pax + caz * paz;
    const float kbb = bax * bax + baz * baz;
    const float kbp = bax * pax + baz * paz;
    // A triangle with no area in plan can make this infinite; the weights are then infinite or NaN
    // and fail the test below.
    const float s = 1.0f / (kcc * kbb - kcb * kcb);
    const float u = (kbb * kcp - kcb * kbp) * s;
    const float w = (kcc * kbp - kcb * kcp) * s;
    // The slack lets a point on an edge shared by two triangles pass despite rounding.
    if (u >= -kBarycentricSlack && w >= -kBarycentricSlack && (u + w) <= 1.0f + kBarycentricSlack)
    {
        height = a[1] + (c[1] - a[1]) * u + (b[1] - a[1]) * w;
        return true;
    }
    return false;
}

bool NavPointInConvexPolygon2D(const float* p, const float* vertices, int count)
{
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vj = &vertices[j * 3];
        const float* vi = &vertices[i * 3];
        // The strict comparison counts points on an edge as inside.
        if ((p[0] - vj[0]) * (vi[2] - vj[2]) < (p[2] - vj[2]) * (vi[0] - vj[0]))
            return false;
    }
    return true;
}

// Both arrays need room for count entries. The inside test counts edge crossings, so unlike the
// convex test it accepts either winding and concave outlines.
bool NavPolygonEdgeDistances2D(const float* p, const float* vertices, int count, float* distancesSq,
                               float* parameters)
{
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vj = &vertices[j * 3];
        const float* vi = &vertices[i * 3];
        // The first condition also guards the division: it fails for an edge whose two ends have
        // the same z.
        if (((vi[2] > p[2]) != (vj[2] > p[2])) &&
            (p[0] < (vj[0] - vi[0]) * (p[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
        distancesSq[j] = NavSegmentDistanceSq2D(p, vj, vi, parameters[j]);
    }
    return inside;
}

void NavProjectPolygon2D(const float* axis, const float* vertices, int count, float& minimum, float& maximum)
{
    // Starting from the first vertex requires a count of at least 1.
    minimum = maximum = axis[0] * vertices[0] + axis[1] * vertices[2];
    for (int i = 1; i < count; ++i)
    {
        const float d = axis[0] * vertices[i * 3] + axis[1] * vertices[i * 3 + 2];
        if (d < minimum)
            minimum = d;
        if (d > maximum)
            maximum = d;
    }
}

namespace
{
// Whether an edge normal of `edges` separates the two polygons.
bool HasSeparatingAxis(const float* edges, int edgeCount, const float* verticesA, int countA,
                       const float* verticesB, int countB)
{
    for (int i = 0, j = edgeCount - 1; i < edgeCount; j = i++)
    {
        const float* vj = &edges[j * 3];
        const float* vi = &edges[i * 3];
        const float axis[2] = {vi[2] - vj[2], -(vi[0] - vj[0])};
        float amin, amax, bmin, bmax;
        NavProjectPolygon2D(axis, verticesA, countA, amin, amax);
        NavProjectPolygon2D(axis, verticesB, countB, bmin, bmax);
        // Overlaps thinner than the tolerance count as separated, so polygons that merely share an
        // edge do not overlap. For spans 0 to 1 and 1 to 2, bmin of 1 exceeds 0.9999. The axis is
        // not normalised, so the tolerance scales with edge length.
        if (amin + kOverlapTolerance > bmax || bmin > amax - kOverlapTolerance)
            return true;
    }
    return false;
}
} // namespace

bool NavPolygonsOverlap2D(const float* verticesA, int countA, const float* verticesB, int countB)
{
    // The normals of both polygons have to be tried, since the separating one may belong to
    // either. This is conclusive only for convex shapes.
    return !HasSeparatingAxis(verticesA, countA, verticesA, countA, verticesB, countB) &&
           !HasSeparatingAxis(verticesB, countB, verticesA, countA, verticesB, countB);
}

// Numbers the eight regions around the box from +x toward +z, with even codes for sides and odd
// ones for corners; 255 means inside. For bounds 0 to 10, the point (12, -1) in xz gives 7.
uint8_t NavClassifyOutsideBounds(const float* p, const float* boundsMin, const float* boundsMax)
{
    constexpr uint8_t kXPlus = 1, kZPlus = 2, kXMinus = 4, kZMinus = 8;
    uint8_t bits = 0;
    // The maximum sides are outside and the minimum sides inside, so a point on the border between
    // adjoining boxes belongs to just one of them.
    bits |= p[0] >= boundsMax[0] ? kXPlus : 0;
    bits |= p[2] >= boundsMax[2] ? kZPlus : 0;
    bits |= p[0] < boundsMin[0] ? kXMinus : 0;
    bits |= p[2] < boundsMin[2] ? kZMinus : 0;
    switch (bits)
    {
    case kXPlus: return 0;
    case kXPlus | kZPlus: return 1;
    case kZPlus: return 2;
    case kXMinus | kZPlus: return 3;
    case kXMinus: return 4;
    case kXMinus | kZMinus: return 5;
    case kZMinus: return 6;
    case kXPlus | kZMinus: return 7;
    default: return 255;
    }
}
