// One step of 10,000 effect nodes of one layer carrying all six force modifiers (vortex, gravity
// toward a target, airflow in a cone with falloff, a point force field with linear falloff,
// attenuated turbulence, attenuated drag; Game/Effects), each node stepped by EffectNode.Update
// with the modifiers' virtual updates reading their reference transforms, against one flat loop
// over plain arrays with the same formulas for the same settings, in the same order, the
// reference transforms read once per step. Turbulence draws from the engine's generator in the
// same order on both sides.
//
// Before timing, both sides run 120 steps from the same seeded start; the program stops with
// status 1 unless every node's position, velocity, age and field timer are bit for bit the same
// on both sides, and most nodes moved. Timed, one iteration = one step of every node; each run of
// each side goes back to the start and times those same 120 steps (the state changes from step to
// step, so rows timed over different numbers of steps would time different work).
//
// A third row, FlatThroughWorldPositions, is the flat loop doing as well what the nodes must do
// and it skips: each node's world position from the follow transform and the effect's scale, for
// the forces to measure from (the follow transform sits at the origin, so the values are the
// same). The check runs it against the nodes too.
//
// A fourth row, FlatThroughNodeObjects, is that loop in the chain's shape and nothing more of it:
// each node an object holding its state, each of the six forces an object taking its settings
// once a step, called through an interface for each node in the same order. The check runs it
// against the nodes too.
//
// A fifth row, FlatPerComponent, is the flat loop with its vector steps written per component as
// the nodes' are (rounded where the vector operators round, so the values are the same): the
// flat loop as well written as the nodes. The check runs it against the nodes too.
//
// Rows: Modifiers, Flat, FlatThroughWorldPositions, FlatThroughNodeObjects, FlatPerComponent
// (microseconds per step of 10,000 nodes); the ratio report after them.
//
//   BenchForceChain --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
// --nodes=N steps N nodes on each side instead of 10,000 (at about 1.2 KB of objects a node
// against 68 bytes of arrays, the nodes' working set leaves the core's cache first).
// For counting instructions, --steps=N --side=0 (modifiers), 1 (flat), 2 (flat through world
// positions), 3 (flat through node objects) or 4 (flat per component) runs N steps of one side in
// ProfiledSteps after the same set-up and check, and no benchmark:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*ProfiledSteps*'
//            BenchForceChain --steps=20 --side=0
#include "Bench/Support/IntOption.h"
#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SceneScripts.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
constexpr int kNodes = 10000;
// The nodes of each side: kNodes, or --nodes=N (the working set of the nodes against the caches).
int g_Nodes = kNodes;
constexpr int kCheckSteps = 120;

const bench::SceneScripts kScene{"EffectsBenchScripts.dll", "EffectsBench", "ForceChainScene"};

MonoObject* Invoke(const char* name, std::vector<void*> arguments)
{
    return kScene.Invoke(name, std::move(arguments));
}

int InvokeInt(const char* name, std::vector<void*> arguments)
{
    return *static_cast<int*>(mono_object_unbox(Invoke(name, std::move(arguments))));
}

// The layer is a script component, added by type.
void MakeLayerScript()
{
    auto* type = reinterpret_cast<MonoReflectionType*>(Invoke("LayerType", {}));
    MonoClass* klass = type != nullptr ? mono_class_from_mono_type(mono_reflection_type_get_type(type)) : nullptr;
    if (klass == nullptr || CreateMonoScriptForClass(klass) == nullptr)
    {
        std::fprintf(stderr, "no script for the effect layer\n");
        std::exit(1);
    }
}

long long InvokeLong(const char* name)
{
    return *static_cast<long long*>(mono_object_unbox(Invoke(name, {})));
}

// Beside the time, what each side allocates and collects while it steps: a side that allocates in
// steady stepping pays collections the game pays too, which would land inside the timing.
void RunSide(benchmark::State& state, const char* step)
{
    Invoke("Rewind", {});
    MonoMethod* method = kScene.Method(step, 0);
    const long long allocatedBefore = InvokeLong("Allocated");
    const int collectionsBefore = InvokeInt("Collections", {});
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method, nullptr, nullptr, &exception);
        if (exception != nullptr)
        {
            std::fprintf(stderr, "%s threw\n", step);
            std::exit(1);
        }
    }
    const long long allocated = InvokeLong("Allocated") - allocatedBefore;
    state.counters["nodes"] = g_Nodes;
    state.counters["bytes_per_step"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
    state.counters["collections"] = InvokeInt("Collections", {}) - collectionsBefore;
}

// Not inlined: a profiler counts what runs inside it. The step method is looked up outside.
__attribute__((noinline)) void ProfiledSteps(MonoMethod* step, int count)
{
    for (int i = 0; i < count; ++i)
    {
        MonoObject* exception = nullptr;
        mono_runtime_invoke(step, nullptr, nullptr, &exception);
    }
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "EffectsBenchScripts.dll"});
    MakeLayerScript();
    const int nodes = bench::IntOption(argc, argv, "--nodes");
    if (nodes > 0)
        g_Nodes = nodes;
    int count = g_Nodes;
    Invoke("Make", {&count});
    int steps = kCheckSteps;
    const int mismatches = InvokeInt("Mismatches", {&steps});
    if (mismatches != 0)
    {
        std::fprintf(stderr, "%d of %d nodes differ between the modifiers and the four flat loops after %d steps\n",
                     mismatches, 4 * g_Nodes, kCheckSteps);
        return 1;
    }
    const int moved = InvokeInt("Moved", {});
    if (moved < g_Nodes / 2)
    {
        std::fprintf(stderr, "only %d of %d nodes moved in %d steps\n", moved, g_Nodes, kCheckSteps);
        return 1;
    }
    const int profiled = bench::IntOption(argc, argv, "--steps");
    if (profiled >= 0)
    {
        Invoke("Rewind", {});
        const int side = bench::IntOption(argc, argv, "--side");
        const char* const kSteps[] = {"StepNodes", "StepFlat", "StepFlatWorld", "StepObjects", "StepFlatPerComponent"};
        ProfiledSteps(kScene.Method(kSteps[side >= 1 && side <= 4 ? side : 0], 0), profiled);
        return 0;
    }
    for (const auto& row : {std::pair{"Modifiers", "StepNodes"}, std::pair{"Flat", "StepFlat"},
                            std::pair{"FlatThroughWorldPositions", "StepFlatWorld"},
                            std::pair{"FlatThroughNodeObjects", "StepObjects"},
                            std::pair{"FlatPerComponent", "StepFlatPerComponent"}})
        benchmark::RegisterBenchmark(row.first, [step = row.second](benchmark::State& state) { RunSide(state, step); })
            ->UseRealTime()
            ->Iterations(kCheckSteps)
            ->Unit(benchmark::kMicrosecond);
    // The library does not know the program's own option.
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i)
        if (std::strncmp(argv[i], "--nodes=", 8) != 0)
            arguments.push_back(argv[i]);
    return bench::RunBenchmarksWithRatios(static_cast<int>(arguments.size()), arguments.data(),
                                          {{"Modifiers/iterations:120/real_time", "Flat/iterations:120/real_time", 1.3},
                                           {"Modifiers/iterations:120/real_time", "FlatThroughWorldPositions/iterations:120/real_time", 0},
                                           {"Modifiers/iterations:120/real_time", "FlatThroughNodeObjects/iterations:120/real_time", 0},
                                           {"Modifiers/iterations:120/real_time", "FlatPerComponent/iterations:120/real_time", 0},
                                           {"FlatThroughNodeObjects/iterations:120/real_time", "FlatThroughWorldPositions/iterations:120/real_time", 0},
                                           {"FlatThroughWorldPositions/iterations:120/real_time", "Flat/iterations:120/real_time", 0}});
}
