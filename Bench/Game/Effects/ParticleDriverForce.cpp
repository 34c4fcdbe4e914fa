// One frame step of the particle driver (Game/Effects/ParticleDriver.cs) over 100,000 particles of
// a particle system, the field Perlin noise on three axes with an attractor: ParticleDriver.
// FrameUpdate on the main thread and split over N workers, against hand-written C# frames with
// the same arithmetic in the same order, in one loop and split over System.Threading threads into
// the same chunks. Every side allocates the driver's per-frame buffer of 100,000 records, copies
// the particles in, moves them, advances the phase and writes them back; the Allocation row is
// that buffer's allocation alone, for its share of a frame.
//
// Before timing, each pair runs 20 frames from the same seeded start; the program stops with
// status 1 unless every particle's position and velocity are bit for bit the same on both sides,
// and most particles moved.
//
// Rows (milliseconds per frame): Driver/1, Hand/1 (main thread); Driver/N, Hand/N (N workers,
// the processor count); Allocation. The ratio report after them gives Driver/Hand for both and
// the allocation's share of Hand/1.
//
//   BenchParticleDriverForce --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SceneScripts.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr int kParticles = 100000;
constexpr int kCheckFrames = 20;

const bench::SceneScripts kScene{"EffectsBenchScripts.dll", "EffectsBench", "DriverBenchScene"};

MonoObject* Invoke(const char* name, std::vector<void*> arguments)
{
    return kScene.Invoke(name, std::move(arguments));
}

template <typename T>
T InvokeValue(const char* name, std::vector<void*> arguments)
{
    return *static_cast<T*>(mono_object_unbox(Invoke(name, std::move(arguments))));
}

// The driver is a script component, added by type.
void MakeDriverScript()
{
    auto* type = reinterpret_cast<MonoReflectionType*>(Invoke("DriverType", {}));
    MonoClass* klass = type != nullptr ? mono_class_from_mono_type(mono_reflection_type_get_type(type)) : nullptr;
    if (klass == nullptr || CreateMonoScriptForClass(klass) == nullptr)
    {
        std::fprintf(stderr, "no script for the particle driver\n");
        std::exit(1);
    }
}

// A frame's time step of 1/60 s, as the driver reads it from the time manager.
void FixFrameTime()
{
    GetTimeManager().SetCaptureFramerate(60);
    GetTimeManager().Update();
    GetTimeManager().Update();
}

bool SidesAgree(int workers)
{
    int frames = kCheckFrames;
    const int mismatches = InvokeValue<int>("Mismatches", {&workers, &frames});
    if (mismatches != 0)
    {
        std::fprintf(stderr, "%d of %d particles differ between the driver and the hand frames on %d workers after %d frames\n",
                     mismatches, kParticles, workers, kCheckFrames);
        return false;
    }
    const int moved = InvokeValue<int>("Moved", {});
    if (moved < kParticles / 2)
    {
        std::fprintf(stderr, "only %d of %d particles moved in %d frames on %d workers\n", moved, kParticles, kCheckFrames, workers);
        return false;
    }
    return true;
}

void RunDriver(benchmark::State& state, int workers)
{
    Invoke("Rewind", {&workers});
    for (auto _ : state)
        Invoke("DriverFrame", {});
    state.counters["particles"] = kParticles;
}

void RunHand(benchmark::State& state, int workers)
{
    Invoke("Rewind", {&workers});
    for (auto _ : state)
        Invoke("HandFrame", {&workers});
    state.counters["particles"] = kParticles;
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "EffectsBenchScripts.dll"});
    MakeDriverScript();
    FixFrameTime();
    if (InvokeValue<float>("FrameTime", {}) <= 0)
    {
        std::fprintf(stderr, "the frame time is not set\n");
        return 1;
    }
    int count = kParticles;
    Invoke("Make", {&count});
    // Workers 0 stands for the driver's single-thread pass on the main thread.
    const int workers = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    if (!SidesAgree(0) || !SidesAgree(workers))
        return 1;
    const std::string split = "/" + std::to_string(workers);
    const std::string driverSplit = "Driver" + split, handSplit = "Hand" + split;
    for (int side : {0, workers})
    {
        const std::string suffix = side == 0 ? "/1" : split;
        benchmark::RegisterBenchmark(("Driver" + suffix).c_str(), [side](benchmark::State& state) { RunDriver(state, side); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Hand" + suffix).c_str(), [side](benchmark::State& state) { RunHand(state, side); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Allocation", [](benchmark::State& state) {
        for (auto _ : state)
            Invoke("AllocateOnly", {});
    })->UseRealTime()->Unit(benchmark::kMillisecond);
    const std::string driverSplitRow = driverSplit + "/real_time", handSplitRow = handSplit + "/real_time";
    return bench::RunBenchmarksWithRatios(argc, argv,
                                          {{"Driver/1/real_time", "Hand/1/real_time", 1.2},
                                           {driverSplitRow.c_str(), handSplitRow.c_str(), 1.3},
                                           {"Allocation/real_time", "Hand/1/real_time", 0}});
}
