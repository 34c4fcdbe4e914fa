// Frames of the game's bonus rules (Game/Core/Rules) against hand-written loops doing the same
// writes, one program for the rules' frame measures.
//
// Volleys: 20 seats each fire a 7-bullet volley every frame while their locked guns aim. Each
// seat is locked on a fish of its own that has just died, so its shot is the spread-shot
// launcher's volley (the standard and lock-on launchers see it and pass) while the lock-on
// launcher's aiming routine still turns the gun toward the fish. The hand side is one Update
// making the same pool spawns, volley-marker, multiplier and share writes, Launch calls (each
// writes the bullet's value label and takes its visual from the pool) and turning-transform
// slerps with the swing limit. Both sides take the bullets back and move the targets in
// LateUpdate, outside the timed part.
//
// Before timing, each side runs 120 frames from the same state; the program stops with status 1
// unless both counted the same bullets, launches, markers, multipliers, labels, visuals and
// shares (20 x 7 per frame) and every gun ends turned the same, bit for bit. Timed: one frame of
// the player loop per iteration, of which only the update phase is measured (from the marker
// before the behaviours' Update to the one before LateUpdate: the Update pass, the coroutines
// resumed after it and the hooks between).
//
// Rows: Volleys/Rules, Volleys/ByHand (microseconds of the update phase per frame); the ratio
// report after.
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

const bench::SceneScripts kVolleys{"RulesBenchScripts.dll", "RulesBench", "VolleyBenchScene"};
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
void MakeScripts(const bench::SceneScripts& scene)
{
    auto* types = reinterpret_cast<MonoArray*>(scene.Invoke("Types", {}));
    for (uintptr_t i = 0; types != nullptr && i < mono_array_length(types); ++i)
    {
        auto* type = mono_array_get(types, MonoReflectionType*, i);
        MonoClass* klass = type != nullptr ? mono_class_from_mono_type(mono_reflection_type_get_type(type)) : nullptr;
        if (klass == nullptr || CreateMonoScriptForClass(klass) == nullptr)
        {
            std::fprintf(stderr, "no script for the class of entry %u of %s.Types\n", static_cast<unsigned>(i), scene.className);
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
    MakeScripts(kVolleys);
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

void BM_VolleysRules(benchmark::State& state)
{
    ArmVolleys(false);
    bench::TimeUpdatePhases(state, *s_Frames);
    state.counters["bullets"] = kSeats * 7;
}

void BM_VolleysByHand(benchmark::State& state)
{
    ArmVolleys(true);
    bench::TimeUpdatePhases(state, *s_Frames);
    state.counters["bullets"] = kSeats * 7;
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
    benchmark::RegisterBenchmark("Volleys/Rules", BM_VolleysRules)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Volleys/ByHand", BM_VolleysByHand)->UseManualTime()->Unit(benchmark::kMicrosecond);
    const int status = bench::RunBenchmarksWithRatios(argc, argv, {{"Volleys/Rules/manual_time", "Volleys/ByHand/manual_time", 1.3}});
    kVolleys.Invoke("Finish", {});
    std::error_code ignored;
    std::filesystem::remove_all(s_DataFolder, ignored);
    return status;
}
