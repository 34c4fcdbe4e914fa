// The toolkit's tile map build (Game/Sprites/TileMap) on a 128 x 128 map of two layers in blocks of
// 32 x 32 tiles, every cell a full-cell box tile of a 2-D atlas (two definitions on two materials)
// with seeded flip and turn bits: 32 blocks, each with its render mesh and its edge colliders.
// Against a builder written for this map alone (Scripts/TileMapBench.cs: arrays sized by a count
// pass, points welded through a hash map on their 0.01 cells, shared edges cancelled through a
// hash set) that fills meshes and edge colliders of its own from the same tiles. At set-up both
// build once and the program stops unless every block's mesh and outlines are equal.
//
// Rows (microseconds per build):
//   ToolkitBuild   qirnTileMap.Build(RebuildAll): every block's mesh and edge colliders.
//   HandBuild      the hand-written builder over every block.
//   ToolkitDirty   one SetTileAt on a block of layer 0, then Build: that block alone.
//   HandDirty      the same change, the hand-written builder redoing that block.
//   HandAnyOrderBuild, HandAnyOrderDirty
//                  the hand-written builder welding as the toolkit must, with a result that does
//                  not depend on the order of the points (the weld distance closed transitively
//                  over neighbouring cells); the same meshes and outlines.
// The ratio report gives ToolkitBuild / HandBuild (goal 1.5), ToolkitDirty / HandDirty (goal 1.3)
// and ToolkitBuild / ToolkitDirty (the full build over the dirty one), and the toolkit against the
// hand-written builder welding in any order (no goal). Run interleaved:
//   BenchTileMapBuild --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "Bench/Game/Sprites/ToolkitBenchMethod.h"
#include "Bench/Support/RatioReport.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/jit/jit.h>
#include <mono/metadata/class.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using StepThunk = void (*)(MonoObject**);

StepThunk Thunk(const char* name)
{
    return reinterpret_cast<StepThunk>(mono_method_get_unmanaged_thunk(ToolkitBenchMethod("TileMapBench", name, 0)));
}

// The managed side stops the program with its exception: a benchmark of a failing build says
// nothing.
template <const char* Name> void RunStep(benchmark::State& state)
{
    static const StepThunk step = Thunk(Name);
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        step(&exception);
        if (exception != nullptr)
        {
            fprintf(stderr, "TileMapBench.%s raised an exception\n", Name);
            std::exit(1);
        }
    }
}

constexpr char kToolkitBuild[] = "ToolkitBuild";
constexpr char kHandBuild[] = "HandBuild";
constexpr char kToolkitDirty[] = "ToolkitDirty";
constexpr char kHandDirty[] = "HandDirty";
constexpr char kHandAnyOrderBuild[] = "HandAnyOrderBuild";
constexpr char kHandAnyOrderDirty[] = "HandAnyOrderDirty";

// "" when both sides built equal meshes and outlines.
std::string SetUp()
{
    // The map asset is a script data object: made by class name, it needs its script asset.
    MonoObject* exception = nullptr;
    MonoObject* type = mono_runtime_invoke(ToolkitBenchMethod("TileMapBench", "AssetType", 0), nullptr, nullptr, &exception);
    MonoClass* asset = type != nullptr && exception == nullptr
                           ? mono_class_from_mono_type(mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(type)))
                           : nullptr;
    if (asset == nullptr || CreateMonoScriptForClass(asset) == nullptr)
        return "the map asset's class has no script";
    MonoObject* result = mono_runtime_invoke(ToolkitBenchMethod("TileMapBench", "Setup", 0), nullptr, nullptr, &exception);
    if (exception != nullptr || result == nullptr)
        return "the set-up raised an exception";
    char* text = mono_string_to_utf8(reinterpret_cast<MonoString*>(result));
    std::string difference = text;
    mono_free(text);
    return difference;
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "ToolkitBenchScripts.dll"});
    const std::string difference = SetUp();
    if (!difference.empty())
    {
        fprintf(stderr, "the two builders do not agree: %s\n", difference.c_str());
        return 1;
    }
    benchmark::RegisterBenchmark(kToolkitBuild, RunStep<kToolkitBuild>)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kHandBuild, RunStep<kHandBuild>)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kToolkitDirty, RunStep<kToolkitDirty>)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kHandDirty, RunStep<kHandDirty>)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kHandAnyOrderBuild, RunStep<kHandAnyOrderBuild>)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kHandAnyOrderDirty, RunStep<kHandAnyOrderDirty>)->UseRealTime()->Unit(benchmark::kMicrosecond);
    return bench::RunBenchmarksWithRatios(argc, argv,
                                          {{"ToolkitBuild/real_time", "HandBuild/real_time", 1.5},
                                           {"ToolkitDirty/real_time", "HandDirty/real_time", 1.3},
                                           {"ToolkitBuild/real_time", "ToolkitDirty/real_time", 0},
                                           {"ToolkitBuild/real_time", "HandAnyOrderBuild/real_time", 0},
                                           {"ToolkitDirty/real_time", "HandAnyOrderDirty/real_time", 0}});
}
