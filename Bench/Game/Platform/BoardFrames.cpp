// What the board protocol costs for a stream from the board: ArcadeIO_Orin.ParseFrames and
// DispatchPackage over 4 MiB of the eight commands (payloads of 1 to 256 bytes) in 65-byte
// reports, against a hand-written C# state machine that raises the same events on the same
// handlers (Scripts/BoardFrameScene.cs). Before the runs one pass of each must raise the same
// event sequence; after them, both must still raise the same number of events.
//
// The ratio is read from the medians of interleaved repetitions:
//
//   BenchBoardFrames --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true

#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SceneScripts.h"
#include "Runtime/Core/MainThread.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
using VoidThunk = void (*)(MonoObject**);
VoidThunk s_RunProtocol = nullptr;
VoidThunk s_RunReference = nullptr;
int s_Events = 0;

const bench::SceneScripts kScene{"PersistenceBenchScripts.dll", "BoardBench", "BoardFrameScene"};

void Call(VoidThunk thunk, const char* what)
{
    MonoObject* exception = nullptr;
    thunk(&exception);
    if (exception != nullptr)
    {
        std::fprintf(stderr, "the managed %s threw\n", what);
        std::exit(1);
    }
}

void Run(benchmark::State& state, VoidThunk pass, const char* what)
{
    for (auto _ : state)
        Call(pass, what);
    state.SetBytesProcessed(state.iterations() * (int64_t(4) << 20));
    state.counters["events"] = s_Events;
}

void BM_Protocol(benchmark::State& state)
{
    Run(state, s_RunProtocol, "protocol pass");
}

void BM_Reference(benchmark::State& state)
{
    Run(state, s_RunReference, "reference pass");
}

template <typename Thunk>
Thunk SceneThunk(const char* name, int arguments)
{
    return reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(kScene.Method(name, arguments)));
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "PersistenceBenchScripts.dll"});
    int seed = 102;
    s_Events = *static_cast<int*>(mono_object_unbox(kScene.Invoke("Prepare", {&seed})));
    std::printf("one pass raises %d events on both sides, in the same order\n", s_Events);
    s_RunProtocol = SceneThunk<VoidThunk>("RunProtocol", 0);
    s_RunReference = SceneThunk<VoidThunk>("RunReference", 0);
    benchmark::RegisterBenchmark("Protocol/ParseAndDispatch/4MiB", BM_Protocol)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HandWritten/ParseAndDispatch/4MiB", BM_Reference)->Unit(benchmark::kMillisecond);
    return bench::RunBenchmarksWithRatios(argc, argv, {{"Protocol/ParseAndDispatch/4MiB", "HandWritten/ParseAndDispatch/4MiB", 1.3}});
}
