/*
 * Checks NavTileMesh from loading through linking, queries and removal, on a stored empty set and
 * a stored 2 by 2 grid. Tests either load the whole grid or take one tile's bytes out of the set,
 * change them and attach them by hand. LinksOf gathers a polygon's links into a set, so that the
 * state before and after a change can be compared whole. References are built from salt, slot and
 * polygon, and detaching a tile raises the salt of its slot, so a tile attached again without its
 * old reference answers to a new one. The last test replays expected results from a text file.
 */
#include "Runtime/Navigation/NavAlloc.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"

#include "Tests/Support/BuildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace NavTest;

// A link as the tests compare it: target slot and polygon, edge, side, portal bytes.
using LinkKey = std::tuple<uint32_t, uint32_t, int, int, int, int>;

// Follows the polygon's chain of links by index through its own tile's link array until
// kNavNullLink. The set makes the result independent of the chain's order. The slot must hold a
// tile, since the tile is used without a check.
std::set<LinkKey> LinksOf(const NavTileMesh& mesh, int slot, int polygon)
{
    std::set<LinkKey> links;
    const NavTile* tile = mesh.TileAtIndex(slot);
    for (uint32_t i = tile->polygons[polygon].firstLink; i != kNavNullLink; i = tile->links[i].next)
    {
        const NavLink& link = tile->links[i];
        // The key takes slot and polygon out of the target reference but leaves out its salt, so
        // links to a tile compare equal after it has been detached and attached under a new salt.
        links.insert({mesh.SlotOfRef(link.target), mesh.PolygonOfRef(link.target), link.edge, link.side,
                      link.portalMin, link.portalMax});
    }
    return links;
}

// Tiles of the grid by slot: 0 at (0, 0), 1 at (1, 0), 2 at (0, 1), 3 at (1, 1).
TEST(NavTileMesh, ATileSetWithNoTilesSucceedsAndAnswersNothing)
{
    MeshPtr mesh(NavTileMesh::Create());
    const std::vector<uint8_t> set = Fixture("empty_set.bin");
    // Forty bytes are the set's header alone; the first entry of a set that has tiles starts at
    // byte 40.
    ASSERT_EQ(set.size(), 40u);
    EXPECT_EQ(mesh->InitializeFromTileSet(set.data(), set.size()), kNavSuccess);
    EXPECT_EQ(mesh->GetAttachedTileCount(), 0);
    EXPECT_EQ(mesh->TileAt(0, 0, 0), nullptr);
    NavTile* tiles[4];
    EXPECT_EQ(mesh->TilesAt(0, 0, tiles, 4), 0);
    EXPECT_FALSE(mesh->IsValidRef(Ref(1, 0, 0)));
    EXPECT_EQ(mesh->TileOfRef(Ref(1, 0, 0)), nullptr);
    // With no tile in the slot, even a well-formed reference is refused as a bad parameter.
    EXPECT_EQ(mesh->DetachTile(Ref(1, 0, 0), nullptr, nullptr), kNavFailure | kNavInvalidParameter);
}

TEST(NavTileMesh, AGridLoadsUnderItsStoredReferences)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetAttachedTileCount(), 4);
    EXPECT_EQ(mesh->GetTileBits(), kTileBits);
    EXPECT_EQ(mesh->GetPolyBits(), kPolyBits);
    // A reference has 32 bits: four tiles take 2 and eight polygons take 3, which leaves 27 for
    // the salt.
    EXPECT_EQ(mesh->GetSaltBits(), 27u);
    const struct
    {
        int x, y, slot;
    } cells[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}};
    for (const auto& cell : cells)
    {
        const NavTile* tile = mesh->TileAt(cell.x, cell.y, 0);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(mesh->TileRefOf(tile), Ref(1, cell.slot, 0));
        EXPECT_TRUE(mesh->IsValidRef(Ref(1, cell.slot, 1)));
        // Polygon 4 still fits into three polygon bits, so the refusal has to come from comparing
        // it with the tile's own polygon count.
        EXPECT_FALSE(mesh->IsValidRef(Ref(1, cell.slot, 4))) << "past the polygon count";
    }
    // The third coordinate is part of the lookup: cell (0, 0) is filled at 0 and empty at 1.
    EXPECT_EQ(mesh->TileAt(0, 0, 1), nullptr);
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    // The null reference gives a plain failure, while a reference with the wrong salt also carries
    // the invalid-parameter bit. Callers can tell "no polygon" from "stale polygon" by this.
    EXPECT_EQ(mesh->ResolveRef(0, &tile, &polygon), kNavFailure);
    EXPECT_EQ(mesh->ResolveRef(Ref(2, 0, 0), &tile, &polygon), kNavFailure | kNavInvalidParameter);
    // Slot 1 has two ground polygons, 0 and 1, and its off-mesh connection follows them as polygon
    // 2.
    EXPECT_EQ(mesh->ResolveRef(Ref(1, 1, 2), &tile, &polygon), kNavSuccess);
    EXPECT_EQ(polygon->GetType(), kNavPolygonOffMeshConnection);
}

TEST(NavTileMesh, LinksCrossEachStraightSideWithPortalsOfTheSharedEdge)
{
    // A worked portal: the right edge of (0, 0)'s quad x 5-10 runs from z 10 down to z 0. The
    // neighbour's quad z 0-5 covers the fractions 0.5 to 1 of it, and 0.5 * 255 = 127.5 is cut to
    // 127, hence 127 to 255. The quad z 5-10 covers 0 to 0.5, hence 0 to 127.
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    // Tile (0, 0) is cut along x (quads x 0-5 and 5-10), tile (1, 0) along z (z 0-5 and 5-10),
    // tile (0, 1) along z. Portals are in 255ths of the edge from its first vertex.
    const struct
    {
        int slot, polygon;
        // Sides are numbered by direction: 0 towards higher x, 2 towards higher z, 4 towards lower
        // x and 6 towards lower z. The odd numbers between them are the diagonals. Side 255 marks
        // a link that stays inside the tile, and its portal bytes are 0.
        std::set<LinkKey> links;
    } cases[] = {
        // Quad x 0-5: edge 2 to its twin inside the tile; its top edge (0,10)-(5,10) to the lower
        // quad of (0, 1), whose bottom edge spans x 0-10: all of it.
        {0, 0, {{0, 1, 2, 255, 0, 0}, {2, 0, 1, 2, 0, 255}}},
        // Quad x 5-10: edge 0 to its twin; its right edge (10,10)-(10,0) meets (1, 0)'s quads
        // z 0-5 (the far half from its first vertex) and z 5-10; its top edge the lower quad of
        // (0, 1).
        {0, 1, {{0, 0, 0, 255, 0, 0}, {1, 0, 2, 0, 127, 255}, {1, 1, 2, 0, 0, 127}, {2, 0, 1, 2, 0, 255}}},
        // (1, 0)'s quad z 0-5: its left edge (10,0)-(10,5) lies wholly on (0, 0)'s quad x 5-10;
        // the back link of its baked connection (polygon 2).
        {1, 0, {{1, 1, 1, 255, 0, 0}, {0, 1, 0, 4, 0, 255}, {1, 2, 255, 255, 0, 0}}},
        // (0, 1)'s lower quad: its bottom edge (10,10)-(0,10) meets both quads of (0, 0); its top
        // edge is internal; its right edge meets (1, 1), cut along x, whose left quad's low-x
        // edge spans z 10-20 (all of this edge).
        {2, 0, {{2, 1, 1, 255, 0, 0}, {0, 0, 3, 6, 127, 255}, {0, 1, 3, 6, 0, 127}, {3, 0, 2, 0, 0, 255}}},
    };
    // Whole sets are compared, so an extra link fails the case just as a missing one does.
    for (const auto& test : cases)
        EXPECT_EQ(LinksOf(*mesh, test.slot, test.polygon), test.links) << "slot " << test.slot << " polygon "
                                                                       << test.polygon;
    // No border side is diagonal: (0, 0) has no link into (1, 1).
    for (int polygon = 0; polygon < 2; ++polygon)
        for (const LinkKey& link : LinksOf(*mesh, 0, polygon))
            EXPECT_NE(std::get<0>(link), 3u);
}

TEST(NavTileMesh, ABakedConnectionLinksBothEndsAndTheLandingPolygonsBack)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    // Start (12, 0, 2) lands on the quad z 0-5, end (17, 0, 8) on the quad z 5-10; both ways.
    EXPECT_EQ(LinksOf(*mesh, 1, 2), (std::set<LinkKey>{{1, 0, 0, 255, 0, 0}, {1, 1, 1, 255, 0, 0}}));
    // The link back from the landing polygon has 255 as its edge as well as its side, because the
    // connection starts inside the polygon and not on one of its edges.
    EXPECT_TRUE(LinksOf(*mesh, 1, 1).count({1, 2, 255, 255, 0, 0}));
    const NavTile* tile = mesh->TileAt(1, 0, 0);
    // A polygon stores vertex indices, and the tile's vertices are a flat array of three floats
    // each, so the index is multiplied by 3.
    const float* start = &tile->vertices[tile->polygons[2].vertices[0] * 3];
    EXPECT_FLOAT_EQ(start[0], 12);
    EXPECT_FLOAT_EQ(start[2], 2);
}

TEST(NavTileMesh, AttachingRefusesATakenCellAFullMeshAndASlotInUse)
{
    // The refusals are tried in an order that isolates each cause: first the cell is taken, then
    // the cell is free but all four slots are full, then a slot is free but the wrong one or a
    // zero salt is asked for.
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    const std::vector<uint8_t> set = Fixture("grid_2x2.bin");
    std::vector<uint8_t> copy = TileOfSet(set, 0);
    // The copy still names cell (0, 0), which slot 0 holds. A taken cell is a plain failure
    // without a detail bit.
    EXPECT_EQ(mesh->AttachTile(copy.data(), copy.size(), 0, 0, nullptr), kNavFailure);
    // Move it to a free cell: no slot is left.
    reinterpret_cast<NavTileHeader*>(copy.data())->x = 5;
    EXPECT_EQ(mesh->AttachTile(copy.data(), copy.size(), 0, 0, nullptr), kNavFailure | kNavOutOfMemory);
    ASSERT_EQ(mesh->DetachTile(Ref(1, 3, 0), nullptr, nullptr), kNavSuccess);
    // Slot 3 is free now, but the requested reference names slot 2, which is in use. A requested
    // slot is binding: the mesh does not fall back to the free one.
    EXPECT_EQ(mesh->AttachTile(copy.data(), copy.size(), 0, Ref(1, 2, 0), nullptr), kNavFailure | kNavOutOfMemory);
    EXPECT_EQ(mesh->AttachTile(copy.data(), copy.size(), 0, Ref(0, 3, 0), nullptr),
              kNavFailure | kNavInvalidParameter)
        << "salt 0 would make polygon 0 of slot 0 the reference 0";
    // Three tiles remain after the one detach, so none of the refused attempts left a tile behind.
    EXPECT_EQ(mesh->GetAttachedTileCount(), 3);
    NavPolyRef ref = 0;
    // With 0 as the requested reference the mesh picks the slot itself, and slot 3 is the one that
    // is free.
    EXPECT_EQ(mesh->AttachTile(copy.data(), copy.size(), 0, 0, &ref), kNavSuccess);
    EXPECT_EQ(mesh->SlotOfRef(ref), 3u);
    EXPECT_EQ(mesh->DetachTile(ref, nullptr, nullptr), kNavSuccess);
    // A cell at the end of the coordinate range has neighbours past it: none is looked for.
    reinterpret_cast<NavTileHeader*>(copy.data())->x = INT32_MIN;
    reinterpret_cast<NavTileHeader*>(copy.data())->y = INT32_MAX;
    EXPECT_EQ(mesh->AttachTile(copy.data(), copy.size(), 0, 0, &ref), kNavSuccess);
    // The lookup has to cope with the extreme coordinates too, not just the linking.
    EXPECT_EQ(mesh->TileAt(INT32_MIN, INT32_MAX, 0), mesh->TileOfRef(ref));
    EXPECT_EQ(mesh->DetachTile(ref, nullptr, nullptr), kNavSuccess);
}

TEST(NavTileMesh, ReferenceBitsFollowTheMaximaAndTooFewSaltBitsFail)
{
    const struct
    {
        int maxTiles, maxPolygons, slots;
        // The index bits are the maximum rounded up to a power of two: 5 tiles and 6 polygons need
        // 3 bits each, and a maximum of 1 needs none. The salt gets what is left of 32, but at
        // most 31, as the case of one tile with one polygon shows. For 1024 tiles of 65536
        // polygons that is 32 - 10 - 16 = 6, which is refused as too few.
        uint32_t tileBits, polyBits, saltBits;
        NavStatus status;
    } cases[] = {
        {1024, 65536, 4, 10, 16, 6, kNavFailure | kNavInvalidParameter},
        {4, 8, 4, 2, 3, 27, kNavSuccess},
        {1, 1, 1, 0, 0, 31, kNavSuccess},
        {5, 6, 5, 3, 3, 26, kNavSuccess},
        // More slots than the tile bits can name.
        {4, 8, 5, 2, 3, 0, kNavFailure | kNavInvalidParameter},
        // More index bits than a reference has.
        {1 << 20, 1 << 16, 4, 20, 16, 0, kNavFailure | kNavInvalidParameter},
    };
    for (const auto& test : cases)
    {
        MeshPtr mesh(NavTileMesh::Create());
        const NavTileMeshParams params = {{0, 0, 0}, 10, 10, test.maxTiles, test.maxPolygons};
        EXPECT_EQ(mesh->Initialize(params, test.slots), test.status) << test.maxTiles << " x " << test.maxPolygons;
        // The bit counts are read after a refused Initialize as well, so they have to be set
        // before the refusal is decided.
        EXPECT_EQ(mesh->GetTileBits(), test.tileBits);
        EXPECT_EQ(mesh->GetPolyBits(), test.polyBits);
        // A 0 in the table means that the salt bits are not compared for that case.
        if (test.saltBits != 0)
        {
            EXPECT_EQ(mesh->GetSaltBits(), test.saltBits);
        }
    }
}

TEST(NavTileMesh, DetachingStalesItsReferencesAndReattachingUnderThemRelinksTheNeighbours)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    // Taken while slot 3 is still attached, so this set includes the link from (0, 1)'s lower quad
    // to (1, 1).
    const std::set<LinkKey> neighbourLinks = LinksOf(*mesh, 2, 0);
    // Neither starting value is one the detach should leave, so outputs that were not written
    // would show up below.
    uint8_t* data = reinterpret_cast<uint8_t*>(1);
    size_t size = 7;
    ASSERT_EQ(mesh->DetachTile(Ref(1, 3, 0), &data, &size), kNavSuccess);
    // The mesh owned the data and freed it.
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    // Both output pointers may be null when just the status is wanted.
    EXPECT_EQ(mesh->ResolveRef(Ref(1, 3, 1), nullptr, nullptr), kNavFailure | kNavInvalidParameter);
    EXPECT_FALSE(mesh->IsValidRef(Ref(1, 3, 1)));
    EXPECT_EQ(mesh->TileOfRef(Ref(1, 3, 0)), nullptr);
    // The salt rises on detaching and not on the next attach, so references from before are stale
    // at once, even while the slot stands empty.
    EXPECT_EQ(mesh->TileAtIndex(3)->salt, 2u);
    for (const LinkKey& link : LinksOf(*mesh, 2, 0))
        EXPECT_NE(std::get<0>(link), 3u) << "a link into the detached tile is left";
    // The same reference cannot detach twice, because its salt no longer matches the slot's.
    EXPECT_EQ(mesh->DetachTile(Ref(1, 3, 0), nullptr, nullptr), kNavFailure | kNavInvalidParameter);

    // Attached again, not owned, under its old reference.
    std::vector<uint8_t> tile = TileOfSet(Fixture("grid_2x2.bin"), 3);
    NavPolyRef ref = 0;
    // Asking for the old reference sets the slot's salt back to 1. References to this tile's
    // polygons that were saved before the detach therefore resolve again.
    ASSERT_EQ(mesh->AttachTile(tile.data(), tile.size(), 0, Ref(1, 3, 0), &ref), kNavSuccess);
    EXPECT_EQ(ref, Ref(1, 3, 0));
    EXPECT_EQ(LinksOf(*mesh, 2, 0), neighbourLinks);
    ASSERT_EQ(mesh->DetachTile(ref, &data, &size), kNavSuccess);
    // The tile was attached with flags 0, so the mesh does not own its bytes: detaching hands back
    // the caller's own pointer and length instead of freeing them.
    EXPECT_EQ(data, tile.data());
    EXPECT_EQ(size, tile.size());
}

TEST(NavTileMesh, BoxQueriesUseTheBoundsTreeOrEveryPolygonsBounds)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    const struct
    {
        int x, y;
        // A query box is tested in all three axes. In the tile cut at x 5, a box from x 4 to 6
        // meets both quads, one from 6 to 7 meets just polygon 1, and one raised to y 3-4 meets
        // nothing because the ground lies below it.
        float min[3], max[3];
        std::set<NavPolyRef> found;
    } cases[] = {
        // (0, 0) has no tree; cut along x.
        {0, 0, {6, -1, 1}, {7, 1, 2}, {Ref(1, 0, 1)}},
        {0, 0, {4, -1, 1}, {6, 1, 2}, {Ref(1, 0, 0), Ref(1, 0, 1)}},
        {0, 0, {4, 3, 1}, {6, 4, 2}, {}},
        // (0, 1) has one; cut along z at 15.
        {0, 1, {1, -1, 16}, {2, 1, 17}, {Ref(1, 2, 1)}},
        {0, 1, {1, -1, 14}, {2, 1, 16}, {Ref(1, 2, 0), Ref(1, 2, 1)}},
        // The tree's walk clamps the box into the tile's bounds: a box beyond a corner meets the
        // polygon there (callers choose tiles by their bounds first).
        {0, 1, {-5, -1, -5}, {-4, 1, -4}, {Ref(1, 2, 0)}},
        {0, 1, {1, 3, 16}, {2, 4, 17}, {}},
    };
    for (const auto& test : cases)
    {
        NavPolyRef refs[8];
        const int count = mesh->QueryPolygonsInTile(mesh->TileAt(test.x, test.y, 0), test.min, test.max, refs, 8);
        // Results are compared as a set, so this test does not fix the order in which the polygons
        // are found.
        EXPECT_EQ(std::set<NavPolyRef>(refs, refs + count), test.found) << test.x << ", " << test.y << " at "
                                                                        << test.min[0] << ", " << test.min[2];
    }
    float nearest[3];
    const float centre[3] = {12, 0.5f, 7}, extents[3] = {1, 1, 1};
    // The box around the centre spans z 6 to 8, which lies wholly within the quad z 5-10, polygon
    // 1 of the tile.
    EXPECT_EQ(mesh->NearestPolygonInTile(mesh->TileAt(1, 0, 0), centre, extents, nearest), Ref(1, 1, 1));
    // The nearest point lies on the ground at height 0, not at the centre's height of 0.5.
    EXPECT_FLOAT_EQ(nearest[1], 0);
}

TEST(NavTileMesh, TileCoordinatesUseFloor)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    const struct
    {
        // The cells are 10 wide, and z gives the y coordinate. For x = -0.001 the quotient is just
        // below zero, so floor gives -1, where cutting off the fraction would give 0 and put the
        // point into the neighbouring tile.
        float p[3];
        int x, y;
    } cases[] = {{{-5, 0, -5}, -1, -1}, {{0, 0, 0}, 0, 0}, {{10, 0, 19.9f}, 1, 1}, {{-0.001f, 0, 25}, -1, 2}};
    for (const auto& test : cases)
    {
        // No case expects 9, so a coordinate that was not written fails.
        int x = 9, y = 9;
        mesh->TileCoordsOf(test.p, x, y);
        EXPECT_EQ(x, test.x);
        EXPECT_EQ(y, test.y);
    }
}

// One way to spoil a good tile, and what is spoiled.
struct Spoiling
{
    const char* name;
    // Works on the bytes in place and may also change their number, which is why it takes the
    // vector and not a pointer.
    std::function<void(std::vector<uint8_t>&)> spoil;
};

// The reference points into the vector's buffer, so a resize that reallocates leaves it dangling.
NavTileHeader& HeaderOf(std::vector<uint8_t>& tile)
{
    return *reinterpret_cast<NavTileHeader*>(tile.data());
}

// The sections of the off-mesh tile (entry 1): 8 vertices, 3 polygons, 24 links, 2 detail
// meshes, no detail vertices, 4 detail triangles, 3 bounds nodes, 1 connection.
NavPolygon& PolygonOf(std::vector<uint8_t>& tile, int i)
{
    // The vertices start at byte 104 and take 12 bytes each, so the polygons start at 104 + 96 =
    // 200. The counts are written out for entry 1 of the grid set; another tile, or a changed
    // fixture, needs other offsets.
    return reinterpret_cast<NavPolygon*>(tile.data() + 104 + 12 * 8)[i];
}
uint8_t* AfterLinks(std::vector<uint8_t>& tile)
{
    // Three polygons of 36 bytes and 24 links of 12 follow byte 200, so this is byte 200 + 108 +
    // 288 = 596, where the detail meshes begin.
    return tile.data() + 104 + 12 * 8 + 36 * 3 + 12 * 24;
}
uint16_t* DetailTriangle(std::vector<uint8_t>& tile, int i)
{
    // Two detail meshes of 12 bytes put the first triangle at byte 620. Each triangle is four
    // 16-bit values, hence the step of 4.
    return reinterpret_cast<uint16_t*>(AfterLinks(tile) + 12 * 2) + 4 * i;
}
// Four triangles of 8 bytes put the first node at byte 652. An index of 0 or more makes the node a
// leaf naming a polygon, so 3 is the first bad value with three polygons. A negative index is the
// number of nodes to skip: -4 at node 0 leads past the three nodes, and INT32_MIN has no positive
// counterpart in 32 bits.
NavBoundsNode& NodeOf(std::vector<uint8_t>& tile, int i)
{
    return reinterpret_cast<NavBoundsNode*>(AfterLinks(tile) + 12 * 2 + 8 * 4)[i];
}
NavOffMeshConnection& ConnectionOf(std::vector<uint8_t>& tile)
{
    // Three nodes of 16 bytes follow byte 652, which puts the connection at byte 700.
    return *reinterpret_cast<NavOffMeshConnection*>(AfterLinks(tile) + 12 * 2 + 8 * 4 + 16 * 3);
}

TEST(NavTileMesh, AMalformedTileIsRefusedAndChangesNothing)
{
    // Each entry breaks one rule of an otherwise good tile, mostly by the smallest step past a
    // limit: with 8 vertices the highest index is 7, so 8 is the first bad one. The area lies in
    // the low six bits and the type in the top two, which is why type 2 is written as 2 << 6.
    const Spoiling spoilings[] = {
        {"a byte short", [](std::vector<uint8_t>& t) { t.resize(t.size() - 4); }},
        {"bytes past its sections", [](std::vector<uint8_t>& t) { t.resize(t.size() + 4); }},
        {"a negative count", [](std::vector<uint8_t>& t) { HeaderOf(t).detailVertexCount = -1; }},
        {"seven vertices", [](std::vector<uint8_t>& t) { PolygonOf(t, 0).vertexCount = 7; }},
        {"an off-mesh polygon of three", [](std::vector<uint8_t>& t) { PolygonOf(t, 2).vertexCount = 3; }},
        {"a vertex past the vertices", [](std::vector<uint8_t>& t) { PolygonOf(t, 1).vertices[2] = 8; }},
        {"a neighbour past the polygons", [](std::vector<uint8_t>& t) { PolygonOf(t, 0).neighbours[1] = 4; }},
        {"a diagonal border side", [](std::vector<uint8_t>& t) { PolygonOf(t, 0).neighbours[0] = 0x8003; }},
        {"area 40", [](std::vector<uint8_t>& t) { PolygonOf(t, 0).areaAndType = 40; }},
        {"polygon type 2", [](std::vector<uint8_t>& t) { PolygonOf(t, 0).areaAndType = 2 << 6; }},
        {"a detail index past its polygon", [](std::vector<uint8_t>& t) { DetailTriangle(t, 1)[2] = 4; }},
        {"a detail range past the triangles",
         [](std::vector<uint8_t>& t) { reinterpret_cast<NavDetailSubMesh*>(AfterLinks(t))[1].triangleBase = 3; }},
        {"too few detail meshes", [](std::vector<uint8_t>& t) {
             // Drop the second sub-mesh: the second ground polygon has none.
             NavTileHeader& h = HeaderOf(t);
             h.detailMeshCount = 1;
             // Removes the second 12-byte detail mesh along with lowering the count, so that the
             // length still agrees with the header. Otherwise the tile would be refused for its
             // size and the missing mesh would not be what is tested.
             t.erase(t.begin() + (AfterLinks(t) - t.data()) + 12, t.begin() + (AfterLinks(t) - t.data()) + 24);
         }},
        {"a leaf past the polygons", [](std::vector<uint8_t>& t) { NodeOf(t, 1).index = 3; }},
        {"a subtree past the nodes", [](std::vector<uint8_t>& t) { NodeOf(t, 0).index = -4; }},
        {"the most negative skip", [](std::vector<uint8_t>& t) { NodeOf(t, 0).index = INT32_MIN; }},
        {"off-mesh connections past the polygons", [](std::vector<uint8_t>& t) { HeaderOf(t).offMeshBase = 3; }},
        {"a connection on a ground polygon", [](std::vector<uint8_t>& t) { ConnectionOf(t).polygon = 1; }},
        {"non-finite bounds", [](std::vector<uint8_t>& t) { HeaderOf(t).boundsMax[1] = NAN; }},
        {"inverted bounds", [](std::vector<uint8_t>& t) { HeaderOf(t).boundsMin[0] = 30; }},
        {"a tree without quantisation", [](std::vector<uint8_t>& t) { HeaderOf(t).boundsQuantization = 0; }},
    };
    const std::vector<uint8_t> set = Fixture("grid_2x2.bin");
    const std::vector<uint8_t> good = TileOfSet(set, 1);
    for (const Spoiling& spoiling : spoilings)
    {
        // A fresh grid for every case keeps one spoiled tile from influencing the next.
        MeshPtr mesh = LoadGrid();
        ASSERT_NE(mesh, nullptr);
        // Frees the tile's own cell and a slot. With the cell still taken, the attach would fail
        // for that reason and say nothing about the spoiled bytes.
        ASSERT_EQ(mesh->DetachTile(Ref(1, 1, 0), nullptr, nullptr), kNavSuccess);
        // The right-hand quad of (0, 0) borders the emptied cell, so a refused tile that had been
        // partly linked would leave a new link here.
        const std::set<LinkKey> before = LinksOf(*mesh, 0, 1);
        std::vector<uint8_t> tile = good;
        spoiling.spoil(tile);
        EXPECT_EQ(mesh->AttachTile(tile.data(), tile.size(), 0, 0, nullptr), kNavFailure | kNavInvalidParameter)
            << spoiling.name;
        EXPECT_EQ(mesh->GetAttachedTileCount(), 3) << spoiling.name;
        EXPECT_EQ(mesh->TileAt(1, 0, 0), nullptr) << spoiling.name;
        EXPECT_EQ(LinksOf(*mesh, 0, 1), before) << spoiling.name;
    }
    // The good tile itself attaches.
    MeshPtr mesh = LoadGrid();
    // This part shows that the refusals above come from the spoiling and not from the way the tile
    // is attached.
    ASSERT_EQ(mesh->DetachTile(Ref(1, 1, 0), nullptr, nullptr), kNavSuccess);
    std::vector<uint8_t> tile = good;
    EXPECT_EQ(mesh->AttachTile(tile.data(), tile.size(), 0, 0, nullptr), kNavSuccess);
    // The first detach raised the salt of slot 1 from 1 to 2, and the attach without a requested
    // reference took that one free slot.
    mesh->DetachTile(Ref(2, 1, 0), nullptr, nullptr);
}

TEST(NavTileMesh, MorePolygonsThanTheReferenceBitsHoldAreRefused)
{
    MeshPtr mesh(NavTileMesh::Create());
    // One polygon bit: a tile of two polygons fits, one of three (the off-mesh tile) does not.
    const NavTileMeshParams params = {{0, 0, 0}, 10, 10, 4, 2};
    // A maximum of two polygons needs one bit, so polygon numbers stop at 1.
    ASSERT_EQ(mesh->Initialize(params, 4), kNavSuccess);
    const std::vector<uint8_t> set = Fixture("grid_2x2.bin");
    std::vector<uint8_t> two = TileOfSet(set, 0);
    std::vector<uint8_t> three = TileOfSet(set, 1);
    EXPECT_EQ(mesh->AttachTile(two.data(), two.size(), 0, 0, nullptr), kNavSuccess);
    // The tile's cell and several slots are free; its third polygon, number 2, is what cannot be
    // named in one bit.
    EXPECT_EQ(mesh->AttachTile(three.data(), three.size(), 0, 0, nullptr), kNavFailure | kNavInvalidParameter);
}

TEST(NavTileMesh, ATileSetIsReadWithinItsLengthAndLoadsWholeOrNotAtAll)
{
    const std::vector<uint8_t> good = Fixture("grid_2x2.bin");
    const struct
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        // A status of 0 in the table stands for any failure, for the case where the test does not
        // fix which error is reported.
        NavStatus status;
    } cases[] = {
        {"shorter than its header", [](std::vector<uint8_t>& s) { s.resize(39); }, kNavFailure | kNavInvalidParameter},
        {"the last entry cut", [](std::vector<uint8_t>& s) { s.resize(s.size() - 1); },
         kNavFailure | kNavInvalidParameter},
        {"more entries than bytes",
         [](std::vector<uint8_t>& s) { reinterpret_cast<NavTileSetHeader*>(s.data())->tileCount = 1000; },
         kNavFailure | kNavInvalidParameter},
        {"a negative entry size",
         [](std::vector<uint8_t>& s) { int32_t size = -8; memcpy(s.data() + 40 + 4, &size, 4); },
         kNavFailure | kNavInvalidParameter},
        {"a bad last tile", [](std::vector<uint8_t>& s) { s[s.size() - 600] ^= 0xFF; }, 0},
        {"a wrong magic", [](std::vector<uint8_t>& s) { s[0] = 0; }, kNavFailure | kNavWrongMagic},
        {"a wrong version", [](std::vector<uint8_t>& s) { s[4] = 2; }, kNavFailure | kNavWrongVersion},
    };
    for (const auto& test : cases)
    {
        // Every case spoils its own copy, so the changes do not add up.
        std::vector<uint8_t> set = good;
        test.spoil(set);
        MeshPtr mesh(NavTileMesh::Create());
        const NavStatus status = mesh->InitializeFromTileSet(set.data(), set.size());
        if (test.status != 0)
            EXPECT_EQ(status, test.status) << test.name;
        else
            EXPECT_TRUE(NavStatusFailed(status)) << test.name;
        // When the last tile is bad, the tiles before it are good and could already have been
        // attached. A count of 0 shows that they are taken out again or not attached in the first
        // place.
        EXPECT_EQ(mesh->GetAttachedTileCount(), 0) << test.name;
        EXPECT_EQ(mesh->TileAt(0, 0, 0), nullptr) << test.name;
    }
}

TEST(NavTileMesh, RestoringATileBringsBackTheStoredTileIntoItsSlot)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    const std::vector<uint8_t> set = Fixture("grid_2x2.bin");
    const std::set<LinkKey> links = LinksOf(*mesh, 0, 0);
    // Entry 2 of the set is the tile at (0, 1), the upper neighbour of the polygon whose links
    // were just saved.
    EXPECT_EQ(mesh->RestoreTileFromSet(set.data(), set.size(), 2), kNavSuccess);
    // Detached and attached again: the salt moved on, the neighbours link to it again.
    const NavTile* tile = mesh->TileAt(0, 1, 0);
    ASSERT_NE(tile, nullptr);
    // The restore does not ask for the stored reference back: slot 2 stays the same but the salt
    // is now 2, so references held from before the restore are stale.
    EXPECT_EQ(mesh->TileRefOf(tile), Ref(2, 2, 0));
    std::set<LinkKey> relinked;
    for (const LinkKey& link : LinksOf(*mesh, 0, 0))
        relinked.insert(link);
    EXPECT_EQ(relinked.size(), links.size());
    // The set has entries 0 to 3, so 4 and -1 are the first indices outside it at either end. Both
    // give a plain failure, while a set cut to 30 bytes, shorter than its 40-byte header, is
    // reported as a bad parameter.
    EXPECT_EQ(mesh->RestoreTileFromSet(set.data(), set.size(), 4), kNavFailure);
    EXPECT_EQ(mesh->RestoreTileFromSet(set.data(), set.size(), -1), kNavFailure);
    EXPECT_EQ(mesh->RestoreTileFromSet(set.data(), 30, 1), kNavFailure | kNavInvalidParameter);
}
} // namespace

namespace
{
// The lookup hash and the bounds-tree box query against the Python transcription.
TEST(NavTileMesh, HashAndTreeQueriesAgreeWithThePythonTranscription)
{
    std::ifstream file(std::string(TestDataFolder()) + "/NavigationReference/TileQueryCases.txt");
    std::string kind;
    int hashes = 0, queries = 0;
    MeshPtr grid = LoadGrid();
    ASSERT_NE(grid, nullptr);
    // Each record starts with a word. After "hash" come size, x, y and the expected bucket; any
    // other word starts a box query with slot, box, result count and the references found.
    while (file >> kind)
    {
        if (kind == "hash")
        {
            int size = 0, x = 0, y = 0;
            uint32_t expected = 0;
            file >> size >> x >> y >> expected;
            // A mesh whose lookup table has `size` buckets: one bucket per four slots.
            MeshPtr mesh(NavTileMesh::Create());
            const NavTileMeshParams params = {{0, 0, 0}, 10, 10, size * 4, 8};
            ASSERT_EQ(mesh->Initialize(params, size * 4), kNavSuccess);
            // A bucket number means something only for its table size, so the test stops here if
            // the size differs.
            ASSERT_EQ(mesh->GetLookupSize(), size);
            EXPECT_EQ(mesh->BucketOf(x, y), expected) << size << ": " << x << ", " << y;
            ++hashes;
            continue;
        }
        int slot = 0, count = 0;
        float min[3], max[3];
        file >> slot >> min[0] >> min[1] >> min[2] >> max[0] >> max[1] >> max[2] >> count;
        // The count sizes the list first, and the loop then reads exactly that many references,
        // which leaves the stream at the next record.
        std::vector<NavPolyRef> expected(static_cast<size_t>(count));
        for (NavPolyRef& ref : expected)
            file >> ref;
        NavPolyRef refs[8];
        const int found = grid->QueryPolygonsInTile(grid->TileAtIndex(slot), min, max, refs, 8);
        // The lists are compared in order, so the order in which the query reports polygons is
        // fixed here, unlike in the box test above.
        EXPECT_EQ(std::vector<NavPolyRef>(refs, refs + found), expected)
            << "slot " << slot << " box " << min[0] << " " << min[1] << " " << min[2];
        ++queries;
    }
    // The totals also guard the file itself: if it cannot be opened or a read fails early, the
    // loop ends without a failure, and the counts fall short of 615 and 900.
    EXPECT_EQ(hashes, 3 * 205);
    EXPECT_EQ(queries, 900);
}
} // namespace
