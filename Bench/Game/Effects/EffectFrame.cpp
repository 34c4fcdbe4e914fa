// One frame of an effect of 4,000 live billboards (one layer, sprites facing the camera, with
// rotation, scale and colour modifiers; Game/Effects), run by the update and late-update script
// phases of the engine: the effect component steps its layer, the layer its nodes, each node its
// three modifiers and its sprite quad, and the late update uploads the layer's mesh pool. Against
// one behaviour holding the same state in plain arrays that does the same in one loop: the same
// capped real-time step, the same spin, scale and colour rules, the same camera-facing corners,
// and one upload of the same buffers into a mesh of its own.
//
// Real time advances by exactly 1/30 s a frame (a clock of the program's own in the time
// manager), so that every sprite's rebuild interval of 1/60 s has passed in every frame and each
// frame rebuilds every quad. Before timing, both sides run 60 frames together; the program stops
// with status 1 unless the two sides' positions, colours and indices, and the two uploaded meshes'
// positions, are equal, and every sprite moved. Timed, one side at a time (the other switched
// off), one iteration = the update and late-update script phases of one frame.
//
// A third row, ByHandThroughMatrices, is the hand-written side doing as well what the effect's
// quads must do and the loop skips: keep each sprite's local and placement matrices whole and
// place its corners through their whole product. The check covers it too: the last half of the
// 60 frames runs it against the effect.
//
// Rows: Effect, ByHand, ByHandThroughMatrices (microseconds per frame of 4,000 billboards); the
// ratio report after them.
//
//   BenchEffectFrame --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
// For counting instructions, --frames=N --side=0 (the effect), 1 (by hand) or 2 (by hand through
// whole matrices) runs N frames of one side in ProfiledFrames after the same set-up and check, and
// no benchmark:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*ProfiledFrames*'
//            BenchEffectFrame --frames=20 --side=0
#include "Bench/Support/IntOption.h"
#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SceneScripts.h"
#include "Runtime/Core/BehaviourManager.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
constexpr int kBillboards = 4000;
constexpr int kCheckFrames = 60;
constexpr double kFrameSeconds = 1.0 / 30.0;

const bench::SceneScripts kScene{"EffectsBenchScripts.dll", "EffectsBench", "EffectFrameScene"};

double s_Now = 0.0;

MonoObject* Invoke(const char* name, std::vector<void*> arguments)
{
    return kScene.Invoke(name, std::move(arguments));
}

int InvokeInt(const char* name, std::vector<void*> arguments)
{
    return *static_cast<int*>(mono_object_unbox(Invoke(name, std::move(arguments))));
}

// The effect's component and layer and the hand-written side are script components, added by type.
void MakeScripts()
{
    for (const char* name : {"ComponentType", "LayerType", "HandType"})
    {
        auto* type = reinterpret_cast<MonoReflectionType*>(Invoke(name, {}));
        MonoClass* klass = type != nullptr ? mono_class_from_mono_type(mono_reflection_type_get_type(type)) : nullptr;
        if (klass == nullptr || CreateMonoScriptForClass(klass) == nullptr)
        {
            std::fprintf(stderr, "no script for the class of %s\n", name);
            std::exit(1);
        }
    }
}

// The frame's script phases after real time moved on by one frame.
void Frame()
{
    s_Now += kFrameSeconds;
    GetBehaviourManager().Update();
    GetLateBehaviourManager().Update();
}

enum Side : int
{
    kEffect = 0,
    kByHand = 1,
    kBoth = 2,
    kThroughMatrices = 3,
    kBothThroughMatrices = 4,
};

// Both sides for half the check's frames, the hand-written one as the given side; the number of
// vertices and indices that differ after them.
int CheckedHalf(Side both)
{
    int which = both;
    Invoke("Activate", {&which});
    for (int frame = 0; frame < kCheckFrames / 2; ++frame)
        Frame();
    return InvokeInt("Mismatches", {});
}

void RunSide(benchmark::State& state, Side side)
{
    int which = side;
    Invoke("Activate", {&which});
    for (auto _ : state)
        Frame();
    state.counters["billboards"] = kBillboards;
}

// Not inlined: a profiler counts what runs inside it.
__attribute__((noinline)) void ProfiledFrames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "EffectsBenchScripts.dll"});
    GetTimeManager().SetRealTimeSource([] { return s_Now; });
    GetTimeManager().ResetTime();
    MakeScripts();
    int count = kBillboards;
    Invoke("Make", {&count});
    for (Side both : {kBoth, kBothThroughMatrices})
    {
        const int mismatches = CheckedHalf(both);
        if (mismatches != 0)
        {
            std::fprintf(stderr, "%d vertices or indices differ between the effect and the hand-written side%s after %d frames\n",
                         mismatches, both == kBoth ? "" : " through whole matrices", kCheckFrames);
            return 1;
        }
    }
    const int moved = InvokeInt("Moved", {});
    if (moved != kBillboards)
    {
        std::fprintf(stderr, "only %d of %d billboards moved in %d frames\n", moved, kBillboards, kCheckFrames);
        return 1;
    }
    const int profiled = bench::IntOption(argc, argv, "--frames");
    if (profiled >= 0)
    {
        const int side = bench::IntOption(argc, argv, "--side");
        int which = side == 1 ? kByHand : side == 2 ? kThroughMatrices : kEffect;
        Invoke("Activate", {&which});
        ProfiledFrames(profiled);
        return 0;
    }
    for (const auto& row : {std::pair{"Effect", kEffect}, std::pair{"ByHand", kByHand},
                            std::pair{"ByHandThroughMatrices", kThroughMatrices}})
        benchmark::RegisterBenchmark(row.first, [side = row.second](benchmark::State& state) { RunSide(state, side); })
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    return bench::RunBenchmarksWithRatios(argc, argv,
                                          {{"Effect/real_time", "ByHand/real_time", 1.5},
                                           {"Effect/real_time", "ByHandThroughMatrices/real_time", 0},
                                           {"ByHandThroughMatrices/real_time", "ByHand/real_time", 0}});
}
