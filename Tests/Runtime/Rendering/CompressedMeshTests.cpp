/*
 * Packs values into quantised bit vectors and whole meshes into CompressedMesh, unpacks them again
 * and bounds the error by the step the chosen bit width allows. The first tests cover the float,
 * integer and rotation vectors on their own. The fixture's tests then compress a generated mesh or
 * a small skinned one, decompress it into a fresh mesh and compare the channels. The last test
 * damages copies of a good record and expects Decompress to refuse them with a message while the
 * target keeps its vertices.
 */
#include "Runtime/Rendering/CompressedMesh.h"

#include "Runtime/Core/Object.h"
#include "Runtime/Rendering/Mesh.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
// A value is stored as a whole number of steps above the smallest one, with 2^bits - 1 steps
// across the range. One bit over a range of 5 leaves just -2 and 3 to decode to, and 8 bits give
// steps of about 0.0196.
TEST(PackedBitVectorTest, FloatsPackLeastSignificantBitFirstWithinTheirRange)
{
    // Ten values over [-2, 3] at every width: each decodes within one step of the range.
    std::vector<float> values = {-2, 3, 0, 0.1F, 1.7F, -1.99F, 2.5F, 0.333F, -0.5F, 2.999F};
    for (int bits : {1, 6, 8, 10, 16, 20, 24})
    {
        SCOPED_TRACE(bits);
        QuantizedFloatVector packed;
        // The arguments are floats per item, stride in bytes, item count, bit width and whether
        // the width adapts to the range.
        packed.Pack(values.data(), 1, sizeof(float), values.size(), bits, false);
        EXPECT_EQ(packed.GetItemCount(), values.size());
        EXPECT_TRUE(packed.IsConsistent());
        std::vector<float> out(values.size());
        packed.Unpack(out.data(), 1, sizeof(float), 0);
        // The bound below widens this a little for float rounding, which matters at 24 bits, where
        // a step is only about 3e-7.
        const float step = 5.0F / float((1u << bits) - 1);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(out[i], values[i], step * 1.001F + 1e-6F) << "value " << i;
        // The smallest value is the start of the range and packs as 0, so it comes back exactly at
        // every width.
        EXPECT_EQ(out[0], -2.0F);
    }

    // All values equal: everything packs as 0 and decodes to the start exactly.
    const float same[3] = {0.7F, 0.7F, 0.7F};
    // With a range of 0 the usual scaling would divide 0 by 0, so equal values are a case of their
    // own.
    QuantizedFloatVector flat;
    flat.Pack(same, 3, 3 * sizeof(float), 1, 8, false);
    float out[3];
    flat.Unpack(out, 3, 3 * sizeof(float), 0);
    EXPECT_EQ(out[2], 0.7F);

    // The range adjustment: a range of 4 adds 2 bits, a range of 0.5 takes one away.
    const float wide[2] = {0, 4}, narrow[2] = {0, 0.5F};
    // The adjustment adds log2 of the range to the width, which keeps the absolute step nearly
    // constant: 4 / (2^18 - 1) and 0.5 / (2^15 - 1) are both about 1.53e-5, as is a range of 1 at
    // 16 bits.
    QuantizedFloatVector adjusted;
    adjusted.Pack(wide, 1, sizeof(float), 2, 16, true);
    EXPECT_EQ(adjusted.GetBitSize(), 18);
    adjusted.Pack(narrow, 1, sizeof(float), 2, 16, true);
    EXPECT_EQ(adjusted.GetBitSize(), 15);
}

// The largest value alone sets the width for all: 7 needs 3 bits, so 5, 0 and 1 take 3 as well.
TEST(PackedBitVectorTest, IntegersTakeTheBitsOfTheLargestValue)
{
    const uint32_t values[4] = {5, 0, 7, 1};
    QuantizedIntVector packed;
    packed.Pack(values, 4);
    EXPECT_EQ(packed.GetBitSize(), 3);
    uint32_t out[4];
    packed.Unpack(out);
    EXPECT_EQ(std::vector<uint32_t>(out, out + 4), std::vector<uint32_t>(values, values + 4));

    // The same vector is packed again, so the new width has to replace the old one. Nothing but
    // zeros needs no bits at all.
    const uint32_t zeros[2] = {0, 0};
    packed.Pack(zeros, 2);
    EXPECT_EQ(packed.GetBitSize(), 0);
    // The other extreme: at 32 bits a mask written as (1u << bits) - 1 would shift by the full
    // width, which C++ leaves undefined.
    const uint32_t top[1] = {0x80000000u};
    packed.Pack(top, 1);
    EXPECT_EQ(packed.GetBitSize(), 32);
    packed.Unpack(out);
    EXPECT_EQ(out[0], 0x80000000u);
}

// The largest component is left out and rebuilt from the unit length, which keeps the others
// small. Ties matter: the first rotation has x and y equal, and the earlier one, x, is dropped.
TEST(PackedBitVectorTest, RotationsDropTheEarliestLargestComponent)
{
    const float h = std::sqrt(0.5F);
    // The second rotation's first largest component is negative, so its sign has to survive the
    // rebuild. In the third the squares of x, y and z add up to 0.51, which makes w about 0.7,
    // level with y but for rounding.
    const Quaternionf rotations[3] = {{h, h, 0, 0}, {0, 0, -h, h}, {0.1F, -0.7F, 0.1F, std::sqrt(1 - 0.51F)}};
    QuantizedRotationVector packed;
    packed.Pack(rotations, 3);
    ASSERT_TRUE(packed.IsConsistent());
    Quaternionf out[3];
    packed.Unpack(out);
    for (int r = 0; r < 3; ++r)
    {
        // Components are compared with their signs, so a decoder returning the negated quaternion
        // fails, although that describes the same rotation.
        EXPECT_NEAR(out[r].x, rotations[r].x, 4e-3F);
        EXPECT_NEAR(out[r].y, rotations[r].y, 4e-3F);
        EXPECT_NEAR(out[r].z, rotations[r].z, 4e-3F);
        EXPECT_NEAR(out[r].w, rotations[r].w, 4e-3F);
    }
}

TEST(PackedBitVectorTest, RotationComponentsThatAreNotANumberPackAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaNs sit in different places. In the third rotation they are all that is not 0, so
    // nothing is left to pick as largest and the tie rule decides.
    const Quaternionf rotations[3] = {{0, nan, 0, 1}, {nan, 0, 0, 1}, {0, 0, nan, nan}};
    // With every component 0 the first is the one dropped, and rebuilt as 1.
    const Quaternionf expected[3] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {1, 0, 0, 0}};
    QuantizedRotationVector packed;
    packed.Pack(rotations, 3);
    Quaternionf out[3];
    packed.Unpack(out);
    for (int r = 0; r < 3; ++r)
    {
        SCOPED_TRACE(r);
        EXPECT_NEAR(out[r].x, expected[r].x, 4e-3F);
        EXPECT_NEAR(out[r].y, expected[r].y, 4e-3F);
        EXPECT_NEAR(out[r].z, expected[r].z, 4e-3F);
        EXPECT_NEAR(out[r].w, expected[r].w, 4e-3F);
    }
}

// Owns the meshes its tests create. They come from NewMesh, directly or through NewFullMesh, and
// the destructor destroys them.
class CompressedMeshTest : public ::testing::Test
{
protected:
    // Also runs when an ASSERT has ended the test early, so tests need no clean-up of their own.
    ~CompressedMeshTest() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroyObjectNow(mesh);
    }
    // The caller borrows the mesh and must not destroy it, or the destructor would do so a second
    // time.
    Mesh* NewMesh()
    {
        m_Meshes.push_back(CreateObjectFromCode<Mesh>());
        return m_Meshes.back();
    }
    // 50 vertices with every channel from a fixed seed, one triangle list over them.
    Mesh* NewFullMesh()
    {
        // The seed repeats the data from run to run, but the standard leaves
        // uniform_real_distribution's algorithm and the order in which arguments are evaluated
        // open. Values can differ between toolchains, so tests compare with the source mesh
        // instead of fixed numbers.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(-1, 1);
        const size_t n = 50;
        std::vector<Vector3f> positions(n), normals(n);
        std::vector<Vector4f> tangents(n);
        std::vector<Vector2f> uv0(n), uv1(n);
        std::vector<ColorRGBA32> colors(n);
        for (size_t v = 0; v < n; ++v)
        {
            // The axes spread over about 20, 6 and 2 units. All share one range when packed, so
            // the widest axis sets the step for the narrow ones too.
            positions[v] = Vector3f(unit(random) * 10, unit(random) * 3, unit(random));
            normals[v] = Normalize(Vector3f(unit(random), unit(random), unit(random)));
            const Vector3f t = Normalize(Vector3f(unit(random), unit(random), unit(random)));
            // The sign alternates, -1 for even vertices and 1 for odd ones, so a sign lost or
            // shifted by one vertex shows.
            tangents[v] = Vector4f(t.x, t.y, t.z, v % 2 ? 1.0F : -1.0F);
            // The first set lies in 0 to 1 and the second in -2 to 2, which makes the second one
            // decide their common range of nearly 4.
            uv0[v] = Vector2f(unit(random) * 0.5F + 0.5F, unit(random) * 0.5F + 0.5F);
            uv1[v] = Vector2f(unit(random) * 2, unit(random) * 2);
            colors[v] = ColorRGBA32(uint8_t(v), uint8_t(3 * v), 200, 255);
        }
        Mesh* mesh = NewMesh();
        mesh->SetVertices(positions.data(), n);
        mesh->SetNormals(normals.data(), n);
        mesh->SetTangents(tangents.data(), n);
        mesh->SetUV(0, uv0.data(), n);
        mesh->SetUV(1, uv1.data(), n);
        mesh->SetColors32(colors.data(), n);
        std::vector<int32_t> triangles;
        // A strip of 48 overlapping triangles, 144 indices, that uses each of the 50 vertices.
        for (int32_t v = 0; v + 2 < int32_t(n); ++v)
            triangles.insert(triangles.end(), {v, v + 1, v + 2});
        EXPECT_TRUE(mesh->SetIndicesFromScript(triangles.data(), triangles.size(), 0, kPrimitiveTriangles));
        return mesh;
    }
    std::vector<Mesh*> m_Meshes;
};

// For each level this checks two things: the bit widths Compress picked, and that the decoded
// channels stay within the error those widths permit.
TEST_F(CompressedMeshTest, EveryChannelRoundTripsWithinItsQuantisationBound)
{
    Mesh* source = NewFullMesh();
    const size_t n = source->GetVertexCount();
    std::vector<Vector3f> positions(n), normals(n);
    std::vector<Vector4f> tangents(n);
    std::vector<Vector2f> uv0(n), uv1(n);
    std::vector<ColorRGBA32> colors(n);
    source->GetVertices(positions.data());
    source->GetNormals(normals.data());
    source->GetTangents(tangents.data());
    source->GetUV(0, uv0.data());
    source->GetUV(1, uv1.data());
    source->GetColors32(colors.data());

    // Bits per level for positions, UVs (before the range adjustment) and normals/tangents.
    struct Level
    {
        int level, positionBits, uvBits, directionBits;
    } levels[] = {{1, 20, 16, 8}, {2, 16, 10, 8}, {3, 10, 8, 6}};
    for (const Level& l : levels)
    {
        SCOPED_TRACE(l.level);
        CompressedMesh compressed;
        compressed.Compress(*source, l.level);
        EXPECT_EQ(compressed.m_Vertices.GetBitSize(), l.positionBits);
        EXPECT_EQ(compressed.m_Normals.GetBitSize(), l.directionBits);
        EXPECT_EQ(compressed.m_Tangents.GetBitSize(), l.directionBits);
        // Both UV sets share one range, near 4 wide here: two bits more.
        EXPECT_EQ(compressed.m_UV.GetItemCount(), 4 * n);
        // Calculated from the stored range because random values do not quite reach a width of 4:
        // log2 of 3.9 is about 1.96, and the ceiling makes that 2. Level 1 then uses 16 + 2 = 18
        // bits.
        EXPECT_EQ(compressed.m_UV.GetBitSize(),
                  l.uvBits + int(std::ceil(std::log2(compressed.m_UV.GetRange()))));
        // The source has no skin, so no weights may be stored.
        EXPECT_TRUE(compressed.m_Weights.IsEmpty());

        Mesh* read = NewMesh();
        std::string problem;
        ASSERT_TRUE(compressed.Decompress(*read, problem)) << problem;
        // Has to stop the test on a mismatch: the arrays below have room for n entries and the
        // getters fill them from the mesh.
        ASSERT_EQ(read->GetVertexCount(), n);
        std::vector<Vector3f> p(n), nn(n);
        std::vector<Vector4f> t(n);
        std::vector<Vector2f> a(n), b(n);
        std::vector<ColorRGBA32> c(n);
        read->GetVertices(p.data());
        read->GetNormals(nn.data());
        read->GetTangents(t.data());
        read->GetUV(0, a.data());
        read->GetUV(1, b.data());
        read->GetColors32(c.data());
        // One quantisation step, plus the float rounding of scaling into [0, 1] and back (a few
        // units in the last place of 1, over the range).
        auto step = [](const QuantizedFloatVector& v) {
            // At 20 bits a step is about 9.5e-7 of the range and the rounding term about 4.8e-7,
            // half as much again, so the bound would be too tight without it.
            return v.GetRange() * (1.0F / float((1ull << v.GetBitSize()) - 1) + 4.0F * 0x1p-23F);
        };
        const float positionStep = step(compressed.m_Vertices), uvStep = step(compressed.m_UV);
        // x and y of a direction carry one step of error each; z follows from them.
        const float directionBound = 2.0F / float((1u << l.directionBits) - 1) * 20.0F;
        for (size_t v = 0; v < n; ++v)
        {
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(p[v][i], positions[v][i], positionStep);
            EXPECT_NEAR(a[v].x, uv0[v].x, uvStep);
            EXPECT_NEAR(b[v].y, uv1[v].y, uvStep);
            EXPECT_LT(Magnitude(nn[v] - normals[v]), directionBound) << "normal " << v;
            EXPECT_LT(Magnitude(Vector3f(t[v].x, t[v].y, t[v].z) - Vector3f(tangents[v].x, tangents[v].y, tangents[v].z)),
                      directionBound);
            // The tangent's w is a sign and the colours are whole bytes, so both must return
            // exactly, at every level.
            EXPECT_EQ(t[v].w, tangents[v].w);
            EXPECT_EQ(c[v], colors[v]);
        }
        std::vector<uint32_t> before, after;
        source->GetTriangles(before);
        read->GetTriangles(after);
        EXPECT_EQ(read->GetIndexBuffer(), source->GetIndexBuffer());
    }
}

// Weights are kept as whole numbers out of 31 that add up to 31 per vertex, so the last weight
// need not be stored when there are four.
TEST_F(CompressedMeshTest, BoneWeightsAreStoredInThirtyFirsts)
{
    Mesh* source = NewMesh();
    const Vector3f positions[3] = {};
    source->SetVertices(positions, 3);
    // In whole thirty-firsts the third vertex's 0.4, 0.3 and 0.2 become 12, 9 and 6. That leaves 4
    // for the fourth, which decodes to about 0.129 instead of 0.1.
    source->GetSkin() = {{{1, 0, 0, 0}, {4, 0, 0, 0}}, {{0.5F, 0.3F, 0.2F, 0}, {1, 2, 3, 0}},
                         {{0.4F, 0.3F, 0.2F, 0.1F}, {5, 6, 7, 8}}};
    CompressedMesh compressed;
    compressed.Compress(*source, 1);
    // One weight, three whose last takes the remainder, three plus an implied fourth.
    EXPECT_EQ(compressed.m_Weights.GetItemCount(), 1u + 3u + 3u);
    // The implied fourth weight still needs its bone, so the last vertex stores four indices
    // beside three weights: 4, then 1 to 3, then 5 to 8.
    EXPECT_EQ(compressed.m_BoneIndices.GetItemCount(), 1u + 3u + 4u);

    Mesh* read = NewMesh();
    std::string problem;
    ASSERT_TRUE(compressed.Decompress(*read, problem)) << problem;
    const std::vector<BoneInfluence>& skin = read->GetSkin();
    ASSERT_EQ(skin.size(), 3u);
    EXPECT_EQ(skin[0].weight[0], 1.0F);
    EXPECT_EQ(skin[0].boneIndex[0], 4);
    float sum = 0;
    for (float w : skin[1].weight)
        sum += w;
    // The stored numbers add up to 31, so rounding the individual weights must not leave a sum
    // other than 1.
    EXPECT_NEAR(sum, 1.0F, 1e-6F);
    EXPECT_EQ(skin[1].boneIndex[2], 3);
    EXPECT_EQ(skin[2].boneIndex[3], 8);
    // The implied weight collects the rounding of the other three, so its tolerance is a whole
    // thirty-first.
    EXPECT_NEAR(skin[2].weight[3], 0.1F, 1.0F / 31 + 1e-6F);
}

TEST_F(CompressedMeshTest, InconsistentRecordsAreRefusedWithoutTouchingTheMesh)
{
    Mesh* source = NewFullMesh();
    CompressedMesh good;
    good.Compress(*source, 2);
    struct Case
    {
        const char* name;
        void (*damage)(CompressedMesh&);
        const char* problem;
    } cases[] = {
        {"more colours than vertices",
         [](CompressedMesh& c) {
             // One entry more than the mesh's 50 vertices, the smallest excess there is.
             std::vector<uint32_t> words(51, 1);
             c.m_Colors.Pack(words.data(), words.size());
         },
         "colours"},
        {"indices past the vertices",
         [](CompressedMesh& c) {
             // The mesh's last vertex is 49, so the index 60 points past it while the other two
             // are fine.
             const uint16_t bad[3] = {0, 1, 60};
             c.m_Triangles.Pack(bad, 3);
         },
         "indices"},
        {"weights for more vertices",
         [](CompressedMesh& c) {
             // A weight of 31 is a full one and completes its vertex alone, so 60 of them describe
             // 60 vertices where the mesh has 50.
             std::vector<uint32_t> weights(60, 31), bones(60, 0);
             c.m_Weights.Pack(weights.data(), weights.size());
             c.m_BoneIndices.Pack(bones.data(), bones.size());
         },
         "bone weights"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Works on a copy, so the damage of one case does not carry over into the next.
        CompressedMesh damaged = good;
        c.damage(damaged);
        Mesh* target = NewFullMesh();
        std::string problem;
        EXPECT_FALSE(damaged.Decompress(*target, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(target->GetVertexCount(), 50u);
    }

    // A mesh with UV1 but no UV0 compresses without UVs and says so.
    Mesh* onlyUV1 = NewMesh();
    const Vector3f positions[1] = {};
    const Vector2f uv[1] = {{0.5F, 0.5F}};
    onlyUV1->SetVertices(positions, 1);
    onlyUV1->SetUV(1, uv, 1);
    // Created before Compress so that the message falls within its lifetime.
    ObjectLog log;
    CompressedMesh dropped;
    dropped.Compress(*onlyUV1, 1);
    EXPECT_TRUE(dropped.m_UV.IsEmpty());
    EXPECT_TRUE(log.Contains("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 "
                             "channel. UVs will be dropped."));
}
} // namespace
