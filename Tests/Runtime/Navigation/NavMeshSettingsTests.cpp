// The level's navigation settings and the manager they hand the active mesh to: the crowd built,
// kept, re-attached and torn down, the connection changes and the per-frame step.
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"

#include <gtest/gtest.h>

namespace
{
// The grid's baked off-mesh connection: polygon 2 of tile (1, 0), in slot 1.
const NavPolyRef kBakedConnection = NavTest::Ref(1, 1, 2);

// The settings and the asset are made anew for each test, but the manager is a shared global, so
// whatever a test loads into it has to be taken out again in TearDown.
class NavMeshSettingsTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        // Borrowed, not owned: the fixture unloads this manager but does not destroy it.
        m_Manager = GetNavMeshManager();
        ASSERT_NE(m_Manager, nullptr) << "made by the settings' class initialiser";
        m_Asset = CreateObjectFromCode<NavMesh>();
        m_Asset->SetMeshData(NavTest::Fixture("grid_2x2.bin"));
        m_Asset->AwakeAfterLoad(kAwakeDefault);
        m_Settings = CreateObjectFromCode<NavMeshSettings>();
        ManagerTable::SetManager(kNavMeshSettingsSlot, m_Settings);
    }
    void TearDown() override
    {
        // The slot is emptied before the settings are destroyed, so the table is not left pointing
        // at a dead object.
        ManagerTable::SetManager(kNavMeshSettingsSlot, nullptr);
        // Null when the test body has already destroyed the settings itself; without the check
        // they would be destroyed twice.
        if (m_Settings != nullptr)
            DestroyObjectNow(m_Settings);
        DestroyObjectNow(m_Asset);
        m_Manager->UnloadNavMesh();
        ObjectTest::TearDown();
    }
    // Points the settings at an asset and wakes them, which builds the asset's mesh and hands it
    // to the manager. The crowd returned belongs to the manager, and the next call replaces it, so
    // a pointer from an earlier call must not be used afterwards.
    NavCrowd* Wake(NavMesh* asset)
    {
        m_Settings->SetNavMesh(PPtr<NavMesh>(asset));
        m_Settings->AwakeAfterLoad(kAwakeDefault);
        return m_Manager->GetCrowd();
    }

    NavMeshManager* m_Manager = nullptr;
    NavMesh* m_Asset = nullptr;
    NavMeshSettings* m_Settings = nullptr;
};

TEST_F(NavMeshSettingsTest, WakingBuildsTheCrowdOnTheAssetsFreshMeshAndWithoutOneLeavesNone)
{
    EXPECT_EQ(GetNavMeshSettings(), m_Settings);
    EXPECT_EQ(GetPlayerLoopHooks().navigationUpdate != nullptr, true) << "the manager steps from the player loop";
    NavCrowd* crowd = Wake(m_Asset);
    ASSERT_NE(crowd, nullptr);
    EXPECT_EQ(m_Manager->GetNavMesh(), m_Asset->GetTileMesh());
    EXPECT_EQ(m_Settings->GetTileMesh(), m_Asset->GetTileMesh());
    // The sampling patterns of avoidance slots 1 to 4: (divisions, rings, depth).
    const int patterns[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    // Slot numbers start at 1 here and the table at 0, so slot 3 is checked against patterns[2],
    // which is {7, 2, 3}.
    for (int slot = 1; slot <= 4; ++slot)
    {
        const NavAvoidanceParams* params = crowd->GetAvoidanceParams(slot);
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(params->divisions, patterns[slot - 1][0]) << slot;
        EXPECT_EQ(params->rings, patterns[slot - 1][1]) << slot;
        EXPECT_EQ(params->depth, patterns[slot - 1][2]) << slot;
        EXPECT_EQ(params->velocityBias, crowd->GetAvoidanceParams(0)->velocityBias) << "slot 0's weights";
    }

    // Waking again rebuilds the asset's mesh, which drops the crowd built on the old one; the
    // crowd then stands on the fresh mesh, without the agents of the old.
    const NavCrowdAgentParams params{0.5F, 2.0F, 8.0F, 3.5F, 50, 0, 0, 0xFFFFFFFFu};
    const float position[3] = {2, 0, 2};
    // AddAgent writes the new agent's index here. The index is kept to look at the same place in
    // the rebuilt crowd.
    int agent = -1;
    ASSERT_TRUE(crowd->AddAgent(agent, position, params));
    ASSERT_TRUE(crowd->GetAgent(agent)->active);
    // The old crowd pointer is dead after this call. The two pointers are not compared, since a
    // new crowd could be given the old one's address; the inactive agent is what shows that the
    // crowd is new.
    NavCrowd* rebuilt = Wake(m_Asset);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(m_Manager->GetNavMesh(), m_Asset->GetTileMesh());
    EXPECT_NE(m_Asset->GetTileMesh(), nullptr);
    EXPECT_FALSE(rebuilt->GetAgent(agent)->active);

    // These settings are not entered in the manager table. Waking them without an asset is enough
    // to take the crowd away from the shared manager.
    NavMeshSettings* other = CreateObjectFromCode<NavMeshSettings>();
    other->AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(m_Manager->GetCrowd(), nullptr) << "settings naming no asset";
    DestroyObjectNow(other);
}

TEST_F(NavMeshSettingsTest, ALaterLoadKeepsTheCrowdAndDestroyingTheSettingsEmptiesIt)
{
    NavCrowd* crowd = Wake(m_Asset);
    ASSERT_NE(crowd, nullptr);
    NavTest::MeshPtr second = NavTest::LoadGrid();
    ASSERT_NE(second, nullptr);
    // Loading straight into the manager leaves the asset's own mesh alone, so there is no release
    // to drop the crowd and it can be moved to the second mesh.
    m_Manager->LoadNavMesh(second.get(), nullptr);
    EXPECT_EQ(m_Manager->GetCrowd(), crowd) << "the same crowd, re-attached";
    EXPECT_EQ(m_Manager->GetNavMesh(), second.get());
    // The second mesh is freed when the test body ends, before TearDown runs, so the manager is
    // put back on the asset's mesh first.
    m_Manager->LoadNavMesh(m_Asset->GetTileMesh(), nullptr);

    ManagerTable::SetManager(kNavMeshSettingsSlot, nullptr);
    DestroyObjectNow(m_Settings);
    // Tells TearDown that the settings are already gone.
    m_Settings = nullptr;
    EXPECT_EQ(m_Manager->GetCrowd(), nullptr);
    EXPECT_EQ(m_Manager->GetNavQuery(), nullptr);
}

TEST_F(NavMeshSettingsTest, ConnectionChangesReachTheActiveMeshOnlyWhenThereIsOne)
{
    EXPECT_FALSE(m_Settings->SetConnectionOwner(kBakedConnection, 42)) << "no active asset";
    // With no mesh these two calls have no result to check; the test asks only that they return.
    m_Settings->SetConnectionActive(kBakedConnection, false);
    m_Settings->SetConnectionCostOverride(kBakedConnection, 3.0F);

    Wake(m_Asset);
    EXPECT_TRUE(m_Settings->SetConnectionOwner(kBakedConnection, 42));
    uint32_t owner = 0;
    ASSERT_TRUE(NavStatusSucceeded(m_Asset->GetTileMesh()->ConnectionOwner(kBakedConnection, &owner)));
    EXPECT_EQ(owner, 42u);
    m_Settings->SetConnectionActive(kBakedConnection, false);
    uint32_t value = 0;
    uint16_t linkType = 0;
    // Starts as true so that the false expected below can only come from the call.
    bool open = true;
    ASSERT_TRUE(m_Asset->GetTileMesh()->ConnectionInfo(kBakedConnection, &value, &linkType, &open));
    EXPECT_FALSE(open);
    EXPECT_FALSE(m_Settings->SetConnectionOwner(NavTest::Ref(1, 0, 0), 42)) << "a ground polygon is no connection";
}

TEST_F(NavMeshSettingsTest, TheFrameStepMovesTheCrowdOnlyWhenTheFrameTookTime)
{
    NavCrowd* crowd = Wake(m_Asset);
    ASSERT_NE(crowd, nullptr);
    const NavCrowdAgentParams params{0.5F, 2.0F, 8.0F, 3.5F, 50, 0, 0, 0xFFFFFFFFu};
    const float start[3] = {2, 0, 2}, velocity[3] = {1, 0, 0};
    int agent = -1;
    ASSERT_TRUE(crowd->AddAgent(agent, start, params));
    // The velocity is set directly, so the agent needs no target to move. It points along +x,
    // which is why only position[0] is compared.
    crowd->SetAgentVelocity(agent, velocity);
    TimeManager* time = CreateObjectFromCode<TimeManager>();
    ManagerTable::SetManager(kTimeManagerSlot, time);
    time->ResetTime();
    time->SetCaptureFramerate(10);
    const float before = crowd->GetAgent(agent)->position[0];
    // Scale 0 makes the frame's delta time exactly 0 and scale 1 makes it positive. The two frames
    // are otherwise driven alike, so the time step alone decides whether the agent moves.
    ASSERT_TRUE(time->SetTimeScale(0.0F));
    time->Update();
    ASSERT_EQ(time->GetDeltaTime(), 0.0F);
    GetPlayerLoopHooks().navigationUpdate();
    EXPECT_EQ(crowd->GetAgent(agent)->position[0], before) << "a frame of no time steps nothing";
    ASSERT_TRUE(time->SetTimeScale(1.0F));
    time->Update();
    ASSERT_GT(time->GetDeltaTime(), 0.0F);
    GetPlayerLoopHooks().navigationUpdate();
    // The time manager leaves its slot before it is destroyed, and the last check needs only the
    // crowd.
    ManagerTable::SetManager(kTimeManagerSlot, nullptr);
    DestroyObjectNow(time);
    EXPECT_GT(crowd->GetAgent(agent)->position[0], before);
}
} // namespace
