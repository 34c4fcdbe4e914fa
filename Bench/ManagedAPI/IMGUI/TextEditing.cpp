// 100,000 seeded cursor and selection operations (word moves, word starts and ends, word
// selection, single steps, selection growth) on a text of 10,000 characters:
//   Editor/Operations     TextEditor's operations, one call each.
//   Reference/CharArray   a hand-written loop over a char array with the same character classes.
// Before the benchmarks the program stops with status 1 unless both sides give the same caret and
// anchor after every operation.
//   BenchTextEditing --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include "Bench/Support/RatioReport.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <benchmark/benchmark.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int kOperations = 100000;
constexpr int kSeed = 20261231;

MonoMethod* SceneMethod(const char* name, int arguments)
{
    MonoClass* klass = mono_class_from_name(FindLoadedImage("GUIBenchScripts.dll"), "", "TextEditingScene");
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, arguments) : nullptr;
    if (method == nullptr)
    {
        std::fprintf(stderr, "TextEditingScene.%s is missing\n", name);
        std::exit(1);
    }
    return method;
}

// The method's result unboxed; stops the program on a managed exception.
template <class T>
T Call(MonoMethod* method, void** arguments = nullptr)
{
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr || result == nullptr)
    {
        std::fprintf(stderr, "the text editing scene threw\n");
        std::exit(1);
    }
    return *static_cast<T*>(mono_object_unbox(result));
}

void Run(benchmark::State& state, const char* side)
{
    MonoMethod* method = SceneMethod(side, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Call<long long>(method));
    state.SetItemsProcessed(state.iterations() * kOperations);
}

void EditorBench(benchmark::State& state) { Run(state, "RunEditor"); }
void ReferenceBench(benchmark::State& state) { Run(state, "RunReference"); }

BENCHMARK(EditorBench)->Name("Editor/Operations")->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceBench)->Name("Reference/CharArray")->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "", "GUIBenchScripts.dll"});
    int seed = kSeed;
    void* prepare[] = {&seed};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(SceneMethod("Prepare", 1), nullptr, prepare, &exception);
    if (exception != nullptr)
    {
        std::fprintf(stderr, "the text editing scene did not prepare\n");
        return 1;
    }
    const int differs = Call<int>(SceneMethod("FirstDifference", 0));
    if (differs >= 0)
    {
        std::fprintf(stderr, "the editor and the reference differ after operation %d\n", differs);
        return 1;
    }
    return bench::RunBenchmarksWithRatios(argc, argv, {{"Editor/Operations", "Reference/CharArray", 1.3}});
}
