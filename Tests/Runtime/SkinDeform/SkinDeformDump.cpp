// Prints a seeded mesh of 1,000 vertices, 40 bone matrices and the vertices DeformSkinnedVertices
// makes of it at 1, 2 and 4 bones a vertex for positions, positions and normals, positions,
// normals and tangents, and a padded stream (deformed by the loops rather than the packed
// kernels), for skin_deform.py to recompute in float64 and compare. Floats are printed as bits.
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/GraphicsDevice/SkinMeshInfo.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int kVertexCount = 1000;
constexpr int kBoneCount = 40;

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

struct Layout
{
    const char* name;
    int stride;
    bool normals;
    bool tangents;
    int normalOffset;
    int tangentOffset;
};

// The last stream has two spare floats after the tangent, as a stream that also holds texture
// coordinates would: the loops' path.
const Layout kLayouts[] = {
    {"positions", 12, false, false, 0, 0},
    {"normals", 24, true, false, 12, 0},
    {"tangents", 40, true, true, 12, 24},
    {"padded", 48, true, true, 12, 24},
};
} // namespace

int main()
{
    std::mt19937 random(20261231);
    std::uniform_real_distribution<float> unit(-1.0F, 1.0F);
    std::uniform_int_distribution<int> bone(0, kBoneCount - 1);

    std::vector<Matrix4x4f> matrices(kBoneCount);
    for (Matrix4x4f& m : matrices)
    {
        Quaternionf q(unit(random), unit(random), unit(random), unit(random));
        q = Normalize(q);
        m.SetTRS(Vector3f(unit(random), unit(random), unit(random)) * 3.0F, q,
                 Vector3f(1.0F + 0.5F * unit(random), 1.0F + 0.5F * unit(random), 1.0F + 0.5F * unit(random)));
    }
    // Position, normal, tangent and two spare floats a vertex.
    std::vector<float> vertices(static_cast<size_t>(kVertexCount) * 12);
    std::vector<BoneInfluence> four(kVertexCount);
    std::vector<BoneInfluence2> two(kVertexCount);
    std::vector<int32_t> one(kVertexCount);
    for (int v = 0; v < kVertexCount; ++v)
    {
        for (int k = 0; k < 12; ++k)
            vertices[static_cast<size_t>(v) * 12 + k] = unit(random) * (k < 3 ? 5.0F : 1.0F);
        // Weights summing to 0.8 .. 1: they are used unscaled at 4 bones.
        float w[4], sum = 0;
        for (float& x : w)
            sum += (x = 0.5F * (unit(random) + 1.0F));
        const float scale = (0.9F + 0.1F * unit(random)) / sum;
        for (int k = 0; k < 4; ++k)
        {
            four[v].weight[k] = w[k] * scale;
            four[v].boneIndex[k] = bone(random);
        }
        const float s = four[v].weight[0] + four[v].weight[1];
        two[v] = {{four[v].weight[0] / s, four[v].weight[1] / s}, {four[v].boneIndex[0], four[v].boneIndex[1]}};
        one[v] = four[v].boneIndex[0];
    }

    for (int b = 0; b < kBoneCount; ++b)
    {
        std::printf("bone %d", b);
        for (float x : matrices[static_cast<size_t>(b)].m_Data)
            std::printf(" %u", Bits(x));
        std::printf("\n");
    }
    for (int v = 0; v < kVertexCount; ++v)
    {
        std::printf("vertex %d", v);
        for (int k = 0; k < 12; ++k)
            std::printf(" %u", Bits(vertices[static_cast<size_t>(v) * 12 + k]));
        for (float x : four[v].weight)
            std::printf(" %u", Bits(x));
        for (int32_t i : four[v].boneIndex)
            std::printf(" %d", i);
        std::printf("\n");
    }
    for (const Layout& layout : kLayouts)
    {
        // The source in this layout: 12 floats a vertex cut to the stride.
        std::vector<uint8_t> source(static_cast<size_t>(kVertexCount) * layout.stride);
        for (int v = 0; v < kVertexCount; ++v)
            std::memcpy(&source[static_cast<size_t>(v) * layout.stride], &vertices[static_cast<size_t>(v) * 12],
                        static_cast<size_t>(layout.stride));
        for (int bones : {1, 2, 4})
        {
            std::vector<uint8_t> out(source.size(), 0xCD);
            SkinMeshInfo skin;
            skin.bonesPerVertex = bones;
            skin.influences = bones == 1 ? static_cast<const void*>(one.data())
                              : bones == 2 ? static_cast<const void*>(two.data())
                                           : static_cast<const void*>(four.data());
            skin.boneCount = kBoneCount;
            skin.matrices = matrices.data();
            skin.source = source.data();
            skin.destination = out.data();
            skin.sourceStride = skin.destinationStride = layout.stride;
            skin.hasNormals = layout.normals;
            skin.hasTangents = layout.tangents;
            skin.normalOffset = layout.normalOffset;
            skin.tangentOffset = layout.tangentOffset;
            skin.vertexCount = kVertexCount;
            DeformSkinnedVertices(skin);
            std::printf("case %s %d\n", layout.name, bones);
            for (int v = 0; v < kVertexCount; ++v)
            {
                std::printf("out %d", v);
                for (int k = 0; k < layout.stride / 4; ++k)
                {
                    float x;
                    std::memcpy(&x, &out[static_cast<size_t>(v) * layout.stride + 4 * k], 4);
                    std::printf(" %u", Bits(x));
                }
                std::printf("\n");
            }
        }
    }
    return 0;
}
