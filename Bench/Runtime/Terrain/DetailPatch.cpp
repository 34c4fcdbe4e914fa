/*
 * Times the building of one detail patch's meshes in the engine and in a loop that writes the same
 * data into preallocated arrays. GetWorld makes a small terrain with a quad and a six-vertex
 * prototype, sizes the arrays for the fullest possible patch and then has SameAsMesh compare both
 * sides for modes 0 and 2. The benchmarks share that World and skip themselves unless both
 * comparisons held. Reference repeats the engine's arithmetic down to the order of random draws,
 * since the comparison is made on raw bytes.
 */
#include "Bench/Support/RatioReport.h"
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// One detail patch of 16 x 16 samples, counts up to 16 per sample: the engine's BuildMesh (the
// counting pass, the mesh made, the layout and the channel copies) in mode 0 (a billboard quad)
// and mode 2 (a six-vertex mesh) against a hand-written loop doing the same generator draws,
// dither, noise, height and normal look-ups and vertex writes into plain arrays. Both give the
// same vertices and indices, checked before timing.

namespace
{
// Samples along one side of the patch. The detail resolution is set to the same number, so patch 0
// covers the whole terrain.
constexpr int kSamples = 16;
// Thresholds from 1 to 64, used below as (d - 0.5) / 64, which runs from about 0.008 to 0.992.
constexpr float kDither[8][8] = {
    {1, 49, 13, 61, 4, 52, 16, 64},  {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},
    {41, 25, 37, 21, 44, 28, 40, 24}, {3, 51, 15, 63, 2, 50, 14, 62},  {35, 19, 47, 31, 34, 18, 46, 30},
    {11, 59, 7, 55, 10, 58, 6, 54},   {43, 27, 39, 23, 42, 26, 38, 22}};

// Sized once in GetWorld and then written by index. After a run only the entries up to the
// returned vertex count belong to it; those beyond may stem from an earlier mode.
struct Arrays
{
    std::vector<Vector3f> positions, normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uv0, uv1;
    std::vector<Vector4f> tangents;
    std::vector<uint16_t> indices;
};

struct World
{
    TerrainData* data = nullptr;
    Arrays arrays;
    // True only when modes 0 and 2 both matched the engine's mesh.
    bool ready = false;
};

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 128, and 1 gives 255 because 255.5 is
// cut off.
uint8_t Channel(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0F, 1.0F) * 255.0F + 0.5F); }

// The patch's mode-`mode` instances by hand; returns the vertex count written.
size_t Reference(World& world, int mode)
{
    DetailDatabase& details = world.data->GetDetailDatabase();
    const Heightmap& heightmap = world.data->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    // Prototype 0 is the quad and 1 the six-vertex mesh, in the order GetWorld passes them to
    // SetDetailPrototypes.
    const DetailPrototype& p = details.GetDetailPrototypes()[mode == 0 ? 0 : 1];
    const DetailPatch& patch = details.GetPatches()[0];
    Arrays& a = world.arrays;
    Xorshift128Random random;
    const size_t pv = p.vertices.size(), pi = p.triangles.size();
    size_t v = 0, i = 0;
    // Width of one sample, with the whole terrain counted as 1.
    const float span = 1.0F / kSamples;
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        // k is the layer's place within the patch, and the value stored there is the prototype.
        // Counts and seeds go by k, not by the prototype.
        if (patch.layerIndices[k] != (mode == 0 ? 0 : 1))
            continue;
        for (int z = 0; z < kSamples; ++z)
            for (int x = 0; x < kSamples; ++x)
            {
                const int c = patch.numberOfObjects[k * kSamples * kSamples + z * kSamples + x];
                if (c == 0)
                    continue;
                // Each sample has a seed of its own, so skipping an empty one doesn't shift the
                // draws of the others. With k = 1, z = 2, x = 3 the seed is 256 + 32 + 3 = 291.
                random.SetSeed(static_cast<uint32_t>(k * kSamples * kSamples + z * kSamples + x));
                // The dither adds less than 1 to a whole count, so the cast gives back c itself: 5
                // becomes at most 5.992 and then 5.
                const int n = static_cast<int>(static_cast<float>(c) + (kDither[x & 7][z & 7] - 0.5F) * 0.015625F);
                const float cx = static_cast<float>(x) / kSamples, cz = static_cast<float>(z) / kSamples;
                for (int instance = 0; instance < n; ++instance)
                {
                    // Draws x before z, and mode 2 draws its angle after them. Another order would
                    // place the instances differently from the engine's mesh.
                    const float nx = cx + random.GetFloat() * span, nz = cz + random.GetFloat() * span;
                    const Vector3f base(nx * size.x, heightmap.GetInterpolatedHeight(nx, nz), nz * size.z);
                    // Blend factor from dry to healthy and from smallest to largest size. It isn't
                    // clamped here: Channel limits the colours, while the sizes take it as it
                    // comes.
                    const float t = (PerlinNoise2D(base.x * p.noiseSpread, base.z * p.noiseSpread) + 0.69F) / 1.483F;
                    const float s = 1.0F - t;
                    // Adding 1 turns the range into 1 to 256, so a full tint leaves a colour
                    // unchanged: 255 * 256 >> 8 is 255, whereas 255 * 255 >> 8 would be 254.
                    const uint32_t tint[4] = {
                        Channel(p.dryColor.r * s + p.healthyColor.r * t) + 1u, Channel(p.dryColor.g * s + p.healthyColor.g * t) + 1u,
                        Channel(p.dryColor.b * s + p.healthyColor.b * t) + 1u, Channel(p.dryColor.a * s + p.healthyColor.a * t) + 1u};
                    const Vector3f normal = heightmap.GetInterpolatedNormal(nx, nz);
                    for (size_t j = 0; j < pv; ++j)
                    {
                        const ColorRGBA32& pc = p.colors[j];
                        a.colors[v + j] = ColorRGBA32(uint8_t((pc.r * tint[0]) >> 8), uint8_t((pc.g * tint[1]) >> 8),
                                                      uint8_t((pc.b * tint[2]) >> 8), uint8_t((pc.a * tint[3]) >> 8));
                        a.uv0[v + j] = p.uvs[j];
                        a.uv1[v + j] = Vector2f(nx, nz);
                        // All vertices of an instance get the terrain's normal at its foot, not
                        // one from the prototype.
                        a.normals[v + j] = normal;
                    }
                    if (mode == 0)
                    {
                        const float h = p.minHeight + (p.maxHeight - p.minHeight) * t;
                        // This is half the width: limits 1 and 2 with t = 0.5 give 0.75, a quad
                        // 1.5 wide.
                        const float w = 0.5F * p.minWidth + 0.5F * (p.maxWidth - p.minWidth) * t;
                        const float ox[4] = {-w, -w, w, w}, oy[4] = {0, h, h, 0};
                        for (size_t j = 0; j < pv; ++j)
                        {
                            // All vertices of a billboard sit on the base point, and the corner
                            // offsets travel in the tangents. The offsets follow the corner order
                            // of the quad built in GetWorld: bottom left, top left, top right,
                            // bottom right.
                            a.positions[v + j] = base;
                            // The offset tables hold four corners, so further vertices get a zero
                            // offset.
                            a.tangents[v + j] = j < 4 ? Vector4f(ox[j], oy[j], 0, 0) : Vector4f(0, 0, 0, 0);
                        }
                    }
                    else
                    {
                        // A random turn about the vertical axis, between 0 and 2 pi; the
                        // quaternion takes half the angle.
                        const float angle = random.GetFloat() * 6.2831855F;
                        const Quaternionf q(0.0F, std::sin(angle * 0.5F), 0.0F, std::cos(angle * 0.5F));
                        // Written as a weighted sum, unlike the billboard's start plus difference.
                        // The two forms can round differently, and the byte comparison would
                        // notice, so they shouldn't be merged.
                        const float width = p.minWidth * s + p.maxWidth * t, height = p.minHeight * s + p.maxHeight * t;
                        Matrix4x4f m;
                        m.SetTRS(base, q, Vector3f(width, height, width));
                        for (size_t j = 0; j < pv; ++j)
                            a.positions[v + j] = m.MultiplyPoint3(p.vertices[j]);
                    }
                    // The prototype's indices count from 0 and are moved to this instance's first
                    // vertex. The largest possible vertex is 24575, which fits in 16 bits.
                    for (size_t j = 0; j < pi; ++j)
                        a.indices[i + j] = static_cast<uint16_t>(p.triangles[j] + v);
                    // Advanced only after all writes of the instance, which use v and i as their
                    // base.
                    v += pv;
                    i += pi;
                }
            }
    }
    return v;
}

// Runs both sides for one mode and compares them. The arrays in World must have been sized before,
// as Reference writes into them without growing them.
bool SameAsMesh(World& world, int mode)
{
    const size_t count = Reference(world, mode);
    const Vector3f size = world.data->GetHeightmap().GetSize();
    Mesh* mesh = world.data->GetDetailDatabase().BuildMesh(0, 0, size.x, size.y, size.z, mode, 1.0F);
    // The counts have to agree first, because the buffers below are sized from the reference's
    // count and filled from the mesh.
    if (mesh == nullptr || mesh->GetVertexCount() != count)
        return false;
    std::vector<Vector3f> positions(count), normals(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector2f> uv1(count);
    mesh->GetVertices(positions.data());
    mesh->GetNormals(normals.data());
    mesh->GetColors32(colors.data());
    mesh->GetUV(1, uv1.data());
    std::vector<uint32_t> indices;
    mesh->GetIndices(indices, 0);
    const Arrays& a = world.arrays;
    bool same = std::memcmp(positions.data(), a.positions.data(), count * sizeof(Vector3f)) == 0 &&
                std::memcmp(normals.data(), a.normals.data(), count * sizeof(Vector3f)) == 0 &&
                std::memcmp(colors.data(), a.colors.data(), count * sizeof(ColorRGBA32)) == 0 &&
                std::memcmp(uv1.data(), a.uv1.data(), count * sizeof(Vector2f)) == 0;
    // The mesh hands out 32-bit indices and the arrays hold 16-bit ones, so they are compared one
    // by one, up to the first difference.
    for (size_t j = 0; same && j < indices.size(); ++j)
        same = indices[j] == a.indices[j];
    DestroyObjectNow(mesh);
    return same;
}

// Builds the world on the first call and returns the same one afterwards. The classes are
// registered before the first object is created; Mesh is among them because BuildMesh makes one.
World& GetWorld()
{
    static World world;
    static bool started = false;
    if (started)
        return world;
    started = true;
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    Object::StaticInitialize();
    RegisterAllCoreClasses();
    RegisterTerrainClasses();
    Texture2D::EnrolClass();
    Mesh::EnrolClass();
    Object::RegisterAllClassTypes();
    Object::CallClassInitializers();

    world.data = CreateObjectFromCode<TerrainData>(kMemTerrain);
    Heightmap& heightmap = world.data->GetHeightmap();
    if (world.data == nullptr || !heightmap.SetResolution(33))
        return world;
    heightmap.SetSize(Vector3f(40, 10, 40));
    std::vector<float> heights(33 * 33);
    // Uneven ground, so that heights and normals differ between instances. The values stay between
    // 0.2 and 0.8.
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            heights[y * 33 + x] = 0.5F + 0.3F * std::sin(x * 0.37F) * std::cos(y * 0.23F);
    heightmap.SetHeights(0, 0, 33, 33, heights.data(), 0);
    DetailDatabase& details = world.data->GetDetailDatabase();
    details.SetDetailResolution(kSamples, kSamples);
    DetailPrototype quad;
    quad.renderMode = 0;
    quad.vertices = {Vector3f(-0.5F, 0, 0), Vector3f(-0.5F, 1, 0), Vector3f(0.5F, 1, 0), Vector3f(0.5F, 0, 0)};
    quad.uvs = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    quad.colors = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                   ColorRGBA32(160, 160, 160, 0)};
    quad.triangles = {0, 1, 2, 2, 3, 0};
    // Starts as a copy of the quad and gains two vertices and two triangles, making 6 vertices and
    // 12 indices.
    DetailPrototype bush = quad;
    bush.renderMode = 2;
    bush.vertices.insert(bush.vertices.end(), {Vector3f(0, 0, -0.5F), Vector3f(0, 1, 0.5F)});
    bush.uvs.insert(bush.uvs.end(), {Vector2f(0.2F, 0.6F), Vector2f(0.3F, 0.9F)});
    bush.colors.insert(bush.colors.end(), {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(255, 255, 255, 255)});
    bush.triangles.insert(bush.triangles.end(), {0, 4, 5, 5, 1, 0});
    details.SetDetailPrototypes({quad, bush});
    // SetDetailPrototypes prepares from textures and objects: put the geometry back.
    details.GetDetailPrototypes()[0] = quad;
    details.GetDetailPrototypes()[1] = bush;
    std::mt19937 random(113);
    for (int layer = 0; layer < 2; ++layer)
    {
        std::vector<int> counts(kSamples * kSamples);
        for (int& count : counts)
            count = int(random() % 17);
        details.SetLayers(0, 0, kSamples, kSamples, layer, counts.data());
    }
    // Upper bound: 256 samples with 16 instances of 6 vertices make 24576. Twice that covers the
    // indices, as the larger prototype has 12 for its 6 vertices. Raising the counts above or
    // enlarging a prototype means raising this too.
    const size_t most = size_t(kSamples) * kSamples * 16 * 6;
    Arrays& a = world.arrays;
    a.positions.resize(most);
    a.normals.resize(most);
    a.colors.resize(most);
    a.uv0.resize(most);
    a.uv1.resize(most);
    a.tangents.resize(most);
    a.indices.resize(most * 2);
    // Comes last, since it needs the finished layers and the sized arrays.
    world.ready = SameAsMesh(world, 0) && SameAsMesh(world, 2);
    return world;
}

bool Ready(benchmark::State& state)
{
    // The first call builds the world, and the benchmarks make it before their timed loops.
    if (GetWorld().ready)
        return true;
    state.SkipWithError("the engine's detail mesh differs from the reference's");
    return false;
}

void Engine(benchmark::State& state)
{
    if (!Ready(state))
        return;
    World& world = GetWorld();
    const Vector3f size = world.data->GetHeightmap().GetSize();
    for (auto _ : state)
        for (const int mode : {0, 2})
        {
            Mesh* mesh = world.data->GetDetailDatabase().BuildMesh(0, 0, size.x, size.y, size.z, mode, 1.0F);
            benchmark::DoNotOptimize(mesh->GetVertexCount());
            // Destroying the mesh is inside the loop, so its release counts towards the engine's
            // time.
            DestroyObjectNow(mesh);
        }
}
BENCHMARK(Engine)->Name("Engine/BuildMesh")->Unit(benchmark::kMicrosecond);

void ReferenceLoop(benchmark::State& state)
{
    if (!Ready(state))
        return;
    World& world = GetWorld();
    for (auto _ : state)
        for (const int mode : {0, 2})
            benchmark::DoNotOptimize(Reference(world, mode));
}
BENCHMARK(ReferenceLoop)->Name("Reference/PlainArrays")->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The names must equal those given to the registered benchmarks; 1.2 is the goal for engine
    // time over reference time.
    return bench::RunBenchmarksWithRatios(argc, argv, {{"Engine/BuildMesh", "Reference/PlainArrays", 1.2}});
}
