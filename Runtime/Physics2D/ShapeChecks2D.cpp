/*
 * Answers yes or no about raw coordinates and Box2D shapes without changing them. The hull builder
 * welds its points, wraps them counter-clockwise and passes the result through the area check
 * before handing it out. The mass and equality checks work on finished shapes. Nothing is shared
 * between calls, so the functions need no order among themselves.
 */
#include "Runtime/Physics2D/ShapeChecks2D.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_common.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>

bool PointWithinWorld(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y) && static_cast<double>(x) * x + static_cast<double>(y) * y <=
                                                      static_cast<double>(kWorldExtent) * kWorldExtent;
}

bool PolygonAreaIsValid(const b2Vec2* vertices, int count)
{
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;
    // Sums signed triangles fanned out from the first vertex, so clockwise order gives a negative
    // area and fails. A counter-clockwise unit square adds 0, 0.5, 0.5 and 0.
    const b2Vec2 s = vertices[0];
    float area = 0.0F;
    for (int i = 0; i < count; ++i)
    {
        const b2Vec2 e1 = vertices[i] - s;
        const b2Vec2 e2 = i + 1 < count ? vertices[i + 1] - s : vertices[0] - s;
        area += 0.5F * b2Cross(e1, e2);
    }
    return std::isfinite(area) && area > b2_epsilon;
}

bool ConvexHullForPolygon(const b2Vec2* points, int count, std::vector<b2Vec2>& out)
{
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    // Squared, to match the squared distances below. Of points closer than this, the first one
    // stays.
    const float weld = (0.5F * b2_linearSlop) * (0.5F * b2_linearSlop);
    for (int i = 0; i < count; ++i)
    {
        const b2Vec2 v = points[i];
        if (!v.IsValid())
            return false;
        bool unique = true;
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(v, ps[j]) < weld)
            {
                unique = false;
                break;
            }
        if (unique)
            ps[n++] = v;
    }
    // Welding can leave fewer points than came in.
    if (n < 3)
        return false;
    // The rightmost point, the lowest on a tie, is certain to be a hull corner, so the wrap can
    // start and end there.
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i)
    {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y))
        {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;)
    {
        // Bounds the writes to hull should rounding keep the wrap from returning to its start.
        if (m >= b2_maxPolygonVertices)
            return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j)
        {
            // The candidate is the current corner itself and gives no direction, so the next point
            // replaces it.
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
            // Negative means j lies to the right of the line to the candidate, so j is further
            // out. On a tie the farther point wins, which drops points in the middle of an edge.
            const float c = b2Cross(r, v);
            if (c < 0.0F)
                ie = j;
            if (c == 0.0F && v.LengthSquared() > r.LengthSquared())
                ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0)
            break;
    }
    if (m < 3)
        return false;
    std::vector<b2Vec2> vertices(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i)
        vertices[static_cast<size_t>(i)] = ps[hull[i]];
    for (int i = 0; i < m; ++i)
    {
        const b2Vec2 edge = vertices[static_cast<size_t>(i + 1 < m ? i + 1 : 0)] - vertices[static_cast<size_t>(i)];
        if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon))
            return false;
    }
    if (!PolygonAreaIsValid(vertices.data(), m))
        return false;
    // The points were copied before this, so they may lie in out's own storage.
    out.swap(vertices);
    return true;
}

bool ShapeMassIsSafe(const b2Shape& shape)
{
    b2MassData data;
    shape.ComputeMass(&data, 1.0F);
    if (!(data.mass > 0.0F))
        return true;
    // Parallel-axis shift to the shape's own centre. A disc of radius 0.5 keeps about 1.25e-5 of
    // its inertia at distance 100 and passes; at 200 it keeps about 3.1e-6 and fails.
    const float centred = data.I - data.mass * b2Dot(data.center, data.center);
    return std::isfinite(data.I) && centred > 1e-5F * data.I;
}

bool SameShape(const b2Shape& a, const b2Shape& b)
{
    // Equal types are what make the casts below valid.
    if (a.GetType() != b.GetType() || a.m_radius != b.m_radius)
        return false;
    switch (a.GetType())
    {
    case b2Shape::e_circle:
        return static_cast<const b2CircleShape&>(a).m_p == static_cast<const b2CircleShape&>(b).m_p;
    case b2Shape::e_edge:
    {
        const auto& x = static_cast<const b2EdgeShape&>(a);
        const auto& y = static_cast<const b2EdgeShape&>(b);
        return x.m_vertex0 == y.m_vertex0 && x.m_vertex1 == y.m_vertex1 && x.m_vertex2 == y.m_vertex2 &&
               x.m_vertex3 == y.m_vertex3 && x.m_oneSided == y.m_oneSided;
    }
    case b2Shape::e_polygon:
    {
        const auto& x = static_cast<const b2PolygonShape&>(a);
        const auto& y = static_cast<const b2PolygonShape&>(b);
        if (x.m_count != y.m_count || !(x.m_centroid == y.m_centroid))
            return false;
        for (int i = 0; i < x.m_count; ++i)
            if (!(x.m_vertices[i] == y.m_vertices[i]) || !(x.m_normals[i] == y.m_normals[i]))
                return false;
        return true;
    }
    default:
        // The colliders make no chains; one is never taken for another.
        return false;
    }
}
