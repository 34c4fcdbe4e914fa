/*
 * Checks path searches at two levels: through a queue that hands out integer handles and spreads
 * work over updates, and directly on a query object. The queue tests submit a request, call
 * Advance with a step budget, poll Status and collect with TakeResult, so they pin down when a
 * handle is valid and when its slot is free again. The query tests read one record at a time from
 * text files, run it on the maze mesh and compare chain, cost, wall point or path length with the
 * recorded answer. Each test loads its own mesh, so no state carries over from one to the next.
 */
#include "Runtime/Navigation/NavPathQueue.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace NavTest;

// The maze's references: 2 tile bits, 6 polygon bits; cell (column, row) of tile t is polygon
// row * 8 + column.
NavPolyRef MazeRef(uint32_t slot, uint32_t polygon)
{
    // The salt, 1, sits above the 2 + 6 lower bits. Slot 0, row 7, column 0 is polygon 7 * 8 + 0 =
    // 56, which gives 256 | 0 | 56 = 312. The polygon must stay below 64 or it would spill into
    // the slot bits.
    return (1u << 8) | (slot << 6) | polygon;
}

// `length` (tile, polygon) pairs of a model's line, as maze references.
std::vector<NavPolyRef> ReadMazeChain(std::istream& in, int length)
{
    // A negative length becomes an empty chain; cast straight to size_t it would ask for an
    // enormous vector.
    std::vector<NavPolyRef> chain(static_cast<size_t>(length > 0 ? length : 0));
    for (NavPolyRef& ref : chain)
    {
        uint32_t tile = 0, polygon = 0;
        in >> tile >> polygon;
        // Leaves the stream just past the last pair, where the caller goes on to read the record's
        // expected number.
        ref = MazeRef(tile, polygon);
    }
    return chain;
}

// Null when the fixture is absent, empty or refused by the mesh, so each caller asserts on the
// result before using it.
MeshPtr LoadMaze()
{
    MeshPtr mesh(NavTileMesh::Create());
    const std::vector<uint8_t> set = Fixture("maze.bin");
    if (mesh == nullptr || set.empty() || mesh->InitializeFromTileSet(set.data(), set.size()) != kNavSuccess)
        return nullptr;
    return mesh;
}

TEST(NavPathQueue, ANinthSubmissionFindsNoSlot)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    NavPathQueue queue;
    ASSERT_TRUE(queue.Init(16, 64, mesh.get()));
    const float a[3] = {2, 0, 3}, b[3] = {18, 0, 4};
    // Handles start at 1 and count up, so submission i gets i + 1. With none taken or advanced,
    // eight requests fill the queue and the ninth gets 0, which is never a live handle.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(queue.Submit(Ref(1, 0, 0), Ref(1, 1, 0), a, b, OpenFilter()), i + 1);
    EXPECT_EQ(queue.Submit(Ref(1, 0, 0), Ref(1, 1, 0), a, b, OpenFilter()), 0);
    // A waiting request reports 0, which is neither success, failure nor in progress; handles that
    // were not issued report failure.
    EXPECT_EQ(queue.Status(1), 0u) << "submitted, not started";
    EXPECT_EQ(queue.Status(0), kNavFailure);
    EXPECT_EQ(queue.Status(99), kNavFailure);
}

TEST(NavPathQueue, AResultIsTakenOnceOrDroppedAfterThreeUpdates)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    NavPathQueue queue;
    ASSERT_TRUE(queue.Init(16, 64, mesh.get()));
    const float a[3] = {2, 0, 3}, b[3] = {18, 0, 4};
    const int32_t taken = queue.Submit(Ref(1, 0, 0), Ref(1, 1, 0), a, b, OpenFilter());
    // The same request twice, so that the only difference between the two is that one result is
    // collected and the other is left to expire.
    const int32_t dropped = queue.Submit(Ref(1, 0, 0), Ref(1, 1, 0), a, b, OpenFilter());
    queue.Advance(100);
    EXPECT_EQ(queue.Status(taken), kNavSuccess);
    EXPECT_EQ(queue.Status(dropped), kNavSuccess);
    NavPolyRef path[8];
    int count = 0;
    uint32_t stamp = 0;
    EXPECT_EQ(queue.TakeResult(taken, path, &count, &stamp, 8), kNavSuccess);
    EXPECT_EQ(std::vector<NavPolyRef>(path, path + count),
              (std::vector<NavPolyRef>{Ref(1, 0, 0), Ref(1, 0, 1), Ref(1, 1, 0)}));
    EXPECT_EQ(stamp, mesh->changeStamp);
    EXPECT_EQ(queue.TakeResult(taken, path, &count, &stamp, 8), kNavFailure) << "taken once";
    // The update that finished the search does not count towards the limit. The result outlives
    // two more updates and is gone after the third, the fourth Advance in all.
    for (int update = 0; update < 2; ++update)
    {
        queue.Advance(100);
        EXPECT_EQ(queue.Status(dropped), kNavSuccess) << update;
    }
    queue.Advance(100);
    EXPECT_EQ(queue.Status(dropped), kNavFailure);
    EXPECT_EQ(queue.TakeResult(dropped, path, &count, &stamp, 8), kNavFailure);
}

TEST(NavPathQueue, ALongSearchSpansUpdatesWhileTheOthersWait)
{
    MeshPtr mesh = LoadMaze();
    ASSERT_NE(mesh, nullptr);
    NavPathQueue queue;
    // The 300 leaves room for the 256-cell path; the grid tests get by with 16 because their path
    // has three polygons.
    ASSERT_TRUE(queue.Init(300, 512, mesh.get()));
    // From the first cell to the serpentine's end, row 7's low-x cell: all 256 cells in a row.
    const float a[3] = {0.5f, 0, 0.5f}, b[3] = {0.5f, 0, 9.5f};
    const int32_t longSearch = queue.Submit(MazeRef(0, 0), MazeRef(0, 56), a, b, OpenFilter());
    // Runs from cell 0 to its neighbour, so the result holds more than one cell and can overflow
    // the one-entry buffer used at the end.
    const int32_t waiting = queue.Submit(MazeRef(0, 0), MazeRef(0, 1), a, a, OpenFilter());
    // Two updates of 100 steps do not cover 256 cells. The third brings the total to 300, which
    // finishes the long search and leaves enough for the short one.
    queue.Advance(100);
    EXPECT_EQ(queue.Status(longSearch), kNavInProgress);
    EXPECT_EQ(queue.Status(waiting), 0u);
    queue.Advance(100);
    EXPECT_EQ(queue.Status(longSearch), kNavInProgress);
    EXPECT_EQ(queue.Status(waiting), 0u);
    // Invalidating does not stop the search or fail its result; the path still arrives, but with a
    // stamp of 0 in place of the mesh's.
    queue.Invalidate(longSearch);
    queue.Advance(100);
    EXPECT_EQ(queue.Status(longSearch), kNavSuccess);
    EXPECT_EQ(queue.Status(waiting), kNavSuccess) << "its turn came once the budget was left over";
    NavPolyRef path[300];
    int count = 0;
    // Starts at a value other than 0, so the 0 expected below must have been written by
    // TakeResult.
    uint32_t stamp = 9;
    EXPECT_EQ(queue.TakeResult(longSearch, path, &count, &stamp, 300), kNavSuccess);
    EXPECT_EQ(count, 256);
    EXPECT_EQ(stamp, 0u) << "invalidated while it searched";
    EXPECT_EQ(path[count - 1], MazeRef(0, 56));
    // A result longer than the caller's buffer: what fits.
    EXPECT_EQ(queue.TakeResult(waiting, path, &count, &stamp, 1), kNavSuccess);
    EXPECT_EQ(count, 1);
}

// The handle counter runs through every int32 but 0, one submission each: past INT32_MAX comes
// INT32_MIN, past -1 comes 1. A negative handle is a handle like any other. Its 2^32 submissions
// take a minute or so, so it runs only under the long label (CMakeLists.txt).
TEST(NavPathQueue, DISABLED_HandlesRunThroughEveryValueButZeroAndWrapToOne)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    NavPathQueue queue;
    ASSERT_TRUE(queue.Init(16, 64, mesh.get()));
    const float a[3] = {2, 0, 3}, b[3] = {18, 0, 4};
    const NavQueryFilter filter = OpenFilter();
    NavPolyRef path[1];
    int count = 0;
    uint32_t stamp = 0;
    uint32_t expected = 1;
    // Runs 2^32 - 1 times, once for each nonzero 32-bit value. The unsigned counter passes
    // 2147483647 without signed overflow, and its next value, 2147483648, reads as INT32_MIN after
    // the cast.
    for (uint64_t i = 0; i < (uint64_t{1} << 32) - 1; ++i, ++expected)
    {
        const int32_t handle = queue.Submit(Ref(1, 0, 0), Ref(1, 1, 0), a, b, filter);
        // FAIL returns from the test, so a wrong handle ends the run at once instead of reporting
        // billions of follow-on errors.
        if (handle != static_cast<int32_t>(expected))
            FAIL() << "submission " << i << " got " << handle << ", not " << static_cast<int32_t>(expected);
        // Only the values on either side of the sign change and the last one before the wrap are
        // searched to the end; doing so for each handle would make the loop far slower.
        if (handle == INT32_MAX || handle == INT32_MIN || handle == -1)
        {
            EXPECT_EQ(queue.Status(handle), 0u) << handle << " submitted, not started";
            queue.Advance(100);
            EXPECT_EQ(queue.Status(handle), kNavSuccess) << handle;
        }
        // Taking a request frees its slot even when no update has started it. Without this call
        // the queue would be full after eight rounds.
        if (queue.TakeResult(handle, path, &count, &stamp, 1) != kNavSuccess)
            FAIL() << "handle " << handle << " was not taken";
    }
    EXPECT_EQ(expected, 0u) << "every value but 0 was issued once";
    const int32_t wrapped = queue.Submit(Ref(1, 0, 0), Ref(1, 1, 0), a, b, filter);
    EXPECT_EQ(wrapped, 1);
    queue.Advance(100);
    EXPECT_EQ(queue.Status(wrapped), kNavSuccess);
    EXPECT_EQ(queue.Status(0), kNavFailure);
}
} // namespace

namespace
{
// Searches through the maze against the Python model's chains and their portal-clamp costs.
TEST(NavPathQuery, MazeSearchesFindTheModelsChainAtItsCost)
{
    MeshPtr mesh = LoadMaze();
    ASSERT_NE(mesh, nullptr);
    // Declared after the mesh, so it is destroyed first and never outlives the mesh it was created
    // on.
    std::unique_ptr<NavPathQuery, void (*)(NavPathQuery*)> query(NavPathQuery::Create(mesh.get(), 512),
                                                                  NavPathQuery::Destroy);
    std::ifstream file(std::string(TestDataFolder()) + "/NavigationReference/MazeCases.txt");
    const NavQueryFilter filter = OpenFilter();
    int cases = 0;
    uint32_t startTile, startPolygon, endTile, endPolygon;
    float sx, sz, ex, ez;
    int length;
    // An unreadable file or a record cut short ends the loop quietly, which is why the number of
    // cases is checked afterwards.
    while (file >> startTile >> startPolygon >> sx >> sz >> endTile >> endPolygon >> ex >> ez >> length)
    {
        const std::vector<NavPolyRef> chain = ReadMazeChain(file, length);
        double cost = 0;
        file >> cost;
        const float start[3] = {sx, 0, sz}, end[3] = {ex, 0, ez};
        ASSERT_EQ(query->BeginPathSearch(MazeRef(startTile, startPolygon), MazeRef(endTile, endPolygon), start, end,
                                         filter),
                  kNavInProgress);
        int done = 0;
        // 1 << 20 is 1048576 steps, far more than the maze's 256 cells need, so one call must
        // finish the search.
        ASSERT_EQ(query->StepPathSearch(1 << 20, &done), kNavSuccess);
        NavPolyRef path[300];
        int count = 0;
        ASSERT_EQ(query->EndPathSearch(path, &count, 300), kNavSuccess);
        EXPECT_EQ(std::vector<NavPolyRef>(path, path + count), chain) << "case " << cases;
        // The end node is still in the query's pool after EndPathSearch. Its cost is the whole
        // path's, so it is read here, before the next case begins a new search.
        const NavSearchNode* last = query->GetMainPool().Find(MazeRef(endTile, endPolygon));
        ASSERT_NE(last, nullptr);
        // The tolerance grows with the cost: a path costing 50 may be off by 0.005.
        EXPECT_NEAR(last->cost, cost, 1e-4 * cost) << "case " << cases;
        ++cases;
    }
    EXPECT_EQ(cases, 200);
}
} // namespace

namespace
{
// The nearest wall of the maze against a brute force over every wall edge.
TEST(NavPathQuery, TheNearestWallAgreesWithABruteForceOverTheMazesWalls)
{
    MeshPtr mesh = LoadMaze();
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<NavPathQuery, void (*)(NavPathQuery*)> query(NavPathQuery::Create(mesh.get(), 512),
                                                                  NavPathQuery::Destroy);
    std::ifstream file(std::string(TestDataFolder()) + "/NavigationReference/MazeWallCases.txt");
    const NavQueryFilter filter = OpenFilter();
    uint32_t tile, polygon;
    float x, z, hx, hz, distance;
    int cases = 0;
    while (file >> tile >> polygon >> x >> z >> hx >> hz >> distance)
    {
        const float centre[3] = {x, 0, z};
        // A nonzero start value shows that the call itself writes the 0 expected below.
        uint32_t mask = 9;
        float normal[3], hit[3];
        ASSERT_EQ(query->NearestWall(MazeRef(tile, polygon), centre, filter, &mask, normal, hit), kNavSuccess);
        EXPECT_EQ(mask, 0u);
        EXPECT_NEAR(hit[0], hx, 1e-4) << "case " << cases;
        EXPECT_NEAR(hit[2], hz, 1e-4) << "case " << cases;
        // The distance is worked out again from the hit point, on the ground plane, so it checks
        // the point against the file's third answer as well.
        EXPECT_NEAR(std::hypot(hit[0] - x, hit[2] - z), distance, 1e-4) << "case " << cases;
        ++cases;
    }
    EXPECT_EQ(cases, 300);
}
} // namespace

namespace
{
// Straight paths through short maze chains against the shortest way inside the chain's cells.
TEST(NavPathQuery, StraightPathsAreTheShortestWayInsideTheirCorridor)
{
    MeshPtr mesh = LoadMaze();
    ASSERT_NE(mesh, nullptr);
    // Created with 0 where the searching tests pass 512, since this test only straightens chains
    // read from the file.
    std::unique_ptr<NavPathQuery, void (*)(NavPathQuery*)> query(NavPathQuery::Create(mesh.get(), 0),
                                                                  NavPathQuery::Destroy);
    std::ifstream file(std::string(TestDataFolder()) + "/NavigationReference/MazeCorridorCases.txt");
    uint32_t startTile, startPolygon, endTile, endPolygon;
    float sx, sz, ex, ez;
    int length = 0, cases = 0;
    while (file >> startTile >> startPolygon >> sx >> sz >> endTile >> endPolygon >> ex >> ez >> length)
    {
        const std::vector<NavPolyRef> chain = ReadMazeChain(file, length);
        double shortest = 0;
        file >> shortest;
        const float start[3] = {sx, 0, sz}, end[3] = {ex, 0, ez};
        // Room for 64 points of x, y and z, matching the limit of 64 passed to StraightenPath.
        float points[64 * 3];
        int count = 0;
        ASSERT_EQ(query->StraightenPath(start, end, chain.data(), length, points, nullptr, nullptr, &count, 64),
                  kNavSuccess);
        double walked = 0;
        // Adds up the segments on the x-z plane. For i = 0 that is points[3] - points[0] and
        // points[5] - points[2]; with fewer than two points the sum stays 0.
        for (int i = 0; i + 1 < count; ++i)
            walked += std::hypot(points[i * 3 + 3] - points[i * 3], points[i * 3 + 5] - points[i * 3 + 2]);
        EXPECT_NEAR(walked, shortest, 1e-4) << "case " << cases;
        ++cases;
    }
    EXPECT_EQ(cases, 120);
}
} // namespace
