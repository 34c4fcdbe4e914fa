// The navigation mesh asset: its run-time mesh from the stored tile set (extents, height query,
// failures), the stored form, and its height query over the tile's detail triangles.
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Offsets in the grid's tile set: entry 0's reference, and its tile header's flags byte.
constexpr size_t kFirstEntry = sizeof(NavTileSetHeader);
// An entry is a 4-byte reference, a 4-byte size and then the tile's bytes, so the tile header
// starts 8 bytes into the entry.
constexpr size_t kFirstTileFlags = kFirstEntry + 8 + offsetof(NavTileHeader, flags);

// Keeps a list of the meshes a test makes, so that TearDown destroys them even when a failed
// ASSERT leaves the test early.
class NavMeshTest : public ObjectTest
{
protected:
    void TearDown() override
    {
        for (NavMesh* mesh : m_Made)
            DestroyObjectNow(mesh);
        ObjectTest::TearDown();
    }
    // Only stores the bytes and does not build a mesh. The caller wakes the asset later, which
    // leaves room to set heightmaps or start a log capture first.
    NavMesh* Make(std::vector<uint8_t> data)
    {
        NavMesh* mesh = CreateObjectFromCode<NavMesh>();
        mesh->SetMeshData(std::move(data));
        m_Made.push_back(mesh);
        return mesh;
    }
    std::vector<NavMesh*> m_Made;
};

TEST_F(NavMeshTest, TheRunTimeMeshTakesItsExtentsAndHeightQueryFromTheFirstTile)
{
    const std::vector<uint8_t> grid = NavTest::Fixture("grid_2x2.bin");
    ASSERT_FALSE(grid.empty());
    std::vector<uint8_t> heightMesh = grid, noFirstTile = grid;
    // Sets one bit and keeps the tile's other flags, so this set differs from the plain grid in
    // nothing else.
    heightMesh[kFirstTileFlags] |= kNavTileHeightMesh;
    // Reference 0: the entry is passed over and slot 0 stays free.
    std::memset(&noFirstTile[kFirstEntry], 0, 4);
    // A terrain with a position but no height data. Its presence in the list is enough to give the
    // mesh a height query.
    HeightmapData terrain;
    terrain.position = Vector3f(0, 0, 0);
    // Extents come from the tile in slot 0. With that slot free they fall back to (1, 1, 1), and
    // there is no height query even though a terrain is set, while the remaining tiles still make
    // a usable mesh and path query.
    const struct Case
    {
        const char* what;
        const std::vector<uint8_t>* data;
        bool heightmaps;
        Vector3f extents;
        bool heightQuery;
    } cases[] = {
        {"the grid", &grid, false, Vector3f(0.5F, 2.0F, 0.5F), false},
        {"a height mesh", &heightMesh, false, Vector3f(0.5F, 2.0F, 0.5F), true},
        {"terrains", &grid, true, Vector3f(0.5F, 2.0F, 0.5F), true},
        {"slot 0 free", &noFirstTile, true, Vector3f(1, 1, 1), false},
    };
    for (const Case& c : cases)
    {
        NavMesh* mesh = Make(*c.data);
        // Has to come before waking, because the height query is decided while the run-time mesh
        // is built.
        if (c.heightmaps)
            mesh->SetHeightmaps({terrain});
        LogCapture log;
        mesh->AwakeAfterLoad(kAwakeDefault);
        EXPECT_TRUE(log.Text().empty()) << c.what << ": " << log.Text();
        ASSERT_NE(mesh->GetTileMesh(), nullptr) << c.what;
        EXPECT_NE(mesh->GetPathQuery(), nullptr) << c.what;
        EXPECT_EQ(mesh->GetQueryExtents(), c.extents) << c.what;
        EXPECT_EQ(mesh->GetHeightQuery() != nullptr, c.heightQuery) << c.what;
        if (c.heightQuery)
        {
            // The offset comes to 0.945, whether the query exists because of the tile's flag or
            // because of a terrain.
            EXPECT_FLOAT_EQ(mesh->GetHeightQuery()->GetVerticalOffset(), 0.9F * 1.05F) << c.what;
        }
    }
}

TEST_F(NavMeshTest, ATileSetTheMeshRefusesFailsOnceAndAnEmptyOneSilently)
{
    const std::vector<uint8_t> grid = NavTest::Fixture("grid_2x2.bin");
    std::vector<uint8_t> wrongMagic = grid;
    // Flipping all the bits of the first byte makes it differ from the right value whatever that
    // value is.
    wrongMagic[0] ^= 0xFF;
    // Cut inside the second entry's tile: the reader must not look past the end.
    const std::vector<uint8_t> cut(grid.begin(), grid.begin() + kFirstEntry + 8 + 200 + 150);
    const std::vector<uint8_t> shorterThanItsHeader(grid.begin(), grid.begin() + 20);
    std::vector<uint8_t> onlySkipped = grid;
    // Walks the four entries by their stored sizes. Only the reference is zeroed; the size stays,
    // since it is what leads from one entry to the next, here as 8 + size bytes.
    for (int entry = 0, offset = kFirstEntry; entry < 4; ++entry)
    {
        int32_t size = 0;
        std::memcpy(&size, &onlySkipped[offset + 4], 4);
        std::memset(&onlySkipped[offset], 0, 4);
        offset += 8 + size;
    }
    // Malformed data is reported, while data that is merely empty, or whose entries are all passed
    // over, is not. Both kinds leave the asset without a mesh or queries.
    const struct Case
    {
        const char* what;
        std::vector<uint8_t> data;
        bool reported;
    } cases[] = {
        {"wrong magic", wrongMagic, true},
        {"cut short inside an entry", cut, true},
        {"shorter than its header", shorterThanItsHeader, true},
        {"no data", {}, false},
        {"no tiles", NavTest::Fixture("empty_set.bin"), false},
        {"only entries of reference 0", onlySkipped, false},
    };
    for (const Case& c : cases)
    {
        NavMesh* mesh = Make(c.data);
        LogCapture log;
        mesh->AwakeAfterLoad(kAwakeDefault);
        // The count is exact, so a failure that logged the message twice would also fail the test.
        EXPECT_EQ(log.Count("Creating NavMesh failed"), c.reported ? 1 : 0) << c.what << ": " << log.Text();
        if (!c.reported)
        {
            EXPECT_TRUE(log.Text().empty()) << c.what << ": " << log.Text();
        }
        EXPECT_EQ(mesh->GetTileMesh(), nullptr) << c.what;
        EXPECT_EQ(mesh->GetPathQuery(), nullptr) << c.what;
        EXPECT_EQ(mesh->GetHeightQuery(), nullptr) << c.what;
    }
}

TEST_F(NavMeshTest, CreatingAgainReplacesTheRunTimeMeshAndDropsACrowdBuiltOnTheOldOne)
{
    std::vector<uint8_t> grid = NavTest::Fixture("grid_2x2.bin");
    grid[kFirstTileFlags] |= kNavTileHeightMesh;
    NavMesh* mesh = Make(grid);
    mesh->AwakeAfterLoad(kAwakeDefault);
    NavMeshManager* manager = GetNavMeshManager();
    ASSERT_NE(manager, nullptr);
    // The manager is given the mesh and height query directly, without settings, so the dropped
    // crowd below is the work of the asset's rebuild alone.
    manager->LoadNavMesh(mesh->GetTileMesh(), mesh->GetHeightQuery());
    ASSERT_NE(manager->GetCrowd(), nullptr);
    EXPECT_EQ(manager->GetNavMesh(), mesh->GetTileMesh());
    mesh->CreateRuntimeMesh();
    EXPECT_EQ(manager->GetCrowd(), nullptr) << "the crowd ran on the released mesh";
    EXPECT_NE(mesh->GetTileMesh(), nullptr);
    EXPECT_NE(mesh->GetHeightQuery(), nullptr);
    // Four again and not eight: the rebuild starts from a fresh mesh and does not add to the old
    // one.
    EXPECT_EQ(mesh->GetTileMesh()->GetAttachedTileCount(), 4);
    mesh->ReleaseRuntimeMesh();
    EXPECT_EQ(mesh->GetTileMesh(), nullptr);
    EXPECT_EQ(mesh->GetHeightQuery(), nullptr);
}

TEST_F(NavMeshTest, TheStoredFormIsTheBytesPaddedThenTheTerrains)
{
    // Five bytes is a length that is not a multiple of 4, so the padding shows up in the stored
    // form.
    NavMesh* mesh = Make({1, 2, 3, 4, 5});
    HeightmapData terrain;
    terrain.position = Vector3f(1.5F, -2.0F, 8.0F);
    mesh->SetHeightmaps({terrain});
    mesh->SetName("Yard");
    const std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& t) { mesh->Transfer(t); });
    LayoutBytes fields;
    // This line makes 12 bytes: a count of 4, then 5 data bytes and 3 of padding. The terrain line
    // adds 24: a count of 4, a position of 12 and 8 for the empty object reference.
    fields.U32(5).U8(1).U8(2).U8(3).U8(4).U8(5).U8(0).U8(0).U8(0); // the bytes, padded to 4
    fields.U32(1).F32(1.5F).F32(-2.0F).F32(8.0F).U32(0).U32(0);    // one terrain, no data object
    ASSERT_GE(bytes.size(), fields.Get().size());
    // Compares only the last 36 bytes, so whatever the object writes ahead of its own fields is
    // left open.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<ptrdiff_t>(fields.Get().size()), bytes.end()), fields.Get());
    // Starts with no data and no terrains, so what is compared below must have come from the read.
    NavMesh* copy = Make({});
    ASSERT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& t) { copy->Transfer(t); }));
    EXPECT_EQ(copy->GetMeshData(), mesh->GetMeshData());
    ASSERT_EQ(copy->GetHeightmaps().size(), 1u);
    EXPECT_EQ(copy->GetHeightmaps()[0].position, terrain.position);
}

TEST_F(NavMeshTest, TheHeightQueryTakesTheDetailHeightNearestTheRaisedProbeOrFails)
{
    std::vector<uint8_t> grid = NavTest::Fixture("grid_2x2.bin");
    // Without this flag or a terrain the mesh would have no height query.
    grid[kFirstTileFlags] |= kNavTileHeightMesh;
    NavMesh* mesh = Make(grid);
    mesh->AwakeAfterLoad(kAwakeDefault);
    ASSERT_NE(mesh->GetHeightQuery(), nullptr);
    HeightMeshQuery query;
    // A query of its own with offset 0.5, in place of the mesh's 0.945, so that the probe heights
    // in the cases are easy to follow. The terrain list is empty, which leaves the detail
    // triangles as the only source of height.
    query.Init(&mesh->GetHeightmaps(), 0.5F);
    const NavTile* tile = mesh->GetTileMesh()->TileAtIndex(0);
    ASSERT_NE(tile, nullptr);
    const struct
    {
        const char* what;
        float position[3];
        bool found;
        float height;
    } cases[] = {
        // The tile's ground is at 0: a point 0.3 below it probes from 0.2 above it.
        {"the ground 0.3 above the point", {2.0F, -0.3F, 3.0F}, true, 0.0F},
        {"on the ground", {1.0F, 0.0F, 9.0F}, true, 0.0F},
        {"outside the polygon's triangles", {7.0F, 1.25F, 3.0F}, false, 1.25F},
    };
    for (const auto& c : cases)
    {
        // A value that no case expects, so the call must write a height even when it fails. For
        // the point outside, it gives back the point's own 1.25.
        float height = -99.0F;
        const NavStatus status = query.GetHeight(tile, &tile->polygons[0], c.position, &height);
        EXPECT_EQ(NavStatusSucceeded(status), c.found) << c.what;
        EXPECT_FLOAT_EQ(height, c.height) << c.what;
    }
}
} // namespace
