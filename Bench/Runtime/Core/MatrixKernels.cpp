// Matrix product and point transform against GLM doing the same work, and the skinning
// kernels' throughput next to a plain copy of the same bytes.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/Core/Math/VertexTransformKernels.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr size_t kMatrixPairs = 1024;
constexpr size_t kPoints = 100000;
constexpr size_t kSkinVertices = 1000000;
constexpr int kBones = 64;

// One engine serves the whole program, so the values a benchmark gets depend on which ones ran
// before it. The seed is fixed, but a filter or another order changes the data, though not its
// distribution.
std::mt19937& Random()
{
    static std::mt19937 engine(1234U);
    return engine;
}
float Uniform(float low, float high)
{
    return std::uniform_real_distribution<float>(low, high)(Random());
}

// Builds translation, rotation and scale into one matrix, so it is affine, as
// TransformPointsAffine needs. Scale stays between 0.5 and 2, never zero or mirrored.
Matrix4x4f RandomAffine()
{
    Quaternionf q = Normalize(Quaternionf(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)));
    Matrix4x4f m;
    m.SetTRS(Vector3f(Uniform(-5, 5), Uniform(-5, 5), Uniform(-5, 5)), q,
        Vector3f(Uniform(0.5F, 2), Uniform(0.5F, 2), Uniform(0.5F, 2)));
    return m;
}

struct MatrixPairs
{
    MatrixPairs() : a(kMatrixPairs), b(kMatrixPairs), out(kMatrixPairs)
    {
        for (size_t i = 0; i < kMatrixPairs; ++i)
        {
            a[i] = RandomAffine();
            b[i] = RandomAffine();
        }
    }
    std::vector<Matrix4x4f> a, b, out;
};

void BM_MultiplyMatrices4x4(benchmark::State& state)
{
    MatrixPairs pairs;
    for (auto _ : state)
    {
        // No product uses the result of another, so this measures throughput over the arrays, not
        // a chain of dependent multiplications.
        for (size_t i = 0; i < kMatrixPairs; ++i)
            MultiplyMatrices4x4(&pairs.a[i], &pairs.b[i], &pairs.out[i]);
        benchmark::DoNotOptimize(pairs.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixPairs);
}
BENCHMARK(BM_MultiplyMatrices4x4);

void BM_GlmMultiplyMat4(benchmark::State& state)
{
    std::vector<glm::mat4> a(kMatrixPairs), b(kMatrixPairs), out(kMatrixPairs);
    MatrixPairs pairs;
    for (size_t i = 0; i < kMatrixPairs; ++i)
    {
        // GLM stores matrices column by column and m_Data has the same order, so the 16 floats are
        // taken over without a transpose. This happens before the timed loop.
        a[i] = glm::make_mat4(pairs.a[i].m_Data);
        b[i] = glm::make_mat4(pairs.b[i].m_Data);
    }
    for (auto _ : state)
    {
        for (size_t i = 0; i < kMatrixPairs; ++i)
            out[i] = a[i] * b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixPairs);
}
BENCHMARK(BM_GlmMultiplyMat4);

std::vector<Vector3f> RandomPoints()
{
    std::vector<Vector3f> points(kPoints);
    for (Vector3f& p : points)
        p = Vector3f(Uniform(-100, 100), Uniform(-100, 100), Uniform(-100, 100));
    return points;
}

void BM_TransformPointsAffine(benchmark::State& state)
{
    std::vector<Vector3f> in = RandomPoints(), out(kPoints);
    Matrix4x4f m = RandomAffine();
    for (auto _ : state)
    {
        TransformPointsAffine(m, in.data(), out.data(), kPoints);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_TransformPointsAffine);

// The batching kernel over the same packed points (stride 12, positions only).
void BM_TransformPositionsKernel(benchmark::State& state)
{
    std::vector<Vector3f> in = RandomPoints(), out(kPoints);
    Matrix4x4f m = RandomAffine();
    for (auto _ : state)
    {
        // The input is given as a first and a one-past-the-last pointer, not as a count. The
        // stride must equal the spacing of the points, here sizeof(Vector3f).
        TransformVerticesKernelTable[0](in.data(), in.data() + kPoints, nullptr, m, out.data(), sizeof(Vector3f), nullptr);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_TransformPositionsKernel);

void BM_GlmTransformPoints(benchmark::State& state)
{
    std::vector<Vector3f> points = RandomPoints();
    std::vector<glm::vec3> in(kPoints), out(kPoints);
    for (size_t i = 0; i < kPoints; ++i)
        in[i] = glm::vec3(points[i].x, points[i].y, points[i].z);
    glm::mat4 m = glm::make_mat4(RandomAffine().m_Data);
    for (auto _ : state)
    {
        // w = 1 makes the translation count. The result's w is dropped without a division, which
        // is right only because the matrix is affine.
        for (size_t i = 0; i < kPoints; ++i)
            out[i] = glm::vec3(m * glm::vec4(in[i], 1.0F));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_GlmTransformPoints);

// Skinning input for kSkinVertices vertices: bone matrices 16-byte aligned, influences
// of every kind, source and destination buffers of the widest layout.
struct SkinData
{
    SkinData()
    {
        // aligned_alloc wants a size that is a multiple of the alignment. Here 64 matrices, and
        // below 1,000,000 influences, make it one whatever the element size, because both counts
        // divide by 16. Check this when changing either count.
        bones = static_cast<Matrix4x4f*>(std::aligned_alloc(16, sizeof(Matrix4x4f) * kBones));
        // The memory is raw, so each matrix is constructed in place.
        for (int i = 0; i < kBones; ++i)
            new (&bones[i]) Matrix4x4f(RandomAffine());
        // Ten floats per vertex are position 3, normal 3 and tangent 4. Narrower layouts pack
        // their vertices tightly at the front: with 3 floats only the first 3,000,000 of
        // 10,000,000 are read.
        source.resize(kSkinVertices * 10);
        for (float& f : source)
            f = Uniform(-1, 1);
        destination.resize(source.size());
        // Indices run from 0 to kBones - 1, so each one names a bone that exists.
        auto bone = [] { return static_cast<int32_t>(Random()() % kBones); };
        oneBone.resize(kSkinVertices);
        twoBones.resize(kSkinVertices);
        fourBones = static_cast<BoneInfluence*>(std::aligned_alloc(16, sizeof(BoneInfluence) * kSkinVertices));
        for (size_t v = 0; v < kSkinVertices; ++v)
        {
            oneBone[v] = bone();
            // The weights of a vertex add up to 1, here w and 1 - w, and 0.4 + 0.3 + 0.2 + 0.1 for
            // four bones.
            float w = Uniform(0, 1);
            twoBones[v] = {{w, 1 - w}, {bone(), bone()}};
            fourBones[v] = {{0.4F, 0.3F, 0.2F, 0.1F}, {bone(), bone(), bone(), bone()}};
        }
    }
    // Both blocks come from aligned_alloc and are released with free. The struct owns them through
    // raw pointers, so pass it by reference; a copy would free them a second time.
    ~SkinData()
    {
        std::free(bones);
        std::free(fourBones);
    }
    Matrix4x4f* bones;
    std::vector<float> source, destination;
    std::vector<int32_t> oneBone;
    std::vector<BoneInfluence2> twoBones;
    BoneInfluence* fourBones;
};

// Built on first use. The macro's influence argument is evaluated inside the benchmark function,
// so a run filtered to the matrix benchmarks never pays for this data.
SkinData& Skin()
{
    static SkinData data;
    return data;
}

template <typename Influence>
void RunSkin(benchmark::State& state,
    void (*kernel)(const Matrix4x4f*, const void*, const void*, const Influence*, void*), const Influence* influences,
    int floatsPerVertex)
{
    SkinData& d = Skin();
    // The end pointer tells the kernel how many vertices to process, so it has to move with the
    // layout: 3,000,000 floats for positions alone, 10,000,000 with normal and tangent.
    const float* end = d.source.data() + kSkinVertices * floatsPerVertex;
    for (auto _ : state)
    {
        kernel(d.bones, d.source.data(), end, influences, d.destination.data());
        benchmark::DoNotOptimize(d.destination.data());
        benchmark::ClobberMemory();
    }
    // With tangents and four bones a vertex is 40 bytes and its influence 32, so 2 * 40 + 32 = 112
    // bytes are counted per vertex.
    size_t vertexBytes = floatsPerVertex * sizeof(float);
    // Read: the vertex and its influence record; written: the vertex.
    state.SetBytesProcessed(state.iterations() * kSkinVertices * (2 * vertexBytes + sizeof(Influence)));
    state.SetItemsProcessed(state.iterations() * kSkinVertices);
}

// A plain copy of the bytes a skinning kernel reads (vertices and influences), counted
// the same way: each byte read and written.
void BM_CopySameBytes(benchmark::State& state)
{
    // The argument is the bytes per vertex that a kernel reads. Nine kernels need only six sizes,
    // because some sums coincide: 12 + 16 and 24 + 4 are both 28.
    size_t bytes = kSkinVertices * static_cast<size_t>(state.range(0));
    // Both vectors are filled on construction, so their pages are already touched when timing
    // starts.
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * bytes);
    state.SetItemsProcessed(state.iterations() * kSkinVertices);
}
// Bytes per vertex read by each kernel: 12, 24, 40 plus 4, 16 or 32 of influence.
BENCHMARK(BM_CopySameBytes)->Arg(16)->Arg(28)->Arg(40)->Arg(44)->Arg(56)->Arg(72);

// The name is used twice, as the kernel's address and, with BM_ in front, as the benchmark. The
// influence type is deduced from both the kernel and the array, so pairing a kernel with the wrong
// kind of influence does not compile.
#define VORTA_SKIN_BENCHMARK(name, influences, floats)                                                               \
    void BM_##name(benchmark::State& state) { RunSkin(state, &name, influences, floats); }                          \
    BENCHMARK(BM_##name)

// The last number is floats per vertex and has to match the kernel: 3 for position, 6 with normal,
// 10 with tangent.
VORTA_SKIN_BENCHMARK(SkinPosition1Bone, Skin().oneBone.data(), 3);
VORTA_SKIN_BENCHMARK(SkinPositionNormal1Bone, Skin().oneBone.data(), 6);
VORTA_SKIN_BENCHMARK(SkinPositionNormalTangent1Bone, Skin().oneBone.data(), 10);
VORTA_SKIN_BENCHMARK(SkinPosition2Bones, Skin().twoBones.data(), 3);
VORTA_SKIN_BENCHMARK(SkinPositionNormal2Bones, Skin().twoBones.data(), 6);
VORTA_SKIN_BENCHMARK(SkinPositionNormalTangent2Bones, Skin().twoBones.data(), 10);
VORTA_SKIN_BENCHMARK(SkinPosition4Bones, Skin().fourBones, 3);
VORTA_SKIN_BENCHMARK(SkinPositionNormal4Bones, Skin().fourBones, 6);
VORTA_SKIN_BENCHMARK(SkinPositionNormalTangent4Bones, Skin().fourBones, 10);
} // namespace

BENCHMARK_MAIN();
