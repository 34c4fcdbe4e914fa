// One frame's update phase over 30 schools of 8 followers steering after their leaders
// (Game/Core/Generation: SchoolFollower, which steers, orbits and rests), against 240 plain
// behaviours whose Update does the same steering written out, with the same math and the same
// random draws. What remains between the two is the follower's own structure: its paused and
// leader checks and the call into its steering.
//
// Before timing, each side runs 120 frames of the real player loop at 1/60 s from the same seed
// with the other side inactive; the program stops with status 1 unless every follower's heading
// is bit for bit the same on both sides. Timed, a side at a time with every swimmer disabled, one
// iteration = the update script phase.
//
// Rows: Schools, ByHand (microseconds per frame of 240 followers); the ratio report after them.
//
//   BenchSchoolSteering --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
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
#include <vector>

namespace
{
constexpr int kSchools = 30;
constexpr int kFollowers = 8;
constexpr int kCheckFrames = 120;
constexpr int kSeed = 73;

const bench::SceneScripts kScene{"SchoolBenchScripts.dll", "SchoolBench", "SchoolBenchScene"};

MonoObject* Invoke(const char* name, std::vector<void*> arguments)
{
    return kScene.Invoke(name, std::move(arguments));
}

void MakeScripts()
{
    for (const char* name : {"FollowerType", "HandType", "SwimmerType"})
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

void Activate(int side)
{
    int seed = kSeed;
    Invoke("Activate", {&side, &seed});
}

void RunSide(benchmark::State& state, int side)
{
    Activate(side);
    for (auto _ : state)
        GetBehaviourManager().Update();
    state.counters["followers"] = kSchools * kFollowers;
}

void BM_Schools(benchmark::State& state)
{
    RunSide(state, 0);
}

void BM_ByHand(benchmark::State& state)
{
    RunSide(state, 1);
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "SchoolBenchScripts.dll"});
    MakeScripts();
    ScriptFrameDriver frames(60, 1.0F / 60.0F + 1e-4F);
    int schools = kSchools;
    int followers = kFollowers;
    Invoke("Make", {&schools, &followers});
    for (int side = 0; side < 2; ++side)
    {
        Activate(side);
        frames.RunFrames(kCheckFrames);
    }
    const int mismatches = *static_cast<int*>(mono_object_unbox(Invoke("Mismatches", {})));
    if (mismatches != 0)
    {
        std::fprintf(stderr, "%d of %d followers' headings differ between the schools and the hand-written side\n", mismatches,
                     kSchools * kFollowers);
        return 1;
    }
    Invoke("StopSwimmers", {});
    benchmark::RegisterBenchmark("Schools", BM_Schools)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ByHand", BM_ByHand)->UseRealTime()->Unit(benchmark::kMicrosecond);
    return bench::RunBenchmarksWithRatios(argc, argv, {{"Schools/real_time", "ByHand/real_time", 1.2}});
}
