// Off-mesh links on a loaded level: when a run-time link makes, keeps and rebuilds its connection,
// and what switching and pricing do to run-time and baked connections.
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Tests/Runtime/Navigation/NavLevelFixture.h"

#include <gtest/gtest.h>

namespace
{
// Both ends inside tile (0, 0) of the yard, whose walkable radius (the connection's) is 0.5.
class OffMeshLinkTest : public NavLevelTest
{
protected:
    // Loads the yard and builds one link between (2, 0, 2) and (8, 0, 8). The two obstacles serve
    // to provide the transforms that the link's ends refer to. A baked reference of 0 gives a link
    // that makes its own connection at run time.
    OffMeshLink* Link(NavPolyRef baked = 0)
    {
        LoadLevel("carve_yard.bin");
        m_Start = &TransformOf(*AddAt<NavMeshObstacle>(Vector3f(2.0F, 0.0F, 2.0F), "Start"));
        m_End = &TransformOf(*AddAt<NavMeshObstacle>(Vector3f(8.0F, 0.0F, 8.0F), "End"));
        Vorta::GameObject* gameObject = MakeGameObject("Link", false);
        m_GameObjects.push_back(gameObject);
        auto* link =
            static_cast<OffMeshLink*>(AddComponentToGameObject(*gameObject, OffMeshLink::kClassID, nullptr, nullptr));
        link->SetStartTransform(PPtr<Transform>(m_Start));
        link->SetEndTransform(PPtr<Transform>(m_End));
        link->SetDtPolyRef(baked);
        // Activation comes last because the link makes its connection on joining the manager, and
        // by then its ends and baked reference have to be set.
        gameObject->Activate();
        return link;
    }
    // Looks the record up afresh through the link's current reference, because a rebuilt
    // connection has another record.
    const NavRuntimeOffMeshConnection* Record(const OffMeshLink& link)
    {
        return Mesh().RuntimeConnectionOf(link.GetRuntimeConnection());
    }
    // Runs the manager's link update once, as a frame would.
    void Frame() { m_Manager->UpdateOffMeshLinks(); }

    Transform* m_Start = nullptr;
    Transform* m_End = nullptr;
};

TEST_F(OffMeshLinkTest, ARunTimeLinkConnectsItsEndsWithItsOwnerAndNoCostOverrideButNeverOnNotWalkable)
{
    OffMeshLink* link = Link();
    ASSERT_NE(link->GetRuntimeConnection(), 0u) << "made when the link joined the manager";
    EXPECT_NE(link->GetManagerHandle(), -1);
    const NavRuntimeOffMeshConnection* record = Record(*link);
    ASSERT_NE(record, nullptr);
    // The six positions are the start's x, y, z followed by the end's, so index 0 is the start's x
    // and index 5 the end's z.
    EXPECT_EQ(record->positions[0], 2.0F);
    EXPECT_EQ(record->positions[5], 8.0F);
    EXPECT_EQ(record->userValue, static_cast<uint32_t>(link->GetInstanceID()));
    EXPECT_EQ(record->costOverride, -1.0F) << "the layer's cost stays in force";
    EXPECT_EQ(record->bidirectional, 1);

    // The connection goes at once, without waiting for an update, and the updates that follow must
    // not bring it back.
    link->SetNavMeshLayer(OffMeshLink::kNotWalkableLayer);
    EXPECT_EQ(link->GetRuntimeConnection(), 0u);
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
        EXPECT_EQ(link->GetRuntimeConnection(), 0u) << frame;
    }
    link->SetNavMeshLayer(2);
    EXPECT_NE(link->GetRuntimeConnection(), 0u);
    EXPECT_EQ(Mesh().RuntimeConnectionOf(link->GetRuntimeConnection())->positions[0], 2.0F);
}

TEST_F(OffMeshLinkTest, AFollowingLinkRebuildsOnlyWhenAnEndMovedByTheRadius)
{
    OffMeshLink* link = Link();
    link->SetAutoUpdatePositions(true);
    Frame();
    // Read after an update with following switched on, so that the comparison below starts from a
    // settled connection.
    const NavPolyRef first = link->GetRuntimeConnection();
    ASSERT_NE(first, 0u);
    // A move of 0.4 stays below the radius of 0.5.
    m_End->SetPosition(Vector3f(8.4F, 0.0F, 8.0F));
    Frame();
    EXPECT_EQ(link->GetRuntimeConnection(), first);
    EXPECT_EQ(Record(*link)->positions[3], 8.0F) << "kept as it was";
    // The distance counts from the end stored in the connection, 8.0, and not from the last
    // position seen. From 8.4 this step is just 0.1, but from 8.0 it is 0.5, and reaching the
    // radius is enough. Small moves therefore add up until they cause a rebuild.
    m_End->SetPosition(Vector3f(8.5F, 0.0F, 8.0F));
    Frame();
    ASSERT_NE(link->GetRuntimeConnection(), 0u);
    EXPECT_EQ(Record(*link)->positions[3], 8.5F);

    // Without following, even a long move keeps the connection.
    link->SetAutoUpdatePositions(false);
    // The start then moves by 2, four times the radius, so it is the setting and not the distance
    // that keeps the connection.
    const NavPolyRef kept = link->GetRuntimeConnection();
    m_Start->SetPosition(Vector3f(4.0F, 0.0F, 2.0F));
    Frame();
    EXPECT_EQ(link->GetRuntimeConnection(), kept);
}

TEST_F(OffMeshLinkTest, TheDirectionSettingWaitsForTheNextConnectionAndSwitchingRemakesIt)
{
    OffMeshLink* link = Link();
    const NavPolyRef first = link->GetRuntimeConnection();
    link->SetBiDirectional(false);
    EXPECT_EQ(link->GetRuntimeConnection(), first);
    // The setter stores the new direction on the link and leaves the existing connection as it was
    // made.
    EXPECT_EQ(Record(*link)->bidirectional, 1);

    link->SetActivated(false);
    EXPECT_EQ(link->GetRuntimeConnection(), 0u);
    EXPECT_EQ(link->GetManagerHandle(), -1) << "a switched-off link leaves the manager";
    link->SetActivated(true);
    ASSERT_NE(link->GetRuntimeConnection(), 0u);
    EXPECT_NE(link->GetManagerHandle(), -1);
    EXPECT_EQ(Record(*link)->bidirectional, 0) << "made one way now";

    link->SetCostOverride(4.0F);
    // Unlike the direction, the cost reaches the connection without switching the link off and on.
    EXPECT_EQ(Record(*link)->costOverride, 4.0F);
    link->SetCostOverride(-7.0F);
    // A negative cost is stored as -1, the value that means no override.
    EXPECT_EQ(Record(*link)->costOverride, -1.0F);
}

TEST_F(OffMeshLinkTest, ABakedLinkSwitchesItsPolygonBetweenClosedAndItsLayersBit)
{
    // Tile (0, 0) of the yard holds its baked connections as polygons 2 to 4; the set saved the
    // tiles with salt 1.
    LoadLevel("carve_yard.bin");
    // Link loads the level again below. The reference stays right because the same set brings back
    // the same slots and salts.
    const NavPolyRef baked = Mesh().EncodeRef(1, 0, 2);
    DestroyObjectNow(m_Settings);
    m_Settings = CreateObjectFromCode<NavMeshSettings>();
    ManagerTable::SetManager(kNavMeshSettingsSlot, m_Settings);
    OffMeshLink* link = Link(baked);
    const NavPolygon* polygon = nullptr;
    const NavTile* tile = nullptr;
    // Resolved after Link, since the pointers must lead into the tiles of the second load.
    ASSERT_EQ(Mesh().ResolveRef(baked, &tile, &polygon), kNavSuccess);
    EXPECT_EQ(link->GetRuntimeConnection(), 0u) << "a baked link adds nothing";
    // The value 1 is the bit of layer 0. Switching the link off clears the flags to 0, which
    // closes the polygon while leaving it in the tile.
    EXPECT_EQ(polygon->flags, 1u);
    link->SetActivated(false);
    EXPECT_EQ(polygon->flags, 0u);
    link->SetActivated(true);
    EXPECT_EQ(polygon->flags, 1u);
    link->SetCostOverride(3.0F);
    // The price goes to the connection stored in the tile, as a baked link has no run-time record
    // to hold it.
    EXPECT_EQ(Mesh().StaticConnectionOf(baked)->costOverride, 3.0F);
}

TEST_F(OffMeshLinkTest, AfterACarvingPassThatChangedTilesEveryLinkHasANewConnectionAfterTheNextUpdate)
{
    OffMeshLink* link = Link();
    ASSERT_NE(link->GetRuntimeConnection(), 0u);
    // The carver stands midway between the ends, in the same tile, so carving replaces the tile
    // that the connection is attached to.
    auto* carver = AddAt<NavMeshObstacle>(Vector3f(5.0F, 0.0F, 5.0F), "Carver");
    carver->SetCarving(true);
    EXPECT_TRUE(m_Manager->UpdateCarving());
    EXPECT_EQ(link->GetRuntimeConnection(), 0u) << "the tiles and their connections were replaced";
    // The flag carries the work over: carving drops the connection and marks the link, and the
    // next link update rebuilds it and clears the mark.
    EXPECT_TRUE(link->GetUpdateFlag());
    Frame();
    ASSERT_NE(link->GetRuntimeConnection(), 0u);
    EXPECT_EQ(Record(*link)->positions[0], 2.0F);
    EXPECT_FALSE(link->GetUpdateFlag());
    // A second pass without movement reports no change, so links are not torn down and rebuilt
    // every frame.
    EXPECT_FALSE(m_Manager->UpdateCarving()) << "nothing moved";
}
} // namespace
