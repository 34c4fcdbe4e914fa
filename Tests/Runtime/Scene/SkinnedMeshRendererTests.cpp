// The skinned mesh renderer on the real device: a bar of two bones (bone 1 the child of bone 0,
// one unit along x) whose right half bends when bone 1 turns. Deformed vertices are read back by
// baking, the pass's CPU buffer or the pixels the camera draws.
#include "Runtime/Scene/SkinnedMeshRenderer.h"

#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Animator/kinetra/Skeleton.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/TypeTree.h"
#include "Runtime/Scene/ISkinnedMeshModule.h"
#include "Tests/Runtime/Animator/AnimatorFixture.h"
#include "Tests/Runtime/Scene/PlayerLoopDrawing.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
constexpr float kPi = 3.14159265F;
constexpr float kHalfThickness = 0.25F;

// Positions x in [left, left + length] at `segments` + 1 columns, y = +-kHalfThickness; the
// vertices at or left of `elbow` follow bone 0 alone, the others bone 1 alone.
struct Bar
{
    std::vector<Vector3f> positions;
    std::vector<BoneInfluence> weights;
    std::vector<int32_t> triangles;
};

Bar MakeBar(float left, float length, int segments, float elbow)
{
    Bar bar;
    for (int column = 0; column <= segments; ++column)
    {
        const float x = left + length * static_cast<float>(column) / static_cast<float>(segments);
        for (float y : {-kHalfThickness, kHalfThickness})
        {
            bar.positions.emplace_back(x, y, 0.0F);
            BoneInfluence influence;
            influence.weight[0] = 1.0F;
            influence.boneIndex[0] = x <= elbow + 1e-4F ? 0 : 1;
            bar.weights.push_back(influence);
        }
        if (column < segments)
        {
            const int a = 2 * column;
            for (int index : {a, a + 2, a + 1, a + 1, a + 2, a + 3})
                bar.triangles.push_back(index);
        }
    }
    return bar;
}

Quaternionf AboutZ(float degrees)
{
    const float half = degrees * kPi / 360.0F;
    return Quaternionf(0, 0, std::sin(half), std::cos(half));
}

Matrix4x4f Translation(const Vector3f& by)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(by);
    return matrix;
}

// Everything a skinned renderer of a bar stands on: the mesh, two bone transforms and the
// renderer (on its own game object at the origin, bones under a root object).
struct SkinnedBar
{
    Mesh* mesh = nullptr;
    Transform* bones[2] = {};
    SkinnedMeshRenderer* renderer = nullptr;
    Bar bar;
};

// The bar mesh (with normals, tangents, UVs and colours when asked) and its bind poses for bones
// at x = left and x = elbow.
Mesh* MakeBarMesh(const Bar& bar, float left, float elbow, bool allChannels)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->Reset();
    mesh->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    mesh->SetVertices(bar.positions.data(), bar.positions.size());
    if (allChannels)
    {
        const size_t n = bar.positions.size();
        std::vector<Vector3f> normals(n, Vector3f(0, 0, -1));
        std::vector<Vector4f> tangents(n, Vector4f(1, 0, 0, -1));
        std::vector<Vector2f> uvs(n);
        std::vector<ColorRGBA32> colours(n);
        for (size_t i = 0; i < n; ++i)
        {
            uvs[i] = Vector2f(static_cast<float>(i) * 0.125F, 0.5F);
            colours[i] = ColorRGBA32(static_cast<uint8_t>(i * 7), 20, 200, 255);
        }
        mesh->SetNormals(normals.data(), n);
        mesh->SetTangents(tangents.data(), n);
        mesh->SetUV(0, uvs.data(), n);
        mesh->SetColors32(colours.data(), n);
    }
    EXPECT_TRUE(mesh->SetIndicesFromScript(bar.triangles.data(), bar.triangles.size(), 0, kPrimitiveTriangles));
    mesh->RecalculateBounds();
    EXPECT_TRUE(mesh->SetBoneWeights(bar.weights.data(), bar.weights.size()));
    const Matrix4x4f bindPoses[2] = {Translation(Vector3f(-left, 0, 0)), Translation(Vector3f(-elbow, 0, 0))};
    mesh->SetBindposes(bindPoses, 2);
    return mesh;
}

SkinnedBar MakeSkinnedBar(float left, float length, float elbow, bool allChannels, Material* material = nullptr)
{
    SkinnedBar made;
    made.bar = MakeBar(left, length, 8, elbow);
    made.mesh = MakeBarMesh(made.bar, left, elbow, allChannels);
    GameObject* root = MakeGameObject("Bone0");
    root->GetTransform()->SetPosition(Vector3f(left, 0, 0));
    GameObject* child = MakeGameObject("Bone1");
    child->GetTransform()->SetParent(root->GetTransform(), 0);
    child->GetTransform()->SetLocalPosition(Vector3f(elbow - left, 0, 0));
    made.bones[0] = root->GetTransform();
    made.bones[1] = child->GetTransform();
    GameObject* gameObject = MakeGameObject("Skinned");
    made.renderer = static_cast<SkinnedMeshRenderer*>(AddComponentByClassName(*gameObject, "SkinnedMeshRenderer", nullptr));
    made.renderer->SetMesh(made.mesh->GetInstanceID());
    made.renderer->SetBones({made.bones[0]->GetInstanceID(), made.bones[1]->GetInstanceID()});
    if (material != nullptr)
        made.renderer->SetMaterial(material->GetInstanceID(), 0);
    return made;
}

// One channel of one frame (full weight 100) moving the listed vertices by the offset.
void AddLiftShape(Mesh& mesh, const std::vector<uint32_t>& moved, const Vector3f& offset)
{
    BlendShapeData& shapes = mesh.GetBlendShapeData();
    MeshBlendShapeChannel channel;
    channel.name = "Lift";
    channel.frameIndex = static_cast<int32_t>(shapes.shapes.size());
    channel.frameCount = 1;
    MeshBlendShape shape;
    shape.firstVertex = static_cast<uint32_t>(shapes.vertices.size());
    shape.vertexCount = static_cast<uint32_t>(moved.size());
    for (uint32_t index : moved)
    {
        BlendShapeVertex vertex;
        vertex.vertex = offset;
        vertex.index = index;
        shapes.vertices.push_back(vertex);
    }
    shapes.shapes.push_back(shape);
    shapes.fullWeights.push_back(100.0F);
    shapes.channels.push_back(channel);
    mesh.UpdateVertexLayout();
}

// Where the test puts vertex i of the bar: its bone's world matrix times the bind pose, as the
// transforms give them, brought into the renderer's space (the renderer sits at the origin).
Vector3f ExpectedPosition(const SkinnedBar& made, size_t i, const Vector3f& shapeOffset = Vector3f(0, 0, 0))
{
    const BoneInfluence& influence = made.bar.weights[i];
    Matrix4x4f world;
    made.bones[influence.boneIndex[0]]->GetLocalToWorldMatrix(world);
    const Matrix4x4f& bindPose = made.mesh->GetBindPose()[static_cast<size_t>(influence.boneIndex[0])];
    return (world * bindPose).MultiplyPoint3(made.bar.positions[i] + shapeOffset);
}

std::vector<Vector3f> BakedPositions(SkinnedMeshRenderer& renderer)
{
    Mesh* baked = CreateObjectFromCode<Mesh>();
    baked->Reset();
    baked->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    renderer.BakeMesh(*baked);
    std::vector<Vector3f> positions(baked->GetVertexCount());
    baked->GetVertices(positions.data());
    return positions;
}

MinMaxAABB BoxOf(const std::vector<Vector3f>& points)
{
    MinMaxAABB box;
    for (const Vector3f& p : points)
        box.Encapsulate(p);
    return box;
}

void ExpectContains(const AABB& outer, const MinMaxAABB& inner)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_LE(outer.GetMin()[axis], inner.m_Min[axis] + 1e-4F) << "axis " << axis;
        EXPECT_GE(outer.GetMax()[axis], inner.m_Max[axis] - 1e-4F) << "axis " << axis;
    }
}

class SkinnedMeshRendererTest : public SceneDrawingTest
{
protected:
    void SetUp() override
    {
        SceneDrawingTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenScene(false);
    }
    void TearDown() override
    {
        CloseScene();
        UpdateQueuedRenderers();
        SceneDrawingTest::TearDown();
    }
};

TEST_F(SkinnedMeshRendererTest, TheModuleIsPublishedAndReachesTheRenderer)
{
    ISkinnedMeshModule* module = GetISkinnedMeshModule();
    ASSERT_NE(module, nullptr);
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
    module->SetQuality(*made.renderer, 3);
    EXPECT_EQ(made.renderer->GetQuality(), 3) << "stored unchecked";
    EXPECT_EQ(module->GetMesh(*made.renderer), made.mesh->GetInstanceID());
    EXPECT_EQ(module->GetBones(*made.renderer),
              (std::vector<int32_t>{made.bones[0]->GetInstanceID(), made.bones[1]->GetInstanceID()}));
}

TEST_F(SkinnedMeshRendererTest, ACopyThroughTheTransferKeepsEveryField)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
    SkinnedMeshRenderer& source = *made.renderer;
    source.SetQuality(2);
    source.SetUpdateWhenOffscreen(true);
    source.SetRootBone(made.bones[1]->GetInstanceID());
    source.SetLocalBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    GameObject* other = MakeGameObject("Copy");
    auto* copy = static_cast<SkinnedMeshRenderer*>(AddComponentByClassName(*other, "SkinnedMeshRenderer", nullptr));
    ASSERT_TRUE(CopySerializedObject(source, *copy));
    EXPECT_EQ(copy->GetQuality(), 2);
    EXPECT_TRUE(copy->GetUpdateWhenOffscreen());
    EXPECT_EQ(copy->GetMeshID(), made.mesh->GetInstanceID());
    ASSERT_EQ(copy->GetBones().size(), 2U);
    EXPECT_EQ(copy->GetBones()[1].GetInstanceID(), made.bones[1]->GetInstanceID());
    EXPECT_EQ(copy->GetRootBoneID(), made.bones[1]->GetInstanceID());
    copy->SetUpdateWhenOffscreen(false);
    const AABB bounds = copy->GetLocalBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(1, 2, 3)) << "the stored bounds, not computed again";
    EXPECT_EQ(bounds.m_Extent, Vector3f(4, 5, 6));
}

// The stored layout: version 2, the renderer's fields, then the skinned renderer's in file order,
// each padded where the format pads it.
TEST_F(SkinnedMeshRendererTest, TheStoredFieldsFollowTheRenderersInFileOrder)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
    TypeTree tree;
    GenerateTypeTreeOf(*made.renderer, tree, 0);
    EXPECT_EQ(tree.m_Type, "SkinnedMeshRenderer");
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name);
    const std::vector<std::string> own = {"m_Quality", "m_UpdateWhenOffscreen", "m_Mesh", "m_Bones",
                                          "m_BlendShapeWeights", "m_RootBone", "m_AABB", "m_DirtyAABB"};
    ASSERT_GT(names.size(), own.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<ptrdiff_t>(own.size()), names.end()), own);
    EXPECT_EQ(names[names.size() - own.size() - 1], "m_SortingOrder") << "after the renderer's own";
    EXPECT_NE(tree.FindByPath("m_AABB.m_Extent"), nullptr);
    EXPECT_NE(tree.FindByPath("m_Bones.Array.data"), nullptr);
    // Padding follows the two flags and the bone list.
    for (const char* padded : {"m_UpdateWhenOffscreen", "m_Bones", "m_DirtyAABB"})
        EXPECT_NE(tree.FindByPath(padded)->m_MetaFlag & kAlignBytesMetaFlag, 0U) << padded;
}

// With exact bounds off, the box is computed once and then follows the root (the renderer's own
// transform) only; with them on it follows the bones and contains the deformed vertices.
TEST_F(SkinnedMeshRendererTest, BoundsFollowTheRootOnlyUnlessTheyUpdateOffscreen)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
    const AABB first = made.renderer->GetWorldBounds();
    EXPECT_NEAR(first.m_Center.x, 0.0F, 1e-4F);
    EXPECT_NEAR(first.m_Extent.x, 1.0F, 1e-4F);
    EXPECT_NEAR(first.m_Extent.y, kHalfThickness, 1e-4F);

    made.bones[1]->SetLocalRotation(AboutZ(90));
    made.renderer->TransformChanged(0);
    const AABB bent = made.renderer->GetWorldBounds();
    EXPECT_EQ(bent.m_Center, first.m_Center) << "moving bones does not change the stored box";
    EXPECT_EQ(bent.m_Extent, first.m_Extent);

    made.renderer->GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 3, 0));
    made.renderer->TransformChanged(0);
    const AABB moved = made.renderer->GetWorldBounds();
    EXPECT_NEAR(moved.m_Center.y, first.m_Center.y + 3.0F, 1e-4F) << "the box follows the root";
    EXPECT_EQ(moved.m_Extent, first.m_Extent);

    made.renderer->GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 0));
    made.renderer->SetUpdateWhenOffscreen(true);
    const AABB exact = made.renderer->GetWorldBounds();
    const MinMaxAABB deformed = BoxOf(BakedPositions(*made.renderer));
    EXPECT_GT(deformed.m_Max.y, 0.9F) << "the baked bar is bent";
    ExpectContains(exact, deformed);
    EXPECT_GT(exact.GetMax().y, first.GetMax().y + 0.5F) << "the box follows the bones";
    ExpectContains(made.renderer->GetLocalBounds(), deformed);
}

TEST_F(SkinnedMeshRendererTest, SettingTheRootBoneOnlyStoresIt)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
    const AABB before = made.renderer->GetWorldBounds();
    UpdateQueuedRenderers();
    made.bones[1]->GetGameObject()->GetTransform()->SetLocalPosition(Vector3f(5, 0, 0));
    GetISkinnedMeshModule()->SetRootBone(*made.renderer, made.bones[1]->GetInstanceID());
    EXPECT_EQ(made.renderer->GetRootBoneID(), made.bones[1]->GetInstanceID());
    EXPECT_FALSE(made.renderer->IsQueuedForUpdate());
    const AABB after = made.renderer->GetWorldBounds();
    EXPECT_EQ(after.m_Center, before.m_Center) << "no bounds were marked dirty";
}

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsOutsideTheChannelsAreZeroAndRefused)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
    BlendShapeData& shapes = made.mesh->GetBlendShapeData();
    shapes.channels.resize(3);
    made.renderer->SetMesh(0);
    made.renderer->SetMesh(made.mesh->GetInstanceID());
    ASSERT_EQ(made.renderer->GetChannelCount(), 3);
    EXPECT_EQ(made.renderer->GetBlendShapeWeight(1), 0.0F);
    made.renderer->SetBlendShapeWeight(1, 40.0F);
    EXPECT_EQ(made.renderer->GetBlendShapeWeights().size(), 3U) << "a short array grows to the channel count";
    EXPECT_EQ(made.renderer->GetBlendShapeWeight(1), 40.0F);
    EXPECT_EQ(made.renderer->GetBlendShapeWeight(7), 0.0F);
    EXPECT_EQ(made.renderer->GetBlendShapeWeight(-1), 0.0F);
    for (int index : {3, -1})
    {
        ObjectLog log;
        made.renderer->SetBlendShapeWeight(index, 1.0F);
        EXPECT_TRUE(log.Contains("Array index (" + std::to_string(index) + ") is out of bounds (size=3)"))
            << log.Console();
    }
    EXPECT_EQ(made.renderer->GetBlendShapeWeights(), (std::vector<float>{0, 40, 0}));
}

// BakeMesh writes the vertices the bones give (the renderer at the origin) and keeps the
// channels of stream 1.
TEST_F(SkinnedMeshRendererTest, BakingGivesTheDeformedVerticesAndKeepsUVsAndColours)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, true);
    made.bones[1]->SetLocalRotation(AboutZ(90));
    made.bones[0]->SetPosition(Vector3f(-1, 0.5F, 0));
    Mesh* baked = CreateObjectFromCode<Mesh>();
    baked->Reset();
    baked->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    made.renderer->BakeMesh(*baked);
    const size_t n = made.bar.positions.size();
    ASSERT_EQ(baked->GetVertexCount(), n);
    std::vector<Vector3f> positions(n), normals(n);
    std::vector<Vector4f> tangents(n);
    std::vector<Vector2f> uvs(n), sourceUVs(n);
    std::vector<ColorRGBA32> colours(n), sourceColours(n);
    baked->GetVertices(positions.data());
    baked->GetNormals(normals.data());
    baked->GetTangents(tangents.data());
    baked->GetUV(0, uvs.data());
    baked->GetColors32(colours.data());
    made.mesh->GetUV(0, sourceUVs.data());
    made.mesh->GetColors32(sourceColours.data());
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f expected = ExpectedPosition(made, i);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(positions[i][axis], expected[axis], 1e-5F) << "vertex " << i << " axis " << axis;
        const bool upper = made.bar.weights[i].boneIndex[0] == 1;
        EXPECT_NEAR(tangents[i].x, upper ? 0.0F : 1.0F, 1e-5F) << "the tangent turns with its bone";
        EXPECT_NEAR(tangents[i].y, upper ? 1.0F : 0.0F, 1e-5F);
        EXPECT_EQ(tangents[i].w, -1.0F) << "the handedness is copied";
        EXPECT_NEAR(normals[i].z, -1.0F, 1e-5F);
        EXPECT_EQ(uvs[i], sourceUVs[i]);
        EXPECT_EQ(colours[i], sourceColours[i]);
    }
    EXPECT_TRUE(baked->GetSkin().empty()) << "the baked copy is a plain mesh";
    std::vector<uint32_t> indices;
    baked->GetTriangles(indices);
    EXPECT_EQ(indices.size(), made.bar.triangles.size());
    // The bounds come from the bones: a superset of the baked vertices.
    const AABB& bounds = baked->GetBounds();
    ExpectContains(bounds, BoxOf(positions));
}

// Weight cases, each on a vertex at the origin moved by bones 0..3 translated along distinct axes.
struct WeightCase
{
    const char* name;
    int quality;
    std::array<float, 4> weights;
    Vector3f expected;
};

TEST_F(SkinnedMeshRendererTest, BonesPerVertexDecideWhichWeightsCount)
{
    const Vector3f moves[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 10, 10}};
    const WeightCase cases[] = {
        {"two bones renormalise the first two weights", 2, {0.3F, 0.3F, 0.4F, 0}, {0.5F, 0.5F, 0}},
        {"four bones use the weights as stored", 4, {0.4F, 0.2F, 0.2F, 0}, {0.4F, 0.2F, 0.2F}},
        {"first two weights of no sum follow the first bone", 2, {0, 0, 1, 0}, {1, 0, 0}},
        {"one bone takes the first bone whatever its weight", 1, {0.1F, 0.9F, 0, 0}, {1, 0, 0}},
        {"three bones act as four", 3, {0.5F, 0, 0, 0.1F}, {1.5F, 1, 1}},
    };
    for (const WeightCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        mesh->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        const Vector3f positions[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        mesh->SetVertices(positions, 3);
        const int32_t triangle[3] = {0, 1, 2};
        ASSERT_TRUE(mesh->SetIndicesFromScript(triangle, 3, 0, kPrimitiveTriangles));
        std::vector<BoneInfluence> weights(3);
        for (BoneInfluence& influence : weights)
            for (int k = 0; k < 4; ++k)
            {
                influence.weight[k] = c.weights[static_cast<size_t>(k)];
                influence.boneIndex[k] = k;
            }
        ASSERT_TRUE(mesh->SetBoneWeights(weights.data(), 3));
        const Matrix4x4f identity[4];
        mesh->SetBindposes(identity, 4);
        GameObject* gameObject = MakeGameObject("Weights");
        auto* renderer =
            static_cast<SkinnedMeshRenderer*>(AddComponentByClassName(*gameObject, "SkinnedMeshRenderer", nullptr));
        std::vector<int32_t> bones;
        for (const Vector3f& move : moves)
        {
            GameObject* bone = MakeGameObject("Bone");
            bone->GetTransform()->SetPosition(move);
            bones.push_back(bone->GetTransform()->GetInstanceID());
        }
        renderer->SetMesh(mesh->GetInstanceID());
        renderer->SetBones(bones);
        renderer->SetQuality(c.quality);
        const std::vector<Vector3f> baked = BakedPositions(*renderer);
        ASSERT_EQ(baked.size(), 3U);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_TRUE(std::isfinite(baked[0][axis]));
            EXPECT_NEAR(baked[0][axis], c.expected[axis], 1e-5F) << "axis " << axis;
        }
    }
}

// The renderer keeps its bones once found: a bone destroyed since, or bones set anew, must reach
// the next pass.
TEST_F(SkinnedMeshRendererTest, TheBonesFoundFollowDestroyedBonesAndNewBones)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->Reset();
    mesh->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    const Vector3f positions[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    mesh->SetVertices(positions, 3);
    const int32_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndicesFromScript(triangle, 3, 0, kPrimitiveTriangles));
    std::vector<BoneInfluence> weights(3);
    for (BoneInfluence& influence : weights)
        influence.weight[0] = 1;
    ASSERT_TRUE(mesh->SetBoneWeights(weights.data(), 3));
    const Matrix4x4f identity[2];
    mesh->SetBindposes(identity, 2);
    auto* renderer = static_cast<SkinnedMeshRenderer*>(
        AddComponentByClassName(*MakeGameObject("Skinned"), "SkinnedMeshRenderer", nullptr));
    const auto boneAt = [this](const Vector3f& position) {
        GameObject* bone = MakeGameObject("Bone");
        bone->GetTransform()->SetPosition(position);
        return bone;
    };
    GameObject* first = boneAt(Vector3f(1, 0, 0));
    GameObject* second = boneAt(Vector3f(5, 5, 5));
    renderer->SetMesh(mesh->GetInstanceID());
    renderer->SetBones({first->GetTransform()->GetInstanceID(), second->GetTransform()->GetInstanceID()});
    renderer->SetQuality(4);
    ASSERT_EQ(BakedPositions(*renderer).at(0), Vector3f(1, 0, 0));

    // A bone gone counts as no bone (the identity).
    DestroyGameObjectHierarchy(*first);
    EXPECT_EQ(BakedPositions(*renderer).at(0), Vector3f(0, 0, 0));

    // New bones are found again.
    renderer->SetBones({second->GetTransform()->GetInstanceID(), second->GetTransform()->GetInstanceID()});
    EXPECT_EQ(BakedPositions(*renderer).at(0), Vector3f(5, 5, 5));
    GameObject* third = boneAt(Vector3f(0, 2, 0));
    renderer->SetBones({third->GetTransform()->GetInstanceID(), second->GetTransform()->GetInstanceID()});
    EXPECT_EQ(BakedPositions(*renderer).at(0), Vector3f(0, 2, 0));
}

TEST_F(SkinnedMeshRendererTest, QualityZeroTakesTheQualityLevelsBlendWeights)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
    QualitySettings* settings = InstallQualitySettings();
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {0, 1}, {7, 4}};
    for (const auto& [blendWeights, expected] : cases)
    {
        settings->m_QualitySettings[0].blendWeights = blendWeights;
        EXPECT_EQ(made.renderer->GetBonesPerVertex(), expected) << "blendWeights " << blendWeights;
    }
    made.renderer->SetQuality(-2);
    EXPECT_EQ(made.renderer->GetBonesPerVertex(), 1);
    made.renderer->SetQuality(2);
    EXPECT_EQ(made.renderer->GetBonesPerVertex(), 2);
}

// Blend shapes come before the bones: the forearm's vertices lifted by half the frame at weight
// 50 turn with the elbow; a mesh of shapes only whose weights are all 0 is copied unchanged.
TEST_F(SkinnedMeshRendererTest, BlendShapesAreAddedBeforeTheBonesDeform)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, true);
    std::vector<uint32_t> forearm;
    for (uint32_t i = 0; i < made.bar.weights.size(); ++i)
        if (made.bar.weights[i].boneIndex[0] == 1)
            forearm.push_back(i);
    AddLiftShape(*made.mesh, forearm, Vector3f(0, 0.5F, 0));
    made.renderer->SetMesh(0);
    made.renderer->SetMesh(made.mesh->GetInstanceID());
    made.renderer->SetBlendShapeWeight(0, 50.0F);
    made.bones[1]->SetLocalRotation(AboutZ(90));
    const std::vector<Vector3f> baked = BakedPositions(*made.renderer);
    ASSERT_EQ(baked.size(), made.bar.positions.size());
    for (size_t i = 0; i < baked.size(); ++i)
    {
        const bool lifted = made.bar.weights[i].boneIndex[0] == 1;
        const Vector3f expected = ExpectedPosition(made, i, lifted ? Vector3f(0, 0.25F, 0) : Vector3f(0, 0, 0));
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(baked[i][axis], expected[axis], 1e-5F) << "vertex " << i << " axis " << axis;
    }

    // Shapes only, every weight 0.
    Mesh* plain = MakeBarMesh(made.bar, -1, 0, false);
    plain->SetBoneWeights(nullptr, 0);
    plain->SetBindposes(nullptr, 0);
    std::vector<uint32_t> all(made.bar.positions.size());
    for (uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    AddLiftShape(*plain, all, Vector3f(0, 0, 3));
    GameObject* gameObject = MakeGameObject("Shapes");
    auto* shapesOnly =
        static_cast<SkinnedMeshRenderer*>(AddComponentByClassName(*gameObject, "SkinnedMeshRenderer", nullptr));
    shapesOnly->SetMesh(plain->GetInstanceID());
    shapesOnly->SetBlendShapeWeight(0, 0.0F);
    EXPECT_EQ(BakedPositions(*shapesOnly), made.bar.positions) << "copied unchanged";
    shapesOnly->SetBlendShapeWeight(0, 100.0F);
    const std::vector<Vector3f> lifted = BakedPositions(*shapesOnly);
    ASSERT_EQ(lifted.size(), all.size());
    EXPECT_NEAR(lifted[5].z, 3.0F, 1e-6F) << "the whole frame at its full weight";
}

// A stored mesh whose stream 0 holds more than positions, normals and tangents (its shapes were
// given without laying it out again) is deformed all the same, with a message; the other channels
// of that stream come through unchanged.
TEST_F(SkinnedMeshRendererTest, AStreamWithOtherChannelsIsDeformedWithAMessage)
{
    Bar bar = MakeBar(-1, 2, 4, 0);
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->Reset();
    mesh->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    mesh->SetVertices(bar.positions.data(), bar.positions.size());
    std::vector<Vector2f> uvs(bar.positions.size());
    for (size_t i = 0; i < uvs.size(); ++i)
        uvs[i] = Vector2f(0.1F * static_cast<float>(i), 1.0F);
    mesh->SetUV(0, uvs.data(), uvs.size());
    ASSERT_TRUE(mesh->SetIndicesFromScript(bar.triangles.data(), bar.triangles.size(), 0, kPrimitiveTriangles));
    AddLiftShape(*mesh, {0, 3}, Vector3f(0, 0, 2));
    // Back to one stream, as a file of the default layout loads.
    mesh->ReallocateVertices(mesh->GetVertexCount(), mesh->GetChannelMask(), kDefaultVertexStreamLayout,
                             mesh->GetChannelFormatTable());
    ASSERT_NE(mesh->GetVertexData().GetStream(0).channelMask & VertexChannelBit(kVertexChannelUV0), 0U);
    GameObject* gameObject = MakeGameObject("Stored");
    auto* renderer =
        static_cast<SkinnedMeshRenderer*>(AddComponentByClassName(*gameObject, "SkinnedMeshRenderer", nullptr));
    renderer->SetMesh(mesh->GetInstanceID());
    renderer->SetBlendShapeWeight(0, 100.0F);
    Mesh* baked = CreateObjectFromCode<Mesh>();
    baked->Reset();
    baked->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    ObjectLog log;
    renderer->BakeMesh(*baked);
    EXPECT_TRUE(log.Contains("Skinned mesh stream should contain only positions, normals and tangents. channelMask was 9"))
        << log.Console();
    ASSERT_EQ(baked->GetVertexCount(), bar.positions.size());
    std::vector<Vector3f> positions(bar.positions.size());
    std::vector<Vector2f> bakedUVs(bar.positions.size());
    baked->GetVertices(positions.data());
    baked->GetUV(0, bakedUVs.data());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        EXPECT_EQ(positions[i].z, i == 0 || i == 3 ? 2.0F : 0.0F) << "vertex " << i;
        EXPECT_EQ(bakedUVs[i], uvs[i]) << "vertex " << i;
    }
}

// A largest bone index at or past the bind poses, or any negative one, leaves the renderer out:
// nothing is read before the matrices, nothing baked, nothing skinned for drawing.
TEST_F(SkinnedMeshRendererTest, BoneInfluencesThatDoNotMatchBonesLeaveTheRendererOut)
{
    for (int32_t index : {2, -1, 1000000})
    {
        SCOPED_TRACE(index);
        SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
        std::vector<BoneInfluence> weights = made.bar.weights;
        weights[3].boneIndex[0] = index;
        weights[3].weight[0] = 1.0F;
        ASSERT_TRUE(made.mesh->SetBoneWeights(weights.data(), weights.size()));
        Mesh* target = CreateObjectFromCode<Mesh>();
        target->Reset();
        target->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        MessageData data;
        made.renderer->GetGameObject()->SendMessageToComponents(kOnBecameVisible, data);
        made.renderer->SetSkinnedCloth(made.bones[0]);
        ObjectLog log;
        made.renderer->BakeMesh(*target);
        EXPECT_EQ(target->GetVertexCount(), 0U) << "nothing baked";
        EXPECT_FALSE(SkinnedMeshRenderer::SkinImmediate(*made.renderer, GfxChannelBit(kGfxChannelVertex)));
        std::vector<SkinnedMeshRenderer*> kept;
        SkinnedMeshRenderer::SkinVisibleRenderers(true, &kept);
        EXPECT_TRUE(kept.empty()) << "left out of the pass";
        EXPECT_TRUE(made.renderer->GetCPUSkinBuffer().empty());
        EXPECT_TRUE(log.Contains("Bone influences do not match bones.")) << log.Console();
    }
}

// Without bones of its own a renderer looks for an Animator; a mesh whose bone name hashes do not
// match its bind poses says so, and neither skins anything here (no Animator answers).
TEST_F(SkinnedMeshRendererTest, WithoutBonesTheRendererAsksForAnAnimatorAndSkinsNothing)
{
    for (size_t hashes : {0, 2})
    {
        SCOPED_TRACE(hashes);
        SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
        made.mesh->GetBoneNameHashes().assign(hashes, 7u);
        made.renderer->SetBones({});
        ObjectLog log;
        EXPECT_FALSE(SkinnedMeshRenderer::SkinImmediate(*made.renderer, GfxChannelBit(kGfxChannelVertex)));
        EXPECT_EQ(log.Contains("Bones do not match bindpose."), hashes == 0) << log.Console();
    }
}

// The Animator an animation module answers for (class 95): nothing of its own here.
class TestAnimator final : public Behaviour
{
public:
    static constexpr int kClassID = 95;
    TestAnimator(MemLabelId label, int mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }

protected:
    ~TestAnimator() override = default;
};

// An animation module whose Animators map every bone when told to, onto a skeleton of identity
// world matrices, and whose skinning job notes each request it is handed and whether the request's
// skeleton indices are a mapping made for at least its bone count.
class SkeletonAnimation : public IAnimation
{
public:
    struct SeenRequest
    {
        int boneCount;
        bool covered;
    };

    bool mapSucceeds = true;
    int mapCalls = 0;
    std::vector<SeenRequest> seen;

    bool GetBoneIndices(Vorta::Component&, const uint32_t*, int count, uint16_t* skeletonIndices) override
    {
        ++mapCalls;
        if (!mapSucceeds)
            return false;
        for (int i = 0; i < count; ++i)
            skeletonIndices[i] = static_cast<uint16_t>(i);
        m_Mapped[skeletonIndices] = count;
        return true;
    }
    const kinetra::skeleton::SkeletonPose* GetGlobalSkeletonPose(Vorta::Component&) override { return &m_Pose; }
    SkinningJob GetSkinningJob() override { return RunJob; }

    static SkeletonAnimation* s_Current;

private:
    static uint32_t RunJob(void* data)
    {
        auto* request = static_cast<AnimatorSkinRequest*>(data);
        SkeletonAnimation& self = *s_Current;
        std::lock_guard<std::mutex> lock(self.m_Mutex);
        auto mapping = self.m_Mapped.find(request->skeletonIndices);
        const bool covered = mapping != self.m_Mapped.end() && mapping->second >= request->boneCount;
        self.seen.push_back({request->boneCount, covered});
        Matrix4x4f root;
        std::memcpy(root.m_Data, request->root, sizeof(request->root));
        for (int i = 0; i < request->boneCount; ++i)
            request->destination[i] = covered ? root * request->bindPoses[i] : root;
        return 0;
    }

    std::mutex m_Mutex;
    std::map<const uint16_t*, int> m_Mapped;
    kinetra::skeleton::SkeletonPose m_Pose;
};
SkeletonAnimation* SkeletonAnimation::s_Current = nullptr;

class SkinnedMeshAnimatorTest : public SkinnedMeshRendererTest
{
protected:
    static void SetUpTestSuite()
    {
        if (IsTestClassRegistered(TestAnimator::kClassID, "Animator"))
            return;
        Object::RegisterClassType(TestAnimator::kClassID, Behaviour::kClassID, "Animator", sizeof(TestAnimator),
                                  ProduceObject<TestAnimator>, false);
        // Rebuilds the derivation table with the new class, which component lookups consult.
        Object::RegisterAllClassTypes();
        RegisterTransferFunctions<TestAnimator>();
    }
    void SetUp() override
    {
        SkinnedMeshRendererTest::SetUp();
        SkeletonAnimation::s_Current = &animation;
        m_Module = GetIAnimation();
        SetIAnimation(&animation);
    }
    void TearDown() override
    {
        SkinnedMeshRendererTest::TearDown();
        // The animator module's own stays for the tests after.
        SetIAnimation(m_Module);
        SkeletonAnimation::s_Current = nullptr;
    }

    SkeletonAnimation animation;
    IAnimation* m_Module = nullptr;
};

// The skinning job reads one skeleton index for each bind pose, so it is only handed a mapping
// made for them all: a failed mapping binds nothing (and is asked again at the next pass), and
// bind poses set again with one more are mapped again before the job sees three bones.
TEST_F(SkinnedMeshAnimatorTest, TheSkinningJobOnlyGetsMappingsThatCoverTheBindPoses)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
    made.mesh->GetBoneNameHashes().assign(2, 7u);
    made.renderer->SetBones({});
    ASSERT_NE(AddComponentByClassName(*made.renderer->GetGameObject(), "Animator", nullptr), nullptr);
    MessageData data;
    made.renderer->GetGameObject()->SendMessageToComponents(kOnBecameVisible, data);

    animation.mapSucceeds = false;
    SkinnedMeshRenderer::SkinVisibleRenderers(false, nullptr);
    SkinnedMeshRenderer::SkinVisibleRenderers(false, nullptr);
    EXPECT_EQ(animation.mapCalls, 2) << "each pass asks again";
    EXPECT_TRUE(animation.seen.empty()) << "no request without a mapping";

    animation.mapSucceeds = true;
    SkinnedMeshRenderer::SkinVisibleRenderers(false, nullptr);
    ASSERT_EQ(animation.seen.size(), 1U);
    EXPECT_EQ(animation.seen[0].boneCount, 2);
    EXPECT_TRUE(animation.seen[0].covered);

    std::vector<Matrix4x4f> bindPoses = made.mesh->GetBindPose();
    bindPoses.push_back(Translation(Vector3f(-0.5F, 0, 0)));
    made.mesh->SetBindposes(bindPoses.data(), bindPoses.size());
    made.mesh->GetBoneNameHashes().assign(3, 7u);
    SkinnedMeshRenderer::SkinVisibleRenderers(false, nullptr);
    EXPECT_EQ(animation.mapCalls, 4) << "mapped again for the new bind pose";
    ASSERT_EQ(animation.seen.size(), 2U);
    EXPECT_EQ(animation.seen[1].boneCount, 3);
    EXPECT_TRUE(animation.seen[1].covered);
}

TEST_F(SkinnedMeshRendererTest, AMeshWithoutSkinOrBlendShapesIsNotDrawn)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
    made.mesh->SetBoneWeights(nullptr, 0);
    ObjectLog log;
    made.renderer->Render(0, VertexChannelMap());
    EXPECT_TRUE(log.Contains("SkinnedMeshRenderer requires a mesh with skinning or blendshape information."))
        << log.Console();
    EXPECT_EQ(made.renderer->GetSkinVBO(), nullptr);
}

TEST_F(SkinnedMeshRendererTest, TheSkinningListHoldsRenderersWhileVisibleEnabledAndActive)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
    SkinnedMeshRenderer& renderer = *made.renderer;
    EXPECT_FALSE(renderer.IsInSkinningList()) << "not seen yet";
    MessageData data;
    renderer.GetGameObject()->SendMessageToComponents(kOnBecameVisible, data);
    EXPECT_TRUE(renderer.IsInSkinningList());
    renderer.SetEnabled(false);
    renderer.UpdateSceneRegistration();
    EXPECT_FALSE(renderer.IsInSkinningList()) << "disabled";
    renderer.SetEnabled(true);
    renderer.UpdateSceneRegistration();
    EXPECT_TRUE(renderer.IsInSkinningList());
    renderer.GetGameObject()->SetActive(false);
    EXPECT_FALSE(renderer.IsInSkinningList()) << "inactive";
    renderer.GetGameObject()->SetActive(true);
    renderer.GetGameObject()->SendMessageToComponents(kOnBecameVisible, data);
    EXPECT_TRUE(renderer.IsInSkinningList());
    renderer.GetGameObject()->SendMessageToComponents(kOnBecameInvisible, data);
    EXPECT_FALSE(renderer.IsInSkinningList()) << "out of sight";
}

TEST_F(SkinnedMeshRendererTest, AMeshChangeOrDeleteReachesTheRenderer)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
    ASSERT_TRUE(SkinnedMeshRenderer::SkinImmediate(*made.renderer, GfxChannelBit(kGfxChannelVertex)));
    ASSERT_NE(made.renderer->GetSkinVBO(), nullptr);
    // A change refills the buffer at the next skinning: the baked result follows the new positions.
    std::vector<Vector3f> moved = made.bar.positions;
    for (Vector3f& p : moved)
        p.z = 2.0F;
    made.mesh->SetVertices(moved.data(), moved.size());
    EXPECT_NEAR(BakedPositions(*made.renderer)[0].z, 2.0F, 1e-5F);
    DestroyObjectNow(made.mesh);
    EXPECT_EQ(made.renderer->GetCachedMesh(), nullptr);
    EXPECT_EQ(made.renderer->GetChannelCount(), 0);
    made.renderer->Render(0, VertexChannelMap());
    EXPECT_TRUE(BakedPositions(*made.renderer).empty());
}

// The cloth pass: renderers with a cloth only, deformed into their CPU buffers relative to the
// root's position (no rotation taken out), the same bytes with and without job workers.
TEST_F(SkinnedMeshRendererTest, TheClothPassFillsCPUBuffersAlikeWithAndWithoutWorkers)
{
    std::vector<SkinnedBar> bars;
    for (int i = 0; i < 4; ++i)
    {
        bars.push_back(MakeSkinnedBar(-1, 2, 0, true));
        bars.back().bones[1]->SetLocalRotation(AboutZ(30.0F * static_cast<float>(i)));
        bars.back().renderer->GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 1, 0));
        bars.back().renderer->GetGameObject()->GetTransform()->SetRotation(AboutZ(45));
        MessageData data;
        bars.back().renderer->GetGameObject()->SendMessageToComponents(kOnBecameVisible, data);
    }
    SkinnedBar plain = MakeSkinnedBar(-1, 2, 0, false);
    MessageData data;
    plain.renderer->GetGameObject()->SendMessageToComponents(kOnBecameVisible, data);
    for (SkinnedBar& bar : bars)
        bar.renderer->SetSkinnedCloth(bar.bones[0]);

    std::vector<std::vector<uint8_t>> buffers[2];
    const bool hadScheduler = GetJobSchedulerPtr() != nullptr;
    for (int workers : {0, 2})
    {
        if (!hadScheduler)
            CreateJobScheduler(workers);
        std::vector<SkinnedMeshRenderer*> kept;
        SkinnedMeshRenderer::SkinVisibleRenderers(true, &kept);
        if (!hadScheduler)
            DestroyJobScheduler();
        ASSERT_EQ(kept.size(), bars.size()) << "the cloth renderers only";
        for (SkinnedBar& bar : bars)
            buffers[workers == 0 ? 0 : 1].push_back(bar.renderer->GetCPUSkinBuffer());
    }
    ASSERT_EQ(buffers[0].size(), buffers[1].size());
    for (size_t i = 0; i < buffers[0].size(); ++i)
        EXPECT_EQ(buffers[0][i], buffers[1][i]) << "renderer " << i;
    // Stream 0 is position, normal, tangent (40 bytes); the root's position is taken out.
    const std::vector<uint8_t>& first = bars[0].renderer->GetCPUSkinBuffer();
    ASSERT_EQ(first.size(), bars[0].bar.positions.size() * 40);
    for (size_t v = 0; v < bars[0].bar.positions.size(); ++v)
    {
        Vector3f p;
        std::memcpy(&p, &first[v * 40], 12);
        const Vector3f expected = ExpectedPosition(bars[0], v) - Vector3f(0, 1, 0);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(p[axis], expected[axis], 1e-5F) << "vertex " << v;
    }
    EXPECT_TRUE(plain.renderer->GetCPUSkinBuffer().empty()) << "a renderer without cloth is not in that pass";
}

// Through the real player loop on a 64 x 64 display, 16 pixels a unit: the bar from x -1.5 to
// 1 with its elbow at 0. The first frame's renderer becomes visible only while the camera draws,
// after the pass: it is skinned at draw. The second frame's pose comes from the pass.
class SkinnedMeshDrawingTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 64;
    static constexpr float kPixelsPerUnit = 16.0F;

    void SetUp() override
    {
        ASSERT_EQ(m_Drawing.Open(kSize, kSize), "");
        m_Shader = CreateObjectFromCode<Shader>(kMemShader);
        m_Shader->Reset();
        ASSERT_TRUE(m_Shader->SetScript(LabeledString("Shader \"Test/White\" { SubShader { Pass { Cull Off Color (1,1,1,1) } } }")));
        m_Material = Material::CreateMaterial(m_Shader, 0);
        PlayerLoopDrawing::MakeCamera(2, ColorRGBAf(0, 0, 0, 1));
    }
    void TearDown() override
    {
        {
            ObjectLog quiet;
            cleanup.TearDown();
        }
        UpdateQueuedRenderers();
        m_Drawing.Close();
    }

    const std::vector<uint8_t>& RunFrame()
    {
        PlayerLoop();
        return m_Drawing.LastFrame();
    }

    // Whether the point lies in one of the deformed triangles (x, y of the renderer's space, which
    // is the world's here).
    static bool Covered(float x, float y, const std::vector<Vector3f>& deformed, const std::vector<int32_t>& triangles)
    {
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const Vector3f& a = deformed[static_cast<size_t>(triangles[t])];
            const Vector3f& b = deformed[static_cast<size_t>(triangles[t + 1])];
            const Vector3f& c = deformed[static_cast<size_t>(triangles[t + 2])];
            const float d0 = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            const float d1 = (c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x);
            const float d2 = (a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x);
            if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0))
                return true;
        }
        return false;
    }

    // A pixel whose centre and the four points a pixel away from it all lie in the bar must be
    // lit; one whose five points all lie outside it dark; the pixels along the outline are not
    // judged. Returns the lit pixels judged.
    static int ExpectSilhouette(const std::vector<uint8_t>& frame, const std::vector<Vector3f>& deformed,
                                const std::vector<int32_t>& triangles)
    {
        int inside = 0;
        const float step = 1.0F / kPixelsPerUnit;
        const float offsets[5][2] = {{0, 0}, {step, 0}, {-step, 0}, {0, step}, {0, -step}};
        for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px)
            {
                const float x = (static_cast<float>(px) + 0.5F) / kPixelsPerUnit - 2.0F;
                const float y = (static_cast<float>(py) + 0.5F) / kPixelsPerUnit - 2.0F;
                int covered = 0;
                for (const auto& offset : offsets)
                    covered += Covered(x + offset[0], y + offset[1], deformed, triangles) ? 1 : 0;
                const uint8_t red = frame[(static_cast<size_t>(py) * kSize + px) * 4];
                if (covered == 5)
                {
                    EXPECT_EQ(red, 255) << "pixel " << px << ", " << py << " is inside the bar";
                    ++inside;
                }
                else if (covered == 0)
                    EXPECT_EQ(red, 0) << "pixel " << px << ", " << py << " is outside the bar";
            }
        return inside;
    }

    std::vector<Vector3f> Deformed(const SkinnedBar& made) const
    {
        std::vector<Vector3f> out;
        for (size_t i = 0; i < made.bar.positions.size(); ++i)
            out.push_back(ExpectedPosition(made, i));
        return out;
    }

    PlayerLoopDrawing m_Drawing;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    struct Cleanup : ObjectTest
    {
        void TestBody() override {}
        using ObjectTest::TearDown;
    } cleanup;
};

TEST_F(SkinnedMeshDrawingTest, ATwoBoneBarDrawsBentAtDrawAndThenFromThePass)
{
    SkinnedBar made = MakeSkinnedBar(-1.5F, 2.5F, 0, false, m_Material);
    made.bones[1]->SetLocalRotation(AboutZ(90));
    ASSERT_FALSE(made.renderer->IsInSkinningList());
    const int bent = ExpectSilhouette(RunFrame(), Deformed(made), made.bar.triangles);
    EXPECT_GT(bent, 150) << "most of the bent bar is judged";
    EXPECT_TRUE(made.renderer->IsInSkinningList()) << "seen by the camera";

    made.bones[1]->SetLocalRotation(AboutZ(-45));
    const int straightish = ExpectSilhouette(RunFrame(), Deformed(made), made.bar.triangles);
    EXPECT_GT(straightish, 150);
}

TEST_F(SkinnedMeshDrawingTest, TheBentBarWithABlendShapeAtFiftyDrawsHalfTheShape)
{
    SkinnedBar made = MakeSkinnedBar(-1.5F, 2.5F, 0, false, m_Material);
    // The forearm's upper edge pulled up by half a unit at full weight: a quarter unit at 50,
    // which the bent elbow turns into a quarter unit towards -x.
    std::vector<uint32_t> moved;
    for (uint32_t i = 0; i < made.bar.positions.size(); ++i)
        if (made.bar.weights[i].boneIndex[0] == 1 && made.bar.positions[i].y > 0)
            moved.push_back(i);
    AddLiftShape(*made.mesh, moved, Vector3f(0, 0.5F, 0));
    made.renderer->SetMesh(0);
    made.renderer->SetMesh(made.mesh->GetInstanceID());
    made.renderer->SetBlendShapeWeight(0, 50.0F);
    made.bones[1]->SetLocalRotation(AboutZ(90));
    std::vector<Vector3f> deformed;
    for (size_t i = 0; i < made.bar.positions.size(); ++i)
    {
        const bool lifted = std::find(moved.begin(), moved.end(), static_cast<uint32_t>(i)) != moved.end();
        deformed.push_back(ExpectedPosition(made, i, lifted ? Vector3f(0, 0.25F, 0) : Vector3f(0, 0, 0)));
    }
    RunFrame();
    const int judged = ExpectSilhouette(RunFrame(), deformed, made.bar.triangles);
    EXPECT_GT(judged, 150);
}
// What a cloth writes into a renderer's buffer is what the renderer draws: the cloth pass skins
// the bar into the buffer, the "cloth" (the test) lifts every vertex by half a unit, and after the
// upload the next frame shows the lifted bar.
TEST_F(SkinnedMeshDrawingTest, TheClothsVerticesAreWhatTheRendererDrawsAfterTheUpload)
{
    SkinnedBar made = MakeSkinnedBar(-1.5F, 2.5F, 0, false, m_Material);
    made.renderer->SetSkinnedCloth(made.bones[0]);
    made.bones[1]->SetLocalRotation(AboutZ(90));
    EXPECT_GT(ExpectSilhouette(RunFrame(), Deformed(made), made.bar.triangles), 150) << "seen and drawn";

    std::vector<SkinnedMeshRenderer*> kept;
    SkinnedMeshRenderer::SkinVisibleRenderers(true, &kept);
    ASSERT_EQ(kept.size(), 1U);
    std::vector<uint8_t> buffer = made.renderer->GetCPUSkinBuffer();
    const size_t stride = buffer.size() / made.bar.positions.size();
    ASSERT_GE(stride, 12U);
    std::vector<Vector3f> lifted;
    for (size_t i = 0; i < made.bar.positions.size(); ++i)
    {
        Vector3f p;
        std::memcpy(&p, &buffer[i * stride], 12);
        p.y += 0.5F;
        lifted.push_back(p);
    }
    // The cloth's part, written in place as a cloth writes it.
    for (size_t i = 0; i < lifted.size(); ++i)
        std::memcpy(const_cast<uint8_t*>(made.renderer->GetCPUSkinBuffer().data()) + i * stride, &lifted[i], 12);
    SkinnedMeshRenderer::UploadClothResults(kept);
    EXPECT_GT(ExpectSilhouette(RunFrame(), lifted, made.bar.triangles), 150) << "the cloth's vertices drawn";
}
// The bar's bones under an Animator on "Rig": "Rig" > "Bone0" > "Bone1", the renderer on "Rig" >
// "Skinned". The controller lifts Bone0 by 0.25 and turns Bone1 by 90 degrees about z. Without a
// hierarchy the renderer has no bones of its own: they are the avatar skeleton's nodes, found by
// their paths' hashes, and the Animator writes none of the transforms. `steps`: the Animator's
// frames played.
void PlayBarRig(SkinnedBar& made, bool hierarchy, int steps = 1)
{
    GameObject* rig = MakeGameObject("Rig");
    const Vector3f lifted = made.bones[0]->GetPosition() + Vector3f(0, 0.25F, 0);
    made.bones[0]->SetParent(rig->GetTransform(), 0);
    made.renderer->GetTransform()->SetParent(rig->GetTransform(), 0);
    auto* animator = static_cast<Animator*>(AddComponentByClassName(*rig, "Animator", nullptr));
    auto* avatar = CreateObjectFromCode<Avatar>(kMemAnimation);
    // The avatar's reference pose is the rig's pose, as the data builder describes it.
    HumanDescription description;
    for (Transform* t : {rig->GetTransform(), made.bones[0], made.bones[1], made.renderer->GetTransform()})
    {
        SkeletonBone bone;
        bone.m_Name = t->GetGameObject()->GetName();
        bone.m_Position = t->GetLocalPosition();
        bone.m_Rotation = t->GetLocalRotation();
        bone.m_Scale = t->GetLocalScale();
        description.m_Skeleton.push_back(bone);
    }
    ASSERT_EQ(AvatarBuilder::BuildAvatar(*avatar, *rig, description, AvatarBuilder::kGeneric), "");
    if (!hierarchy)
    {
        // The stored flag is the only way to drop the hierarchy.
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToMemory(*animator, bytes, 0));
        bytes[34] = 0;
        ASSERT_TRUE(ReadObjectFromMemory(*animator, bytes, 0));
        ASSERT_FALSE(animator->GetHasTransformHierarchy());
        made.renderer->SetBones({});
        made.mesh->GetBoneNameHashes().assign({ComputeCRC32("Bone0"), ComputeCRC32("Bone0/Bone1")});
    }
    animator->SetAvatar(avatar);
    auto* controller = CreateObjectFromCode<CodeController>(kMemAnimation);
    const Quaternionf turn = AboutZ(90);
    controller->Build({{"Bone0", 1, {lifted.x, lifted.y, lifted.z, 0}, {lifted.x, lifted.y, lifted.z, 0}},
                       {"Bone0/Bone1", 2, {turn.x, turn.y, turn.z, turn.w}, {turn.x, turn.y, turn.z, turn.w}}});
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(animator->IsBound());
    Animator* list = animator;
    for (int step = 0; step < steps; ++step)
        AnimatorManager::UpdateAnimatorList(&list, 1, 0.5F, true, true);
}

// Baking takes the bone matrices from the Animator's skeleton pose: the rig without a hierarchy
// deforms the bar as the same rig with one, whose bones the Animator moved.
TEST_F(SkinnedMeshRendererTest, UnderAnAnimatorWithoutAHierarchyTheBarBakesAsTheRigWithOne)
{
    std::vector<Vector3f> positions[2];
    for (int rig = 0; rig < 2; ++rig)
    {
        SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
        PlayBarRig(made, rig == 0);
        if (rig == 0)
            ASSERT_NEAR(made.bones[0]->GetPosition().y, 0.25F, 1e-5F) << "the Animator moved the bones";
        Mesh* baked = CreateObjectFromCode<Mesh>();
        baked->Reset();
        baked->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        made.renderer->BakeMesh(*baked);
        positions[rig].resize(baked->GetVertexCount());
        baked->GetVertices(positions[rig].data());
    }
    ASSERT_EQ(positions[0].size(), positions[1].size());
    ASSERT_FALSE(positions[0].empty());
    EXPECT_NEAR(positions[0].back().y, 0.25F + 1.0F, 1e-5F) << "the far end is turned up";
    for (size_t i = 0; i < positions[0].size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(positions[1][i][axis], positions[0][i][axis], 1e-5F) << "vertex " << i << " axis " << axis;
}

// Before the Animator's first frame the bones come from the avatar's default pose placed where
// the Animator's game object is: the bar as it was built, wherever the rig has moved since.
TEST_F(SkinnedMeshRendererTest, BeforeTheFirstFrameTheBarBakesFromTheDefaultPoseAtTheRig)
{
    SkinnedBar made = MakeSkinnedBar(-1, 2, 0, false);
    PlayBarRig(made, false, 0);
    made.renderer->GetTransform()->GetParent()->SetPosition(Vector3f(0, 2, 0));
    Mesh* baked = CreateObjectFromCode<Mesh>();
    baked->Reset();
    baked->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    made.renderer->BakeMesh(*baked);
    std::vector<Vector3f> positions(baked->GetVertexCount());
    baked->GetVertices(positions.data());
    ASSERT_EQ(positions.size(), made.bar.positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(positions[i][axis], made.bar.positions[i][axis], 1e-5F) << "vertex " << i << " axis " << axis;
}

// Through the player loop the renderer without bones is skinned at draw and then by the animator
// module's skinning job: both frames equal those of the rig with a hierarchy.
TEST_F(SkinnedMeshDrawingTest, UnderAnAnimatorWithoutAHierarchyTheBarDrawsAsTheRigWithOne)
{
    std::vector<uint8_t> frames[2][2];
    for (int rig = 0; rig < 2; ++rig)
    {
        SkinnedBar made = MakeSkinnedBar(-1.5F, 2.5F, 0, false, m_Material);
        PlayBarRig(made, rig == 0);
        frames[rig][0] = RunFrame();
        frames[rig][1] = RunFrame();
        made.renderer->SetEnabled(false);
    }
    int lit = 0;
    for (size_t i = 0; i < frames[0][1].size(); i += 4)
        lit += frames[0][1][i] == 255 ? 1 : 0;
    EXPECT_GT(lit, 150) << "the rig with a hierarchy drew the bar";
    EXPECT_TRUE(frames[1][0] == frames[0][0]) << "skinned at draw";
    EXPECT_TRUE(frames[1][1] == frames[0][1]) << "skinned by the job";
}
} // namespace

