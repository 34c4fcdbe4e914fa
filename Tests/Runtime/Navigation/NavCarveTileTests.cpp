// Carving obstacle boxes out of attached tiles: the hull planes, the carved tile's data and its
// swap into the slot, against an independent polygon difference, and the fall-backs when the cut
// cannot be stored.
#include "Runtime/Navigation/NavCarveTile.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

namespace
{
// Tile (0, 0) of the yard fixture: bounds (0, -1, 0) to (10, 1, 10), quads x 0..5 and 5..10,
// three baked connections; walkable height 2 and radius 0.5. Slot k holds tile k of the grid order.
constexpr float kHeight = 2.0F;
// Growing for the agent is uneven: the hull gains the radius on its x and z sides and the height
// below its bottom, while its top stays where the box's top is.
constexpr float kRadius = 0.5F;
const float kCentre[3] = {5.0F, 0.0F, 5.0F};

// A box turned by `yaw` about y (and `pitch` about x after it), scaled, at `position`; its world
// box encloses the eight transformed corners.
NavCarveBox Box(const float* position, const float* halfSizes, float yaw = 0.0F, const float* scale = nullptr,
                float pitch = 0.0F)
{
    const float s[3] = {scale != nullptr ? scale[0] : 1.0F, scale != nullptr ? scale[1] : 1.0F,
                        scale != nullptr ? scale[2] : 1.0F};
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    // Rotation = yaw about y times pitch about x, columns.
    const float rotation[3][3] = {{cy, 0.0F, -sy}, {sy * sp, cp, cy * sp}, {sy * cp, -sp, cy * cp}};
    // Zeroing the box leaves transform[3], [7] and [11] at 0, which the loops below do not write.
    // Axis column k starts at 4 * k and the position sits at 12 to 14.
    NavCarveBox box{};
    for (int k = 0; k < 3; ++k)
    {
        // The scale goes into the axis columns and halfSizes stays unscaled, so the true half
        // extent along box axis k is halfSizes[k] * s[k].
        for (int c = 0; c < 3; ++c)
            box.transform[4 * k + c] = rotation[k][c] * s[k];
        box.halfSizes[k] = halfSizes[k];
    }
    for (int c = 0; c < 3; ++c)
        box.transform[12 + c] = position[c];
    box.transform[15] = 1.0F;
    for (int c = 0; c < 3; ++c)
    {
        // The reach along a world axis is the sum of the absolute shares of the three scaled box
        // axes. Half sizes 1 and 2 turned by 45 degrees give 0.7071 * 1 + 0.7071 * 2 = 2.1213 in
        // both x and z.
        float extent = 0.0F;
        for (int k = 0; k < 3; ++k)
            extent += std::fabs(box.transform[4 * k + c]) * halfSizes[k];
        box.bounds.min[c] = position[c] - extent;
        box.bounds.max[c] = position[c] + extent;
    }
    return box;
}

// The tile set and the mesh made from it. The set stays here because CarveTile takes the same
// bytes again, and as the earlier member it is destroyed after the mesh. Load has to succeed
// before Tile is used, which dereferences without a check.
struct YardMesh
{
    std::vector<uint8_t> set = NavTest::Fixture("carve_yard.bin");
    NavTest::MeshPtr mesh{NavTileMesh::Create()};
    bool Load() { return !set.empty() && mesh != nullptr && mesh->InitializeFromTileSet(set.data(), set.size()) == kNavSuccess; }
    const NavTile& Tile(int slot) const { return *mesh->TileAtIndex(slot); }
};

// A turned box gets its own six faces plus world planes for the axes it no longer follows: 45
// degrees about y adds low and high x and z, giving 10, and a tilt adds the two for y, giving 12.
// Five degrees still counts as following the axes, so it stays at 6. Zero height gives no hull and
// no planes.
TEST(NavCarveTile, HullsHaveTheSixFacesOfTheGrownBoxAndWorldPlanesForAxesNoBoxAxisFollows)
{
    const float position[3] = {3.0F, 0.5F, 4.0F};
    const float half[3] = {1.0F, 0.5F, 2.0F};
    const float thin[3] = {1.0F, 0.0F, 1.0F};
    struct Case
    {
        const char* name;
        NavCarveBox box;
        bool built;
        size_t planes;
    } cases[] = {
        {"axis-aligned", Box(position, half), true, 6},
        {"turned 45 degrees about y", Box(position, half, 0.7853982F), true, 10},
        {"turned 5 degrees about y", Box(position, half, 0.0872665F), true, 6},
        {"turned about y and tilted about x", Box(position, half, 0.7853982F, nullptr, 0.5F), true, 12},
        {"flattened to no height", Box(position, half, 0.0F, thin), false, 0},
        {"no height, turned", Box(position, half, 0.5F, thin), false, 0},
    };
    for (const Case& c : cases)
    {
        NavCarveHull hull(kMemNavigation);
        EXPECT_EQ(BuildCarveHull(hull, c.box, kCentre, kHeight, kRadius), c.built) << c.name;
        EXPECT_EQ(hull.size(), c.planes) << c.name;
    }

    // The aligned box's faces, relative to the centre (5, 0, 5): x from 2 - 0.5 to 4 + 0.5, y from
    // 0 - 2 to 1, z from 2 - 0.5 to 6 + 0.5, as (normal, offset) with inside n.p + w <= 0.
    NavCarveHull hull(kMemNavigation);
    ASSERT_TRUE(BuildCarveHull(hull, Box(position, half), kCentre, kHeight, kRadius));
    // Low x is 3 - 1 - 0.5 = 1.5, or -3.5 from the centre: -x - 3.5 <= 0 holds from there upward.
    // The order is fixed, box axis by box axis with the low face before the high one, and the
    // checks index by it.
    const NavCarvePlane expected[6] = {{-1, 0, 0, 1.5F - 5}, {1, 0, 0, -(4.5F - 5)}, {0, -1, 0, -2.0F},
                                       {0, 1, 0, -1.0F},      {0, 0, -1, 1.5F - 5}, {0, 0, 1, -(6.5F - 5)}};
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_FLOAT_EQ(hull[k].x, expected[k].x) << k;
        EXPECT_FLOAT_EQ(hull[k].y, expected[k].y) << k;
        EXPECT_FLOAT_EQ(hull[k].z, expected[k].z) << k;
        EXPECT_NEAR(hull[k].w, expected[k].w, 1e-6F) << k;
    }
    // The turned box's world planes: x and z of its world box grown by the radius.
    ASSERT_TRUE(BuildCarveHull(hull, Box(position, half, 0.7853982F), kCentre, kHeight, kRadius));
    const NavCarveBox turned = Box(position, half, 0.7853982F);
    // Planes 6 to 9 are low x, high x, low z and high z. They are found there only because
    // building into a used hull replaces the planes of the aligned box. Low x is 3 - 2.1213 =
    // 0.8787, then less 0.5 and less 5, so w is about -4.6213.
    EXPECT_FLOAT_EQ(hull[6].w, turned.bounds.min[0] - kRadius - kCentre[0]);
    EXPECT_FLOAT_EQ(hull[7].w, -(turned.bounds.max[0] + kRadius - kCentre[0]));
    EXPECT_FLOAT_EQ(hull[8].z, -1.0F);
    EXPECT_FLOAT_EQ(hull[9].w, -(turned.bounds.max[2] + kRadius - kCentre[2]));
}

TEST(NavCarveTile, ABoxOverAWholeQuadRemovesItAndTheEdgesFacingItBecomeWallsOrBorders)
{
    YardMesh yard;
    ASSERT_TRUE(yard.Load());
    // Slot 0 is tile (0, 0): quads x 0..5 and 5..10. A box over the first, grown by the radius,
    // removes it whole and a band of 0.5 of the second.
    const float position[3] = {2.5F, 0.0F, 5.0F};
    // Spans x 0 to 5 and z 0 to 10. Grown, it passes the tile's low and high z, so the second quad
    // keeps x 5.5 to 10 over its whole depth.
    const float half[3] = {2.5F, 0.5F, 5.0F};
    const NavCarveBox box = Box(position, half);
    ASSERT_EQ(CarveTile(*yard.mesh, 0, &box, 1, yard.set.data(), yard.set.size()), NavCarveResult::kCarved);
    const NavTile& tile = yard.Tile(0);
    EXPECT_EQ(yard.mesh->ValidateTileData(tile.data, tile.dataSize), kNavSuccess);
    ASSERT_EQ(tile.header->polygonCount, 4) << "what is left of the far quad, then the three connections";
    const NavPolygon& left = tile.polygons[0];
    int walls = 0, borders[8] = {};
    for (int k = 0; k < left.vertexCount; ++k)
    {
        // 0 is a wall and the border bit marks an edge on the tile's side; anything else would
        // name a neighbour inside the tile, which a lone ground piece cannot have.
        const uint16_t code = left.neighbours[k];
        if (code == 0)
            ++walls;
        else if ((code & kNavBorderEdge) != 0)
            ++borders[code & 7];
        else
            ADD_FAILURE() << "no polygon is left to face";
    }
    EXPECT_EQ(walls, 1) << "the edge facing the removed quad";
    EXPECT_EQ(borders[0], 1) << "high x";
    EXPECT_EQ(borders[2], 1) << "high z";
    EXPECT_EQ(borders[6], 1) << "low z";
    EXPECT_EQ(tile.header->boundsNodeCount, 0);
    EXPECT_EQ(tile.header->offMeshBase, 1);
    // One link for each edge of the piece and four for each connection: four edges give 4 + 12 =
    // 16.
    EXPECT_EQ(tile.header->linkCapacity, left.vertexCount + 4 * 3);
    EXPECT_EQ(tile.header->detailTriangleCount, left.vertexCount - 2) << "a fan over the piece";
    EXPECT_EQ(tile.header->walkableRadius, kRadius) << "the header is carried over";
    EXPECT_EQ(yard.mesh->TileAt(0, 0, 0), &tile) << "back in its slot";
}

TEST(NavCarveTile, ATileWithThreeConnectionsKeepsEachWithItsOwnEndPointsAndOwnerAfterCarving)
{
    YardMesh yard;
    ASSERT_TRUE(yard.Load());
    const NavTile& before = yard.Tile(0);
    const int connections = before.header->offMeshConnectionCount;
    ASSERT_EQ(connections, 3);
    // Copied by value: the carve replaces the data of slot 0, and pointers read through the slot
    // afterwards lead to the new records.
    std::vector<NavOffMeshConnection> records(before.offMeshConnections, before.offMeshConnections + connections);
    const NavPolyRef tileRef = yard.mesh->TileRefOf(&before);

    const float position[3] = {5.0F, 0.0F, 3.0F};
    const float half[3] = {1.0F, 0.5F, 1.0F};
    const NavCarveBox box = Box(position, half, 0.3F);
    ASSERT_EQ(CarveTile(*yard.mesh, 0, &box, 1, yard.set.data(), yard.set.size()), NavCarveResult::kCarved);
    const NavTile& tile = yard.Tile(0);
    EXPECT_EQ(yard.mesh->TileRefOf(&tile), tileRef) << "same slot and salt";
    ASSERT_EQ(tile.header->offMeshConnectionCount, 3);
    const int base = tile.header->offMeshBase;
    EXPECT_EQ(base + 3, tile.header->polygonCount);
    for (int i = 0; i < 3; ++i)
    {
        const NavOffMeshConnection& connection = tile.offMeshConnections[i];
        EXPECT_EQ(connection.polygon, base + i);
        EXPECT_EQ(memcmp(connection.positions, records[i].positions, sizeof(connection.positions)), 0) << i;
        EXPECT_EQ(connection.userValue, records[i].userValue) << i;
        EXPECT_EQ(connection.flags, records[i].flags) << i;
        const NavPolygon& polygon = tile.polygons[base + i];
        EXPECT_EQ(polygon.GetType(), kNavPolygonOffMeshConnection) << i;
        // Attaching moves each end onto the ground it lands on: here flat, under the end.
        for (int k = 0; k < 3; ++k)
        {
            // Vertex 0 of a connection polygon is its start, matching positions 0 to 2; vertex 1
            // is its end, matching 3 to 5.
            EXPECT_NEAR(tile.vertices[3 * polygon.vertices[0] + k], records[i].positions[k], 1e-5F) << i;
            EXPECT_NEAR(tile.vertices[3 * polygon.vertices[1] + k], records[i].positions[3 + k], 1e-5F) << i;
        }
        // The start is linked to the carved ground again.
        const NavPolyRef ref = yard.mesh->EncodeRef(yard.mesh->SaltOfRef(tileRef), 0, static_cast<uint32_t>(base + i));
        float start[3], end[3];
        EXPECT_EQ(yard.mesh->OffMeshEndPoints(0, ref, start, end), kNavSuccess) << i;
    }
}

TEST(NavCarveTile, ACutTheTileCannotHoldOrStoreLeavesTheStoredTileInItsSlot)
{
    const float position[3] = {2.5F, 0.0F, 5.0F};
    const float half[3] = {0.5F, 0.5F, 0.5F};
    // In the yard the grown box covers about x 1.34 to 3.66 and z 3.84 to 6.16, wholly inside the
    // quad x 0 to 5. A ring around a hole is not convex, so what remains has to be split into
    // several polygons.
    const NavCarveBox hole = Box(position, half, 0.4F);
    struct Case
    {
        const char* name;
        const char* fixture;
        int failAfter; // -1: the allocator never fails
        // failAfter counts the allocations that still succeed: 0 fails the first, 1 the second.
        // With once set, only that one fails and later ones go through, so putting the stored tile
        // back can succeed; otherwise they keep failing.
        bool once;
    } cases[] = {
        // The grid holds 8 polygons a tile: a hole in a quad makes more.
        {"more polygons than the references name", "grid_2x2.bin", -1, false},
        {"no memory for the carved data", "carve_yard.bin", 0, false},
        // The carved data is had; attaching it then finds no memory for its link chains, once.
        {"no memory to attach the carved data", "carve_yard.bin", 1, true},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> set = NavTest::Fixture(c.fixture);
        NavTest::MeshPtr mesh(NavTileMesh::Create());
        ASSERT_EQ(mesh->InitializeFromTileSet(set.data(), set.size()), kNavSuccess) << c.name;
        const NavPolyRef ref = mesh->TileRefOf(mesh->TileAtIndex(0));
        if (c.once)
            NavFailOneAllocationAfter(c.failAfter);
        else
            NavFailAllocationsAfter(c.failAfter);
        const NavCarveResult result = CarveTile(*mesh, 0, &hole, 1, set.data(), set.size());
        // Reset before the checks: the setting outlives the call and would otherwise starve the
        // next case's mesh.
        NavFailAllocationsAfter(-1);
        EXPECT_EQ(result, NavCarveResult::kRestored) << c.name;
        EXPECT_EQ(mesh->GetAttachedTileCount(), 4) << c.name;
        EXPECT_TRUE(NavTest::IsStoredTile(*mesh->TileAtIndex(0), set, 0)) << c.name;
        EXPECT_NE(mesh->TileAt(0, 0, 0), nullptr) << c.name;
        // After the single failure the tile had already been taken out and was attached anew, so
        // its reference is not compared there.
        if (!c.once)
        {
            EXPECT_EQ(mesh->TileRefOf(mesh->TileAtIndex(0)), ref) << c.name << ": never detached";
        }
    }
}

TEST(NavCarveTile, NothingCutAndNothingToCutLeaveTheTileAsItWas)
{
    YardMesh yard;
    ASSERT_TRUE(yard.Load());
    const float above[3] = {5.0F, 4.0F, 5.0F};   // floats above the tile: its grown bottom is at 1.5
    const float outside[3] = {30.0F, 0.0F, 5.0F}; // beside the tile
    const float half[3] = {1.0F, 0.5F, 1.0F};
    const float flat[3] = {1.0F, 0.0F, 1.0F};
    const NavCarveBox boxes[] = {Box(above, half), Box(outside, half), Box(outside, half, 0.0F, flat)};
    const NavTile* before = &yard.Tile(0);
    const uint8_t* data = before->data;
    for (const NavCarveBox& box : boxes)
        EXPECT_EQ(CarveTile(*yard.mesh, 0, &box, 1, yard.set.data(), yard.set.size()), NavCarveResult::kUnchanged);
    EXPECT_EQ(CarveTile(*yard.mesh, 0, boxes, 0, yard.set.data(), yard.set.size()), NavCarveResult::kUnchanged);
    // Only four tiles are loaded; slot 9 holds none and is reported as unchanged, not as an error.
    EXPECT_EQ(CarveTile(*yard.mesh, 9, boxes, 1, yard.set.data(), yard.set.size()), NavCarveResult::kUnchanged);
    EXPECT_EQ(yard.Tile(0).data, data) << "not rebuilt";
}

TEST(NavCarveTile, BoundsOverlapOnlyWhenTheyShareMoreThanAFace)
{
    // Touching boxes share no volume and do not count. A box wholly inside counts although no
    // faces cross, and a gap on one axis is enough to part two boxes, as in the last case with y 0
    // to 1 against 2 to 3.
    const NavCarveBounds a{{0, 0, 0}, {1, 1, 1}};
    struct Case
    {
        NavCarveBounds b;
        bool overlaps;
    } cases[] = {
        {{{0.5F, 0.5F, 0.5F}, {2, 2, 2}}, true},
        {{{1, 0, 0}, {2, 1, 1}}, false},     // shares the x = 1 face
        {{{0, 0, -1}, {1, 1, 0}}, false},    // shares the z = 0 face
        {{{0.2F, 0.2F, 0.2F}, {0.3F, 0.3F, 0.3F}}, true},
        {{{0, 2, 0}, {1, 3, 1}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CarveBoundsOverlap(a, c.b), c.overlaps);
}

// Writes one line of x z pairs for each ground polygon. Heights are left out because footprints
// are compared in plan, and connections are skipped because they cover no ground.
void WriteTilePolygons(std::ostream& out, const NavTile& tile)
{
    for (int i = 0; i < tile.header->polygonCount; ++i)
    {
        const NavPolygon& polygon = tile.polygons[i];
        if (polygon.GetType() != kNavPolygonGround)
            continue;
        out << "piece";
        for (int k = 0; k < polygon.vertexCount; ++k)
            out << ' ' << tile.vertices[3 * polygon.vertices[k]] << ' ' << tile.vertices[3 * polygon.vertices[k] + 2];
        out << '\n';
    }
}

// Carves 400 random cases, writes the boxes and the resulting polygons to a text file and lets a
// separate Python model judge them by its exit status. The checks made here cover only the result
// code, the tile data and the connection count.
TEST(NavCarveTile, CarvedTilesCoverTheTileMinusTheGrownObstacleFootprintsAndPassTheTileChecks)
{
    YardMesh yard;
    ASSERT_TRUE(yard.Load());
    std::mt19937 random(114131);
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    TemporaryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    std::ofstream cases(folder / "cases.txt");
    // Nine significant digits bring a float back exactly when the text is read.
    cases.precision(9);
    int carved = 0;
    for (int c = 0; c < 400; ++c)
    {
        const int slot = c % 4;
        const NavTile& tile = yard.Tile(slot);
        // Starts from the stored tile again; without this the cuts of earlier cases in the slot
        // would add up. The reference above names the slot, and its header is read only
        // afterwards.
        ASSERT_EQ(yard.mesh->RestoreTileFromSet(yard.set.data(), yard.set.size(), slot), kNavSuccess);
        const float x0 = tile.header->boundsMin[0], z0 = tile.header->boundsMin[2];
        const int count = 1 + c % 3;
        NavCarveBox boxes[3];
        cases << "case " << c << " slot " << slot << '\n';
        for (int b = 0; b < count; ++b)
        {
            // Posts to walls, some reaching over the tile's sides, turned any way about y; every
            // fifth also tilted, every seventh floating at a height the agent box may not reach.
            const float position[3] = {x0 - 2.0F + 14.0F * unit(random), c % 7 == 0 ? 3.0F * unit(random) : 0.5F,
                                       z0 - 2.0F + 14.0F * unit(random)};
            const float half[3] = {0.2F + 2.5F * unit(random), 0.3F + unit(random), 0.2F + 2.5F * unit(random)};
            const float scale[3] = {0.5F + unit(random), 1.0F, 0.5F + unit(random)};
            const float pitch = c % 5 == 0 ? 0.6F * unit(random) - 0.3F : 0.0F;
            boxes[b] = Box(position, half, 6.2831853F * unit(random), scale, pitch);
            cases << "box";
            for (float v : boxes[b].transform)
                cases << ' ' << v;
            for (float v : boxes[b].halfSizes)
                cases << ' ' << v;
            for (float v : boxes[b].bounds.min)
                cases << ' ' << v;
            for (float v : boxes[b].bounds.max)
                cases << ' ' << v;
            cases << '\n';
        }
        const NavCarveResult result = CarveTile(*yard.mesh, slot, boxes, static_cast<size_t>(count), yard.set.data(),
                                                yard.set.size());
        ASSERT_NE(result, NavCarveResult::kRestored) << "case " << c;
        const NavTile& after = yard.Tile(slot);
        ASSERT_NE(after.header, nullptr) << "case " << c;
        if (result == NavCarveResult::kCarved)
        {
            ++carved;
            EXPECT_EQ(yard.mesh->ValidateTileData(after.data, after.dataSize), kNavSuccess) << "case " << c;
            EXPECT_EQ(after.header->offMeshConnectionCount, slot == 0 ? 3 : 0) << "case " << c;
        }
        // Written for unchanged tiles too, so that a cut wrongly left out shows up in the
        // comparison.
        WriteTilePolygons(cases, after);
    }
    // Closing flushes the file, which the script opens by name below.
    cases.close();
    EXPECT_GT(carved, 200) << "most cases cut something";
    const std::string command = std::string("/usr/bin/python3 ") + SourceFolder() +
                                "/Tests/Runtime/Navigation/Reference/carve_tile_model.py " +
                                TestDataFolder() + "/NavigationReference/carve_yard.bin " + (folder / "cases.txt");
    // Non-zero covers a mismatch as well as a script that could not be run.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
} // namespace
