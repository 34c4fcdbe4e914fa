// PNG decoding of a 2048 x 2048 RGBA picture through the engine's decoder against the same
// transformations called on libpng directly. Run interleaved with repetitions:
//   BenchPNGDecoding --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/PNGEncoding.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Times two ways of decoding the same PNG held in memory. The picture is encoded once, and each
// benchmark fetches it and allocates its pixels ahead of its timed loop, so neither cost is
// measured. The engine side receives its destination through a callback, while the libpng side
// fills a table of row pointers on each call. Both count pixels as items, which makes their rates
// directly comparable.
constexpr int kSide = 2048;

const std::vector<uint8_t>& EncodedPicture()
{
    // Encoded on the first call only; later calls return a reference to the same bytes, valid
    // until the program exits.
    static const std::vector<uint8_t> encoded = [] {
        std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
        std::mt19937 random(5);
        // Smooth content with some noise, so that it compresses like art rather than noise.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                uint8_t* p = &pixels[(size_t(y) * kSide + x) * 4];
                p[0] = uint8_t(x / 8);
                p[1] = uint8_t(y / 8);
                // The noise adds 0 to 3. At the far corner (2047 + 2047) / 16 is already 255, so
                // there the cast wraps 256 to 258 round to 0 to 2.
                p[2] = uint8_t((x + y) / 16 + (random() & 3));
                p[3] = 255;
            }
        std::vector<uint8_t> out;
        EncodeImageToPNG(PixelImage(kSide, kSide, kSide * 4, kTexFormatRGBA32, pixels.data()), out);
        return out;
    }();
    return encoded;
}

struct Buffer
{
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(kSide) * kSide * 4);
    // Static so that it can be passed as a plain function pointer, with the Buffer travelling as
    // context. The image points into pixels, so the Buffer must outlive the decode, and the size
    // asked for must fit 2048 x 2048 x 4 bytes.
    static PixelImage Prepare(void* context, int width, int height, int format)
    {
        auto* self = static_cast<Buffer*>(context);
        return PixelImage(width, height, width * 4, format, self->pixels.data());
    }
};

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t offset;
};

bool DecodeDirectly(const std::vector<uint8_t>& file, uint8_t* pixels, png_bytep* rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Reader reader{file.data(), file.size(), 0};
    // With no error handlers given, libpng reports a fatal error by jumping back here, so this
    // must precede the reading calls.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, size_t length) {
        Reader* r = static_cast<Reader*>(png_get_io_ptr(p));
        std::memcpy(out, r->data + r->offset, length);
        r->offset += length;
    });
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    // R, G, B, A comes out as A, R, G, B; for an RGB file the filler puts 0xFF in that same
    // leading place.
    png_set_swap_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Bottom row first in memory: file row 0 lands at byte 2047 * 8192. Interlaced passes refine
    // the same rows, so the table serves them all.
    for (int y = 0; y < kSide; ++y)
        rows[y] = pixels + size_t(kSide - 1 - y) * kSide * 4;
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows, nullptr, kSide);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void EngineDecoder(benchmark::State& state)
{
    const std::vector<uint8_t>& file = EncodedPicture();
    Buffer buffer;
    for (auto _ : state)
    {
        DecodePNGImage(file.data(), file.size(), ImageDecodeTarget{&buffer, &Buffer::Prepare});
        benchmark::DoNotOptimize(buffer.pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void LibpngDirectly(benchmark::State& state)
{
    const std::vector<uint8_t>& file = EncodedPicture();
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    std::vector<png_bytep> rows(kSide);
    for (auto _ : state)
    {
        DecodeDirectly(file, pixels.data(), rows.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
} // namespace

BENCHMARK(EngineDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(LibpngDirectly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
