/*
 * Times 100,000 lookups by instance ID through Object::FindLoaded against the same lookups in a
 * std::unordered_map. Both benchmarks share one population, built on first use, and walk the same
 * shuffled key list. Each adds up the pointers it finds, so the work depends on every result and
 * cannot be dropped.
 */
#include "Runtime/Core/EditorExtension.h"
#include "Runtime/Core/Object.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int kObjectCount = 100000;

// 100,000 live objects with run-time IDs, and the same keys in a standard hash map. Lookups
// visit the keys in a shuffled order so neither side is helped by key order.
struct Population
{
    // Nothing here deletes these objects, so the pointers held in the map stay usable through both
    // benchmarks.
    std::vector<Object*> objects;
    std::vector<int> keys;
    std::unordered_map<int, Object*> map;

    Population()
    {
        Object::StaticInitialize();
        for (int i = 0; i < kObjectCount; ++i)
        {
            Object* object = CreateObjectFromCode<EditorExtension>();
            objects.push_back(object);
            keys.push_back(object->GetInstanceID());
            map.emplace(object->GetInstanceID(), object);
        }
        // Only the keys are shuffled, after the map is filled. From here on keys[i] no longer
        // belongs to objects[i].
        std::mt19937 random(1234);
        std::shuffle(keys.begin(), keys.end(), random);
    }
};

Population& GetPopulation()
{
    static Population population;
    return population;
}

void InstanceIDMapLookup(benchmark::State& state)
{
    // Fetched before the loop, so creating the objects is not timed.
    Population& population = GetPopulation();
    for (auto _ : state)
    {
        uintptr_t sum = 0;
        for (int key : population.keys)
            sum += reinterpret_cast<uintptr_t>(Object::FindLoaded(key));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void UnorderedMapLookup(benchmark::State& state)
{
    Population& population = GetPopulation();
    for (auto _ : state)
    {
        uintptr_t sum = 0;
        for (int key : population.keys)
            sum += reinterpret_cast<uintptr_t>(population.map.find(key)->second);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
} // namespace

BENCHMARK(InstanceIDMapLookup);
BENCHMARK(UnorderedMapLookup);

BENCHMARK_MAIN();
