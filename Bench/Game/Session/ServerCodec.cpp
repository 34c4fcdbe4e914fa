// What decoding the game server's frames costs through the game's packer (Game/Session: the
// connection's buffer, the frame scan, the registered kinds' fields by reflection, a type handler
// per record), against a minimal C# decoder of the same 1,024-byte chunks with the same bounds
// checks and fixed per-kind field code, building records of the same classes for the same handler.
// Encoding (the packer's framing of the same records, as its Send does, against a minimal writer of
// the same frames with fixed per-kind id and field code) is reported beside it. Before the runs both
// decoders must deliver the stream's records in order and both writers the same frames.
//
// The ratios are read from the medians of interleaved repetitions:
//
//   taskset -c 0 BenchServerCodec --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include "Bench/Support/SceneScripts.h"
#include "Runtime/Core/MainThread.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
using VoidThunk = void (*)(MonoObject**);

const bench::SceneScripts kScene{"SessionBenchScripts.dll", "SessionBench", "CodecScene"};
int s_Frames = 0;
int s_Bytes = 0;

int InvokeInt(const char* name)
{
    return *static_cast<int*>(mono_object_unbox(kScene.Invoke(name, {})));
}

VoidThunk Thunk(const char* name)
{
    return reinterpret_cast<VoidThunk>(mono_method_get_unmanaged_thunk(kScene.Method(name, 0)));
}

void Run(benchmark::State& state, VoidThunk work)
{
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        work(&exception);
        if (exception != nullptr)
        {
            std::fprintf(stderr, "a managed side threw\n");
            std::exit(1);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s_Bytes);
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * s_Frames,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "SessionBenchScripts.dll"});
    s_Frames = InvokeInt("Prepare");
    s_Bytes = InvokeInt("StreamBytes");
    if (!*static_cast<bool*>(mono_object_unbox(kScene.Invoke("Verify", {}))))
    {
        std::fprintf(stderr, "the two decoders or the two writers disagree\n");
        return 1;
    }
    std::printf("%d frames, %d bytes; both sides agree\n", s_Frames, s_Bytes);
    VoidThunk packer = Thunk("DecodeWithPackager");
    VoidThunk reference = Thunk("DecodeWithReference");
    VoidThunk packerWrite = Thunk("EncodeWithPackager");
    VoidThunk referenceWrite = Thunk("EncodeWithReference");
    benchmark::RegisterBenchmark("Decode/Packager", [packer](benchmark::State& s) { Run(s, packer); })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Decode/Reference", [reference](benchmark::State& s) { Run(s, reference); })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Encode/Packager", [packerWrite](benchmark::State& s) { Run(s, packerWrite); })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Encode/Reference", [referenceWrite](benchmark::State& s) { Run(s, referenceWrite); })->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
