// What scripts pay for a path query. C#: 1,000 seeded NavMesh.CalculatePath calls (mask -1) with
// each path's corners read, on the serpentine maze of the navigation tests (maze.bin), against one
// call from the same C# harness into a native function of the benchmark that makes, for all 1,000
// pairs, the same queries with the same filter: the nearest polygons of both ends, the search and
// the straightened corners (NavMesh::CalculatePath and NavMesh::CalculateCorners, as the bindings
// call them), the corners written into a float array the harness made once. Before timing, every
// pair's corners are compared between the sides, value for value.
//
//   BenchScriptPathQueries --benchmark_repetitions=9
//
// Goal: the managed side at most 1.5x the native one.

#include "Bench/Support/RatioReport.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshPath.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/NavPathQuery.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

const char* NavigationReferenceFolder();

namespace
{
constexpr int kPairs = 1000;
constexpr float kCellSize = 1.25F;
constexpr int kColumns = 32;
constexpr int kRows = 8;

NavMesh* s_NavMesh = nullptr;

// Every layer at cost 1 and the caller's mask, as the static script queries filter.
NavQueryFilter ScriptFilter(int mask)
{
    NavQueryFilter filter;
    for (float& cost : filter.areaCost)
        cost = 1.0F;
    filter.includeMask = static_cast<uint32_t>(mask);
    return filter;
}

// The benchmark's native side, one call for every pair. Sizes are the harness's own and trusted.
int NativeCalculatePaths(MonoArray* pairs, int mask, MonoArray* corners, MonoArray* counts, int cornersPerPath)
{
    const size_t pairCount = mono_array_length(pairs) / 6;
    const float* values = mono_array_addr(pairs, float, 0);
    auto* out = reinterpret_cast<Vector3f*>(mono_array_addr(corners, float, 0));
    int* found = mono_array_addr(counts, int, 0);
    const NavQueryFilter filter = ScriptFilter(mask);
    NavMeshPath path;
    int total = 0;
    for (size_t i = 0; i < pairCount; ++i)
    {
        const Vector3f source(values[i * 6], values[i * 6 + 1], values[i * 6 + 2]);
        const Vector3f target(values[i * 6 + 3], values[i * 6 + 4], values[i * 6 + 5]);
        found[i] = 0;
        if (s_NavMesh->CalculatePath(path, source, target, filter) > 0)
            found[i] = s_NavMesh->CalculateCorners(out + i * size_t(cornersPerPath), path.count + 2, path);
        total += found[i];
    }
    return total;
}

using IntThunk = int (*)(MonoObject**);
IntThunk s_ManagedPaths = nullptr;
IntThunk s_NativePaths = nullptr;

MonoMethod* ScriptMethod(const char* name, int arguments)
{
    MonoClass* klass = mono_class_from_name(FindLoadedImage("NavigationBenchScripts.dll"), "NavigationBench", "PathScripts");
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, arguments) : nullptr;
    if (method == nullptr)
    {
        std::fprintf(stderr, "NavigationBench.PathScripts.%s is missing\n", name);
        std::exit(1);
    }
    return method;
}

void Run(benchmark::State& state, IntThunk thunk)
{
    int corners = 0;
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        corners = thunk(&exception);
        if (exception != nullptr)
        {
            state.SkipWithError("the managed side threw");
            return;
        }
        benchmark::DoNotOptimize(corners);
    }
    state.counters["corners"] = corners;
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_ScriptCalculatePath(benchmark::State& state)
{
    Run(state, s_ManagedPaths);
}

void BM_NativeCalculatePath(benchmark::State& state)
{
    Run(state, s_NativePaths);
}

BENCHMARK(BM_ScriptCalculatePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeCalculatePath)->Unit(benchmark::kMillisecond);

// The maze as a level's mesh: the settings name an asset of its tile set.
bool LoadMaze()
{
    std::ifstream file(std::string(NavigationReferenceFolder()) + "/maze.bin", std::ios::binary);
    std::vector<uint8_t> set((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (set.empty())
        return false;
    auto* settings = CreateObjectFromCode<NavMeshSettings>();
    ManagerTable::SetManager(kNavMeshSettingsSlot, settings);
    s_NavMesh = CreateObjectFromCode<NavMesh>();
    s_NavMesh->SetMeshData(std::move(set));
    s_NavMesh->AwakeAfterLoad(kAwakeDefault);
    settings->SetNavMesh(PPtr<NavMesh>(s_NavMesh));
    settings->AwakeAfterLoad(kAwakeDefault);
    return s_NavMesh->GetTileMesh() != nullptr;
}

// Both sides' corners, pair by pair; false (with the first difference) when any differ.
bool SidesAgree()
{
    MonoObject* exception = nullptr;
    auto* values = reinterpret_cast<MonoArray*>(
        mono_runtime_invoke(ScriptMethod("BothSidesCorners", 0), nullptr, nullptr, &exception));
    if (exception != nullptr || values == nullptr)
    {
        std::fprintf(stderr, "the corners could not be read\n");
        return false;
    }
    const size_t length = mono_array_length(values);
    const float* all = mono_array_addr(values, float, 0);
    std::vector<std::vector<float>> sides[2];
    size_t at = 0;
    for (auto& side : sides)
        for (int i = 0; i < kPairs && at < length; ++i)
        {
            const size_t count = static_cast<size_t>(all[at++]);
            side.emplace_back(all + at, all + std::min(length, at + count * 3));
            at += count * 3;
        }
    size_t corners = 0, withPath = 0;
    for (int i = 0; i < kPairs; ++i)
    {
        if (sides[0].size() <= size_t(i) || sides[1].size() <= size_t(i) || sides[0][i] != sides[1][i])
        {
            std::fprintf(stderr, "pair %d: the managed and native corners differ\n", i);
            return false;
        }
        corners += sides[0][i].size() / 3;
        withPath += sides[0][i].empty() ? 0 : 1;
    }
    std::printf("%zu of %d pairs have a path; %zu corners, equal on both sides\n", withPath, kPairs, corners);
    return withPath > 0;
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "", "NavigationBenchScripts.dll"});
    mono_add_internal_call("NavigationBench.PathScripts::NativeCalculatePaths",
                           reinterpret_cast<const void*>(&NativeCalculatePaths));
    if (!LoadMaze())
    {
        std::fprintf(stderr, "the maze could not be loaded\n");
        return 1;
    }
    // Seeded pairs of points in cells of the maze, anywhere in it.
    std::mt19937 random(20270114);
    std::uniform_int_distribution<int> column(0, kColumns - 1), row(0, kRows - 1);
    std::uniform_real_distribution<float> inside(0.25F, 0.75F);
    MonoArray* pairs = mono_array_new(mono_domain_get(), mono_get_single_class(), kPairs * 6);
    for (int i = 0; i < kPairs; ++i)
    {
        const float values[6] = {(column(random) + inside(random)) * kCellSize, 0.0F,
                                 (row(random) + inside(random)) * kCellSize,  (column(random) + inside(random)) * kCellSize,
                                 0.0F,                                        (row(random) + inside(random)) * kCellSize};
        for (int k = 0; k < 6; ++k)
            mono_array_set(pairs, float, i * 6 + k, values[k]);
    }
    void* arguments[] = {pairs};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(ScriptMethod("Prepare", 1), nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        std::fprintf(stderr, "the managed side could not be prepared\n");
        return 1;
    }
    s_ManagedPaths = reinterpret_cast<IntThunk>(mono_method_get_unmanaged_thunk(ScriptMethod("ManagedPaths", 0)));
    s_NativePaths = reinterpret_cast<IntThunk>(mono_method_get_unmanaged_thunk(ScriptMethod("NativePaths", 0)));
    if (!SidesAgree())
        return 1;
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_ScriptCalculatePath", "BM_NativeCalculatePath", 1.5}});
}
