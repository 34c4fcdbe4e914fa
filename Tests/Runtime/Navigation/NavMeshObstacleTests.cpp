// Navigation obstacles: when they ask to be carved again, how carving moves them between the
// crowd and the carving registry, and what their setters store.
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Tests/Runtime/Navigation/NavLevelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// An obstacle is held in one of two places: as a cylinder in the crowd, or as an entry in the
// carving registry once carving is on. The tests move, scale, switch and disable obstacles and
// read the handles that say where each one is, with -1 for nowhere. Changing place happens at
// once, but the tiles change only when the registry's Update runs, so checks on stored tiles
// follow a pass. The remaining tests cover how sizes, velocities and mesh bounds are stored.
constexpr float kObstacleNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kObstacleInfinity = std::numeric_limits<float>::infinity();

using NavMeshObstacleTest = NavLevelTest;

TEST_F(NavMeshObstacleTest, ATurnOrAMovePastTheThresholdAsksForACarveAndScalingAloneDoesNot)
{
    LoadLevel("carve_yard.bin");
    // The move is compared with the threshold as a distance: 0.5 stays within 1, 1.5 exceeds it,
    // and with threshold 0 even 0.01 is enough. A turn counts whatever the threshold is.
    struct Case
    {
        const char* name;
        float threshold;
        Vector3f move;
        float turn; // about y, radians
        Vector3f scale;
        bool carve;
    } cases[] = {
        {"threshold 0, any move", 0.0F, Vector3f(0.01F, 0, 0), 0.0F, Vector3f(1, 1, 1), true},
        {"threshold 1, a move of 0.5", 1.0F, Vector3f(0.5F, 0, 0), 0.0F, Vector3f(1, 1, 1), false},
        {"threshold 1, a move of 1.5", 1.0F, Vector3f(0, 0, 1.5F), 0.0F, Vector3f(1, 1, 1), true},
        {"threshold 1, a turn in place", 1.0F, Vector3f(0, 0, 0), 0.2F, Vector3f(1, 1, 1), true},
        {"threshold 1, a scale in place", 1.0F, Vector3f(0, 0, 0), 0.0F, Vector3f(2, 1, 3), false},
    };
    for (const Case& c : cases)
    {
        auto* obstacle = AddAt<NavMeshObstacle>(Vector3f(5.0F, 0.0F, 5.0F));
        obstacle->SetMoveThreshold(c.threshold);
        EXPECT_TRUE(obstacle->NeedsCarveUpdate()) << c.name << ": a new obstacle is always carved";
        float transform[16], halfSizes[3];
        // Fetching the carve data also clears the carve flags and makes the current pose the one
        // later moves are measured from, so the case's change has to come after it.
        obstacle->GetCarveData(transform, halfSizes);
        EXPECT_EQ(obstacle->GetCarveFlags(), 0) << c.name;
        EXPECT_FALSE(obstacle->NeedsCarveUpdate()) << c.name;
        Transform& transform0 = TransformOf(*obstacle);
        // Each change is applied only if the case has one, so a turn or a scale in place is not
        // mixed with a position change.
        if (c.move.x != 0 || c.move.y != 0 || c.move.z != 0)
            transform0.SetPosition(transform0.GetPosition() + c.move);
        if (c.turn != 0.0F)
            transform0.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), c.turn));
        // The x scale alone decides whether scaling is applied, so a new scaling case has to
        // change x.
        if (c.scale.x != 1.0F)
            transform0.SetLocalScale(c.scale);
        EXPECT_EQ(obstacle->NeedsCarveUpdate(), c.carve) << c.name;
    }
}

TEST_F(NavMeshObstacleTest, CarvingTakesTheObstacleOutOfTheCrowdEvenOnAReloadAndSwitchingItOffPutsItBackAndRestoresTheTiles)
{
    LoadLevel("carve_yard.bin");
    auto* obstacle = AddAt<NavMeshObstacle>(Vector3f(5.0F, 0.0F, 5.0F));
    // The manager handle says the obstacle is registered at all; the crowd slot and the carving
    // handle say which of the two ways it is used.
    ASSERT_NE(obstacle->GetManagerHandle(), -1);
    ASSERT_NE(obstacle->GetCrowdSlot(), -1) << "a plain obstacle is a cylinder of the crowd";
    const NavCrowd* crowd = m_Manager->GetCrowd();
    // This refers to the crowd's own slot, which the obstacle gives up when carving is switched on
    // below, so it is read only before that.
    const NavCrowdObstacle& slot = *crowd->GetObstacle(obstacle->GetCrowdSlot());
    EXPECT_EQ(slot.position[0], 5.0F);
    EXPECT_EQ(slot.radius, 0.5F);
    EXPECT_EQ(slot.height, 2.0F);

    obstacle->SetCarving(true);
    // Both handles change inside the setter, before any pass has run.
    EXPECT_EQ(obstacle->GetCrowdSlot(), -1);
    EXPECT_EQ(obstacle->GetCarvingHandle(), 0);
    EXPECT_TRUE(m_Manager->GetCarving()->Update());
    EXPECT_FALSE(IsStoredTile(0));

    // The mesh announced again: the carver stays registered and out of the crowd, and is cut again.
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    EXPECT_EQ(obstacle->GetCarvingHandle(), 0);
    EXPECT_EQ(obstacle->GetCrowdSlot(), -1);
    EXPECT_TRUE(m_Manager->GetCarving()->Update());
    EXPECT_FALSE(IsStoredTile(0));

    obstacle->SetCarving(false);
    // The obstacle is back in the crowd at once, while the tile keeps its hole until the next pass
    // restores it.
    EXPECT_EQ(obstacle->GetCarvingHandle(), -1);
    EXPECT_NE(obstacle->GetCrowdSlot(), -1);
    EXPECT_TRUE(m_Manager->GetCarving()->Update());
    EXPECT_TRUE(IsStoredTile(0));
}

TEST_F(NavMeshObstacleTest, TheCrowdSlotFollowsTheScaledSizeAndTheVelocity)
{
    LoadLevel("carve_yard.bin");
    auto* obstacle = AddAt<NavMeshObstacle>(Vector3f(5.0F, 0.0F, 5.0F));
    const NavCrowd* crowd = m_Manager->GetCrowd();
    TransformOf(*obstacle).SetLocalScale(Vector3f(2.0F, 1.0F, -3.0F));
    // The reference is kept while the obstacle moves and gains a velocity, so the later checks
    // also show that the crowd updates the same slot in place.
    const NavCrowdObstacle& slot = *crowd->GetObstacle(obstacle->GetCrowdSlot());
    EXPECT_FLOAT_EQ(slot.radius, 1.5F) << "max(|2|, |-3|) x 0.5";
    // The height follows the y scale: 2 x 1 = 2, unaffected by the larger x and z scales.
    EXPECT_FLOAT_EQ(slot.height, 2.0F);
    TransformOf(*obstacle).SetPosition(Vector3f(6.0F, 0.0F, 4.0F));
    EXPECT_EQ(slot.position[0], 6.0F);
    EXPECT_EQ(slot.position[2], 4.0F);
    EXPECT_TRUE(obstacle->SetVelocity(Vector3f(1.0F, 0.0F, 2.0F)));
    EXPECT_EQ(slot.velocity[2], 2.0F);
}

TEST_F(NavMeshObstacleTest, SizesStayAboveTheMinimumAndNonFiniteVelocitiesAreRefused)
{
    // Sizes have a lower bound of 1e-5 and no upper one, so infinity is stored as given. NaN ends
    // at the minimum too, although it compares false with everything.
    struct SizeCase
    {
        float value, stored;
    } sizes[] = {{0.0F, 1e-5F}, {-3.0F, 1e-5F}, {kObstacleNaN, 1e-5F}, {2.5F, 2.5F}, {kObstacleInfinity, kObstacleInfinity}};
    LoadLevel("carve_yard.bin");
    auto* obstacle = AddAt<NavMeshObstacle>(Vector3f(5.0F, 0.0F, 5.0F));
    for (const SizeCase& c : sizes)
    {
        obstacle->SetRadius(c.value);
        EXPECT_EQ(obstacle->GetRadius(), c.stored) << c.value;
        obstacle->SetHeight(c.value);
        EXPECT_EQ(obstacle->GetHeight(), c.stored) << c.value;
    }

    const Vector3f kept(1.0F, 0.0F, -1.0F);
    ASSERT_TRUE(obstacle->SetVelocity(kept));
    // Each vector has one bad component on a different axis. Where x is finite it is 0, not the
    // kept 1, so storing even part of a refused vector would show.
    const Vector3f refused[] = {Vector3f(kObstacleNaN, 0, 0), Vector3f(0, kObstacleInfinity, 0), Vector3f(0, 0, -kObstacleInfinity)};
    for (const Vector3f& velocity : refused)
    {
        EXPECT_FALSE(obstacle->SetVelocity(velocity));
        EXPECT_EQ(obstacle->GetVelocity().x, kept.x);
        EXPECT_EQ(obstacle->GetVelocity().z, kept.z);
        // The crowd holds its own copy of the velocity, which a refused call must leave alone as
        // well.
        EXPECT_EQ(m_Manager->GetCrowd()->GetObstacle(obstacle->GetCrowdSlot())->velocity[0], kept.x);
    }

    // Loaded values are brought into range the same way; the threshold only to 0.
    obstacle->SetMoveThreshold(kObstacleNaN);
    // The setter has let the NaN through, so it plays the part of a value read from disk that the
    // consistency check then corrects.
    obstacle->CheckConsistency();
    EXPECT_EQ(obstacle->GetMoveThreshold(), 0.0F);
    obstacle->SetMoveThreshold(-2.0F);
    obstacle->CheckConsistency();
    EXPECT_EQ(obstacle->GetMoveThreshold(), 0.0F);
    obstacle->SetMoveThreshold(-2.0F);
    EXPECT_EQ(obstacle->GetMoveThreshold(), -2.0F) << "the setter stores what it is given";
}

TEST_F(NavMeshObstacleTest, ACarverEnabledBeforeTheMeshCarvesOnceItLoadsAndStopsWhenDisabled)
{
    // A manager that has never loaded a mesh has no carving registry.
    DestroyNavMeshManager();
    CreateNavMeshManager();
    // The fixture's pointer still named the destroyed manager, so it has to be fetched again
    // before anything uses it.
    m_Manager = GetNavMeshManager();
    ASSERT_EQ(m_Manager->GetCarving(), nullptr);

    // The object starts inactive so that carving is already on when activation enables the
    // obstacle; it never passes through the crowd.
    Vorta::GameObject* gameObject = MakeGameObject("Early", false);
    m_GameObjects.push_back(gameObject);
    gameObject->GetTransform()->SetPosition(Vector3f(5.0F, 0.0F, 5.0F));
    auto* obstacle =
        static_cast<NavMeshObstacle*>(AddComponentToGameObject(*gameObject, NavMeshObstacle::kClassID, nullptr, nullptr));
    obstacle->SetCarving(true);
    gameObject->Activate();
    // The registration with the manager works without a mesh, and it is how the later load finds
    // this obstacle.
    EXPECT_NE(obstacle->GetManagerHandle(), -1);
    EXPECT_EQ(obstacle->GetCarvingHandle(), -1) << "no registry yet";
    EXPECT_EQ(obstacle->GetCrowdSlot(), -1) << "no crowd yet";

    LoadLevel("carve_yard.bin");
    EXPECT_EQ(obstacle->GetCarvingHandle(), 0) << "registers once the mesh is there";
    EXPECT_EQ(obstacle->GetCrowdSlot(), -1) << "a carver is no cylinder of the crowd";
    EXPECT_TRUE(m_Manager->GetCarving()->Update());
    EXPECT_FALSE(IsStoredTile(0));

    obstacle->SetEnabled(false);
    EXPECT_EQ(obstacle->GetCarvingHandle(), -1);
    EXPECT_TRUE(m_Manager->GetCarving()->Update());
    EXPECT_TRUE(IsStoredTile(0)) << "the tile it cut is restored when it goes";
}

TEST_F(NavMeshObstacleTest, AMeshsLocalBoundsSizeTheObstacleAndItsCarvingBox)
{
    LoadLevel("carve_yard.bin");
    // Bounds centre (0, 1, 0), extents (0.5, 1, 0.5).
    ::Mesh* mesh = CreateObjectFromCode<::Mesh>();
    mesh->Reset();
    mesh->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    const Vector3f corners[] = {{-0.5F, 0.0F, -0.5F}, {0.5F, 2.0F, 0.5F}};
    // Two opposite corners are enough, since the bounds come from the vertices and no triangles
    // are needed. They must be set before the bounds are recalculated.
    mesh->SetVertices(corners, 2);
    mesh->RecalculateBounds();
    auto* obstacle = AddAt<NavMeshObstacle>(Vector3f(5.0F, 0.0F, 5.0F));
    Vorta::GameObject& gameObject = *obstacle->GetGameObject();
    auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(gameObject, "MeshFilter", nullptr));
    ASSERT_NE(filter, nullptr);
    // The filter is given the mesh by instance ID; the test still owns the mesh and destroys it at
    // the end.
    filter->SetSharedMesh(mesh->GetInstanceID());

    obstacle->FitToBounds();
    EXPECT_FLOAT_EQ(obstacle->GetRadius(), 0.5F) << "max(0 + 0.5, 0 + 0.5)";
    EXPECT_FLOAT_EQ(obstacle->GetHeight(), 4.0F) << "2 x (1 + 1)";
    float transform[16], halfSizes[3];
    // The box comes from the mesh's extents, not from the fitted size: its half height is 1
    // although the fitted height is 4.
    obstacle->GetCarveShape(transform, halfSizes);
    EXPECT_FLOAT_EQ(halfSizes[0], 0.5F);
    EXPECT_FLOAT_EQ(halfSizes[1], 1.0F) << "the extents; the bounds' centre is not used";
    EXPECT_FLOAT_EQ(halfSizes[2], 0.5F);
    // Element 12 is the x translation of the column-major matrix, here the obstacle's own x of 5.
    EXPECT_FLOAT_EQ(transform[12], 5.0F);

    // Without bounds: the defaults, and the box of radius and height.
    auto* plain = AddAt<NavMeshObstacle>(Vector3f(2.0F, 0.0F, 2.0F));
    // A radius other than the default shows that fitting without bounds writes 0.5 back and does
    // not just leave the old value.
    plain->SetRadius(3.0F);
    plain->FitToBounds();
    EXPECT_EQ(plain->GetRadius(), 0.5F);
    EXPECT_EQ(plain->GetHeight(), 2.0F);
    plain->GetCarveShape(transform, halfSizes);
    EXPECT_EQ(halfSizes[0], 0.5F);
    EXPECT_EQ(halfSizes[1], 2.0F);
    DestroyObjectNow(mesh);
}
} // namespace
