#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GraphicsDevice/NullGfxDevice.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Scene/SkinnedMeshModule.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"
#include "Tests/Runtime/Loading/DrivenTimeManager.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Every vertex of the mesh on bone 0, with the identity bind pose.
void SkinOnOneBone(Mesh& mesh)
{
    std::vector<BoneInfluence> weights(mesh.GetVertexCount());
    for (BoneInfluence& influence : weights)
        influence.weight[0] = 1.0F;
    EXPECT_TRUE(mesh.SetBoneWeights(weights.data(), weights.size()));
    const Matrix4x4f bindPose;
    mesh.SetBindposes(&bindPose, 1);
}

// Two unit quads side by side in the x-z plane facing up, the two seam vertices given twice:
// 8 mesh vertices that weld into 6. Tangents along x; skinned on one bone.
Mesh* MakeSeamedStrip()
{
    const std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1},
                                             {1, 0, 0}, {2, 0, 0}, {1, 0, 1}, {2, 0, 1}};
    Mesh* mesh = MakeTestMesh(positions, {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7});
    const std::vector<Vector3f> normals(positions.size(), Vector3f(0, 1, 0));
    mesh->SetNormals(normals.data(), normals.size());
    const std::vector<Vector4f> tangents(positions.size(), Vector4f(1, 0, 0, 1));
    mesh->SetTangents(tangents.data(), tangents.size());
    SkinOnOneBone(*mesh);
    return mesh;
}

// A square grid of side x side vertices one unit apart in the x-z plane facing up, every vertex
// on one bone.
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
    SkinOnOneBone(*mesh);
    return mesh;
}

// The player's own skinned mesh renderer feeds its cloth: the cloth stage's skinning pass deforms
// the mesh by its bone into the renderer's CPU buffer, the cloth takes it as its constraints, its
// pooled scene steps on a worker and the simulated vertices come back into the same buffer, which
// the renderer uploads and draws.
class SkinnedClothTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        InstallSkinnedMeshModule();
        SetGfxDevice(&device);
        // The player loop's cloth stage runs while the frame device is valid (a drawing test may
        // have left the loop without a device source).
        SetFrameDeviceSource([]() -> FrameDevice* { return GetGfxDevicePtr(); });
        // The pooled scenes step on the player's job workers.
        CreateJobScheduler();
        m_Strip = MakeSeamedStrip();
    }
    void TearDown() override
    {
        PhysicsTest::TearDown();
        DestroyJobScheduler();
        SetGfxDevice(nullptr);
        UninstallSkinnedMeshModule();
    }
    // A game object of the given name with a skinned mesh renderer of the mesh (none when null)
    // on one bone at offset, made visible, and a skinned cloth.
    SkinnedCloth* MakeCloth(const char* name, Mesh* mesh, const Vector3f& offset = Vector3f(0, 0, 0))
    {
        Vorta::GameObject* boneObject = MakeGameObject("Bone");
        boneObject->GetTransform()->SetPosition(offset);
        Vorta::GameObject* gameObject = MakeGameObject(name);
        auto* renderer =
            static_cast<SkinnedMeshRenderer*>(AddComponentByClassName(*gameObject, "SkinnedMeshRenderer", nullptr));
        EXPECT_NE(renderer, nullptr);
        if (mesh != nullptr)
            renderer->SetMesh(mesh->GetInstanceID());
        renderer->SetBones({boneObject->GetTransform()->GetInstanceID()});
        MessageData data;
        gameObject->SendMessageToComponents(kOnBecameVisible, data);
        return Add<SkinnedCloth>(*gameObject, "SkinnedCloth");
    }
    // The cape of MakeCloth whose vertices may stray 0.5 from the skin.
    SkinnedCloth* MakeCape(const char* name, Mesh& mesh, const Vector3f& offset)
    {
        SkinnedCloth* cloth = MakeCloth(name, &mesh, offset);
        SetDistances(*cloth, 0.5F);
        return cloth;
    }
    static void SetDistances(SkinnedCloth& cloth, float maxDistance)
    {
        std::vector<ClothConstrainCoefficients> records(cloth.GetCoefficients().size());
        for (ClothConstrainCoefficients& record : records)
        {
            record.maxDistance = maxDistance;
            record.collisionSphereRadius = 0.0F;
        }
        cloth.SetCoefficients(records.data());
    }
    static SkinnedMeshRenderer* RendererOf(SkinnedCloth& cloth)
    {
        return static_cast<SkinnedMeshRenderer*>(
            cloth.GetGameObject()->FindComponentDerived(SkinnedCloth::kSkinnedMeshRendererClassID));
    }
    // What the renderer uploads: vertex i's position, normal or tangent of its CPU skin buffer.
    template <typename T>
    static T Written(SkinnedCloth& cloth, size_t i, int channel)
    {
        SkinnedMeshRenderer& renderer = *RendererOf(cloth);
        const VertexData& vertices = renderer.GetMesh()->GetVertexData();
        const std::vector<uint8_t>& buffer = renderer.GetCPUSkinBuffer();
        const size_t at = i * vertices.GetStream(0).stride + vertices.GetChannel(channel).offset;
        T value{};
        if (at + sizeof(T) <= buffer.size())
            std::memcpy(&value, &buffer[at], sizeof(T));
        else
            ADD_FAILURE() << "vertex " << i << " is outside the renderer's buffer";
        return value;
    }
    static Vector3f WrittenPosition(SkinnedCloth& cloth, size_t i)
    {
        return Written<Vector3f>(cloth, i, kVertexChannelPosition);
    }
    static size_t WrittenVertexCount(SkinnedCloth& cloth)
    {
        SkinnedMeshRenderer& renderer = *RendererOf(cloth);
        return renderer.GetCPUSkinBuffer().size() / renderer.GetMesh()->GetVertexData().GetStream(0).stride;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            time.Frame(0.02);
    }

    NullGfxDevice device{4, 4};
    DrivenTimeManager time;
    Mesh* m_Strip = nullptr;
};

TEST_F(SkinnedClothTest, ACoefficientPerWeldedVertexAndAPooledSceneForEachClothUntilItGoes)
{
    ASSERT_GE(m_Manager->GetSkinnedClothPoolSize(), 1u);
    SkinnedCloth* first = MakeCloth("First", m_Strip);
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
    EXPECT_EQ(RendererOf(*first)->GetSkinnedCloth(), first) << "the renderer is linked to its cloth";

    if (m_Manager->GetSkinnedClothPoolSize() > 1)
    {
        // Slot 0 holds particles: the next empty slot gets a scene of its own.
        SkinnedCloth* second = MakeCloth("Second", m_Strip);
        EXPECT_EQ(second->GetKitScene(), m_Manager->GetSkinnedClothScene(1));
        DestroyGameObjectHierarchy(*first->GetGameObject());
        EXPECT_NE(m_Manager->GetSkinnedClothScene(0), nullptr) << "released at the next cloth stage";
        m_Manager->BeginSkinnedClothSimulation();
        m_Manager->EndSkinnedClothSimulation();
        EXPECT_EQ(m_Manager->GetSkinnedClothScene(0), nullptr);
        EXPECT_EQ(m_Manager->GetSkinnedClothScene(1), second->GetKitScene());
        // A scene emptied that way is the first choice again.
        SkinnedCloth* third = MakeCloth("Third", m_Strip);
        EXPECT_EQ(third->GetKitScene(), m_Manager->GetSkinnedClothScene(0));
    }

    // Without a mesh on the renderer: no kit cloth and no message; its frames and hand-overs do
    // nothing.
    ObjectLog log;
    SkinnedCloth* bare = MakeCloth("Bare", nullptr);
    EXPECT_EQ(bare->GetKitCloth(), nullptr);
    bare->LateUpdate();
    std::vector<uint8_t> buffer(8 * 40);
    bare->SetSkinnedVertices(buffer.data(), nullptr, nullptr, 40);
    bare->WriteSkinnedVertices();
    Frames(2);
    EXPECT_EQ(bare->GetKitCloth(), nullptr);
    EXPECT_TRUE(log.Messages().empty()) << log.AllMessages();
}

TEST_F(SkinnedClothTest, TheSkinHoldsTheClothWithinEachVertexsDistanceFadedInFromZero)
{
    const Vector3f offset(3, 5, 0);
    SkinnedCloth* cloth = MakeCape("Cape", *m_Strip, offset);
    std::vector<Vector3f> skinned(8);
    m_Strip->GetVertices(skinned.data());
    for (Vector3f& position : skinned)
        position = position + offset;

    // The first frame: the fade starts at 0 and has come a fifth of the way at its late update;
    // the cloth stays within a fifth of each distance.
    Frames(1);
    ASSERT_EQ(WrittenVertexCount(*cloth), 8u);
    EXPECT_NEAR(cloth->GetFade(), 0.2F, 1e-4F);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_LE(Magnitude(WrittenPosition(*cloth, i) - skinned[i]), 0.1F + 1e-4F) << i;
    // Faded in after 0.1 s: gravity pulls each vertex to the bottom of its sphere of 0.5.
    Frames(60);
    EXPECT_FLOAT_EQ(cloth->GetFade(), 1.0F);
    for (size_t i = 0; i < 8; ++i)
    {
        const Vector3f position = WrittenPosition(*cloth, i);
        EXPECT_NEAR(position.y, skinned[i].y - 0.5F, 0.02F) << i;
        EXPECT_LE(Magnitude(position - skinned[i]), 0.5F + 1e-3F) << i;
    }
    for (auto [a, b] : {std::pair{1, 4}, std::pair{3, 6}})
        EXPECT_EQ(WrittenPosition(*cloth, a), WrittenPosition(*cloth, b)) << "seam vertices " << a << " and " << b;
}

// The renderer draws with its root's rotation: the simulated vertices go back turned by the
// inverse of it, as do the normals and tangents.
TEST_F(SkinnedClothTest, TheWrittenVerticesAreTurnedBackByTheRootBonesRotation)
{
    SkinnedCloth* cloth = MakeCloth("Cape", m_Strip);
    SetDistances(*cloth, 0.0F);
    const Quaternionf quarterTurn = AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964F);
    cloth->GetGameObject()->GetTransform()->SetRotation(quarterTurn);
    Frames(3);
    ASSERT_EQ(WrittenVertexCount(*cloth), 8u);
    const Vector3f back = RotateVectorByQuat(Inverse(quarterTurn), Vector3f(2, 0, 1));
    const Vector3f position = WrittenPosition(*cloth, 7);
    EXPECT_NEAR(position.x, back.x, 1e-4F);
    EXPECT_NEAR(position.y, back.y, 1e-4F);
    EXPECT_NEAR(position.z, back.z, 1e-4F);
    EXPECT_NEAR(Written<Vector3f>(*cloth, 7, kVertexChannelNormal).x, 1.0F, 1e-3F)
        << "the up normal turned a quarter back about z";
    const Vector4f tangent = Written<Vector4f>(*cloth, 7, kVertexChannelTangent);
    EXPECT_NEAR(tangent.y, -1.0F, 1e-4F) << "the tangent (1, 0, 0) turned back";
    EXPECT_FLOAT_EQ(tangent.w, 1.0F) << "its w untouched";
}

TEST_F(SkinnedClothTest, FadingOutScalesTheDistancesDownAndDisablesTheClothAtZero)
{
    SkinnedCloth* cloth = MakeCloth("Cape", m_Strip);
    SkinnedMeshRenderer* renderer = RendererOf(*cloth);
    Frames(10);
    ASSERT_FLOAT_EQ(cloth->GetFade(), 1.0F);

    cloth->SetEnabledFading(false, 0.0F);
    Frames(1);
    EXPECT_FALSE(cloth->GetEnabled()) << "a fade of no time disables at the next late update";
    EXPECT_EQ(renderer->GetSkinnedCloth(), nullptr) << "and unlinks the renderer";

    cloth->SetEnabledFading(true, 0.1F);
    EXPECT_TRUE(cloth->GetEnabled());
    EXPECT_EQ(renderer->GetSkinnedCloth(), cloth);
    EXPECT_FLOAT_EQ(cloth->GetFade(), 0.0F) << "enabling fades in from 0";
    Frames(5);
    EXPECT_FLOAT_EQ(cloth->GetFade(), 1.0F);

    // Out over one second: halfway, every distance is half of itself and the cloth hangs half as
    // low; then the cloth is disabled.
    SetDistances(*cloth, 0.5F);
    Frames(40);
    EXPECT_NEAR(WrittenPosition(*cloth, 0).y, -0.5F, 0.02F) << "hanging at the full distance";
    cloth->SetEnabledFading(false, 1.0F);
    Frames(25);
    EXPECT_NEAR(cloth->GetFade(), 0.5F, 1e-3F) << "linear over one second";
    EXPECT_NEAR(WrittenPosition(*cloth, 0).y, -0.25F, 0.02F) << "held at half the distance";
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

// A level unload that empties the main scene makes every scene again; a skinned cloth that
// survived it gets a kit cloth in the new pool instead of keeping one of a released scene.
TEST_F(SkinnedClothTest, ASceneRecreationMakesTheSkinnedClothAgain)
{
    SkinnedCloth* cloth = MakeCloth("Cape", m_Strip);
    PhysicsKit::Scene* before = cloth->GetKitScene();
    ASSERT_NE(before, nullptr);
    m_Manager->RecreateSceneIfEmpty();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitScene(), m_Manager->GetSkinnedClothScene(0));
    EXPECT_EQ(cloth->GetKitCloth()->GetParticleCount(), 6u);
    Frames(2);
    EXPECT_EQ(WrittenVertexCount(*cloth), 8u);
}

// The renderer owns the buffers it hands over, and makes them again for a mesh of another size or
// frees them with itself: the cloth writes only into what it was handed in the same frame. (Run
// under the address sanitizer, a write through a buffer of an earlier frame shows here.)
TEST_F(SkinnedClothTest, TheClothWritesOnlyIntoTheBuffersHandedOverInTheSameFrame)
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
TEST_F(SkinnedClothTest, ARootMovingAtConstantVelocityAddsOnlyTheVelocityTerm)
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
