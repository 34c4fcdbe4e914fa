/*
 * Exercises particle systems that spawn particles in other systems on birth, collision or death,
 * and also checks the simulation-space transforms and the texture sheet frames. The counting tests
 * build a parent whose own emission is off, fill it by hand, step that parent alone and count what
 * has arrived in the children. The threaded test lets the parent emit by itself and compares two
 * complete runs byte for byte. A slot's index in the sub-emitter array decides its trigger: the
 * tests use 0 for birth, 2 for collision, and 4 and 5 for death.
 */
#include "Runtime/Core/JobScheduler.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
class SubEmitterTest : public ParticleTest
{
protected:
    ParticleSystem* MakeParent(const char* name, float lifetime);
    ParticleSystem* MakeChild(const char* name, float rate, bool burst = false);
};

// A parent that emits nothing by itself, with particles of the given lifetime put in by hand.
ParticleSystem* SubEmitterTest::MakeParent(const char* name, float lifetime)
{
    ParticleSystem* parent = MakeSystem(name);
    // With emission off the system makes nothing on its own clock, so expected counts follow from
    // the number of particles added by hand, unless a test makes the system its own sub-emitter.
    parent->GetEmissionModule().enabled = false;
    parent->GetShapeModule().enabled = false;
    // AddParticles writes a lifetime into each particle itself, so this value matters only for
    // particles the system spawns, as when it serves as its own sub-emitter.
    ParticleTest::SetConstant(parent->GetInitialModule().startLifetime, lifetime);
    parent->GetSubModule().enabled = true;
    parent->Play();
    return parent;
}

// Puts particles straight into the system, one unit apart along x from the origin. Fields not set
// here stay zero from the value initialisation.
void AddParticles(ParticleSystem& system, int count, float lifetime, const Vector3f& velocity = Vector3f(0, 1, 0))
{
    for (int i = 0; i < count; ++i)
    {
        ManagedParticle particle{};
        particle.position = Vector3f(static_cast<float>(i), 0, 0);
        particle.velocity = velocity;
        particle.size = 1.0f;
        // The lifetime field is the time left and counts down, so setting it equal to
        // startLifetime makes a particle of age zero.
        particle.lifetime = particle.startLifetime = lifetime;
        system.EmitParticle(particle);
    }
}

// A child with long-lived particles, emitting at the rate given (and a burst of 30 at 0 when asked).
ParticleSystem* SubEmitterTest::MakeChild(const char* name, float rate, bool burst)
{
    ParticleSystem* child = MakeSystem(name);
    child->GetShapeModule().enabled = false;
    // No test runs anywhere near 100 s, so no child particle dies unless a test lowers this, and
    // the number present equals the number ever emitted.
    ParticleTest::SetConstant(child->GetInitialModule().startLifetime, 100.0f);
    ParticleTest::SetConstant(child->GetEmissionModule().rate, rate);
    if (burst)
    {
        // The count says how many entries of the time and cnt arrays are in use, so it has to be
        // raised along with filling entry 0.
        child->GetEmissionModule().m_BurstCount = 1;
        child->GetEmissionModule().time[0] = 0.0f;
        child->GetEmissionModule().cnt[0] = 30;
    }
    // The child is returned without Play, as it must be started by its first sub-emitted particle
    // and not by the test.
    return child;
}

// Staged particles count too, because the tests step the parent and not the child: what the parent
// emits into a child may still be waiting there to join its main store.
size_t AllParticles(ParticleSystem& system)
{
    return system.GetParticles().Count() + system.GetStagedParticles().Count();
}

TEST_F(SubEmitterTest, BirthSubEmittersFireFromTheirDelayForTheirDurationWhileTheParentLives)
{
    struct Case
    {
        const char* name;
        float startDelay;
        bool looping;
        float lengthInSec;
        // Child particles after 1 s and after 2 s of the parent particle's life, at 10 per second.
        size_t afterOne, afterTwo;
    };
    // At 10 per second, one second gives 10 particles. With a delay of 1 s the first second gives
    // 0 and the second one 10; with a length of 0.5 s, 10 x 0.5 = 5 arrive and the number then
    // stays.
    const Case cases[] = {
        {"a looping child fires for the whole life", 0.0f, true, 5.0f, 10, 20},
        {"startDelay 1 keeps it silent for the first second", 1.0f, true, 5.0f, 0, 10},
        {"a non-looping child stops after its lengthInSec", 0.0f, false, 0.5f, 5, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A lifetime of 3 s outlasts the 2 s that are stepped, so the parent particle's death
        // never cuts the emission short.
        ParticleSystem* parent = MakeParent("Parent", 3.0f);
        ParticleSystem* child = MakeChild("Child", 10.0f);
        child->GetSettings().startDelay = c.startDelay;
        child->GetSettings().looping = c.looping;
        child->GetSettings().lengthInSec = c.lengthInSec;
        parent->GetSubModule().subEmitters[0] = PPtr<ParticleSystem>(child);
        AddParticles(*parent, 1, 3.0f);
        // 50 steps of 0.02 s make one second.
        for (int frame = 0; frame < 50; ++frame)
            parent->Update(0.02f, kParticleStepFrame);
        // The tolerance of one particle absorbs rounding in the summed steps, which can put a
        // particle just before or after the whole second. The counts are cast to double because a
        // difference of unsigned values would wrap below zero.
        EXPECT_NEAR(static_cast<double>(AllParticles(*child)), static_cast<double>(c.afterOne), 1.0);
        for (int frame = 0; frame < 50; ++frame)
            parent->Update(0.02f, kParticleStepFrame);
        EXPECT_NEAR(static_cast<double>(AllParticles(*child)), static_cast<double>(c.afterTwo), 1.0);
        EXPECT_TRUE(child->GetState().isSubEmitter);
        EXPECT_TRUE(child->GetState().stopEmitting) << "a sub-emitter never emits by itself";
        // The child is not parented to the parent's game object, so each needs its own call;
        // otherwise systems of one case would live on into the next.
        DestroyGameObjectHierarchy(*parent->GetGameObject());
        DestroyGameObjectHierarchy(*child->GetGameObject());
    }
}

// Lifetimes of 0.05 s run out in the third step of 0.02 s (0.03, then 0.01, then below zero), so
// five steps leave some to spare.
TEST_F(SubEmitterTest, DeathSubEmittersGiveTheirBurstsPerDyingParticleAndNoShareOfTheirRate)
{
    ParticleSystem* parent = MakeParent("Parent", 0.05f);
    ParticleSystem* burst = MakeChild("Burst", 0.0f, true);
    // A rate of 100 with no burst isolates the rate's share: were a dying particle to give it even
    // a hundredth of a second, a particle would appear here.
    ParticleSystem* rate = MakeChild("Rate", 100.0f);
    parent->GetSubModule().subEmitters[4] = PPtr<ParticleSystem>(burst);
    parent->GetSubModule().subEmitters[5] = PPtr<ParticleSystem>(rate);
    AddParticles(*parent, 3, 0.05f);
    for (int frame = 0; frame < 5; ++frame)
        parent->Update(0.02f, kParticleStepFrame);
    EXPECT_EQ(parent->GetParticleCount(), 0u);
    EXPECT_EQ(AllParticles(*burst), 90u) << "30 for each of the three deaths";
    EXPECT_EQ(AllParticles(*rate), 0u) << "100 x 0.0001 never reaches one with a fresh accumulator";
    // The children play from their first particle on, and are listed to be stepped.
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_GE(burst->GetPlayingIndex(), 0);
}

// The child sits in slot 5 with slot 4 left empty, so a count of 1 shows that empty slots are
// skipped.
TEST_F(SubEmitterTest, EmptyAndDestroyedReferencesNeitherFireNorCount)
{
    ParticleSystem* parent = MakeParent("Parent", 0.05f);
    ParticleSystem* child = MakeChild("Child", 0.0f, true);
    SubModule& sub = parent->GetSubModule();
    sub.subEmitters[5] = PPtr<ParticleSystem>(child);
    EXPECT_EQ(sub.CountSubEmitters(SubModule::kDeath), 1);
    EXPECT_EQ(sub.CountSubEmitters(SubModule::kBirth), 0);
    EXPECT_EQ(sub.CountSubEmitters(7), 0) << "no such kind";
    ParticleSystem* systems[2];
    // The result is packed: the child from the second death slot comes out at index 0. The array
    // is not initialised, so entries past the returned count must not be read, hence the ASSERT.
    ASSERT_EQ(sub.GetDeathSubEmitters(systems), 1);
    EXPECT_EQ(systems[0], child);
    // The slot keeps its reference, but it no longer resolves to an object, so from here on the
    // slot has to behave like an empty one.
    DestroyGameObjectHierarchy(*child->GetGameObject());
    EXPECT_EQ(sub.CountSubEmitters(SubModule::kDeath), 0);
    ParticleSystem* all[6];
    EXPECT_EQ(sub.GetSubEmitters(all), 0);
    AddParticles(*parent, 3, 0.05f);
    for (int frame = 0; frame < 5; ++frame)
        parent->Update(0.02f, kParticleStepFrame);
    EXPECT_EQ(parent->GetParticleCount(), 0u);
    // With nothing left that resolves, the three deaths must leave no entry in the parent's list
    // for that trigger either.
    EXPECT_TRUE(parent->GetState().subEmitters[SubModule::kDeath].empty());
}

// Each death emits 3 new particles into the same system, which without a limit would triple it
// every 0.1 s: 5 x 3^5 = 1215 after five generations, well over the maximum of 500. The run of 40
// steps lasts 0.8 s, long enough for the limit to matter.
TEST_F(SubEmitterTest, ASystemThatIsItsOwnDeathAndCollisionSubEmitterStaysBounded)
{
    Vorta::GameObject* floor = MakeGameObject("Floor");
    ParticleSystem* system = MakeParent("Self", 0.1f);
    // MakeParent switched the emission module off, yet its burst is still what the sub-emitter
    // triggers use.
    system->GetEmissionModule().m_BurstCount = 1;
    system->GetEmissionModule().cnt[0] = 3;
    system->GetInitialModule().maxNumParticles = 500;
    system->GetSubModule().subEmitters[2] = PPtr<ParticleSystem>(system);
    system->GetSubModule().subEmitters[4] = PPtr<ParticleSystem>(system);
    CollisionModule& collision = system->GetCollisionModule();
    collision.enabled = true;
    collision.planes[0] = PPtr<Transform>(floor->GetTransform());
    // The particles start on the plane at y = 0 and move down, so they cross it in their first
    // step.
    AddParticles(*system, 5, 0.1f, Vector3f(0, -1, 0));
    for (int frame = 0; frame < 40; ++frame)
    {
        system->Simulate(0.02f, false);
        EXPECT_LE(system->GetParticles().Count(), 500u) << "frame " << frame;
    }
    // The five original particles are long dead after 0.8 s, so whatever is left was spawned by
    // the triggers.
    EXPECT_GT(system->GetParticles().Count(), 0u) << "deaths and collisions fed it";
}

// Both runs must start from the same state, so each one builds its own scheduler, time manager and
// objects and removes them before it returns.
TEST_F(SubEmitterTest, TheFramesUpdateGivesTheSameStoresWithoutAndWithWorkerThreads)
{
    auto run = [&](int workers) {
        // Children that never restart keep the seeds they drew from the counter when made.
        ResetRandomSeedCounter();
        CreateJobScheduler(workers);
        ParticleSystem::SetUseJobs(true);
        ScopedTimeManager time(1.0f / 30.0f);
        // A wall at z = 1 facing the emitter, which shoots along +z.
        Vorta::GameObject* wall = MakeGameObject("Wall");
        wall->GetTransform()->SetPosition(Vector3f(0, 0, 1));
        wall->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), -1.5707964f));
        ParticleSystem* parent = MakeSystem("Parent");
        // Fixed seeds make the random draws of the three systems the same in both runs.
        parent->SetRandomSeed(11);
        SetConstant(parent->GetEmissionModule().rate, 50.0f);
        SetConstant(parent->GetInitialModule().startLifetime, 0.5f);
        // At speed 3 a particle needs about a third of a second to the wall, less than its
        // lifetime of 0.5 s, so one particle can set off the collision child first and the death
        // child later.
        SetConstant(parent->GetInitialModule().startSpeed, 3.0f);
        ParticleSystem* onHit = MakeChild("OnHit", 0.0f, true);
        onHit->SetRandomSeed(12);
        ParticleSystem* onDeath = MakeChild("OnDeath", 0.0f, true);
        onDeath->SetRandomSeed(13);
        // Replaces the 100 s from MakeChild, so that particles also die and are removed during the
        // compared run. With 50 triggers a second and 30 particles each, about 50 x 30 x 0.3 = 450
        // are alive in a child.
        SetConstant(onHit->GetInitialModule().startLifetime, 0.3f);
        SetConstant(onDeath->GetInitialModule().startLifetime, 0.3f);
        SubModule& sub = parent->GetSubModule();
        sub.enabled = true;
        sub.subEmitters[2] = PPtr<ParticleSystem>(onHit);
        sub.subEmitters[4] = PPtr<ParticleSystem>(onDeath);
        CollisionModule& collision = parent->GetCollisionModule();
        collision.enabled = true;
        collision.bounce = 0.5f;
        collision.planes[0] = PPtr<Transform>(wall->GetTransform());
        parent->Simulate(0.0f, true);
        parent->Play(false);
        for (int frame = 0; frame < 60; ++frame)
        {
            // The clock has to move first, since the update takes its delta from the time manager.
            time.Advance();
            ParticleSystem::BeginUpdateAll();
            ParticleSystem::EndUpdateAll();
        }
        std::vector<std::vector<ManagedParticle>> stores;
        for (ParticleSystem* system : {parent, onHit, onDeath})
        {
            std::vector<ManagedParticle> particles(system->GetParticleCount());
            // GetParticles returns how many it wrote, and the resize drops any entries beyond
            // that.
            particles.resize(system->GetParticles(particles.data(), particles.size()));
            stores.push_back(particles);
            DestroyGameObjectHierarchy(*system->GetGameObject());
        }
        DestroyGameObjectHierarchy(*wall);
        // Jobs are turned off while the scheduler still exists, and after the systems are gone, so
        // nothing can ask for a scheduler that has been destroyed.
        ParticleSystem::SetUseJobs(false);
        DestroyJobScheduler();
        return stores;
    };
    const auto alone = run(0);
    const auto threaded = run(2);
    ASSERT_EQ(alone.size(), threaded.size());
    for (size_t s = 0; s < alone.size(); ++s)
    {
        SCOPED_TRACE(s);
        ASSERT_FALSE(alone[s].empty()) << "every system has particles at the end";
        ASSERT_EQ(alone[s].size(), threaded[s].size());
        // The comparison has no tolerance: a different order of particles, random draws or float
        // operations between the runs would show up here.
        EXPECT_EQ(std::memcmp(alone[s].data(), threaded[s].data(), alone[s].size() * sizeof(ManagedParticle)), 0);
    }
}

// Local to world is needed when a world-space simulation meets a local module, and its inverse in
// the opposite case.
TEST_F(SubEmitterTest, SpaceTransformsAreNeededOnlyWhenTheSpacesDiffer)
{
    Matrix4x4f localToWorld;
    localToWorld.SetTR(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertAffineMatrix(localToWorld, inverse));
    // One point tells the three matrices apart by y alone, as the rotation is about y: the
    // identity keeps -1, the forward matrix gives -1 + 2 = 1 and the inverse gives -1 - 2 = -3.
    const Vector3f probe(0.5f, -1, 2);
    struct Case
    {
        bool worldSimulation, worldModule, needed;
        const Matrix4x4f* forward;
        const Matrix4x4f* backward;
    };
    const Matrix4x4f identity;
    const Case cases[] = {
        {false, false, false, &identity, &identity},
        {true, true, false, &identity, &identity},
        {true, false, true, &localToWorld, &inverse},
        {false, true, true, &inverse, &localToWorld},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.worldSimulation << " " << c.worldModule);
        Matrix4x4f out;
        // The matrix is compared below even when the result is false, so callers may use it
        // without looking at the result.
        EXPECT_EQ(GetSpaceTransform(c.worldSimulation, c.worldModule, localToWorld, out), c.needed);
        Matrix4x4f forward, backward;
        GetSpaceTransforms(c.worldSimulation, c.worldModule, localToWorld, forward, backward);
        for (const auto& [got, want] : {std::pair{&out, c.forward}, std::pair{&forward, c.forward},
                                        std::pair{&backward, c.backward}})
        {
            const Vector3f a = got->MultiplyPoint3(probe), b = want->MultiplyPoint3(probe);
            EXPECT_NEAR(a.x, b.x, 1e-5f);
            EXPECT_NEAR(a.y, b.y, 1e-5f);
            EXPECT_NEAR(a.z, b.z, 1e-5f);
        }
    }
}

TEST_F(SubEmitterTest, TextureSheetValuesFollowTheAnimationTypeRowAndCycles)
{
    ParticleStore store;
    store.Resize(64);
    for (size_t i = 0; i < 64; ++i)
    {
        store.startLifetime[i] = 2.0f;
        store.lifetime[i] = 1.0f;
        // The cast keeps the low 32 bits of the product. The odd factor makes the 64 seeds
        // distinct and spreads them widely, which the random rows at the end depend on.
        store.randomSeed[i] = static_cast<uint32_t>(i * 2654435761u);
    }
    struct Case
    {
        const char* name;
        int type, tilesX, tilesY, rowIndex;
        bool randomRow;
        float frameOverTime, cycles;
        float expected;
    };
    // The whole sheet takes the fraction of curve x cycles: 0.75 x 2 = 1.5 gives 0.5. A single row
    // gives (row + fraction) / tilesY: (1 + 0.5) / 2 = 0.75 for row 1 and (0 + 0.5) / 2 = 0.25 for
    // row 0.
    const Case cases[] = {
        {"whole sheet: the curve's value", 0, 4, 2, 0, false, 0.25f, 1.0f, 0.25f},
        {"a constant 1 is a whole pass: value 0", 0, 4, 2, 0, false, 1.0f, 1.0f, 0.0f},
        {"two cycles wrap at 1", 0, 4, 2, 0, false, 0.75f, 2.0f, 0.5f},
        // Row 1 of two is the second half of the sheet; half-way through it is 0.75.
        {"single row without randomRow: rowIndex's row", 1, 4, 2, 1, false, 0.5f, 1.0f, 0.75f},
        {"single row 0", 1, 4, 2, 0, false, 0.5f, 1.0f, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UVModule uv;
        uv.enabled = true;
        uv.animationType = c.type;
        uv.tilesX = c.tilesX;
        uv.tilesY = c.tilesY;
        uv.rowIndex = c.rowIndex;
        uv.randomRow = c.randomRow;
        uv.cycles = c.cycles;
        ParticleTest::SetConstant(uv.frameOverTime, c.frameOverTime);
        // Valid results are never negative, so -1 marks entries that Update did not write.
        std::vector<float> frames(64, -1.0f);
        uv.Update(store, frames.data(), 2, 64);
        EXPECT_EQ(frames[1], -1.0f) << "entries before the first index are left alone";
        for (size_t i = 2; i < 64; ++i)
            EXPECT_FLOAT_EQ(frames[i], c.expected);
    }
    // Random rows: each particle half-way through one of the two rows, and both rows are used.
    UVModule uv;
    // randomRow is not set here: the check relies on its default being on. The row then comes from
    // each particle's seed.
    uv.animationType = 1;
    uv.tilesX = 4;
    uv.tilesY = 2;
    ParticleTest::SetConstant(uv.frameOverTime, 0.5f);
    std::vector<float> frames(64);
    uv.Update(store, frames.data(), 0, 64);
    int rows[2] = {0, 0};
    for (float value : frames)
    {
        // Exact comparison works because 0.25 and 0.75 have exact float values.
        ASSERT_TRUE(value == 0.25f || value == 0.75f) << value;
        ++rows[value == 0.75f ? 1 : 0];
    }
    EXPECT_GT(rows[0], 0);
    EXPECT_GT(rows[1], 0);
}
} // namespace
