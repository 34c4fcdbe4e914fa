// What a stack's relayout costs (Game/UI/qirnUIStackLayout.cs): a column of 100 child layouts,
// each with a nine-slice sprite, a mask quad and a plain object snapped to its edges, resized
// by SetWorldBounds, against a hand-written C# loop that computes the same child corners and
// makes the same ResizeBounds, ResizeByCorners and position calls. The stack's side adds its
// bookkeeping (the sharing out, the matrices, the drift of every item, the events). Both sides
// are checked to leave the same places and sizes before timing.
//
// Counters: ns_per_child. The ratio of the two sides is read from the medians of interleaved
// repetitions:
//
//   BenchStackRelayout --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
//
// Run pinned to one core on a loaded machine: taskset -c N.

#include "Bench/Support/SceneScripts.h"
#include "Runtime/Core/MainThread.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int kChildren = 100;

using VoidThunk = void (*)(MonoObject**);

const bench::SceneScripts kScene{"UIBenchScripts.dll", "UIBench", "StackScene"};

void Call(VoidThunk thunk)
{
    MonoObject* exception = nullptr;
    thunk(&exception);
    if (exception != nullptr)
    {
        std::fprintf(stderr, "a managed relayout threw\n");
        std::exit(1);
    }
}

VoidThunk Thunk(const char* name)
{
    return reinterpret_cast<VoidThunk>(mono_method_get_unmanaged_thunk(kScene.Method(name, 0)));
}

void BM_Side(benchmark::State& state, VoidThunk side)
{
    for (auto _ : state)
        Call(side);
    state.counters["ns_per_child"] = benchmark::Counter(static_cast<double>(state.iterations()) * kChildren,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "UIBenchScripts.dll"});
    if (*static_cast<MonoBoolean*>(mono_object_unbox(kScene.Invoke("Prepare", {}))) == 0)
    {
        std::fprintf(stderr, "the stack and the hand-written loop differ after set-up\n");
        return 1;
    }
    VoidThunk relayout = Thunk("Relayout");
    VoidThunk hand = Thunk("Hand");
    Call(relayout);
    Call(hand);
    if (*static_cast<MonoBoolean*>(mono_object_unbox(kScene.Invoke("Same", {}))) == 0)
    {
        std::fprintf(stderr, "the stack and the hand-written loop differ after a relayout\n");
        return 1;
    }
    benchmark::RegisterBenchmark("Stack/relayout/100", BM_Side, relayout)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Hand/relayout/100", BM_Side, hand)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
