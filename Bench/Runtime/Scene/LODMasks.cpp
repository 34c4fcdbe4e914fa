// The per-camera LOD selection of 10,000 LOD groups (perspective): the LOD group manager's
// ComputeLODMasks as the camera's culling calls it, against a hand-written loop over a plain array
// of the same groups computing the same mask byte and fade of each.
//
// The groups are real LODGroup components of active game objects in a started engine, spread
// in a cube of 400 units around a camera at the origin with a field of view of 60 degrees: two to
// five levels each, a third cross-fading (a transition height below the first level's), one in
// sixteen forced to one of its levels, and a LOD bias of 1.5 with the first level allowed 0.
// Before timing, the engine's masks and fades and the reference's must be equal byte for byte,
// and every kind of answer (nothing, one level, a cross-fade, a forced level) must occur; the
// program stops with status 1 otherwise.
//
//   BenchLODMasks --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//
// Pin it to one core (taskset -c N); the ratio and its spread are printed after the table.
#include "Bench/Support/EngineStart.h"
#include "Bench/Support/RatioReport.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Scene/LODGroup.h"
#include "Runtime/Scene/LODGroupManager.h"
#include "Runtime/Scene/SceneCulling.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int kGroups = 10000;
constexpr float kBias = 1.5F;
constexpr float kFieldOfView = 60.0F;
constexpr float kPi = 3.14159265358979F;

// One group as the reference keeps it, from the values the benchmark gave the component.
struct PlainGroup
{
    float x, y, z;
    float maxDistanceSqr;
    float distances[8];
    int count;
    float fadeDistance;
    uint32_t forced;
};

struct Fixture
{
    std::vector<PlainGroup> plain;
    CullResults results;
    std::vector<uint8_t> masks;
    std::vector<float> fades;
};

Fixture* s_Fixture = nullptr;

// The reference: the same rule over the plain array, entry 0 (the disabled groups' dummy) first.
// The field of view comes in at run time: the tangent of a constant would be folded by the
// compiler, rounded otherwise than the library's.
void ReferenceMasks(const std::vector<PlainGroup>& groups, const Vector3f& camera, float fieldOfView, uint8_t* masks,
                    float* fades)
{
    const float factor = 2.0F * std::tan(fieldOfView * kPi / 360.0F) / kBias;
    masks[0] = 0;
    fades[0] = 0.0F;
    const size_t count = groups.size();
    for (size_t i = 0; i < count; ++i)
    {
        const PlainGroup& g = groups[i];
        uint8_t mask = 0;
        float fade = 0.0F;
        if (g.forced != 0)
        {
            mask = static_cast<uint8_t>(g.forced);
            fade = 1.0F;
        }
        else
        {
            const float dx = g.x - camera.x, dy = g.y - camera.y, dz = g.z - camera.z;
            const float d2 = factor * factor * (dx * dx + dy * dy + dz * dz);
            if (d2 <= g.maxDistanceSqr)
                for (int level = 0; level < g.count; ++level)
                {
                    const float s = g.distances[level];
                    if (d2 < s * s)
                    {
                        const float left = s - std::sqrt(d2);
                        if (g.fadeDistance != 0.0F && left < g.fadeDistance)
                        {
                            mask = static_cast<uint8_t>(3U << level);
                            fade = left / g.fadeDistance;
                        }
                        else
                        {
                            mask = static_cast<uint8_t>(1U << level);
                            fade = 1.0F;
                        }
                        break;
                    }
                }
        }
        masks[i + 1] = mask;
        fades[i + 1] = fade;
    }
}

bool MakeGroups(Fixture& fixture)
{
    std::mt19937 random(84U);
    std::uniform_real_distribution<float> position(-200.0F, 200.0F);
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    std::uniform_int_distribution<int> levels(2, 5);
    for (int i = 0; i < kGroups; ++i)
    {
        Vorta::GameObject* object = CreateGameObjectWithFlags("LODGroup", 1, 0, {"Transform"});
        const Vector3f at(position(random), position(random), position(random));
        object->GetTransform()->SetPosition(at);
        auto* group = static_cast<LODGroup*>(AddComponentByClassName(*object, "LODGroup", nullptr));
        if (group == nullptr)
            return false;
        const float size = 0.5F + 4.0F * unit(random);
        std::vector<LODLevel> lods(static_cast<size_t>(levels(random)));
        float height = 0.4F + 0.4F * unit(random);
        for (LODLevel& lod : lods)
        {
            lod.screenRelativeHeight = height;
            height *= 0.25F + 0.5F * unit(random);
        }
        group->SetSize(size);
        group->SetLODs(lods);
        const float transition = i % 3 == 0 ? lods[0].screenRelativeHeight * 0.2F : 0.0F;
        group->SetScreenRelativeTransitionHeight(transition);
        const int forced = i % 16 == 5 ? static_cast<int>(i / 16) % static_cast<int>(lods.size()) : -1;
        if (forced >= 0)
            group->ForceLOD(forced);
        if (group->GetLODGroupIndex() != i + 1)
        {
            std::fprintf(stderr, "group %d has entry %d, not %d\n", i, group->GetLODGroupIndex(), i + 1);
            return false;
        }

        // The group's own world reference point and size (its transform's arithmetic), the rest
        // from the values given here.
        PlainGroup plain{};
        const Vector3f reference = group->GetWorldReferencePoint();
        const float worldSize = group->GetWorldSize();
        plain.x = reference.x;
        plain.y = reference.y;
        plain.z = reference.z;
        plain.count = static_cast<int>(lods.size());
        float largest = 0.0F;
        for (int level = 0; level < plain.count; ++level)
        {
            plain.distances[level] = worldSize / lods[static_cast<size_t>(level)].screenRelativeHeight;
            largest = std::max(largest, plain.distances[level]);
        }
        plain.maxDistanceSqr = largest * largest;
        const float h0 = lods[0].screenRelativeHeight;
        plain.fadeDistance = transition > 0.0F ? worldSize / (h0 - transition) - worldSize / h0 : 0.0F;
        plain.forced = forced >= 0 ? 1U << forced : 0U;
        fixture.plain.push_back(plain);
    }
    return true;
}

// Equal bytes, and every kind of answer present, or the reason.
bool Agree(Fixture& fixture)
{
    ComputeLODMasks(fixture.results);
    const size_t count = fixture.plain.size() + 1;
    if (fixture.results.lodMaskCount != count)
    {
        std::fprintf(stderr, "the engine gives %zu masks for %zu entries\n", fixture.results.lodMaskCount, count);
        return false;
    }
    ReferenceMasks(fixture.plain, fixture.results.parameters.lodPosition, fixture.results.parameters.fieldOfView,
                   fixture.masks.data(), fixture.fades.data());
    size_t nothing = 0, single = 0, crossFade = 0, forced = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t mask = fixture.results.lodMasks[i];
        const float fade = fixture.results.lodFades[i];
        if (mask != fixture.masks[i] || std::memcmp(&fade, &fixture.fades[i], sizeof(float)) != 0)
        {
            std::fprintf(stderr, "entry %zu: the engine gives mask %#x fade %.9g, the reference %#x %.9g\n", i, mask,
                         fade, fixture.masks[i], fixture.fades[i]);
            return false;
        }
        if (i == 0)
            continue;
        if (fixture.plain[i - 1].forced != 0)
            ++forced;
        else if (mask == 0)
            ++nothing;
        else if ((mask & (mask - 1)) != 0)
            ++crossFade;
        else
            ++single;
    }
    std::printf("entries: %d groups; nothing %zu, one level %zu, cross-fading %zu, forced %zu\n", kGroups, nothing,
                single, crossFade, forced);
    return nothing > 0 && single > 0 && crossFade > 0 && forced > 0;
}

void BM_Engine(benchmark::State& state)
{
    CullResults& results = s_Fixture->results;
    for (auto _ : state)
    {
        ComputeLODMasks(results);
        benchmark::DoNotOptimize(results.lodMasks);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGroups);
}

void BM_Reference(benchmark::State& state)
{
    Fixture& fixture = *s_Fixture;
    const Vector3f camera = fixture.results.parameters.lodPosition;
    const float fieldOfView = fixture.results.parameters.fieldOfView;
    for (auto _ : state)
    {
        ReferenceMasks(fixture.plain, camera, fieldOfView, fixture.masks.data(), fixture.fades.data());
        benchmark::DoNotOptimize(fixture.masks.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGroups);
}

BENCHMARK(BM_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    bench::StartEngine();
    LODGroupManager* manager = GetLODGroupManagerPtr();
    if (manager == nullptr)
    {
        std::fprintf(stderr, "the LOD group class made no manager\n");
        return 1;
    }
    manager->SetLODBias(kBias);
    manager->SetMaximumLODLevel(0);

    s_Fixture = new Fixture();
    if (!MakeGroups(*s_Fixture))
        return 1;
    CullingParameters& parameters = s_Fixture->results.parameters;
    parameters.orthographic = false;
    parameters.fieldOfView = kFieldOfView;
    parameters.lodPosition = Vector3f(0.0F, 0.0F, 0.0F);
    s_Fixture->masks.resize(static_cast<size_t>(kGroups) + 1);
    s_Fixture->fades.resize(static_cast<size_t>(kGroups) + 1);
    if (!Agree(*s_Fixture))
    {
        std::fprintf(stderr, "the engine and the reference disagree\n");
        return 1;
    }
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_Engine", "BM_Reference", 1.1}});
}
