// The legacy particle components: emitters and their shapes, the animator, the per-frame walk.
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Rendering/Mesh.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Declared ahead because the fixture has a member taking a recorder, while the recorder is defined
// after the tests that do not need it.
class LegacyStepRecorder;

// Fixture for emitters and animators on real game objects. The legacy generators are shared by the
// emitters, so they are seeded again for each test; the random values of one test therefore do not
// depend on those run before it.
class LegacyParticleTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        ParticleEmitter::SeedGenerators();
    }

    // An active game object with an ellipsoid emitter of zero axes and no random velocity.
    EllipsoidParticleEmitter* MakeEllipsoid(const char* name = "Emitter", bool animator = false)
    {
        Vorta::GameObject* gameObject = MakeGameObject(name);
        std::string error;
        // The static_cast relies on the class name passed in: the component must be the emitter
        // type named there.
        auto* emitter = static_cast<EllipsoidParticleEmitter*>(
            AddComponentByClassName(*gameObject, "EllipsoidParticleEmitter", &error));
        EXPECT_NE(emitter, nullptr) << error;
        if (emitter == nullptr)
            return nullptr;
        // With zero axes the particles are born at the emitter's own position, which makes
        // positions predictable. Tests of the shape set the axes afterwards.
        emitter->m_Ellipsoid = Vector3f::zero;
        if (animator)
            EXPECT_NE(AddComponentByClassName(*gameObject, "ParticleAnimator", &error), nullptr) << error;
        return emitter;
    }
    // For emitters whose object has been given an animator; callers use the result without
    // checking it, except where a test asserts it first.
    static ParticleAnimator* AnimatorOf(ParticleEmitter& emitter)
    {
        return static_cast<ParticleAnimator*>(emitter.GetGameObject()->FindComponentDerived(ParticleAnimator::kClassID));
    }
    void RecordScriptCases(LegacyStepRecorder& recorder);
    // A particle at rest at the origin: value initialisation zeroes the fields not set here.
    // Energy is the life left and startEnergy the life it began with.
    static LegacyParticle Still(float energy, float startEnergy)
    {
        LegacyParticle p{};
        p.size = 1.0f;
        p.energy = energy;
        p.startEnergy = startEnergy;
        return p;
    }
};

// Steps an emitter with its default rate of 50 per second and lifetime of 3 s, and checks both the
// reserved capacity and how the fraction of a birth is carried over.
TEST_F(LegacyParticleTest, ARateEmitterReservesItsSteadyCountAndSpreadsBirthsOverFrames)
{
    ScopedTimeManager time(1.0f / 60.0f);
    time.Advance();
    EllipsoidParticleEmitter* emitter = MakeEllipsoid();
    std::vector<size_t> counts;
    for (int frame = 0; frame < 6; ++frame)
    {
        // Traced: the first frame adds 0.8333 and births nothing; the second reaches 1.6667,
        // births one and keeps 0.6667. The sums 1.5, 1.3333, 1.1667 and 1.0 that follow each give
        // one more, so the sixth frame ends with five particles.
        emitter->StepFrame(1.0f / 60.0f);
        counts.push_back(emitter->GetParticles().size());
    }
    EXPECT_EQ(emitter->GetParticles().capacity(), 151u) << "50 x 3 + 0.99999994 in single precision";
    // 50 per second at 60 frames: 0.8333 a frame, so five frames of six see a birth.
    EXPECT_EQ(counts, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
    // Six times 0.8333 is 5, so almost nothing is carried on; the tolerance covers
    // single-precision rounding.
    EXPECT_NEAR(emitter->GetEmissionRemainder(), 0.0f, 1e-4f);

    // A delta below 1e-4 s leaves the walk of the frame without effect.
    ScopedTimeManager tiny(0.00005f);
    tiny.Advance();
    const float remainder = emitter->GetEmissionRemainder();
    // Called through the walk over registered emitters and not through StepFrame, because it is
    // the walk that ignores such a small delta.
    UpdateLegacyParticleEmitters();
    EXPECT_EQ(emitter->GetParticles().size(), 5u);
    EXPECT_EQ(emitter->GetEmissionRemainder(), remainder);
}

// Covers the upper limit on particles and the life of a one-shot burst: one emission, none while
// particles live, and a new one after the object is activated again.
TEST_F(LegacyParticleTest, EmissionCapsAndOneShotBursts)
{
    ScopedTimeManager time(0.1f);
    time.Advance();
    EllipsoidParticleEmitter* big = MakeEllipsoid("Big");
    big->minEmission = big->maxEmission = 10000.0f;
    big->minEnergy = big->maxEnergy = 100.0f;
    // Each frame asks for 1,000 births, 30,000 in total, which is more than the cap. The energy of
    // 100 s keeps any from dying within these 3 s, so both size and capacity must stop at the cap.
    for (int frame = 0; frame < 30; ++frame)
        big->StepFrame(0.1f);
    EXPECT_EQ(big->GetParticles().capacity(), ParticleEmitter::kMaxParticles);
    EXPECT_EQ(big->GetParticles().size(), ParticleEmitter::kMaxParticles);

    EllipsoidParticleEmitter* burst = MakeEllipsoid("Burst");
    burst->m_OneShot = true;
    // The burst is a whole number of particles: the 0.4 of 10.4 produces none.
    burst->minEmission = burst->maxEmission = 10.4f;
    burst->StepFrame(0.1f);
    EXPECT_EQ(burst->GetParticles().size(), 10u);
    burst->StepFrame(0.1f);
    EXPECT_EQ(burst->GetParticles().size(), 10u) << "nothing more while any lives";

    // Deactivating and activating again clears the burst; the next frame emits a fresh one.
    burst->GetParticles()[0].energy = 1234.0f;
    // Deactivation takes the emitter out of the registered list, and activation puts it back with
    // no particles.
    burst->GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(burst->IsRegistered());
    burst->GetGameObject()->Activate();
    EXPECT_TRUE(burst->IsRegistered());
    EXPECT_TRUE(burst->GetParticles().empty());
    burst->StepFrame(0.1f);
    ASSERT_EQ(burst->GetParticles().size(), 10u);
    // 1234 was written into an old particle as a marker; finding it here would mean that the burst
    // survived the deactivation.
    for (const LegacyParticle& p : burst->GetParticles())
        EXPECT_NE(p.energy, 1234.0f);
}

// Feeds counts, rates and lifetimes that must produce nothing, both through the script call and
// through the frame step.
TEST_F(LegacyParticleTest, NegativeOrNotANumberCountsEmitNothing)
{
    ScopedTimeManager time(0.1f);
    time.Advance();
    EllipsoidParticleEmitter* emitter = MakeEllipsoid();
    emitter->EmitFromScript(-1);
    // INT_MIN is tested besides -1 because it has no positive counterpart in an int, so code that
    // negates or subtracts from the count could overflow.
    emitter->EmitFromScript(INT_MIN);
    EXPECT_TRUE(emitter->GetParticles().empty());
    // Shows that the same call does emit for a valid count, so the empty results around it are not
    // those of a dead emitter.
    emitter->EmitFromScript(3);
    EXPECT_EQ(emitter->GetParticles().size(), 3u);
    emitter->ClearParticles();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float emission, energy;
        bool oneShot;
    };
    const Case cases[] = {
        {"emission -5", -5.0f, 3.0f, false},
        {"emission -5, one shot", -5.0f, 3.0f, true},
        {"emission not a number", nan, 3.0f, false},
        {"energy not a number", 50.0f, nan, false},
        {"energy -5", 50.0f, -5.0f, false},
    };
    // The cases share one emitter, so a remainder spoiled by one case, such as a stored NaN, would
    // carry into the next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        emitter->minEmission = emitter->maxEmission = c.emission;
        emitter->minEnergy = emitter->maxEnergy = c.energy;
        emitter->m_OneShot = c.oneShot;
        for (int frame = 0; frame < 5; ++frame)
            emitter->StepFrame(0.1f);
        EXPECT_TRUE(emitter->GetParticles().empty());
        const float remainder = emitter->GetEmissionRemainder();
        // Comparisons with NaN are false, so this condition also fails for a remainder that is not
        // a number. A remainder of 1 or more would be a birth still owed.
        EXPECT_TRUE(remainder >= 0.0f && remainder < 1.0f) << remainder;
    }
}

// Compares an emitter's first step with one after a move, then repeats the move in local space.
// New particles inherit part of the emitter's velocity only in world space.
TEST_F(LegacyParticleTest, TheEmittersMotionAddsItsScaledVelocityToNewParticles)
{
    ScopedTimeManager time(0.1f);
    time.Advance();
    EllipsoidParticleEmitter* emitter = MakeEllipsoid();
    emitter->minEmission = emitter->maxEmission = 100.0f;
    // With no earlier position to measure from, the first emission takes the current one as both
    // ends of the path, so its velocity is zero.
    emitter->StepFrame(0.1f);
    ASSERT_FALSE(emitter->GetParticles().empty());
    for (const LegacyParticle& p : emitter->GetParticles())
        EXPECT_EQ(p.velocity, Vector3f::zero) << "the first emission snaps the positions";
    emitter->ClearParticles();
    // Moving 1 unit in a frame of 0.1 s makes 10 units/s; the default scale of 0.05 turns that
    // into the 0.5 expected below.
    emitter->GetGameObject()->GetTransform()->SetPosition(Vector3f(1, 0, 0));
    emitter->StepFrame(0.1f);
    ASSERT_FALSE(emitter->GetParticles().empty());
    for (const LegacyParticle& p : emitter->GetParticles())
    {
        EXPECT_NEAR(p.velocity.x, 0.5f, 1e-5f) << "1 unit in 0.1 s times 0.05";
        EXPECT_GE(p.position.x, -1e-5f) << "spread along the path from 0 to 1";
        EXPECT_LE(p.position.x, 1.0f + 1e-5f);
    }
    // In local space neither position moves and the motion adds nothing.
    emitter->m_UseWorldSpace = false;
    emitter->ClearParticles();
    emitter->GetGameObject()->GetTransform()->SetPosition(Vector3f(3, 0, 0));
    emitter->StepFrame(0.1f);
    // In local space the emitter's position is the origin by definition, so the transform's move
    // from 1 to 3 cannot appear as motion.
    EXPECT_EQ(emitter->GetEmitterPosition(), Vector3f::zero);
    for (const LegacyParticle& p : emitter->GetParticles())
        EXPECT_EQ(p.velocity, Vector3f::zero);
}

TEST_F(LegacyParticleTest, ScriptParticlesRoundTripDegreesAndDropTheDead)
{
    EllipsoidParticleEmitter* emitter = MakeEllipsoid();
    // Takes angles in degrees and stores radians: 180 becomes pi and 90 per second becomes pi / 2.
    // Reading converts back, hence the small tolerances below.
    emitter->EmitParticle(Vector3f(1, 2, 3), Vector3f(0, 1, 0), 0.5f, 2.0f, ColorRGBA32(255, 128, 0, 255), 180.0f, 90.0f);
    ASSERT_EQ(emitter->GetParticles().size(), 1u);
    EXPECT_FLOAT_EQ(emitter->GetParticles()[0].rotation, 3.1415927f);
    EXPECT_FLOAT_EQ(emitter->GetParticles()[0].angularVelocity, 1.5707964f);
    ManagedLegacyParticle read{};
    ASSERT_TRUE(emitter->ReadParticles(&read, 0, 1));
    EXPECT_NEAR(read.rotation, 180.0f, 1e-3f);
    EXPECT_NEAR(read.angularVelocity, 90.0f, 1e-3f);
    EXPECT_NEAR(read.color[1], 128.0f / 255.0f, 1e-6f);
    {
        LogCapture log;
        // Asks for one particle from index 1 while only index 0 exists, so the range ends past the
        // array and the call must refuse it.
        EXPECT_FALSE(emitter->ReadParticles(&read, 1, 1));
        EXPECT_TRUE(log.AnyMessageContains("Reading out of bounds particles"));
    }

    // More records than the cap of 16,250, with every tenth one dead, so that the cut and the
    // dropping of dead records are tested together.
    std::vector<ManagedLegacyParticle> many(20000);
    for (size_t i = 0; i < many.size(); ++i)
    {
        many[i].position = Vector3f(static_cast<float>(i), 0, 0);
        // Of the first 16,250 records the indices 0, 10, ..., 16240 have energy 0: 1,625 in
        // number. The cut comes first; dropping the dead before it would leave a full 16,250
        // particles.
        many[i].energy = i % 10 == 0 ? 0.0f : 1.0f;
        many[i].startEnergy = 0.5f;
        many[i].color[0] = 2.0f;
    }
    {
        LogCapture log;
        emitter->WriteParticles(many.data(), many.size());
        EXPECT_TRUE(log.AnyMessageContains("You are assigning more than 16250 particles"));
    }
    EXPECT_EQ(emitter->GetParticles().size(), 16250u - 1625u) << "the first 16250, less those of energy 0";
    // Particle 0 is record 1 here, as record 0 was dead. Its start energy of 0.5 lay below its
    // energy of 1 and was raised to it.
    EXPECT_EQ(emitter->GetParticles()[0].startEnergy, 1.0f) << "start energy at least the energy";
    // The float colour channel of 2.0 is clamped to full intensity instead of wrapping round in a
    // byte.
    EXPECT_EQ(emitter->GetParticles()[0].color.r, 255);
    EXPECT_EQ(emitter->GetFrameInfo().boundsMax.x, 16249.0f) << "dropped records still widen the box";
}

TEST_F(LegacyParticleTest, EllipsoidShapesPlaceParticlesInTheirVolumeOrOnTheirSurface)
{
    ScopedTimeManager time(0.1f);
    time.Advance();
    EllipsoidParticleEmitter* emitter = MakeEllipsoid();
    emitter->GetGameObject()->GetTransform()->SetPosition(Vector3f(5, 0, 0));
    emitter->EmitFromScript(20);
    for (const LegacyParticle& p : emitter->GetParticles())
        EXPECT_EQ(p.position, Vector3f(5, 0, 0)) << "zero axes: at the emitter";
    emitter->ClearParticles();
    emitter->m_Ellipsoid = Vector3f(1, 2, 3);
    // A range starting at 1 leaves no depth below the surface; smaller values would allow
    // particles inside.
    emitter->m_MinEmitterRange = 1.0f;
    emitter->EmitFromScript(50);
    for (const LegacyParticle& p : emitter->GetParticles())
    {
        const Vector3f q = p.position - Vector3f(5, 0, 0);
        // The ellipsoid equation with axes 1, 2 and 3, so y² is divided by 4 and z² by 9. It is
        // measured from the emitter at x = 5.
        EXPECT_NEAR(q.x * q.x + q.y * q.y / 4 + q.z * q.z / 9, 1.0f, 1e-4f) << "range 1: on the surface";
        EXPECT_EQ(p.color, ColorRGBA32(255, 255, 255, 255));
        // The 3 is the default energy. The frame's delta of 0.1 makes up for the ageing of a frame
        // that the particle did not live through.
        EXPECT_NEAR(p.energy, 3.0f + 0.1f + 0.001f, 1e-5f) << "the frame's delta and a little more";
    }
}

// A mesh of the points, with one sub-mesh of the indices of the topology, normals along +y.
Mesh* MakePointsMesh(const std::vector<Vector3f>& points, const std::vector<uint16_t>& indices, int topology)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->SetVertices(points.data(), points.size());
    const std::vector<Vector3f> normals(points.size(), Vector3f(0, 1, 0));
    mesh->SetNormals(normals.data(), normals.size());
    // The script call takes 32-bit indices, so the 16-bit ones are widened first.
    std::vector<int32_t> wide(indices.begin(), indices.end());
    // With no indices the mesh keeps its vertices but gets none set, which is the case of an empty
    // strip.
    if (!wide.empty())
        mesh->SetIndicesFromScript(wide.data(), wide.size(), 0, topology);
    return mesh;
}

// Loaded data may hold a triangle list whose index count is not a multiple of 3, which a script
// cannot set: the four points with the indices 0, 1, 2, 3, 3, 3 stored, sub-mesh 0 saying five.
Mesh* MakeLoadedFiveIndexMesh()
{
    // Point 3 lies at (50, 50, 50), far from the triangle of the other three, so a particle placed
    // with one of the surplus indices would be plain to see.
    Mesh* written = MakePointsMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(50, 50, 50)},
                                   {0, 1, 2, 3, 3, 3}, kPrimitiveTriangles);
    std::vector<uint8_t> bytes = WriteObject(*written);
    DestroyObjectNow(written);
    // The sub-mesh list: one entry, first byte 0, 6 indices, topology 0.
    const std::vector<uint8_t> entry = LayoutBytes().U32(1).U32(0).U32(6).U32(kPrimitiveTriangles).Get();
    // The entry is found by its bytes in the written object, which avoids depending on the layout
    // of what comes before it.
    const auto found = std::search(bytes.begin(), bytes.end(), entry.begin(), entry.end());
    EXPECT_NE(found, bytes.end());
    // A second match would make it unclear which bytes are the sub-mesh list, so the pattern has
    // to occur just once.
    EXPECT_EQ(std::search(found + 1, bytes.end(), entry.begin(), entry.end()), bytes.end());
    if (found == bytes.end())
        return nullptr;
    // The entry starts with a four-byte count and a four-byte first byte, so the index count
    // begins at offset 8. Its lowest byte comes first; changing 6 to 5 alters nothing else.
    found[8] = 5;
    Mesh* loaded = CreateObjectFromCode<Mesh>();
    EXPECT_TRUE(ReadObject(*loaded, bytes));
    // Loading is completed as for an object created at run time, so the emitter gets a mesh ready
    // for use.
    loaded->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    // Confirms that the odd count came through the load; if it were rounded to 3, the test using
    // the mesh would prove nothing.
    EXPECT_EQ(loaded->GetSubMesh(0).indexCount, 5u);
    return loaded;
}

// Uses one emitter throughout, first walking the vertices and then picking triangles. The position
// of the walk is kept in the emitter, so each expectation depends on how many particles were
// emitted before.
TEST_F(LegacyParticleTest, MeshEmittersWalkVerticesInOrderOrPickTriangles)
{
    ScopedTimeManager time(0.1f);
    time.Advance();
    const std::vector<Vector3f> square = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)};
    Mesh* mesh = MakePointsMesh(square, {0, 1, 2, 0, 2, 3}, kPrimitiveTriangles);
    Vorta::GameObject* gameObject = MakeGameObject("MeshEmitter");
    auto* emitter =
        static_cast<MeshParticleEmitter*>(AddComponentByClassName(*gameObject, "MeshParticleEmitter", nullptr));
    emitter->m_Mesh = PPtr<Mesh>(mesh);
    // Both modes are switched on at once to show which one takes precedence.
    emitter->m_Systematic = true;
    emitter->m_InterpolateTriangles = true;
    // Six births over four vertices wrap once: 0, 1, 2, 3, 0, 1.
    emitter->EmitFromScript(6);
    std::vector<Vector3f> used;
    for (const LegacyParticle& p : emitter->GetParticles())
        used.push_back(p.position);
    EXPECT_EQ(used, (std::vector<Vector3f>{square[0], square[1], square[2], square[3], square[0], square[1]}))
        << "systematic wins over triangles";
    emitter->EmitFromScript(1);
    EXPECT_EQ(emitter->GetParticles().back().position, square[2]) << "the next frame goes on at vertex 2";

    // Scale 2 doubles the offsets; the normals stay of unit length, normal speed 1.
    emitter->ClearParticles();
    gameObject->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    emitter->m_MinNormalVelocity = emitter->m_MaxNormalVelocity = 1.0f;
    // Seven particles have been emitted so far, which leaves the walk at vertex 3. Clearing the
    // particles does not reset it, hence the (3 + i) % 4 in the check.
    emitter->EmitFromScript(4);
    for (size_t i = 0; i < 4; ++i)
    {
        const LegacyParticle& p = emitter->GetParticles()[i];
        EXPECT_EQ(p.position, square[(3 + i) % 4] * 2.0f);
        EXPECT_NEAR(p.velocity.y, 1.0f, 1e-5f);
        // If the normals were scaled with the transform the speed would be 2.
        EXPECT_NEAR(Magnitude(p.velocity), 1.0f, 1e-5f);
    }
    gameObject->GetTransform()->SetLocalScale(Vector3f(1, 1, 1));

    // Triangles of a list of five indices: one triangle, the last two indices never used.
    emitter->m_Systematic = false;
    emitter->m_MinNormalVelocity = emitter->m_MaxNormalVelocity = 0.0f;
    Mesh* five = MakeLoadedFiveIndexMesh();
    ASSERT_NE(five, nullptr);
    emitter->m_Mesh = PPtr<Mesh>(five);
    emitter->ClearParticles();
    emitter->EmitFromScript(40);
    float spread = 0.0f;
    for (const LegacyParticle& p : emitter->GetParticles())
    {
        // Within the triangle (0,0), (1,0), (0,1) the sum x + y runs from 0 to 1, so one number
        // serves both as the bound and as a measure of spread.
        spread = std::max(spread, p.position.x + p.position.y);
        EXPECT_GE(p.position.x, -1e-5f);
        EXPECT_GE(p.position.y, -1e-5f);
        EXPECT_LE(p.position.x + p.position.y, 1.0f + 1e-5f) << "inside the first triangle";
    }
    // The generators are seeded alike for each test, so this check on random positions gives the
    // same result in each run.
    EXPECT_GT(spread, 0.5f) << "spread over the triangle, not all at the emitter";
}

// Emission from a strip without a usable triangle still adds its particles, but leaves them with
// no life. The animator then removes them in the same frame's step.
TEST_F(LegacyParticleTest, StripsWithoutATriangleLeaveTheirParticlesToDieInTheFrame)
{
    ScopedTimeManager time(0.1f);
    time.Advance();
    Vorta::GameObject* gameObject = MakeGameObject("StripEmitter");
    std::string error;
    ASSERT_NE(AddComponentByClassName(*gameObject, "ParticleAnimator", &error), nullptr) << error;
    auto* emitter =
        static_cast<MeshParticleEmitter*>(AddComponentByClassName(*gameObject, "MeshParticleEmitter", nullptr));
    emitter->m_InterpolateTriangles = true;
    // Without births of its own, StepFrame only animates, so the counts afterwards come from the
    // script emission alone.
    emitter->m_Emit = false;
    const std::vector<Vector3f> points = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    struct Case
    {
        const char* name;
        std::vector<uint16_t> indices;
        bool started;
    };
    // A strip of n indices has n - 2 triangles, and one with a repeated index is degenerate. 0 0 1
    // 1 2 2 gives 001, 011, 112 and 122, all degenerate; 0 0 1 2 2 2 gives 001, 012, 122 and 222,
    // so just 012 can be used.
    const Case cases[] = {
        {"one index", {0}, false},
        {"two indices", {0, 1}, false},
        {"every triangle degenerate", {0, 0, 1, 1, 2, 2}, false},
        {"a strip of two triangles", {0, 1, 2, 3}, true},
        {"degenerate triangles around a good one", {0, 0, 1, 2, 2, 2}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        emitter->m_Mesh = PPtr<Mesh>(MakePointsMesh(points, c.indices, kPrimitiveTriangleStripDeprecated));
        emitter->ClearParticles();
        emitter->EmitFromScript(10);
        // The count is 10 in the failing cases too; what differs is the energy, checked next.
        ASSERT_EQ(emitter->GetParticles().size(), 10u);
        for (const LegacyParticle& p : emitter->GetParticles())
            EXPECT_EQ(p.energy > 0.0f, c.started);
        emitter->StepFrame(0.1f);
        EXPECT_EQ(emitter->GetParticles().size(), c.started ? 10u : 0u) << "the animator removes unstarted ones";
    }
}

// Steps one particle through one animator setting after another. The settings and the particle
// carry over, so each block first neutralises the effect tested before it.
TEST_F(LegacyParticleTest, TheAnimatorAgesPushesTurnsAndColoursItsParticles)
{
    EllipsoidParticleEmitter* emitter = MakeEllipsoid("Animated", true);
    emitter->m_Emit = false;
    ParticleAnimator* animator = AnimatorOf(*emitter);
    animator->m_DoesAnimateColor = false;
    LegacyParticleArray& particles = emitter->GetParticles();

    animator->force = Vector3f(0, -9.81f, 0);
    // Replaces the array's contents through the reference. An energy of 100 outlasts the few
    // seconds of steps that follow.
    particles = {Still(100, 100)};
    for (int step = 0; step < 50; ++step)
        emitter->StepFrame(0.02f);
    EXPECT_NEAR(particles[0].velocity.y, -9.81f, 1e-3f) << "one second of steps of 0.02";

    animator->force = Vector3f::zero;
    // Damping is the share of velocity kept per second, raised to the step's length: 8 x 0.5^1 =
    // 4, then 4 x 0.5^0.5 = 2.83 for half a second.
    animator->damping = 0.5f;
    particles[0].velocity = Vector3f(8, 0, 0);
    emitter->StepFrame(1.0f);
    EXPECT_NEAR(particles[0].velocity.x, 4.0f, 1e-5f);
    emitter->StepFrame(0.5f);
    EXPECT_NEAR(particles[0].velocity.x, 4.0f * 0.70710677f, 1e-4f);

    // A damping of 1 keeps the velocity whole, so it no longer takes part.
    animator->damping = 1.0f;
    // Size is multiplied by (1 + sizeGrow) to the power of the step's length: 1 x 2^1 = 2.
    animator->sizeGrow = 1.0f;
    particles[0].size = 1.0f;
    emitter->StepFrame(1.0f);
    EXPECT_NEAR(particles[0].size, 2.0f, 1e-5f);
    // The largest size reported is a bound worked out from the settings and not from living
    // particles: maxSize 0.5 grown over the maximum energy of 3 s gives 0.5 x 2^3 = 4.
    emitter->maxSize = 0.5f;
    emitter->maxEnergy = 3.0f;
    emitter->StepFrame(1.0f);
    EXPECT_NEAR(emitter->GetFrameInfo().maxParticleSize, 0.5f * 8.0f, 1e-4f) << "(1 + 1)^3";
    // The particle was doubled to 4 by the previous step, so halving brings it to 2. While
    // particles shrink, the largest size is the one at birth, so the bound is maxSize itself.
    animator->sizeGrow = -0.5f;
    emitter->StepFrame(1.0f);
    EXPECT_NEAR(particles[0].size, 2.0f, 1e-5f) << "halved";
    EXPECT_EQ(emitter->GetFrameInfo().maxParticleSize, 0.5f);

    // A world axis (0, pi, 0) turns a particle moving along +x towards -z.
    animator->sizeGrow = 0.0f;
    animator->worldRotationAxis = Vector3f(0, 3.1415927f, 0);
    particles[0].velocity = Vector3f(1, 0, 0);
    // 500 steps of 0.001 s make half a second, which at pi radians per second is a quarter turn.
    // The small steps keep the error low, but some remains, hence the wide tolerances.
    for (int step = 0; step < 500; ++step)
        emitter->StepFrame(0.001f);
    EXPECT_LT(particles[0].velocity.z, -0.9f);
    EXPECT_NEAR(particles[0].velocity.x, 0.0f, 0.05f);

    // stopSimulation freezes everything.
    animator->stopSimulation = true;
    // A copy and not a reference, since it has to keep the values from before the step.
    const LegacyParticle before = particles[0];
    emitter->StepFrame(1.0f);
    EXPECT_EQ(particles[0].energy, before.energy);
    EXPECT_EQ(particles[0].position, before.position);
}

TEST_F(LegacyParticleTest, TheColourRampBlendsTheTwoKeysAroundTheAge)
{
    EllipsoidParticleEmitter* emitter = MakeEllipsoid("Ramp", true);
    emitter->m_Emit = false;
    ParticleAnimator* animator = AnimatorOf(*emitter);
    const ColorRGBA32 keys[5] = {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(200, 100, 40, 255), ColorRGBA32(10, 20, 30, 40),
                                 ColorRGBA32(1, 2, 3, 4), ColorRGBA32(9, 9, 9, 9)};
    std::copy(std::begin(keys), std::end(keys), animator->colorAnimation);
    struct Case
    {
        float energyAfterStep;
        ColorRGBA32 expected;
    };
    // t = energy x 4 / 3 stays below 4: key 1 blended toward key 0 by 255/256.
    const auto nearlyKey0 = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + ((b - a) * 255 >> 8)); };
    // Position t counts down as the particle ages: 4 is key 0 and 0 is key 4. At energy 1.5 it is
    // 1.5 x 4 / 3 = 2, exactly key 2. At 3.001, held just below 4, red is 200 + (-200 x 255 >> 8);
    // the shift rounds -199.2 down to -200, giving 0.
    const Case cases[] = {
        {3.001f, ColorRGBA32(nearlyKey0(200, 0), nearlyKey0(100, 0), nearlyKey0(40, 0), nearlyKey0(255, 0))},
        {1.5f, keys[2]},
    };
    for (const Case& c : cases)
    {
        // The step takes 0.01 off the energy before the colour is chosen, so that much is added
        // here.
        emitter->GetParticles() = {Still(c.energyAfterStep + 0.01f, 3.0f)};
        emitter->StepFrame(0.01f);
        ASSERT_EQ(emitter->GetParticles().size(), 1u);
        EXPECT_EQ(emitter->GetParticles()[0].color, c.expected) << c.energyAfterStep;
    }
}

// The animator does not destroy the object at once but queues the destruction with the delayed
// call manager, so the test needs one and has to run it by hand.
TEST_F(LegacyParticleTest, AnAutodestructingOneShotEmitterDestroysItsObjectOnceItsBurstHasDied)
{
    ScopedTimeManager time(0.1f);
    time.Advance();
    auto* calls = CreateObjectFromCode<DelayedCallManager>();
    ManagerTable::SetManager(kDelayedCallManagerSlot, calls);
    EllipsoidParticleEmitter* emitter = MakeEllipsoid("Firework", true);
    emitter->m_OneShot = true;
    emitter->minEmission = emitter->maxEmission = 5.0f;
    // A life of 0.15 s outlasts the first frame of 0.1 s but not the two after it.
    emitter->minEnergy = emitter->maxEnergy = 0.15f;
    AnimatorOf(*emitter)->SetAutodestruct(true);
    // Read while the object exists; after its destruction the pointers to it can no longer be
    // used, and the check goes through the ID.
    const int id = emitter->GetGameObject()->GetInstanceID();
    emitter->StepFrame(0.1f);
    EXPECT_EQ(emitter->GetParticles().size(), 5u);
    emitter->StepFrame(0.1f);
    emitter->StepFrame(0.1f);
    EXPECT_TRUE(emitter->GetParticles().empty());
    // An empty one-shot emitter would normally burst again here, so this step shows that
    // autodestruct holds it back.
    emitter->StepFrame(0.1f);
    EXPECT_TRUE(emitter->GetParticles().empty()) << "no new burst";
    // Carries out the queued destruction; until this call the object is still there.
    calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Object::FindLoaded(id), nullptr);

    // Armed on an emitter that never had particles and still emits: nothing happens.
    EllipsoidParticleEmitter* quiet = MakeEllipsoid("Quiet", true);
    // Nothing is ever born here, which must not be mistaken for a burst that has died out.
    quiet->minEmission = quiet->maxEmission = 0.0f;
    AnimatorOf(*quiet)->SetAutodestruct(true);
    quiet->StepFrame(0.1f);
    EXPECT_FALSE(AnimatorOf(*quiet)->ShouldSelfDestruct(quiet->GetFrameInfo()));
    // The table slot is cleared before the manager is destroyed, so that no later lookup finds it.
    ManagerTable::SetManager(kDelayedCallManagerSlot, nullptr);
    DestroyObjectNow(calls);
}

TEST_F(LegacyParticleTest, EveryLoadedLevelSeesTheSameRandomSequences)
{
    ScopedTimeManager time(0.1f);
    time.Advance();
    EllipsoidParticleEmitter* emitter = MakeEllipsoid();
    emitter->m_Ellipsoid = Vector3f(1, 1, 1);
    emitter->rndVelocity = Vector3f(1, 1, 1);
    auto emitTen = [&] {
        emitter->ClearParticles();
        emitter->EmitFromScript(10);
        std::vector<Vector3f> positions;
        // Position and velocity are summed so that one vector reflects the draws for the shape as
        // well as those for the random velocity.
        for (const LegacyParticle& p : emitter->GetParticles())
            positions.push_back(p.position + p.velocity);
        return positions;
    };
    GlobalCallbacks::Get().didLoadLevel.Invoke();
    const std::vector<Vector3f> first = emitTen();
    // Without a level load the generators carry on, so the next batch must differ; otherwise the
    // final check would pass even if loading did nothing.
    EXPECT_NE(emitTen(), first) << "the sequence goes on";
    GlobalCallbacks::Get().didLoadLevel.Invoke();
    EXPECT_EQ(emitTen(), first);
}

TEST_F(LegacyParticleTest, ThePlayerLoopStepsRegisteredEmittersAndSurvivesOnesThatLeave)
{
    ScopedTimeManager time(0.1f);
    time.Advance();
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    // Checks that the player loop's hook is the legacy walk before calling through it, as the loop
    // would.
    ASSERT_EQ(calls.updateLegacyEmitters, &UpdateLegacyParticleEmitters);
    EllipsoidParticleEmitter* first = MakeEllipsoid("First");
    EllipsoidParticleEmitter* second = MakeEllipsoid("Second");
    EXPECT_TRUE(first->IsRegistered());
    time.Advance();
    calls.updateLegacyEmitters();
    // The default 50 per second over 0.1 s gives 5 births in the first step.
    EXPECT_EQ(first->GetParticles().size(), 5u);
    EXPECT_EQ(second->GetParticles().size(), 5u);
    // A disabled emitter stays registered and is skipped; a destroyed one is gone from the walk.
    first->SetEnabled(false);
    DestroyGameObjectHierarchy(*second->GetGameObject());
    time.Advance();
    calls.updateLegacyEmitters();
    EXPECT_TRUE(first->IsRegistered());
    // Still 5: the disabled emitter was passed over, where another step would have made it 10.
    EXPECT_EQ(first->GetParticles().size(), 5u);
}

// Writes floats as their bit patterns, so the Python model has to match to the last bit and no
// text formatting comes between.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Steps one emitter (and its animator, when given settings for it) frame by frame on fresh
// generators and records its counts every frame and its particles at the dumped frames and the
// last, in the form legacy_steps.py computes for itself.
class LegacyStepRecorder
{
public:
    // Keeps a reference to the stream, which therefore has to outlive the recorder.
    explicit LegacyStepRecorder(std::ostream& out) : m_Out(out) {}

    void Run(const char* name, int frames, float dt, ParticleEmitter& emitter,
             const std::function<Vector3f(int)>& move = nullptr, std::initializer_list<int> dumpFrames = {})
    {
        // Seeding at the start makes each run independent of those before it, so the model can
        // compute it alone.
        ParticleEmitter::SeedGenerators();
        ScopedTimeManager time(dt);
        for (int frame = 0; frame < frames; ++frame)
        {
            time.Advance();
            // The transform is set before the step, so the frame's births already see the new
            // position. For frame 0 this is the starting point.
            if (move)
                emitter.GetGameObject()->GetTransform()->SetPosition(move(frame));
            Frame(name, frame, dt, emitter);
            // The last frame is dumped even when it is not listed, so a run always ends with its
            // particles.
            if (std::find(dumpFrames.begin(), dumpFrames.end(), frame) != dumpFrames.end() || frame == frames - 1)
                Dump(name, frame, emitter);
        }
    }

    // One step of the emitter (the time manager's frame must be advanced by the caller).
    void Frame(const char* name, int frame, float dt, ParticleEmitter& emitter)
    {
        // Capacity and emission remainder are recorded with the count: a wrong reservation or a
        // drifting fraction then shows before it changes the number of particles.
        emitter.StepFrame(dt);
        const LegacyParticleArray& particles = emitter.GetParticles();
        m_Out << "frame " << name << " " << frame << " " << particles.size() << " " << particles.capacity() << " "
              << FloatBits(emitter.GetEmissionRemainder()) << "\n";
    }

    // The particle count, then every particle or those of the given indices.
    void Dump(const char* name, int label, const ParticleEmitter& emitter, std::initializer_list<size_t> indices = {})
    {
        const LegacyParticleArray& particles = emitter.GetParticles();
        m_Out << "count " << name << " " << label << " " << particles.size() << "\n";
        std::vector<size_t> chosen(indices);
        // An empty list means the whole array, which suits small sets; large ones name a sample.
        if (indices.size() == 0)
            for (size_t i = 0; i < particles.size(); ++i)
                chosen.push_back(i);
        for (size_t i : chosen)
        {
            // An index past the end prints nothing. The count line above still tells how many
            // there are, so a short array is not hidden.
            if (i >= particles.size())
                continue;
            const LegacyParticle& p = particles[i];
            m_Out << "particle " << name << " " << label << " " << i;
            // The order of these fields is part of the format shared with the script and has to
            // change on both sides together.
            for (float value : {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y, p.velocity.z,
                                p.size, p.rotation, p.angularVelocity, p.energy, p.startEnergy})
                m_Out << " " << FloatBits(value);
            // The channels are converted to int because a stream would print a byte as a
            // character.
            m_Out << " " << int(p.color.r) << " " << int(p.color.g) << " " << int(p.color.b) << " " << int(p.color.a)
                  << "\n";
        }
    }

    std::ostream& Out() { return m_Out; }

private:
    std::ostream& m_Out;
};

// The mesh shapes, the script paths, deactivation, autodestruct, stopSimulation and re-seeding,
// each on freshly seeded generators, in the order legacy_steps.py computes them.
void LegacyParticleTest::RecordScriptCases(LegacyStepRecorder& recorder)
{
    constexpr float kDelta = 0.1f;
    const std::vector<Vector3f> square = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)};
    const std::vector<uint16_t> squareTriangles = {0, 1, 2, 0, 2, 3};
    // Each call makes a new object and emitter, so vertex walks start at 0 and settings at their
    // defaults.
    auto meshEmitter = [&](const char* name, Mesh* mesh) {
        Vorta::GameObject* gameObject = MakeGameObject(name);
        auto* emitter =
            static_cast<MeshParticleEmitter*>(AddComponentByClassName(*gameObject, "MeshParticleEmitter", nullptr));
        emitter->m_Mesh = PPtr<Mesh>(mesh);
        return emitter;
    };
    {
        // The blocks below follow one pattern: seed, start a time manager for the block, emit,
        // dump. Seeding comes first so that a block can be changed without shifting the draws of
        // the others.
        ParticleEmitter::SeedGenerators();
        ScopedTimeManager time(kDelta);
        time.Advance();
        // Vertices 0, 1, 2, 3, 0, 1 (systematic wins over triangles), then the walk goes on at 2.
        MeshParticleEmitter* systematic =
            meshEmitter("Systematic", MakePointsMesh(square, squareTriangles, kPrimitiveTriangles));
        systematic->m_Systematic = systematic->m_InterpolateTriangles = true;
        systematic->EmitFromScript(6);
        recorder.Dump("systematic", 0, *systematic);
        systematic->EmitFromScript(1);
        recorder.Dump("systematic", 1, *systematic);
    }
    {
        ParticleEmitter::SeedGenerators();
        ScopedTimeManager time(kDelta);
        time.Advance();
        MeshParticleEmitter* scaled =
            meshEmitter("Scaled", MakePointsMesh(square, squareTriangles, kPrimitiveTriangles));
        scaled->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
        scaled->m_Systematic = true;
        scaled->m_MinNormalVelocity = scaled->m_MaxNormalVelocity = 1.0f;
        scaled->EmitFromScript(4);
        recorder.Dump("scaled", 0, *scaled);
    }
    {
        ParticleEmitter::SeedGenerators();
        ScopedTimeManager time(kDelta);
        time.Advance();
        // Five indices make one triangle; the last two are never used.
        MeshParticleEmitter* five = meshEmitter("List5", MakeLoadedFiveIndexMesh());
        five->m_InterpolateTriangles = true;
        five->EmitFromScript(40);
        recorder.Dump("list5", 0, *five);
    }
    // Strips of no, one and two indices, one whose every triangle is degenerate, a good one,
    // degenerate triangles around a good one and a good triangle only at the end; the animator
    // drops unstarted particles in the frame.
    const std::vector<Vector3f> stripPoints = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                                               Vector3f(1, 1, 0)};
    // The last strip gives the triangles 001, 011, 112 and 123, so a search for a usable one has
    // to go through to the end.
    const std::vector<std::vector<uint16_t>> strips = {
        {}, {0}, {0, 1}, {0, 0, 1, 1, 2, 2}, {0, 1, 2, 3}, {0, 0, 1, 2, 2, 2}, {0, 0, 1, 1, 2, 3}};
    for (size_t n = 0; n < strips.size(); ++n)
    {
        ParticleEmitter::SeedGenerators();
        ScopedTimeManager time(kDelta);
        time.Advance();
        const std::string name = "strip" + std::to_string(n);
        MeshParticleEmitter* strip =
            meshEmitter(name.c_str(), MakePointsMesh(stripPoints, strips[n], kPrimitiveTriangleStripDeprecated));
        ASSERT_NE(AddComponentByClassName(*strip->GetGameObject(), "ParticleAnimator", nullptr), nullptr);
        AnimatorOf(*strip)->m_DoesAnimateColor = false;
        strip->m_InterpolateTriangles = true;
        strip->m_Emit = false;
        strip->EmitFromScript(10);
        // Dumped before and after the step: label 0 shows the particles as born, label 1 what the
        // animator left of them.
        recorder.Dump(name.c_str(), 0, *strip);
        strip->StepFrame(kDelta);
        recorder.Dump(name.c_str(), 1, *strip);
    }
    {
        ParticleEmitter::SeedGenerators();
        ScopedTimeManager time(kDelta);
        time.Advance();
        EllipsoidParticleEmitter* surface = MakeEllipsoid("Surface");
        surface->m_Ellipsoid = Vector3f(1, 2, 3);
        surface->m_MinEmitterRange = 1.0f;
        surface->EmitFromScript(50);
        recorder.Dump("surface", 0, *surface);
    }
    {
        ParticleEmitter::SeedGenerators();
        ScopedTimeManager time(kDelta);
        time.Advance();
        EllipsoidParticleEmitter* single = MakeEllipsoid("Single");
        const ColorRGBA32 orange(255, 128, 0, 255);
        single->EmitParticle(Vector3f(1, 2, 3), Vector3f(0, 1, 0), 0.5f, 2.0f, orange, 180.0f, 90.0f);
        // A negative angle and one of two full turns, to show whether the conversion to radians
        // and back wraps them.
        single->EmitParticle(Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.5f, 2.0f, orange, -45.0f, 720.0f);
        recorder.Dump("emit3", 0, *single);
        ManagedLegacyParticle read[2] = {};
        // The degrees read back are recorded as bits too, because converting there and back need
        // not return the exact input.
        ASSERT_TRUE(single->ReadParticles(read, 0, 2));
        for (int i = 0; i < 2; ++i)
            recorder.Out() << "degrees emit3 " << i << " " << FloatBits(read[i].rotation) << " "
                           << FloatBits(read[i].angularVelocity) << "\n";

        // 20,000 records: the first 16,250 are taken, less those of energy 0.
        std::vector<ManagedLegacyParticle> written(20000);
        // The fields repeat with different periods, so neighbouring records differ and a record
        // stored in the wrong slot shows.
        for (size_t i = 0; i < written.size(); ++i)
        {
            ManagedLegacyParticle& r = written[i];
            r.position = Vector3f(static_cast<float>(i), 1.0f, -2.0f);
            r.velocity = Vector3f(0.25f, static_cast<float>(i % 3), 0.0f);
            r.size = 0.5f;
            r.rotation = static_cast<float>(i % 360);
            r.angularVelocity = -static_cast<float>(i % 90);
            // Multiples of 4 get energy 0 as well, so records 0, 4, 8, 10 and so on are dropped.
            // The energies of the others, 0.5, 1 and 1.5, lie on both sides of the start energy of
            // 0.75, which is raised just where it is lower.
            r.energy = i % 10 == 0 ? 0.0f : static_cast<float>(i % 4) * 0.5f;
            r.startEnergy = 0.75f;
            // Red runs from -0.2 to 1.0, green lies above the range and blue below it, so clamping
            // is needed at both ends.
            const float colour[4] = {static_cast<float>(i % 5) * 0.3f - 0.2f, 2.0f, -1.0f, 0.5f};
            std::copy(std::begin(colour), std::end(colour), r.color);
        }
        {
            LogCapture log;
            single->WriteParticles(written.data(), written.size());
        }
        // Of the 16,250 records taken, 4,875 are multiples of 4 or 10, leaving 11,375 particles.
        // The indices are slots in that shorter array, so 14000, 16248 and 16249 print nothing and
        // 7777 is the last one shown.
        recorder.Dump("written", 0, *single, {0, 1, 2, 3, 1000, 7777, 14000, 16248, 16249});
        for (size_t i = 0; i < 10; ++i)
            written[i].energy = 0.0f;
        // Ten dead records replace what was there, so the emitter ends up empty; the count line of
        // the dump records that.
        single->WriteParticles(written.data(), 10);
        recorder.Dump("written", 1, *single);
    }
    {
        ParticleEmitter::SeedGenerators();
        ScopedTimeManager time(kDelta);
        EllipsoidParticleEmitter* burst = MakeEllipsoid("Reactivated");
        burst->m_OneShot = true;
        burst->minEmission = burst->maxEmission = 10.4f;
        // Frame 0 emits the burst and frame 1 adds nothing, since its particles are still alive.
        for (int frame = 0; frame < 2; ++frame)
        {
            time.Advance();
            recorder.Frame("reactivated", frame, kDelta, *burst);
        }
        burst->GetGameObject()->Deactivate(kDeactivateNormal);
        burst->GetGameObject()->Activate();
        // Label 2 marks the moment between the frames, after activation and before the next step,
        // when the old burst is gone.
        recorder.Dump("reactivated", 2, *burst);
        time.Advance();
        recorder.Frame("reactivated", 3, kDelta, *burst);
        recorder.Dump("reactivated", 3, *burst);
    }
    {
        ParticleEmitter::SeedGenerators();
        ScopedTimeManager time(kDelta);
        auto* calls = CreateObjectFromCode<DelayedCallManager>();
        ManagerTable::SetManager(kDelayedCallManagerSlot, calls);
        EllipsoidParticleEmitter* firework = MakeEllipsoid("Firework", true);
        firework->m_OneShot = true;
        firework->minEmission = firework->maxEmission = 5.0f;
        firework->minEnergy = firework->maxEnergy = 0.15f;
        AnimatorOf(*firework)->SetAutodestruct(true);
        const int id = firework->GetGameObject()->GetInstanceID();
        for (int frame = 0; frame < 6; ++frame)
        {
            time.Advance();
            recorder.Frame("firework", frame, kDelta, *firework);
            // Run after each step, so the record shows the exact frame in which the object goes.
            calls->Update(kRunDynamicFrameRate);
            const bool alive = Object::FindLoaded(id) != nullptr;
            recorder.Out() << "alive firework " << frame << " " << (alive ? 1 : 0) << "\n";
            // Once the object is gone the emitter pointer is dead too, so the loop must not step
            // it again.
            if (!alive)
                break;
        }
        ManagerTable::SetManager(kDelayedCallManagerSlot, nullptr);
        DestroyObjectNow(calls);
    }
    {
        ParticleEmitter::SeedGenerators();
        EllipsoidParticleEmitter* ramp = MakeEllipsoid("Ramp", true);
        ramp->m_Emit = false;
        const ColorRGBA32 keys[5] = {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(200, 100, 40, 255),
                                     ColorRGBA32(10, 20, 30, 40), ColorRGBA32(1, 2, 3, 4), ColorRGBA32(9, 9, 9, 9)};
        std::copy(std::begin(keys), std::end(keys), AnimatorOf(*ramp)->colorAnimation);
        // The step takes 0.01 from each energy, leaving 3.001 and 1.5: one just short of the first
        // key and one exactly on key 2.
        ramp->GetParticles() = {Still(3.011f, 3.0f), Still(1.51f, 3.0f)};
        ramp->StepFrame(0.01f);
        recorder.Dump("ramp", 0, *ramp);
    }
    EllipsoidParticleEmitter* stopped = MakeEllipsoid("Stopped", true);
    AnimatorOf(*stopped)->stopSimulation = true;
    // A force that would show in the velocities if the animator ran in spite of being stopped.
    AnimatorOf(*stopped)->force = Vector3f(0, -9.81f, 0);
    recorder.Run("stopped", 6, 1.0f / 60.0f, *stopped);
    {
        // Loading a level seeds the generators again: the third batch repeats the first.
        GlobalCallbacks::Get().didLoadLevel.Invoke();
        ScopedTimeManager time(kDelta);
        time.Advance();
        EllipsoidParticleEmitter* reseeded = MakeEllipsoid("Reseeded");
        reseeded->localVelocity = Vector3f(1, 0, 0);
        for (int batch = 0; batch < 3; ++batch)
        {
            // Batch 1 goes on with the sequence of batch 0; the load comes before batch 2 so that
            // it starts again from the seed.
            if (batch == 2)
                GlobalCallbacks::Get().didLoadLevel.Invoke();
            reseeded->ClearParticles();
            reseeded->EmitFromScript(10);
            recorder.Dump("reseeded", batch, *reseeded);
        }
    }
}

// Records a series of runs as text and hands them to a Python script that computes the same steps
// for itself. Names, settings and the order of the runs are shared with that script, so a change
// here needs the same change there.
TEST_F(LegacyParticleTest, TheEmitAndAnimateStepsMatchTheirModel)
{
    std::ostringstream out;
    LegacyStepRecorder recorder(out);
    recorder.Run("rate", 6, 1.0f / 60.0f, *MakeEllipsoid("Rate"));

    EllipsoidParticleEmitter* burst = MakeEllipsoid("Burst");
    burst->m_OneShot = true;
    burst->minEmission = burst->maxEmission = 10.4f;
    // Three frames: the burst of 10, then two steps that may add nothing while it lives.
    recorder.Run("oneshot", 3, 0.1f, *burst);

    // 0.05 units a frame of 0.1 s along x: 0.5 units/s, scaled by 1.
    EllipsoidParticleEmitter* moving = MakeEllipsoid("Moving");
    moving->minEmission = moving->maxEmission = 20.0f;
    moving->emitterVelocityScale = 1.0f;
    moving->localVelocity = Vector3f(0, 1, 0);
    // The product is formed in double precision and narrowed once, so the position carries a
    // single rounding that the model can repeat.
    recorder.Run("motion", 4, 0.1f, *moving, [](int frame) { return Vector3f(static_cast<float>(0.05 * frame), 0, 0); });

    EllipsoidParticleEmitter* animated = MakeEllipsoid("Animated", true);
    // 20 per second at steps of 0.05 s is one birth a frame. Lives of 0.5 to 1.5 s last some 10 to
    // 30 frames, so the 40 frames cover births, ageing and deaths together.
    animated->minEmission = animated->maxEmission = 20.0f;
    animated->minEnergy = 0.5f;
    animated->maxEnergy = 1.5f;
    animated->minSize = 0.5f;
    animated->maxSize = 1.0f;
    animated->localVelocity = Vector3f(1, 0, 0);
    ParticleAnimator* animator = AnimatorOf(*animated);
    ASSERT_NE(animator, nullptr);
    animator->force = Vector3f(0, -9.81f, 0);
    animator->damping = 0.5f;
    animator->sizeGrow = 0.2f;
    // Random force and rotation are set besides the steady force, so the order in which the
    // animator applies its effects and draws its numbers matters to the result.
    animator->rndForce = Vector3f(1, 2, 3);
    animator->worldRotationAxis = Vector3f(0, 1, 0);
    const ColorRGBA32 ramp[] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 200), ColorRGBA32(0, 0, 255, 100),
                                ColorRGBA32(255, 255, 0, 50), ColorRGBA32(0, 255, 255, 0)};
    std::copy(std::begin(ramp), std::end(ramp), animator->colorAnimation);
    // Dumps frames 0, 9 and 19 as well as the last one, 39, which narrows down where a difference
    // begins.
    recorder.Run("animate", 40, 0.05f, *animated, nullptr, {0, 9, 19});
    RecordScriptCases(recorder);

    TemporaryFolder folder;
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the script opens it.
    std::ofstream(folder / "steps.txt") << out.str();
    const std::string command = std::string("/usr/bin/python3 ") + SourceFolder() +
                                "/Tests/Runtime/ParticleStreams/legacy_steps.py " + (folder / "steps.txt");
    // Any exit code but 0 fails the test, so it also needs Python at that path. The command is
    // shown so that it can be looked up in the log.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
} // namespace
