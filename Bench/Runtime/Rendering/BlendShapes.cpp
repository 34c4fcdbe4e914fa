// Blend shapes on one mesh of 20,000 vertices (positions, normals and tangents, the skinned stream):
// 8 channels of 2 frames, each frame moving a quarter of the vertices, every channel at a weight
// between its two frames. ApplyActiveBlendShapes against a hand-written accumulation over the same
// frames kept as structure-of-arrays (indices, then each offset component in an array of its
// own). Both sides start each pass from a copy of the source vertices and end with the same
// bytes, checked before timing. Run interleaved with repetitions:
//   BenchBlendShapes --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "Runtime/Rendering/BlendShapeDeform.h"
#include "Runtime/Rendering/Mesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace
{
// Builds one seeded random set of blend data in two layouts at once, the engine's records and flat
// arrays, and times both ways of adding it to a vertex buffer. GetFixture makes the set on its
// first call, and both benchmarks then read it unchanged. BlendShapePass first lets SidesAgree run
// each side once and compare the bytes, then repeats the chosen side on a buffer of its own. Both
// sides overwrite that buffer from the source before adding, so passes do not build on each other.
constexpr uint32_t kVertexCount = 20000;
constexpr int kChannelCount = 8;
constexpr int kFramesPerChannel = 2;
constexpr uint32_t kMovedPerFrame = kVertexCount / 4;
// Position, normal, tangent.
constexpr int kStride = 40;
constexpr int kNormalOffset = 12;
// The tangent fills the last 16 of the 40 bytes, but frames move only its first three floats; the
// fourth, at byte 36, keeps its source value.
constexpr int kTangentOffset = 24;

// One frame as structure-of-arrays.
struct FrameArrays
{
    std::vector<uint32_t> index;
    // Three components each for position, normal and tangent, in that order and parallel to index:
    // delta[5][i] is the normal's z offset for vertex index[i].
    std::vector<float> delta[9];
};

struct Fixture
{
    std::vector<uint8_t> source;
    BlendShapeData data;
    // In the same order as data.shapes: frame f of channel c is at c * 2 + f.
    std::vector<FrameArrays> frames;
    float weights[kChannelCount];

    Fixture() : source(size_t(kVertexCount) * kStride)
    {
        std::mt19937 random(20000);
        std::uniform_real_distribution<float> value(-1, 1);
        auto* floats = reinterpret_cast<float*>(source.data());
        for (size_t i = 0; i < source.size() / sizeof(float); ++i)
            floats[i] = value(random);
        std::vector<uint32_t> all(kVertexCount);
        std::iota(all.begin(), all.end(), 0u);
        for (int c = 0; c < kChannelCount; ++c)
        {
            MeshBlendShapeChannel channel;
            channel.name = "Channel" + std::to_string(c);
            // Read before this channel's shapes are added, so it is the index of its first frame:
            // 0, 2, 4 and so on up to 14.
            channel.frameIndex = int32_t(data.shapes.size());
            channel.frameCount = kFramesPerChannel;
            data.channels.push_back(channel);
            for (int f = 0; f < kFramesPerChannel; ++f)
            {
                // The first 5,000 entries of a shuffled permutation are distinct, so no frame
                // moves a vertex twice. Sorting them makes a frame walk through the vertex buffer
                // in ascending order.
                std::shuffle(all.begin(), all.end(), random);
                std::vector<uint32_t> moved(all.begin(), all.begin() + kMovedPerFrame);
                std::sort(moved.begin(), moved.end());
                MeshBlendShape shape;
                // All frames share one vertex array: frame 1 of channel 3 is the eighth shape and
                // starts at 7 * 5,000 = 35,000.
                shape.firstVertex = uint32_t(data.vertices.size());
                shape.vertexCount = kMovedPerFrame;
                shape.hasNormals = shape.hasTangents = true;
                data.shapes.push_back(shape);
                data.fullWeights.push_back(50.0F * float(f + 1));
                FrameArrays arrays;
                for (uint32_t index : moved)
                {
                    BlendShapeVertex vertex;
                    vertex.index = index;
                    // The compiler may evaluate these arguments in any order. The two layouts
                    // still match, because the arrays are filled from the finished vertex and not
                    // from new draws.
                    vertex.vertex = Vector3f(value(random), value(random), value(random));
                    vertex.normal = Vector3f(value(random), value(random), value(random));
                    vertex.tangent = Vector3f(value(random), value(random), value(random));
                    data.vertices.push_back(vertex);
                    arrays.index.push_back(index);
                    const float* components[3] = {vertex.vertex.GetPtr(), vertex.normal.GetPtr(), vertex.tangent.GetPtr()};
                    for (int k = 0; k < 9; ++k)
                        arrays.delta[k].push_back(components[k / 3][k % 3]);
                }
                frames.push_back(std::move(arrays));
            }
            // Between the two frames, a different blend for each channel.
            weights[c] = 55.0F + 5.0F * float(c);
        }
    }

    // Describes the caller's buffer without copying it. The result points into the vector, so it
    // holds only until that vector is resized or destroyed.
    BlendShapeVertices Target(std::vector<uint8_t>& vertices) const
    {
        BlendShapeVertices target;
        target.vertices = vertices.data();
        target.vertexCount = kVertexCount;
        target.stride = kStride;
        target.normalOffset = kNormalOffset;
        target.tangentOffset = kTangentOffset;
        target.hasNormals = target.hasTangents = true;
        return target;
    }
};

// The first call comes from SidesAgree, ahead of the timed loop, so building the data is not
// measured.
const Fixture& GetFixture()
{
    static const Fixture fixture;
    return fixture;
}

// The buffer must have the size of the source, since its own size sets the length of the copy.
void EngineBlendShapes(const Fixture& fixture, std::vector<uint8_t>& vertices)
{
    std::memcpy(vertices.data(), fixture.source.data(), vertices.size());
    ApplyActiveBlendShapes(fixture.data, fixture.weights, kChannelCount, fixture.Target(vertices));
}

// Adds the weighted offsets to the listed vertices only. The nine floats written are the first 36
// bytes of each vertex, which relies on position, normal and tangent lying next to each other.
void AddFrameArrays(const FrameArrays& frame, float weight, uint8_t* vertices)
{
    const size_t count = frame.index.size();
    const uint32_t* index = frame.index.data();
    const float* d[9];
    for (int k = 0; k < 9; ++k)
        d[k] = frame.delta[k].data();
    for (size_t i = 0; i < count; ++i)
    {
        float* v = reinterpret_cast<float*>(vertices + size_t(index[i]) * kStride);
        v[0] += weight * d[0][i];
        v[1] += weight * d[1][i];
        v[2] += weight * d[2][i];
        v[3] += weight * d[3][i];
        v[4] += weight * d[4][i];
        v[5] += weight * d[5][i];
        v[6] += weight * d[6][i];
        v[7] += weight * d[7][i];
        v[8] += weight * d[8][i];
    }
}

// Every weight lies between the channel's two full weights (50 and 100).
void HandWrittenBlendShapes(const Fixture& fixture, std::vector<uint8_t>& vertices)
{
    std::memcpy(vertices.data(), fixture.source.data(), vertices.size());
    for (int c = 0; c < kChannelCount; ++c)
    {
        // Channel 0 at 55 gives t = 0.1, so 0.9 of the first frame and 0.1 of the second; channel
        // 7 at 90 gives 0.2 and 0.8. Float sums depend on their order, and SidesAgree compares
        // exact bytes, so the order of channels and frames matters here.
        const float t = (fixture.weights[c] - 50.0F) / 50.0F;
        AddFrameArrays(fixture.frames[size_t(c) * 2], 1.0F - t, vertices.data());
        AddFrameArrays(fixture.frames[size_t(c) * 2 + 1], t, vertices.data());
    }
}

bool SidesAgree()
{
    const Fixture& fixture = GetFixture();
    std::vector<uint8_t> engine(fixture.source.size()), hand(fixture.source.size());
    EngineBlendShapes(fixture, engine);
    HandWrittenBlendShapes(fixture, hand);
    // The first test rules out an engine pass that changed nothing, which equality alone would not
    // show if both sides were idle.
    return engine != fixture.source && engine == hand;
}

template <void (*Run)(const Fixture&, std::vector<uint8_t>&)>
void BlendShapePass(benchmark::State& state)
{
    if (!SidesAgree())
    {
        state.SkipWithError("the two sides give different vertices");
        return;
    }
    const Fixture& fixture = GetFixture();
    std::vector<uint8_t> vertices(fixture.source.size());
    for (auto _ : state)
    {
        Run(fixture, vertices);
        // Makes the buffer count as used, so the compiler cannot drop the writes of a pass whose
        // result nobody reads.
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    // An item is one moved vertex of one frame: 8 * 2 * 5,000 = 80,000 per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * kChannelCount * kFramesPerChannel * kMovedPerFrame);
}

void ApplyActiveBlendShapesPass(benchmark::State& state)
{
    BlendShapePass<EngineBlendShapes>(state);
}
void HandWrittenStructureOfArraysPass(benchmark::State& state)
{
    BlendShapePass<HandWrittenBlendShapes>(state);
}
BENCHMARK(ApplyActiveBlendShapesPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandWrittenStructureOfArraysPass)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
