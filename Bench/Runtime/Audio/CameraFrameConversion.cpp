// A 1280 x 720 YUYV camera frame into the camera texture's B, G, R, A buffer through the shared
// colour tables, against a plain loop of the same integer formulas written out per pixel. Both
// give equal bytes (checked before timing). Run the two interleaved:
//   build/Bench/Runtime/Audio/BenchCameraFrameConversion --benchmark_repetitions=7 \
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include "Runtime/Audio/WebCamTexture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The generator has a fixed seed, so the frame holds the same noise on every run, and random bytes
// reach values outside the usual video range as well.
CameraFrame MakeFrame()
{
    CameraFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    // Two bytes per pixel, 1,843,200 in all.
    frame.bytes.resize(static_cast<size_t>(kWidth) * kHeight * 2u);
    std::mt19937 random(7);
    for (uint8_t& byte : frame.bytes)
        byte = static_cast<uint8_t>(random());
    return frame;
}

// The sums leave the byte range at both ends. Y = 255 with U = 255 gives luma 278 plus 256 for
// blue, 534, which is stored as 255.
uint8_t Clamp(int value)
{
    return static_cast<uint8_t>(std::min(255, std::max(0, value)));
}

// The same formulas, each product shifted on its own, with no tables.
void PlainLoop(const CameraFrame& frame, uint32_t* buffer)
{
    for (int y = 0; y < frame.height; ++y)
    {
        const uint8_t* yuyv = frame.bytes.data() + static_cast<size_t>(y) * frame.width * 2u;
        // Rows are written bottom up: source row 0 lands in buffer row 719, so the image is
        // flipped vertically.
        uint8_t* bgra = reinterpret_cast<uint8_t*>(buffer + static_cast<size_t>(frame.height - 1 - y) * frame.width);
        for (int x = 0; x < frame.width; x += 2, yuyv += 4, bgra += 8)
        {
            // Four bytes, Y0 U Y1 V, describe two pixels that share one U and V. Each step
            // therefore writes two pixels, and the width has to be even.
            const int u = yuyv[1], v = yuyv[3];
            for (int i = 0; i < 2; ++i)
            {
                // Y = 16 gives 0, since 16 * 298 = 4768. In the chroma terms below, each constant
                // is 128 less than 128 times its factor, so U or V = 128 leaves 128 >> 8 = 0 and
                // the colour stays grey.
                const int luma = (yuyv[i * 2] * 298 - 4768) >> 8;
                bgra[i * 4 + 0] = Clamp(luma + ((u * 516 - 65920) >> 8));
                bgra[i * 4 + 1] = Clamp(luma - ((v * 208 - 26496) >> 8) - ((u * 100 - 12672) >> 8));
                bgra[i * 4 + 2] = Clamp(luma + ((v * 409 - 52224) >> 8));
                bgra[i * 4 + 3] = 255;
            }
        }
    }
}

// Built and checked on the first call, which both benchmarks make ahead of their timed loops. A
// mismatch aborts the program, so no times are reported for unequal output.
const CameraFrame& Frame()
{
    static const CameraFrame frame = [] {
        CameraFrame made = MakeFrame();
        std::vector<uint32_t> tables(static_cast<size_t>(kWidth) * kHeight), plain(tables.size());
        WebCamTexture::ConvertFrame(made, tables.data(), kWidth);
        PlainLoop(made, plain.data());
        if (tables != plain)
        {
            std::fprintf(stderr, "the two conversions differ\n");
            std::abort();
        }
        return made;
    }();
    return frame;
}

void BM_CameraFrameThroughTheTables(benchmark::State& state)
{
    const CameraFrame& frame = Frame();
    std::vector<uint32_t> buffer(static_cast<size_t>(kWidth) * kHeight);
    for (auto _ : state)
    {
        WebCamTexture::ConvertFrame(frame, buffer.data(), kWidth);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CameraFrameThroughTheTables)->Unit(benchmark::kMicrosecond);

void BM_CameraFramePlainLoop(benchmark::State& state)
{
    const CameraFrame& frame = Frame();
    std::vector<uint32_t> buffer(static_cast<size_t>(kWidth) * kHeight);
    for (auto _ : state)
    {
        PlainLoop(frame, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CameraFramePlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
