// One frame of 500 effect trails of 32 points (Game/Effects' TrailStrip), each head on a seeded
// loop of its own: every strip's Update (new points a segment apart, the tail shortened, the
// camera-facing vertices and, when points were added, the indices) into its block of one mesh
// pool, then the pool's upload into its mesh. Against a hand-written ring buffer of plain arrays
// doing the same steps into buffers of the pool's size and uploading them the same way.
//
// Frames are 1/30 s and the strips' update rate 60 a second, so every strip steps every frame.
// Before timing, both sides run 90 frames together; the program stops with status 1 unless the
// two sides' positions, texture coordinates, colours and indices, and the two uploaded meshes'
// positions and triangles, are equal, and every trail's ring went full. Timed, one side at a time;
// one iteration = one frame of that side (the heads' move included in both).
//
// Rows: TrailStrip, ByHand (microseconds per frame of 500 trails); the ratio report after them.
//
//   BenchTrailStrip --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SceneScripts.h"
#include "Runtime/Core/MainThread.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace
{
constexpr int kTrails = 500;
constexpr int kPoints = 32;
constexpr int kCheckFrames = 90;

const bench::SceneScripts kScene{"EffectsBenchScripts.dll", "EffectsBench", "TrailBenchScene"};

int InvokeInt(const char* name)
{
    return *static_cast<int*>(mono_object_unbox(kScene.Invoke(name, {})));
}

enum Side : int
{
    kTrailStrip = 0,
    kByHand = 1,
    kBoth = 2,
};

void RunSide(benchmark::State& state, Side side)
{
    int which = side;
    const int addedBefore = InvokeInt("AddedPoints");
    for (auto _ : state)
        kScene.Invoke("Frame", {&which});
    state.counters["trails"] = kTrails;
    if (side == kTrailStrip)
        state.counters["points_added_per_frame"] =
            static_cast<double>(InvokeInt("AddedPoints") - addedBefore) / static_cast<double>(state.iterations());
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "EffectsBenchScripts.dll"});
    int trails = kTrails;
    int points = kPoints;
    kScene.Invoke("Make", {&trails, &points});
    int both = kBoth;
    for (int frame = 0; frame < kCheckFrames; ++frame)
        kScene.Invoke("Frame", {&both});
    const int mismatches = InvokeInt("Mismatches");
    if (mismatches != 0)
    {
        std::fprintf(stderr, "%d vertices or indices differ between the trail strips and the hand-written ring after %d frames\n",
                     mismatches, kCheckFrames);
        return 1;
    }
    const int full = InvokeInt("FullTrails");
    if (full != kTrails)
    {
        std::fprintf(stderr, "only %d of %d trails went full in %d frames\n", full, kTrails, kCheckFrames);
        return 1;
    }
    for (const auto& row : {std::pair{"TrailStrip", kTrailStrip}, std::pair{"ByHand", kByHand}})
        benchmark::RegisterBenchmark(row.first, [side = row.second](benchmark::State& state) { RunSide(state, side); })
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    return bench::RunBenchmarksWithRatios(argc, argv, {{"TrailStrip/real_time", "ByHand/real_time", 1.3}});
}
