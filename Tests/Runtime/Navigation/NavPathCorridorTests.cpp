/*
 * Exercises the corridor, which is the list of polygons between an agent's position and its
 * target, and the boundary, which is the set of walls close to the agent. The splice functions are
 * tried first on plain number lists; tracking, shortcuts and links then use the same corridor
 * operations on a real grid mesh. A corridor is cleared and given its mesh by Init, placed by
 * Reset, handed a path by Assign, and freed by Release. Path queries are passed in with each call,
 * so one query can serve several corridors.
 */
#include "Runtime/Navigation/NavLocalBoundary.h"
#include "Runtime/Navigation/NavPathCorridor.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace NavTest;

// Lets a unique_ptr own a query, which has to be freed through its own Destroy. The tests declare
// the query after the mesh, so it is destroyed first, while the mesh it was created on still
// exists.
struct CorridorQueryDeleter
{
    void operator()(NavPathQuery* query) const { NavPathQuery::Destroy(query); }
};
using CorridorQueryPtr = std::unique_ptr<NavPathQuery, CorridorQueryDeleter>;

// Copies the polygons, because the corridor's own list changes with the next tracking call.
std::vector<NavPolyRef> PolygonsOf(const NavPathCorridor& corridor)
{
    return std::vector<NavPolyRef>(corridor.GetPolygons(), corridor.GetPolygons() + corridor.GetCount());
}

// A visited list is joined at the last polygon it shares with the path. At the start, {1, 7, 8} on
// {1, 2, 3} shares 1, so the rest goes in front in reverse, giving {8, 7, 1, 2, 3}. At the end,
// {3, 4, 5} shares 3 and 4, 5 are appended. A shortcut goes in unreversed: {1, 9, 4} replaces
// everything up to 4.
TEST(NavPathCorridor, SplicesMergeVisitedPolygonsAndShortcutsAtTheirEnds)
{
    // Polygons as plain numbers.
    const struct
    {
        const char* name;
        // The three splices have the same signature, so a pointer to the function lets one loop
        // run them all.
        int (*splice)(NavPolyRef*, int, int, const NavPolyRef*, int);
        std::vector<NavPolyRef> path, list;
        int capacity;
        std::vector<NavPolyRef> result;
    } cases[] = {
        {"start moved forward", NavPathCorridor::SpliceVisitedAtStart, {1, 2, 3, 4}, {1, 2}, 8, {2, 3, 4}},
        {"start moved off the path", NavPathCorridor::SpliceVisitedAtStart, {1, 2, 3}, {1, 7, 8}, 8, {8, 7, 1, 2, 3}},
        {"start moved, truncated", NavPathCorridor::SpliceVisitedAtStart, {1, 2, 3}, {1, 7, 8}, 4, {8, 7, 1, 2}},
        {"start list shares nothing", NavPathCorridor::SpliceVisitedAtStart, {1, 2, 3}, {7, 8}, 8, {1, 2, 3}},
        {"end moved on", NavPathCorridor::SpliceVisitedAtEnd, {1, 2, 3}, {3, 4, 5}, 8, {1, 2, 3, 4, 5}},
        {"end moved back", NavPathCorridor::SpliceVisitedAtEnd, {1, 2, 3}, {3, 2}, 8, {1, 2}},
        {"end moved, truncated", NavPathCorridor::SpliceVisitedAtEnd, {1, 2, 3}, {3, 4, 5}, 4, {1, 2, 3, 4}},
        {"end list shares nothing", NavPathCorridor::SpliceVisitedAtEnd, {1, 2, 3}, {7}, 8, {1, 2, 3}},
        {"shortcut", NavPathCorridor::SpliceShortcutAtStart, {1, 2, 3, 4, 5}, {1, 9, 4}, 8, {1, 9, 4, 5}},
        {"shortcut to the first", NavPathCorridor::SpliceShortcutAtStart, {1, 2, 3}, {1, 9}, 8, {1, 2, 3}},
        {"shortcut sharing nothing", NavPathCorridor::SpliceShortcutAtStart, {1, 2, 3}, {7, 8}, 8, {1, 2, 3}},
    };
    for (const auto& test : cases)
    {
        std::vector<NavPolyRef> path = test.path;
        // The splice works in place and may lengthen the path, so the buffer is made larger than
        // any capacity in the table. The count it returns then cuts off the unused tail.
        path.resize(16);
        const int count = test.splice(path.data(), static_cast<int>(test.path.size()), test.capacity, test.list.data(),
                                      static_cast<int>(test.list.size()));
        path.resize(static_cast<size_t>(count));
        EXPECT_EQ(path, test.result) << test.name;
    }
}

TEST(NavPathCorridor, TrackingMovesTheEndsAlongTheSurface)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    CorridorQueryPtr query(NavPathQuery::Create(mesh.get(), 64));
    const NavQueryFilter filter = OpenFilter();
    NavPathCorridor corridor;
    corridor.Clear();
    ASSERT_TRUE(corridor.Init(mesh.get(), 16));
    const float start[3] = {2, 0, 3};
    // Puts the corridor at one polygon and one point. Assign takes only a target and a path, so
    // the position has to be set here, in the path's first polygon.
    corridor.Reset(Ref(1, 0, 0), start);
    EXPECT_EQ(corridor.GetFlags(), NavPathCorridor::kValid);
    EXPECT_FALSE(corridor.IsStale());
    const NavPolyRef path[] = {Ref(1, 0, 0), Ref(1, 0, 1), Ref(1, 1, 0)};
    const float target[3] = {18, 0, 4};
    corridor.Assign(target, path, 3, false);

    // Straight above: nothing happens, not even the height.
    const float above[3] = {2, 5, 3};
    corridor.TrackPosition(above, *query, filter);
    // Only y differs from the current position, and movement is judged on the ground plane, so the
    // height of 5 is ignored and the path keeps its three polygons.
    EXPECT_EQ(corridor.GetPosition()[1], 0);
    EXPECT_EQ(corridor.GetCount(), 3);
    // Into the second polygon: the first drops off.
    const float moved[3] = {7, 0, 3};
    corridor.TrackPosition(moved, *query, filter);
    // The first quad ends at x = 5, so x = 7 lies in the second, and the slide's visited list is
    // spliced in at the start of the path.
    EXPECT_EQ(PolygonsOf(corridor), (std::vector<NavPolyRef>{Ref(1, 0, 1), Ref(1, 1, 0)}));
    EXPECT_FLOAT_EQ(corridor.GetPosition()[0], 7);
    // The target moves on into the quad above it.
    const float newTarget[3] = {18, 0, 7};
    corridor.TrackTarget(newTarget, *query, filter);
    // The start of the path is untouched; the polygon entered is added behind the old last one.
    EXPECT_EQ(PolygonsOf(corridor), (std::vector<NavPolyRef>{Ref(1, 0, 1), Ref(1, 1, 0), Ref(1, 1, 1)}));
    EXPECT_FLOAT_EQ(corridor.GetTarget()[2], 7);
    // Tracking the target to itself still slides and reads the height.
    corridor.TrackTarget(corridor.GetTarget(), *query, filter);
    EXPECT_EQ(corridor.GetCount(), 3);
    EXPECT_FLOAT_EQ(corridor.GetTarget()[1], 0);

    // The mesh's connections change: the path is stale.
    mesh->SetConnectionCostOverride(Ref(1, 1, 2), 3);
    // The changed connection is not on this corridor's path. Staleness follows changes to the mesh
    // as a whole, so it means that the path should be checked, not that it is broken.
    EXPECT_TRUE(corridor.IsStale());
    corridor.SetStale(false);
    EXPECT_FALSE(corridor.IsStale());
    corridor.SetStale(true);
    EXPECT_TRUE(corridor.IsStale());
    // A slide that cannot start clears the valid flag.
    NavQueryFilter none = filter;
    // An empty mask lets no polygon through, not even the one the corridor stands on.
    none.includeMask = 0;
    corridor.TrackPosition(start, *query, none);
    // Tested as a bit because other flags may be set by now, unlike the exact comparison right
    // after the first Reset.
    EXPECT_EQ(corridor.GetFlags() & NavPathCorridor::kValid, 0);
    corridor.Reset(0, start);
    EXPECT_EQ(corridor.GetFlags(), NavPathCorridor::kValid) << "reset to polygon 0 is still valid";
    corridor.Release();
}

TEST(NavPathCorridor, CornersShortcutsAndLinks)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    CorridorQueryPtr query(NavPathQuery::Create(mesh.get(), 64));
    const NavQueryFilter filter = OpenFilter();
    NavPathCorridor corridor;
    corridor.Clear();
    ASSERT_TRUE(corridor.Init(mesh.get(), 16));
    const float start[3] = {1, 0, 14};
    corridor.Reset(Ref(1, 2, 0), start);
    // Around the corner: (0, 1)'s lower quad, (0, 0)'s right quad, (1, 0)'s lower quad.
    const NavPolyRef path[] = {Ref(1, 2, 0), Ref(1, 0, 1), Ref(1, 1, 0)};
    const float target[3] = {18, 0, 1};
    corridor.Assign(target, path, 3, false);
    // Three floats a point, with the same eight entries in the flags and polygons arrays.
    float points[8 * 3];
    uint8_t flags[8];
    NavPolyRef polygons[8];
    // The start point is dropped: the corners, then the end.
    EXPECT_EQ(corridor.CollectCorners(points, flags, polygons, 8, *query), 3);
    // The two indices of 2 mean different things: points[2] is the z of the first corner, on the
    // tile border at 10, while flags[2] belongs to the third and last point.
    EXPECT_FLOAT_EQ(points[2], 10);
    EXPECT_EQ(flags[2], NavPathQuery::kStraightPathEnd);

    // A search finds no shorter way with one polygon; a ray toward the target cannot reach it.
    NavPathCorridor single;
    single.Clear();
    ASSERT_TRUE(single.Init(mesh.get(), 4));
    single.Reset(Ref(1, 0, 0), start);
    EXPECT_FALSE(single.ShortcutBySearch(*query, filter));
    // The search may change the middle of the path but has to keep its two ends, which the next
    // checks confirm.
    EXPECT_TRUE(corridor.ShortcutBySearch(*query, filter));
    EXPECT_EQ(corridor.GetFirstPolygon(), Ref(1, 2, 0));
    EXPECT_EQ(corridor.GetLastPolygon(), Ref(1, 1, 0));

    // A straight run along the bottom row is shortened by a ray across it.
    const float low[3] = {2, 0, 3};
    corridor.Reset(Ref(1, 0, 0), low);
    // The path wanders up into tile 2 and back. The ray from (2, 3) to (18, 4) stays in the bottom
    // row and visits only the other three polygons, so splicing them in removes the detour.
    const NavPolyRef detour[] = {Ref(1, 0, 0), Ref(1, 2, 0), Ref(1, 0, 1), Ref(1, 1, 0)};
    const float end[3] = {18, 0, 4};
    corridor.Assign(end, detour, 4, false);
    corridor.ShortcutByRay(end, *query, filter);
    EXPECT_EQ(PolygonsOf(corridor), (std::vector<NavPolyRef>{Ref(1, 0, 0), Ref(1, 0, 1), Ref(1, 1, 0)}));

    // Links: the last polygon cannot be entered; one inside cuts the path past it.
    const float a[3] = {2, 0, 2}, b[3] = {7, 0, 8};
    // Makes a link from the first quad to the second one while the test runs; a reference of 0
    // would mean that it could not be added.
    const NavPolyRef link = mesh->AddRuntimeConnection(a, b, 0, 1, 0);
    ASSERT_NE(link, 0u);
    float linkStart[3], linkEnd[3];
    const NavPolyRef last[] = {Ref(1, 0, 0), link};
    corridor.Assign(b, last, 2, false);
    // Nothing follows the link, so entering it would leave the corridor without a polygon. The
    // call refuses and leaves the path of two as it was.
    EXPECT_FALSE(corridor.EnterLink(link, linkStart, linkEnd, *query));
    EXPECT_EQ(corridor.GetCount(), 2);
    const NavPolyRef through[] = {Ref(1, 0, 0), link, Ref(1, 0, 1)};
    corridor.Assign(b, through, 3, false);
    // Both the polygon before the link and the link itself are dropped. The position jumps to the
    // link's far end at x = 7, which lies in the only polygon left.
    EXPECT_TRUE(corridor.EnterLink(link, linkStart, linkEnd, *query));
    EXPECT_EQ(PolygonsOf(corridor), std::vector<NavPolyRef>{Ref(1, 0, 1)});
    EXPECT_FLOAT_EQ(linkStart[0], 2);
    EXPECT_FLOAT_EQ(corridor.GetPosition()[0], 7);
    corridor.Release();
    single.Release();
}

TEST(NavLocalBoundary, KeepsTheEightNearestWallsInOrder)
{
    NavLocalBoundary boundary;
    boundary.Reset();
    // The largest float marks a boundary that has not been collected yet, far from any real
    // position.
    EXPECT_EQ(boundary.GetCentre()[0], 3.4028235e38f);
    // The first eight fill the list; then 2 pushes out 10 and 6 pushes out 9, so a full list gives
    // up its farthest wall for a nearer one.
    const float distances[] = {9, 3, 7, 1, 10, 5, 3, 8, 2, 6};
    for (int i = 0; i < 10; ++i)
    {
        // The x of the segment is the order of insertion, which tells the two walls at distance 3
        // apart: one has x = 1, the other x = 6.
        const float segment[6] = {float(i), 0, 0, float(i), 0, 1};
        boundary.InsertWall(distances[i], segment);
    }
    ASSERT_EQ(boundary.GetWallCount(), 8);
    const float expected[] = {1, 2, 3, 3, 5, 6, 7, 8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(boundary.GetWall(i).distanceSq, expected[i]) << i;
    // Of equal distances the later one comes first.
    EXPECT_EQ(boundary.GetWall(2).segment[0], 6);
    EXPECT_EQ(boundary.GetWall(3).segment[0], 1);
}

TEST(NavLocalBoundary, RefreshCollectsNearbyWallsAndPortalsTheFilterCloses)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    CorridorQueryPtr query(NavPathQuery::Create(mesh.get(), 0));
    NavQueryFilter filter = OpenFilter();
    NavLocalBoundary boundary;
    boundary.Reset();
    const float position[3] = {2, 0, 5};
    // Range 2: the low-x wall at exactly 2 is kept; the low-z wall is 5 away.
    boundary.Refresh(Ref(1, 0, 0), position, 2.0f, *query, filter);
    ASSERT_EQ(boundary.GetWallCount(), 1);
    // Distances are stored squared, so the wall 2 away reads 4.
    EXPECT_FLOAT_EQ(boundary.GetWall(0).distanceSq, 4);
    EXPECT_FLOAT_EQ(boundary.GetCentre()[0], 2);
    // The twin quad closed to the agent: its shared edge, 3 away, is a wall too.
    mesh->TileAtIndex(0)->polygons[1].flags = 2;
    // The twin quad now has only flag 2, and 2 & 1 is 0, so the filter refuses it and the edge
    // leading to it counts as a wall.
    filter.includeMask = 1;
    boundary.Refresh(Ref(1, 0, 0), position, 3.5f, *query, filter);
    // With a range of 3.5 the closed edge at distance 3 comes in, while the low-z wall at 5 stays
    // out. The low-x wall is nearer and keeps the first place.
    ASSERT_EQ(boundary.GetWallCount(), 2);
    EXPECT_FLOAT_EQ(boundary.GetWall(1).distanceSq, 9);
    EXPECT_FLOAT_EQ(boundary.GetWall(1).segment[0], 5);
    // Polygon 0 is no place on the mesh: the walls of the earlier refresh are dropped and the
    // centre goes back to its reset value, so no old walls remain in use.
    boundary.Refresh(0, position, 3.5f, *query, filter);
    EXPECT_EQ(boundary.GetWallCount(), 0);
    EXPECT_EQ(boundary.GetCentre()[2], 3.4028235e38f);
}
} // namespace
