// A frame of 20 seats' award displays (Game/Core: each seat shows a win popup resting with its
// label bobbing on the popup's slide tween, a field banner unfolded by its own tween and held, and
// a floating catch value rising and fading, all made by the game's display code: BigWinPopup.Show,
// FieldBanner, CatchPopupSpawner.Show), against the same objects at the same places moved by one
// plain behaviour per moving object (Scripts/DisplaysBenchScene.cs): the bob's eased offset and
// turn written out, the value's position, colour and commit. A held banner does no work in a
// frame on either side; it is in the scene as it is in the game.
//
// Before timing, each side runs 30 frames to settle (popups risen, banners unfolded) and then 60
// frames counted: the program stops with status 1 unless both sides commit the same number of
// labels and write the same number of transforms (label transforms written per frame), and some.
// Timed, a side at a time on a scene of its own made before the run, one iteration = one frame of
// the real player loop at 1/60 s (the coroutines that move the floating values run in it).
//
// Rows: Displays, ByHand (microseconds per frame of 20 seats); the ratio report after them.
//
//   BenchDisplaysFrame --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SceneScripts.h"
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
#include <memory>
#include <vector>

namespace
{
constexpr int kSeats = 20;
constexpr int kSettleFrames = 30;
constexpr int kCountFrames = 60;

const bench::SceneScripts kScene{"DisplaysBenchScripts.dll", "DisplaysBench", "DisplaysBenchScene"};
std::unique_ptr<ScriptFrameDriver> s_Frames;

int InvokeInt(const char* name)
{
    return *static_cast<int*>(mono_object_unbox(kScene.Invoke(name, {})));
}

// Scripts for the classes the game's code adds by class name.
void MakeScripts()
{
    auto* types = reinterpret_cast<MonoArray*>(kScene.Invoke("NamedTypes", {}));
    for (uintptr_t i = 0; types != nullptr && i < mono_array_length(types); ++i)
    {
        auto* type = mono_array_get(types, MonoReflectionType*, i);
        MonoClass* klass = type != nullptr ? mono_class_from_mono_type(mono_reflection_type_get_type(type)) : nullptr;
        if (klass == nullptr || CreateMonoScriptForClass(klass) == nullptr)
        {
            std::fprintf(stderr, "no script for a class the displays add by name\n");
            std::exit(1);
        }
    }
}

void Make(bool engine)
{
    int seats = kSeats;
    kScene.Invoke(engine ? "MakeEngine" : "MakeHand", {&seats});
    s_Frames->RunFrames(kSettleFrames);
}

struct Counts
{
    int commits = 0;
    int written = 0;
    int watched = 0;
};

Counts Count(bool engine)
{
    Make(engine);
    kScene.Invoke("Watch", {});
    Counts counts;
    counts.watched = InvokeInt("Watched");
    const int before = InvokeInt("Commits");
    for (int frame = 0; frame < kCountFrames; ++frame)
    {
        s_Frames->RunFrame();
        counts.written += InvokeInt("Written");
    }
    counts.commits = InvokeInt("Commits") - before;
    kScene.Invoke("Clear", {});
    return counts;
}

void RunSide(benchmark::State& state, bool engine)
{
    Make(engine);
    kScene.Invoke("Watch", {});
    for (auto _ : state)
        s_Frames->RunFrame();
    kScene.Invoke("Clear", {});
    state.counters["seats"] = kSeats;
}

void BM_Displays(benchmark::State& state)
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
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "DisplaysBenchScripts.dll"});
    MakeScripts();
    s_Frames = std::make_unique<ScriptFrameDriver>(60, 1.0F / 60.0F + 1e-4F);
    const Counts engine = Count(true);
    const Counts hand = Count(false);
    std::printf("per %d frames: displays %d label commits, %d label transforms written (of %d); by hand %d, %d (of %d)\n",
                kCountFrames, engine.commits, engine.written, engine.watched, hand.commits, hand.written, hand.watched);
    if (engine.commits != hand.commits || engine.written != hand.written || engine.commits == 0 || engine.written == 0)
    {
        std::fprintf(stderr, "the two sides do not make the same label commits and transform writes\n");
        return 1;
    }
    benchmark::RegisterBenchmark("Displays", BM_Displays)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ByHand", BM_ByHand)->UseRealTime()->Unit(benchmark::kMicrosecond);
    const int status = bench::RunBenchmarksWithRatios(argc, argv, {{"Displays/real_time", "ByHand/real_time", 1.3}});
    s_Frames.reset();
    return status;
}
