#include "Tests/Platform/PhysicsKit/PhysicsKitTestScene.h"

#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <thread>

namespace
{
using namespace PhysicsKit;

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
        for (int z = 0; z + 1 < kSide; ++z)
        {
            for (int x = 0; x + 1 < kSide; ++x)
            {
                uint32_t i = z * kSide + x;
                m_Indices.insert(m_Indices.end(), {i, i + kSide, i + 1, i + 1, i + kSide, i + kSide + 1});
            }
        }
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
        m_Kit->ReleaseClothMesh(*m_Mesh);
        m_Kit.reset();
    }

    Scene* MakeClothScene()
    {
        SceneDesc desc;
        desc.gravity = Vector3f(0, -9.81F, 0);
        desc.cloth = true;
        return m_Kit->CreateScene(desc);
    }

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
    EXPECT_NEAR(after[kSide - 1].x, 1.8F, 1e-6F);
    EXPECT_EQ(after[kSide - 1].y, 2.0F);
    // It hangs below its pins, and has come to rest.
    float lowest = 2.0F;
    float moved = 0.0F;
    for (size_t i = 0; i < after.size(); ++i)
    {
        lowest = std::min(lowest, after[i].y);
        moved = std::max(moved, Magnitude(after[i] - before[i]));
    }
    EXPECT_LT(lowest, 0.5F);
    EXPECT_LT(moved, 0.02F);
    std::vector<Vector3f> normals;
    cloth->GetNormals(normals);
    EXPECT_EQ(normals.size(), after.size());
    m_Kit->ReleaseScene(*scene);
}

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
    std::vector<std::vector<Vector3f>> results(kScenes);
    std::vector<std::thread> workers;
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
    bar.halfExtents = Vector3f(1.2F, 0.05F, 0.05F);
    holderDesc.shapes.push_back(bar);
    Actor* holder = scene->CreateActor(holderDesc);
    ClothDesc hanging = Desc();
    hanging.globalPose.position = Vector3f(0, 3, 0);
    Cloth* flag = scene->CreateCloth(hanging);
    flag->AttachToShape(*holder->GetShape(0), 0);
    scene->Simulate(0.02F);
    flag->GetPositions(positions);
    EXPECT_NEAR(positions[0].y, 3.0F, 1e-3F) << "the attached row stays";
    EXPECT_LT(positions[kSide * (kSide - 1)].y, 3.0F) << "the last row falls";
    (void)holder;
    m_Kit->ReleaseScene(*scene);
}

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
    log.Clear();
    cloth->SetStretchingStiffness(0.0F);
    cloth->SetExternalAcceleration(Vector3f(0, std::nanf(""), 0));
    cloth->AttachVertexToGlobalPosition(1000, Vector3f(0, 0, 0));
    EXPECT_EQ(log.Messages().size(), 3U);
    EXPECT_EQ(cloth->GetExternalAcceleration(), Vector3f(0, 0, 0));
    EXPECT_EQ(scene->GetClothCount(), 1);
}
} // namespace
