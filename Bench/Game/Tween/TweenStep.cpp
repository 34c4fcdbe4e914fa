// One frame's script phases over 1,000 running scale tweens (Game/Tween: each object's tween
// component from TweenDriver.StartScale with the game's pulse table, 100 s long so that none
// completes while timed), against 1,000 plain behaviours that answer the same three messages
// with what the tween does when nothing else applies, written out: Update advances the clock
// (the frame time, double arithmetic stored as float, a read of the real-time clock) and the
// fraction, looks one key up in a table of the same size, calls the same curve formula directly
// for x, y and z and sets the local scale; FixedUpdate returns without a rigid body; LateUpdate
// looks the look target up. What remains between the two is the tween's delegate calls (its
// step routine and three curve calls) and its state checks.
//
// Two more comparisons, without a goal:
// - Looped: one behaviour doing the hand-written pulse's body for 1,000 other transforms in one
//   loop (one message a phase instead of one per object), against the tweens;
// - BobTweens against BobByHand: the game's big-win label bob (StartSlideOffset, 8 units along
//   the object's own y, 0.27 s, bounce, SineInOut) on 1,000 objects, restarting at each end
//   while timed, against the same bob written out (moves by the eased offset's change, the end
//   pose, the turn and the clock's reset at each end).
//
// Before timing, 120 frames of the real player loop at 1/60 s run every side; the program stops
// with status 1 unless every object's scale (pulses) or position (bobs) is bit for bit the same
// as its tween's, and every bob has turned at an end. Timed, a side at a time (the other sides'
// behaviours disabled), one iteration = the update, fixed-update and late-update script phases;
// the pulses' clocks go back to the start before each run.
//
// Rows: Tweens, ByHand, Looped, BobTweens, BobByHand (microseconds per frame of 1,000 objects);
// the ratio report after them.
//
//   BenchTweenStep --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SceneScripts.h"
#include "Runtime/Core/BehaviourManager.h"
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
#include <utility>
#include <vector>

namespace
{
constexpr int kObjects = 1000;
constexpr float kDuration = 100.0F;
constexpr int kCheckFrames = 120;

const bench::SceneScripts kScene{"TweenBenchScripts.dll", "TweenBench", "TweenBenchScene"};

MonoObject* Invoke(const char* name, std::vector<void*> arguments)
{
    return kScene.Invoke(name, std::move(arguments));
}

// The scripts the scene adds (the tween launcher adds its component by class name), from the
// types the managed side names.
void MakeScripts()
{
    for (const char* name : {"DriverType", "HandType", "LoopedType", "BobType"})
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

void ScriptPhases()
{
    GetBehaviourManager().Update();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
}

// The managed scene's side numbers.
enum Side : int
{
    kTweens = 0,
    kByHand = 1,
    kLooped = 2,
    kBobTweens = 3,
    kBobByHand = 4,
};

void RunSide(benchmark::State& state, Side side)
{
    int which = side;
    Invoke("Activate", {&which});
    Invoke("Rewind", {});
    for (auto _ : state)
        ScriptPhases();
    state.counters["objects"] = kObjects;
}

int Mismatches(Side side)
{
    int which = side;
    return *static_cast<int*>(mono_object_unbox(Invoke("Mismatches", {&which})));
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "TweenBenchScripts.dll"});
    MakeScripts();
    ScriptFrameDriver frames(60, 1.0F / 60.0F + 1e-4F);
    int count = kObjects;
    float duration = kDuration;
    Invoke("Make", {&count, &duration});
    frames.RunFrames(kCheckFrames);
    for (auto [side, name] : {std::pair{kByHand, "hand-written"}, std::pair{kLooped, "looped"},
                              std::pair{kBobByHand, "hand-written bob"}})
    {
        const int mismatches = Mismatches(side);
        if (mismatches != 0)
        {
            std::fprintf(stderr, "%d of %d objects differ between the tweens and the %s side\n", mismatches, kObjects, name);
            return 1;
        }
    }
    const int turns = *static_cast<int*>(mono_object_unbox(Invoke("BobTurns", {})));
    if (turns < 1)
    {
        std::fprintf(stderr, "a bob never reached an end in %d frames\n", kCheckFrames);
        return 1;
    }
    for (const auto& row : {std::pair{"Tweens", kTweens}, std::pair{"ByHand", kByHand}, std::pair{"Looped", kLooped},
                            std::pair{"BobTweens", kBobTweens}, std::pair{"BobByHand", kBobByHand}})
        benchmark::RegisterBenchmark(row.first, [side = row.second](benchmark::State& state) { RunSide(state, side); })
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    return bench::RunBenchmarksWithRatios(argc, argv,
                                          {{"Tweens/real_time", "ByHand/real_time", 1.3},
                                           {"Tweens/real_time", "Looped/real_time", 0},
                                           {"BobTweens/real_time", "BobByHand/real_time", 0}});
}
