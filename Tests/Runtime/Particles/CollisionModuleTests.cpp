/*
 * Checks what particle collisions leave behind: positions, velocities, lifetimes, the number of
 * survivors and the rays granted. The plane tests set up a module, call UpdateEmitterTransform so
 * that the system's state holds the planes, and then either run the module on a hand-filled store
 * or step the whole system. The budget test runs BeginUpdateAll and EndUpdateAll over playing
 * systems and reads the budget each was given. The voxel cache is tested alone, through the cells
 * and direction classes that form its key.
 */
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using CollisionModuleTest = ParticleTest;

// One particle of a world-space system against a floor plane through the origin (normal +y).
struct PlaneCase
{
    const char* name;
    // Runs after the shared setup, so a case can replace the floor in slot 0 or switch the module
    // to another type.
    std::function<void(CollisionModule&)> configure;
    Vector3f position;
    Vector3f velocity;
    // Life left out of a start lifetime of 1, so 0.5 is a particle halfway through its life.
    float lifetime;
    // Expected afterwards.
    bool alive;
    // Not compared when alive is false, since no particle is left to read.
    Vector3f velocityAfter;
    // Checked when not NaN.
    float positionYAfter;
};

// Runs each case on a fresh system with one particle and a single module update of 0.02 s. Cases
// with an empty configure rely on the module's defaults, which the expectations show to be bounce
// 1, dampen 0 and a particle radius of 0.01.
TEST_F(CollisionModuleTest, PlanesModeCollidesReflectsAndKillsAsTheResponseSays)
{
    const float nan = std::nanf("");
    // Two traces. With dampen 0.5, velocity (1, -2) reflects to (1, 2) and is halved to (0.5, 1).
    // With energy loss 1, a life of 0.5 falls to -0.5 and the particle dies, while a full life of
    // 1 falls to exactly 0 and it survives, so the kill needs a life below zero.
    const PlaneCase cases[] = {
        {"all six plane references missing: nothing collides",
         [](CollisionModule& m) {
             for (PPtr<Transform>& plane : m.planes)
                 plane = PPtr<Transform>();
         },
         Vector3f(0, -0.5f, 0), Vector3f(0, -1, 0), 1.0f, true, Vector3f(0, -1, 0), -0.5f},
        {"a missing reference is skipped, the next one is used",
         [](CollisionModule& m) {
             // The floor is copied to slot 1 before slot 0 is cleared; the other order would lose
             // the reference.
             m.planes[1] = m.planes[0];
             m.planes[0] = PPtr<Transform>();
         },
         Vector3f(0, 0.01f, 0), Vector3f(0, -1, 0), 1.0f, true, Vector3f(0, 1, 0), 0.01f},
        {"exactly particleRadius above the plane collides", [](CollisionModule&) {}, Vector3f(0, 0.01f, 0),
         Vector3f(0, -1, 0), 1.0f, true, Vector3f(0, 1, 0), 0.01f},
        {"just above particleRadius does not", [](CollisionModule&) {}, Vector3f(0, 0.0101f, 0), Vector3f(0, -1, 0),
         1.0f, true, Vector3f(0, -1, 0), 0.0101f},
        {"parallel motion does not collide", [](CollisionModule&) {}, Vector3f(0, 0.005f, 0), Vector3f(1, 0, 0), 1.0f,
         true, Vector3f(1, 0, 0), 0.005f},
        // Contact at y = radius a step back along v; the 0.11 below it is mirrored above it.
        {"bounce 1 and dampen 0 keep the speed", [](CollisionModule&) {}, Vector3f(0, -0.1f, 0), Vector3f(1, -2, 0),
         1.0f, true, Vector3f(1, 2, 0), 0.12f},
        {"bounce 0 slides along the plane", [](CollisionModule& m) { m.bounce = 0.0f; }, Vector3f(0, -0.1f, 0),
         Vector3f(1, -2, 0), 1.0f, true, Vector3f(1, 0, 0), 0.01f},
        {"dampen 0.5 halves both components", [](CollisionModule& m) { m.dampen = 0.5f; }, Vector3f(0, 0, 0),
         Vector3f(1, -2, 0), 1.0f, true, Vector3f(0.5f, 1, 0), nan},
        {"energy loss 1 kills at the first collision", [](CollisionModule& m) { m.energyLossOnCollision = 1.0f; },
         Vector3f(0, 0, 0), Vector3f(0, -1, 0), 0.5f, false, Vector3f::zero, nan},
        {"energy loss 1 leaves a particle at full life at 0, alive",
         [](CollisionModule& m) { m.energyLossOnCollision = 1.0f; }, Vector3f(0, 0, 0), Vector3f(0, -1, 0), 1.0f, true,
         Vector3f(0, 1, 0), nan},
        {"minKillSpeed 0 never kills by speed, not even a particle brought to rest",
         [](CollisionModule& m) { m.bounce = 0.0f; }, Vector3f(0, 0, 0), Vector3f(0, -1, 0), 1.0f, true, Vector3f::zero,
         nan},
        {"minKillSpeed kills what is slower after the collision",
         [](CollisionModule& m) {
             // Bounce 0 removes the normal part of (0.5, -1), leaving a speed of 0.5. That is
             // below the limit of 1, so the particle dies.
             m.bounce = 0.0f;
             m.minKillSpeed = 1.0f;
         },
         Vector3f(0, 0, 0), Vector3f(0.5f, -1, 0), 1.0f, false, Vector3f::zero, nan},
        {"world mode without a physics module leaves the particle untouched",
         [](CollisionModule& m) { m.type = 1; }, Vector3f(0, -0.5f, 0), Vector3f(0, -1, 0), 1.0f, true,
         Vector3f(0, -1, 0), -0.5f},
    };
    Vorta::GameObject* floor = MakeGameObject("Floor");
    for (const PlaneCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem* system = MakeSystem("Colliding");
        // The positions in the table are world coordinates, so the particles must not follow the
        // transform.
        system->GetSettings().moveWithTransform = false;
        CollisionModule& module = system->GetCollisionModule();
        module.enabled = true;
        // Switched on so that the check for zero recorded events means something; with messages
        // off it would prove nothing.
        module.collisionMessages = true;
        module.planes[0] = PPtr<Transform>(floor->GetTransform());
        c.configure(module);
        ParticleStore& store = system->GetParticles();
        store.Resize(1);
        store.position[0] = c.position;
        store.velocity[0] = c.velocity;
        store.lifetime[0] = c.lifetime;
        store.startLifetime[0] = 1.0f;
        // Must follow configure and precede Update: this call turns the module's plane references
        // into the collision planes of the system's state.
        system->UpdateEmitterTransform(0.02f);
        module.Update(*system, store, 0, 0.02f);
        // An assertion rather than an expectation, because slot 0 is read next and must exist.
        ASSERT_EQ(store.Count(), c.alive ? 1u : 0u);
        if (c.alive)
        {
            EXPECT_NEAR(store.velocity[0].x, c.velocityAfter.x, 1e-5f);
            EXPECT_NEAR(store.velocity[0].y, c.velocityAfter.y, 1e-5f);
            EXPECT_NEAR(store.velocity[0].z, c.velocityAfter.z, 1e-5f);
            if (!std::isnan(c.positionYAfter))
                EXPECT_NEAR(store.position[0].y, c.positionYAfter, 1e-5f);
        }
        // Plane hits carry collider ID 0: no event is recorded for scripts.
        store.collisionEvents.Swap();
        EXPECT_EQ(store.collisionEvents.GetCompletedCount(), 0u);
        // The floor is shared by the cases, but the system is made anew for each, so no setting of
        // one case reaches the next.
        DestroyGameObjectHierarchy(*system->GetGameObject());
    }
}

TEST_F(CollisionModuleTest, PlanesComeFromTheirTransformsIntoTheSimulationSpace)
{
    ParticleSystem* system = MakeSystem("Local");
    // Moves the system off the origin so that world and local space differ. The wall then lies at
    // (3, -2, 0) in local space.
    system->GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 2, 0));
    Vorta::GameObject* wall = MakeGameObject("Wall");
    wall->GetTransform()->SetPosition(Vector3f(3, 0, 0));
    // The wall's up axis turned to -x: it faces the system from +x.
    wall->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
    CollisionModule& module = system->GetCollisionModule();
    module.enabled = true;
    // Slot 2 is used while the slots before it stay unassigned. The resulting list must still hold
    // one plane at index 0, so its indices are not slot numbers.
    module.planes[2] = PPtr<Transform>(wall->GetTransform());
    system->UpdateEmitterTransform(0.02f);
    ASSERT_EQ(system->GetState().collisionPlanes.size(), 1u);
    const CollisionPlane plane = system->GetState().collisionPlanes[0];
    EXPECT_NEAR(plane.normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(plane.normal.y, 0.0f, 1e-5f);
    EXPECT_NEAR(plane.distance, 3.0f, 1e-5f) << "-n . p for the wall at x = 3 (y does not matter)";
    // Ends the update and drops the gathered planes; without a new UpdateEmitterTransform there
    // would be none to collide with.
    system->FinishUpdate();
    EXPECT_TRUE(system->GetState().collisionPlanes.empty()) << "planes live for one update";
}

// A particle killed by its collision takes the last one into its slot, which is still to be
// tested at the position the step left it, and its own kill is answered too.
TEST_F(CollisionModuleTest, TheLastParticleMovedIntoAKilledOnesSlotIsStillCollided)
{
    Vorta::GameObject* floor = MakeGameObject("Floor");
    ParticleSystem* system = MakeSystem("Colliding");
    system->GetSettings().moveWithTransform = false;
    CollisionModule& module = system->GetCollisionModule();
    module.enabled = true;
    module.planes[0] = PPtr<Transform>(floor->GetTransform());
    // With a start lifetime of 1, each collision costs 0.5 of life: 0.25 goes below zero, while 1
    // becomes 0.5.
    module.energyLossOnCollision = 0.5f;
    // Below the floor: dies (life 0.25 - 0.5); above it: untouched; below: bounces (life 1 - 0.5);
    // below: dies.
    const float lifetimes[] = {0.25f, 1.0f, 1.0f, 0.25f};
    const float heights[] = {-0.1f, 0.5f, -0.2f, -0.3f};
    ParticleStore& store = system->GetParticles();
    store.Resize(4);
    for (size_t i = 0; i < 4; ++i)
    {
        // x holds the original index. The velocity has no x part, so x still identifies the
        // particle after it has moved to another slot.
        store.position[i] = Vector3f(static_cast<float>(i), heights[i], 0);
        store.velocity[i] = Vector3f(0, -1, 0);
        store.lifetime[i] = lifetimes[i];
        store.startLifetime[i] = 1.0f;
    }
    system->UpdateEmitterTransform(0.02f);
    module.Update(*system, store, 0, 0.02f);
    ASSERT_EQ(store.Count(), 2u);
    // The last (x = 3) moved into slot 0 and died there; then x = 2 moved in and bounced.
    EXPECT_EQ(store.position[0].x, 2.0f);
    EXPECT_NEAR(store.velocity[0].y, 1.0f, 1e-5f);
    EXPECT_NEAR(store.lifetime[0], 0.5f, 1e-6f);
    // The particle above the floor keeps slot 1 and is compared exactly, since nothing should have
    // written to it.
    EXPECT_EQ(store.position[1], Vector3f(1, 0.5f, 0));
    EXPECT_EQ(store.velocity[1], Vector3f(0, -1, 0));
    EXPECT_EQ(store.lifetime[1], 1.0f);
}

TEST_F(CollisionModuleTest, AParticleFallingOntoAFloorBouncesThroughTheWholeStep)
{
    Vorta::GameObject* floor = MakeGameObject("Floor");
    ParticleSystem* system = MakeSystem("Rain");
    // Shape and emission are switched off so that the single particle emitted below is the only
    // one and starts just as given.
    system->GetShapeModule().enabled = false;
    system->GetEmissionModule().enabled = false;
    SetConstant(system->GetInitialModule().startLifetime, 10.0f);
    CollisionModule& module = system->GetCollisionModule();
    module.enabled = true;
    module.planes[0] = PPtr<Transform>(floor->GetTransform());
    module.bounce = 0.5f;
    system->Play();
    ManagedParticle particle{};
    particle.position = Vector3f(0, 1, 0);
    particle.velocity = Vector3f(0, -10, 0);
    particle.size = 1.0f;
    particle.lifetime = particle.startLifetime = 10.0f;
    system->EmitParticle(particle);
    // At 10 units/s the particle covers 0.2 a frame and meets the floor after about five frames.
    // The remaining half second at 5 units/s carries it up again, so 30 frames show the fall, the
    // bounce and the rise, well within its life of 10 s.
    float lowest = 1.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        system->Update(0.02f, kParticleStepFrame);
        ASSERT_EQ(system->GetParticleCount(), 1u);
        lowest = std::min(lowest, system->GetParticles().position[0].y);
    }
    EXPECT_GE(lowest, 0.0f) << "never below the floor";
    EXPECT_GT(system->GetParticles().velocity[0].y, 0.0f) << "on its way up again";
    EXPECT_NEAR(system->GetParticles().velocity[0].y, 5.0f, 1e-4f) << "bounce 0.5 halves the normal speed";
}

// Three world-colliding systems with quality 1 and one of quality 2, under a quality level whose
// ray budget is 256.
TEST_F(CollisionModuleTest, RayBudgetsAreSharedAmongWorldCollidingSystemsAndQualityTwoCastsEveryFifthFrame)
{
    ScopedTimeManager time(0.02f);
    auto* quality = CreateObjectFromCode<QualitySettings>();
    quality->Reset();
    // The settings are reached through the manager table, so they must be registered before the
    // systems update. The end of the test clears the slot before destroying the object, so the
    // table never points at a dead one.
    ManagerTable::SetManager(kQualitySettingsSlot, quality);
    quality->SetParticleRaycastBudget(256);
    // Emission is off and the lifetime is 100 s, so the particle count stays exactly what Emit
    // adds, and with it the number of rays each system asks for.
    auto worldSystem = [&](const char* name, size_t particles, int level) {
        ParticleSystem* system = MakeSystem(name);
        system->GetEmissionModule().enabled = false;
        SetConstant(system->GetInitialModule().startLifetime, 100.0f);
        CollisionModule& module = system->GetCollisionModule();
        module.enabled = true;
        module.type = 1;
        module.quality = level;
        system->Play();
        system->Emit(static_cast<int>(particles));
        return system;
    };
    ParticleSystem* systems[] = {worldSystem("A", 100, 1), worldSystem("B", 50, 1), worldSystem("C", 200, 1)};
    time.Advance();
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    std::vector<int> budgets;
    for (ParticleSystem* system : systems)
        budgets.push_back(system->GetState().raycastBudget);
    // A and B get the 100 and 50 they ask for. C asks for 200 but finds 256 - 150 = 106 left.
    EXPECT_EQ(budgets, (std::vector<int>{100, 50, 106})) << "no physics module: nothing was cast from them";
    // Removed before the next part, so that they do not draw on the budget while the single system
    // is measured.
    for (ParticleSystem* system : systems)
        DestroyGameObjectHierarchy(*system->GetGameObject());

    // A system of quality 2 asks for rays on one frame in five. Its 10 particles are far below the
    // budget of 256, so a budget of zero means that it was not its turn.
    ParticleSystem* alone = worldSystem("Alone", 10, 2);
    std::vector<int> frames;
    for (int frame = 1; frame <= 10; ++frame)
    {
        time.Advance();
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        if (alone->GetState().raycastBudget > 0)
            frames.push_back(frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{5, 10}));
    DestroyGameObjectHierarchy(*alone->GetGameObject());
    ManagerTable::SetManager(kQualitySettingsSlot, nullptr);
    DestroyObjectNow(quality);
}

TEST_F(CollisionModuleTest, TheVoxelKeyTakesCellsFourTimesTallerThanWideAndSixDirectionClasses)
{
    struct Case
    {
        Vector3f direction;
        int directionClass;
    };
    // The largest component by size picks the axis and its sign picks one of two classes: x gives
    // 0 or 1, y gives 2 or 3, z gives 4 or 5. On a tie the earlier axis wins, so (1, 1, 1) is 0
    // and (0, -2, 2) is 3. The zero vector ties on x, and as zero does not count as positive, it
    // gets 1.
    const Case directions[] = {
        {Vector3f(1, 0, 0), 0},   {Vector3f(-1, 0.5f, 0.5f), 1}, {Vector3f(1, 1, 1), 0}, {Vector3f(0, 1, 0.5f), 2},
        {Vector3f(0, -2, 2), 3},  {Vector3f(0.1f, 0.2f, 0.3f), 4}, {Vector3f(0, 0, -1), 5}, {Vector3f::zero, 1},
    };
    for (const Case& c : directions)
        EXPECT_EQ(CollisionVoxelCache::DirectionClass(c.direction), c.directionClass)
            << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    int64_t cell[3];
    // With a size of 0.5 the cells are 0.5 wide and 2 tall: x 1.2 / 0.5 = 2.4 gives 2, and y 1.9 /
    // 2 gives 0. For z, -0.1 / 0.5 = -0.2 gives -1, since the quotient is rounded down and not
    // towards zero. Truncation would merge the cells on both sides of the origin.
    CollisionVoxelCache::Cell(0.5f, Vector3f(1.2f, 1.9f, -0.1f), cell);
    EXPECT_EQ(std::vector<int64_t>(cell, cell + 3), (std::vector<int64_t>{2, 0, -1}));
    CollisionVoxelCache::Cell(0.5f, Vector3f(0, 2.0f, 0), cell);
    // A point exactly on a boundary belongs to the upper cell: 2.0 / 2 = 1.
    EXPECT_EQ(cell[1], 1);

    CollisionVoxelCache cache(0.5f);
    CollisionResult hit;
    hit.normal = Vector3f(0, 1, 0);
    hit.distance = 0.0f;
    hit.colliderInstanceID = 7;
    cache.Store(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, -1, 0), hit);
    // Both points fall into cell (0, 0, 0), and both directions have -y as their largest
    // component, so the lookup finds the stored hit although neither the point nor the direction
    // is equal.
    const CollisionResult* same = cache.Find(Vector3f(0.4f, 1.9f, 0.4f), Vector3f(0.2f, -3, 0));
    ASSERT_NE(same, nullptr) << "one cell, one direction class";
    EXPECT_EQ(same->colliderInstanceID, 7);
    EXPECT_EQ(cache.Find(Vector3f(0.6f, 0.1f, 0.1f), Vector3f(0, -1, 0)), nullptr) << "the next cell along x";
    EXPECT_EQ(cache.Find(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, 1, 0)), nullptr) << "the other way";
    hit.colliderInstanceID = 8;
    // A slightly different point and direction, but the same cell and class, so the key is the
    // same.
    cache.Store(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(0.1f, -1, 0), hit);
    EXPECT_EQ(cache.Size(), 1u) << "an entry of the same key is overwritten";
    EXPECT_EQ(cache.Find(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, -1, 0))->colliderInstanceID, 8);
}
} // namespace
