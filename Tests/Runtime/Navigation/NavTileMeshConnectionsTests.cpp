/*
 * Checks off-mesh connections on a 2 x 2 grid of tiles: those added at run time and the one baked
 * into tile (1, 0). Adding a connection snaps its ends to polygons, takes a record in the start
 * tile and threads links through the polygons it touches; removing it, resetting, or detaching the
 * start tile has to undo that. The tests read those link chains back and watch the mesh's change
 * stamp, which moves on a successful change and stays put on a refused one. Each test works on a
 * freshly loaded mesh, because the expected references and stamps count from that state.
 */
#include "Runtime/Navigation/NavAlloc.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"

#include "Tests/Support/BuildPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace NavTest;

// (target, edge, side) of every run-time link of a polygon or connection.
using RuntimeLink = std::tuple<NavPolyRef, int, int>;

// Keeps the links in chain order, so comparing the result with a vector checks order as well as
// content. A polygon without run-time links gives an empty vector.
std::vector<RuntimeLink> RuntimeLinks(const NavTileMesh& mesh, NavPolyRef ref)
{
    std::vector<RuntimeLink> links;
    const NavTile* tile = mesh.TileOfRef(ref);
    for (const NavLink* link = mesh.FirstRuntimeLink(tile, ref); link != nullptr; link = mesh.NextRuntimeLink(tile, link))
        links.emplace_back(link->target, link->edge, link->side);
    return links;
}

TEST(NavTileMeshConnections, AConnectionWithinOneTileLinksBothWaysWithSide255)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    // The start is over quad 0 and the end over quad 1 of the same tile. The end floats 0.5 above
    // the ground, and its snapped height is expected to be 0.
    const float start[3] = {2, 0, 2}, end[3] = {7, 0.5f, 8};
    const NavPolyRef ref = mesh->AddRuntimeConnection(start, end, 42, 1, 3);
    // Past the tile's two polygons: record 0.
    ASSERT_EQ(ref, Ref(1, 0, 2));
    EXPECT_EQ(mesh->changeStamp, 2u);
    // The connection's own chain lists the end (edge 1) before the start (edge 0). Each polygon's
    // link back carries the edge number of the end that landed on it.
    EXPECT_EQ(RuntimeLinks(*mesh, ref), (std::vector<RuntimeLink>{{Ref(1, 0, 1), 1, 255}, {Ref(1, 0, 0), 0, 255}}));
    EXPECT_EQ(RuntimeLinks(*mesh, Ref(1, 0, 0)), (std::vector<RuntimeLink>{{ref, 0, 255}}));
    EXPECT_EQ(RuntimeLinks(*mesh, Ref(1, 0, 1)), (std::vector<RuntimeLink>{{ref, 1, 255}}));
    const NavRuntimeOffMeshConnection* connection = mesh->RuntimeConnectionOf(ref);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->side, 255);
    // The last argument, 3, is stored as a bit: 1 << 3 = 8.
    EXPECT_EQ(connection->flags, 1u << 3);
    EXPECT_FLOAT_EQ(connection->radius, 0.5f);
    EXPECT_FLOAT_EQ(connection->snappedEnd[1], 0);
    // A neighbour leaving takes none of it.
    ASSERT_EQ(mesh->DetachTile(Ref(1, 1, 0), nullptr, nullptr), kNavSuccess);
    EXPECT_EQ(RuntimeLinks(*mesh, Ref(1, 0, 1)), (std::vector<RuntimeLink>{{ref, 1, 255}}));
}

TEST(NavTileMeshConnections, ABackLinkIntoANeighbourLeavesWithTheStartTile)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    const float start[3] = {8, 0, 5}, end[3] = {12, 0, 2};
    const NavPolyRef ref = mesh->AddRuntimeConnection(start, end, 1, 1, 0);
    ASSERT_NE(ref, 0u);
    // Side 0 because the end tile is the next one along x.
    EXPECT_EQ(mesh->RuntimeConnectionOf(ref)->side, 0);
    // The end lands on tile (1, 0)'s quad z 0-5, which links back from the opposite side, 4;
    // that quad also holds the baked connection's back link, in its tile's own links.
    EXPECT_EQ(RuntimeLinks(*mesh, Ref(1, 1, 0)), (std::vector<RuntimeLink>{{ref, 1, 4}}));
    // Detaches an uninvolved tile first, to show that the back link goes because its own start
    // tile leaves and not because some tile did.
    ASSERT_EQ(mesh->DetachTile(Ref(1, 2, 0), nullptr, nullptr), kNavSuccess);
    EXPECT_EQ(RuntimeLinks(*mesh, Ref(1, 1, 0)).size(), 1u) << "an unrelated neighbour left";
    ASSERT_EQ(mesh->DetachTile(Ref(1, 0, 0), nullptr, nullptr), kNavSuccess);
    EXPECT_TRUE(RuntimeLinks(*mesh, Ref(1, 1, 0)).empty());
    EXPECT_EQ(mesh->RuntimeConnectionOf(ref), nullptr);
}

TEST(NavTileMeshConnections, ConnectionsThatCannotLandAreRefused)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    // Two cases have an end over no tile and two have one too far from the ground: heights of 2
    // and -1.2 are refused, where the 0.5 of the first test lands.
    const struct
    {
        const char* name;
        float start[3], end[3];
    } cases[] = {
        {"end in a cell with no tile", {18, 0, 5}, {22, 0, 5}},
        {"start outside every tile", {-3, 0, 5}, {2, 0, 5}},
        {"end above the climb", {2, 0, 2}, {7, 2, 8}},
        {"start below the climb", {2, -1.2f, 2}, {7, 0, 8}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(mesh->AddRuntimeConnection(test.start, test.end, 0, 1, 0), 0u) << test.name;
    EXPECT_EQ(mesh->changeStamp, 1u);
    // A mesh that was never given a tile set refuses the connection in the same way, with 0.
    MeshPtr empty(NavTileMesh::Create());
    const float start[3] = {2, 0, 2}, end[3] = {7, 0, 8};
    EXPECT_EQ(empty->AddRuntimeConnection(start, end, 0, 1, 0), 0u);
}

TEST(NavTileMeshConnections, EndPointsFollowTheSideTheConnectionIsEnteredFrom)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    const float start[3] = {2, 0, 2}, end[3] = {7, 0, 8};
    const NavPolyRef ref = mesh->AddRuntimeConnection(start, end, 0, 1, 0);
    ASSERT_NE(ref, 0u);
    float a[3], b[3];
    // The first argument is the polygon one comes from, and the point on that side is returned
    // first. Coming from the end's quad gives 7 then 2, and from the start's quad 2 then 7.
    ASSERT_EQ(mesh->OffMeshEndPoints(Ref(1, 0, 1), ref, a, b), kNavSuccess);
    EXPECT_FLOAT_EQ(a[0], 7);
    EXPECT_FLOAT_EQ(b[0], 2);
    ASSERT_EQ(mesh->OffMeshEndPoints(Ref(1, 0, 0), ref, a, b), kNavSuccess);
    EXPECT_FLOAT_EQ(a[0], 2);
    EXPECT_FLOAT_EQ(b[0], 7);
    // A polygon that the connection does not touch has no side to enter from, so the call fails.
    EXPECT_EQ(mesh->OffMeshEndPoints(Ref(1, 2, 0), ref, a, b), kNavFailure);
    // The baked connection of tile (1, 0): start (12, 2) on its quad z 0-5, end (17, 8) on z 5-10.
    const NavPolyRef baked = Ref(1, 1, 2);
    ASSERT_EQ(mesh->OffMeshEndPoints(Ref(1, 1, 0), baked, a, b), kNavSuccess);
    EXPECT_FLOAT_EQ(a[0], 12);
    EXPECT_FLOAT_EQ(b[0], 17);
    ASSERT_EQ(mesh->OffMeshEndPoints(Ref(1, 1, 1), baked, a, b), kNavSuccess);
    EXPECT_FLOAT_EQ(a[0], 17);
    EXPECT_EQ(mesh->OffMeshEndPoints(Ref(1, 1, 0), Ref(1, 1, 1), a, b), kNavFailure) << "not a connection";
}

TEST(NavTileMeshConnections, AccessorsReadAndChangeBothKindsAndAdvanceTheStamp)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    const float start[3] = {2, 0, 2}, end[3] = {7, 0, 8};
    const NavPolyRef runtime = mesh->AddRuntimeConnection(start, end, 42, 0, 0);
    const NavPolyRef baked = Ref(1, 1, 2);
    ASSERT_NE(runtime, 0u);
    uint32_t value = 0;
    // This and the false below differ from the expected answers, so the checks show that
    // ConnectionInfo fills them in.
    uint16_t linkType = 9;
    bool open = false;
    EXPECT_EQ(mesh->ConnectionOwner(runtime, &value), kNavSuccess);
    EXPECT_EQ(value, 42u);
    EXPECT_TRUE(mesh->ConnectionInfo(baked, &value, &linkType, &open));
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(linkType, 0);
    EXPECT_TRUE(open);
    EXPECT_EQ(mesh->SetConnectionOwner(baked, 5), kNavSuccess);
    // Only a baked connection's owner can be changed later; a run-time one keeps the owner given
    // when it was added.
    EXPECT_EQ(mesh->SetConnectionOwner(runtime, 5), kNavFailure);
    EXPECT_EQ(mesh->ConnectionOwner(baked, &value), kNavSuccess);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(mesh->ConnectionOwner(Ref(1, 1, 0), &value), kNavFailure);
    EXPECT_FALSE(mesh->ConnectionInfo(Ref(1, 1, 0), &value, &linkType, &open));

    // Two successful switches follow, off and on, and add 2. The refused call on the run-time
    // connection adds nothing.
    const uint32_t stamp = mesh->changeStamp;
    EXPECT_EQ(mesh->SetConnectionActive(baked, 0), kNavSuccess);
    EXPECT_TRUE(mesh->ConnectionInfo(baked, &value, &linkType, &open));
    EXPECT_FALSE(open);
    EXPECT_EQ(mesh->SetConnectionActive(baked, 1), kNavSuccess);
    EXPECT_EQ(mesh->TileAtIndex(1)->polygons[2].flags, 1u);
    EXPECT_EQ(mesh->SetConnectionActive(runtime, 1), kNavFailure);
    EXPECT_EQ(mesh->changeStamp, stamp + 2);

    // A negative cost is stored as -1 whatever its size, so -5 reads back as -1, while 0 is kept
    // as a real cost.
    const struct
    {
        NavPolyRef ref;
        float cost, stored;
    } costs[] = {{runtime, 3, 3}, {runtime, -5, -1}, {baked, 0, 0}, {baked, -5, -1}};
    for (const auto& test : costs)
    {
        ASSERT_EQ(mesh->SetConnectionCostOverride(test.ref, test.cost), kNavSuccess);
        const float stored = test.ref == runtime ? mesh->RuntimeConnectionOf(runtime)->costOverride
                                                 : mesh->StaticConnectionOf(baked)->costOverride;
        EXPECT_EQ(stored, test.stored) << test.cost;
    }
    EXPECT_EQ(mesh->SetConnectionCostOverride(Ref(1, 1, 0), 1), kNavFailure);
    // At its largest value the stamp goes on to 1 and skips 0, the value the path queue reports
    // for an invalidated result.
    mesh->changeStamp = 0xFFFFFFFF;
    EXPECT_EQ(mesh->SetConnectionCostOverride(baked, 1), kNavSuccess);
    EXPECT_EQ(mesh->changeStamp, 1u);
}

TEST(NavTileMeshConnections, RemovingAndResettingEmptyTheChains)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    const float start[3] = {2, 0, 2}, end[3] = {7, 0, 8};
    const NavPolyRef ref = mesh->AddRuntimeConnection(start, end, 0, 1, 0);
    ASSERT_NE(ref, 0u);
    // For a run-time connection the answer depends on the polygon asked from. A baked connection
    // is accepted even from a tile it has no link to, and a connection is reachable from itself.
    EXPECT_TRUE(mesh->IsRuntimeConnectionReachable(Ref(1, 0, 0), ref));
    EXPECT_FALSE(mesh->IsRuntimeConnectionReachable(Ref(1, 2, 0), ref));
    EXPECT_TRUE(mesh->IsRuntimeConnectionReachable(Ref(1, 2, 0), Ref(1, 1, 2))) << "a baked connection";
    EXPECT_TRUE(mesh->IsRuntimeConnectionReachable(ref, ref));
    const uint32_t stamp = mesh->changeStamp;
    mesh->RemoveRuntimeConnection(ref);
    EXPECT_EQ(mesh->changeStamp, stamp + 1);
    EXPECT_TRUE(RuntimeLinks(*mesh, Ref(1, 0, 0)).empty());
    EXPECT_TRUE(RuntimeLinks(*mesh, Ref(1, 0, 1)).empty());
    EXPECT_TRUE(RuntimeLinks(*mesh, ref).empty());
    mesh->RemoveRuntimeConnection(ref);
    EXPECT_EQ(mesh->changeStamp, stamp + 1) << "removing it twice does nothing";

    // The freed record gives the new connection the same reference, so a caller that kept the old
    // one now addresses the new connection. The stamp is the sign of the change: one step for the
    // removal, one for this add.
    const NavPolyRef again = mesh->AddRuntimeConnection(start, end, 0, 1, 0);
    EXPECT_EQ(again, ref) << "the record is used again";
    mesh->ResetRuntimeConnections();
    EXPECT_EQ(mesh->changeStamp, stamp + 2) << "a reset does not advance the stamp";
    EXPECT_TRUE(RuntimeLinks(*mesh, Ref(1, 0, 0)).empty());
    // The reset already released the record, so this removal finds nothing and leaves the stamp
    // alone.
    mesh->RemoveRuntimeConnection(again);
    EXPECT_EQ(mesh->changeStamp, stamp + 2);
}

TEST(NavTileMeshConnections, ConnectionsPastThePolygonBitsAreRefused)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    // Three polygon bits: tile (0, 0)'s two polygons and records 0 to 5 fit.
    const float start[3] = {2, 0, 2}, end[3] = {7, 0, 8};
    // Records 0 to 5 become polygons 2 to 7, the last that three bits can hold. A seventh would be
    // polygon 8, and 32 | 8 = 40 is already Ref(1, 1, 0). Equal end points are no obstacle: each
    // add makes a connection of its own.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(mesh->AddRuntimeConnection(start, end, i, 0, 0), Ref(1, 0, 2 + i)) << i;
    EXPECT_EQ(mesh->AddRuntimeConnection(start, end, 6, 0, 0), 0u);
    EXPECT_EQ(RuntimeLinks(*mesh, Ref(1, 0, 0)).size(), 6u);
}

TEST(NavTileMeshConnections, APoolThatCannotGrowLeavesNoHalfMadeConnection)
{
    const float start[3] = {2, 0, 2}, end[3] = {7, 0, 8};
    // The first growth is the connection pool's, then the start tile's link pool's.
    for (int allowed = 0; allowed < 2; ++allowed)
    {
        // A new mesh for each pass, so that its pools have yet to grow and the allocations come in
        // the same order.
        MeshPtr mesh = LoadGrid();
        ASSERT_NE(mesh, nullptr);
        // With 0 allowed the connection pool fails to grow; with 1 it grows and the link pool
        // fails, after a record could already have been taken.
        NavFailAllocationsAfter(allowed);
        const NavPolyRef ref = mesh->AddRuntimeConnection(start, end, 0, 1, 0);
        // Lifts the limit straight after the one call under test, so the checks and the retry
        // below can allocate.
        NavFailAllocationsAfter(-1);
        EXPECT_EQ(ref, 0u) << allowed;
        EXPECT_EQ(mesh->changeStamp, 1u);
        // -1 means the tile's list of live connections is empty, so a record taken before the
        // failure was given back.
        EXPECT_EQ(mesh->GetLinkStore(0)->firstLiveConnection, -1);
        EXPECT_TRUE(RuntimeLinks(*mesh, Ref(1, 0, 0)).empty());
        EXPECT_TRUE(RuntimeLinks(*mesh, Ref(1, 0, 1)).empty());
        // The retry gets record 0 again, which shows that the failed attempt used up no record.
        EXPECT_EQ(mesh->AddRuntimeConnection(start, end, 0, 1, 0), Ref(1, 0, 2)) << "once memory is back";
    }
}
} // namespace
