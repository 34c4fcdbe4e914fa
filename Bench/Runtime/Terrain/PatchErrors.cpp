/*
 * Builds one synthetic height map, then times two ways of filling its patch error and min/max
 * tables. Both benchmarks fetch the same lazily built world and first run an exact comparison of
 * the two results, outside the timed loop. The engine side rewrites the tables inside the map,
 * while the reference side reads a copy of the map's raw samples and writes to its own vectors.
 * That copy is taken once, so the map's heights must not change after the world is ready.
 */
#include "Runtime/Terrain/Heightmap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

// The patch tables of a whole 513 x 513 height map (6 levels, 1,365 patches), not deferred: the
// engine's UpdatePatches against a hand-written loop over a plain array of the samples doing the
// same sampling (a patch's 17 x 17 block, every sample under the patch compared with the block's
// interpolation) in the same float order. Both give the same error and min/max arrays, checked
// before timing.

namespace
{
constexpr int kSide = 513;
constexpr int kCells = 16;
constexpr int kSamples = 17;

struct Tables
{
    std::vector<float> errors;
    // Two floats per patch, low then high, so patch n occupies entries 2n and 2n + 1.
    std::vector<float> minMax;
};

struct World
{
    Heightmap map;
    // Sample (x, y) at y + x * kSide, as the map keeps them.
    std::vector<int16_t> raw;
    float heightScale = 0.0F;
    // Set last in GetWorld, so true means the map, the raw copy and the scale are all filled. If
    // the resolution is refused it stays false and the next call tries again.
    bool ready = false;
};

World& GetWorld()
{
    static World world;
    if (world.ready || !world.map.SetResolution(kSide))
        return world;
    world.map.SetSize(Vector3f(500, 60, 500));
    // The fixed seed makes the noise sequence repeat from run to run with the same standard
    // library.
    std::mt19937 random(112);
    std::uniform_real_distribution<float> noise(-0.05F, 0.05F);
    std::vector<float> values(static_cast<size_t>(kSide) * kSide);
    // This input is row by row, y * kSide + x, whereas the raw copy is indexed y + x * kSide. The
    // formula stays within about 0.15 to 0.85, so the clamp does not flatten any peaks.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            values[static_cast<size_t>(y) * kSide + x] =
                std::clamp(0.5F + 0.3F * std::sin(0.02F * x) * std::cos(0.03F * y) + noise(random), 0.0F, 1.0F);
    world.map.SetHeights(0, 0, kSide, kSide, values.data(), 0);
    // Copied after SetHeights so that the reference starts from the map's stored 16-bit samples,
    // not from the unrounded floats.
    world.raw.assign(world.map.GetRawHeights().begin(), world.map.GetRawHeights().end());
    world.heightScale = world.map.GetScale().y;
    world.ready = true;
    return world;
}

// The same tables by hand: levels finest first, rows, then patches in a row.
void ReferenceTables(const World& world, Tables& out)
{
    const int levels = world.map.GetLevels();
    const float inverse = 1.0F / 32766.0F;
    const auto height = [&](int x, int y) {
        return static_cast<float>(world.raw[static_cast<size_t>(y) + static_cast<size_t>(x) * kSide]) *
               world.heightScale * inverse;
    };
    out.errors.assign(static_cast<size_t>(world.map.GetPatchCount()), 0.0F);
    out.minMax.assign(static_cast<size_t>(world.map.GetPatchCount()) * 2, 0.0F);
    float block[kSamples][kSamples];
    int index = 0;
    // The bound is inclusive because levels is the index of the coarsest level: with 5, the
    // patches per side run 32, 16, 8, 4, 2, 1.
    for (int level = 0; level <= levels; ++level)
    {
        const int patches = 1 << (levels - level);
        const int step = 1 << level;
        const int cells = kCells << level;
        const float c = 1.0F / static_cast<float>(kSamples << level);
        for (int py = 0; py < patches; ++py)
        {
            for (int px = 0; px < patches; ++px, ++index)
            {
                float low = std::numeric_limits<float>::infinity();
                float high = -low;
                for (int i = 0; i < kSamples; ++i)
                    for (int j = 0; j < kSamples; ++j)
                    {
                        // Neighbouring patches share their border samples: i = 16 of one patch is
                        // i = 0 of the next. At level 5 the last index is 16 * 32 = 512, the map's
                        // edge.
                        block[i][j] = height((kCells * px + i) * step, (kCells * py + j) * step);
                        low = std::min(low, block[i][j]);
                        high = std::max(high, block[i][j]);
                    }
                // Heights carry the vertical scale, which is divided out again here; the errors
                // below keep it.
                out.minMax[2 * index] = low / world.heightScale;
                out.minMax[2 * index + 1] = high / world.heightScale;
                // At level 0 the block already holds every sample under the patch, so the error
                // stays at the 0 from assign. The loop header still advances index.
                if (level == 0)
                    continue;
                float largest = 0.0F;
                for (int i = 0; i <= cells; ++i)
                {
                    // Mathematically this is i / step, but the rounding of c is part of the
                    // result: simplifying it could change low bits and fail the exact comparison.
                    // At level 1, i = 5 gives about 2.5, halfway between block entries 2 and 3.
                    const float a = static_cast<float>(i) * c * static_cast<float>(kSamples);
                    const int ia = static_cast<int>(a);
                    const float fa = a - static_cast<float>(ia);
                    // On the far edge a reaches 16, and without the clamp the neighbour would be
                    // entry 17, past the block.
                    const int ia1 = std::min(ia + 1, kCells);
                    for (int j = 0; j <= cells; ++j)
                    {
                        const float b = static_cast<float>(j) * c * static_cast<float>(kSamples);
                        const int jb = static_cast<int>(b);
                        const float fb = b - static_cast<float>(jb);
                        const int jb1 = std::min(jb + 1, kCells);
                        const float interpolated = (1.0F - fb) * ((1.0F - fa) * block[ia][jb] + fa * block[ia1][jb]) +
                                                   fb * (fa * block[ia1][jb1] + (1.0F - fa) * block[ia][jb1]);
                        largest = std::max(largest, std::fabs(height(px * cells + i, py * cells + j) - interpolated));
                    }
                }
                out.errors[index] = largest;
            }
        }
    }
}

bool SameTables(World& world)
{
    Tables reference;
    ReferenceTables(world, reference);
    world.map.UpdatePatches(0, 0, kSide, kSide, 0);
    const auto& errors = world.map.GetPrecomputedErrors();
    const auto& minMax = world.map.GetMinMaxPatchHeights();
    // The four-iterator form also fails on differing lengths, and floats are compared without
    // tolerance.
    return std::equal(errors.begin(), errors.end(), reference.errors.begin(), reference.errors.end()) &&
           std::equal(minMax.begin(), minMax.end(), reference.minMax.begin(), reference.minMax.end());
}

void BM_EnginePatchErrors(benchmark::State& state)
{
    World& world = GetWorld();
    // Testing ready first keeps the comparison from indexing an empty raw copy.
    if (!world.ready || !SameTables(world))
    {
        state.SkipWithError("the engine's and the reference's tables differ");
        return;
    }
    for (auto _ : state)
    {
        world.map.UpdatePatches(0, 0, kSide, kSide, 0);
        benchmark::DoNotOptimize(world.map.GetPrecomputedErrors()[0]);
    }
}
BENCHMARK(BM_EnginePatchErrors)->Unit(benchmark::kMillisecond);

void BM_ReferencePatchErrors(benchmark::State& state)
{
    World& world = GetWorld();
    if (!world.ready || !SameTables(world))
    {
        state.SkipWithError("the engine's and the reference's tables differ");
        return;
    }
    // Kept outside the loop so later iterations reuse the vectors' storage instead of timing fresh
    // allocations.
    Tables tables;
    for (auto _ : state)
    {
        ReferenceTables(world, tables);
        benchmark::DoNotOptimize(tables.errors.data());
    }
}
BENCHMARK(BM_ReferencePatchErrors)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
