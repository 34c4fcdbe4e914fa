// One frame's update phase of a two-screen circle formation (Game/Core/Generation/Formations):
// 8 rings of 12 fish and the two centre fish, moved by the formation's coroutines, against one
// hand-written Update that does what they do for the same number of fish: checks that each fish
// still exists (the centres also that they live), writes the same local positions and rotations
// and the angle back into the swimmer's turnSpeed, and advances and tests each coroutine's clock.
// What remains between the two is the coroutines' resumption and their per-frame yields.
//
// Before timing, the formation fills its rings over one period (12 s at 1/60 s), the hand side
// copies its fish in their places and angles, and 120 frames of the real player loop run both;
// the program stops with status 1 unless every ring fish's place, turn and angle are bit for bit
// the same on both sides. Timed, a side at a time, each with 98 fish in play: a fresh formation
// filled again (the hand side's object and fish inactive), or the hand side alone (no formation);
// one iteration is one frame of the player loop, of which only the update phase is timed (from
// the marker before the behaviours' Update to the one before LateUpdate: the Update pass, the
// coroutines resumed after it and the hooks between).
//
// Rows: Coroutines, ByHand (microseconds of the update phase per frame); the ratio report after.
//
//   BenchCircleFormationFrame --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SceneScripts.h"
#include "Bench/Support/UpdatePhaseTimer.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Support/ScriptFrameDriver.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kRingFish = 96;
// One period at 1/60 s, and a little: every ring is full.
constexpr int kFillFrames = 12 * 60 + 10;
constexpr int kCheckFrames = 120;

const bench::SceneScripts kScene{"CircleBenchScripts.dll", "CircleBench", "CircleBenchScene"};
ScriptFrameDriver* s_Frames = nullptr;

MonoObject* Invoke(const char* name, std::vector<void*> arguments)
{
    return kScene.Invoke(name, std::move(arguments));
}

int IntResult(const char* name)
{
    return *static_cast<int*>(mono_object_unbox(Invoke(name, {})));
}

// The scripts the scene adds by class, from the types the managed side names.
void MakeScripts()
{
    for (const char* name : {"ManagerType", "FishType", "SwimmerType", "FormationType", "HandType"})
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

void Fill()
{
    Invoke("MakeFormation", {});
    s_Frames->RunFrames(kFillFrames);
    const int placed = IntResult("Placed");
    if (placed != kRingFish)
    {
        std::fprintf(stderr, "the formation placed %d of its %d ring fish\n", placed, kRingFish);
        std::exit(1);
    }
}

void RunSide(benchmark::State& state, bool coroutines)
{
    MonoBoolean hand = coroutines ? 0 : 1;
    Invoke("ActivateHand", {&hand});
    if (coroutines)
        Fill();
    else
        Invoke("DropFormation", {});
    bench::TimeUpdatePhases(state, *s_Frames);
    state.counters["fish"] = kRingFish + 2;
}

void BM_Coroutines(benchmark::State& state)
{
    RunSide(state, true);
}

void BM_ByHand(benchmark::State& state)
{
    RunSide(state, false);
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "CircleBenchScripts.dll"});
    MakeScripts();
    ScriptFrameDriver frames(60, 1.0F / 60.0F + 1e-4F);
    s_Frames = &frames;
    Fill();
    Invoke("MakeHand", {});
    frames.RunFrames(kCheckFrames);
    const int mismatches = IntResult("Mismatches");
    if (mismatches != 0)
    {
        std::fprintf(stderr, "%d of %d ring fish differ between the coroutines and the hand-written side\n", mismatches, kRingFish);
        return 1;
    }
    benchmark::RegisterBenchmark("Coroutines", BM_Coroutines)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ByHand", BM_ByHand)->UseManualTime()->Unit(benchmark::kMicrosecond);
    return bench::RunBenchmarksWithRatios(argc, argv, {{"Coroutines/manual_time", "ByHand/manual_time", 1.25}});
}
