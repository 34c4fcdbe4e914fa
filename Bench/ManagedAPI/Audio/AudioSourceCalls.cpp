// What scripts pay for AudioSource calls. C#: one frame's calls on 64 sources that each play a
// short clip, for each of Play, Stop and the property sets volume, pitch, pan and minDistance,
// against an empty internal call with the same receiver (the raw round trip from C# into the
// engine and back). Counter per_call: the time of one call, the frame's time over 64. The
// ratio to Empty is read from the medians of one run with the cases interleaved:
//
//   taskset -c N BenchAudioSourceCalls --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
//
// The mix runs on the no-sound output's manual clock, so no mixing happens while calls are timed.

#include "Classes/HostAudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int kSources = 64;

// The receiver is converted as every audio binding converts it, and nothing else is done.
void AudioBench_Empty(MonoObject*)
{
}

MonoMethod* ScriptMethod(const char* name)
{
    MonoClass* klass = mono_class_from_name(FindLoadedImage("AudioBenchScripts.dll"), "AudioBench", "Calls");
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, 0) : nullptr;
    if (method == nullptr)
    {
        std::fprintf(stderr, "AudioBench.Calls.%s is missing\n", name);
        std::exit(1);
    }
    return method;
}

void Invoke(MonoMethod* method)
{
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, nullptr, &exception);
    if (exception != nullptr)
    {
        std::fprintf(stderr, "an AudioBench call threw\n");
        std::exit(1);
    }
}

void Start()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    RecordMainThread();
    HostAudioOutput output;
    output.kind = HostAudioOutput::kNoSound;
    output.manualClock = true;
    InstallHostAudioKit(output);
    // Registered with the engine's own calls when the runtime starts.
    AddModuleInternalCallRegistration(
        [] { mono_add_internal_call("AudioBench.Calls::Empty", reinterpret_cast<const void*>(&AudioBench_Empty)); });
    StartScriptingTestRuntime({"VortaEngine.dll", "", "AudioBenchScripts.dll"});
    auto* manager = CreateObjectFromCode<AudioManager>();
    ManagerTable::SetManager(kAudioManagerSlot, manager);
    manager->Reset();
    manager->AwakeAfterLoad(kAwakeDefault);
    if (!manager->HasSystem())
    {
        std::fprintf(stderr, "the audio system did not start\n");
        std::exit(1);
    }
    Invoke(ScriptMethod("MakeSources"));
}

void Frame(benchmark::State& state, const char* name)
{
    Start();
    MonoMethod* method = ScriptMethod(name);
    for (auto _ : state)
        Invoke(method);
    // Seconds per call, printed with its unit.
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSources,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK_CAPTURE(Frame, Empty, "Empty");
BENCHMARK_CAPTURE(Frame, Play, "Play");
BENCHMARK_CAPTURE(Frame, Stop, "Stop");
BENCHMARK_CAPTURE(Frame, SetVolume, "SetVolume");
BENCHMARK_CAPTURE(Frame, SetPitch, "SetPitch");
BENCHMARK_CAPTURE(Frame, SetPan, "SetPan");
BENCHMARK_CAPTURE(Frame, SetMinDistance, "SetMinDistance");

BENCHMARK_MAIN();
