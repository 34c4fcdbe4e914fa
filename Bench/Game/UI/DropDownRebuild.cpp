// What a drop-down list's RebuildEntries costs over 200 entries (Game/UI/qirnUIDropDownList.cs):
// every row's caption set and committed and its place set, then the selection label, against a
// hand-written C# loop making the same set_text, Commit and local-position calls on rows of the
// same kind. The list's side adds its bookkeeping (the surplus-row pass, the layout test, the
// selection's event and message checks). Both sides are checked to leave the same captions and
// places before timing.
//
// Counters: ns_per_entry. The ratio of the two sides is read from the medians of interleaved
// repetitions:
//
//   BenchDropDownRebuild --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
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
constexpr int kEntries = 200;

using VoidThunk = void (*)(MonoObject**);

const bench::SceneScripts kScene{"UIBenchScripts.dll", "UIBench", "DropDownScene"};

void Call(VoidThunk thunk)
{
    MonoObject* exception = nullptr;
    thunk(&exception);
    if (exception != nullptr)
    {
        std::fprintf(stderr, "a managed rebuild threw\n");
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
    state.counters["ns_per_entry"] = benchmark::Counter(static_cast<double>(state.iterations()) * kEntries,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "UIBenchScripts.dll"});
    if (*static_cast<MonoBoolean*>(mono_object_unbox(kScene.Invoke("Prepare", {}))) == 0)
    {
        std::fprintf(stderr, "the list and the hand-written rows differ after set-up\n");
        return 1;
    }
    VoidThunk rebuild = Thunk("Rebuild");
    VoidThunk hand = Thunk("Hand");
    Call(rebuild);
    Call(hand);
    if (*static_cast<MonoBoolean*>(mono_object_unbox(kScene.Invoke("Same", {}))) == 0)
    {
        std::fprintf(stderr, "the list and the hand-written rows differ after a rebuild\n");
        return 1;
    }
    benchmark::RegisterBenchmark("List/rebuild/200", BM_Side, rebuild)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Hand/rebuild/200", BM_Side, hand)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
