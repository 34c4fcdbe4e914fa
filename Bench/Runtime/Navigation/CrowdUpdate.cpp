#include "Bench/Runtime/Navigation/GridTiles.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavPathQuery.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

// 240 agents walking to seeded targets over the benchmark grid (a sixth of its cells closed),
// 600 crowd updates of 1/30 s, on job groups of as many workers as the machine has hardware
// threads, against the same crowd on no workers (one partition). Both runs give the same agent
// records, checked before timing. Two more rows hand the same job groups (four stages an update,
// one job per partition) jobs of fixed work instead, on the workers and on none: what the
// groups cost beside the work they carry.

namespace
{
constexpr int kAgents = 240;
constexpr int kUpdates = 600;

struct Scene
{
    NavTileMesh* mesh = nullptr;
    std::vector<bool> closed;
    std::vector<std::pair<std::vector<float>, std::vector<float>>> walks;
    std::vector<NavPolyRef> targets;
};

const Scene& GetScene()
{
    static Scene scene;
    if (scene.mesh != nullptr)
        return scene;
    std::mt19937 random(20261230);
    const int side = kTilesPerSide * kCellsPerSide;
    scene.closed.resize(static_cast<size_t>(side * side));
    for (size_t i = 0; i < scene.closed.size(); ++i)
        scene.closed[i] = random() % 6 == 0;
    scene.mesh = MakeGridMesh(scene.closed);
    if (scene.mesh == nullptr)
        return scene;
    const auto openCell = [&]() {
        for (;;)
        {
            const int cell = static_cast<int>(random() % (side * side));
            if (!scene.closed[cell])
                return cell;
        }
    };
    for (int i = 0; i < kAgents; ++i)
    {
        const int from = openCell(), to = openCell();
        const std::vector<float> start = {from % side + 0.5f, 0.01f * (from % side + 0.5f), from / side + 0.5f};
        const std::vector<float> end = {to % side + 0.5f, 0.01f * (to % side + 0.5f), to / side + 0.5f};
        scene.walks.push_back({start, end});
        const int gx = to % side, gz = to / side;
        const int slot = (gz / kCellsPerSide) * kTilesPerSide + gx / kCellsPerSide;
        scene.targets.push_back(scene.mesh->TileRefOf(scene.mesh->TileAtIndex(slot)) |
                                ((gz % kCellsPerSide) * kCellsPerSide + gx % kCellsPerSide));
    }
    return scene;
}

std::unique_ptr<NavCrowd> MakeCrowd(const Scene& scene, JobScheduler* scheduler)
{
    auto crowd = std::make_unique<NavCrowd>();
    if (!crowd->Init(kAgents, 100) || !crowd->AttachMesh(scene.mesh, 1.0f))
        return nullptr;
    crowd->SetJobScheduler(scheduler);
    NavCrowdAgentParams params{0.3f, 2.0f, 8.0f, 3.0f, 50, 7, 0, 1};
    for (int i = 0; i < kAgents; ++i)
    {
        int index = -1;
        if (!crowd->AddAgent(index, scene.walks[i].first.data(), params) ||
            !crowd->SubmitTarget(index, scene.targets[i], scene.walks[i].second.data()))
            return nullptr;
    }
    return crowd;
}

// The hardware threads this process may run on (its affinity, so that taskset is respected).
int Workers()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return CPU_COUNT(&set);
    const unsigned threads = std::thread::hardware_concurrency();
    return threads > 0 ? static_cast<int>(threads) : 1;
}

bool RunsAgree(const Scene& scene)
{
    JobScheduler workers(Workers());
    std::unique_ptr<NavCrowd> single = MakeCrowd(scene, nullptr);
    std::unique_ptr<NavCrowd> parallel = MakeCrowd(scene, &workers);
    if (single == nullptr || parallel == nullptr)
        return false;
    for (int update = 0; update < kUpdates; ++update)
    {
        single->Update(1.0f / 30);
        parallel->Update(1.0f / 30);
        for (int i = 0; i < kAgents; ++i)
            if (memcmp(single->GetAgent(i)->position, parallel->GetAgent(i)->position, sizeof(float) * 3) != 0 ||
                memcmp(single->GetAgent(i)->velocity, parallel->GetAgent(i)->velocity, sizeof(float) * 3) != 0)
                return false;
    }
    return true;
}

void RunCrowd(benchmark::State& state, bool parallel)
{
    const Scene& scene = GetScene();
    static const bool agree = scene.mesh != nullptr && RunsAgree(scene);
    if (!agree)
    {
        state.SkipWithError("the runs on workers and on none disagree, or the scene was not built");
        return;
    }
    JobScheduler workers(parallel ? Workers() : 0);
    int partitions = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<NavCrowd> crowd = MakeCrowd(scene, parallel ? &workers : nullptr);
        state.ResumeTiming();
        for (int update = 0; update < kUpdates; ++update)
            crowd->Update(1.0f / 30);
        partitions = crowd->PartitionCount();
        state.PauseTiming();
        crowd.reset();
        state.ResumeTiming();
    }
    state.counters["partitions"] = partitions;
    state.counters["workers"] = parallel ? Workers() : 0;
}

void BM_CrowdOnWorkers(benchmark::State& state)
{
    RunCrowd(state, true);
}
BENCHMARK(BM_CrowdOnWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CrowdOnOnePartition(benchmark::State& state)
{
    RunCrowd(state, false);
}
BENCHMARK(BM_CrowdOnOnePartition)->Unit(benchmark::kMillisecond)->UseRealTime();
// About 20 microseconds of arithmetic a job, near the crowd's mean share of a stage per partition.
uint32_t FixedWork(void* userData)
{
    uint32_t value = *static_cast<const uint32_t*>(userData);
    for (int i = 0; i < 20000; ++i)
        value = value * 1664525u + 1013904223u;
    benchmark::DoNotOptimize(value);
    return value;
}

void RunFixedWork(benchmark::State& state, bool parallel)
{
    JobScheduler workers(parallel ? Workers() : 0);
    const int jobs = 4;
    constexpr int kParallelStages = 4;
    uint32_t seeds[jobs] = {1, 2, 3, 4};
    uint32_t results[jobs] = {};
    for (auto _ : state)
    {
        for (int stage = 0; stage < kUpdates * kParallelStages; ++stage)
        {
            const int group = workers.CreateGroup(jobs);
            for (int k = 0; k < jobs; ++k)
                workers.SubmitJob(group, FixedWork, &seeds[k], &results[k]);
            workers.CompleteGroup(group);
        }
    }
    benchmark::DoNotOptimize(results);
    state.counters["jobs"] = jobs;
    state.counters["workers"] = parallel ? Workers() : 0;
}

void BM_FixedWorkOnWorkers(benchmark::State& state)
{
    RunFixedWork(state, true);
}
BENCHMARK(BM_FixedWorkOnWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FixedWorkOnOnePartition(benchmark::State& state)
{
    RunFixedWork(state, false);
}
BENCHMARK(BM_FixedWorkOnOnePartition)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
