/*
 * Runs the skinning kernels for one, two and four bones per vertex, with positions alone, with
 * normals, and with normals and tangents. A table describes the kernels, MakeFixture generates
 * bones, vertices and influences, and SkinFixture both calls a kernel and computes the same result
 * through GLM. The first test walks the whole table and also watches for writes past the end. The
 * later ones call kernels directly on small or exact inputs to pin down weights, translation and
 * rounding.
 */
#include "Runtime/Core/Math/SkinningKernels.h"

#include "Tests/Runtime/Core/Math/GuardedBuffer.h"
#include "Tests/Runtime/Core/Math/MathTestSupport.h"

#include <vector>

using namespace mathtest;

namespace
{
constexpr int kBoneCount = 12;

// The values are the floats per vertex and serve as strides: 3 for a position, 3 more for a
// normal, and 4 more for a tangent with its w.
enum Channels
{
    kPositions = 3,
    kWithNormals = 6,
    kWithTangents = 10,
};

// Only the pointer that matches bones is set. SkinFixture::Run picks the pointer by that number,
// so a row whose count and pointer disagree would call null.
struct Kernel
{
    const char* name;
    int bones;
    Channels floats; // per vertex
    void (*skin1)(const Matrix4x4f*, const void*, const void*, const int32_t*, void*);
    void (*skin2)(const Matrix4x4f*, const void*, const void*, const BoneInfluence2*, void*);
    void (*skin4)(const Matrix4x4f*, const void*, const void*, const BoneInfluence*, void*);
};

const Kernel kKernels[] = {
    {"SkinPosition1Bone", 1, kPositions, &SkinPosition1Bone, nullptr, nullptr},
    {"SkinPositionNormal1Bone", 1, kWithNormals, &SkinPositionNormal1Bone, nullptr, nullptr},
    {"SkinPositionNormalTangent1Bone", 1, kWithTangents, &SkinPositionNormalTangent1Bone, nullptr, nullptr},
    {"SkinPosition2Bones", 2, kPositions, nullptr, &SkinPosition2Bones, nullptr},
    {"SkinPositionNormal2Bones", 2, kWithNormals, nullptr, &SkinPositionNormal2Bones, nullptr},
    {"SkinPositionNormalTangent2Bones", 2, kWithTangents, nullptr, &SkinPositionNormalTangent2Bones, nullptr},
    {"SkinPosition4Bones", 4, kPositions, nullptr, nullptr, &SkinPosition4Bones},
    {"SkinPositionNormal4Bones", 4, kWithNormals, nullptr, nullptr, &SkinPositionNormal4Bones},
    {"SkinPositionNormalTangent4Bones", 4, kWithTangents, nullptr, nullptr, &SkinPositionNormalTangent4Bones},
};

// A mesh's skin input in the kernels' layouts, with each vertex's influences kept as
// (index, weight) pairs for the reference.
struct SkinFixture
{
    std::vector<Matrix4x4f> bones;
    // Vertices are tightly packed with the stride given to MakeFixture, so a fixture suits only
    // kernels with the same floats per vertex.
    std::vector<float> vertices;
    // All three influence lists are filled for every vertex, so one fixture serves any bone count.
    std::vector<int32_t> oneBone;
    std::vector<BoneInfluence2> twoBones;
    std::vector<BoneInfluence> fourBones;

    void Run(const Kernel& kernel, const void* source, size_t vertexCount, void* destination) const
    {
        // The kernels take no vertex count, only a pointer one past the last float: 257 vertices
        // of 10 floats end at 2570.
        const void* end = static_cast<const float*>(source) + vertexCount * kernel.floats;
        if (kernel.bones == 1)
            kernel.skin1(bones.data(), source, end, oneBone.data(), destination);
        else if (kernel.bones == 2)
            kernel.skin2(bones.data(), source, end, twoBones.data(), destination);
        else
            kernel.skin4(bones.data(), source, end, fourBones.data(), destination);
    }

    // GLM: blend the matrices, then transform.
    std::vector<float> Reference(const Kernel& kernel, size_t vertexCount) const
    {
        std::vector<float> out(vertexCount * kernel.floats);
        for (size_t v = 0; v < vertexCount; ++v)
        {
            glm::mat4 s;
            if (kernel.bones == 1)
                s = ToGlm(bones[oneBone[v]]);
            else if (kernel.bones == 2)
                s = ToGlm(bones[twoBones[v].boneIndex[0]]) * twoBones[v].weight[0] +
                    ToGlm(bones[twoBones[v].boneIndex[1]]) * twoBones[v].weight[1];
            else
                s = ToGlm(bones[fourBones[v].boneIndex[0]]) * fourBones[v].weight[0] +
                    ToGlm(bones[fourBones[v].boneIndex[1]]) * fourBones[v].weight[1] +
                    ToGlm(bones[fourBones[v].boneIndex[2]]) * fourBones[v].weight[2] +
                    ToGlm(bones[fourBones[v].boneIndex[3]]) * fourBones[v].weight[3];
            // The input comes from the fixture's own copy, so the reference does not depend on the
            // buffer passed to Run.
            const float* in = vertices.data() + v * kernel.floats;
            float* o = out.data() + v * kernel.floats;
            // w = 1 lets the translation act on the position. Normals and tangents go through the
            // 3x3 part, which drops it, and are not normalised afterwards.
            glm::vec4 p = s * glm::vec4(in[0], in[1], in[2], 1.0F);
            o[0] = p.x, o[1] = p.y, o[2] = p.z;
            if (kernel.floats >= kWithNormals)
            {
                glm::vec3 n = glm::mat3(s) * glm::vec3(in[3], in[4], in[5]);
                o[3] = n.x, o[4] = n.y, o[5] = n.z;
            }
            if (kernel.floats == kWithTangents)
            {
                glm::vec3 t = glm::mat3(s) * glm::vec3(in[6], in[7], in[8]);
                o[6] = t.x, o[7] = t.y, o[8] = t.z, o[9] = in[9];
            }
        }
        return out;
    }
};

SkinFixture MakeFixture(size_t vertexCount, int floatsPerVertex)
{
    // The seed is fixed, so the same arguments build the same fixture on each call.
    CaseGenerator cases(7U);
    SkinFixture f;
    f.bones.resize(kBoneCount);
    for (Matrix4x4f& bone : f.bones)
        bone = cases.WellConditionedAffine();
    f.vertices.resize(vertexCount * floatsPerVertex);
    for (float& value : f.vertices)
        value = cases.Uniform(-3.0F, 3.0F);
    for (size_t v = 0; v < vertexCount; ++v)
    {
        // The tangent's w is set to 1 or -1 in turn, replacing the random value written above.
        if (floatsPerVertex == kWithTangents)
            f.vertices[v * floatsPerVertex + 9] = v % 2 == 0 ? 1.0F : -1.0F;
        // The upper limit of 11.99 is cut to 11 by the cast, so the index stays within the 12
        // bones. The same bone may be drawn more than once for a vertex.
        auto bone = [&] { return static_cast<int32_t>(cases.Uniform(0.0F, kBoneCount - 0.01F)); };
        f.oneBone.push_back(bone());
        float w = cases.Uniform(0.0F, 1.0F);
        f.twoBones.push_back({{w, 1.0F - w}, {bone(), bone()}});
        // The three limits add up to 1, so the fourth weight, which takes the rest, does not go
        // below zero by more than rounding.
        float w0 = cases.Uniform(0.0F, 0.5F), w1 = cases.Uniform(0.0F, 0.3F), w2 = cases.Uniform(0.0F, 0.2F);
        f.fourBones.push_back({{w0, w1, w2, 1.0F - w0 - w1 - w2}, {bone(), bone(), bone(), bone()}});
    }
    return f;
}
} // namespace

// Positions reach about 40 in size (translations up to 10, scales up to 2, inputs up to 3);
// the kernel and GLM blend and transform in the same order, so only contraction or the
// order inside a product could separate them: 1e-6 relative.
TEST(SkinningKernels, EveryKernelMatchesTheGlmBlendAndWritesNoFurther)
{
    for (const Kernel& kernel : kKernels)
    {
        for (size_t vertexCount : {size_t(1), size_t(2), size_t(257)})
        {
            SkinFixture f = MakeFixture(vertexCount, kernel.floats);
            size_t bytes = vertexCount * kernel.floats * sizeof(float);
            // Exact-size source (reads past it are caught under the sanitizer) and a
            // destination followed by guard bytes.
            GuardedBuffer source(bytes);
            std::memcpy(source.Data(), f.vertices.data(), bytes);
            GuardedBuffer destination(bytes);
            f.Run(kernel, source.Data(), vertexCount, destination.Data());

            EXPECT_TRUE(destination.GuardIntact()) << kernel.name << " " << vertexCount;
            std::vector<float> expected = f.Reference(kernel, vertexCount);
            EXPECT_TRUE(ElementsNear(destination.As<float>(), expected.data(), int(expected.size()), 1e-6))
                << kernel.name << " " << vertexCount;

            // In place gives the same result.
            f.Run(kernel, source.Data(), vertexCount, source.Data());
            // The in-place run overwrites the source, so it has to come after the run between
            // separate buffers that it is compared with. memcmp asks for identical bits, not just
            // close values.
            EXPECT_EQ(std::memcmp(source.Data(), destination.Data(), bytes), 0) << kernel.name;
            EXPECT_TRUE(source.GuardIntact()) << kernel.name;
        }
    }
}

TEST(SkinningKernels, WeightsAreUsedAsStored)
{
    Matrix4x4f bones[2];
    bones[0].SetTRS(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.5F, 0.2F, 0.1F)), Vector3f(1, 1, 1));
    // With an identity bone, the results below depend on the weights alone.
    bones[1].SetIdentity();
    float vertex[10] = {2, 4, 6, 0, 1, 0, 1, 0, 0, -1};

    // A one-bone vertex has no weight: the full matrix applies even where a weight field
    // of another record would read 0.5.
    int32_t one[2] = {0, 0x3F000000}; // the second word is 0.5f as bits
    float skinnedOne[3];
    // The end pointer stops after three floats, so the kernel sees a single position and the rest
    // of the array is not part of its input.
    SkinPosition1Bone(bones, vertex, vertex + 3, one, skinnedOne);
    EXPECT_TRUE(VectorNear(Vector3f(skinnedOne), ToGlm(bones[0].MultiplyPoint3(Vector3f(2, 4, 6))), 1e-6));

    // Weights 0.25 and 0.25 on identity bones halve positions, normals and tangents alike.
    BoneInfluence2 quarter = {{0.25F, 0.25F}, {1, 1}};
    float skinnedTwo[10];
    // The blended matrix is 0.25 + 0.25 = 0.5 times the identity, so the position (2, 4, 6)
    // becomes (1, 2, 3). These values are exact in binary, which allows EXPECT_EQ. The tangent's w
    // stays -1 because it is copied, not transformed.
    SkinPositionNormalTangent2Bones(bones, vertex, vertex + 10, &quarter, skinnedTwo);
    const float halved[10] = {1, 2, 3, 0, 0.5F, 0, 0.5F, 0, 0, -1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(skinnedTwo[i], halved[i]) << i;

    // Four bones with weights summing to 2 double the result; tangent w passes unchanged.
    alignas(16) BoneInfluence doubled = {{0.5F, 0.5F, 0.5F, 0.5F}, {1, 1, 1, 1}};
    float skinnedFour[10];
    SkinPositionNormalTangent4Bones(bones, vertex, vertex + 10, &doubled, skinnedFour);
    const float twice[10] = {4, 8, 12, 0, 2, 0, 2, 0, 0, -1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(skinnedFour[i], twice[i]) << i;
}

TEST(SkinningKernels, NormalsAndTangentsIgnoreTranslationAndAreNotRenormalised)
{
    Matrix4x4f bone;
    bone.SetTRS(Vector3f(100, 200, 300), Quaternionf::identity(), Vector3f(3, 3, 3));
    float vertex[10] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1};
    float out[10];
    int32_t index = 0;
    SkinPositionNormalTangent1Bone(&bone, vertex, vertex + 10, &index, out);
    // The position gives 1 * 3 + 100 = 103 in x, and just the translation in y and z. The normal
    // and tangent become 3 long, scaled by the bone but not moved by it.
    const float expected[10] = {103, 200, 300, 0, 3, 0, 0, 0, 3, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}

// Both kernel forms blend in influence order and transform as column0 x + column1 y +
// column2 z + column3, each step rounded to float: the results equal the scalar formula
// to the last bit.
TEST(SkinningKernels, ResultsEqualTheScalarFormulaExactly)
{
    SkinFixture f = MakeFixture(64, kWithTangents);
    std::vector<float> out(f.vertices.size());
    SkinPositionNormalTangent4Bones(
        f.bones.data(), f.vertices.data(), f.vertices.data() + f.vertices.size(), f.fourBones.data(), out.data());
    for (size_t v = 0; v < 64; ++v)
    {
        const BoneInfluence& influence = f.fourBones[v];
        // The blended matrix is stored by columns: s[4 + r] is row r of the second column, and
        // s[12 + r] is the translation.
        float s[16];
        for (int e = 0; e < 16; ++e)
        {
            // The order of the additions is part of what is tested. Float addition is not
            // associative, so summing the influences in another order can change the last bit and
            // fail the exact comparison.
            float sum = influence.weight[0] * f.bones[influence.boneIndex[0]].m_Data[e];
            sum = sum + influence.weight[1] * f.bones[influence.boneIndex[1]].m_Data[e];
            sum = sum + influence.weight[2] * f.bones[influence.boneIndex[2]].m_Data[e];
            s[e] = sum + influence.weight[3] * f.bones[influence.boneIndex[3]].m_Data[e];
        }
        const float* in = f.vertices.data() + v * 10;
        const float* o = out.data() + v * 10;
        for (int r = 0; r < 3; ++r)
        {
            float position = s[r] * in[0];
            position = position + s[4 + r] * in[1];
            position = position + s[8 + r] * in[2];
            EXPECT_EQ(o[r], position + s[12 + r]) << v;
            // The normal and tangent sums stop at the third column, leaving out the translation
            // s[12 + r] that the position adds last.
            float normal = s[r] * in[3];
            normal = normal + s[4 + r] * in[4];
            EXPECT_EQ(o[3 + r], normal + s[8 + r] * in[5]) << v;
            float tangent = s[r] * in[6];
            tangent = tangent + s[4 + r] * in[7];
            EXPECT_EQ(o[6 + r], tangent + s[8 + r] * in[8]) << v;
        }
        EXPECT_EQ(o[9], in[9]);
    }
}
