/*
 * Checks particle modules against closed formulas, first one module at a time and then inside
 * whole systems. The module tests build a store with a known start state, call Start or Update on
 * it directly, and compare the arrays with hand-worked numbers. The system tests get their systems
 * from MakeSystem, set the modules before playback begins, and advance with Emit, Update or
 * Simulate. Gravity reaches them through a ScopedPhysicsGravity object, so its lifetime has to
 * span the steps that rely on it. The last test sets an analytic jump against many small steps.
 */
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/WindZone.h"
#include "Tests/Runtime/Particles/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <vector>

namespace
{
using ParticleModuleTest = ParticleTest;

// A store of n particles at the origin moving along +z at speed 2, as the initial module leaves them.
ParticleStore FreshStore(size_t n)
{
    ParticleStore store;
    store.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        // The shape tests depend on this speed of 2: a direction that was only normalised would
        // come back with length 1 and fail their speed check.
        store.velocity[i] = Vector3f(0, 0, 2);
        // Remaining lifetime equal to start lifetime means age 0, so a curve over age reads its
        // beginning until a test lowers the lifetime.
        store.lifetime[i] = store.startLifetime[i] = 1.0f;
        // Each index gets its own seed (0, 7919, 15838 and so on), so particles do not share one
        // random stream.
        store.randomSeed[i] = static_cast<uint32_t>(i * 7919u);
        store.color[i] = ColorRGBA32(100, 150, 200, 250);
    }
    return store;
}

// Every row of the table runs on a fresh module and a fresh store of 200 particles, and its lambda
// is called once per particle. The lambdas capture R, cos30 and sin30 by reference, so those have
// to outlive the loop.
TEST_F(ParticleModuleTest, ShapesPlaceAndAimNewParticlesAsTheirFormulasSay)
{
    const float R = 2.0f;
    struct Case
    {
        int type;
        float angle;
        std::function<void(const Vector3f& position, const Vector3f& velocity)> check;
    };
    // The factor is pi / 180, turning degrees into radians: cos30 is about 0.866 and sin30 is 0.5.
    const float cos30 = std::cos(30.0f * 0.017453292f), sin30 = std::sin(30.0f * 0.017453292f);
    const Case cases[] = {
        {ShapeModule::kSphere, 25,
         [&](const Vector3f& p, const Vector3f& v) {
             EXPECT_LE(Magnitude(p), R + 1e-4f);
             // With a speed of 2 this dot product reaches 2 only when the velocity is parallel to
             // the offset from the centre; any sideways part lowers it.
             EXPECT_NEAR(Dot(Normalize(p), v), 2.0f, 1e-3f) << "leaves along its offset";
         }},
        {ShapeModule::kSphereShell, 25, [&](const Vector3f& p, const Vector3f&) { EXPECT_NEAR(Magnitude(p), R, 1e-4f); }},
        {ShapeModule::kHemisphere, 25,
         [&](const Vector3f& p, const Vector3f& v) {
             EXPECT_GE(p.z, 0.0f);
             EXPECT_GE(v.z, 0.0f);
             EXPECT_LE(Magnitude(p), R + 1e-4f);
         }},
        {ShapeModule::kHemisphereShell, 25,
         [&](const Vector3f& p, const Vector3f&) {
             EXPECT_GE(p.z, 0.0f);
             EXPECT_NEAR(Magnitude(p), R, 1e-4f);
         }},
        {ShapeModule::kCone, 0,
         [&](const Vector3f& p, const Vector3f& v) {
             // The base disc lies exactly in the plane z = 0, so no tolerance is needed here,
             // unlike the radius below, which comes out of rounded arithmetic.
             EXPECT_EQ(p.z, 0.0f);
             EXPECT_LE(std::hypot(p.x, p.y), R + 1e-4f);
             EXPECT_NEAR(v.z, 2.0f, 1e-5f) << "angle 0 emits straight along +z";
         }},
        {ShapeModule::kCone, 90,
         [&](const Vector3f&, const Vector3f& v) { EXPECT_NEAR(v.z, 0.0f, 1e-5f) << "angle 90 emits in the plane"; }},
        {ShapeModule::kConeShell, 30,
         [&](const Vector3f& p, const Vector3f& v) {
             EXPECT_NEAR(std::hypot(p.x, p.y), R, 1e-4f);
             // At 30 degrees the speed of 2 splits into 2 * 0.866 = 1.732 along z and 2 * 0.5 = 1
             // outwards. Both are near-equalities because a shell particle leaves at the full
             // angle, not at some angle within it.
             EXPECT_NEAR(v.z, 2.0f * cos30, 1e-4f) << "through the mantle";
             EXPECT_NEAR(std::hypot(v.x, v.y), 2.0f * sin30, 1e-4f);
         }},
        {ShapeModule::kConeVolume, 30,
         [&](const Vector3f& p, const Vector3f&) {
             // Moved up to the length along its direction from the base disc.
             EXPECT_GE(p.z, 0.0f);
             // A particle travels at most the length 3 from the disc. Going straight up gives the
             // largest z, 3, and going out at the full angle gives the largest radius, 2 + 3 * 0.5
             // = 3.5.
             EXPECT_LE(p.z, 3.0f + 1e-4f);
             EXPECT_LE(std::hypot(p.x, p.y), R + 3.0f * sin30 + 1e-4f);
         }},
        {ShapeModule::kConeVolumeShell, 30,
         [&](const Vector3f& p, const Vector3f&) {
             // Shell particles all lean at the full 30 degrees, so the height limit is tighter
             // than for the filled volume: 3 * 0.866 = 2.598 instead of 3.
             EXPECT_LE(p.z, 3.0f * cos30 + 1e-4f);
             EXPECT_GE(std::hypot(p.x, p.y), R - 1e-4f) << "from the rim outwards";
         }},
    };
    for (const Case& c : cases)
    {
        ShapeModule shape;
        shape.type = c.type;
        shape.radius = R;
        shape.angle = c.angle;
        shape.length = 3.0f;
        // A fixed seed makes the 200 samples the same on every run, so a failure can be repeated.
        shape.random.SetSeed(11);
        ParticleStore store = FreshStore(200);
        shape.Start(Matrix4x4f(), Vector3f(1, 1, 1), store, 0);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " angle " << c.angle);
        for (size_t i = 0; i < store.Count(); ++i)
        {
            c.check(store.position[i], store.velocity[i]);
            // Holds for all shapes in the table: Start may turn a velocity but has to keep its
            // length.
            EXPECT_NEAR(Magnitude(store.velocity[i]), 2.0f, 1e-4f) << "the speed is kept";
        }
    }

    // A box of size 0 keeps every particle at the origin heading along +z.
    ShapeModule box;
    box.type = ShapeModule::kBox;
    // With no extent along any axis the random placement has a single possible result, which
    // allows exact comparison below.
    box.boxX = box.boxY = box.boxZ = 0.0f;
    ParticleStore store = FreshStore(5);
    box.Start(Matrix4x4f(), Vector3f(1, 1, 1), store, 0);
    for (size_t i = 0; i < store.Count(); ++i)
    {
        EXPECT_EQ(store.position[i], Vector3f::zero);
        EXPECT_EQ(store.velocity[i], Vector3f(0, 0, 2));
    }

    // With a random direction a cone still aims inside the cone.
    ShapeModule cone;
    // The type is not set, so this part relies on the default shape being a cone. Dividing v.z by
    // the speed 2 gives the cosine of the angle to +z, which has to be at least cos 20 degrees,
    // about 0.94.
    cone.angle = 20.0f;
    cone.randomDirection = true;
    ParticleStore aimed = FreshStore(100);
    cone.Start(Matrix4x4f(), Vector3f(1, 1, 1), aimed, 0);
    for (size_t i = 0; i < aimed.Count(); ++i)
        EXPECT_GE(aimed.velocity[i].z / 2.0f, std::cos(20.0f * 0.017453292f) - 1e-4f);
}

TEST_F(ParticleModuleTest, MeshShapesSampleVerticesTrianglesAndEdgesOfSubMeshZero)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->Reset();
    // A right triangle with legs 4 along x and 2 along y. A point lies inside when x and y are not
    // negative and x / 4 + y / 2 is at most 1, and on the slanted edge when that sum equals 1.
    const Vector3f corners[3] = {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 2, 0)};
    mesh->SetVertices(corners, 3);
    const int32_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndicesFromScript(triangle, 3, 0, kPrimitiveTriangles));
    mesh->RecalculateBounds();
    for (int mode = 0; mode < 3; ++mode)
    {
        ShapeModule shape;
        shape.type = ShapeModule::kMesh;
        shape.placementMode = mode;
        shape.m_Mesh = PPtr<Mesh>(mesh);
        // Awake builds the triangle samples and the total area from the mesh, so type and mesh
        // have to be set before it and Start has to come after it.
        shape.Awake();
        ASSERT_EQ(shape.triangleSamples.size(), 1u);
        // Half of 4 * 2, the area of the single triangle.
        EXPECT_FLOAT_EQ(shape.totalArea, 4.0f);
        ParticleStore store = FreshStore(100);
        shape.Start(Matrix4x4f(), Vector3f(1, 1, 1), store, 0);
        for (size_t i = 0; i < store.Count(); ++i)
        {
            const Vector3f p = store.position[i];
            EXPECT_EQ(store.color[i], ColorRGBA32(100, 150, 200, 250)) << "a mesh without colours keeps them";
            EXPECT_GE(p.x, -1e-5f);
            EXPECT_GE(p.y, -1e-5f);
            EXPECT_LE(p.x / 4.0f + p.y / 2.0f, 1.0f + 1e-5f) << "inside the triangle";
            if (mode == 0)
            {
                EXPECT_TRUE(p == corners[0] || p == corners[1] || p == corners[2]) << "a vertex";
            }
            // Mode 1 samples edges. The first condition below is the edge from corner 0 to corner
            // 2 (x = 0), the second the slanted edge from corner 1 to corner 2. Mode 2 has no
            // block of its own, as the inside test above already covers it.
            if (mode == 1)
            {
                EXPECT_TRUE(std::fabs(p.x) < 1e-5f || std::fabs(p.x / 4.0f + p.y / 2.0f - 1.0f) < 1e-5f)
                    << "on an edge that meets the third vertex";
                EXPECT_GT(p.y, 0.0f) << "never on the edge from the first to the second";
            }
        }
    }
    // The module keeps copies: a mesh destroyed after waking is never reached.
    {
        Mesh* doomed = CreateObjectFromCode<Mesh>();
        doomed->Reset();
        doomed->SetVertices(corners, 3);
        ASSERT_TRUE(doomed->SetIndicesFromScript(triangle, 3, 0, kPrimitiveTriangles));
        // The bounds have to be current before Awake copies them, since the expected upper corner
        // (4, 2, 0) further down is read from that copy.
        doomed->RecalculateBounds();
        ShapeModule shape;
        shape.type = ShapeModule::kMesh;
        shape.m_Mesh = PPtr<Mesh>(doomed);
        shape.Awake();
        // Destroying the mesh between Awake and the two calls below is the point of this block:
        // both have to work from the module's own data.
        DestroyObjectNow(doomed);
        Vector3f low, high;
        shape.CalculateProceduralBounds(low, high, Vector3f(1, 1, 1), 0.0f, 0.0f);
        EXPECT_EQ(high, Vector3f(4, 2, 0)) << "the bounds it copied";
        ParticleStore placed = FreshStore(4);
        shape.Start(Matrix4x4f(), Vector3f(1, 1, 1), placed, 0);
        EXPECT_LE(placed.position[2].x / 4.0f + placed.position[2].y / 2.0f, 1.0f + 1e-5f);
    }
    // A mesh whose sub-mesh has no triangles places nothing, in vertex mode too.
    ASSERT_TRUE(mesh->SetIndicesFromScript(triangle, 0, 0, kPrimitiveTriangles));
    // The mesh still has its three vertices, only its index count is now 0. The untouched velocity
    // below shows that Start left the particles alone.
    ShapeModule empty;
    empty.type = ShapeModule::kMesh;
    empty.m_Mesh = PPtr<Mesh>(mesh);
    empty.Awake();
    ParticleStore store = FreshStore(3);
    empty.Start(Matrix4x4f(), Vector3f(1, 1, 1), store, 0);
    EXPECT_EQ(store.position[1], Vector3f::zero);
    EXPECT_EQ(store.velocity[1], Vector3f(0, 0, 2));
    // The mesh is created by hand and has to be destroyed by hand, after the last module that uses
    // it.
    DestroyObjectNow(mesh);
}

TEST_F(ParticleModuleTest, ASystemsMeshShapeFollowsItsMeshsChangesAndDeletion)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->Reset();
    const Vector3f at(3, 0, 0);
    // All three corners coincide, so whatever point the random sampling picks, the result is this
    // one position and can be compared exactly.
    const Vector3f first[3] = {at, at, at};
    mesh->SetVertices(first, 3);
    const int32_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndicesFromScript(triangle, 3, 0, kPrimitiveTriangles));
    ParticleSystem* system = MakeSystem();
    ShapeModule& shape = system->GetShapeModule();
    shape.type = ShapeModule::kMesh;
    shape.m_Mesh = PPtr<Mesh>(mesh);
    // Waking the system comes after the mesh is assigned, so that the shape builds its samples
    // from it. Nothing below wakes the system again; later changes have to arrive by themselves.
    system->AwakeAfterLoad(kAwakeDefault);
    ParticleStore& store = system->GetParticles();
    // The last three particles, after emitting three.
    auto emitted = [&]() {
        system->Emit(3);
        std::vector<Vector3f> positions;
        // New particles are appended at the end, so the last three are the ones just emitted.
        // Older ones may remain in front of them with positions from an earlier mesh state.
        for (size_t i = store.Count() - 3; i < store.Count(); ++i)
            positions.push_back(store.position[i]);
        return positions;
    };
    EXPECT_EQ(emitted(), std::vector<Vector3f>(3, at));

    const Vector3f moved(0, -2, 1);
    const Vector3f second[3] = {moved, moved, moved};
    // Only the mesh is touched here, not the module, so the next emission shows whether the change
    // was passed on.
    mesh->SetVertices(second, 3);
    EXPECT_EQ(emitted(), std::vector<Vector3f>(3, moved)) << "the samples follow the changed mesh";

    DestroyObjectNow(mesh);
    EXPECT_EQ(emitted(), std::vector<Vector3f>(3, Vector3f::zero)) << "without the mesh, at the emitter";
    Vector3f low, high;
    // The bounds have to drop the deleted mesh as well, not just the placement; otherwise the
    // upper corner would still show the old vertices.
    shape.CalculateProceduralBounds(low, high, Vector3f(1, 1, 1), 0.0f, 0.0f);
    EXPECT_EQ(high, Vector3f::zero);
}

TEST_F(ParticleModuleTest, VelocityForceAndClampModulesChangeVelocitiesByTheirFormulas)
{
    SystemSettings settings;
    PlaybackState state;
    ParticleStore store = FreshStore(4);
    VelocityModule velocity;
    SetConstant(velocity.x, 1.0f);
    SetConstant(velocity.y, 2.0f);
    SetConstant(velocity.z, 3.0f);
    // The last two arguments are a half-open index range: 0, 4 covers the whole store, while 3, 4
    // further down touches particle 3 alone.
    velocity.Update(settings, state, store, 0, 4);
    EXPECT_EQ(store.animatedVelocity[2], Vector3f(1, 2, 3)) << "added, not times dt";
    // Given in world space for a local-space system turned 90 degrees about y: taken into local space.
    velocity.inWorldSpace = true;
    state.localToWorld.SetTR(Vector3f(5, 0, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    // The inverse is a separate field of the state and does not follow localToWorld, so it is
    // refreshed by hand. Under this turn the world vector (1, 2, 3) becomes about (-3, 2, 1) in
    // local space; the translation has no effect on a direction.
    InvertAffineMatrix(state.localToWorld, state.worldToLocal);
    // The module adds to the animated velocity, so the (1, 2, 3) from the first call has to be
    // cleared first.
    store.animatedVelocity[0] = Vector3f::zero;
    velocity.Update(settings, state, store, 0, 1);
    EXPECT_TRUE(CompareApproximately(store.animatedVelocity[0], state.worldToLocal.MultiplyVector3(Vector3f(1, 2, 3)), 1e-5f));

    ForceModule force;
    SetConstant(force.x, 10.0f);
    SetConstant(force.y, 0.0f);
    SetConstant(force.z, 0.0f);
    store.velocity[1] = Vector3f::zero;
    // Unlike the velocity module, a force is multiplied by the time step: 10 * 0.1 adds 1 to the
    // velocity.
    force.Update(settings, PlaybackState(), store, 1, 2, 0.1f);
    EXPECT_TRUE(CompareApproximately(store.velocity[1], Vector3f(1, 0, 0), 1e-6f));
    // Randomised per frame, a force between two constants changes from step to step.
    force.x.minMaxState = kMMCTwoConstants;
    // A scalar of 1 leaves the key values unscaled, so the force lies between -10 and 10.
    force.x.scalar = 1.0f;
    force.x.minCurve.GetKeysForEditing()[0].value = -10.0f;
    force.x.maxCurve.GetKeysForEditing()[0].value = 10.0f;
    force.randomizePerFrame = true;
    std::vector<float> steps;
    for (int i = 0; i < 3; ++i)
    {
        // Starting from rest with a step of 1 second makes the resulting velocity equal to the
        // force that was drawn.
        store.velocity[1] = Vector3f::zero;
        force.Update(settings, PlaybackState(), store, 1, 2, 1.0f);
        steps.push_back(store.velocity[1].x);
    }
    EXPECT_NE(steps[0], steps[1]);
    force.randomizePerFrame = false;
    steps.clear();
    // With the flag off the value depends on the particle and not on the call, so two identical
    // updates have to agree exactly.
    for (int i = 0; i < 2; ++i)
    {
        store.velocity[1] = Vector3f::zero;
        force.Update(settings, PlaybackState(), store, 1, 2, 1.0f);
        steps.push_back(store.velocity[1].x);
    }
    EXPECT_EQ(steps[0], steps[1]) << "the particle's own stream";

    ClampVelocityModule clamp;
    SetConstant(clamp.magnitude, 0.0f);
    clamp.dampen = 0.0f;
    store.velocity[3] = Vector3f(3, 4, 0);
    store.animatedVelocity[3] = Vector3f::zero;
    clamp.Update(settings, PlaybackState(), store, 3, 4);
    EXPECT_EQ(store.velocity[3], Vector3f(3, 4, 0)) << "dampen 0 changes nothing";
    clamp.dampen = 1.0f;
    // The limit applies to the sum of both velocities, here (3, 4, 0) + (1, 0, 0) = (4, 4, 0).
    // With limit 0 and full dampening that sum has to vanish, which is why the check adds the two
    // arrays.
    store.animatedVelocity[3] = Vector3f(1, 0, 0);
    clamp.Update(settings, PlaybackState(), store, 3, 4);
    EXPECT_TRUE(CompareApproximately(store.velocity[3] + store.animatedVelocity[3], Vector3f::zero, 1e-6f));
    SetConstant(clamp.magnitude, 1.0f);
    // Speed 3 exceeds the limit 1 by 2, and a dampen of 0.5 removes half of that excess, leaving
    // 2.
    clamp.dampen = 0.5f;
    store.velocity[3] = Vector3f(0, 3, 0);
    store.animatedVelocity[3] = Vector3f::zero;
    clamp.Update(settings, PlaybackState(), store, 3, 4);
    EXPECT_NEAR(store.velocity[3].y, 2.0f, 1e-6f) << "half way to the limit";
    clamp.separateAxis = true;
    SetConstant(clamp.x, 0.5f);
    SetConstant(clamp.y, 10.0f);
    clamp.dampen = 1.0f;
    store.velocity[3] = Vector3f(-2, 3, 0);
    // On x, -2 is cut to the limit 0.5 with its sign kept, giving -0.5. On y, 3 is under the limit
    // 10 and stays.
    clamp.Update(settings, PlaybackState(), store, 3, 4);
    EXPECT_TRUE(CompareApproximately(store.velocity[3], Vector3f(-0.5f, 3, 0), 1e-6f)) << "each axis, its sign kept";
}

TEST_F(ParticleModuleTest, WindZonesPushOnlyParticlesOfSystemsTheyReach)
{
    SystemSettings settings;
    settings.moveWithTransform = false;
    PlaybackState state;
    // A spherical zone is tested against this box for the system as a whole. The first zone sits
    // at x = 20 with radius 3, so it reaches no nearer than x = 17.
    state.boundsMin = Vector3f(-1, -1, -1);
    state.boundsMax = Vector3f(1, 1, 1);
    ExternalForcesModule wind;
    wind.multiplier = 2.0f;
    ParticleStore store = FreshStore(2);
    store.position[0] = Vector3f(0.5f, 0, 0);
    store.position[1] = Vector3f(5, 0, 0);
    for (size_t i = 0; i < 2; ++i)
        store.velocity[i] = Vector3f::zero;
    // Spherical, far from the box: nothing.
    state.windZones = {WindZoneSample{Vector3f(20, 0, 0), Vector3f(0, 0, 1), 1, 3.0f, 1.0f}};
    wind.Update(settings, state, store, 0, 2, 0.5f);
    EXPECT_EQ(store.velocity[0], Vector3f::zero);
    // Reaching the box: towards the centre, fading to nothing at the radius; a particle at the
    // centre gets no push.
    state.windZones = {WindZoneSample{Vector3f(0, 0, 0), Vector3f(0, 0, 1), 1, 5.0f, 1.0f}};
    // At the exact centre there is no direction towards the centre, so the zero offset has to give
    // no push rather than an invalid number.
    store.position[1] = Vector3f(0, 0, 0);
    wind.Update(settings, state, store, 0, 2, 0.5f);
    // Distance over radius, 0.1. The push is then 2 * (1 - 0.01) * 0.5 = 0.99, negative because
    // the centre lies towards -x.
    const float f = 0.5f / 5.0f;
    EXPECT_NEAR(store.velocity[0].x, -2.0f * (1.0f - f * f) * 0.5f, 1e-6f);
    EXPECT_EQ(store.velocity[1], Vector3f::zero);
    // Directional: the direction times strength, multiplier and dt for every particle.
    state.windZones = {WindZoneSample{Vector3f(0, 0, 0), Vector3f(0, 3, 0), 0, 0.0f, 1.0f}};
    store.velocity[1] = Vector3f::zero;
    wind.Update(settings, state, store, 1, 2, 0.5f);
    // Strength 3 times multiplier 2 times the step 0.5 is 3. The radius of 0 plays no part for a
    // directional zone.
    EXPECT_EQ(store.velocity[1], Vector3f(0, 3, 0));
}

TEST_F(ParticleModuleTest, LookModulesScaleTheDrawValuesOnly)
{
    ParticleStore store = FreshStore(3);
    store.lifetime[1] = 0.5f;
    store.velocity[2] = Vector3f(0, 0, 10);
    // The modules write to this copy, as drawing does, so the test can compare it with the
    // untouched colours in the store.
    std::vector<ColorRGBA32> colors(store.color.begin(), store.color.end());
    ColorModule color;
    color.gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    color.Update(store, colors.data(), 0, 3);
    EXPECT_EQ(colors[0], store.color[0]) << "white changes nothing";
    color.gradient.maxColor = ColorRGBA32(0, 0, 0, 0);
    color.Update(store, colors.data(), 0, 3);
    EXPECT_EQ(colors[0], ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(store.color[0], ColorRGBA32(100, 150, 200, 250)) << "the stored colour stays";

    // A size curve from 1 down to -1 over the age: half-aged particles get 0.
    SizeModule size;
    size.curve.minMaxState = kMMCCurve;
    size.curve.maxCurve.GetKeysForEditing()[1].value = -1.0f;
    // Edited keys take effect in the curve's optimised form only after this rebuild, so it has to
    // follow the last key change.
    size.curve.BuildOptimizedCurves();
    std::vector<float> sizes = {2.0f, 2.0f, 2.0f};
    size.Update(store, sizes.data(), 0, 3);
    EXPECT_EQ(sizes[0], 2.0f);
    // Age 0.5 lies midway between 1 and -1, so the size 2 is multiplied by 0.
    EXPECT_EQ(sizes[1], 0.0f);

    // By speed: below the range the first value, above it the last.
    SizeBySpeedModule bySpeed;
    bySpeed.curve.minMaxState = kMMCCurve;
    bySpeed.curve.maxCurve.GetKeysForEditing()[0].value = 0.5f;
    bySpeed.curve.maxCurve.GetKeysForEditing()[1].value = 3.0f;
    bySpeed.curve.BuildOptimizedCurves();
    bySpeed.range = Vector2f(3, 5);
    sizes = {1.0f, 1.0f, 1.0f};
    bySpeed.Update(store, sizes.data(), 0, 3);
    EXPECT_FLOAT_EQ(sizes[0], 0.5f) << "speed 2 lies below the range";
    EXPECT_FLOAT_EQ(sizes[2], 3.0f) << "speed 10 lies above it";

    // Rotation modules add to the per-step speed, and only where the store keeps speeds.
    RotationModule rotation;
    rotation.curve.SetScalar(4.0f);
    // Without the speed array this call has nowhere to write. The result of 4 below, not 8, shows
    // that only the second call counted.
    rotation.Update(store, 0, 3);
    store.EnableRotationalSpeed();
    rotation.Update(store, 0, 3);
    EXPECT_EQ(store.rotationalSpeed[1], 4.0f);
}

TEST_F(ParticleModuleTest, GravityComesFromThePhysicsModuleAndAnalyticBoundsHoldSteppedParticles)
{
    // Builds the same system for each use: lifetime 1, speed 3, 50 particles per second, doubled
    // gravity, a constant sideways velocity and a force curve along y starting at -2.
    auto make = [&](const char* name) {
        ParticleSystem* system = MakeSystem(name);
        SetConstant(system->GetInitialModule().startLifetime, 1.0f);
        SetConstant(system->GetInitialModule().startSpeed, 3.0f);
        SetConstant(system->GetEmissionModule().rate, 50.0f);
        system->GetInitialModule().gravityModifier = 2.0f;
        VelocityModule& velocity = system->GetVelocityModule();
        velocity.enabled = true;
        SetConstant(velocity.x, 1.5f);
        ForceModule& force = system->GetForceModule();
        force.enabled = true;
        force.y.minMaxState = kMMCCurve;
        force.y.maxCurve.GetKeysForEditing()[0].value = -2.0f;
        force.y.BuildOptimizedCurves();
        return system;
    };
    {
        ParticleSystem* system = make("Gravity");
        system->Play();
        // Without physics there is no gravity, whatever the modifier.
        system->Update(0.5f, kParticleStepFrame);
        EXPECT_EQ(system->GetInitialModule().GetGravity(system->GetSettings(), system->GetState()), Vector3f::zero);
        // Gravity exists only while this object lives. The modifier 2 turns -9.81 into -19.62.
        ScopedPhysicsGravity physics(Vector3f(0, -9.81f, 0));
        EXPECT_TRUE(CompareApproximately(
            system->GetInitialModule().GetGravity(system->GetSettings(), system->GetState()), Vector3f(0, -19.62f, 0),
            1e-5f));
        DestroyGameObjectHierarchy(*system->GetGameObject());
    }

    ScopedPhysicsGravity physics(Vector3f(0, -9.81f, 0));
    struct Case
    {
        const char* name;
        bool velocityInWorldSpace;
        bool forceInWorldSpace;
        bool turned;
    };
    // Analytic systems simulate in local space. A turned emitter (a quarter about z) makes a
    // world-space module push its particles along another local axis than its curves name.
    const Case cases[] = {
        {"local modules", false, false, false},
        {"local modules, turned emitter", false, false, true},
        {"world-space velocity, turned emitter", true, false, true},
        {"world-space force, turned emitter", false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem* system = make(c.name);
        system->GetVelocityModule().inWorldSpace = c.velocityInWorldSpace;
        system->GetForceModule().inWorldSpace = c.forceInWorldSpace;
        if (c.turned)
            system->GetGameObject()->GetTransform()->SetRotation(Quaternionf(0, 0, 0.70710677f, 0.70710677f));
        system->Play();
        // The bounds are worth checking only if this module setup can be evaluated analytically,
        // so the test stops here if it cannot.
        ASSERT_TRUE(system->SupportsProcedural());
        // 40 frames of 0.05 seconds make 2 seconds, two full lifetimes, so the checks see the
        // start, the steady state and particles dying.
        for (int frame = 0; frame < 40; ++frame)
        {
            system->Update(0.05f, kParticleStepFrame);
            const PlaybackState& state = system->GetState();
            const ParticleStore& store = system->GetParticles();
            for (size_t i = 0; i < store.Count(); ++i)
                for (int k = 0; k < 3; ++k)
                {
                    EXPECT_GE(store.position[i][k], state.boundsMin[k] - 1e-3f) << frame << " " << i << " " << k;
                    EXPECT_LE(store.position[i][k], state.boundsMax[k] + 1e-3f) << frame << " " << i << " " << k;
                }
        }
        // On a turned emitter world gravity points along local -x, so this y check applies only to
        // unturned ones. A fall over one second is 0.5 * 19.62 = 9.81; the factor 0.9 asks for at
        // least 8.83 of it.
        if (!c.turned)
            EXPECT_LT(system->GetState().boundsMin.y, -0.5f * 19.62f * 0.9f) << "gravity over one lifetime";
        // Each case removes its system, so the next one starts without it.
        DestroyGameObjectHierarchy(*system->GetGameObject());
    }
}
} // namespace

namespace
{
// The particles' (remaining lifetime, position) pairs, by lifetime.
std::vector<std::pair<float, Vector3f>> ByLifetime(const ParticleStore& store)
{
    std::vector<std::pair<float, Vector3f>> particles;
    for (size_t i = 0; i < store.Count(); ++i)
        particles.emplace_back(store.lifetime[i], store.position[i]);
    // The two systems may store their particles in different orders. Births are 0.05 seconds apart
    // at a rate of 20, so the remaining lifetime identifies a particle and sorting by it pairs the
    // two lists.
    std::sort(particles.begin(), particles.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return particles;
}

TEST_F(ParticleTest, AnalyticCatchUpAgreesWithSteppingThroughTheSameTime)
{
    ScopedPhysicsGravity physics(Vector3f(0, -1.0f, 0));
    auto make = [&](const char* name) {
        ParticleSystem* system = MakeSystem(name);
        system->GetSettings().randomSeed = 3;
        // Without a shape all particles start at the emitter with the same direction, so positions
        // depend on age alone.
        system->GetShapeModule().enabled = false;
        SetConstant(system->GetInitialModule().startLifetime, 1.0f);
        SetConstant(system->GetInitialModule().startSpeed, 2.0f);
        SetConstant(system->GetEmissionModule().rate, 20.0f);
        system->GetInitialModule().gravityModifier = 1.0f;
        VelocityModule& velocity = system->GetVelocityModule();
        velocity.enabled = true;
        SetConstant(velocity.x, 0.5f);
        SetConstant(velocity.y, 0.0f);
        SetConstant(velocity.z, 0.0f);
        return system;
    };
    ParticleSystem* analytic = make("Analytic");
    ASSERT_TRUE(analytic->SupportsProcedural());
    analytic->Simulate(3.0f, true);
    ParticleSystem* stepped = make("Stepped");
    // The same restart, then the whole time in fixed steps on the particles themselves.
    stepped->Simulate(0.0f, true);
    stepped->Play(false);
    // Playback time is set back to 0 so that the steps below cover the same three seconds: 150 *
    // 0.02 = 3.
    stepped->GetState().time = 0.0f;
    for (int i = 0; i < 150; ++i)
        stepped->Update(0.02f, kParticleStepFixed);
    const auto a = ByLifetime(analytic->GetParticles());
    const auto b = ByLifetime(stepped->GetParticles());
    ASSERT_FALSE(a.empty());
    // A particle right at its birth or death may exist in one system and not in the other, so the
    // counts may differ by one.
    ASSERT_NEAR(static_cast<double>(a.size()), static_cast<double>(b.size()), 1.0);
    const size_t n = std::min(a.size(), b.size());
    // Stepping integrates gravity a step at a time; over one lifetime that is within 0.02.
    for (size_t i = 0; i < n; ++i)
    {
        // Births may fall up to one 0.02 step apart. At speed 2 such a shift moves a particle by
        // 0.04, still inside the 0.05 allowed for positions.
        EXPECT_NEAR(a[i].first, b[i].first, 0.021f) << i;
        EXPECT_TRUE(CompareApproximately(a[i].second, b[i].second, 0.05f))
            << i << ": " << a[i].second.x << " " << a[i].second.y << " " << a[i].second.z << " against "
            << b[i].second.x << " " << b[i].second.y << " " << b[i].second.z;
    }
}
} // namespace
