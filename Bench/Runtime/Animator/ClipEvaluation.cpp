// EvaluateClip over a clip of 200 streamed curves of 30 keys each (at seeded times of their own),
// 50 dense curves and 50 constants, played forward at 1/60 s and looping over its 2 s. The
// reference is a hand-written loop over per-curve cubic segments with a cursor per curve (advanced
// while the next segment has started, rewound at the loop), the same dense lerp and one memcpy of
// the constants. Before timing, both must agree within 1e-6 over two loops (the program stops with
// status 1 otherwise).
//
//   BenchClipEvaluation --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//
// Pin it to one core (taskset -c N); ratios and their spread are printed after the table.
#include "Bench/Support/RatioReport.h"
#include "Runtime/Animator/kinetra/ClipEvaluation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace
{
// The dense grid has a sample at both ends of the clip: 2 s at 30 samples per second gives 60
// intervals and so 61 frames. Change kLength, kRate and kFrames together.
constexpr int kStreamed = 200, kKeys = 30, kDense = 50, kConstant = 50, kFrames = 61;
constexpr float kLength = 2.0f, kStep = 1.0f / 60.0f, kRate = 30.0f;

class HeapAllocator : public kinetra::memory::Allocator
{
public:
    void* Allocate(std::uint32_t size, std::uint32_t alignment) override
    {
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up: 20 bytes at alignment 16 become 32.
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Deallocate(void* address) override { std::free(address); }
};

// A cubic in the time d since start: ((c3 * d + c2) * d + c1) * d + c0, so the value at the start
// itself is c0.
struct Segment
{
    float start, c3, c2, c1, c0;
};

// The curves as both sides read them.
struct Curves
{
    std::vector<std::vector<Segment>> streamed; // per curve, ascending starts, the first at 0
    std::vector<float> dense;                   // kFrames x kDense
    std::vector<float> constants;
};

// The fixed seed repeats the same curves on each run with the same standard library. Changing the
// order of the draws changes all the data after that point.
Curves MakeCurves()
{
    std::mt19937 random(31121);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::uniform_real_distribution<float> time(0.01f, kLength - 0.01f);
    Curves curves;
    for (int c = 0; c < kStreamed; ++c)
    {
        std::vector<float> starts{0.0f};
        // Drawn times are at least 0.01, so the 0 put in first stays first after the sort and
        // every time from 0 on has a segment.
        while (starts.size() < kKeys)
            starts.push_back(time(random));
        std::sort(starts.begin(), starts.end());
        // Equal times would put two keys of one curve into the same block, so one is dropped; such
        // a curve has fewer than kKeys segments.
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        std::vector<Segment> segments;
        // The coefficients are independent, so a curve jumps where one segment hands over to the
        // next. Both sides must therefore switch segments on the same frame to agree.
        for (float start : starts)
            segments.push_back({start, value(random), value(random), value(random), value(random)});
        curves.streamed.push_back(segments);
    }
    for (int i = 0; i < kFrames * kDense; ++i)
        curves.dense.push_back(value(random));
    for (int i = 0; i < kConstant; ++i)
        curves.constants.push_back(value(random));
    return curves;
}

// Flattens the curves into key blocks in ascending time: the start, the key count, then five words
// per key (curve index, c3, c2, c1, c0). The block at 0 holds a key of all 200 curves, so it takes
// 2 + 200 * 5 = 1002 words.
std::vector<std::uint32_t> StreamWords(const Curves& curves)
{
    // The map both sorts the blocks by time and gathers keys of different curves that start at
    // exactly the same time.
    std::map<float, std::vector<std::pair<int, Segment>>> blocks;
    for (int c = 0; c < kStreamed; ++c)
        for (const Segment& s : curves.streamed[c])
            blocks[s.start].push_back({c, s});
    // Copies the bit pattern; a cast would convert the number and lose its fraction.
    auto word = [](float f) {
        std::uint32_t w;
        std::memcpy(&w, &f, 4);
        return w;
    };
    std::vector<std::uint32_t> words;
    for (const auto& [start, keys] : blocks)
    {
        words.push_back(word(start));
        words.push_back(static_cast<std::uint32_t>(keys.size()));
        for (const auto& [c, s] : keys)
            words.insert(words.end(), {static_cast<std::uint32_t>(c), word(s.c3), word(s.c2), word(s.c1), word(s.c0)});
    }
    // An empty block at 3 s closes the stream, later than any time played, since both clocks wrap
    // at 2 s.
    words.push_back(word(kLength + 1.0f));
    words.push_back(0);
    return words;
}

// Copies the values as raw bytes, so T must be trivially copyable. The source may be a temporary,
// as it is for the stream words.
template <typename T>
void Fill(kinetra::OffsetArray<T>& array, const std::vector<T>& values, HeapAllocator& allocator)
{
    T* elements = static_cast<T*>(allocator.Allocate(static_cast<std::uint32_t>(values.size() * sizeof(T)), 16));
    std::memcpy(elements, values.data(), values.size() * sizeof(T));
    array.m_Size = static_cast<std::uint32_t>(values.size());
    array.m_Data.Set(elements);
}

struct EngineSide
{
    HeapAllocator allocator;
    kinetra::animation::Clip clip;
    kinetra::animation::ClipMemory* memory = nullptr;
    kinetra::animation::ClipOutput* output = nullptr;
    float time = 0.0f;

    explicit EngineSide(const Curves& curves)
    {
        clip.m_StreamedClip.curveCount = kStreamed;
        Fill(clip.m_StreamedClip.data, StreamWords(curves), allocator);
        clip.m_DenseClip.m_FrameCount = kFrames;
        clip.m_DenseClip.m_CurveCount = kDense;
        clip.m_DenseClip.m_SampleRate = kRate;
        Fill(clip.m_DenseClip.m_SampleArray, curves.dense, allocator);
        Fill(clip.m_ConstantClip.data, curves.constants, allocator);
        // The count is taken from the clip, so all three parts must be filled before the memory
        // and output are created.
        const int total = static_cast<int>(kinetra::animation::GetClipCurveCount(clip));
        memory = kinetra::animation::CreateClipMemory(clip, total, allocator);
        output = kinetra::animation::CreateClipOutput(total, allocator);
    }
    const float* Frame()
    {
        // Evaluates before advancing, so the first call samples time 0. The memory is passed back
        // in each frame.
        kinetra::animation::EvaluateClip(clip, time, *memory, *output);
        time += kStep;
        // Subtracting the length keeps the overshoot instead of restarting at 0. HandSide steps
        // its clock with the same float operations, so both see identical times.
        if (time >= kLength)
            time -= kLength;
        return output->m_Values;
    }
};

struct HandSide
{
    // Held by reference, so the curves must outlive this object.
    const Curves& curves;
    std::vector<int> cursors = std::vector<int>(kStreamed, 0);
    std::vector<float> values = std::vector<float>(kStreamed + kDense + kConstant);
    float time = 0.0f, previous = -1.0f;

    explicit HandSide(const Curves& c) : curves(c) {}
    const float* Frame()
    {
        // Cursors only move forward, so when the time wraps they must return to the first segment.
        // The initial previous of -1 means the first frame does not count as a wrap.
        if (time < previous)
            std::fill(cursors.begin(), cursors.end(), 0);
        previous = time;
        for (int c = 0; c < kStreamed; ++c)
        {
            const std::vector<Segment>& segments = curves.streamed[c];
            int& k = cursors[c];
            // A loop, since several segments can start within one step: with starts 0, 0.5 and
            // 0.51, going from 0.49 to 0.515 moves the cursor by two. A segment starting exactly
            // at the time is already taken.
            while (k + 1 < static_cast<int>(segments.size()) && segments[k + 1].start <= time)
                ++k;
            const Segment& s = segments[k];
            const float d = time - s.start;
            values[c] = ((s.c3 * d + s.c2) * d + s.c1) * d + s.c0;
        }
        float whole;
        // For example, 0.75 s * 30 = 22.5 blends frames 22 and 23 half and half.
        const float fraction = std::modf(time * kRate, &whole);
        const int a = std::min(std::max(static_cast<int>(whole), 0), kFrames - 1);
        // The clamp keeps the upper frame on the last row: a whole of 60 would otherwise ask for
        // row 61.
        const int b = std::min(std::max(static_cast<int>(whole) + 1, 0), kFrames - 1);
        const float* fa = curves.dense.data() + a * kDense;
        const float* fb = curves.dense.data() + b * kDense;
        for (int j = 0; j < kDense; ++j)
            values[kStreamed + j] = fa[j] + (fb[j] - fa[j]) * fraction;
        // Values are laid out streamed, dense, constant, so the constants fill 250 to 299. The
        // check in main compares the engine's output index by index against this order.
        std::memcpy(values.data() + kStreamed + kDense, curves.constants.data(), kConstant * sizeof(float));
        time += kStep;
        if (time >= kLength)
            time -= kLength;
        return values.data();
    }
};

// Both sides are created once in main and keep their clocks and cursors between benchmark runs, so
// timing resumes wherever the previous run stopped.
EngineSide* s_Engine = nullptr;
HandSide* s_Hand = nullptr;

void BM_EvaluateClip(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(s_Engine->Frame());
}

void BM_Reference(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(s_Hand->Frame());
}
} // namespace

BENCHMARK(BM_EvaluateClip)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Reference)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
    // Static, because HandSide keeps a reference to the curves; EngineSide copies what it needs.
    static const Curves curves = MakeCurves();
    s_Engine = new EngineSide(curves);
    s_Hand = new HandSide(curves);
    // 240 frames of 1/60 s are 4 s, so the check also covers the rewind at the loop.
    for (int frame = 0; frame < 2 * 120; ++frame)
    {
        const float* engine = s_Engine->Frame();
        const float* hand = s_Hand->Frame();
        // The negated comparison makes a NaN on either side count as a mismatch.
        for (int i = 0; i < kStreamed + kDense + kConstant; ++i)
            if (!(std::fabs(engine[i] - hand[i]) <= 1e-6f))
            {
                std::fprintf(stderr, "frame %d curve %d: %g against the reference's %g\n", frame, i, engine[i], hand[i]);
                return 1;
            }
    }
    std::printf("curves: %d streamed of %d keys, %d dense, %d constant\n", kStreamed, kKeys, kDense, kConstant);
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_EvaluateClip", "BM_Reference", 1.3}});
}
