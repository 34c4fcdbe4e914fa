// Software block decoders, single-threaded, in pixels per second; libsquish decodes the same
// DXT data as the reference. Run interleaved with repetitions:
//   BenchTextureDecoders --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "Runtime/GraphicsDevice/TextureDecompression.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <random>
#include <vector>

namespace
{
// Measures how fast block-compressed textures are unpacked to four bytes per pixel, by the
// engine's decoder and, for the DXT formats, by libsquish. Input and output are allocated before
// each timed loop, leaving only decoding inside it. Each iteration counts 512 * 512 = 262144
// pixels.
constexpr int kSide = 512;

std::vector<uint8_t> RandomData(int format)
{
    std::vector<uint8_t> data(size_t(CalculateImageSize(kSide, kSide, format)));
    // Seeding by format gives Decode and Squish identical bytes for the same format, so their DXT
    // rows time the same blocks.
    std::mt19937 random(static_cast<uint32_t>(format));
    for (uint8_t& b : data)
        b = uint8_t(random());
    return data;
}

void Decode(benchmark::State& state, int format)
{
    const std::vector<uint8_t> data = RandomData(format);
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        DecompressNativeTextureFormat(format, kSide, kSide, data.data(), data.size(), pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void Squish(benchmark::State& state, int format, int flags)
{
    const std::vector<uint8_t> data = RandomData(format);
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        squish::DecompressImage(pixels.data(), kSide, kSide, data.data(), flags);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
} // namespace

BENCHMARK_CAPTURE(Decode, PVRTC4, int(kTexFormatPVRTC_RGBA4));
BENCHMARK_CAPTURE(Decode, PVRTC2, int(kTexFormatPVRTC_RGBA2));
BENCHMARK_CAPTURE(Decode, ETC1, int(kTexFormatETC_RGB4));
BENCHMARK_CAPTURE(Decode, ETC2_RGBA8, int(kTexFormatETC2_RGBA8));
BENCHMARK_CAPTURE(Decode, DXT1, int(kTexFormatDXT1));
BENCHMARK_CAPTURE(Decode, DXT5, int(kTexFormatDXT5));
// The format sizes the data and the flag picks the squish decoder, so the two must agree: DXT1
// takes 8 bytes per 4 x 4 block, DXT5 takes 16.
BENCHMARK_CAPTURE(Squish, DXT1, int(kTexFormatDXT1), squish::kDxt1);
BENCHMARK_CAPTURE(Squish, DXT5, int(kTexFormatDXT5), squish::kDxt5);

BENCHMARK_MAIN();
