/*
 * Builds the named built-in meshes with BuildPrimitiveMesh and checks their geometry by properties
 * rather than by vertex lists. The table-driven first test covers size, normals, UVs and winding.
 * The second covers the quad's facing and the refusal of unknown names, and the third checks the
 * light volumes through the planes of their faces. There is no fixture: each test creates, resets
 * and destroys its own meshes.
 */
#include "Runtime/Rendering/PrimitiveMeshes.h"

#include "Runtime/Core/Object.h"
#include "Runtime/Rendering/Mesh.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
struct PrimitiveCase
{
    const char* name;
    // Half the size along each axis, as in an AABB, so the plane's 5 means 10 units across. A zero
    // in y or z marks a flat shape, which skips the check against the centre.
    Vector3f extents;
    // A lower limit and not an exact count, so a finer tessellation still passes.
    float minVertices;
};

// Sizes of the engine's built-in primitives.
const PrimitiveCase kCases[] = {
    {"Cube.fbx", Vector3f(0.5f, 0.5f, 0.5f), 24},       {"New-Sphere.fbx", Vector3f(0.5f, 0.5f, 0.5f), 100},
    {"New-Capsule.fbx", Vector3f(0.5f, 1.0f, 0.5f), 100}, {"New-Cylinder.fbx", Vector3f(0.5f, 1.0f, 0.5f), 50},
    {"New-Plane.fbx", Vector3f(5.0f, 0.0f, 5.0f), 121},   {"Quad.fbx", Vector3f(0.5f, 0.5f, 0.0f), 4},
};

float Near(float a, float b)
{
    return std::fabs(a - b) < 1e-4f;
}
} // namespace

TEST(PrimitiveMeshTest, EachPrimitiveHasItsSizeUnitNormalsAndOutwardFacingTriangles)
{
    for (const PrimitiveCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        ASSERT_TRUE(BuildPrimitiveMesh(*mesh, c.name));
        const uint32_t n = mesh->GetVertexCount();
        EXPECT_GE(float(n), c.minVertices);
        const AABB& bounds = mesh->GetBounds();
        EXPECT_TRUE(Near(bounds.GetCenter().x, 0) && Near(bounds.GetCenter().y, 0) && Near(bounds.GetCenter().z, 0));
        EXPECT_TRUE(Near(bounds.GetExtent().x, c.extents.x)) << bounds.GetExtent().x;
        EXPECT_TRUE(Near(bounds.GetExtent().y, c.extents.y)) << bounds.GetExtent().y;
        EXPECT_TRUE(Near(bounds.GetExtent().z, c.extents.z)) << bounds.GetExtent().z;

        std::vector<Vector3f> positions(n), normals(n);
        std::vector<Vector2f> uvs(n);
        mesh->GetVertices(positions.data());
        mesh->GetNormals(normals.data());
        mesh->GetUV(0, uvs.data());
        for (uint32_t v = 0; v < n; ++v)
        {
            ASSERT_TRUE(Near(Magnitude(normals[v]), 1.0f)) << "vertex " << v;
            ASSERT_TRUE(uvs[v].x >= 0 && uvs[v].x <= 1 && uvs[v].y >= 0 && uvs[v].y <= 1) << "vertex " << v;
        }
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
        ASSERT_FALSE(triangles.empty());
        ASSERT_EQ(triangles.size() % 3, 0u);
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            // The bounds were checked to be centred on the origin, so this corner also serves as
            // the vector from the centre to the face.
            const Vector3f& a = positions[triangles[t]];
            // The cross product of two edges points to the side given by the winding. Its length
            // does not matter, as only the sign of the dot products is used, and the summed
            // normals need no scaling either.
            const Vector3f face = Cross(positions[triangles[t + 1]] - a, positions[triangles[t + 2]] - a);
            const Vector3f along = normals[triangles[t]] + normals[triangles[t + 1]] + normals[triangles[t + 2]];
            // Strictly greater, so a degenerate triangle, whose cross product is zero, fails as
            // well.
            ASSERT_GT(Dot(face, along), 0.0f) << "triangle " << t / 3 << " faces inwards";
            // For the closed shapes the normal also points away from the centre.
            if (c.extents.y > 0 && c.extents.z > 0)
                ASSERT_GE(Dot(face, a), 0.0f) << "triangle " << t / 3;
        }
        DestroyObjectNow(mesh);
    }
}

TEST(PrimitiveMeshTest, TheQuadFacesTheCameraAndOtherNamesAreRefused)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->Reset();
    ASSERT_TRUE(BuildPrimitiveMesh(*mesh, "Quad.fbx"));
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    EXPECT_EQ(triangles.size(), 6u);
    std::vector<Vector3f> normals(4);
    mesh->GetNormals(normals.data());
    EXPECT_EQ(normals[0].z, -1.0f) << "towards a camera looking along +z";
    // Differs from the accepted "Cube.fbx" only in the case of its first letter.
    EXPECT_FALSE(BuildPrimitiveMesh(*mesh, "cube.fbx")) << "names are exact";
    EXPECT_EQ(mesh->GetVertexCount(), 4u) << "a refused name leaves the mesh as it was";
    DestroyObjectNow(mesh);
}

TEST(PrimitiveMeshTest, TheLightVolumesEncloseTheirLightsRangeAndFaceOutwards)
{
    struct Case
    {
        const char* name;
        // The expected triangle count; 320 is 20 * 4 * 4, an icosahedron with each face split in
        // four twice.
        size_t faces;
        bool sphere;
    };
    for (const Case& c : {Case{"icosahedron.fbx", 20, true}, Case{"icosphere.fbx", 320, true},
                          Case{"pyramid.fbx", 6, false}})
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        ASSERT_TRUE(BuildPrimitiveMesh(*mesh, c.name));
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        mesh->GetVertices(positions.data());
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        ASSERT_EQ(triangles.size(), 3 * c.faces);
        // Every face's plane, facing out, at a distance of 1 or more from the centre for the
        // spheres (the nearest exactly 1); the pyramid's sides hold the cone of radius z.
        const Vector3f inside = c.sphere ? Vector3f::zero : Vector3f(0, 0, 0.5f);
        float nearest = 1e9f;
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            const Vector3f& a = positions[triangles[t]];
            // Has to be unit length, because the dot product with a corner is the plane's distance
            // from the origin only then. One corner is enough, as all three lie in the plane.
            const Vector3f normal =
                Normalize(Cross(positions[triangles[t + 1]] - a, positions[triangles[t + 2]] - a));
            // The pyramid is tested from (0, 0, 0.5) because its box starts at z = 0: the origin
            // lies on that boundary, where a face's distance could be 0 and fail the strict
            // comparison.
            EXPECT_GT(Dot(normal, a - inside), 0.0f) << "face " << t / 3 << " faces out";
            // Keeps the smallest face distance. Expecting it to be 1 means that the unit sphere
            // fits inside the volume and touches its nearest face, so the volume is no larger than
            // needed.
            if (c.sphere)
                nearest = std::min(nearest, Dot(normal, a));
        }
        if (c.sphere)
            EXPECT_NEAR(nearest, 1.0f, 1e-4f);
        else
        {
            const AABB& bounds = mesh->GetBounds();
            EXPECT_TRUE(Near(bounds.GetMin().x, -1) && Near(bounds.GetMax().y, 1) && Near(bounds.GetMin().z, 0) &&
                        Near(bounds.GetMax().z, 1));
        }
        DestroyObjectNow(mesh);
    }
}
