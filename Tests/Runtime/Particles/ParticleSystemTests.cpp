/*
 * Drives particle systems through playback control, stepping, emission, storage and the per-frame
 * update, and checks the state each move leaves behind. Systems come from the fixture's MakeSystem
 * and mostly pass through Configure, whose settings the expected numbers rest on. Time moves by
 * hand: a delta goes straight to Update, Simulate or Step, or a ScopedTimeManager is advanced
 * before the static frame calls. The playing list, the jobs switch and the seed counter are shared
 * by all systems, so a test that turns jobs on turns them off again.
 */
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using ParticleSystemTest = ParticleTest;

// A looping system of duration 5 s emitting 10 per second, 1 s lifetime, speed 1.
ParticleSystem* Configure(ParticleSystem* system)
{
    ParticleTest::SetConstant(system->GetEmissionModule().rate, 10.0f);
    ParticleTest::SetConstant(system->GetInitialModule().startLifetime, 1.0f);
    // Without a shape the particles start at the emitter and fly along z, so a test can work out a
    // position from speed and age alone.
    system->GetShapeModule().enabled = false;
    return system;
}

// Takes one system through its whole state cycle. Stop ends emission only: IsPlaying stays true
// while particles remain, and the stopped state is expected once the last has died and
// EndUpdateAll has run.
TEST_F(ParticleSystemTest, PlayPauseStopAndTheirFlags)
{
    ParticleSystem* system = Configure(MakeSystem());
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsAlive());

    // Play twice restarts the cycle twice.
    system->Play();
    system->Update(0.5f, kParticleStepFrame);
    EXPECT_NEAR(system->GetTime(), 0.5f, 1e-5f);
    system->Play();
    EXPECT_EQ(system->GetTime(), 0.0f);
    // The second Play must not add a second list entry, so the index is still 0.
    EXPECT_EQ(system->GetPlayingIndex(), 0);

    // Pause then play resumes at the paused time.
    system->Update(0.3f, kParticleStepFrame);
    // Whole steps only: what is left of the delta waits for the next update.
    EXPECT_NEAR(system->GetTime() + system->GetState().accumulatedTime, 0.3f, 1e-5f);
    const float paused = system->GetTime();
    system->Pause();
    EXPECT_TRUE(system->IsPaused());
    // An index of -1 means the system is not in the playing list; Pause takes it out.
    EXPECT_EQ(system->GetPlayingIndex(), -1);
    system->Play();
    EXPECT_EQ(system->GetTime(), paused);
    EXPECT_TRUE(system->IsPlaying());

    // Stop keeps the particles alive until they die, then the system is stopped.
    system->Update(0.5f, kParticleStepFrame);
    // Some particles must be live here, or Stop would have nothing to wait for and the checks
    // after it would prove nothing.
    ASSERT_GT(system->GetParticleCount(), 0u);
    system->Stop();
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(system->IsAlive());
    const size_t before = system->GetParticleCount();
    system->Update(0.1f, kParticleStepFrame);
    EXPECT_LE(system->GetParticleCount(), before) << "no new particles after Stop";
    // Together with the 0.1 s above this makes 1.2 s since Stop, more than the 1 s lifetime of
    // even the youngest particle.
    system->Update(1.1f, kParticleStepFrame);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    ParticleSystem::EndUpdateAll();
    EXPECT_TRUE(system->IsStopped());
    EXPECT_EQ(system->GetPlayingIndex(), -1);
    EXPECT_FALSE(system->IsAlive());
}

// Uses AddComponentByClassName because the renderer is expected to come from adding the component.
// MakeSystem attaches its system by other means and adds a renderer itself when asked.
TEST_F(ParticleSystemTest, ASystemAddedToAGameObjectBringsItsRendererUnlessOneIsThere)
{
    Vorta::GameObject* bare = MakeGameObject("Bare");
    auto* system = static_cast<ParticleSystem*>(AddComponentByClassName(*bare, "ParticleSystem", nullptr));
    ASSERT_NE(system, nullptr);
    ParticleSystemRenderer* renderer = system->GetRenderer();
    ASSERT_NE(renderer, nullptr) << "added after the reset";
    for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        EXPECT_EQ(renderer->GetMaterialInstanceID(slot), 0) << "no material";

    Vorta::GameObject* drawn = MakeGameObject("Drawn");
    // The renderer goes on first, so that the system finds one when it is added.
    auto* own = static_cast<ParticleSystemRenderer*>(AddComponentByClassName(*drawn, "ParticleSystemRenderer", nullptr));
    auto* second = static_cast<ParticleSystem*>(AddComponentByClassName(*drawn, "ParticleSystem", nullptr));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRenderer(), own) << "the renderer that was there";
    EXPECT_EQ(drawn->GetComponentCount(), 3u) << "transform, renderer and system only";
}

// With false Simulate goes on from the current state, with true it restarts first. Both leave the
// system paused and out of the playing list, unless the simulated time outlasts a non-looping
// cycle.
TEST_F(ParticleSystemTest, SimulateAdvancesAndLeavesTheSystemPaused)
{
    ParticleSystem* system = Configure(MakeSystem());
    system->Play();
    system->Simulate(0.4f, false);
    EXPECT_TRUE(system->IsPaused());
    EXPECT_EQ(system->GetPlayingIndex(), -1);
    EXPECT_NEAR(system->GetTime() + system->GetState().accumulatedTime, 0.4f, 1e-5f);

    // A start delay of 2 s and 3 s simulated with restart: the delay is used up, 1 s simulated.
    system->SetStartDelay(2.0f);
    system->Simulate(3.0f, true);
    EXPECT_NEAR(system->GetTime(), 1.0f, 1e-4f);
    EXPECT_EQ(system->GetState().delayRemaining, 0.0f);
    EXPECT_TRUE(system->IsPaused());

    // Non-looping: duration plus lifetime below the time leaves it cleared and stopped.
    system->SetStartDelay(0.0f);
    system->SetLoop(false);
    // 5 s of duration and 1 s of lifetime make 6 s, so 7 s lies beyond the death of the last
    // possible particle.
    system->Simulate(7.0f, true);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_TRUE(system->IsStopped());
}

// Frame mode divides the delta into equal steps: 0.1 s becomes four of 0.025 s, while 0.03 s is
// short enough to stay whole. Fixed mode gives 0.02 s for a delta of 0.5 s.
TEST_F(ParticleSystemTest, StepsCutTheDeltaAsTheModeSays)
{
    EXPECT_FLOAT_EQ(ParticleSystem::GetStepSize(kParticleStepFrame, 0.1f), 0.025f);
    EXPECT_FLOAT_EQ(ParticleSystem::GetStepSize(kParticleStepFrame, 0.03f), 0.03f);
    EXPECT_FLOAT_EQ(ParticleSystem::GetStepSize(kParticleStepFixed, 0.5f), 0.02f);

    ParticleSystem* system = Configure(MakeSystem());
    system->Play();
    system->Update(0.1f, kParticleStepFrame);
    EXPECT_NEAR(system->GetTime(), 0.1f, 1e-5f) << "four steps of 0.025 s";
    EXPECT_LT(system->GetState().accumulatedTime, 0.025f);

    // A delta below 0.00001 s runs nothing, not even the bounds.
    system->GetState().boundsMin = Vector3f(-7, -7, -7);
    // The bounds were set to a marker value just before; an update that recomputed them would
    // overwrite it.
    system->Update(0.000005f, kParticleStepFrame);
    EXPECT_EQ(system->GetState().boundsMin, Vector3f(-7, -7, -7));

    // Speed 0.5 in fixed mode: the first 0.02 s only accumulates, the second makes one step.
    system->SetPlaybackSpeed(0.5f);
    const float time = system->GetTime();
    // At half speed each call adds 0.02 x 0.5 = 0.01 s of system time, so the first leaves half a
    // fixed step waiting and the second completes it.
    system->Simulate(0.02f, false);
    EXPECT_EQ(system->GetTime(), time);
    system->Simulate(0.02f, false);
    EXPECT_NEAR(system->GetTime(), time + 0.02f, 1e-5f);
}

TEST_F(ParticleSystemTest, DelaysAndTheEndOfANonLoopingCycle)
{
    ParticleSystem* system = Configure(MakeSystem());
    system->SetStartDelay(1.0f);
    system->Play();
    // Four updates of 0.25 s use up exactly the 1 s delay with nothing left over, so the time
    // first moves in the fifth.
    for (int i = 0; i < 4; ++i)
    {
        system->Update(0.25f, kParticleStepFrame);
        EXPECT_EQ(system->GetTime(), 0.0f) << "update " << i;
    }
    system->Update(0.25f, kParticleStepFrame);
    EXPECT_GT(system->GetTime(), 0.0f);

    ParticleSystem* once = Configure(MakeSystem("Once"));
    once->SetLoop(false);
    once->GetSettings().lengthInSec = 2.0f;
    once->Play();
    // Ten updates make 2.5 s, past the 2 s length. The time is held at the length instead of
    // running on, which is why it can be compared exactly.
    for (int i = 0; i < 10; ++i)
        once->Update(0.25f, kParticleStepFrame);
    EXPECT_EQ(once->GetTime(), 2.0f);
    EXPECT_TRUE(once->GetState().stopEmitting);
    EXPECT_TRUE(once->GetState().needsRestart);
}

// Emit on a stopped system puts it in play just long enough for the emitted particles to live out.
// It sets stopEmitting, so the module's own rate adds nothing.
TEST_F(ParticleSystemTest, EmitWakesTheSystemWithoutEmissionOfItsOwn)
{
    ParticleSystem* system = Configure(MakeSystem());
    system->Emit(5);
    EXPECT_EQ(system->GetParticleCount(), 5u);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(system->GetState().stopEmitting);
    // At 10 per second this half second would bring about five more particles if the system's own
    // emission ran.
    system->Update(0.5f, kParticleStepFrame);
    EXPECT_EQ(system->GetParticleCount(), 5u) << "no particles of its own";
    // 0.5 s and 0.6 s exceed the 1 s lifetime, so all five die in this update.
    system->Update(0.6f, kParticleStepFrame);
    ParticleSystem::EndUpdateAll();
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_FALSE(system->IsPlaying());

    // On a playing looping system Emit also stops its own emission.
    system->Play();
    system->Emit(1);
    EXPECT_TRUE(system->GetState().stopEmitting);
    // Zero and negative counts add nothing, which leaves the single particle from Emit(1).
    system->Emit(0);
    system->Emit(-4);
    EXPECT_EQ(system->GetParticleCount(), 1u);
}

// Particles handed in by a script take another path than emission: one with no lifetime left is
// dropped, one with too much is cut to its startLifetime, and the capacity is not consulted.
TEST_F(ParticleSystemTest, ScriptParticlesAreClampedToTheirStartLifetimeAndNotToTheCapacity)
{
    ParticleSystem* system = Configure(MakeSystem());
    ManagedParticle particle{};
    particle.lifetime = 0.0f;
    particle.startLifetime = 2.0f;
    system->EmitParticle(particle);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    particle.lifetime = 5.0f;
    particle.size = 3.0f;
    system->EmitParticle(particle);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    // The lifetime of 5 s is cut to the start lifetime of 2 s.
    EXPECT_EQ(system->GetParticles().lifetime[0], 2.0f);
    // The size has to be recorded as the particle enters, since no update has run yet.
    EXPECT_EQ(system->GetState().maxParticleSize, 3.0f);

    system->SetMaxParticles(3);
    std::vector<ManagedParticle> many(6, particle);
    // Six entries less this dead one leave five, still above the capacity of 3.
    many[2].lifetime = -1.0f;
    system->SetParticles(many.data(), many.size());
    EXPECT_EQ(system->GetParticleCount(), 5u) << "the dead one is removed, the capacity not applied";
    std::vector<ManagedParticle> out(10);
    // The copy is limited by the room given: two slots return 2, ten return the five that are
    // stored.
    EXPECT_EQ(system->GetParticles(out.data(), 2), 2u);
    EXPECT_EQ(system->GetParticles(out.data(), out.size()), 5u);

    // Emission leaves a store filled beyond the capacity as it is.
    system->Play();
    // The five have 2 s to live, so none dies in this half second. An unchanged count therefore
    // shows both that the capacity held back the births and that nothing was trimmed down to it.
    system->Update(0.5f, kParticleStepFrame);
    EXPECT_EQ(system->GetParticleCount(), 5u);
    // A negative capacity counts as none.
    system->SetParticles(nullptr, 0);
    system->SetMaxParticles(-4);
    system->Update(0.5f, kParticleStepFrame);
    system->Emit(3);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_EQ(system->GetMaxParticles(), -4) << "stored as given";
}

// Particles born within one step must not sit on top of each other; each is aged by the part of
// the step that has passed since its own birth.
TEST_F(ParticleSystemTest, FractionalBirthsAreSpreadOverTheStep)
{
    ParticleSystem* system = Configure(MakeSystem());
    SetConstant(system->GetEmissionModule().rate, 400.0f);
    SetConstant(system->GetInitialModule().startSpeed, 1.0f);
    system->Play();
    // One step of 0.025 s emits 10 particles that have lived (k + a) x b of it.
    system->Update(0.025f, kParticleStepFrame);
    const ParticleStore& store = system->GetParticles();
    ASSERT_EQ(store.Count(), 10u);
    // The system's own emission state is read back here, so the expected positions follow from the
    // values it emitted with.
    const float spacing = system->GetState().emissionState[0];
    const float remainder = system->GetState().emissionState[1];
    for (size_t k = 0; k < 10; ++k)
    {
        // f is the share of the step that particle k has already lived. With a spacing of 0.1 and
        // a remainder of 0, particle 3 gets 0.3: at speed 1 it stands at z = 0.0075 and has 0.9925
        // s left. The min keeps the age within the step.
        const float f = std::min(1.0f, (static_cast<float>(k) + remainder) * spacing);
        EXPECT_NEAR(store.position[k].z, f * 0.025f, 1e-6f) << k;
        EXPECT_NEAR(store.lifetime[k], 1.0f - f * 0.025f, 1e-6f) << k;
    }
}

TEST_F(ParticleSystemTest, AMovingWorldSpaceEmitterPlacesEarlyParticlesBackAlongItsPath)
{
    ParticleSystem* system = Configure(MakeSystem());
    // A value of 1 selects world space, which clears moveWithTransform. Particles then stay where
    // they were born while the emitter moves on, so the birth position matters.
    system->SetSimulationSpace(1);
    EXPECT_FALSE(system->GetSettings().moveWithTransform);
    // With no speed and no rate, the one burst particle at time 0 is the only one, and its
    // position shows nothing but where the emitter was taken to be.
    SetConstant(system->GetInitialModule().startSpeed, 0.0f);
    SetConstant(system->GetEmissionModule().rate, 0.0f);
    system->GetEmissionModule().m_BurstCount = 1;
    system->GetEmissionModule().time[0] = 0.0f;
    system->GetEmissionModule().cnt[0] = 1;
    system->Play();
    Transform* transform = system->GetGameObject()->GetTransform();
    // 0.075 s in three steps of 0.025 s while moving 0.75 along x: 10 units a second.
    transform->SetPosition(Vector3f(0.75f, 0, 0));
    // The steps end at x = 0.25, 0.5 and 0.75, although the transform already stands at 0.75 when
    // the first of them runs.
    system->Update(0.075f, kParticleStepFrame);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    EXPECT_NEAR(system->GetState().emitterVelocity.x, 10.0f, 1e-3f);
    // The burst of the first step is placed two steps back from where the emitter ends.
    EXPECT_NEAR(system->GetParticles().position[0].x, 0.75f - 2 * 0.25f, 1e-4f);
}

// Two runs with the same seed, one stepped on the calling thread and one with jobs, must end with
// identical particles.
TEST_F(ParticleSystemTest, AFixedSeedReplaysAndJobsStepLikeTheCallingThread)
{
    // Builds a system, plays 30 frames and returns its particles. The object is destroyed at the
    // end so that the second run does not share the scene or the playing list with the first.
    auto run = [&](bool jobs) {
        ParticleSystem* system = Configure(MakeSystem());
        system->SetRandomSeed(77);
        SetConstant(system->GetInitialModule().startSpeed, 2.0f);
        system->GetShapeModule().enabled = true;
        system->GetShapeModule().type = ShapeModule::kSphere;
        // A restart of zero length after setting the seed lets both runs begin at time zero from
        // seed 77.
        system->Simulate(0.0f, true);
        system->Play(false);
        ParticleSystem::SetUseJobs(jobs);
        std::vector<ManagedParticle> particles(100);
        for (int frame = 0; frame < 30; ++frame)
        {
            // The frame is driven by hand in the order emitter transform, step, finish, with the
            // same 0.033 s each time, so the jobs switch is the only difference between the runs.
            system->UpdateEmitterTransform(0.033f);
            system->Step(0.033f, kParticleStepFrame, 0);
            system->FinishUpdate();
        }
        // GetParticles returns how many it copied; the slots beyond that are cut off so that only
        // real particles are compared.
        particles.resize(system->GetParticles(particles.data(), particles.size()));
        DestroyGameObjectHierarchy(*system->GetGameObject());
        ParticleSystem::SetUseJobs(false);
        return particles;
    };
    const std::vector<ManagedParticle> first = run(false);
    const std::vector<ManagedParticle> second = run(true);
    // Two empty results would compare equal and prove nothing.
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    // The bytes are compared, so even a difference in the last bit of one float fails.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(ManagedParticle)), 0);
}

// The result is the given lifetime plus the longest chain of sub-emitter lifetimes below the
// system: 1 for A, 2 for B and 3 for C make 6.
TEST_F(ParticleSystemTest, SubEmitterLifetimesSumAlongChainsAndCutCycles)
{
    ParticleSystem* a = Configure(MakeSystem("A"));
    ParticleSystem* b = Configure(MakeSystem("B"));
    ParticleSystem* c = Configure(MakeSystem("C"));
    SetConstant(b->GetInitialModule().startLifetime, 2.0f);
    SetConstant(c->GetInitialModule().startLifetime, 3.0f);
    a->GetSubModule().subEmitters[0] = PPtr<ParticleSystem>(b);
    // The links sit in different slots, so a walk that looked only at the first one would miss C.
    b->GetSubModule().subEmitters[4] = PPtr<ParticleSystem>(c);
    EXPECT_FLOAT_EQ(a->GetMaxSubEmitterLifetime(1.0f), 1.0f + 2.0f + 3.0f);
    // C back to A: the chain stops at the system already on it.
    c->GetSubModule().subEmitters[2] = PPtr<ParticleSystem>(a);
    // Following A, B, C and A again would never end without the cut; A must not be counted a
    // second time either.
    EXPECT_FLOAT_EQ(a->GetMaxSubEmitterLifetime(1.0f), 6.0f);
    a->GetSubModule().subEmitters[1] = PPtr<ParticleSystem>(a);
    EXPECT_FLOAT_EQ(a->GetMaxSubEmitterLifetime(1.0f), 6.0f) << "itself is never a child";
}

TEST_F(ParticleSystemTest, JobsOfTheFrameRunBetweenBeginAndSync)
{
    // The scheduler has to exist before the first update with jobs and is destroyed only after the
    // last one has been ended.
    CreateJobScheduler();
    ParticleSystem::SetUseJobs(true);
    ScopedTimeManager time(0.1f);
    ParticleSystem* first = Configure(MakeSystem("First"));
    ParticleSystem* second = Configure(MakeSystem("Second"));
    first->Play();
    second->Play();
    time.Advance();
    ParticleSystem::BeginUpdateAll();
    // The steps may still be running on other threads until this returns, so the times are read
    // after it.
    ParticleSystem::SyncJobs();
    EXPECT_NEAR(first->GetTime(), 0.1f, 1e-5f);
    EXPECT_NEAR(second->GetTime(), 0.1f, 1e-5f);
    // A deactivated system leaves the list in the next update; the one moved into its slot runs.
    first->GetGameObject()->Deactivate(kDeactivateNormal);
    first->Play();
    EXPECT_EQ(first->GetPlayingIndex(), -1) << "an inactive system does not play";
    time.Advance();
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    // Two frames of 0.1 s each. Had the update passed over the slot that the second system was
    // moved into, its time would still be 0.1.
    EXPECT_NEAR(second->GetTime(), 0.2f, 1e-5f);
    EXPECT_EQ(ParticleSystem::GetPlayingCount(), 1u);
    ParticleSystem::SetUseJobs(false);
    DestroyJobScheduler();
}

TEST_F(ParticleSystemTest, RaycastSharesAreEvenFirstThenLeftoversInListOrder)
{
    const int counts[] = {100, 50, 200};
    int budgets[3];
    // An even share of 256 among three is 85. The systems take 85, 50 and 85, which leaves 36; the
    // first needs 15 of them to reach 100, and the third gets the other 21, making 106.
    DistributeRaycastShares(256, counts, budgets, 3);
    EXPECT_EQ(std::vector<int>(budgets, budgets + 3), (std::vector<int>{100, 50, 106}));
}

TEST_F(ParticleSystemTest, StoredSettingsAndModulesRoundTripWithTheirClamps)
{
    ParticleSystem* system = MakeSystem();
    system->GetSettings().lengthInSec = 3.0f;
    system->GetCollisionModule().enabled = true;
    // A bounce above 1 is legal and has to survive the load unchanged; the byte comparison below
    // would show a clamp.
    system->GetCollisionModule().bounce = 1.5f;
    system->GetUVModule().tilesX = 4;
    system->GetUVModule().tilesY = 4;
    system->GetUVModule().cycles = 2.0f;
    const std::vector<uint8_t> bytes = WriteObject(*system);
    ParticleSystem* copy = MakeSystem("Copy");
    ASSERT_TRUE(ReadObject(*copy, bytes));
    // Writing the copy again checks every stored field at once, including those the test does not
    // name.
    EXPECT_EQ(WriteObject(*copy), bytes);
    EXPECT_TRUE(copy->GetCollisionModule().enabled) << "the flag round-trips";
    EXPECT_FALSE(copy->IsProceduralCapable()) << "an enabled collision module rules the catch-up out";

    // Loaded values out of range are brought back.
    system->GetSettings().lengthInSec = 0.0f;
    system->GetSettings().speed = -2.0f;
    std::vector<uint8_t> raw = WriteObject(*system);
    ASSERT_TRUE(ReadObject(*copy, raw));
    EXPECT_FLOAT_EQ(copy->GetDuration(), 0.1f);
    EXPECT_EQ(copy->GetPlaybackSpeed(), 0.0f);
}

TEST_F(ParticleSystemTest, ModuleChecksClampLoadedValues)
{
    // Sends a module through its stored form and returns what was read. The caller then runs
    // CheckConsistency itself, so the clamps are checked apart from the loading of a whole system.
    const auto readBack = [](auto& module) {
        auto copy = module;
        EXPECT_TRUE(ReadField(WriteField(module), copy));
        return copy;
    };
    UVModule uv;
    // Cycles are cut to a whole number, 2.7 to 2. Zero rows become one, and a row index of 7 is
    // then brought back to the last row there is, 0.
    uv.cycles = 2.7f;
    uv.tilesY = 0;
    uv.rowIndex = 7;
    UVModule readUV = readBack(uv);
    readUV.CheckConsistency();
    EXPECT_EQ(readUV.cycles, 2.0f);
    EXPECT_EQ(readUV.tilesY, 1);
    EXPECT_EQ(readUV.rowIndex, 0);
    // The whole part of 0.5 would be 0, so the lower bound of 1 applies. With four rows the index
    // 7 now ends at 3.
    uv.cycles = 0.5f;
    uv.tilesY = 4;
    readUV = readBack(uv);
    readUV.CheckConsistency();
    EXPECT_EQ(readUV.cycles, 1.0f);
    EXPECT_EQ(readUV.rowIndex, 3);

    ShapeModule shape;
    shape.angle = 95.0f;
    shape.radius = 0.0f;
    shape.CheckConsistency();
    EXPECT_EQ(shape.angle, 90.0f);
    EXPECT_EQ(shape.radius, 0.01f);

    InitialModule initial;
    initial.startLifetime.scalar = 0.0f;
    // The check turns a negative capacity into 0, whereas SetMaxParticles keeps such a value and
    // the system treats it as none.
    initial.maxNumParticles = -5;
    initial.CheckConsistency();
    EXPECT_EQ(initial.startLifetime.scalar, 0.05f);
    EXPECT_EQ(initial.maxNumParticles, 0);

    // Equal ends of a speed range are pulled 0.001 apart, but the two modules move opposite ends:
    // size lowers x to 0.999, rotation raises y to 1.001.
    SizeBySpeedModule size;
    size.range = Vector2f(1, 1);
    size.CheckConsistency();
    EXPECT_FLOAT_EQ(size.range.x, 0.999f);
    RotationBySpeedModule rotation;
    rotation.range = Vector2f(1, 1);
    rotation.CheckConsistency();
    EXPECT_FLOAT_EQ(rotation.range.y, 1.001f);
}

// Every loaded float a consistency check brings into a range: a NaN stored in the file (written
// here by patching the serialized bytes, since nothing that writes files lets one through) loads
// as the field's default, or as its lower bound where that is what the check raises it to.
TEST_F(ParticleSystemTest, AStoredNaNLoadsAsTheFieldsDefaultOrLowerBound)
{
    struct Case
    {
        const char* name;
        // A reference is returned so that the same accessor writes the marker into the source and
        // reads the result from the copy.
        float& (*field)(ParticleSystem& system);
        float expected;
    };
    const Case cases[] = {
        {"lengthInSec", [](ParticleSystem& s) -> float& { return s.GetSettings().lengthInSec; }, 5.0f},
        {"startLifetime", [](ParticleSystem& s) -> float& { return s.GetInitialModule().startLifetime.scalar; },
         0.05f},
        {"shape angle", [](ParticleSystem& s) -> float& { return s.GetShapeModule().angle; }, 0.0f},
        {"frameOverTime", [](ParticleSystem& s) -> float& { return s.GetUVModule().frameOverTime.scalar; }, 0.0f},
        {"clamp velocity dampen", [](ParticleSystem& s) -> float& { return s.GetClampVelocityModule().dampen; },
         1.0f},
        {"size by speed low", [](ParticleSystem& s) -> float& { return s.GetSizeBySpeedModule().range.x; }, 0.0f},
        {"size by speed high", [](ParticleSystem& s) -> float& { return s.GetSizeBySpeedModule().range.y; }, 1.0f},
        {"rotation by speed low", [](ParticleSystem& s) -> float& { return s.GetRotationBySpeedModule().range.x; },
         0.0f},
        {"rotation by speed high", [](ParticleSystem& s) -> float& { return s.GetRotationBySpeedModule().range.y; },
         1.0f},
        {"colour by speed low", [](ParticleSystem& s) -> float& { return s.GetColorBySpeedModule().range.x; }, 0.0f},
        {"colour by speed high", [](ParticleSystem& s) -> float& { return s.GetColorBySpeedModule().range.y; },
         1.0f},
        {"collision dampen", [](ParticleSystem& s) -> float& { return s.GetCollisionModule().dampen; }, 0.0f},
        {"collision bounce", [](ParticleSystem& s) -> float& { return s.GetCollisionModule().bounce; }, 1.0f},
        {"energyLossOnCollision",
         [](ParticleSystem& s) -> float& { return s.GetCollisionModule().energyLossOnCollision; }, 0.0f},
        {"minKillSpeed", [](ParticleSystem& s) -> float& { return s.GetCollisionModule().minKillSpeed; }, 0.0f},
        {"particleRadius", [](ParticleSystem& s) -> float& { return s.GetCollisionModule().particleRadius; }, 0.01f},
        {"voxelSize", [](ParticleSystem& s) -> float& { return s.GetCollisionModule().voxelSize; }, 0.5f},
    };
    // A value no other stored field holds, so that its bytes mark the field in the stream.
    const float marker = 0.4321234f;
    // Ordered comparisons with a NaN are false, so a clamp that replaces a value only when it is
    // below or above a bound lets it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : cases)
    {
        ParticleSystem* system = MakeSystem();
        c.field(*system) = marker;
        std::vector<uint8_t> bytes = WriteObject(*system);
        uint8_t markerBytes[4], nanBytes[4];
        std::memcpy(markerBytes, &marker, 4);
        std::memcpy(nanBytes, &nan, 4);
        auto at = std::search(bytes.begin(), bytes.end(), markerBytes, markerBytes + 4);
        ASSERT_NE(at, bytes.end()) << c.name;
        // A second match would leave it open which field gets patched, so the marker has to occur
        // exactly once.
        ASSERT_EQ(std::search(at + 1, bytes.end(), markerBytes, markerBytes + 4), bytes.end()) << c.name;
        // The NaN takes the same four bytes as the marker, so everything behind it in the stream
        // keeps its place.
        std::copy(nanBytes, nanBytes + 4, at);
        ParticleSystem* copy = MakeSystem("Copy");
        ASSERT_TRUE(ReadObject(*copy, bytes)) << c.name;
        // A NaN that came through would fail here as well, since it equals nothing.
        EXPECT_EQ(c.field(*copy), c.expected) << c.name;
    }
}

// A collision with stored NaN settings leaves the particle where a number can say, with a
// lifetime that still runs out.
TEST_F(ParticleSystemTest, AParticleHittingAPlaneWithStoredNaNCollisionSettingsStaysFinite)
{
    Vorta::GameObject* floor = MakeGameObject("Floor");
    ParticleSystem* system = MakeSystem();
    CollisionModule& collision = system->GetCollisionModule();
    collision.enabled = true;
    // Each value differs, so that each search below finds its own field.
    const float markers[3] = {0.4321234f, 0.5432345f, 0.6543456f};
    collision.dampen = markers[0];
    collision.bounce = markers[1];
    collision.energyLossOnCollision = markers[2];
    std::vector<uint8_t> bytes = WriteObject(*system);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float marker : markers)
    {
        uint8_t markerBytes[4];
        std::memcpy(markerBytes, &marker, 4);
        auto at = std::search(bytes.begin(), bytes.end(), markerBytes, markerBytes + 4);
        ASSERT_NE(at, bytes.end());
        std::memcpy(&*at, &nan, 4);
    }
    ParticleSystem* copy = MakeSystem("Copy");
    copy->GetSettings().moveWithTransform = false;
    ASSERT_TRUE(ReadObject(*copy, bytes));
    // The plane is set after the load, because the bytes come from a system without one and
    // loading would replace it.
    copy->GetCollisionModule().planes[0] = PPtr<Transform>(floor->GetTransform());
    ParticleStore& store = copy->GetParticles();
    store.Resize(1);
    // The particle is 0.1 below the floor and falls at 5 units a second, the distance it covers
    // from the surface in the 0.02 s step.
    store.position[0] = Vector3f(0, -0.1f, 0);
    store.velocity[0] = Vector3f(0, -5, 0);
    store.lifetime[0] = 0.5f;
    store.startLifetime[0] = 1.0f;
    copy->UpdateEmitterTransform(0.02f);
    copy->GetCollisionModule().Update(*copy, store, 0, 0.02f);
    ASSERT_EQ(store.Count(), 1u);
    // The NaN settings load as dampen 0 and bounce 1, so the particle is thrown back up. A NaN in
    // position or velocity would fail these comparisons too.
    EXPECT_GE(store.position[0].y, 0.0f) << "bounced off the floor";
    EXPECT_GT(store.velocity[0].y, 0.0f);
    EXPECT_EQ(store.lifetime[0], 0.5f) << "no energy lost";
}

TEST_F(ParticleSystemTest, SeedsComeFromTheCounterWhenTheSystemHasNone)
{
    InitialModule initial;
    ShapeModule shape;
    SystemSettings settings;
    // The fixture's SetUp resets the counter and each ResetSeed draws the next value, so the order
    // of these two calls decides which module gets 4920.
    initial.ResetSeed(settings);
    shape.ResetSeed(settings);
    EXPECT_EQ(initial.random.x, 4920u);
    EXPECT_EQ(shape.random.x, 4921u);
    RandomGenerator fresh;
    // Starting from 0, each expected word is the one before it times 0x6C078965 plus 1, modulo
    // 2^32.
    EXPECT_EQ(std::vector<uint32_t>({fresh.x, fresh.y, fresh.z, fresh.w}),
              (std::vector<uint32_t>{0u, 1u, 0x6C078966u, 0x714ACB3Fu}));
}

// Reaches the update through the player loop's calls and the level load's hook instead of calling
// ParticleSystem directly, which shows that both are connected.
TEST_F(ParticleTest, ThePlayerLoopAndTheLevelLoadStepThePlayingSystems)
{
    ScopedTimeManager time(0.1f);
    ParticleSystem* system = Configure(MakeSystem());
    system->Play();
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    ASSERT_NE(calls.beginParticleUpdate, nullptr);
    ASSERT_NE(calls.endParticleUpdateAndFlushRenderers, nullptr);
    time.Advance();
    calls.beginParticleUpdate();
    calls.endParticleUpdateAndFlushRenderers();
    EXPECT_NEAR(system->GetTime() + system->GetState().accumulatedTime, 0.1f, 1e-5f);
    ASSERT_NE(GetEngineSubsystemHooks().updateParticleSystemsOnce, nullptr);
    // The update takes its delta from the time manager, so each path gets a fresh frame of 0.1 s
    // and the total must come to 0.2.
    time.Advance();
    GetEngineSubsystemHooks().updateParticleSystemsOnce();
    EXPECT_NEAR(system->GetTime() + system->GetState().accumulatedTime, 0.2f, 1e-5f);
}
} // namespace
