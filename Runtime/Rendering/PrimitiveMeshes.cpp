/*
 * Generates simple shapes by name. BuildPrimitiveMesh picks a generator, which fills a Builder
 * with vertices and triangles, and Into then hands the finished arrays to the mesh. Round shapes
 * and flat sheets mostly go through Grid, which samples a surface function over u and v; the
 * others place their faces directly. Builder::Triangle settles the winding from the vertex
 * normals, so generators may list corners in either direction but must add vertices, with proper
 * normals, before the triangles that use them.
 */
#include "Runtime/Rendering/PrimitiveMeshes.h"

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Rendering/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265358979f;

// The positions, normals and uvs run in parallel, one entry per vertex. Add to them through Vertex
// so that they keep equal lengths and the returned index fits all three.
struct Builder
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<int32_t> triangles;

    int32_t Vertex(const Vector3f& position, const Vector3f& normal, const Vector2f& uv)
    {
        positions.push_back(position);
        normals.push_back(normal);
        uvs.push_back(uv);
        return static_cast<int32_t>(positions.size() - 1);
    }

    // Wound so that the face normal agrees with the vertices' normals; a triangle without area
    // (at a pole) is left out.
    void Triangle(int32_t a, int32_t b, int32_t c)
    {
        const Vector3f face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is twice the area long. A tolerance is needed rather than a test for
        // 0, because the cosine at a pole comes out tiny, not exactly 0, and the pole's vertices
        // differ slightly.
        if (SqrMagnitude(face) < 1e-12f)
            return;
        if (Dot(face, normals[a] + normals[b] + normals[c]) < 0)
            std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }

    // The corners must follow the outline, as the quad is split along a to c. At a pole one half
    // has no area and the other still fills the gap.
    void Quad(int32_t a, int32_t b, int32_t c, int32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    void Into(Mesh& mesh) const
    {
        mesh.Clear(false);
        mesh.SetVertices(positions.data(), positions.size());
        mesh.SetNormals(normals.data(), normals.size());
        mesh.SetUV(0, uvs.data(), uvs.size());
        mesh.SetIndicesFromScript(triangles.data(), triangles.size(), 0, kPrimitiveTriangles);
        mesh.RecalculateBounds();
    }
};

// A rows x columns grid of vertices over u, v in [0, 1], quads between neighbours.
template <class Surface>
void Grid(Builder& builder, int rows, int columns, Surface surface)
{
    // The builder may already hold other parts, so the indices below start from here.
    const int32_t first = static_cast<int32_t>(builder.positions.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            // Rows and columns must each be at least 2, or these divisions are by 0.
            const float u = float(c) / float(columns - 1);
            const float v = float(r) / float(rows - 1);
            Vector3f position, normal;
            surface(u, v, position, normal);
            builder.Vertex(position, normal, Vector2f(u, v));
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c)
        {
            // With 11 columns, row 1 and column 2 give a = 13 and the quad 13, 14, 25, 24.
            const int32_t a = first + r * columns + c;
            builder.Quad(a, a + 1, a + columns + 1, a + columns);
        }
}

void Cube(Builder& builder)
{
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f})
        {
            const Vector3f normal = axes[axis] * sign;
            // The next two axes in cyclic order span the face: for x they are y and z. Both signs
            // use the same pair, so the corners of the negative face run the wrong way round and
            // Triangle swaps them.
            const Vector3f side = axes[(axis + 1) % 3] * 0.5f;
            const Vector3f up = axes[(axis + 2) % 3] * 0.5f;
            const Vector3f centre = normal * 0.5f;
            // Every face gets four vertices of its own, 24 in all, because corners shared between
            // faces could not keep flat normals.
            const int32_t a = builder.Vertex(centre - side - up, normal, Vector2f(0, 0));
            const int32_t b = builder.Vertex(centre + side - up, normal, Vector2f(1, 0));
            const int32_t c = builder.Vertex(centre + side + up, normal, Vector2f(1, 1));
            const int32_t d = builder.Vertex(centre - side + up, normal, Vector2f(0, 1));
            builder.Quad(a, b, c, d);
        }
}

// A sphere of radius 0.5 whose upper half is raised and lower half lowered by `stretch`: a
// sphere at 0, a capsule of height 2 at 0.5.
void Capsule(Builder& builder, float stretch)
{
    const int kSegments = 24;
    const int kHalfRows = 8;
    // Each half is a separate grid, so the v coordinate runs from 0 to 1 in each, and the equator
    // has two rows of vertices. In a capsule these rows lie apart and the wall below joins them.
    for (int half = 0; half < 2; ++half)
    {
        const float offset = half == 0 ? -stretch : stretch;
        // One column more than there are segments: the first and last lie at the same place but
        // need u = 0 and u = 1.
        Grid(builder, kHalfRows + 1, kSegments + 1, [&](float u, float v, Vector3f& position, Vector3f& normal) {
            // Latitude from the south pole to the equator (lower half) or the equator to the
            // north pole (upper half).
            const float latitude = (float(half) + v - 1.0f) * kPi * 0.5f;
            const float longitude = u * 2.0f * kPi;
            normal = Vector3f(std::cos(latitude) * std::cos(longitude), std::sin(latitude),
                              std::cos(latitude) * std::sin(longitude));
            position = normal * 0.5f + Vector3f(0, offset, 0);
        });
    }
    // A sphere has no wall. At stretch 0 its triangles would all be dropped for lack of area,
    // leaving unused vertices behind.
    if (stretch > 0)
        Grid(builder, 2, kSegments + 1, [&](float u, float v, Vector3f& position, Vector3f& normal) {
            const float longitude = u * 2.0f * kPi;
            normal = Vector3f(std::cos(longitude), 0, std::sin(longitude));
            position = normal * 0.5f + Vector3f(0, v * 2 * stretch - stretch, 0);
        });
}

void Cylinder(Builder& builder)
{
    const int kSegments = 24;
    Grid(builder, 2, kSegments + 1, [](float u, float v, Vector3f& position, Vector3f& normal) {
        const float longitude = u * 2.0f * kPi;
        normal = Vector3f(std::cos(longitude), 0, std::sin(longitude));
        // The height runs from -1 to 1, so the cylinder is 2 high with a radius of 0.5.
        position = normal * 0.5f + Vector3f(0, v * 2.0f - 1.0f, 0);
    });
    // The caps have rim vertices of their own, as their normals point along y and those of the
    // side point outwards.
    for (float y : {1.0f, -1.0f})
    {
        const Vector3f normal(0, y, 0);
        const int32_t centre = builder.Vertex(Vector3f(0, y, 0), normal, Vector2f(0.5f, 0.5f));
        const int32_t first = static_cast<int32_t>(builder.positions.size());
        // The last rim vertex repeats the first one's position, so that the loop below can use
        // first + s + 1 without wrapping.
        for (int s = 0; s <= kSegments; ++s)
        {
            const float longitude = float(s) / float(kSegments) * 2.0f * kPi;
            const float x = std::cos(longitude), z = std::sin(longitude);
            builder.Vertex(Vector3f(0.5f * x, y, 0.5f * z), normal, Vector2f(0.5f + 0.5f * x, 0.5f + 0.5f * z));
        }
        for (int s = 0; s < kSegments; ++s)
            builder.Triangle(centre, first + s, first + s + 1);
    }
}
// The light volumes: a sphere of 20 faces (icosahedron) or, subdivided twice, of 320 (icosphere),
// each scaled so that its faces just enclose the unit sphere; flat-shaded faces.
void LightSphere(Builder& builder, int subdivisions)
{
    // The golden ratio, about 1.618. The twelve points below are the corners of a regular
    // icosahedron, all equally far from the origin.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3f> points = {{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                    {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<int> faces = {0, 11, 5, 0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                              4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4, 2, 3, 2, 6, 3,
                              6, 8,  3, 8,  9, 4, 9, 5, 2, 4, 11, 6, 2,  10, 8, 6, 7, 9, 8, 1};
    for (Vector3f& p : points)
        p = Normalize(p);
    // Each level splits a face into four: 20, then 80, then 320.
    for (int level = 0; level < subdivisions; ++level)
    {
        std::vector<int> finer;
        for (size_t f = 0; f + 2 < faces.size(); f += 3)
        {
            int mid[3];
            for (int e = 0; e < 3; ++e)
            {
                // The middle of an edge is pushed out onto the unit sphere. Neighbouring faces
                // each add their own copy, which is fine because vertices are emitted per face in
                // the end.
                points.push_back(Normalize(points[faces[f + e]] + points[faces[f + (e + 1) % 3]]));
                mid[e] = static_cast<int>(points.size() - 1);
            }
            const int a = faces[f], b = faces[f + 1], c = faces[f + 2];
            // mid[0], mid[1] and mid[2] lie on the edges ab, bc and ca. The three corner triangles
            // come first, then the middle one.
            finer.insert(finer.end(), {a, mid[0], mid[2], b, mid[1], mid[0], c, mid[2], mid[1], mid[0], mid[1], mid[2]});
        }
        faces.swap(finer);
    }
    float inner = 1.0f;
    for (size_t f = 0; f + 2 < faces.size(); f += 3)
    {
        const Vector3f& a = points[faces[f]];
        const Vector3f normal = Normalize(Cross(points[faces[f + 1]] - a, points[faces[f + 2]] - a));
        // The dot product is the distance of the face's plane from the origin. The smallest one
        // decides the scale: dividing by it moves the nearest face out to distance 1. For the
        // icosahedron it is about 0.795, which puts the corners at about 1.258.
        inner = std::min(inner, std::fabs(Dot(normal, a)));
    }
    for (size_t f = 0; f + 2 < faces.size(); f += 3)
    {
        const Vector3f a = points[faces[f]] / inner, b = points[faces[f + 1]] / inner, c = points[faces[f + 2]] / inner;
        // The direction of the face's middle points outwards, which also makes Triangle wind the
        // face outwards.
        const Vector3f normal = Normalize(a + b + c);
        builder.Triangle(builder.Vertex(a, normal, Vector2f(0, 0)), builder.Vertex(b, normal, Vector2f(1, 0)),
                         builder.Vertex(c, normal, Vector2f(0, 1)));
    }
}

// A spot light's volume: the apex at the origin, the square base at z = 1 over x, y in [-1, 1].
void LightPyramid(Builder& builder)
{
    const Vector3f apex(0, 0, 0);
    const Vector3f base[4] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    // Each side adds the apex again, because the four sides need different normals there.
    for (int side = 0; side < 4; ++side)
    {
        const Vector3f& b = base[side];
        const Vector3f& c = base[(side + 1) % 4];
        // Away from a point inside (on the axis, half way up).
        const Vector3f cross = Normalize(Cross(b - apex, c - apex));
        const Vector3f normal = Dot(cross, (apex + b + c) / 3.0f - Vector3f(0, 0, 0.5f)) < 0 ? -cross : cross;
        builder.Triangle(builder.Vertex(apex, normal, Vector2f(0.5f, 0.5f)), builder.Vertex(b, normal, Vector2f(0, 0)),
                         builder.Vertex(c, normal, Vector2f(1, 0)));
    }
    const Vector3f back(0, 0, 1);
    int32_t corners[4];
    // Maps x and y from [-1, 1] to [0, 1]: the corner (-1, 1) gets the coordinates (0, 1).
    for (int k = 0; k < 4; ++k)
        corners[k] = builder.Vertex(base[k], back, Vector2f(0.5f + 0.5f * base[k].x, 0.5f + 0.5f * base[k].y));
    builder.Quad(corners[0], corners[1], corners[2], corners[3]);
}
} // namespace

bool BuildPrimitiveMesh(Mesh& mesh, std::string_view name)
{
    Builder builder;
    if (name == "Cube.fbx")
        Cube(builder);
    else if (name == "Sphere.fbx" || name == "New-Sphere.fbx")
        Capsule(builder, 0.0f);
    else if (name == "Capsule.fbx" || name == "New-Capsule.fbx")
        Capsule(builder, 0.5f);
    else if (name == "Cylinder.fbx" || name == "New-Cylinder.fbx")
        Cylinder(builder);
    else if (name == "Plane.fbx" || name == "New-Plane.fbx")
        Grid(builder, 11, 11, [](float u, float v, Vector3f& position, Vector3f& normal) {
            // A 10 by 10 square centred on the origin, made of 10 x 10 quads and facing up.
            position = Vector3f(u * 10.0f - 5.0f, 0, v * 10.0f - 5.0f);
            normal = Vector3f(0, 1, 0);
        });
    else if (name == "Quad.fbx")
        Grid(builder, 2, 2, [](float u, float v, Vector3f& position, Vector3f& normal) {
            // A unit square facing -z. The grid's own order would face +z, so Triangle swaps both
            // halves.
            position = Vector3f(u - 0.5f, v - 0.5f, 0);
            normal = Vector3f(0, 0, -1);
        });
    else if (name == "icosahedron.fbx")
        LightSphere(builder, 0);
    else if (name == "icosphere.fbx")
        LightSphere(builder, 2);
    else if (name == "pyramid.fbx")
        LightPyramid(builder);
    else
        return false;
    // Reached only for a known name, so the mesh keeps its contents when false is returned.
    builder.Into(mesh);
    return true;
}
