#include "Runtime/Physics2D/ShapeChecks2D.h"

#include <box2d/b2_common.h>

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
    if (n < 3)
        return false;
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
        if (m >= b2_maxPolygonVertices)
            return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j)
        {
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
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
    out.swap(vertices);
    return true;
}

bool ShapeMassIsSafe(const b2Shape& shape)
{
    b2MassData data;
    shape.ComputeMass(&data, 1.0F);
    if (!(data.mass > 0.0F))
        return true;
    const float centred = data.I - data.mass * b2Dot(data.center, data.center);
    return std::isfinite(data.I) && centred > 1e-5F * data.I;
}
