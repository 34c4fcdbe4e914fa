#pragma once

#include <cstdint>

// Small pure functions on points of three floats (x, y, z; y is up) shared by the tile mesh, the
// queries and the height query. Most work in the x-z plane, the plane of the navigation grid.
// A polygon is `count` points laid out one after the other (3 floats each); its edge j runs from
// vertex j to vertex j + 1, the last back to vertex 0, and the loops visit (count - 1, 0) first.
// None allocates, locks or keeps state.

// The point of triangle a, b, c closest to p, in 3-D.
void NavClosestPointOnTriangle(float* closest, const float* p, const float* a, const float* b, const float* c);

// Clips segment p0 -> p1 by a convex polygon in x-z. The outputs hold what stood when the scan
// stopped, also when it answers false; edge indices are -1 where no edge clipped.
bool NavClipSegmentByPolygon2D(const float* p0, const float* p1, const float* vertices, int count, float& tmin,
                               float& tmax, int& enteringEdge, int& leavingEdge);

// The squared x-z distance from p to segment a -> b, and the parameter t of its closest point.
float NavSegmentDistanceSq2D(const float* p, const float* a, const float* b, float& t);

// The height of triangle a, b, c under p, when p lies within it (about 0.0001 in barycentric
// units of slack).
bool NavTriangleHeightAt(const float* p, const float* a, const float* b, const float* c, float& height);

// Points on an edge count as inside.
bool NavPointInConvexPolygon2D(const float* p, const float* vertices, int count);

// Whether p lies inside the polygon (crossing count), and per edge j the squared x-z distance to
// it and the parameter of its closest point.
bool NavPolygonEdgeDistances2D(const float* p, const float* vertices, int count, float* distancesSq,
                               float* parameters);

// Separating axes in x-z with a tolerance of 0.0001: polygons that only touch do not overlap.
bool NavPolygonsOverlap2D(const float* verticesA, int countA, const float* verticesB, int countB);

// The smallest and largest of axis . v over the polygon's vertices in x-z; axis is (x, z).
void NavProjectPolygon2D(const float* axis, const float* vertices, int count, float& minimum, float& maximum);

// The neighbour direction (0 to 7, as the tile grid numbers them) of a point outside the x-z
// bounds, or 255. Maximum edges count as outside, minimum edges as inside.
uint8_t NavClassifyOutsideBounds(const float* p, const float* boundsMin, const float* boundsMax);
