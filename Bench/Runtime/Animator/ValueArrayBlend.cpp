// ValueArrayWeightedBlend of four inputs, then ValueArrayBlendLayer of the result onto a base at
// weight 0.6 (override), over 64 positions, 64 rotations, 64 scales and 256 floats. The reference
// is a hand-written structure-of-arrays loop with the same sign rule, reciprocal-square-root
// normalisation with two Newton steps and powf. Before timing both must give equal outputs (the
// program stops with status 1 otherwise).
//
//   BenchValueArrayBlend --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//
// Pin it to one core (taskset -c N); ratios and their spread are printed after the table.
#include "Bench/Support/RatioReport.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Runtime/Animator/kinetra/ValueArray.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
using kinetra::math::float4;
using namespace kinetra::animation;

constexpr int kVectors = 64, kFloats = 256, kInputs = 4;
constexpr float kLayerWeight = 0.6f;
// The sum is 0.85, so the defaults take part with weight 0.15.
const float kWeights[kInputs] = {0.1f, 0.2f, 0.3f, 0.25f}; // a sum below 1: the defaults fill in

class HeapAllocator : public kinetra::memory::Allocator
{
public:
    void* Allocate(std::uint32_t size, std::uint32_t alignment) override
    {
        // Rounded up because std::aligned_alloc expects a multiple of the alignment: 100 bytes at
        // 64 become 128.
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Deallocate(void* address) override { std::free(address); }
};

// The same values for both sides: per slot four floats, inputs first, then defaults and base.
struct Data
{
    // With four inputs, index 4 holds the defaults and index 5 the base. Both sides use these
    // positions, so they have to change together.
    std::vector<float4> positions[kInputs + 2], rotations[kInputs + 2], scales[kInputs + 2];
    std::vector<float> floats[kInputs + 2];
};

// Draws from a fixed seed. Scale magnitudes start at 0.3, which keeps the powers away from zero,
// and y is always negative so that the sign handling is exercised. Braced lists evaluate left to
// right, so the draw order is well defined.
Data MakeData()
{
    std::mt19937 random(31112);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::uniform_real_distribution<float> scale(0.3f, 2.0f);
    Data data;
    for (int k = 0; k < kInputs + 2; ++k)
        for (int i = 0; i < kVectors; ++i)
        {
            data.positions[k].push_back({value(random), value(random), value(random), 0.0f});
            data.rotations[k].push_back(kinetra::math::Normalize({value(random), value(random), value(random), value(random)}));
            data.scales[k].push_back({scale(random), -scale(random), scale(random), 1.0f});
        }
    for (int k = 0; k < kInputs + 2; ++k)
        for (int i = 0; i < kFloats; ++i)
            data.floats[k].push_back(value(random));
    return data;
}

// Owns the value arrays for the library calls. The constructor copies the data in, so the source
// is not needed afterwards.
struct EngineSide
{
    HeapAllocator allocator;
    ValueArrayConstant* constant;
    ValueArray* arrays[kInputs + 2];
    ValueArray* blended;
    ValueArray* output;
    ValueArrayMask* all;
    ValueArrayMask* unwritten;

    explicit EngineSide(const Data& data)
    {
        std::vector<std::uint32_t> types;
        // The types are interleaved, 3 * 64 + 256 = 448 in all, yet the copies below fill one
        // contiguous array per type. Slot i of a type therefore matches element i of the source
        // vectors.
        for (int i = 0; i < kVectors; ++i)
            types.insert(types.end(), {kPositionType, kQuaternionType, kScaleType});
        types.insert(types.end(), kFloats, kFloatType);
        constant = CreateValueArrayConstant(types.data(), static_cast<std::uint32_t>(types.size()), allocator);
        for (int k = 0; k < kInputs + 2; ++k)
        {
            arrays[k] = CreateValueArray(*constant, allocator);
            std::copy(data.positions[k].begin(), data.positions[k].end(), arrays[k]->m_PositionValues.Get());
            std::copy(data.rotations[k].begin(), data.rotations[k].end(), arrays[k]->m_QuaternionValues.Get());
            std::copy(data.scales[k].begin(), data.scales[k].end(), arrays[k]->m_ScaleValues.Get());
            std::copy(data.floats[k].begin(), data.floats[k].end(), arrays[k]->m_FloatValues.Get());
        }
        blended = CreateValueArray(*constant, allocator);
        output = CreateValueArray(*constant, allocator);
        all = CreateValueArrayMask(*constant, allocator);
        unwritten = CreateValueArrayMask(*constant, allocator);
        ValueArrayMaskSetAll(*all, true);
    }
    const ValueArray& Run()
    {
        const ValueArray& defaults = *arrays[kInputs];
        ValueArrayWeightedBlend(defaults, *blended, arrays, kWeights, kInputs, *all);
        // The layer blends into output in place, so the base has to be restored on each run.
        // Without this the second run would blend onto the first one's result.
        ValueArrayCopy(*arrays[kInputs + 1], *output);
        ValueArrayMaskSetAll(*unwritten, false); // the base was written by a lower layer
        ValueArrayBlendLayer(defaults, *blended, *all, kLayerWeight, false, *output, *unwritten);
        return *output;
    }
};

// Plain-array counterpart of EngineSide. It keeps a reference to the data, which must outlive it.
struct HandSide
{
    const Data& data;
    // The later initialisers copy blendedP for its size, so it has to stay declared first. Run
    // writes by index and never resizes.
    std::vector<float4> blendedP = std::vector<float4>(kVectors), blendedQ = blendedP, blendedS = blendedP;
    std::vector<float4> outP = blendedP, outQ = blendedP, outS = blendedP;
    std::vector<float> blendedF = std::vector<float>(kFloats), outF = blendedF;

    explicit HandSide(const Data& d) : data(d) {}
    void Run()
    {
        using namespace kinetra::math;
        const float sum = kWeights[0] + kWeights[1] + kWeights[2] + kWeights[3];
        // About 0.15 here. The loops run to k == kInputs inclusive, treating the defaults as a
        // fifth input with this weight.
        const float rest = 1.0f - sum;
        for (int i = 0; i < kVectors; ++i)
        {
            // Sums start at 0, the scale product at 1. A zero q makes the first dot product 0, so
            // the first rotation is added unflipped.
            float4 p{}, q{0, 0, 0, 0}, s{1, 1, 1, 1};
            for (int k = 0; k <= kInputs; ++k)
            {
                const float w = k < kInputs ? kWeights[k] : rest;
                p = p + data.positions[k][i] * w;
                const float4& r = data.rotations[k][i];
                // q and -q are the same rotation. Subtracting an input that points away from the
                // running sum stops the two from cancelling; the outcome depends on the order of
                // the inputs.
                q = Dot(q, r) < 0.0f ? q - r * w : q + r * w;
                // Weighted geometric mean: a magnitude of 4 at weight 0.25 contributes a factor of
                // about 1.414. Abs(s) discards the earlier sign, so the last input, the defaults,
                // decides the final one.
                s = SignOf(data.scales[k][i]) * Abs(s) * Pow(Abs(data.scales[k][i]), w);
            }
            blendedP[i] = p;
            blendedQ[i] = Normalize(q);
            blendedS[i] = s;
            const float4& baseP = data.positions[kInputs + 1][i];
            const float4& baseQ = data.rotations[kInputs + 1][i];
            const float4& baseS = data.scales[kInputs + 1][i];
            outP[i] = baseP + (blendedP[i] - baseP) * kLayerWeight;
            // Takes whichever of the two equivalent quaternions lies nearer the base. The
            // interpolated value is shorter than unit length in general, hence the Normalize after
            // it.
            const float4 target = Dot(blendedQ[i], baseQ) < 0.0f ? -blendedQ[i] : blendedQ[i];
            outQ[i] = Normalize(baseQ + (target - baseQ) * kLayerWeight);
            // The layer step for scales is geometric too: base 1 and blended 2 give 2^0.6, about
            // 1.516, where a linear blend would give 1.6. The sign comes from the blended value.
            outS[i] = Pow(Abs(baseS), 1.0f - kLayerWeight) * Pow(Abs(blendedS[i]), kLayerWeight) * SignOf(blendedS[i]);
        }
        for (int i = 0; i < kFloats; ++i)
        {
            float f = 0.0f;
            for (int k = 0; k <= kInputs; ++k)
                f += data.floats[k][i] * (k < kInputs ? kWeights[k] : rest);
            blendedF[i] = f;
            // Same interpolation as for positions, written as two products; the forms can differ
            // in rounding.
            outF[i] = (1.0f - kLayerWeight) * data.floats[kInputs + 1][i] + kLayerWeight * f;
        }
    }
};

// Filled by main before the benchmarks run; both benchmark functions dereference them directly.
EngineSide* s_Engine = nullptr;
HandSide* s_Hand = nullptr;

void BM_ValueArrayBlend(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(&s_Engine->Run());
}

void BM_Reference(benchmark::State& state)
{
    for (auto _ : state)
    {
        s_Hand->Run();
        // Run returns nothing, so the pointer to its output is handed over to keep the work from
        // being optimised away.
        benchmark::DoNotOptimize(s_Hand->outF.data());
    }
}

// Compares component by component, so a rotation with all signs flipped is not accepted as equal.
bool Same(const float4& a, const float4& b)
{
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f && std::fabs(a.z - b.z) <= 1e-6f &&
           std::fabs(a.w - b.w) <= 1e-6f;
}
} // namespace

// main refers to these two benchmarks by their function names, so a rename has to be made there as
// well.
BENCHMARK(BM_ValueArrayBlend)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Reference)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
    // Static, so it outlives the reference held by HandSide.
    static const Data data = MakeData();
    s_Engine = new EngineSide(data);
    s_Hand = new HandSide(data);
    // Refers to the engine side's output array, which a further Run would overwrite, so it is
    // checked before the timing starts.
    const ValueArray& engine = s_Engine->Run();
    s_Hand->Run();
    for (int i = 0; i < kVectors; ++i)
        if (!Same(engine.m_PositionValues.Get()[i], s_Hand->outP[i]) ||
            !Same(engine.m_QuaternionValues.Get()[i], s_Hand->outQ[i]) ||
            !Same(engine.m_ScaleValues.Get()[i], s_Hand->outS[i]))
        {
            std::fprintf(stderr, "vector slot %d differs from the reference\n", i);
            return 1;
        }
    // Written as a negated <= so that a NaN on either side counts as a difference; a plain > would
    // let it pass.
    for (int i = 0; i < kFloats; ++i)
        if (!(std::fabs(engine.m_FloatValues.Get()[i] - s_Hand->outF[i]) <= 1e-6f))
        {
            std::fprintf(stderr, "float slot %d differs from the reference\n", i);
            return 1;
        }
    std::printf("slots: %d positions, rotations and scales, %d floats; %d inputs\n", kVectors, kFloats, kInputs);
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_ValueArrayBlend", "BM_Reference", 1.2}});
}
