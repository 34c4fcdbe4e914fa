#include "Runtime/Navigation/NavPathQuery.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace NavTest;

struct QueryDeleter
{
    void operator()(NavPathQuery* query) const { NavPathQuery::Destroy(query); }
};
using QueryPtr = std::unique_ptr<NavPathQuery, QueryDeleter>;

// A search run to its end in one step, and its path.
struct SearchResult
{
    NavStatus begin, step, end;
    std::vector<NavPolyRef> path;
};

SearchResult Search(NavPathQuery& query, NavPolyRef from, NavPolyRef to, const float* a, const float* b,
                    const NavQueryFilter& filter, int max = 16, int budget = 1 << 20)
{
    SearchResult result;
    result.begin = query.BeginPathSearch(from, to, a, b, filter);
    int done = 0;
    result.step = result.begin;
    while (NavStatusInProgress(result.step))
        result.step = query.StepPathSearch(budget, &done);
    NavPolyRef path[64];
    int count = 0;
    result.end = query.EndPathSearch(path, &count, max);
    result.path.assign(path, path + count);
    return result;
}

TEST(NavPathQuery, ThePathAlongTheGridFollowsThePolygonsAndStraightensToALine)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    QueryPtr query(NavPathQuery::Create(mesh.get(), 256));
    ASSERT_NE(query, nullptr);
    const NavQueryFilter filter = OpenFilter();
    // Along the lower row: (0, 0)'s two quads, then (1, 0)'s lower quad. The line crosses x = 10
    // at z 3.5, within that portal's 0 to 5.02.
    const float a[3] = {2, 0, 3}, b[3] = {18, 0, 4};
    const SearchResult result = Search(*query, Ref(1, 0, 0), Ref(1, 1, 0), a, b, filter);
    EXPECT_EQ(result.end, kNavSuccess);
    EXPECT_EQ(result.path, (std::vector<NavPolyRef>{Ref(1, 0, 0), Ref(1, 0, 1), Ref(1, 1, 0)}));
    // Each step crosses a link.
    for (size_t i = 0; i + 1 < result.path.size(); ++i)
    {
        float left[3], right[3];
        EXPECT_EQ(query->PortalBetween(result.path[i], result.path[i + 1], left, right, nullptr, nullptr), kNavSuccess);
    }
    // The line stays inside the corridor: the straight path is the start and the end.
    float points[8 * 3];
    uint8_t flags[8];
    NavPolyRef refs[8];
    int count = 0;
    EXPECT_EQ(query->StraightenPath(a, b, result.path.data(), static_cast<int>(result.path.size()), points, flags,
                                    refs, &count, 8),
              kNavSuccess);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(flags[0], NavPathQuery::kStraightPathStart);
    EXPECT_EQ(flags[1], NavPathQuery::kStraightPathEnd);
    EXPECT_EQ(refs[0], Ref(1, 0, 0));
    EXPECT_EQ(refs[1], 0u);
    EXPECT_FLOAT_EQ(points[3], 18);
    EXPECT_FLOAT_EQ(points[5], 4);
}

TEST(NavPathQuery, SearchEdgeCases)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    QueryPtr query(NavPathQuery::Create(mesh.get(), 256));
    const NavQueryFilter filter = OpenFilter();
    const float a[3] = {2, 0, 2}, b[3] = {18, 0, 18};

    // The same polygon at both ends: at once, one polygon.
    SearchResult same = Search(*query, Ref(1, 0, 0), Ref(1, 0, 0), a, a, filter);
    EXPECT_EQ(same.begin, kNavSuccess);
    EXPECT_EQ(same.end, kNavSuccess);
    EXPECT_EQ(same.path, std::vector<NavPolyRef>{Ref(1, 0, 0)});

    // An end the filter closes: the open list runs dry and the path leads as near as it got.
    NavQueryFilter closed = filter;
    closed.includeMask = 1;
    mesh->TileAtIndex(3)->polygons[1].flags = 2;
    SearchResult unreachable = Search(*query, Ref(1, 0, 0), Ref(1, 3, 1), a, b, closed);
    EXPECT_EQ(unreachable.step, kNavSuccess);
    EXPECT_EQ(unreachable.end, kNavSuccess | kNavPartialResult);
    ASSERT_FALSE(unreachable.path.empty());
    EXPECT_EQ(unreachable.path.front(), Ref(1, 0, 0));
    EXPECT_NE(unreachable.path.back(), Ref(1, 3, 1));
    // Partial and past the buffer: both details, and exactly max references.
    ASSERT_GT(unreachable.path.size(), 1u);
    const int shorter = static_cast<int>(unreachable.path.size()) - 1;
    SearchResult partialCut = Search(*query, Ref(1, 0, 0), Ref(1, 3, 1), a, b, closed, shorter);
    EXPECT_EQ(partialCut.end, kNavSuccess | kNavPartialResult | kNavBufferTooSmall);
    EXPECT_EQ(partialCut.path,
              std::vector<NavPolyRef>(unreachable.path.begin(), unreachable.path.begin() + shorter));
    mesh->TileAtIndex(3)->polygons[1].flags = 1;

    // A path past the buffer: exactly max references.
    SearchResult cut = Search(*query, Ref(1, 0, 0), Ref(1, 3, 1), a, b, filter, 2);
    EXPECT_EQ(cut.end, kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(cut.path.size(), 2u);

    // Bad references and a start the filter excludes.
    EXPECT_EQ(query->BeginPathSearch(0, Ref(1, 0, 0), a, b, filter), kNavFailure | kNavInvalidParameter);
    EXPECT_EQ(query->BeginPathSearch(Ref(2, 0, 0), Ref(1, 0, 0), a, b, filter), kNavFailure | kNavInvalidParameter);
    NavQueryFilter none = filter;
    none.includeMask = 0;
    EXPECT_EQ(query->BeginPathSearch(Ref(1, 0, 0), Ref(1, 3, 1), a, b, none), kNavFailure);
    NavPolyRef path[4];
    int count = 5;
    EXPECT_EQ(query->EndPathSearch(path, &count, 4), kNavFailure);
    EXPECT_EQ(count, 0);
}

TEST(NavPathQuery, ASlicedSearchGivesTheSameResultForEveryBudget)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    QueryPtr query(NavPathQuery::Create(mesh.get(), 256));
    const NavQueryFilter filter = OpenFilter();
    const float a[3] = {2, 0, 8}, b[3] = {17, 0, 12};
    const SearchResult whole = Search(*query, Ref(1, 0, 0), Ref(1, 3, 1), a, b, filter);
    ASSERT_EQ(whole.end, kNavSuccess);
    for (int budget : {1, 7})
    {
        const SearchResult sliced = Search(*query, Ref(1, 0, 0), Ref(1, 3, 1), a, b, filter, 16, budget);
        EXPECT_EQ(sliced.end, whole.end) << budget;
        EXPECT_EQ(sliced.path, whole.path) << budget;
    }
    // Ended while still in progress: the path leads to the best node so far.
    ASSERT_EQ(query->BeginPathSearch(Ref(1, 0, 0), Ref(1, 3, 1), a, b, filter), kNavInProgress);
    int done = 0;
    EXPECT_EQ(query->StepPathSearch(1, &done), kNavInProgress);
    EXPECT_EQ(done, 1);
    NavPolyRef path[8];
    int count = 0;
    EXPECT_EQ(query->EndPathSearch(path, &count, 8), kNavSuccess | kNavPartialResult);
    EXPECT_GE(count, 1);
    EXPECT_EQ(path[0], Ref(1, 0, 0));
}

TEST(NavPathQuery, AGuardedDetourThroughARuntimeConnectionIsTakenWhenItIsCheaper)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    QueryPtr query(NavPathQuery::Create(mesh.get(), 256));
    // Ground (area 0) costs 100, the connection's area 1 costs 1.
    NavQueryFilter filter = OpenFilter();
    filter.areaCost[0] = 100;
    const float start[3] = {2, 0, 2}, end[3] = {12, 0, 18};
    const NavPolyRef connection = mesh->AddRuntimeConnection(start, end, 0, 1, 1);
    ASSERT_NE(connection, 0u);
    const float from[3] = {3, 0, 3}, to[3] = {13, 0, 17};
    const SearchResult result = Search(*query, Ref(1, 0, 0), Ref(1, 3, 0), from, to, filter);
    EXPECT_EQ(result.end, kNavSuccess);
    EXPECT_EQ(result.path, (std::vector<NavPolyRef>{Ref(1, 0, 0), connection, Ref(1, 3, 0)}));
    float left[3], right[3];
    uint8_t fromType = 9, toType = 9;
    EXPECT_EQ(query->PortalBetween(Ref(1, 0, 0), connection, left, right, &fromType, &toType), kNavSuccess);
    EXPECT_EQ(fromType, kNavPolygonGround);
    EXPECT_EQ(toType, kNavPolygonOffMeshConnection);
    EXPECT_FLOAT_EQ(left[0], 2);
    EXPECT_FLOAT_EQ(left[2], 2);
    // The straight path turns at the connection's two ends, the first marked as a connection.
    float points[8 * 3];
    uint8_t flags[8];
    NavPolyRef refs[8];
    int count = 0;
    EXPECT_EQ(query->StraightenPath(from, to, result.path.data(), 3, points, flags, refs, &count, 8), kNavSuccess);
    ASSERT_EQ(count, 4);
    const uint8_t expectedFlags[] = {NavPathQuery::kStraightPathStart, NavPathQuery::kStraightPathOffMeshConnection, 0,
                                     NavPathQuery::kStraightPathEnd};
    const float expectedX[] = {3, 2, 12, 13};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(flags[i], expectedFlags[i]) << i;
        EXPECT_FLOAT_EQ(points[i * 3], expectedX[i]) << i;
    }
    EXPECT_EQ(refs[1], connection);
    EXPECT_TRUE(query->CanEnter(connection, filter));
    EXPECT_FLOAT_EQ(query->AreaCost(connection, filter), 1);
    mesh->SetConnectionCostOverride(connection, 4);
    EXPECT_FLOAT_EQ(query->AreaCost(connection, filter), 4);
    EXPECT_FLOAT_EQ(query->AreaCost(Ref(3, 3, 3), filter), 3.4028235e38f);
}

TEST(NavPathQuery, StraighteningAOnePolygonPathGivesItsEnds)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    QueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    const NavPolyRef path[] = {Ref(1, 0, 0)};
    const float a[3] = {1, 0, 1}, b[3] = {4, 0, 9};
    float points[4 * 3];
    uint8_t flags[4];
    int count = 0;
    EXPECT_EQ(query->StraightenPath(a, b, path, 1, points, flags, nullptr, &count, 4), kNavSuccess);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(flags[0], NavPathQuery::kStraightPathStart);
    EXPECT_FLOAT_EQ(points[5], 9);
    // The end replaces a start equal to it.
    EXPECT_EQ(query->StraightenPath(a, a, path, 1, points, flags, nullptr, &count, 4), kNavSuccess);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(flags[0], NavPathQuery::kStraightPathEnd);
    // A full buffer says so; no room, no path or a null first reference are refused.
    EXPECT_EQ(query->StraightenPath(a, b, path, 1, points, flags, nullptr, &count, 2), kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(query->StraightenPath(a, b, path, 1, points, flags, nullptr, &count, 0), kNavFailure | kNavInvalidParameter);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(query->StraightenPath(a, b, path, 0, points, flags, nullptr, &count, 4), kNavFailure | kNavInvalidParameter);
    const NavPolyRef nothing[] = {0};
    EXPECT_EQ(query->StraightenPath(a, b, nothing, 1, points, flags, nullptr, &count, 4),
              kNavFailure | kNavInvalidParameter);
}

TEST(NavPathQuery, StraighteningRoundACornerBendsAtIt)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    QueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    // A path that turns: (0, 1)'s lower quad, (0, 0)'s right quad, (1, 0)'s lower quad.
    const NavPolyRef path[] = {Ref(1, 2, 0), Ref(1, 0, 1), Ref(1, 1, 0)};
    const float a[3] = {1, 0, 14}, b[3] = {18, 0, 1};
    float points[8 * 3];
    uint8_t flags[8];
    NavPolyRef refs[8];
    int count = 0;
    EXPECT_EQ(query->StraightenPath(a, b, path, 3, points, flags, refs, &count, 8), kNavSuccess);
    // The portals are the linked parts of their edges, in 255ths: x 5.02-10 at z 10, then z 0-5.02
    // at x 10. The line to the second portal's upper end passes x 5.009 at z 10, outside the
    // first: the string bends at both ends, each corner carrying the polygon after its portal.
    const float end = 10 - 10 * 127.0f / 255.0f;
    ASSERT_EQ(count, 4);
    const float expected[4][3] = {{1, 0, 14}, {end, 0, 10}, {10, 0, end}, {18, 0, 1}};
    const NavPolyRef expectedRefs[] = {Ref(1, 2, 0), Ref(1, 0, 1), Ref(1, 1, 0), 0};
    for (int i = 0; i < 4; ++i)
    {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(points[i * 3 + k], expected[i][k], 1e-5) << i;
        EXPECT_EQ(refs[i], expectedRefs[i]) << i;
    }
    EXPECT_EQ(flags[1], 0);
}

TEST(NavPathQuery, PortalsCoverTheLinkedPartOfAnEdge)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    QueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    float left[3], right[3];
    // (0, 0)'s right quad, edge (10, 10) -> (10, 0), into (1, 0)'s lower quad: 127/255 to 1.
    ASSERT_EQ(query->PortalBetween(Ref(1, 0, 1), Ref(1, 1, 0), left, right, nullptr, nullptr), kNavSuccess);
    EXPECT_FLOAT_EQ(left[0], 10);
    EXPECT_NEAR(left[2], 10 - 10 * 127.0f / 255.0f, 1e-5);
    EXPECT_FLOAT_EQ(right[2], 0);
    // Inside a tile the whole edge.
    ASSERT_EQ(query->PortalBetween(Ref(1, 0, 0), Ref(1, 0, 1), left, right, nullptr, nullptr), kNavSuccess);
    EXPECT_FLOAT_EQ(left[2], 10);
    EXPECT_FLOAT_EQ(right[2], 0);
    // A baked connection from its landing polygon: its end vertex on that side.
    ASSERT_EQ(query->PortalBetween(Ref(1, 1, 1), Ref(1, 1, 2), left, right, nullptr, nullptr), kNavSuccess);
    EXPECT_FLOAT_EQ(left[0], 17);
    EXPECT_EQ(query->PortalBetween(Ref(1, 0, 0), Ref(1, 3, 1), left, right, nullptr, nullptr),
              kNavFailure | kNavInvalidParameter)
        << "not linked";
    EXPECT_EQ(query->PortalBetween(Ref(1, 0, 0), Ref(3, 3, 1), left, right, nullptr, nullptr),
              kNavFailure | kNavInvalidParameter);
}

TEST(NavPathQuery, NearestPolygonAndPointsFindTheSurface)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    QueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    const NavQueryFilter filter = OpenFilter();
    const struct
    {
        float centre[3], extents[3];
        NavPolyRef ref;
        float point[3];
    } cases[] = {
        {{3, 0.5f, 4}, {1, 1, 1}, Ref(1, 0, 0), {3, 0, 4}},
        {{13, -0.5f, 16}, {1, 1, 1}, Ref(1, 3, 0), {13, 0, 16}},
        // From beyond the grid's edge: the nearest border point of the tile across.
        {{-0.5f, 0, 12}, {2, 1, 2}, Ref(1, 2, 0), {0, 0, 12}},
        // Without a bounds tree every polygon of the centre's tile is a candidate, whatever the box.
        {{3, 5, 4}, {1, 1, 1}, Ref(1, 0, 0), {3, 0, 4}},
        // With one, a box above the surface covers no polygon.
        {{3, 5, 14}, {1, 1, 1}, 0, {0, 0, 0}},
        {{-30, 0, 4}, {1, 1, 1}, 0, {0, 0, 0}},
    };
    for (const auto& test : cases)
    {
        NavPolyRef ref = 99;
        float point[3];
        query->NearestPolygon(test.centre, test.extents, filter, &ref, point);
        EXPECT_EQ(ref, test.ref) << test.centre[0] << ", " << test.centre[2];
        if (ref == 0)
            continue;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(point[k], test.point[k], 1e-5) << test.centre[0] << ", " << test.centre[2];
    }
    // A huge box is searched only where tiles are.
    const float centre[3] = {5, 0, 5}, huge[3] = {1e30f, 1, 1e30f};
    NavPolyRef ref = 0;
    float point[3];
    query->NearestPolygon(centre, huge, filter, &ref, point);
    EXPECT_EQ(ref, Ref(1, 0, 0));

    float out[3];
    const float inside[3] = {3, 7, 4};
    EXPECT_EQ(query->NearestPointOnPolygon(Ref(1, 0, 0), inside, out), kNavSuccess);
    EXPECT_FLOAT_EQ(out[1], 0);
    const float beside[3] = {-2, 3, 4};
    EXPECT_EQ(query->NearestPointOnPolygonBorder(Ref(1, 0, 0), beside, out), kNavSuccess);
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(out[1], 0) << "the border point is interpolated on the edge, with no height step";
    // A baked connection gives its nearer end.
    const float nearEnd[3] = {16, 0, 9};
    EXPECT_EQ(query->NearestPointOnPolygon(Ref(1, 1, 2), nearEnd, out), kNavSuccess);
    EXPECT_FLOAT_EQ(out[0], 17);
    float height = -1;
    EXPECT_EQ(query->PolygonHeight(Ref(1, 1, 2), nearEnd, &height), kNavSuccess);
    EXPECT_FLOAT_EQ(height, 0);
    EXPECT_EQ(query->PolygonHeight(Ref(3, 1, 0), nearEnd, &height), kNavFailure | kNavInvalidParameter);
}

TEST(NavPathQuery, AHugeBoxOverTilesFarApartIsSearchedOnlyInTheCellsThatHoldThem)
{
    // Tiles (0, 0) and (10^6, 10^6): a box over both spans 10^12 cells, of which two hold a tile.
    const std::vector<uint8_t> set = Fixture("far_set.bin");
    MeshPtr mesh(NavTileMesh::Create());
    ASSERT_TRUE(!set.empty() && mesh != nullptr);
    ASSERT_EQ(mesh->InitializeFromTileSet(set.data(), set.size()), kNavSuccess);
    QueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    const NavQueryFilter filter = OpenFilter();
    const float huge[3] = {1e30f, 1, 1e30f};
    const struct
    {
        const char* what;
        float centre[3];
        int slot;
        float point[3];
    } cases[] = {
        {"in the first tile", {3, 0, 4}, 0, {3, 0, 4}},
        {"in the far tile", {1e7f + 3, 0, 1e7f + 4}, 1, {1e7f + 3, 0, 1e7f + 4}},
        {"between them, nearer the first", {3e6f, 0, 3e6f}, 0, {10, 0, 10}},
        {"between them, nearer the far one", {7e6f, 0, 7e6f}, 1, {1e7f, 0, 1e7f}},
    };
    for (const auto& c : cases)
    {
        NavPolyRef ref = 0;
        float point[3];
        query->NearestPolygon(c.centre, huge, filter, &ref, point);
        ASSERT_NE(ref, 0u) << c.what;
        EXPECT_EQ(ref & ~NavPolyRef{7}, mesh->TileRefOf(mesh->TileAtIndex(c.slot))) << c.what;
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(point[k], c.point[k]) << c.what;
    }
}

struct FixedHeight : dtHeightQuery
{
    NavStatus GetHeight(const NavTile*, const NavPolygon*, const float*, float* height) const override
    {
        if (height != nullptr)
            *height = 3.5f;
        return kNavSuccess;
    }
};

TEST(NavPathQuery, HeightsComeFromTheHookTheDetailOrTheFan)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    QueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    const float p[3] = {3, 0, 4};
    float height = 0;
    EXPECT_EQ(query->PolygonHeight(Ref(1, 0, 0), p, &height), kNavSuccess);
    EXPECT_FLOAT_EQ(height, 0);
    FixedHeight hook;
    query->SetHeightQuery(&hook);
    EXPECT_EQ(query->PolygonHeight(Ref(1, 0, 0), p, &height), kNavSuccess);
    EXPECT_FLOAT_EQ(height, 3.5f);
    query->SetHeightQuery(nullptr);

    // A height mesh no hook reads: the detail gives nothing, the nearest point takes the fan's
    // height (the tile's vertices raised to 2 here).
    NavTile* tile = mesh->TileAtIndex(0);
    tile->header->flags |= kNavTileHeightMesh;
    for (int v = 0; v < tile->header->vertexCount; ++v)
        tile->vertices[v * 3 + 1] = 2;
    EXPECT_EQ(query->PolygonHeight(Ref(1, 0, 0), p, &height), kNavFailure);
    float out[3];
    EXPECT_EQ(query->NearestPointOnPolygon(Ref(1, 0, 0), p, out), kNavSuccess);
    EXPECT_FLOAT_EQ(out[1], 2);
    EXPECT_EQ(NavPolygonFanHeight(tile, &tile->polygons[0], p, nullptr), kNavFailure | kNavInvalidParameter);
    const float outside[3] = {30, 0, 4};
    EXPECT_EQ(NavPolygonFanHeight(tile, &tile->polygons[0], outside, &height), kNavFailure);
}

TEST(NavPathQuery, AQueryWithoutNodesServesLocalQueriesOnly)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    QueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    ASSERT_NE(query, nullptr);
    const float a[3] = {2, 0, 2};
    EXPECT_EQ(query->BeginPathSearch(Ref(1, 0, 0), Ref(1, 0, 1), a, a, OpenFilter()),
              kNavFailure | kNavInvalidParameter);
    EXPECT_EQ(NavPathQuery::Create(mesh.get(), 70000), nullptr);
    // Pools that cannot be had fail the creation.
    NavFailAllocationsAfter(2);
    EXPECT_EQ(NavPathQuery::Create(mesh.get(), 100), nullptr);
    // Any of the seven arrays of the two node pools and the open list that cannot be had fails the
    // initialisation as out of memory; with all of them the query searches.
    for (int allocations = 0; allocations < 7; ++allocations)
    {
        NavFailAllocationsAfter(allocations);
        EXPECT_EQ(query->Initialize(mesh.get(), 100), kNavFailure | kNavOutOfMemory) << allocations;
    }
    NavFailAllocationsAfter(-1);
    EXPECT_EQ(query->Initialize(mesh.get(), 100), kNavSuccess);
    EXPECT_EQ(query->BeginPathSearch(Ref(1, 0, 0), Ref(1, 0, 1), a, a, OpenFilter()), kNavInProgress);
}

// The nearest polygon of the grid against a brute force over every polygon the query may consider.
TEST(NavPathQuery, NearestPolygonsAgreeWithABruteForceOverTheGrid)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    QueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    std::ifstream file(std::string(TestDataFolder()) + "/NavigationReference/NearestPolygonCases.txt");
    const NavQueryFilter filter = OpenFilter();
    float centre[3], extents[3], expected[3];
    NavPolyRef expectedRef = 0;
    int cases = 0;
    while (file >> centre[0] >> centre[1] >> centre[2] >> extents[0] >> extents[1] >> extents[2] >> expectedRef >>
           expected[0] >> expected[1] >> expected[2])
    {
        NavPolyRef ref = 99;
        float point[3];
        query->NearestPolygon(centre, extents, filter, &ref, point);
        EXPECT_EQ(ref, expectedRef) << "case " << cases << " at " << centre[0] << ", " << centre[2];
        if (ref == expectedRef && ref != 0)
        {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(point[k], expected[k], 1e-4) << "case " << cases;
        }
        ++cases;
    }
    EXPECT_EQ(cases, 300);
}
} // namespace
