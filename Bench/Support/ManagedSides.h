#pragma once

// The host of a benchmark that times one managed operation of a scene against a hand-written
// managed loop making the same engine calls: the scene class's Prepare (answers whether both
// sides start out alike), the two sides (static, no arguments) and Same (whether they end
// alike). Both sides run once and are compared before anything is timed; either check failing,
// or a side throwing, ends the program with a line saying so. Each side is timed with a counter
// of CPU time per unit of work.

#include "Bench/Support/SceneScripts.h"
#include "Runtime/Core/MainThread.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace bench
{
struct ManagedSides
{
    SceneScripts scene;
    const char* operation;     // the scene method of the side under test ("Rebuild")
    const char* operationName; // its benchmark name ("List/rebuild/200")
    const char* handName;      // the hand-written side's benchmark name; its method is "Hand"
    const char* counter;       // the per-unit counter ("ns_per_entry")
    int units;                 // units of work per call (entries, children)
    const char* sides;         // the two sides in words, for the failure lines
    // A second hand-written side (optional): its method and its benchmark name. It is checked
    // against the side under test as the first is.
    const char* secondHandMethod = nullptr;
    const char* secondHandName = nullptr;
};

using VoidThunk = void (*)(MonoObject**);

inline void CallSide(VoidThunk thunk, const ManagedSides& bench)
{
    MonoObject* exception = nullptr;
    thunk(&exception);
    if (exception != nullptr)
    {
        std::fprintf(stderr, "%s.%s threw\n", bench.scene.className, bench.operation);
        std::exit(1);
    }
}

inline bool SceneAnswers(const ManagedSides& bench, const char* method)
{
    return *static_cast<MonoBoolean*>(mono_object_unbox(bench.scene.Invoke(method, {}))) != 0;
}

inline int RunManagedSides(int argc, char** argv, const ManagedSides& bench)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", bench.scene.assembly});
    if (!SceneAnswers(bench, "Prepare"))
    {
        std::fprintf(stderr, "%s differ after set-up\n", bench.sides);
        return 1;
    }
    auto operation = reinterpret_cast<VoidThunk>(mono_method_get_unmanaged_thunk(bench.scene.Method(bench.operation, 0)));
    auto hand = reinterpret_cast<VoidThunk>(mono_method_get_unmanaged_thunk(bench.scene.Method("Hand", 0)));
    CallSide(operation, bench);
    CallSide(hand, bench);
    if (!SceneAnswers(bench, "Same"))
    {
        std::fprintf(stderr, "%s differ after a %s\n", bench.sides, bench.operation);
        return 1;
    }
    VoidThunk secondHand = nullptr;
    if (bench.secondHandMethod != nullptr)
    {
        secondHand = reinterpret_cast<VoidThunk>(mono_method_get_unmanaged_thunk(bench.scene.Method(bench.secondHandMethod, 0)));
        CallSide(operation, bench);
        CallSide(secondHand, bench);
        if (!SceneAnswers(bench, "Same"))
        {
            std::fprintf(stderr, "%s differ after a %s and a %s\n", bench.sides, bench.operation, bench.secondHandMethod);
            return 1;
        }
    }
    auto side = [&bench](benchmark::State& state, VoidThunk thunk) {
        for (auto _ : state)
            CallSide(thunk, bench);
        state.counters[bench.counter] = benchmark::Counter(static_cast<double>(state.iterations()) * bench.units,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    };
    benchmark::RegisterBenchmark(bench.operationName, side, operation)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(bench.handName, side, hand)->Unit(benchmark::kMicrosecond);
    if (secondHand != nullptr)
        benchmark::RegisterBenchmark(bench.secondHandName, side, secondHand)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace bench
