// The carving registry over a loaded level: which tiles a pass restores and carves as carving
// obstacles come, move and go, and the entry list's order as they leave.
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Tests/Runtime/Navigation/NavLevelFixture.h"

#include <gtest/gtest.h>

namespace
{
// The yard's tiles are 10 x 10 squares, slot k holding tile (k % 2, k / 2); agents of radius
// 0.5 and height 2. An obstacle without bounds of its own is a box of half sizes (radius,
// height, radius): here (0.5, 2, 0.5), grown by the agent to a 2 x 2 footprint.
class NavMeshCarvingTest : public NavLevelTest
{
protected:
    NavMeshObstacle* Carver(const Vector3f& position, float threshold = 0.0F)
    {
        auto* obstacle = AddAt<NavMeshObstacle>(position, "Carver");
        obstacle->SetMoveThreshold(threshold);
        obstacle->SetCarving(true);
        return obstacle;
    }
    bool Pass() { return m_Manager->GetCarving()->Update(); }
    bool Carved(int slot) { return !IsStoredTile(slot); }
    // The area of the ground polygons of the tile in `slot`.
    float GroundArea(int slot)
    {
        const NavTile& tile = *Mesh().TileAtIndex(slot);
        float area = 0.0F;
        for (int i = 0; i < tile.header->polygonCount; ++i)
        {
            const NavPolygon& polygon = tile.polygons[i];
            if (polygon.GetType() != kNavPolygonGround)
                continue;
            for (int k = 0; k < polygon.vertexCount; ++k)
            {
                const float* a = &tile.vertices[3 * polygon.vertices[k]];
                const float* b = &tile.vertices[3 * polygon.vertices[(k + 1) % polygon.vertexCount]];
                area += a[2] * b[0] - a[0] * b[2];
            }
        }
        return 0.5F * area;
    }
};

TEST_F(NavMeshCarvingTest, SmallMovesCauseNoPassAndRemovingTheLastObstacleRestoresEveryTileItCovered)
{
    LoadLevel("carve_yard.bin");
    ASSERT_NE(m_Manager->GetCarving(), nullptr) << "made at the load";
    NavMeshObstacle* obstacle = Carver(Vector3f(10.0F, 0.0F, 5.0F), 1.0F);
    ASSERT_EQ(obstacle->GetCarvingHandle(), 0);
    EXPECT_TRUE(Pass()) << "a new obstacle is always carved";
    EXPECT_TRUE(Carved(0));
    EXPECT_TRUE(Carved(1));
    EXPECT_FALSE(Carved(2));
    EXPECT_FALSE(Carved(3));
    EXPECT_NEAR(GroundArea(0) + GroundArea(1), 200.0F - 4.0F, 0.02F);
    EXPECT_FALSE(Pass()) << "nothing changed";

    TransformOf(*obstacle).SetPosition(Vector3f(10.5F, 0.0F, 5.0F));
    EXPECT_FALSE(Pass()) << "moved less than its threshold";
    TransformOf(*obstacle).SetPosition(Vector3f(11.5F, 0.0F, 5.0F));
    EXPECT_TRUE(Pass()) << "1.5 from where it was carved";

    obstacle->SetEnabled(false);
    EXPECT_EQ(obstacle->GetCarvingHandle(), -1);
    EXPECT_EQ(m_Manager->GetCarving()->GetObstacleCount(), 0u);
    EXPECT_TRUE(Pass()) << "its bounds are dirty";
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_TRUE(IsStoredTile(slot)) << slot;
    EXPECT_FALSE(Pass());
}

TEST_F(NavMeshCarvingTest, TwoObstaclesOverOneTileBothCutItInOnePass)
{
    LoadLevel("carve_yard.bin");
    Carver(Vector3f(13.0F, 0.0F, 13.0F));
    Carver(Vector3f(17.0F, 0.0F, 17.0F));
    EXPECT_TRUE(Pass());
    EXPECT_NEAR(GroundArea(3), 100.0F - 2 * 4.0F, 0.02F);
    EXPECT_EQ(Mesh().ValidateTileData(Mesh().TileAtIndex(3)->data, Mesh().TileAtIndex(3)->dataSize), kNavSuccess);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(IsStoredTile(slot)) << slot;
}

TEST_F(NavMeshCarvingTest, ATileWhoseReachOnlyTouchesAnObstaclesBoundsIsNotCarvedForIt)
{
    LoadLevel("carve_yard.bin");
    // World bounds x 8.5 to 9.5; tile (1, 0) reaches from 10 - 0.5 = 9.5.
    Carver(Vector3f(9.0F, 0.0F, 5.0F));
    EXPECT_TRUE(Pass());
    EXPECT_TRUE(Carved(0));
    EXPECT_TRUE(IsStoredTile(1));
}

TEST_F(NavMeshCarvingTest, RemovingAnEntryMovesTheLastIntoItsPlaceAndItsHandleFollows)
{
    LoadLevel("carve_yard.bin");
    NavMeshObstacle* first = Carver(Vector3f(3.0F, 0.0F, 3.0F));
    NavMeshObstacle* second = Carver(Vector3f(3.0F, 0.0F, 7.0F));
    NavMeshObstacle* third = Carver(Vector3f(7.0F, 0.0F, 3.0F));
    EXPECT_EQ(third->GetCarvingHandle(), 2);
    EXPECT_TRUE(Pass());
    first->SetEnabled(false);
    NavMeshCarving& carving = *m_Manager->GetCarving();
    ASSERT_EQ(carving.GetObstacleCount(), 2u);
    EXPECT_EQ(first->GetCarvingHandle(), -1);
    EXPECT_EQ(third->GetCarvingHandle(), 0);
    EXPECT_EQ(carving.GetObstacle(0).owner, third);
    EXPECT_EQ(carving.GetObstacle(1).owner, second);
    EXPECT_EQ(carving.GetDirtyBoundsCount(), 1u);
    EXPECT_TRUE(Pass());
    EXPECT_EQ(carving.GetDirtyBoundsCount(), 0u);
    EXPECT_NEAR(GroundArea(0), 100.0F - 2 * 4.0F, 0.02F) << "the two left still cut it";
}

TEST_F(NavMeshCarvingTest, ATileBeyondAnEmptySlotIsCarvedAndRestoredAndOneWithoutDetailGetsFansOnlyForItsPieces)
{
    // Tiles (0, 0) and (0, 1) in slots 0 and 2; slot 1 is free. Tile (0, 1) has no detail of its
    // own: its uncarved polygons keep none and the carved ones get their fans.
    LoadLevel("sparse_set.bin");
    ASSERT_EQ(Mesh().GetAttachedTileCount(), 2);
    ASSERT_EQ(Mesh().TileAtIndex(2)->header->detailMeshCount, 0);
    NavMeshObstacle* obstacle = Carver(Vector3f(5.0F, 0.0F, 12.0F)); // in the lower quad only
    EXPECT_TRUE(Pass());
    EXPECT_TRUE(Carved(2));
    EXPECT_NEAR(GroundArea(2), 100.0F - 4.0F, 0.02F);
    const NavTile& carved = *Mesh().TileAtIndex(2);
    EXPECT_EQ(Mesh().ValidateTileData(carved.data, carved.dataSize), kNavSuccess);
    EXPECT_EQ(carved.header->detailMeshCount, carved.header->polygonCount);
    EXPECT_EQ(carved.header->detailVertexCount, 0);
    obstacle->SetEnabled(false);
    EXPECT_TRUE(Pass());
    EXPECT_TRUE(IsStoredTile(2));
}

TEST_F(NavMeshCarvingTest, WithoutALevelMeshAnUpdateDoesNothing)
{
    LoadLevel("carve_yard.bin");
    Carver(Vector3f(5.0F, 0.0F, 5.0F));
    m_Settings->SetNavMesh(PPtr<NavMesh>());
    EXPECT_FALSE(Pass());
    m_Settings->SetNavMesh(PPtr<NavMesh>(m_Asset));
    EXPECT_TRUE(Pass());
}
} // namespace
