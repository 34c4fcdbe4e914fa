// The stage show's two update-phase measures in one run, their repetitions interleaved:
//
// The circle formation (Game/Core/Generation/Formations): one frame's update phase of a two-screen
// circle formation, 8 rings of 12 fish and the two centre fish moved by the formation's
// coroutines, against one hand-written Update that does what they do for the same fish: checks
// that each fish still exists (the centres also that they live), writes the same local positions
// and rotations and the angle back into the swimmer's turnSpeed, and advances and tests each
// coroutine's clock. What remains between the two is the coroutines' resumption and their
// per-frame yields. Timed a side at a time, each with 98 fish in play: a fresh formation filled
// again over one period (the hand side's object and fish inactive), or the hand side alone; one
// iteration is one frame of the player loop, of which only the update phase is timed (from the
// marker before the behaviours' Update to the one before LateUpdate).
//
// The school steering (Game/Core/Generation): 30 schools of 8 followers steering after their
// leaders (SchoolFollower), against 240 plain behaviours whose Update does the same steering
// written out, with the same math and random draws. Timed a side at a time with every swimmer
// disabled, one iteration = the update script phase.
//
// Before timing, each measure checks its two sides bit for bit after 120 frames of the real player
// loop at 1/60 s (the formation's ring fish in place, turn and angle; the followers' headings) and
// the program stops with status 1 unless they agree. While one measure runs, the other's objects
// are inactive.
//
// Rows: CircleCoroutines, CircleByHand, Schools, SchoolsByHand (microseconds per frame); the ratio
// report after them.
//
//   BenchStageShowFrames --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SceneScripts.h"
#include "Bench/Support/UpdatePhaseTimer.h"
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
constexpr int kRingFish = 96;
// One period at 1/60 s, and a little: every ring is full.
constexpr int kFillFrames = 12 * 60 + 10;
constexpr int kCheckFrames = 120;
constexpr int kSchools = 30;
constexpr int kFollowers = 8;
constexpr int kSeed = 73;

const bench::SceneScripts kCircle{"StageShowBenchScripts.dll", "CircleBench", "CircleBenchScene"};
const bench::SceneScripts kSchool{"StageShowBenchScripts.dll", "SchoolBench", "SchoolBenchScene"};
ScriptFrameDriver* s_Frames = nullptr;

int IntResult(const bench::SceneScripts& scene, const char* name)
{
    return *static_cast<int*>(mono_object_unbox(scene.Invoke(name, {})));
}

// The scripts a scene adds by class, from the types its managed side names.
void MakeScripts(const bench::SceneScripts& scene, std::vector<const char*> names)
{
    for (const char* name : names)
    {
        auto* type = reinterpret_cast<MonoReflectionType*>(scene.Invoke(name, {}));
        MonoClass* klass = type != nullptr ? mono_class_from_mono_type(mono_reflection_type_get_type(type)) : nullptr;
        if (klass == nullptr || CreateMonoScriptForClass(klass) == nullptr)
        {
            std::fprintf(stderr, "no script for the class of %s.%s\n", scene.className, name);
            std::exit(1);
        }
    }
}

// Takes a measure's objects out of the frames (or lets the circle's manager back in), so that only
// one measure's behaviours run.
void Park(const bench::SceneScripts& scene, bool parked)
{
    MonoBoolean value = parked ? 1 : 0;
    scene.Invoke("Park", {&value});
}

void FillCircle()
{
    kCircle.Invoke("MakeFormation", {});
    s_Frames->RunFrames(kFillFrames);
    const int placed = IntResult(kCircle, "Placed");
    if (placed != kRingFish)
    {
        std::fprintf(stderr, "the formation placed %d of its %d ring fish\n", placed, kRingFish);
        std::exit(1);
    }
}

void ActivateSchools(int side)
{
    int seed = kSeed;
    kSchool.Invoke("Activate", {&side, &seed});
}

void RunCircle(benchmark::State& state, bool coroutines)
{
    Park(kSchool, true);
    Park(kCircle, false);
    MonoBoolean hand = coroutines ? 0 : 1;
    kCircle.Invoke("ActivateHand", {&hand});
    if (coroutines)
        FillCircle();
    else
        kCircle.Invoke("DropFormation", {});
    bench::TimeUpdatePhases(state, *s_Frames);
    state.counters["fish"] = kRingFish + 2;
}

void RunSchools(benchmark::State& state, int side)
{
    Park(kCircle, true);
    ActivateSchools(side);
    for (auto _ : state)
        GetBehaviourManager().Update();
    state.counters["followers"] = kSchools * kFollowers;
}

void BM_CircleCoroutines(benchmark::State& state)
{
    RunCircle(state, true);
}

void BM_CircleByHand(benchmark::State& state)
{
    RunCircle(state, false);
}

void BM_Schools(benchmark::State& state)
{
    RunSchools(state, 0);
}

void BM_SchoolsByHand(benchmark::State& state)
{
    RunSchools(state, 1);
}

// The formation's rings against their hand-written copies after the check frames.
void CheckCircle()
{
    FillCircle();
    kCircle.Invoke("MakeHand", {});
    s_Frames->RunFrames(kCheckFrames);
    const int mismatches = IntResult(kCircle, "Mismatches");
    if (mismatches != 0)
    {
        std::fprintf(stderr, "%d of %d ring fish differ between the coroutines and the hand-written side\n", mismatches, kRingFish);
        std::exit(1);
    }
}

// Each school side from the same seed with the other inactive; then their headings compared.
void CheckSchools()
{
    int schools = kSchools;
    int followers = kFollowers;
    kSchool.Invoke("Make", {&schools, &followers});
    for (int side = 0; side < 2; ++side)
    {
        ActivateSchools(side);
        s_Frames->RunFrames(kCheckFrames);
    }
    const int mismatches = IntResult(kSchool, "Mismatches");
    if (mismatches != 0)
    {
        std::fprintf(stderr, "%d of %d followers' headings differ between the schools and the hand-written side\n", mismatches,
                     kSchools * kFollowers);
        std::exit(1);
    }
    kSchool.Invoke("StopSwimmers", {});
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "StageShowBenchScripts.dll"});
    MakeScripts(kCircle, {"ManagerType", "FishType", "SwimmerType", "FormationType", "HandType"});
    MakeScripts(kSchool, {"FollowerType", "HandType"});
    ScriptFrameDriver frames(60, 1.0F / 60.0F + 1e-4F);
    s_Frames = &frames;
    CheckCircle();
    Park(kCircle, true);
    CheckSchools();
    Park(kSchool, true);
    benchmark::RegisterBenchmark("CircleCoroutines", BM_CircleCoroutines)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("CircleByHand", BM_CircleByHand)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Schools", BM_Schools)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SchoolsByHand", BM_SchoolsByHand)->UseRealTime()->Unit(benchmark::kMicrosecond);
    return bench::RunBenchmarksWithRatios(argc, argv,
                                          {{"CircleCoroutines/manual_time", "CircleByHand/manual_time", 1.25},
                                           {"Schools/real_time", "SchoolsByHand/real_time", 1.2}});
}
