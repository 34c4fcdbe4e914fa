#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Scene/ISkinnedMeshModule.h"
#include "Runtime/Scene/SkinnedMeshModule.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"
#include "Tests/Runtime/Loading/DrivenTimeManager.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace
{
// A skinned-mesh module whose renderers "skin" their mesh by moving every vertex by an offset,
// into one buffer a renderer of position, normal and tangent a vertex (the stride of 40 bytes a
// real skinning pass would use), and keep what the cloth stage hands them for drawing.
class OffsetSkinningModule final : public ISkinnedMeshModule
{
public:
    static constexpr int kStride = 40;

    struct Renderer
    {
        int32_t mesh = 0;
        int32_t rootBone = 0;
        Vector3f offset;
        Vorta::Component* cloth = nullptr;
        std::vector<uint8_t> buffer;
        std::vector<Vector3f> drawn;
        std::vector<Vector3f> drawnNormals;
    };
    std::map<Vorta::Component*, Renderer> renderers;
    int handOvers = 0;

    std::vector<int32_t> GetBones(Vorta::Component&) override { return {}; }
    void SetBones(Vorta::Component&, const std::vector<int32_t>&) override {}
    int32_t GetRootBone(Vorta::Component& renderer) override { return renderers[&renderer].rootBone; }
    void SetRootBone(Vorta::Component& renderer, int32_t transform) override { renderers[&renderer].rootBone = transform; }
    int GetQuality(Vorta::Component&) override { return 0; }
    void SetQuality(Vorta::Component&, int) override {}
    int32_t GetMesh(Vorta::Component& renderer) override { return renderers[&renderer].mesh; }
    void SetMesh(Vorta::Component& renderer, int32_t mesh) override { renderers[&renderer].mesh = mesh; }
    bool GetUpdateWhenOffscreen(Vorta::Component&) override { return false; }
    void SetUpdateWhenOffscreen(Vorta::Component&, bool) override {}
    AABB GetLocalBounds(Vorta::Component&) override { return AABB(); }
    void SetLocalBounds(Vorta::Component&, const AABB&) override {}
    void BakeMesh(Vorta::Component&, Mesh&) override {}
    float GetBlendShapeWeight(Vorta::Component&, int) override { return 0.0F; }
    void SetBlendShapeWeight(Vorta::Component&, int, float) override {}

    void SetSkinnedCloth(Vorta::Component& renderer, Vorta::Component* cloth) override
    {
        renderers[&renderer].cloth = cloth;
    }
    void SkinRenderersWithCloth() override
    {
        for (auto& [component, renderer] : renderers)
        {
            auto* mesh = dynamic_cast<Mesh*>(Object::FindLoaded(renderer.mesh));
            if (renderer.cloth == nullptr || mesh == nullptr)
                continue;
            const size_t n = mesh->GetVertexCount();
            std::vector<Vector3f> positions(n), normals(n);
            mesh->GetVertices(positions.data());
            mesh->GetNormals(normals.data());
            renderer.buffer.assign(n * kStride, 0);
            for (size_t i = 0; i < n; ++i)
            {
                const Vector3f position = positions[i] + renderer.offset;
                const float tangent[4] = {1, 0, 0, 1};
                std::memcpy(&renderer.buffer[i * kStride], &position, 12);
                std::memcpy(&renderer.buffer[i * kStride + 12], &normals[i], 12);
                std::memcpy(&renderer.buffer[i * kStride + 24], tangent, 16);
            }
            ++handOvers;
            uint8_t* base = renderer.buffer.data();
            GetIPhysics()->SetSkinnedClothVertices(*static_cast<SkinnedCloth*>(renderer.cloth), base, base + 12,
                                                   base + 24, kStride);
        }
    }
    void UploadClothSkinning() override
    {
        for (auto& [component, renderer] : renderers)
        {
            const size_t n = renderer.buffer.size() / kStride;
            renderer.drawn.resize(n);
            renderer.drawnNormals.resize(n);
            for (size_t i = 0; i < n; ++i)
            {
                std::memcpy(&renderer.drawn[i], &renderer.buffer[i * kStride], 12);
                std::memcpy(&renderer.drawnNormals[i], &renderer.buffer[i * kStride + 12], 12);
            }
        }
    }
};

// Two unit quads side by side in the x-z plane facing up, the two seam vertices given twice:
// 8 mesh vertices that weld into 6.
Mesh* MakeSeamedStrip()
{
    const std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1},
                                             {1, 0, 0}, {2, 0, 0}, {1, 0, 1}, {2, 0, 1}};
    Mesh* mesh = MakeTestMesh(positions, {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7});
    const std::vector<Vector3f> normals(positions.size(), Vector3f(0, 1, 0));
    mesh->SetNormals(normals.data(), normals.size());
    return mesh;
}

class SkinnedClothTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        SetISkinnedMeshModule(&module);
        SetGfxDevice(&device);
        // The player loop's cloth stage runs while the frame device is valid (a drawing test may
        // have left the loop without a device source).
        SetFrameDeviceSource([]() -> FrameDevice* { return GetGfxDevicePtr(); });
        // The pooled scenes step on the player's job workers.
        CreateJobScheduler();
        m_Mesh = MakeSeamedStrip();
    }
    void TearDown() override
    {
        PhysicsTest::TearDown();
        DestroyJobScheduler();
        SetGfxDevice(nullptr);
        SetISkinnedMeshModule(nullptr);
    }

    // A game object with a skinned mesh renderer of the strip (moved by offset when skinned)
    // and then a skinned cloth.
    SkinnedCloth* MakeCloth(const char* name, const Vector3f& offset = Vector3f(0, 0, 0), bool withMesh = true)
    {
        Vorta::GameObject* gameObject = MakeGameObject(name);
        Vorta::Component* renderer = AddComponentByClassName(*gameObject, "SkinnedMeshRenderer", nullptr);
        EXPECT_NE(renderer, nullptr);
        module.renderers[renderer].mesh = withMesh ? m_Mesh->GetInstanceID() : 0;
        module.renderers[renderer].offset = offset;
        return Add<SkinnedCloth>(*gameObject, "SkinnedCloth");
    }
    static Vorta::Component* RendererOf(SkinnedCloth& cloth)
    {
        return cloth.GetGameObject()->FindComponentDerived(SkinnedCloth::kSkinnedMeshRendererClassID);
    }
    OffsetSkinningModule::Renderer& SkinOf(SkinnedCloth& cloth) { return module.renderers[RendererOf(cloth)]; }

    OffsetSkinningModule module;
    NullGfxDevice device{4, 4};
    Mesh* m_Mesh = nullptr;
};

TEST_F(SkinnedClothTest, ACoefficientPerWeldedVertexAndAPooledSceneForEachClothUntilItGoes)
{
    ASSERT_GE(m_Manager->GetSkinnedClothPoolSize(), 1u);
    SkinnedCloth* first = MakeCloth("First");
    ASSERT_NE(first->GetKitCloth(), nullptr);
    EXPECT_EQ(first->GetKitCloth()->GetParticleCount(), 6u);
    ASSERT_EQ(first->GetCoefficients().size(), 6u) << "one record per welded vertex";
    for (const ClothConstrainCoefficients& record : first->GetCoefficients())
    {
        EXPECT_FLOAT_EQ(record.maxDistance, 0.05F);
        EXPECT_FLOAT_EQ(record.maxDistanceBias, 0.0F);
        EXPECT_FLOAT_EQ(record.collisionSphereRadius, 0.5F);
        EXPECT_FLOAT_EQ(record.collisionSphereDistance, 0.0F);
    }
    EXPECT_EQ(first->GetKitScene(), m_Manager->GetSkinnedClothScene(0)) << "the first cloth takes slot 0";
    EXPECT_NE(first->GetKitScene(), GetDynamicsScene());
    EXPECT_EQ(SkinOf(*first).cloth, first) << "the renderer is linked to its cloth";

    if (m_Manager->GetSkinnedClothPoolSize() > 1)
    {
        // Slot 0 holds particles: the next empty slot gets a scene of its own.
        SkinnedCloth* second = MakeCloth("Second");
        EXPECT_EQ(second->GetKitScene(), m_Manager->GetSkinnedClothScene(1));
        DestroyGameObjectHierarchy(*first->GetGameObject());
        EXPECT_NE(m_Manager->GetSkinnedClothScene(0), nullptr) << "released at the next cloth stage";
        m_Manager->BeginSkinnedClothSimulation();
        m_Manager->EndSkinnedClothSimulation();
        EXPECT_EQ(m_Manager->GetSkinnedClothScene(0), nullptr);
        EXPECT_EQ(m_Manager->GetSkinnedClothScene(1), second->GetKitScene());
        // A scene emptied that way is the first choice again.
        SkinnedCloth* third = MakeCloth("Third");
        EXPECT_EQ(third->GetKitScene(), m_Manager->GetSkinnedClothScene(0));
    }

    // Without a mesh on the renderer: no kit cloth and no message; its frames and hand-overs do
    // nothing.
    ObjectLog log;
    SkinnedCloth* bare = MakeCloth("Bare", Vector3f(0, 0, 0), false);
    EXPECT_EQ(bare->GetKitCloth(), nullptr);
    bare->LateUpdate();
    std::vector<uint8_t> buffer(8 * OffsetSkinningModule::kStride);
    bare->SetSkinnedVertices(buffer.data(), nullptr, nullptr, OffsetSkinningModule::kStride);
    bare->WriteSkinnedVertices();
    EXPECT_EQ(bare->GetKitCloth(), nullptr);
    EXPECT_TRUE(log.Messages().empty()) << log.AllMessages();
}

// The whole cloth stage of real frames: the renderer skins, the cloth takes the skin as its
// constraints, its pooled scene steps on a worker and the simulated vertices come back into the
// renderer's buffer, the two copies of each seam vertex alike.
class SkinnedClothFrameTest : public SkinnedClothTest
{
protected:
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            time.Frame(0.02);
    }
    DrivenTimeManager time;
};

TEST_F(SkinnedClothFrameTest, TheSkinHoldsTheClothWithinEachVertexsDistanceFadedInFromZero)
{
    const Vector3f offset(3, 5, 0);
    SkinnedCloth* cloth = MakeCloth("Cape", offset);
    std::vector<ClothConstrainCoefficients> records(cloth->GetCoefficients().size());
    for (ClothConstrainCoefficients& record : records)
    {
        record.maxDistance = 0.5F;
        record.collisionSphereRadius = 0.0F;
    }
    cloth->SetCoefficients(records.data());
    OffsetSkinningModule::Renderer& skin = SkinOf(*cloth);
    std::vector<Vector3f> skinned(8);
    m_Mesh->GetVertices(skinned.data());
    for (Vector3f& position : skinned)
        position = position + offset;

    // The first frame: the fade starts at 0 and has come a fifth of the way at its late update;
    // the cloth stays within a fifth of each distance.
    Frames(1);
    ASSERT_EQ(skin.drawn.size(), 8u);
    EXPECT_EQ(module.handOvers, 1);
    EXPECT_NEAR(cloth->GetFade(), 0.2F, 1e-4F);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_LE(Magnitude(skin.drawn[i] - skinned[i]), 0.1F + 1e-4F) << i;
    // Faded in after 0.1 s: gravity pulls each vertex to the bottom of its sphere of 0.5.
    Frames(60);
    EXPECT_FLOAT_EQ(cloth->GetFade(), 1.0F);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(skin.drawn[i].y, skinned[i].y - 0.5F, 0.02F) << i;
        EXPECT_LE(Magnitude(skin.drawn[i] - skinned[i]), 0.5F + 1e-3F) << i;
    }
    for (auto [a, b] : {std::pair{1, 4}, std::pair{3, 6}})
        EXPECT_EQ(skin.drawn[a], skin.drawn[b]) << "seam vertices " << a << " and " << b;
}

// The simulated vertices go back turned by the inverse of the root bone's rotation, as are the
// normals and tangents.
TEST_F(SkinnedClothFrameTest, TheWrittenVerticesAreTurnedBackByTheRootBonesRotation)
{
    SkinnedCloth* cloth = MakeCloth("Cape");
    std::vector<ClothConstrainCoefficients> records(cloth->GetCoefficients().size());
    for (ClothConstrainCoefficients& record : records)
        record.maxDistance = 0.0F;
    cloth->SetCoefficients(records.data());
    const Quaternionf quarterTurn = AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964F);
    cloth->GetGameObject()->GetTransform()->SetRotation(quarterTurn);
    Frames(3);
    OffsetSkinningModule::Renderer& skin = SkinOf(*cloth);
    ASSERT_EQ(skin.drawn.size(), 8u);
    const Vector3f back = RotateVectorByQuat(Inverse(quarterTurn), Vector3f(2, 0, 1));
    EXPECT_NEAR(skin.drawn[7].x, back.x, 1e-4F);
    EXPECT_NEAR(skin.drawn[7].y, back.y, 1e-4F);
    EXPECT_NEAR(skin.drawn[7].z, back.z, 1e-4F);
    EXPECT_NEAR(skin.drawnNormals[7].x, 1.0F, 1e-3F) << "the up normal turned a quarter back about z";
    float tangent[4];
    std::memcpy(tangent, &skin.buffer[7 * OffsetSkinningModule::kStride + 24], 16);
    EXPECT_NEAR(tangent[1], -1.0F, 1e-4F) << "the tangent (1, 0, 0) turned back";
    EXPECT_FLOAT_EQ(tangent[3], 1.0F) << "its w untouched";
}

TEST_F(SkinnedClothFrameTest, FadingOutScalesTheDistancesDownAndDisablesTheClothAtZero)
{
    SkinnedCloth* cloth = MakeCloth("Cape");
    Frames(10);
    ASSERT_FLOAT_EQ(cloth->GetFade(), 1.0F);

    cloth->SetEnabledFading(false, 0.0F);
    Frames(1);
    EXPECT_FALSE(cloth->GetEnabled()) << "a fade of no time disables at the next late update";
    EXPECT_EQ(SkinOf(*cloth).cloth, nullptr) << "and unlinks the renderer";

    cloth->SetEnabledFading(true, 0.1F);
    EXPECT_TRUE(cloth->GetEnabled());
    EXPECT_EQ(SkinOf(*cloth).cloth, cloth);
    EXPECT_FLOAT_EQ(cloth->GetFade(), 0.0F) << "enabling fades in from 0";
    Frames(5);
    EXPECT_FLOAT_EQ(cloth->GetFade(), 1.0F);

    // Out over one second: halfway, every distance is half of itself and the cloth hangs half as
    // low; then the cloth is disabled.
    std::vector<ClothConstrainCoefficients> records(cloth->GetCoefficients().size());
    for (ClothConstrainCoefficients& record : records)
    {
        record.maxDistance = 0.5F;
        record.collisionSphereRadius = 0.0F;
    }
    cloth->SetCoefficients(records.data());
    Frames(40);
    OffsetSkinningModule::Renderer& skin = SkinOf(*cloth);
    EXPECT_NEAR(skin.drawn[0].y, -0.5F, 0.02F) << "hanging at the full distance";
    cloth->SetEnabledFading(false, 1.0F);
    Frames(25);
    EXPECT_NEAR(cloth->GetFade(), 0.5F, 1e-3F) << "linear over one second";
    EXPECT_NEAR(skin.drawn[0].y, -0.25F, 0.02F) << "held at half the distance";
    int frames = 25;
    while (cloth->GetEnabled() && frames < 60)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(cloth->GetEnabled());
    EXPECT_GE(frames, 50);
    EXPECT_LE(frames, 51);
}

// v = (previous root position - root position) / dt, against the motion: a root at rest adds
// nothing, one at constant velocity only the velocity term.
TEST_F(SkinnedClothFrameTest, TheRootBonesMotionBecomesTheClothsAcceleration)
{
    SkinnedCloth* cloth = MakeCloth("Cape");
    cloth->SetWorldVelocityScale(0.5F);
    cloth->SetWorldAccelerationScale(1.0F);
    Frames(3);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitCloth()->GetExternalAcceleration(), Vector3f(0, 0, 0));

    Transform* root = cloth->GetGameObject()->GetTransform();
    const float speed = 2.0F;
    for (int frame = 0; frame < 3; ++frame)
    {
        root->SetPosition(root->GetPosition() + Vector3f(speed * 0.02F, 0, 0));
        Frames(1);
    }
    // The frames are as long as the fixed step: the stage's scaling leaves the value as it is.
    const Vector3f v(-speed, 0, 0);
    const Vector3f expected = v * (0.5F * Magnitude(v));
    const Vector3f actual = cloth->GetKitCloth()->GetExternalAcceleration();
    EXPECT_NEAR(actual.x, expected.x, 1e-2F);
    EXPECT_NEAR(actual.y, 0.0F, 1e-4F);
}

// A level unload that empties the main scene makes every scene again; a skinned cloth that
// survived it gets a kit cloth in the new pool instead of keeping one of a released scene.
TEST_F(SkinnedClothFrameTest, ASceneRecreationMakesTheSkinnedClothAgain)
{
    SkinnedCloth* cloth = MakeCloth("Cape");
    PhysicsKit::Scene* before = cloth->GetKitScene();
    ASSERT_NE(before, nullptr);
    m_Manager->RecreateSceneIfEmpty();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitScene(), m_Manager->GetSkinnedClothScene(0));
    EXPECT_EQ(cloth->GetKitCloth()->GetParticleCount(), 6u);
    Frames(2);
    EXPECT_EQ(SkinOf(*cloth).drawn.size(), 8u);
}


// The player's own skinned mesh renderer feeds its cloth: the cloth stage's skinning pass deforms
// the strip by its one bone into the renderer's buffer, the cloth takes it as its constraints and
// writes the simulated vertices back into the same buffer.
class RealSkinnedClothTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        InstallSkinnedMeshModule();
        SetGfxDevice(&device);
        SetFrameDeviceSource([]() -> FrameDevice* { return GetGfxDevicePtr(); });
        CreateJobScheduler();
    }
    void TearDown() override
    {
        PhysicsTest::TearDown();
        DestroyJobScheduler();
        SetGfxDevice(nullptr);
        UninstallSkinnedMeshModule();
    }
    // A game object of the given name with a skinned mesh renderer of the mesh on one bone at
    // offset, made visible, and a skinned cloth whose vertices may stray 0.5 from the skin.
    SkinnedCloth* MakeCape(const char* name, Mesh& mesh, const Vector3f& offset)
    {
        Vorta::GameObject* boneObject = MakeGameObject("Bone");
        boneObject->GetTransform()->SetPosition(offset);
        Vorta::GameObject* gameObject = MakeGameObject(name);
        auto* renderer =
            static_cast<SkinnedMeshRenderer*>(AddComponentByClassName(*gameObject, "SkinnedMeshRenderer", nullptr));
        EXPECT_NE(renderer, nullptr);
        renderer->SetMesh(mesh.GetInstanceID());
        renderer->SetBones({boneObject->GetTransform()->GetInstanceID()});
        MessageData data;
        gameObject->SendMessageToComponents(kOnBecameVisible, data);
        SkinnedCloth* cloth = Add<SkinnedCloth>(*gameObject, "SkinnedCloth");
        LoosenCoefficients(*cloth);
        return cloth;
    }
    static void LoosenCoefficients(SkinnedCloth& cloth)
    {
        std::vector<ClothConstrainCoefficients> records(cloth.GetCoefficients().size());
        for (ClothConstrainCoefficients& record : records)
        {
            record.maxDistance = 0.5F;
            record.collisionSphereRadius = 0.0F;
        }
        cloth.SetCoefficients(records.data());
    }
    static SkinnedMeshRenderer* RendererOf(SkinnedCloth& cloth)
    {
        return static_cast<SkinnedMeshRenderer*>(
            cloth.GetGameObject()->FindComponentDerived(SkinnedCloth::kSkinnedMeshRendererClassID));
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            time.Frame(0.02);
    }

    NullGfxDevice device{4, 4};
    DrivenTimeManager time;
};

// A square grid of side x side vertices one unit apart in the x-z plane facing up, every vertex
// on bone 0 with the identity bind pose.
Mesh* MakeSkinnedGrid(int side)
{
    std::vector<Vector3f> positions;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
            positions.emplace_back(static_cast<float>(x), 0.0F, static_cast<float>(z));
    std::vector<int32_t> indices;
    for (int z = 0; z + 1 < side; ++z)
        for (int x = 0; x + 1 < side; ++x)
        {
            const int i = z * side + x;
            indices.insert(indices.end(), {i, i + side, i + 1, i + 1, i + side, i + side + 1});
        }
    Mesh* mesh = MakeTestMesh(positions, indices);
    const std::vector<Vector3f> normals(positions.size(), Vector3f(0, 1, 0));
    mesh->SetNormals(normals.data(), normals.size());
    std::vector<BoneInfluence> weights(positions.size());
    for (BoneInfluence& influence : weights)
        influence.weight[0] = 1.0F;
    EXPECT_TRUE(mesh->SetBoneWeights(weights.data(), weights.size()));
    const Matrix4x4f bindPose;
    mesh->SetBindposes(&bindPose, 1);
    return mesh;
}

TEST_F(RealSkinnedClothTest, TheRenderersSkinIsTheClothsConstraintAndTakesBackItsVertices)
{
    Mesh* mesh = MakeSeamedStrip();
    std::vector<BoneInfluence> weights(mesh->GetVertexCount());
    for (BoneInfluence& influence : weights)
        influence.weight[0] = 1.0F;
    ASSERT_TRUE(mesh->SetBoneWeights(weights.data(), weights.size()));
    const Matrix4x4f bindPose;
    mesh->SetBindposes(&bindPose, 1);
    const Vector3f offset(3, 5, 0);
    Vorta::GameObject* boneObject = MakeGameObject("Bone");
    boneObject->GetTransform()->SetPosition(offset);
    Vorta::GameObject* gameObject = MakeGameObject("Cape");
    auto* renderer =
        static_cast<SkinnedMeshRenderer*>(AddComponentByClassName(*gameObject, "SkinnedMeshRenderer", nullptr));
    ASSERT_NE(renderer, nullptr);
    renderer->SetMesh(mesh->GetInstanceID());
    renderer->SetBones({boneObject->GetTransform()->GetInstanceID()});
    MessageData data;
    gameObject->SendMessageToComponents(kOnBecameVisible, data);
    SkinnedCloth* cloth = Add<SkinnedCloth>(*gameObject, "SkinnedCloth");
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    std::vector<ClothConstrainCoefficients> records(cloth->GetCoefficients().size());
    for (ClothConstrainCoefficients& record : records)
    {
        record.maxDistance = 0.5F;
        record.collisionSphereRadius = 0.0F;
    }
    cloth->SetCoefficients(records.data());
    std::vector<Vector3f> skinned(mesh->GetVertexCount());
    mesh->GetVertices(skinned.data());

    for (int i = 0; i < 61; ++i)
        time.Frame(0.02);
    // Position and normal a vertex, relative to the root (the renderer's own transform at the
    // origin): gravity has pulled each vertex to the bottom of its sphere of 0.5 around the skin.
    const std::vector<uint8_t>& buffer = renderer->GetCPUSkinBuffer();
    ASSERT_EQ(buffer.size(), skinned.size() * 24);
    for (size_t i = 0; i < skinned.size(); ++i)
    {
        Vector3f position;
        std::memcpy(&position, &buffer[i * 24], 12);
        const Vector3f skin = skinned[i] + offset;
        EXPECT_NEAR(position.y, skin.y - 0.5F, 0.02F) << i;
        EXPECT_LE(Magnitude(position - skin), 0.5F + 1e-3F) << i;
    }
}

// The renderer owns the buffers it hands over, and makes them again for a mesh of another size or
// frees them with itself: the cloth writes only into what it was handed in the same frame. (Run
// under the address sanitizer, a write through a buffer of an earlier frame shows here.)
TEST_F(RealSkinnedClothTest, TheClothWritesOnlyIntoTheBuffersHandedOverInTheSameFrame)
{
    Mesh* large = MakeSkinnedGrid(20);
    Mesh* small = MakeSkinnedGrid(10);
    SkinnedCloth* cloth = MakeCape("Cape", *large, Vector3f(0, 2, 0));
    SkinnedMeshRenderer* renderer = RendererOf(*cloth);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    Frames(3);

    // A mesh of another vertex count: the renderer's buffer is made again and the cloth with it.
    for (Mesh* mesh : {small, large, small})
    {
        renderer->SetMesh(mesh->GetInstanceID());
        Frames(3);
        const size_t vertices = mesh->GetVertexCount();
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        EXPECT_EQ(cloth->GetKitCloth()->GetParticleCount(), vertices);
        EXPECT_EQ(renderer->GetCPUSkinBuffer().size(), vertices * 24);
    }

    // A renderer no camera sees skins nothing and hands nothing over: its buffer stays as it was
    // while the cloth, pushed sideways, goes on moving.
    cloth->SetExternalAcceleration(Vector3f(20, 0, 0));
    renderer->BecameInvisible();
    Frames(1);
    const std::vector<uint8_t> before = renderer->GetCPUSkinBuffer();
    Frames(5);
    EXPECT_TRUE(renderer->GetCPUSkinBuffer() == before) << "the cloth wrote into a buffer it was not handed";
    renderer->BecameVisible();
    Frames(2);

    // The renderer goes first: its buffers go with it, and the cloth steps on without them.
    DestroyObjectImmediateChecked(renderer, true);
    Frames(3);
    EXPECT_NE(cloth->GetKitCloth(), nullptr);

    // The cloth goes first: the renderer draws its plain skin again.
    SkinnedCloth* second = MakeCape("Second", *small, Vector3f(0, 2, 0));
    SkinnedMeshRenderer* secondRenderer = RendererOf(*second);
    Frames(3);
    DestroyObjectImmediateChecked(second, true);
    Frames(3);
    EXPECT_EQ(secondRenderer->GetSkinnedCloth(), nullptr);
}

// The renderer's root (its own Transform, as it names no root bone) moving at constant velocity
// adds only the velocity term to the cloth's acceleration; at rest it adds nothing.
TEST_F(RealSkinnedClothTest, ARootMovingAtConstantVelocityAddsOnlyTheVelocityTerm)
{
    Mesh* grid = MakeSkinnedGrid(4);
    SkinnedCloth* cloth = MakeCape("Cape", *grid, Vector3f(0, 2, 0));
    cloth->SetWorldVelocityScale(0.5F);
    cloth->SetWorldAccelerationScale(1.0F);
    Frames(3);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitCloth()->GetExternalAcceleration(), Vector3f(0, 0, 0));

    Transform* root = cloth->GetGameObject()->GetTransform();
    const float speed = 2.0F;
    for (int frame = 0; frame < 3; ++frame)
    {
        root->SetPosition(root->GetPosition() + Vector3f(0, 0, speed * 0.02F));
        Frames(1);
    }
    const Vector3f v(0, 0, -speed);
    const Vector3f expected = v * (0.5F * Magnitude(v));
    const Vector3f actual = cloth->GetKitCloth()->GetExternalAcceleration();
    EXPECT_NEAR(actual.z, expected.z, 1e-2F);
    EXPECT_NEAR(actual.x, 0.0F, 1e-4F);
    EXPECT_NEAR(actual.y, 0.0F, 1e-4F);
}
} // namespace
