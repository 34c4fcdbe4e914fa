// The frames of the game's bonus rules (Game/Core/Rules) and of its award displays (Game/Core),
// each against hand-written behaviours doing the same writes, measured in one run with their
// repetitions interleaved.
//
// Volleys: 20 seats each fire a 7-bullet volley every frame while their locked guns aim. Each
// seat is locked on a fish of its own that has just died, so its shot is the spread-shot
// launcher's volley (the standard and lock-on launchers see it and pass) while the lock-on
// launcher's aiming routine still turns the gun toward the fish. The hand side is one Update
// making the same pool spawns, volley-marker, multiplier and share writes, Launch calls (each
// writes the bullet's value label and takes its visual from the pool) and turning-transform
// slerps with the swing limit. Both sides take the bullets back and move the targets in
// LateUpdate, outside the timed part. Timed: one frame of the player loop per iteration, of which
// only the update phase is measured (from the marker before the behaviours' Update to the one
// before LateUpdate: the Update pass, the coroutines resumed after it and the hooks between).
//
// Displays: 20 seats' award displays: each seat shows a win popup resting with its label bobbing
// on the popup's slide tween, a field banner unfolded by its own tween and held, and a floating
// catch value rising and fading, all made by the game's display code (BigWinPopup.Show,
// FieldBanner, CatchPopupSpawner.Show), against the same objects at the same places moved by one
// plain behaviour per moving object: the bob's eased offset and turn written out, the value's
// position, colour and commit. A held banner does no work in a frame on either side; it is in the
// scene as it is in the game. Timed, a side at a time on a scene of its own made at the start of
// each run (and removed after it): one iteration = one whole frame of the player loop at 1/60 s.
//
// Before any timing, both equality checks run. Volleys: each side runs 120 frames from the same
// state; the program stops with status 1 unless both counted the same bullets, launches, markers,
// multipliers, labels, visuals and shares (20 x 7 per frame) and every gun ends turned the same,
// bit for bit. Displays: each side runs 30 frames to settle (popups risen, banners unfolded) and
// then 60 frames counted; the program stops with status 1 unless both commit the same number of
// labels and write the same number of label transforms, and some. While the displays' rows run
// the volley scene is parked (its seats, guns, targets and manager inactive, no seat locked).
//
// Rows: Volleys/Rules, Volleys/ByHand (microseconds of the update phase per frame), Displays/Game,
// Displays/ByHand (microseconds per frame); the ratio report after them.
//
//   BenchRulesFrame --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SceneScripts.h"
#include "Bench/Support/UpdatePhaseTimer.h"
#include "Runtime/Core/HostServices.h"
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
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kSeats = 20;
constexpr int kCheckFrames = 120;
constexpr int kSetupFrames = 3;
constexpr int kDisplaySeats = 20;
constexpr int kSettleFrames = 30;
constexpr int kCountFrames = 60;

const bench::SceneScripts kVolleys{"RulesBenchScripts.dll", "RulesBench", "VolleyBenchScene"};
const bench::SceneScripts kDisplays{"RulesBenchScripts.dll", "DisplaysBench", "DisplaysBenchScene"};
ScriptFrameDriver* s_Frames = nullptr;
// The scene's store keeps its database in a folder of the program's own, removed at the end.
std::string s_DataFolder;

void UseOwnDataFolder()
{
    char pattern[] = "/tmp/BenchRulesFrame.XXXXXX";
    if (mkdtemp(pattern) == nullptr)
    {
        std::fprintf(stderr, "no folder for the scene's database\n");
        std::exit(1);
    }
    s_DataFolder = pattern;
    HostServices services = GetHostServices();
    services.getUserDocumentsFolder = [] { return s_DataFolder; };
    SetHostServices(services);
}

int IntResult(const bench::SceneScripts& scene, const char* name)
{
    return *static_cast<int*>(mono_object_unbox(scene.Invoke(name, {})));
}

std::string TextResult(MonoObject* text)
{
    char* utf8 = text != nullptr ? mono_string_to_utf8(reinterpret_cast<MonoString*>(text)) : nullptr;
    std::string result = utf8 != nullptr ? utf8 : "";
    mono_free(utf8);
    return result;
}

// The scripts a scene adds by class, from the types its managed side lists.
void MakeScripts(const bench::SceneScripts& scene, const char* list)
{
    auto* types = reinterpret_cast<MonoArray*>(scene.Invoke(list, {}));
    for (uintptr_t i = 0; types != nullptr && i < mono_array_length(types); ++i)
    {
        auto* type = mono_array_get(types, MonoReflectionType*, i);
        MonoClass* klass = type != nullptr ? mono_class_from_mono_type(mono_reflection_type_get_type(type)) : nullptr;
        if (klass == nullptr || CreateMonoScriptForClass(klass) == nullptr)
        {
            std::fprintf(stderr, "no script for the class of entry %u of %s.%s\n", static_cast<unsigned>(i), scene.className, list);
            std::exit(1);
        }
    }
}

void ArmVolleys(bool byHand)
{
    MonoBoolean hand = byHand ? 1 : 0;
    kVolleys.Invoke("Arm", {&hand});
}

// The scene made, its guns started, and both sides checked against each other.
void MakeVolleys()
{
    MakeScripts(kVolleys, "Types");
    kVolleys.Invoke("MakeScene", {});
    s_Frames->RunFrames(kSetupFrames);
    kVolleys.Invoke("StartGuns", {});
    s_Frames->RunFrames(kSetupFrames);
    const int ready = IntResult(kVolleys, "Ready");
    if (ready != kSeats)
    {
        std::fprintf(stderr, "%d of %d seats are ready to fire volleys\n", ready, kSeats);
        std::exit(1);
    }
    ArmVolleys(false);
    s_Frames->RunFrames(kCheckFrames);
    kVolleys.Invoke("KeepRulesSide", {});
    ArmVolleys(true);
    s_Frames->RunFrames(kCheckFrames);
    const std::string differences = TextResult(kVolleys.Invoke("Differences", {}));
    if (!differences.empty())
    {
        std::fprintf(stderr, "the rules and the hand-written volleys differ: %s\n", differences.c_str());
        std::exit(1);
    }
}

void ParkVolleys(bool parked)
{
    MonoBoolean value = parked ? 1 : 0;
    kVolleys.Invoke("Park", {&value});
}

void RunVolleys(benchmark::State& state, bool byHand)
{
    ParkVolleys(false);
    ArmVolleys(byHand);
    bench::TimeUpdatePhases(state, *s_Frames);
    state.counters["bullets"] = kSeats * 7;
}

void BM_VolleysRules(benchmark::State& state)
{
    RunVolleys(state, false);
}

void BM_VolleysByHand(benchmark::State& state)
{
    RunVolleys(state, true);
}

// A displays side made and settled, with the volley scene parked.
void MakeDisplays(bool game)
{
    ParkVolleys(true);
    int seats = kDisplaySeats;
    kDisplays.Invoke(game ? "MakeEngine" : "MakeHand", {&seats});
    s_Frames->RunFrames(kSettleFrames);
    kDisplays.Invoke("Watch", {});
}

struct DisplayCounts
{
    int commits = 0;
    int written = 0;
    int watched = 0;
};

DisplayCounts CountDisplays(bool game)
{
    MakeDisplays(game);
    DisplayCounts counts;
    counts.watched = IntResult(kDisplays, "Watched");
    const int before = IntResult(kDisplays, "Commits");
    for (int frame = 0; frame < kCountFrames; ++frame)
    {
        s_Frames->RunFrame();
        counts.written += IntResult(kDisplays, "Written");
    }
    counts.commits = IntResult(kDisplays, "Commits") - before;
    kDisplays.Invoke("Clear", {});
    return counts;
}

// Both displays sides make the same label commits and transform writes, and some.
void CheckDisplays()
{
    MakeScripts(kDisplays, "NamedTypes");
    const DisplayCounts game = CountDisplays(true);
    const DisplayCounts hand = CountDisplays(false);
    std::printf("displays per %d frames: the game's %d label commits, %d label transforms written (of %d); by hand %d, %d (of %d)\n",
                kCountFrames, game.commits, game.written, game.watched, hand.commits, hand.written, hand.watched);
    if (game.commits != hand.commits || game.written != hand.written || game.commits == 0 || game.written == 0)
    {
        std::fprintf(stderr, "the two displays sides do not make the same label commits and transform writes\n");
        std::exit(1);
    }
}

void RunDisplays(benchmark::State& state, bool game)
{
    MakeDisplays(game);
    for (auto _ : state)
        s_Frames->RunFrame();
    kDisplays.Invoke("Clear", {});
    state.counters["seats"] = kDisplaySeats;
}

void BM_DisplaysGame(benchmark::State& state)
{
    RunDisplays(state, true);
}

void BM_DisplaysByHand(benchmark::State& state)
{
    RunDisplays(state, false);
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    UseOwnDataFolder();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "RulesBenchScripts.dll"});
    ScriptFrameDriver frames(60, 1.0F / 60.0F + 1e-4F);
    s_Frames = &frames;
    MakeVolleys();
    CheckDisplays();
    benchmark::RegisterBenchmark("Volleys/Rules", BM_VolleysRules)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Volleys/ByHand", BM_VolleysByHand)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Displays/Game", BM_DisplaysGame)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Displays/ByHand", BM_DisplaysByHand)->UseRealTime()->Unit(benchmark::kMicrosecond);
    const int status = bench::RunBenchmarksWithRatios(argc, argv,
                                                      {{"Volleys/Rules/manual_time", "Volleys/ByHand/manual_time", 1.3},
                                                       {"Displays/Game/real_time", "Displays/ByHand/real_time", 1.3}});
    kVolleys.Invoke("Finish", {});
    std::error_code ignored;
    std::filesystem::remove_all(s_DataFolder, ignored);
    return status;
}
