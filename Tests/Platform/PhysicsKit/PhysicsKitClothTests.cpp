/*
 * Runs cloth through the kit: a fixture cooks one flat grid into a mesh, and each test makes its
 * own scenes and cloths from that mesh, steps them by 0.02 and reads the particles back. The tests
 * cover settling, stepping on several threads, contact and attachment, refused input, skinning
 * limits, pressure and tearing. Particles keep the grid's row order, so arithmetic on kSide picks
 * out rows and corners. Refused input is checked by the number of captured log messages as well as
 * by the results.
 */
#include "Tests/Platform/PhysicsKit/PhysicsKitTestScene.h"

#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <limits>
#include <thread>

namespace
{
using namespace PhysicsKit;

// Particle (x, z) has index z * kSide + x, so the first row is 0 to 9 and the last is 90 to 99.
constexpr int kSide = 10;

class PhysicsKitClothTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Kit = CreateBulletPhysicsKit();
        // A flat square of 10 x 10 particles, 0.2 apart, in the xz plane.
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                m_Points.push_back(Vector3f(x * 0.2F, 0, z * 0.2F));
        // Stops one row and one column early, since each cell reaches to row z + 1 and column x +
        // 1: 9 x 9 cells give 162 triangles and 486 indices.
        for (int z = 0; z + 1 < kSide; ++z)
        {
            for (int x = 0; x + 1 < kSide; ++x)
            {
                uint32_t i = z * kSide + x;
                // The two triangles of a cell share the edge from i + 1 to i + kSide. The first
                // cell gives 0, 10, 1 and 1, 10, 11, both wound counter-clockwise as seen from
                // above (+y).
                m_Indices.insert(m_Indices.end(), {i, i + kSide, i + 1, i + 1, i + kSide, i + kSide + 1});
            }
        }
        // The description only points into the two vectors, so they must not change until the mesh
        // is cooked.
        MeshDesc desc;
        desc.points = m_Points.data();
        desc.pointCount = static_cast<uint32_t>(m_Points.size());
        desc.indices = m_Indices.data();
        desc.triangleCount = static_cast<uint32_t>(m_Indices.size() / 3);
        std::vector<uint8_t> stream;
        ASSERT_TRUE(m_Kit->CookClothMesh(desc, stream));
        m_Mesh = m_Kit->CreateClothMesh(stream.data(), stream.size());
        ASSERT_NE(m_Mesh, nullptr);
    }

    void TearDown() override
    {
        // The mesh goes first, because releasing it is a call on the kit.
        m_Kit->ReleaseClothMesh(*m_Mesh);
        m_Kit.reset();
    }

    // Cloth has to be switched on for the scene; one made from a default description refuses
    // CreateCloth.
    Scene* MakeClothScene()
    {
        SceneDesc desc;
        desc.gravity = Vector3f(0, -9.81F, 0);
        desc.cloth = true;
        return m_Kit->CreateScene(desc);
    }

    // The description that the tests vary. Its pose lifts the flat grid to y = 2, so particle 0
    // starts at (0, 2, 0) and particle 9 at (1.8, 2, 0).
    ClothDesc Desc() const
    {
        ClothDesc desc;
        desc.mesh = m_Mesh;
        desc.globalPose.position = Vector3f(0, 2, 0);
        desc.flags = kClothGravity | kClothBending | kClothDamping;
        desc.dampingCoefficient = 0.2F;
        return desc;
    }

    // Pins the two corners of the first row where they are.
    static void PinCorners(Cloth& cloth)
    {
        // The pins take global positions, and these already include the cloth's pose, so pinning
        // adds no pull of its own.
        std::vector<Vector3f> positions;
        cloth.GetPositions(positions);
        cloth.AttachVertexToGlobalPosition(0, positions[0]);
        cloth.AttachVertexToGlobalPosition(kSide - 1, positions[kSide - 1]);
    }

    std::unique_ptr<Kit> m_Kit;
    std::vector<Vector3f> m_Points;
    std::vector<uint32_t> m_Indices;
    ClothMesh* m_Mesh = nullptr;
};

TEST_F(PhysicsKitClothTest, AClothPinnedAtTwoCornersSettlesWithoutNaN)
{
    Scene* scene = MakeClothScene();
    Cloth* cloth = scene->CreateCloth(Desc());
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->GetParticleCount(), static_cast<uint32_t>(kSide * kSide));
    PinCorners(*cloth);
    std::vector<Vector3f> before;
    std::vector<Vector3f> after;
    // 400 steps of 0.02 simulate 8 seconds. The positions after 380 steps are kept, so the
    // comparison at the end covers the last 0.4 seconds.
    for (int i = 0; i < 400; ++i)
    {
        if (i == 380)
            cloth->GetPositions(before);
        scene->Simulate(0.02F);
    }
    cloth->GetPositions(after);
    for (const Vector3f& p : after)
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_EQ(after[0], Vector3f(0, 2, 0));
    // The x value gets a tolerance because 9 * 0.2F need not be exactly 1.8F.
    EXPECT_NEAR(after[kSide - 1].x, 1.8F, 1e-6F);
    EXPECT_EQ(after[kSide - 1].y, 2.0F);
    // It hangs below its pins, and has come to rest.
    float lowest = 2.0F;
    float moved = 0.0F;
    for (size_t i = 0; i < after.size(); ++i)
    {
        lowest = std::min(lowest, after[i].y);
        // Takes the largest movement of all particles, so a single corner that still swings fails
        // the test.
        moved = std::max(moved, Magnitude(after[i] - before[i]));
    }
    EXPECT_LT(lowest, 0.5F);
    EXPECT_LT(moved, 0.02F);
    std::vector<Vector3f> normals;
    cloth->GetNormals(normals);
    EXPECT_EQ(normals.size(), after.size());
    m_Kit->ReleaseScene(*scene);
}

// One cloth stepped alone gives the expected positions; four identical scenes then run at the same
// time, one thread each. The positions are compared exactly, so even a rounding difference between
// the runs fails.
TEST_F(PhysicsKitClothTest, ClothScenesStepOnSeparateThreadsAsTheyDoAlone)
{
    constexpr int kScenes = 4;
    auto run = [&](Scene& scene, Cloth& cloth) {
        for (int i = 0; i < 100; ++i)
            scene.Simulate(0.02F);
        std::vector<Vector3f> positions;
        cloth.GetPositions(positions);
        return positions;
    };
    Scene* alone = MakeClothScene();
    Cloth* aloneCloth = alone->CreateCloth(Desc());
    PinCorners(*aloneCloth);
    std::vector<Vector3f> expected = run(*alone, *aloneCloth);

    std::vector<Scene*> scenes;
    std::vector<Cloth*> cloths;
    for (int s = 0; s < kScenes; ++s)
    {
        scenes.push_back(MakeClothScene());
        cloths.push_back(scenes.back()->CreateCloth(Desc()));
        PinCorners(*cloths.back());
    }
    // Sized before the threads start, so each worker writes to its own element and the vector
    // never reallocates under them.
    std::vector<std::vector<Vector3f>> results(kScenes);
    std::vector<std::thread> workers;
    // The index is captured by value because the loop changes it while workers run. Everything
    // else is captured by reference and stays alive until the joins below.
    for (int s = 0; s < kScenes; ++s)
        workers.emplace_back([&, s] { results[s] = run(*scenes[s], *cloths[s]); });
    for (std::thread& worker : workers)
        worker.join();
    for (int s = 0; s < kScenes; ++s)
        EXPECT_EQ(results[s], expected) << "scene " << s;
}

TEST_F(PhysicsKitClothTest, AClothRestsOnABodyAndFollowsAShapeItIsAttachedTo)
{
    Scene* scene = MakeClothScene();
    // A cloth draped over a static box below its middle.
    PhysicsKit::ActorDesc table;
    // The box spans 0.5 to 1.5 in y and 0.5 to 1.3 in x and z, centred under a cloth that covers 0
    // to 1.8.
    table.globalPose.position = Vector3f(0.9F, 1.0F, 0.9F);
    ShapeDesc box;
    box.halfExtents = Vector3f(0.4F, 0.5F, 0.4F);
    table.shapes.push_back(box);
    scene->CreateActor(table);
    Cloth* draped = scene->CreateCloth(Desc());
    for (int i = 0; i < 200; ++i)
        scene->Simulate(0.02F);
    std::vector<Vector3f> positions;
    draped->GetPositions(positions);
    // The middle particle lies on the box's top (y = 1.5), within the library's contact distance
    // field, and does not fall through.
    Vector3f middle = positions[(kSide / 2) * kSide + kSide / 2];
    // Particle 55 starts at x = z = 1.0, above the box. The bounds allow 0.1 to either side of its
    // top.
    EXPECT_GT(middle.y, 1.4F);
    EXPECT_LT(middle.y, 1.6F);
    scene->ReleaseCloth(*draped);

    // A cloth whose first row lies inside a kinematic box goes where the box goes.
    PhysicsKit::BodyDesc kinematicBody;
    kinematicBody.flags = kBodyKinematic;
    PhysicsKit::ActorDesc holderDesc;
    holderDesc.globalPose.position = Vector3f(0.9F, 3, 0);
    holderDesc.body = &kinematicBody;
    ShapeDesc bar;
    // The bar spans -0.3 to 2.1 in x, 2.95 to 3.05 in y and -0.05 to 0.05 in z. It encloses the
    // whole first row at z = 0 but not the second at z = 0.2.
    bar.halfExtents = Vector3f(1.2F, 0.05F, 0.05F);
    holderDesc.shapes.push_back(bar);
    Actor* holder = scene->CreateActor(holderDesc);
    ClothDesc hanging = Desc();
    hanging.globalPose.position = Vector3f(0, 3, 0);
    Cloth* flag = scene->CreateCloth(hanging);
    flag->AttachToShape(*holder->GetShape(0), 0);
    // One step is enough to tell the rows apart: particle 0 must stay at the bar's height while
    // particle 90, in the free last row, has begun to fall.
    scene->Simulate(0.02F);
    flag->GetPositions(positions);
    EXPECT_NEAR(positions[0].y, 3.0F, 1e-3F) << "the attached row stays";
    EXPECT_LT(positions[kSide * (kSide - 1)].y, 3.0F) << "the last row falls";
    (void)holder;
    m_Kit->ReleaseScene(*scene);
}

// Tries a good description on a scene without cloth, then three bad ones on a scene with it. The
// four refusals must log four messages in all.
TEST_F(PhysicsKitClothTest, ClothNeedsAClothSceneAndValuesInRange)
{
    SceneDesc plain;
    Scene* rigidOnly = m_Kit->CreateScene(plain);
    Scene* scene = MakeClothScene();
    LogCapture log;
    EXPECT_EQ(rigidOnly->CreateCloth(Desc()), nullptr);
    ClothDesc noMesh = Desc();
    noMesh.mesh = nullptr;
    ClothDesc badDamping = Desc();
    badDamping.dampingCoefficient = 2.0F;
    ClothDesc notFinite = Desc();
    notFinite.globalPose.position.x = std::nanf("");
    for (const ClothDesc* desc : {&noMesh, &badDamping, &notFinite})
        EXPECT_EQ(scene->CreateCloth(*desc), nullptr);
    EXPECT_EQ(log.Messages().size(), 4U);
    Cloth* cloth = scene->CreateCloth(Desc());
    ASSERT_NE(cloth, nullptr);
    // Cleared so that the next count covers only the three calls below: a zero stiffness, a NaN
    // acceleration and vertex 1000 of a cloth that has 100. The acceleration must still read zero
    // afterwards.
    log.Clear();
    cloth->SetStretchingStiffness(0.0F);
    cloth->SetExternalAcceleration(Vector3f(0, std::nanf(""), 0));
    cloth->AttachVertexToGlobalPosition(1000, Vector3f(0, 0, 0));
    EXPECT_EQ(log.Messages().size(), 3U);
    EXPECT_EQ(cloth->GetExternalAcceleration(), Vector3f(0, 0, 0));
    // The refused descriptions must leave nothing behind in the scene, so only the one good cloth
    // counts.
    EXPECT_EQ(scene->GetClothCount(), 1);
}
TEST_F(PhysicsKitClothTest, SkinnedParticlesStayWithinTheirDistanceAndOutsideTheirSphere)
{
    Scene* scene = MakeClothScene();
    Cloth* cloth = scene->CreateCloth(Desc());
    ASSERT_NE(cloth, nullptr);
    std::vector<Vector3f> rest;
    cloth->GetPositions(rest);
    const uint32_t count = cloth->GetParticleCount();
    // Skinned where they start, normals up. Row 0 is held exactly, row 1 may stray 0.1 around a
    // point 0.05 below its position (bias 0.5), the rest 0.3; particle 55 is also kept outside a
    // sphere of 0.25 whose top lies 0.02 below its position.
    std::vector<Vector3f> up(count, Vector3f(0, 1, 0));
    std::vector<ClothConstrainCoefficient> coefficients(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        coefficients[i].collisionSphereRadius = 0.0F;
        coefficients[i].maxDistance = i < kSide ? 0.0F : i < 2 * kSide ? 0.1F : 0.3F;
        coefficients[i].maxDistanceBias = i >= kSide && i < 2 * kSide ? 0.5F : 0.0F;
    }
    coefficients[55].collisionSphereRadius = 0.25F;
    coefficients[55].collisionSphereDistance = 0.02F;
    // One set of three is not enough: the cloth falls freely until all are given.
    ASSERT_TRUE(cloth->SetConstrainPositions(rest.data(), count));
    ASSERT_TRUE(cloth->SetConstrainCoefficients(coefficients.data(), count));
    for (int i = 0; i < 5; ++i)
        scene->Simulate(0.02F);
    std::vector<Vector3f> now;
    cloth->GetPositions(now);
    // Row 0 has a maximum distance of 0, so its fall shows that no limit applies while the normals
    // are missing.
    EXPECT_LT(now[0].y, rest[0].y - 0.01F);
    // Undoes the fall before the last set is given, so the limited run starts from the skinned
    // positions.
    ASSERT_TRUE(cloth->SetPositions(rest.data(), count));
    ASSERT_TRUE(cloth->SetConstrainNormals(up.data(), count));
    for (int i = 0; i < 100; ++i)
        scene->Simulate(0.02F);
    cloth->GetPositions(now);
    float farthest = 0.0F;
    for (uint32_t i = 0; i < count; ++i)
    {
        ASSERT_TRUE(std::isfinite(now[i].x) && std::isfinite(now[i].y) && std::isfinite(now[i].z));
        // The bias moves the centre of the allowed sphere against the normal. For particle 15 that
        // is 0.5 * 0.1 = 0.05 down; for particle 55 the bias is 0 and the centre is its start.
        const Vector3f centre = rest[i] - Vector3f(0, coefficients[i].maxDistanceBias * coefficients[i].maxDistance, 0);
        EXPECT_LE(Magnitude(now[i] - centre), coefficients[i].maxDistance + 1e-4F) << i;
        farthest = std::max(farthest, Magnitude(now[i] - rest[i]));
    }
    // Gravity pulls the free rows to the ends of their reach.
    EXPECT_GT(farthest, 0.25F);
    // The sphere's centre lies 0.02 + 0.25 = 0.27 below the start. Straight down, the particle
    // meets the surface after 0.02, although its distance limit alone would allow 0.3.
    EXPECT_GE(Magnitude(now[55] - (rest[55] - Vector3f(0, 0.27F, 0))), 0.25F - 1e-4F);

    // Counts other than the particles' and values that are not finite change nothing.
    LogCapture log;
    EXPECT_FALSE(cloth->SetConstrainPositions(rest.data(), count - 1));
    std::vector<Vector3f> bad = rest;
    // The same array is passed as positions and as normals, so one NaN tests both setters.
    bad[7].x = std::nanf("");
    EXPECT_FALSE(cloth->SetPositions(bad.data(), count));
    EXPECT_FALSE(cloth->SetConstrainNormals(bad.data(), count));
    coefficients[3].maxDistance = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(cloth->SetConstrainCoefficients(coefficients.data(), count));
    EXPECT_EQ(log.Messages().size(), 4U);
    // Lifted, the held row falls.
    ASSERT_TRUE(cloth->SetConstrainCoefficients(nullptr, 0));
    for (int i = 0; i < 10; ++i)
        scene->Simulate(0.02F);
    cloth->GetPositions(now);
    // Ten steps are 0.2 seconds, in which a free fall covers about 0.2, so 0.05 is well within
    // reach once the limits are gone.
    EXPECT_LT(now[0].y, rest[0].y - 0.05F);
    m_Kit->ReleaseScene(*scene);
}

} // namespace

namespace
{
// The grid is an open sheet that starts flat, so it encloses no volume. The test asks only that
// pressure leaves the particles finite and that the corner diagonally opposite the first pin still
// sinks.
TEST_F(PhysicsKitClothTest, AnOpenClothUnderPressureStaysFinite)
{
    Scene* scene = MakeClothScene();
    ClothDesc desc = Desc();
    desc.flags |= kClothPressure;
    desc.pressure = 2.0F;
    Cloth* cloth = scene->CreateCloth(desc);
    ASSERT_NE(cloth, nullptr);
    PinCorners(*cloth);
    for (int i = 0; i < 20; ++i)
        scene->Simulate(0.02F);
    std::vector<Vector3f> positions;
    cloth->GetPositions(positions);
    for (const Vector3f& p : positions)
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(positions[kSide * kSide - 1].y, 2.0F);
    m_Kit->ReleaseScene(*scene);
}

// Gives the same pull to a cloth without the tearable flag and then to one with it. The first run
// shows that stretching alone adds no particles, so the growth in the second comes from tearing.
TEST_F(PhysicsKitClothTest, AStretchedTearableClothSplitsEdgesIntoItsReceiveBuffers)
{
    constexpr uint32_t kParticles = kSide * kSide;
    // Tearing adds particles and indices, so each receive buffer has room for twice the original
    // number.
    constexpr uint32_t kRoom = 2 * kParticles;
    std::vector<Vector3f> positions(kRoom), normals(kRoom);
    std::vector<uint16_t> indices(2 * m_Indices.size()), parents(kRoom);
    // The description takes the addresses of these counts as well as of the buffers. They are
    // declared outside the loop and so outlive both scenes.
    uint32_t vertexCount = 0, indexCount = 0, parentCount = 0;
    for (bool tearable : {false, true})
    {
        Scene* scene = MakeClothScene();
        ClothDesc desc = Desc();
        desc.meshData = {positions.data(), normals.data(), kRoom, &vertexCount, indices.data(),
                         static_cast<uint32_t>(indices.size()), &indexCount, parents.data(), kRoom, &parentCount};
        desc.stretchingStiffness = 0.2F;
        desc.tearFactor = 1.2F;
        if (tearable)
            desc.flags |= kClothTearable;
        Cloth* cloth = scene->CreateCloth(desc);
        ASSERT_NE(cloth, nullptr);
        PinCorners(*cloth);
        // The far row yanked down, step after step.
        for (int i = 0; i < 10; ++i)
        {
            // The point is the middle of the far row's starting place, opposite the pins, so the
            // yank works against them.
            cloth->AddForceAtPosition(Vector3f(0.9F, 2, 1.8F), Vector3f(0, -40, 0), 1.0F, kVelocityChange);
            scene->Simulate(0.02F);
        }
        ASSERT_EQ(vertexCount, cloth->GetParticleCount()) << tearable;
        if (!tearable)
        {
            EXPECT_EQ(vertexCount, kParticles);
            EXPECT_EQ(indexCount, m_Indices.size());
            m_Kit->ReleaseScene(*scene);
            continue;
        }
        EXPECT_GT(vertexCount, kParticles);
        EXPECT_LE(vertexCount, kRoom);
        EXPECT_GT(indexCount, m_Indices.size());
        ASSERT_EQ(parentCount, vertexCount);
        // Original particles are their own parents, and each added one names a lower index.
        // Following parents from any particle therefore ends among the first 100.
        for (uint32_t i = 0; i < kParticles; ++i)
            EXPECT_EQ(parents[i], i);
        std::vector<Vector3f> kit;
        cloth->GetPositions(kit);
        for (uint32_t i = kParticles; i < vertexCount; ++i)
        {
            // A particle made by an earlier cut may be split again.
            EXPECT_LT(parents[i], i) << i;
            // The receive buffer must hold exactly the positions that the cloth itself reports.
            EXPECT_EQ(positions[i], kit[i]) << i;
            ASSERT_TRUE(std::isfinite(positions[i].y)) << i;
        }
        // An index at or past vertexCount would refer to a vertex that the cloth does not have.
        for (uint32_t i = 0; i < indexCount; ++i)
            ASSERT_LT(indices[i], vertexCount) << i;
        m_Kit->ReleaseScene(*scene);
    }
}
} // namespace
