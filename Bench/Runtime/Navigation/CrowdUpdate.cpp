#include "Bench/Runtime/Navigation/GridTiles.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavPathQuery.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

// 240 agents walking to seeded targets over the benchmark grid (a sixth of its cells closed),
// 600 crowd updates of 1/30 s, on job groups of as many workers as the machine has hardware
// threads, against the same crowd on no workers (one partition). Both runs give the same agent
// records, checked before timing.
//
// In the `BM_Crowd` rows each agent asks the crowd for its path. The crowd's queue serves the
// requests in slot order at 100 search iterations an update, so in 600 updates only the agents of
// the lower slots ever get a path: the walking agents, and with them nearly all of the work, sit
// in the first of the four contiguous partitions. The `BM_CrowdWithPaths` rows give every agent
// its path (searched here, before the crowd is made), so that the whole crowd walks from the
// first update and the partitions carry like shares. Two more rows hand the same job groups
// (four stages an update, one job per partition) jobs of fixed work instead, on the workers and
// on none: what the groups cost beside the work they carry.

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
    // Each walk's polygons, searched once here for the rows whose agents are given their paths.
    std::vector<std::vector<NavPolyRef>> paths;
};

constexpr int kMaxPlannedPath = 256;

// A search outside the crowd from each walk's start to its target; false when one finds no
// complete path.
bool PlanWalks(Scene& scene)
{
    NavPathQuery* query = NavPathQuery::Create(scene.mesh, 4096);
    if (query == nullptr)
        return false;
    NavQueryFilter filter;
    for (float& cost : filter.areaCost)
        cost = 1.0f;
    filter.includeMask = 1;
    const float extents[3] = {0.5f, 1.0f, 0.5f};
    bool planned = true;
    for (size_t i = 0; i < scene.walks.size() && planned; ++i)
    {
        NavPolyRef start = 0;
        float point[3];
        query->NearestPolygon(scene.walks[i].first.data(), extents, filter, &start, point);
        std::vector<NavPolyRef> path(kMaxPlannedPath);
        int count = 0;
        int iterations = 0;
        planned = start != 0 &&
                  !NavStatusFailed(query->BeginPathSearch(start, scene.targets[i], point,
                                                          scene.walks[i].second.data(), filter)) &&
                  NavStatusSucceeded(query->StepPathSearch(1 << 20, &iterations)) &&
                  NavStatusSucceeded(query->EndPathSearch(path.data(), &count, kMaxPlannedPath)) &&
                  count > 0 && path[count - 1] == scene.targets[i];
        path.resize(static_cast<size_t>(count));
        scene.paths.push_back(std::move(path));
    }
    NavPathQuery::Destroy(query);
    return planned;
}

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
    if (!PlanWalks(scene))
        scene.paths.clear();
    return scene;
}

// Agents either ask the crowd for their paths (its queue serves them a slice at a time, in slot
// order) or are given the walks' paths at once.
enum class Walks
{
    kRequested,
    kGiven,
};

std::unique_ptr<NavCrowd> MakeCrowd(const Scene& scene, JobScheduler* scheduler, Walks walks)
{
    auto crowd = std::make_unique<NavCrowd>();
    if (!crowd->Init(kAgents, 100) || !crowd->AttachMesh(scene.mesh, 1.0f))
        return nullptr;
    crowd->SetJobScheduler(scheduler);
    NavCrowdAgentParams params{0.3f, 2.0f, 8.0f, 3.0f, 50, 7, 0, 1};
    for (int i = 0; i < kAgents; ++i)
    {
        int index = -1;
        if (!crowd->AddAgent(index, scene.walks[i].first.data(), params))
            return nullptr;
        const bool started =
            walks == Walks::kRequested
                ? crowd->SubmitTarget(index, scene.targets[i], scene.walks[i].second.data())
                : crowd->AssignPath(index, crowd->GetAgent(index)->position, scene.walks[i].second.data(),
                                    scene.paths[i].data(), static_cast<int>(scene.paths[i].size()), false);
        if (!started)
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

bool RunsAgree(const Scene& scene, Walks walks)
{
    JobScheduler workers(Workers());
    std::unique_ptr<NavCrowd> single = MakeCrowd(scene, nullptr, walks);
    std::unique_ptr<NavCrowd> parallel = MakeCrowd(scene, &workers, walks);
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

void RunCrowd(benchmark::State& state, bool parallel, Walks walks)
{
    const Scene& scene = GetScene();
    static const bool agreeRequested = scene.mesh != nullptr && RunsAgree(scene, Walks::kRequested);
    static const bool agreeGiven = scene.mesh != nullptr && !scene.paths.empty() && RunsAgree(scene, Walks::kGiven);
    if (!(walks == Walks::kRequested ? agreeRequested : agreeGiven))
    {
        state.SkipWithError("the runs on workers and on none disagree, or the scene was not built");
        return;
    }
    JobScheduler workers(parallel ? Workers() : 0);
    int partitions = 0;
    int arrived = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<NavCrowd> crowd = MakeCrowd(scene, parallel ? &workers : nullptr, walks);
        state.ResumeTiming();
        for (int update = 0; update < kUpdates; ++update)
            crowd->Update(1.0f / 30);
        partitions = crowd->PartitionCount();
        state.PauseTiming();
        arrived = 0;
        for (int i = 0; i < kAgents; ++i)
        {
            const NavCrowdAgent& agent = *crowd->GetAgent(i);
            const float* end = scene.walks[i].second.data();
            if (std::hypot(agent.position[0] - end[0], agent.position[2] - end[2]) < agent.params.radius)
                ++arrived;
        }
        crowd.reset();
        state.ResumeTiming();
    }
    state.counters["partitions"] = partitions;
    // Agents within their radius of their target after the last update.
    state.counters["arrived"] = arrived;
    state.counters["workers"] = parallel ? Workers() : 0;
}

void BM_CrowdOnWorkers(benchmark::State& state)
{
    RunCrowd(state, true, Walks::kRequested);
}
BENCHMARK(BM_CrowdOnWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CrowdOnOnePartition(benchmark::State& state)
{
    RunCrowd(state, false, Walks::kRequested);
}
BENCHMARK(BM_CrowdOnOnePartition)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CrowdWithPathsOnWorkers(benchmark::State& state)
{
    RunCrowd(state, true, Walks::kGiven);
}
BENCHMARK(BM_CrowdWithPathsOnWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CrowdWithPathsOnOnePartition(benchmark::State& state)
{
    RunCrowd(state, false, Walks::kGiven);
}
BENCHMARK(BM_CrowdWithPathsOnOnePartition)->Unit(benchmark::kMillisecond)->UseRealTime();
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
