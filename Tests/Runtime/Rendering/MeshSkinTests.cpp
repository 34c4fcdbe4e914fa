/*
 * Checks what a mesh derives from its bone weights, bind poses and blend shapes: influences for
 * one, two or four bones, the largest bone index, a box per bone and the vertex layout. The tests
 * build small meshes through the fixture, change them and read the derived data back, paying
 * attention to when a kept result must be made anew. The boxes are also compared with a plain
 * computation, bone by bone, on random data. The last tests write a mesh to bytes, read it into
 * another and wake it, to see which skin data is kept and how the shapes then apply.
 */
#include "Runtime/Rendering/Mesh.h"

#include "Runtime/Rendering/BlendShapeDeform.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Object.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
// Weights that no sum can turn into a usable share; the derived influences must not pass them on.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The bones default to 0 to 3, so an influence made from weights alone still names bone 3, even
// with weight 0. Several expected values of the largest bone index rest on this.
BoneInfluence Influence(float w0, float w1, float w2, float w3, int32_t b0 = 0, int32_t b1 = 1, int32_t b2 = 2,
                        int32_t b3 = 3)
{
    BoneInfluence influence;
    const float weights[4] = {w0, w1, w2, w3};
    const int32_t bones[4] = {b0, b1, b2, b3};
    for (int i = 0; i < 4; ++i)
    {
        influence.weight[i] = weights[i];
        influence.boneIndex[i] = bones[i];
    }
    return influence;
}

Matrix4x4f Translation(const Vector3f& by)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(by);
    return matrix;
}

// Compares within the few units of rounding that EXPECT_FLOAT_EQ allows, since the expected boxes
// may be computed by another route than the mesh's own.
void ExpectSameBox(const MinMaxAABB& actual, const MinMaxAABB& expected, const std::string& what)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_FLOAT_EQ(actual.m_Min[axis], expected.m_Min[axis]) << what << ", axis " << axis;
        EXPECT_FLOAT_EQ(actual.m_Max[axis], expected.m_Max[axis]) << what << ", axis " << axis;
    }
}

// Owns the meshes that its tests make and records the log for them.
class MeshSkinTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has ended the test early. The body comes before the members are
    // destroyed, so m_Log still exists while the meshes go.
    ~MeshSkinTest() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroyObjectNow(mesh);
    }
    Mesh* NewMesh(const std::vector<Vector3f>& positions)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        // The stored-data test looks for this name in the log.
        mesh->SetName("Skinned");
        m_Meshes.push_back(mesh);
        mesh->SetVertices(positions.data(), positions.size());
        return mesh;
    }
    // A unit quad with colours, all of its vertices on bone 0 (the other influences name bones 1 to 3 with weight 0),
    // and three bind poses.
    Mesh* NewBoneZeroQuad()
    {
        Mesh* mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        // The values do not matter. The colour channel is there because it is the one that changes
        // streams when the mesh becomes skinned.
        const ColorRGBA32 colours[4] = {};
        mesh->SetColors32(colours, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles));
        // One influence per vertex, as SetBoneWeights accepts no other length except zero.
        const std::vector<BoneInfluence> skin(4, Influence(1, 0, 0, 0));
        EXPECT_TRUE(mesh->SetBoneWeights(skin.data(), skin.size()));
        // Bone 0's pose is an offset with three different numbers, so a box made without the pose
        // or with mixed-up axes would show. There are three poses although the influences name
        // bone 3, which therefore has no box.
        const Matrix4x4f poses[3] = {Translation({1, 2, 3}), Translation({0, 0, 0}), Translation({0, 0, 0})};
        mesh->SetBindposes(poses, 3);
        return mesh;
    }
    std::vector<Mesh*> m_Meshes;
    ObjectLog m_Log;
};

// The two-bone form keeps the first two influences and divides their weights by their sum: 0.6 and
// 0.2 become 0.75 and 0.25. When that sum is not a finite number above 0, the first bone takes the
// whole weight.
TEST_F(MeshSkinTest, DerivedInfluencesAtOneTwoAndFourBones)
{
    // Weights in, two-bone weights out; indices are copied.
    const struct
    {
        const char* name;
        BoneInfluence in;
        // The weights expected in the two-bone form. In the overflow case each weight is a valid
        // float, but 3e38 + 3e38 is beyond the largest one, about 3.4e38, and becomes infinite.
        float w0, w1;
    } cases[] = {
        {"first two scaled to sum 1", Influence(0.6F, 0.2F, 0.2F, 0), 0.75F, 0.25F},
        {"one bone", Influence(1, 0, 0, 0, 5, 6, 7, 8), 1, 0},
        {"first two weigh 0", Influence(0, 0, 1, 0, 2, 1, 0, 3), 1, 0},
        {"first two sum below 0", Influence(-0.5F, 0.2F, 1, 0), 1, 0},
        {"NaN weight", Influence(kNaN, 0.5F, 0.5F, 0), 1, 0},
        {"infinite sum", Influence(kInfinity, 1, 0, 0), 1, 0},
        {"sum overflows", Influence(3e38F, 3e38F, 0, 0), 1, 0},
    };
    std::vector<BoneInfluence> skin;
    for (const auto& c : cases)
        skin.push_back(c.in);
    // One vertex per case, all at the origin: only their number matters, as it must equal the
    // number of influences.
    std::vector<Vector3f> positions(skin.size());
    Mesh* mesh = NewMesh(positions);
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), skin.size()));

    const auto* four = static_cast<const BoneInfluence*>(mesh->GetSkinInfluence(4));
    const auto* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluence(2));
    const auto* one = static_cast<const int32_t*>(mesh->GetSkinInfluence(1));
    ASSERT_NE(four, nullptr);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(one, nullptr);
    for (size_t v = 0; v < skin.size(); ++v)
    {
        const auto& c = cases[v];
        // The four-bone form is the input unchanged, without any scaling. The bytes are compared
        // because a NaN is not equal to itself.
        EXPECT_EQ(std::memcmp(&four[v], &c.in, sizeof(BoneInfluence)), 0) << c.name;
        EXPECT_FLOAT_EQ(two[v].weight[0], c.w0) << c.name;
        EXPECT_FLOAT_EQ(two[v].weight[1], c.w1) << c.name;
        EXPECT_EQ(two[v].boneIndex[0], c.in.boneIndex[0]) << c.name;
        EXPECT_EQ(two[v].boneIndex[1], c.in.boneIndex[1]) << c.name;
        // The one-bone form is the first index whatever the weights say: with all the weight on
        // the third influence, the vertex still follows the first bone.
        EXPECT_EQ(one[v], c.in.boneIndex[0]) << c.name;
    }
    for (int unsupported : {0, 3, 5, -1})
        EXPECT_EQ(mesh->GetSkinInfluence(unsupported), nullptr) << unsupported << " bones";

    // New weights are derived anew.
    const std::vector<BoneInfluence> other(skin.size(), Influence(0.1F, 0.3F, 0, 0, 4, 9));
    ASSERT_TRUE(mesh->SetBoneWeights(other.data(), other.size()));
    // The pointers are fetched again because the arrays behind the old ones may have been replaced
    // by the new weights.
    two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluence(2));
    one = static_cast<const int32_t*>(mesh->GetSkinInfluence(1));
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.25F);
    EXPECT_EQ(two[0].boneIndex[1], 9);
    EXPECT_EQ(one[0], 4);

    // Without weights there is nothing to skin with.
    ASSERT_TRUE(mesh->SetBoneWeights(nullptr, 0));
    for (int count : {1, 2, 4})
        EXPECT_EQ(mesh->GetSkinInfluence(count), nullptr) << count << " bones, no weights";
}

TEST_F(MeshSkinTest, ResizingTheVerticesResizesTheDerivedInfluences)
{
    Mesh* mesh = NewMesh({{0, 0, 0}, {1, 0, 0}});
    const BoneInfluence skin[2] = {Influence(0.5F, 0.5F, 0, 0), Influence(0.5F, 0.5F, 0, 0)};
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 2));
    // Both derived forms are requested before the resize, so that they exist with two entries. If
    // they did not follow the new vertex count, entry 4 below would lie past their end.
    ASSERT_NE(mesh->GetSkinInfluence(2), nullptr);
    ASSERT_NE(mesh->GetSkinInfluence(1), nullptr);
    const std::vector<Vector3f> more(5, Vector3f(1, 1, 1));
    mesh->SetVertices(more.data(), more.size());
    // Growing the vertices from two to five grows the weights with them.
    ASSERT_EQ(mesh->GetSkin().size(), 5u);
    // The new vertices weigh nothing yet; they follow their first bone.
    const auto* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluence(2));
    // The added influences have weights that sum to 0, so the rule for unusable sums applies: bone
    // 0, their first index, gets weight 1.
    EXPECT_FLOAT_EQ(two[4].weight[0], 1);
    EXPECT_FLOAT_EQ(two[4].weight[1], 0);
    EXPECT_EQ(static_cast<const int32_t*>(mesh->GetSkinInfluence(1))[4], 0);
}

// The weights play no part here: index 7 counts although its weight is 0. One negative index
// anywhere turns the whole result into the marker, even beside an index of 9.
TEST_F(MeshSkinTest, LargestBoneIndexCountsEveryIndexAndMarksNegativeOnes)
{
    const struct
    {
        const char* name;
        // Two influences for the two vertices, or none at all; any other number would be refused.
        std::vector<BoneInfluence> skin;
        int32_t expected;
    } cases[] = {
        {"no weights", {}, 0},
        {"an index of weight 0", {Influence(1, 0, 0, 0, 0, 0, 7, 0), Influence(1, 0, 0, 0, 2, 0, 0, 0)}, 7},
        {"all on bone 0", {Influence(1, 0, 0, 0, 0, 0, 0, 0), Influence(1, 0, 0, 0, 0, 0, 0, 0)}, 0},
        {"a negative index of weight 0",
         {Influence(1, 0, 0, 0, 3, 0, 0, -1), Influence(1, 0, 0, 0)},
         Mesh::kNegativeBoneIndex},
        {"a negative first bone",
         {Influence(1, 0, 0, 0, 0, 0, 0, 0), Influence(1, 0, 0, 0, -5, 9, 0, 0)},
         Mesh::kNegativeBoneIndex},
    };
    // One mesh serves all the cases, so an index kept from the case before would show as a wrong
    // result.
    Mesh* mesh = NewMesh({{0, 0, 0}, {1, 0, 0}});
    for (const auto& c : cases)
    {
        ASSERT_TRUE(mesh->SetBoneWeights(c.skin.data(), c.skin.size())) << c.name;
        EXPECT_EQ(mesh->GetMaxBoneIndex(), c.expected) << c.name;
    }
}

TEST_F(MeshSkinTest, WrongLengthWeightsAreRefusedAndTheOldOnesKept)
{
    Mesh* mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // The largest index, 4, is named only by the first vertex; the defaults of the other
    // influences reach 3.
    const BoneInfluence old[3] = {Influence(1, 0, 0, 0, 4), Influence(1, 0, 0, 0, 1), Influence(1, 0, 0, 0, 2)};
    ASSERT_TRUE(mesh->SetBoneWeights(old, 3));
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 4);
    // One influence too few and one too many for three vertices.
    for (size_t wrong : {size_t(2), size_t(4)})
    {
        // Bone 9 appears nowhere in the old weights, so even a partly applied replacement would
        // change the checks below.
        const std::vector<BoneInfluence> skin(wrong, Influence(1, 0, 0, 0, 9, 9, 9, 9));
        EXPECT_FALSE(mesh->SetBoneWeights(skin.data(), skin.size())) << wrong;
        EXPECT_TRUE(m_Log.Contains("Mesh.boneWeights is out of bounds. The "
                                   "supplied array needs to be the same "
                                   "size as the Mesh.vertices array."))
            << wrong;
        ASSERT_EQ(mesh->GetSkin().size(), 3u) << wrong;
        EXPECT_EQ(mesh->GetSkin()[0].boneIndex[0], 4) << wrong;
        EXPECT_EQ(mesh->GetMaxBoneIndex(), 4) << wrong;
        // The layouts are shared constants, so comparing their addresses tells which one was
        // chosen.
        EXPECT_EQ(&mesh->SelectStreamLayout(), &kSkinnedVertexStreamLayout) << wrong << ": still skinned";
    }
}

TEST_F(MeshSkinTest, WeightsSwitchTheVertexLayoutAndKeepTheVertices)
{
    Mesh* mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const Vector3f normals[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    mesh->SetNormals(normals, 3);
    const ColorRGBA32 colours[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    mesh->SetColors32(colours, 3);
    // Held by reference, so every later check sees the layout as it is at that moment.
    const VertexData& data = mesh->GetVertexData();
    // Reads a different value back from each channel. Changing the layout moves the vertex data
    // between streams, and a wrong offset or stride would mix up the channels.
    auto expectVertices = [&](const char* when) {
        Vector3f outPositions[3], outNormals[3];
        ColorRGBA32 outColours[3];
        mesh->GetVertices(outPositions);
        mesh->GetNormals(outNormals);
        mesh->GetColors32(outColours);
        EXPECT_EQ(outPositions[2], Vector3f(1, 1, 0)) << when;
        EXPECT_EQ(outNormals[1], Vector3f(0, 1, 0)) << when;
        EXPECT_EQ(outColours[2], ColorRGBA32(9, 10, 11, 12)) << when;
    };
    // Without a skin all the channels share stream 0, so stream 1 is empty.
    ASSERT_EQ(data.GetStream(1).channelMask, 0u);

    const std::vector<BoneInfluence> skin(3, Influence(1, 0, 0, 0));
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), skin.size()));
    EXPECT_NE(data.GetStream(0).channelMask & VertexChannelBit(kVertexChannelNormal), 0u);
    // With a skin the positions and normals, which skinning changes, stay in stream 0, and the
    // colours move to a stream of their own.
    EXPECT_EQ(data.GetStream(1).channelMask, VertexChannelBit(kVertexChannelColor));
    expectVertices("skinned");

    // Removing the weights joins the streams again, and the vertices have to survive the way back
    // too.
    ASSERT_TRUE(mesh->SetBoneWeights(nullptr, 0));
    EXPECT_EQ(data.GetStream(1).channelMask, 0u);
    EXPECT_TRUE(mesh->GetSkin().empty());
    expectVertices("unskinned again");

    // Blend shapes alone keep the skinned layout.
    BlendShapeVertex moved;
    moved.index = 1;
    // Writing into the blend-shape data directly does not rearrange the vertices;
    // UpdateVertexLayout has to follow.
    mesh->GetBlendShapeData().vertices.push_back(moved);
    mesh->UpdateVertexLayout();
    EXPECT_EQ(data.GetStream(1).channelMask, VertexChannelBit(kVertexChannelColor));
    // There are no weights left to remove, but the call chooses the layout again, and the shapes
    // must still count in that choice.
    ASSERT_TRUE(mesh->SetBoneWeights(nullptr, 0));
    EXPECT_EQ(data.GetStream(1).channelMask, VertexChannelBit(kVertexChannelColor));
    expectVertices("blend shapes only");
}

TEST_F(MeshSkinTest, BonesThatMoveNoVertexKeepEmptyBoxes)
{
    Mesh* mesh = NewBoneZeroQuad();
    // There is one box per bind pose, whatever bones the weights name: three boxes here, although
    // the influences reach bone 3.
    const std::vector<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
    ASSERT_EQ(boxes.size(), 3u);
    // Bone 0's bind pose moves the quad by (1, 2, 3).
    ExpectSameBox(boxes[0], MinMaxAABB({1, 2, 3}, {2, 3, 3}), "bone 0");
    for (size_t bone : {size_t(1), size_t(2)})
    {
        EXPECT_TRUE(boxes[bone].IsEmpty()) << bone;
        // An empty box is inverted, with its minimum above its maximum, which tells it from a box
        // of no size at the origin.
        EXPECT_GT(boxes[bone].m_Min.x, boxes[bone].m_Max.x) << bone;
    }
}

// A weighted influence whose index is below 0 or not below the number of poses has to be skipped;
// used as an index it would reach outside the boxes.
TEST_F(MeshSkinTest, InfluencesOutsideTheBindPosesGrowNoBox)
{
    // Weighted influences on bone -1 and on bone 2 of two bind poses; only bone 1 is real.
    Mesh* mesh = NewMesh({{0, 0, 0}, {4, 0, 0}});
    const BoneInfluence skin[2] = {Influence(0.5F, 0.5F, 0, 0, -1, 1, 0, 0), Influence(0.5F, 0.5F, 0, 0, 2, 1, 0, 0)};
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 2));
    // Default matrices leave the positions where they are, so bone 1's box is simply the span of
    // the two vertices.
    const Matrix4x4f poses[2] = {Matrix4x4f(), Matrix4x4f()};
    mesh->SetBindposes(poses, 2);
    const std::vector<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].IsEmpty());
    ExpectSameBox(boxes[1], MinMaxAABB({0, 0, 0}, {4, 0, 0}), "bone 1");

    BlendShapeVertex moved;
    moved.index = 0;
    moved.vertex = Vector3f(0, 1, 0);
    mesh->GetBlendShapeData().vertices.push_back(moved);
    // Going from two poses to one changes the number of boxes, so they are made again here even
    // though nothing else drops them. Now a blend shape takes part, and the check of the index has
    // to hold for it too.
    mesh->SetBindposes(poses, 1);
    const std::vector<MinMaxAABB>& shaped = mesh->GetCachedBonesBounds();
    ASSERT_EQ(shaped.size(), 1u);
    EXPECT_TRUE(shaped[0].IsEmpty()) << "bones 1 and 2 and -1 are all outside one bind pose";
}

TEST_F(MeshSkinTest, BoxesLastUntilPositionsIndicesOrTheSkinChange)
{
    // After the boxes (and the largest bone index) are made, new bind poses of the same count leave them as they are (a
    // new pose sets no flag); an operation that drops them shows the new poses' boxes next time.
    const struct
    {
        const char* name;
        // A plain function pointer: the lambdas capture nothing and reach the mesh only through
        // their argument.
        void (*change)(Mesh&);
        // True when the operation must make the mesh compute its boxes again.
        bool drops;
    } cases[] = {
        {"colours",
         [](Mesh& m) {
             const ColorRGBA32 c[4] = {{9, 9, 9, 9}};
             m.SetColors32(c, 4);
         },
         false},
        {"normals",
         [](Mesh& m) {
             const Vector3f n[4] = {};
             m.SetNormals(n, 4);
         },
         false},
        {"uvs",
         [](Mesh& m) {
             const Vector2f uv[4] = {};
             m.SetUV(0, uv, 4);
         },
         false},
        {"bind poses", [](Mesh& m) { m.SetBindposes(m.GetBindPose().data(), m.GetBindPose().size()); }, false},
        {"vertex move",
         [](Mesh& m) {
             // Only the last corner moves, to z = 5. The test looks at the x of the box, which
             // shows whether the new poses were used.
             const Vector3f p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 5}};
             m.SetVertices(p, 4);
         },
         true},
        {"indices",
         [](Mesh& m) {
             const int32_t t[3] = {0, 1, 2};
             m.SetIndicesFromScript(t, 3, 0, kPrimitiveTriangles);
         },
         true},
        {"bone weights",
         [](Mesh& m) {
             // A copy, so that the array passed in is not the one being replaced by the call.
             const std::vector<BoneInfluence> s = m.GetSkin();
             m.SetBoneWeights(s.data(), 4);
         },
         true},
        {"refused bone weights", [](Mesh& m) { m.SetBoneWeights(m.GetSkin().data(), 3); }, true},
        {"upload", [](Mesh& m) { m.UploadMeshData(false); }, true},
        {"clear", [](Mesh& m) { m.Clear(false); }, true},
        {"copy",
         [](Mesh& m) {
             // A mesh without a skin as the source. It is made and destroyed here, as the lambda
             // cannot reach the fixture's list.
             Mesh* plain = CreateObjectFromCode<Mesh>();
             const Vector3f p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
             plain->SetVertices(p, 4);
             m.CopyTransformed(*plain, Matrix4x4f());
             DestroyObjectNow(plain);
         },
         true},
    };
    for (const auto& c : cases)
    {
        Mesh* mesh = NewBoneZeroQuad();
        // Copied by value, because the mesh may rebuild the vector behind the reference. The call
        // also makes the mesh compute its boxes, which the rest of the case depends on.
        const MinMaxAABB before = mesh->GetCachedBonesBounds()[0];
        ASSERT_EQ(mesh->GetMaxBoneIndex(), 3);
        const Matrix4x4f moved[3] = {Translation({10, 0, 0}), Translation({0, 0, 0}), Translation({0, 0, 0})};
        // The count stays at three, so the kept boxes stay too. From here bone 0's minimum x tells
        // the two apart: 1 from the old pose, 10 from the new one.
        mesh->SetBindposes(moved, 3);
        c.change(*mesh);
        const std::vector<MinMaxAABB>& after = mesh->GetCachedBonesBounds();
        ASSERT_EQ(after.size(), 3u) << c.name;
        if (c.drops)
            EXPECT_NE(after[0].m_Min.x, before.m_Min.x) << c.name << " drops the boxes";
        else
            ExpectSameBox(after[0], before, std::string(c.name) + " keeps the boxes");
        // Clearing removes the weights, and the largest index then falls back to 0. Otherwise bone
        // 3 is still named by the default influences.
        EXPECT_EQ(mesh->GetMaxBoneIndex(), mesh->GetSkin().empty() ? 0 : 3) << c.name;
    }
}

// The boxes from the definition, spelled out bone by bone: a vertex a bone moves (weight above 0) counts with the low
// and high corner of its position and of its position plus each offset the shapes give it, both taken into the bone's
// bind-pose space.
std::vector<MinMaxAABB> BoxesByDefinition(const std::vector<Matrix4x4f>& poses, const std::vector<Vector3f>& positions,
                                          const std::vector<BoneInfluence>& skin,
                                          const std::vector<BlendShapeVertex>& shapes)
{
    // The boxes start empty, so a bone that moves no vertex keeps an empty one.
    std::vector<MinMaxAABB> boxes(poses.size());
    for (size_t bone = 0; bone < poses.size(); ++bone)
        for (size_t v = 0; v < positions.size(); ++v)
        {
            // A bone named by several of a vertex's influences counts once, as soon as one of them
            // weighs more than 0.
            bool moves = false;
            for (int i = 0; i < 4; ++i)
                moves |= skin[v].boneIndex[i] == static_cast<int32_t>(bone) && skin[v].weight[i] > 0;
            if (!moves)
                continue;
            // Each offset is applied to the original position and not to the sum of the others. A
            // coordinate of 1 with offsets of 0.5 and -2 gives low = -1 and high = 1.5.
            Vector3f low = positions[v], high = positions[v];
            for (const BlendShapeVertex& shape : shapes)
                if (shape.index == v)
                    for (int axis = 0; axis < 3; ++axis)
                    {
                        low[axis] = std::min(low[axis], positions[v][axis] + shape.vertex[axis]);
                        high[axis] = std::max(high[axis], positions[v][axis] + shape.vertex[axis]);
                    }
            // Only these two corners go through the pose, not all eight of the vertex's box, and
            // the mesh's result has to agree with that under a rotated pose as well.
            boxes[bone].Encapsulate(poses[bone].MultiplyPoint3(low));
            boxes[bone].Encapsulate(poses[bone].MultiplyPoint3(high));
        }
    return boxes;
}

TEST_F(MeshSkinTest, BoxesWithAndWithoutBlendShapesMatchTheirDefinition)
{
    // A fixed seed, so that a failure can be repeated with the same numbers.
    std::mt19937 random(101);
    std::uniform_real_distribution<float> coordinate(-2, 2);
    // Both ends are included: indices 0 to 5 for five poses, so some influences have no box to
    // grow.
    std::uniform_int_distribution<int> bone(0, 5);
    std::uniform_int_distribution<int> weightless(0, 3);
    constexpr size_t kVertices = 60, kBones = 5;
    std::vector<Vector3f> positions(kVertices);
    std::vector<BoneInfluence> skin(kVertices);
    for (size_t v = 0; v < kVertices; ++v)
    {
        positions[v] = Vector3f(coordinate(random), coordinate(random), coordinate(random));
        // Bone 5 is past the bind poses; some influences weigh 0.
        for (int i = 0; i < 4; ++i)
        {
            skin[v].boneIndex[i] = bone(random);
            // About a quarter of the weights are 0. The rest need not sum to 1, since the boxes
            // only ask whether a weight is above 0.
            skin[v].weight[i] = weightless(random) == 0 ? 0 : 0.25F;
        }
    }
    std::vector<Matrix4x4f> poses(kBones);
    // Each pose has its own offset and turn, and a scale that differs by axis, so using the pose
    // of a neighbouring bone or leaving out part of it would show.
    for (size_t b = 0; b < kBones; ++b)
        poses[b].SetTRS(Vector3f(coordinate(random), coordinate(random), coordinate(random)),
                        AxisAngleToQuaternion(Normalize(Vector3f(1, 2, float(b))), 0.4F * float(b)),
                        Vector3f(1, 1.5F, 0.5F));
    // Two frames' worth of offsets: some vertices moved twice, some not at all.
    std::vector<BlendShapeVertex> shapes;
    for (int frame = 0; frame < 2; ++frame)
        for (uint32_t v = 0; v < kVertices; v += 2 + frame)
        {
            BlendShapeVertex moved;
            moved.index = v;
            moved.vertex = Vector3f(coordinate(random), coordinate(random), coordinate(random));
            shapes.push_back(moved);
        }

    for (bool shaped : {false, true})
    {
        const char* what = shaped ? "with shapes" : "without shapes";
        Mesh* mesh = NewMesh(positions);
        if (shaped)
        {
            // The shapes are in place before the weights and poses are set, so the first boxes
            // computed already include them.
            mesh->GetBlendShapeData().vertices = shapes;
            mesh->UpdateVertexLayout();
        }
        ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), skin.size()));
        mesh->SetBindposes(poses.data(), poses.size());
        // The plain computation gets the same inputs, with an empty list of shapes when the mesh
        // has none.
        const std::vector<MinMaxAABB> expected =
            BoxesByDefinition(poses, positions, skin, shaped ? shapes : std::vector<BlendShapeVertex>());
        const std::vector<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
        ASSERT_EQ(boxes.size(), kBones) << what;
        for (size_t b = 0; b < kBones; ++b)
            ExpectSameBox(boxes[b], expected[b], std::string(what) + ", bone " + std::to_string(b));
    }
}
// A blend shape of one frame at full weight 100 moving the given vertex of the quad, then a
// second channel of two frames with equal full weights.
void AddShapes(Mesh& mesh, uint32_t movedVertex)
{
    BlendShapeData& data = mesh.GetBlendShapeData();
    BlendShapeVertex moved;
    moved.index = movedVertex;
    moved.vertex = Vector3f(0, 0, 1);
    // Three shape vertices, each lifting one vertex by 1 along z: the given one, then vertex 0,
    // then vertex 1.
    data.vertices.assign(3, moved);
    data.vertices[1].index = 0;
    data.vertices[2].index = 1;
    // Each shape is one frame and owns the shape vertex of the same number.
    data.shapes.resize(3);
    data.shapes[0].vertexCount = 1;
    for (uint32_t s = 1; s < 3; ++s)
    {
        data.shapes[s].firstVertex = s;
        data.shapes[s].vertexCount = 1;
    }
    // One full weight per shape: 100 for the single frame of the first channel, 50 for both frames
    // of the second.
    data.fullWeights = {100, 50, 50};
    MeshBlendShapeChannel channel;
    channel.name = "Lift";
    channel.frameCount = 1;
    data.channels.push_back(channel);
    // The list holds its own copy of the first channel, so the object is reused for the second.
    // That one starts at shape 1 and takes two, so it covers shapes 1 and 2.
    channel.name = "Level";
    channel.frameIndex = 1;
    channel.frameCount = 2;
    data.channels.push_back(channel);
    // The shapes were written straight into the data, so the layout has to be brought up to date
    // by hand.
    mesh.UpdateVertexLayout();
}

// One way of spoiling a mesh before it is stored, with the outcome after reading. A null message
// means that nothing about the mesh may be logged.
struct StoredSkinCase
{
    const char* name;
    void (*damage)(Mesh& mesh);
    // What the log says and what the read mesh keeps.
    const char* message;
    // Weights and shapes are judged apart: dropping one does not drop the other.
    bool keepsWeights, keepsShapes;
};

TEST_F(MeshSkinTest, StoredSkinDataThatDoesNotFitIsDroppedAndTheGeometryKept)
{
    // Each message carries the numbers of the damage. A channel that starts at frame 1 with three
    // frames ends at 3, while the last shape is 2; a shape that starts at shape vertex 2 with two
    // of them also ends at 3, again one too far.
    const StoredSkinCase cases[] = {
        {"fitting data", [](Mesh&) {}, nullptr, true, true},
        {"two bone weights for four vertices", [](Mesh& m) { m.GetSkin().resize(2); },
         "its 2 bone weights do not match its 4 vertices and were dropped", false, true},
        {"a shape vertex at the vertex count", [](Mesh& m) { m.GetBlendShapeData().vertices[0].index = 4; },
         "its blend shapes were dropped (blend-shape vertex 0 moves vertex 4 of 4)", true, false},
        {"a channel past the shapes", [](Mesh& m) { m.GetBlendShapeData().channels[1].frameCount = 3; },
         "its blend shapes were dropped (blend-shape channel 1 ('Level') names frames 1 to 3 of 3)", true, false},
        {"a shape past the shape vertices", [](Mesh& m) { m.GetBlendShapeData().shapes[2].vertexCount = 2; },
         "its blend shapes were dropped (blend shape 2 names shape vertices 2 to 3 of 3)", true, false},
        {"both",
         [](Mesh& m) {
             // Both kinds of damage end up in a single message, the weights first and the shapes
             // after the semicolon.
             m.GetSkin().resize(2);
             m.GetBlendShapeData().vertices[0].index = 4;
         },
         "its 2 bone weights do not match its 4 vertices and were dropped; its blend shapes were dropped "
         "(blend-shape vertex 0 moves vertex 4 of 4)",
         false, false},
        {"a full weight missing", [](Mesh& m) { m.GetBlendShapeData().fullWeights.pop_back(); },
         "its blend shapes were dropped (it has 2 full weights for 3 blend shapes)", true, false},
    };
    for (const StoredSkinCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* source = NewBoneZeroQuad();
        // Vertex 3 is the last of the quad, so the undamaged case sits just inside the limit and
        // the damaged index of 4 just outside it.
        AddShapes(*source, 3);
        // The damage goes directly into the arrays, since a setter such as SetBoneWeights would
        // refuse a wrong length.
        c.damage(*source);
        const std::vector<uint8_t> bytes = WriteObject(*source);

        // Starts without vertices, so whatever it has afterwards came from the stored bytes.
        Mesh* read = NewMesh({});
        // A log of its own for each case, so that a message from an earlier case cannot satisfy
        // the checks.
        ObjectLog log;
        ASSERT_TRUE(ReadObject(*read, bytes));
        // Waking the mesh completes the load; the log and the data are looked at only after it.
        read->AwakeAfterLoad(0);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains("The mesh 'Skinned' of instance ID")) << log.Console();
            EXPECT_TRUE(log.Contains(c.message)) << log.Console();
        }
        else
            EXPECT_FALSE(log.Contains("The mesh")) << log.Console();
        // The vertices, triangles and bind poses survive every kind of damage, even when the
        // weights that use the poses are gone.
        EXPECT_EQ(read->GetVertexCount(), 4u);
        std::vector<uint32_t> triangles;
        read->GetTriangles(triangles);
        EXPECT_EQ(triangles.size(), 6u);
        EXPECT_EQ(read->GetBindPose().size(), 3u);
        EXPECT_EQ(read->GetSkin().size(), c.keepsWeights ? 4u : 0u);
        // The derived influences must agree with the weights: present when those were kept, null
        // when they were dropped.
        EXPECT_EQ(read->GetSkinInfluence(4) != nullptr, c.keepsWeights);
        EXPECT_EQ(read->GetBlendShapeChannelCount(), c.keepsShapes ? 2 : 0);
        // With neither weights nor shapes the colours go back into the one stream.
        EXPECT_EQ(read->GetVertexData().GetStream(1).channelMask,
                  c.keepsWeights || c.keepsShapes ? VertexChannelBit(kVertexChannelColor) : 0u);
    }
}

// Two frames with the same full weight are 50 - 50 = 0 apart. Blending between them by dividing by
// that distance would give a position that is not finite.
TEST_F(MeshSkinTest, StoredFramesOfEqualFullWeightLoadAndApplyFinitely)
{
    Mesh* source = NewMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    AddShapes(*source, 3);
    Mesh* read = NewMesh({});
    ASSERT_TRUE(ReadObject(*read, WriteObject(*source)));
    read->AwakeAfterLoad(0);
    ASSERT_EQ(read->GetBlendShapeChannelCount(), 2);

    // The "Level" channel's frames both apply fully at 50: at 50 the first of them moves vertex
    // 0 whole; at 25 it moves half.
    for (float weight : {50.0F, 25.0F})
    {
        // Read afresh for each weight, because the shapes are added to these positions in place.
        std::vector<Vector3f> positions(4);
        read->GetVertices(positions.data());
        BlendShapeVertices target;
        // The target is raw memory with a stride. Here it holds positions alone, so the stride is
        // the size of one vector.
        target.vertices = reinterpret_cast<uint8_t*>(positions.data());
        target.vertexCount = 4;
        target.stride = sizeof(Vector3f);
        // One weight per channel: Lift stays at 0, so vertex 3 is not moved, and Level gets the
        // tested weight.
        const float weights[2] = {0, weight};
        ApplyActiveBlendShapes(read->GetBlendShapeData(), weights, 2, target);
        // Below its full weight the first frame applies in proportion: 50 / 50 lifts vertex 0 by
        // 1, and 25 / 50 lifts it by 0.5.
        EXPECT_EQ(positions[0], Vector3f(0, 0, weight / 50)) << weight;
        // Vertex 1 is moved only by the second frame, which has no share in the result at either
        // weight.
        EXPECT_EQ(positions[1], Vector3f(1, 0, 0)) << weight;
    }
}
} // namespace
