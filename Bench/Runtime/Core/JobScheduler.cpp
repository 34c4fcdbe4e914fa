/*
 * Runs 10,000 small independent jobs, once as a plain loop on the main thread and once through
 * JobScheduler, to show what scheduling costs or gains at different job sizes. Both sides call the
 * same Mix function on the same inputs and write one result per job.
 */
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/MainThread.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr int kJobCount = 10000;

// A small job: a few dozen rounds of integer mixing on its own input.
struct MixJob
{
    uint32_t seed;
    int rounds;
};

// Reads only its own job and returns the value, so jobs share no state and can run in any order.
uint32_t Mix(void* data)
{
    const MixJob* job = static_cast<const MixJob*>(data);
    uint32_t value = job->seed;
    for (int i = 0; i < job->rounds; ++i)
    {
        value ^= value >> 15;
        value *= 0x2C1B3C6Du;
        value ^= value >> 12;
        value += 0x297A2D39u;
    }
    return value;
}

std::vector<MixJob> MakeJobs(int rounds)
{
    std::vector<MixJob> jobs(kJobCount);
    // The unsigned product wraps at 32 bits, which spreads neighbouring indices far apart: 1 gives
    // 2654435761 and 2 gives 1013904226.
    for (int i = 0; i < kJobCount; ++i)
        jobs[i] = MixJob{static_cast<uint32_t>(i) * 2654435761u, rounds};
    return jobs;
}

// range(0): mixing rounds per job.
void BM_SerialOnMainThread(benchmark::State& state)
{
    const std::vector<MixJob> jobs = MakeJobs(static_cast<int>(state.range(0)));
    std::vector<uint32_t> results(kJobCount);
    for (auto _ : state)
    {
        // The cast only fits the job signature; Mix does not write through the pointer.
        for (int i = 0; i < kJobCount; ++i)
            results[i] = Mix(const_cast<MixJob*>(&jobs[i]));
        benchmark::DoNotOptimize(results.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kJobCount);
}

// range(0): mixing rounds per job; range(1): worker threads.
void BM_Scheduler(benchmark::State& state)
{
    std::vector<MixJob> jobs = MakeJobs(static_cast<int>(state.range(0)));
    std::vector<uint32_t> results(kJobCount);
    JobScheduler scheduler(static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        // The group is created for exactly the number of jobs submitted to it, and completed
        // before the results are used or overwritten by the next iteration.
        const int group = scheduler.CreateGroup(kJobCount);
        for (int i = 0; i < kJobCount; ++i)
            scheduler.SubmitJob(group, Mix, &jobs[i], &results[i]);
        scheduler.CompleteGroup(group);
        benchmark::DoNotOptimize(results.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kJobCount);
}
}

// Wall-clock time is used because the main thread's CPU time would leave out work done on worker
// threads.
BENCHMARK(BM_SerialOnMainThread)->Arg(16)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Scheduler)
    ->ArgsProduct({{16, 256, 4096}, {1, 7}})
    ->ArgNames({"rounds", "workers"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    RecordMainThread();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
