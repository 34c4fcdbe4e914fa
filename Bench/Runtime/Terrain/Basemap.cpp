/*
 * Times the making of a terrain base map in the engine and in a fixed-point loop fed with the same
 * texels and weights. GetWorld builds the terrain on its first call, derives the loop's inputs
 * from the engine's own textures, runs both sides once and records in the shared World whether
 * level 0 matched. Each benchmark asks for that flag before its timed loop and skips itself when
 * it is false. The reference benchmarks overwrite the same buffer on each pass, and main pairs the
 * rows by name to report ratios.
 */
#include "Bench/Support/RatioReport.h"
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// The base map of a terrain of four layers at 512 x 512, each layer's texture 512 x 512 with
// mips: the engine's RecalculateBasemap (without upload: the textures' texels and the weights
// read from the textures, the blend and the base map's mips) against a hand-written 16.16 loop
// over plain arrays prepared once (the chosen mip of each texture, the weights interleaved).
// The reference's first row then builds the mips with the engine's mip builder, as the base map
// must have them (the pair with the goal); its second row is the blend alone. The tile sizes make
// the layers blend from mips 0, 1, 2 and 4. Both give the same level 0, checked before timing.

namespace
{
// One side length serves the layer textures, the alphamap and the base map. It has to stay a power
// of two, because the reference wraps its coordinates with bit masks.
constexpr int kSide = 512;
// Four layers fill exactly one RGBA texel of the alphamap, one weight per channel, which the copy
// of the weights in GetWorld relies on.
constexpr int kLayers = 4;

// Size and offset of a layer's tiling, in the units of the terrain's size and equal on both axes.
struct Layer
{
    float tileSize;
    float tileOffset;
};
const Layer kLayerSettings[kLayers] = {{500, 0}, {250, 3}, {125, -7.5F}, {31.25F, 11}};

// One layer as the reference walks it: its texels at the chosen mip and its 16.16 steps.
struct ReferenceLayer
{
    // Texels are packed with red in the low byte. Steps and starts are 16.16 fixed point in texels
    // of the chosen mip, and the masks wrap a position at the texture's edge.
    std::vector<uint32_t> texels;
    uint32_t width = 0, xMask = 0, zMask = 0, xStep = 0, zStep = 0, startX = 0, startZ = 0;
};

struct World
{
    TerrainData* data = nullptr;
    std::vector<ReferenceLayer> layers;
    std::vector<uint8_t> weights;
    // The whole mip chain; the blend writes level 0.
    std::vector<uint32_t> reference;
    // Set only after the engine's level 0 equalled the reference byte for byte; a setup that stops
    // early leaves it false.
    bool ready = false;
};

// Converts by way of int32_t because casting a negative float straight to unsigned is undefined. A
// negative start becomes its two's complement, which the masks later wrap: offset -7.5 with tile
// size 125 at width 128 gives -503317, and masked 7885291, which is texel 120. The value must fit
// in 32 signed bits.
uint32_t Floor16(float value)
{
    return static_cast<uint32_t>(static_cast<int32_t>(std::floor(value)));
}

void BuildReferenceLayer(const Texture2D& texture, float tileSize, float tileOffset, ReferenceLayer& out)
{
    // 500 is the terrain's width and length set in GetWorld; the two have to change together.
    const float repeats = 500.0F / tileSize;
    const int perRepeat = std::max(1, static_cast<int>(std::floor(static_cast<float>(kSide) / repeats)));
    // Ratio of base-map texels to those one repeat covers, and half its log2 is the mip. Tile size
    // 125 repeats 4 times, covers 128 texels, gives ratio 16 and so mip 2. The clamp keeps the
    // result inside the texture's mip chain.
    const int64_t ratio = int64_t(kSide) * kSide / (int64_t(perRepeat) * perRepeat);
    const int mip = std::clamp(static_cast<int>(std::floor(0.5 * std::log2(static_cast<double>(ratio)))), 0,
                               texture.GetDataMipCount() - 1);
    const int width = std::max(1, kSide >> mip);
    std::vector<ColorRGBA32> colors(size_t(width) * width);
    texture.GetPixels32(mip, colors.data());
    out.texels.resize(colors.size());
    std::memcpy(out.texels.data(), colors.data(), colors.size() * 4);
    out.width = uint32_t(width);
    // For a power-of-two width this keeps the whole-texel bits and the 16 fraction bits: width 128
    // gives 0x7FFFFF.
    out.xMask = out.zMask = (uint32_t(width) << 16) - 1;
    // With these settings every layer steps 65536, exactly one texel: tile size 31.25 repeats 16
    // times at width 32, and 16 * 32 / 512 is 1.
    out.xStep = out.zStep = Floor16(repeats * static_cast<float>(width) / static_cast<float>(kSide) * 65536.0F);
    out.startX = Floor16(tileOffset / tileSize * static_cast<float>(width) * 65536.0F);
    // The half step that samples at texel centres is already included for z, while ReferenceBlend
    // adds it for x at the start of each row.
    out.startZ = (Floor16(tileOffset / tileSize * static_cast<float>(width) * 65536.0F) + out.zStep / 2) & out.zMask;
}

// The blend by hand: per base-map texel the weight of each layer (the alphamap is as large as
// the base map) times the layer's texel, channel by channel.
void ReferenceBlend(World& world)
{
    std::vector<ReferenceLayer>& layers = world.layers;
    uint32_t z[kLayers], x[kLayers];
    for (int s = 0; s < kLayers; ++s)
        z[s] = layers[s].startZ;
    uint32_t* out = world.reference.data();
    for (int row = 0; row < kSide; ++row)
    {
        // x starts over on each row, whereas z carries on from row to row.
        for (int s = 0; s < kLayers; ++s)
            x[s] = (layers[s].startX + layers[s].xStep / 2) & layers[s].xMask;
        const uint8_t* weight = world.weights.data() + size_t(row) * kSide * kLayers;
        for (int column = 0; column < kSide; ++column, weight += kLayers, ++out)
        {
            uint32_t red = 0, green = 0, blue = 0;
            for (int s = 0; s < kLayers; ++s)
            {
                const uint32_t texel = layers[s].texels[size_t(z[s] >> 16) * layers[s].width + (x[s] >> 16)];
                // The shift comes before the sum, so each layer rounds down by itself; summing
                // first could give other bytes than the engine's. Weight 255 on texel value 255
                // yields 65025 >> 8 = 254, and as the weights of a texel sum to 255, the total
                // stays within a byte.
                red += ((texel & 0xFF) * weight[s]) >> 8;
                green += (((texel >> 8) & 0xFF) * weight[s]) >> 8;
                blue += (((texel >> 16) & 0xFF) * weight[s]) >> 8;
                // Masking after each step makes the texture repeat and keeps the index below
                // within the texels.
                x[s] = (x[s] + layers[s].xStep) & layers[s].xMask;
            }
            *out = (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
        }
        for (int s = 0; s < kLayers; ++s)
            z[s] = (z[s] + layers[s].zStep) & layers[s].zMask;
    }
}

// Builds the shared world once. The started flag is set before the work, so a setup that failed is
// not tried again and later callers see ready as false.
World& GetWorld()
{
    static World world;
    static bool started = false;
    if (started)
        return world;
    started = true;
    // The engine's setup and the class registration come ahead of the first object created below.
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    Object::StaticInitialize();
    RegisterAllCoreClasses();
    RegisterTerrainClasses();
    Texture2D::EnrolClass();
    Object::RegisterAllClassTypes();
    Object::CallClassInitializers();

    world.data = CreateObjectFromCode<TerrainData>(kMemTerrain);
    if (world.data == nullptr || !world.data->GetHeightmap().SetResolution(33))
        return world;
    world.data->GetHeightmap().SetSize(Vector3f(500, 50, 500));
    SplatDatabase& splats = world.data->GetSplatDatabase();
    splats.SetAlphamapResolutionForBuilding(kSide);
    // A fixed seed gives the same texels and weights on each run.
    std::mt19937 random(113);
    std::vector<SplatPrototype> prototypes;
    std::vector<ColorRGBA32> texels(size_t(kSide) * kSide);
    for (const Layer& settings : kLayerSettings)
    {
        auto* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
        texture->InitTexture(kSide, kSide, kTexFormatRGBA32, kTextureInitMipMap);
        for (ColorRGBA32& texel : texels)
        {
            const uint32_t bits = random();
            texel = ColorRGBA32(uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), 255);
        }
        texture->SetPixels32(0, texels.data(), static_cast<int>(texels.size()));
        // Only level 0 was filled, and three of the four layers are sampled from smaller mips, so
        // these have to be rebuilt first.
        texture->RebuildMipMap();
        SplatPrototype prototype;
        prototype.texture = PPtr<Texture2D>(texture);
        prototype.tileSize = Vector2f(settings.tileSize, settings.tileSize);
        prototype.tileOffset = Vector2f(settings.tileOffset, settings.tileOffset);
        prototypes.push_back(prototype);
    }
    splats.SetSplatPrototypes(prototypes);
    // Weights summing to 255 per texel.
    std::vector<float> weights(size_t(kSide) * kSide * kLayers);
    for (size_t texel = 0; texel < weights.size(); texel += kLayers)
    {
        // Each draw is bounded by what is left, and the last layer takes the rest: 100, then 50
        // out of 0 to 155, then 5 out of 0 to 105, leaves 100. The modulus never reaches zero,
        // since a = 255 still gives 1.
        const int a = int(random() % 256);
        const int b = int(random() % uint32_t(256 - a));
        const int c = int(random() % uint32_t(256 - a - b));
        const int parts[kLayers] = {a, b, c, 255 - a - b - c};
        for (int s = 0; s < kLayers; ++s)
            weights[texel + s] = static_cast<float>(parts[s]) / 255.0F;
    }
    splats.SetAlphamaps(0, 0, kSide, kSide, weights.data());

    // The weights are read back from the alphamap texture instead of taken from the floats, so the
    // reference blends with the bytes the engine stored.
    std::vector<ColorRGBA32> alphamap(size_t(kSide) * kSide);
    splats.GetAlphamapTexture(0)->GetPixels32(0, alphamap.data());
    world.weights.resize(alphamap.size() * kLayers);
    for (size_t i = 0; i < alphamap.size(); ++i)
        std::memcpy(&world.weights[i * kLayers], &alphamap[i], kLayers);
    world.layers.resize(kLayers);
    for (int s = 0; s < kLayers; ++s)
        BuildReferenceLayer(*prototypes[s].texture.Deref(), kLayerSettings[s].tileSize, kLayerSettings[s].tileOffset,
                            world.layers[s]);
    // Size of the whole chain in 32-bit texels: 512 * 512 + 256 * 256 and so on down to 1, which
    // is 349525.
    world.reference.assign(size_t(CalculateMipMapOffset(kSide, kSide, kTexFormatRGBA32,
                                                         CalculateMipMapCount(kSide, kSide, 1)) / 4),
                           0);

    ReferenceBlend(world);
    splats.RecalculateBasemap(false);
    const Texture2D* basemap = splats.GetBasemap();
    // Compares level 0 alone, all four channels of each texel; the fourth is 0 in the reference.
    world.ready = basemap != nullptr &&
                  std::memcmp(basemap->GetRawImageData(), world.reference.data(), size_t(kSide) * kSide * 4) == 0;
    return world;
}

void Engine(benchmark::State& state)
{
    // The first call does the whole setup, so it stands outside the timed loop.
    World& world = GetWorld();
    if (!world.ready)
    {
        state.SkipWithError("the engine's base map differs from the reference's");
        return;
    }
    for (auto _ : state)
    {
        world.data->GetSplatDatabase().RecalculateBasemap(false);
        benchmark::DoNotOptimize(world.data->GetSplatDatabase().GetBasemap()->GetRawImageData()[0]);
    }
}
// main repeats this name in its pairs, so a renaming has to be done in both places.
BENCHMARK(Engine)->Name("Engine/RecalculateBasemap")->Unit(benchmark::kMillisecond);

// On false the state already carries the error, and the caller must return without entering its
// loop.
bool ReferenceReady(benchmark::State& state)
{
    if (GetWorld().ready)
        return true;
    state.SkipWithError("the engine's base map differs from the reference's");
    return false;
}

void ReferenceWithMips(benchmark::State& state)
{
    World& world = GetWorld();
    if (!ReferenceReady(state))
        return;
    for (auto _ : state)
    {
        ReferenceBlend(world);
        // The mips go behind level 0 in the same buffer, which is why it holds the full chain. The
        // blend rewrites level 0 on each pass, so the input is the same every time.
        CreateMipMap(reinterpret_cast<uint8_t*>(world.reference.data()), kSide, kSide, 1, kTexFormatRGBA32);
        benchmark::DoNotOptimize(world.reference[0]);
    }
}
BENCHMARK(ReferenceWithMips)->Name("Reference/FixedPointLoopAndMips")->Unit(benchmark::kMillisecond);

void ReferenceBlendAlone(benchmark::State& state)
{
    World& world = GetWorld();
    if (!ReferenceReady(state))
        return;
    for (auto _ : state)
    {
        ReferenceBlend(world);
        benchmark::DoNotOptimize(world.reference[0]);
    }
}
BENCHMARK(ReferenceBlendAlone)->Name("Reference/FixedPointLoop")->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The last number of a pair is the goal for the ratio of the first row to the second; the pair
    // with 0 has none.
    return bench::RunBenchmarksWithRatios(argc, argv,
                                          {{"Engine/RecalculateBasemap", "Reference/FixedPointLoopAndMips", 1.2},
                                           {"Engine/RecalculateBasemap", "Reference/FixedPointLoop", 0}});
}
