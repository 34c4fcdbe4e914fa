#include "Runtime/Navigation/NavPathQuery.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace NavTest;

struct SurfaceQueryDeleter
{
    void operator()(NavPathQuery* query) const { NavPathQuery::Destroy(query); }
};
using SurfaceQueryPtr = std::unique_ptr<NavPathQuery, SurfaceQueryDeleter>;

TEST(NavPathQuerySurface, SlidingReachesATargetOnTheSurfaceOrStopsAtTheNearestEdge)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    SurfaceQueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    const NavQueryFilter filter = OpenFilter();
    const struct
    {
        const char* name;
        float start[3], end[3];
        float result[3];
        std::vector<NavPolyRef> visited;
    } cases[] = {
        {"inside the start polygon", {2, 0, 5}, {3, 0, 6}, {3, 0, 6}, {Ref(1, 0, 0)}},
        {"into the next polygon", {2, 0, 5}, {7, 0, 5}, {7, 0, 5}, {Ref(1, 0, 0), Ref(1, 0, 1)}},
        {"beyond the grid's wall", {2, 0, 5}, {-3, 0, 5}, {0, 0, 5}, {Ref(1, 0, 0)}},
    };
    for (const auto& test : cases)
    {
        float result[3];
        NavPolyRef visited[8];
        int count = 0;
        EXPECT_EQ(query->SlideAlongSurface(Ref(1, 0, 0), test.start, test.end, filter, result, visited, &count, 8),
                  kNavSuccess)
            << test.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(result[k], test.result[k], 1e-5) << test.name;
        EXPECT_EQ(std::vector<NavPolyRef>(visited, visited + count), test.visited) << test.name;
    }
    float result[3];
    NavPolyRef visited[1];
    int count = 0;
    const float a[3] = {2, 0, 5}, b[3] = {7, 0, 5};
    EXPECT_EQ(query->SlideAlongSurface(Ref(1, 0, 0), a, b, filter, result, visited, &count, 1),
              kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(query->SlideAlongSurface(0, a, b, filter, result, visited, &count, 1), kNavFailure | kNavInvalidParameter);
    NavQueryFilter none = filter;
    none.includeMask = 0;
    EXPECT_EQ(query->SlideAlongSurface(Ref(1, 0, 0), a, b, none, result, visited, &count, 1), kNavFailure);
}

TEST(NavPathQuerySurface, ARayEndsInsideTheSurfaceOrHitsItsWall)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    SurfaceQueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    const NavQueryFilter filter = OpenFilter();
    float t = 0, hit[3] = {9, 9, 9}, normal[3];
    NavPolyRef path[8];
    int count = 0;
    // Across (0, 0) into (1, 0)'s lower quad, ending there.
    const float a[3] = {2, 0, 3}, b[3] = {18, 0, 4};
    EXPECT_EQ(query->CastRay(Ref(1, 0, 0), a, b, filter, &t, hit, normal, path, &count, 8), kNavSuccess);
    EXPECT_EQ(t, 3.4028235e38f);
    EXPECT_EQ(std::vector<NavPolyRef>(path, path + count),
              (std::vector<NavPolyRef>{Ref(1, 0, 0), Ref(1, 0, 1), Ref(1, 1, 0)}));
    EXPECT_EQ(hit[0], 9) << "no hit position is written";
    // Out through the grid's low-x edge, (0, 0) -> (0, 10): its normal faces the inside.
    const float c[3] = {2, 0, 5}, d[3] = {-3, 0, 5};
    EXPECT_EQ(query->CastRay(Ref(1, 0, 0), c, d, filter, &t, hit, normal, path, &count, 8), kNavSuccess);
    EXPECT_NEAR(t, 0.4f, 1e-6);
    EXPECT_NEAR(hit[0], 0, 1e-6);
    EXPECT_NEAR(hit[2], 5, 1e-6);
    EXPECT_FLOAT_EQ(normal[0], 1);
    EXPECT_FLOAT_EQ(normal[2], 0);
    EXPECT_EQ(count, 1);
    // A polygon the filter closes is a wall.
    mesh->TileAtIndex(0)->polygons[1].flags = 2;
    NavQueryFilter only = filter;
    only.includeMask = 1;
    EXPECT_EQ(query->CastRay(Ref(1, 0, 0), a, b, only, &t, hit, normal, path, &count, 8), kNavSuccess);
    EXPECT_NEAR(hit[0], 5, 1e-5);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(query->CastRay(Ref(1, 0, 0), a, b, filter, &t, hit, normal, path, nullptr, 1),
              kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(query->CastRay(0, a, b, filter, &t, hit, normal, path, &count, 8), kNavFailure | kNavInvalidParameter);
}

TEST(NavPathQuerySurface, ACostedRaySumsLengthTimesAreaCostOrStopsWhereItIsRefused)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    SurfaceQueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    NavQueryFilter filter = OpenFilter();
    filter.areaCost[0] = 2;
    const float a[3] = {2, 0, 3}, b[3] = {18, 0, 4};
    float t = 0, normal[3] = {9, 9, 9}, cost = 0, height = -1;
    uint32_t mask = 7;
    EXPECT_EQ(query->CastCostedRay(Ref(1, 0, 0), a, b, filter, &t, normal, &mask, &cost, &height), kNavSuccess);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(normal[0], 0);
    EXPECT_EQ(normal[2], 0);
    EXPECT_EQ(mask, 0u);
    EXPECT_NEAR(cost, std::sqrt(16.0f * 16 + 1) * 2, 1e-3);
    EXPECT_FLOAT_EQ(height, 0);
    // The ray crosses x = 10 at z 3.5: into (1, 0)'s lower quad, whose portal holds it, not the
    // upper one that the edge's first link leads to. With the lower quad raised to 1 (the upper
    // one then slopes down from it), the height shows which quad the ray ended in.
    NavTile* right = mesh->TileAtIndex(1);
    for (int v = 0; v < right->header->vertexCount; ++v)
        if (right->vertices[v * 3 + 2] < 5.5f)
            right->vertices[v * 3 + 1] = 1.0f;
    EXPECT_EQ(query->CastCostedRay(Ref(1, 0, 0), a, b, filter, &t, normal, &mask, &cost, &height), kNavSuccess);
    EXPECT_NEAR(height, 1.0f, 1e-5);
    for (int v = 0; v < right->header->vertexCount; ++v)
        right->vertices[v * 3 + 1] = 0.0f;
    // Tile (1, 0) refused: the ray stops where it enters, at x = 10.
    for (int i = 0; i < 3; ++i)
        mesh->TileAtIndex(1)->polygons[i].flags = 2;
    filter.includeMask = 1;
    EXPECT_EQ(query->CastCostedRay(Ref(1, 0, 0), a, b, filter, &t, normal, &mask, &cost, nullptr), kNavSuccess);
    EXPECT_NEAR(t, 0.5f, 1e-6);
    EXPECT_EQ(cost, 3.4028235e38f);
    EXPECT_EQ(mask, 2u);
    // Out of the grid: a wall, its normal from the crossed edge.
    const float c[3] = {2, 0, 5}, d[3] = {-3, 0, 5};
    EXPECT_EQ(query->CastCostedRay(Ref(1, 0, 0), c, d, filter, &t, normal, &mask, &cost, nullptr), kNavSuccess);
    EXPECT_NEAR(t, 0.4f, 1e-6);
    EXPECT_NEAR(std::fabs(normal[0]), 1, 1e-6);
    EXPECT_EQ(mask, 0u);
}

TEST(NavPathQuerySurface, WallSegmentsLeaveOutAWholeEdgePortal)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    SurfaceQueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    const NavQueryFilter filter = OpenFilter();
    float segments[16 * 6];
    NavPolyRef refs[16];
    int count = 0;
    // (0, 0)'s quad x 0-5: its low-z and low-x border edges face no tile (walls), its high-z edge
    // is wholly one portal into (0, 1), its high-x edge is internal.
    ASSERT_EQ(query->PolygonWallSegments(Ref(1, 0, 0), filter, segments, refs, &count, 16), kNavSuccess);
    EXPECT_EQ(std::vector<NavPolyRef>(refs, refs + count),
              (std::vector<NavPolyRef>{0, 0, Ref(1, 2, 0), Ref(1, 0, 1)}));
    EXPECT_FLOAT_EQ(segments[0], 5);  // the low-z wall from (5, 0) ...
    EXPECT_FLOAT_EQ(segments[3], 0);  // ... to (0, 0)
    ASSERT_EQ(query->PolygonWallSegments(Ref(1, 0, 0), filter, segments, nullptr, &count, 16), kNavSuccess);
    EXPECT_EQ(count, 2);
    // A portal over part of an edge leaves the rest as wall: (0, 1)'s lower quad's low-z edge
    // meets both quads of (0, 0), 0-127 and 127-255, with no gap.
    ASSERT_EQ(query->PolygonWallSegments(Ref(1, 2, 0), filter, segments, refs, &count, 16), kNavSuccess);
    int portals = 0;
    for (int i = 0; i < count; ++i)
        portals += refs[i] != 0 && mesh->SlotOfRef(refs[i]) == 0;
    EXPECT_EQ(portals, 2);
    EXPECT_EQ(query->PolygonWallSegments(Ref(1, 0, 0), filter, segments, refs, &count, 1),
              kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(query->PolygonWallSegments(0, filter, segments, refs, &count, 16), kNavFailure | kNavInvalidParameter);
    EXPECT_EQ(query->PolygonFlags(0), 0xFFFFu);
    EXPECT_EQ(query->PolygonFlags(Ref(1, 0, 0)), 1u);
    float p[3], q[3];
    EXPECT_TRUE(query->EdgeVertices(Ref(1, 0, 0), 3, p, q));
    EXPECT_FLOAT_EQ(p[0], 5);
    EXPECT_FLOAT_EQ(q[0], 0);
    EXPECT_FALSE(query->EdgeVertices(Ref(1, 0, 0), 4, p, q));
    EXPECT_FALSE(query->EdgeVertices(Ref(2, 0, 0), 0, p, q));
}

TEST(NavPathQuerySurface, LocalPolygonsAreThoseWithinTheRadiusOfTheirPortals)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    SurfaceQueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    const NavQueryFilter filter = OpenFilter();
    NavPolyRef refs[8], parents[8];
    int count = 0;
    const float centre[3] = {4, 0, 8};
    ASSERT_EQ(query->CollectLocalPolygons(Ref(1, 0, 0), centre, 1.5f, filter, refs, parents, &count, 8), kNavSuccess);
    EXPECT_EQ(std::vector<NavPolyRef>(refs, refs + count), (std::vector<NavPolyRef>{Ref(1, 0, 0), Ref(1, 0, 1)}));
    EXPECT_EQ(parents[1], Ref(1, 0, 0));
    ASSERT_EQ(query->CollectLocalPolygons(Ref(1, 0, 0), centre, 2.5f, filter, refs, parents, &count, 8), kNavSuccess);
    // (0, 1)'s lower quad comes in across z = 10, 2 away; nothing else has a portal that near.
    // They come in the order of the start polygon's links: the one into the tile above was made
    // last, at the head of the chain.
    EXPECT_EQ(std::vector<NavPolyRef>(refs, refs + count),
              (std::vector<NavPolyRef>{Ref(1, 0, 0), Ref(1, 2, 0), Ref(1, 0, 1)}));
    EXPECT_EQ(query->CollectLocalPolygons(Ref(1, 0, 0), centre, 2.5f, filter, refs, nullptr, &count, 2),
              kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(query->CollectLocalPolygons(Ref(1, 0, 0), centre, 2.5f, filter, refs, nullptr, &count, 0),
              kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(count, 0);
}

TEST(NavPathQuerySurface, TheNearestWallIsAnEdgeWithNoNeighbourOrOneTheFilterRefuses)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    SurfaceQueryPtr query(NavPathQuery::Create(mesh.get(), 128));
    NavQueryFilter filter = OpenFilter();
    uint32_t mask = 9;
    float normal[3], hit[3];
    const float centre[3] = {2, 0, 5};
    ASSERT_EQ(query->NearestWall(Ref(1, 0, 0), centre, filter, &mask, normal, hit), kNavSuccess);
    EXPECT_EQ(mask, 0u);
    EXPECT_NEAR(hit[0], 0, 1e-6);
    EXPECT_NEAR(hit[2], 5, 1e-6);
    EXPECT_FLOAT_EQ(normal[0], -1);
    // The twin quad refused: the shared edge at x = 5 is nearer, and carries its flags.
    mesh->TileAtIndex(0)->polygons[1].flags = 2;
    filter.includeMask = 1;
    const float near[3] = {4.5f, 0, 5};
    ASSERT_EQ(query->NearestWall(Ref(1, 0, 0), near, filter, &mask, normal, hit), kNavSuccess);
    EXPECT_EQ(mask, 2u);
    EXPECT_NEAR(hit[0], 5, 1e-6);
    EXPECT_EQ(query->NearestWall(Ref(2, 0, 0), near, filter, &mask, normal, hit), kNavFailure);
}
} // namespace
