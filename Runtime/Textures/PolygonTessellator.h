#pragma once

#include <vector>

// Splits closed outlines into convex polygons: contours go in as x, y pairs, polygons of at most
// the given vertex count come out as x, y pairs. Used by the 2-D polygon collider (odd winding)
// and by sprite-outline triangulation. Coordinates that are not finite must be filtered by the
// caller. One tessellation per object; main thread or any one thread at a time.
class PolygonTessellator
{
public:
    enum WindingRule
    {
        kWindingOdd,
        kWindingNonZero,
    };

    struct Polygon
    {
        // x0, y0, x1, y1, ...; 3 to the requested maximum vertices, counter-clockwise.
        std::vector<float> vertices;
        int VertexCount() const { return static_cast<int>(vertices.size() / 2); }
    };

    // Copies the contour (count points of 2 floats each). Contours of fewer than 3 points are ignored.
    void AddContour(const float* xy, int count);
    int GetContourCount() const { return static_cast<int>(m_Contours.size()); }
    // Fills the shape under the rule, as triangles merged into convex pieces of at most
    // maxVertices (3 gives triangles). False when the tessellator failed (nothing is returned).
    bool Tessellate(WindingRule rule, int maxVertices, std::vector<Polygon>& out) const;

private:
    std::vector<std::vector<double>> m_Contours;
};
