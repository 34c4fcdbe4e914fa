// One GUI frame of a window holding a scroll view of 100 rows of three buttons laid out
// automatically, against the same buttons placed by a hand-written loop over the same measures.
//   GUI/AutoLayout       OnGUIManager::Repaint (a layout and a repaint dispatch) of a behaviour
//                        whose automatic-layout window opens a scroll view of 100 horizontal
//                        groups of three GUIAutoLayout.ButtonTextStyled each.
//   Reference/HandPlaced the same dispatch of a behaviour whose window, outside the layout event,
//                        measures every caption with GUIStyle.CalcSize, places the rows by hand in
//                        a GUI.OpenScrollView of the same view and draws the buttons with
//                        GUI.ButtonTextStyled. It keeps its layout event: without one the dispatch
//                        runs no windows of a behaviour.
//   Reference/HandPlacedThroughLayout
//                        the hand-written loop doing as well what an automatically laid-out frame
//                        must do and it skips: its window runs in the layout event too, measures
//                        and places the buttons there and keeps the rectangles, and every button
//                        is called in every event (taking its control ID in the layout event as
//                        well); the repaint reads the kept rectangles back in order.
// The text cache is warm on all sides; the device is the null device, counting draws. Before the
// benchmarks the program stops with status 1 unless every side placed every button alike and
// drew the same counts.
//   BenchGUILayout --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// For counting instructions, --frames=N --side=0 (layout), 1 (reference) or 2 (the reference
// through the layout event) runs N frames of one side in ProfiledFrames after the same set-up, and
// no benchmark:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*ProfiledFrames*'
//            BenchGUILayout --frames=100 --side=0
// With VORTA_GUI_LAYOUT_JIT_MAP=<file>, the script methods compiled are mapped there for a
// profile (Bench/Support/JitMap.h).

#include "Bench/ManagedAPI/IMGUI/GUIBenchDevice.h"
#include "Bench/Support/IntOption.h"
#include "Bench/Support/JitMap.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
using namespace GUIBench;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kButtons = 300;
// The scroll view shows the first 26 rows of 100: a background and a caption per visible button.
constexpr uint64_t kVisibleDraws = 2 * 3 * 26;
constexpr int kFontSize = 14;

MonoObject* CallScene(const char* method, std::vector<void*> arguments)
{
    return CallSceneMethod("GUILayoutScene", method, std::move(arguments));
}

void Select(int side)
{
    CallScene("Select", {&side});
}

bool AddBehaviour(const char* className)
{
    Vorta::GameObject* host = CreateGameObjectWithComponents(className, {"Transform"});
    MonoScript* script = CreateMonoScriptForClass(SceneClass(className));
    return AddComponentToGameObject(*host, MonoBehaviour::kClassID, script, nullptr) != nullptr;
}

Counts FrameOf(int side)
{
    Select(side);
    s_Counts = Counts();
    GetOnGUIManager()->Repaint();
    return s_Counts;
}

void Frames(benchmark::State& state, int side)
{
    Select(side);
    for (auto _ : state)
        GetOnGUIManager()->Repaint();
    state.SetItemsProcessed(state.iterations() * kButtons);
}

void AutoLayoutBench(benchmark::State& state) { Frames(state, 0); }
void HandPlacedBench(benchmark::State& state) { Frames(state, 1); }
void HandPlacedThroughLayoutBench(benchmark::State& state) { Frames(state, 2); }

BENCHMARK(AutoLayoutBench)->Name("GUI/AutoLayout")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HandPlacedBench)->Name("Reference/HandPlaced")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HandPlacedThroughLayoutBench)
    ->Name("Reference/HandPlacedThroughLayout")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The bytes the script runtime has handed out to this thread so far (GC's own count).
int64_t AllocatedBytes()
{
    static MonoMethod* method =
        mono_class_get_method_from_name(mono_class_from_name(mono_get_corlib(), "System", "GC"), "GetAllocatedBytesForCurrentThread", 0);
    if (method == nullptr)
        return -1;
    return *static_cast<int64_t*>(mono_object_unbox(mono_runtime_invoke(method, nullptr, nullptr, nullptr)));
}

// What 100 frames of one side allocate on the script heap: a steady frame should allocate
// nothing.
void ReportAllocations(const char* name, int side)
{
    Select(side);
    const int64_t before = AllocatedBytes();
    for (int i = 0; i < 100; ++i)
        GetOnGUIManager()->Repaint();
    std::printf("100 frames of %s allocate %lld bytes\n", name, static_cast<long long>(AllocatedBytes() - before));
}

// Not inlined: a profiler counts what runs inside it.
__attribute__((noinline)) void ProfiledFrames(int side, int count)
{
    Select(side);
    for (int i = 0; i < count; ++i)
        GetOnGUIManager()->Repaint();
}

} // namespace

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "", "GUIBenchScripts.dll"});
    bench::StartJitMap("VORTA_GUI_LAYOUT_JIT_MAP");
    SetGfxDevice(new CountingNullDevice(kWidth, kHeight));
    if (!RegisterGUIShaders())
        return 1;
    Font* font = MakeFont(kFontSize);
    if (font == nullptr)
    {
        std::fprintf(stderr, "cannot read %s\n", kLiberationSans);
        return 1;
    }
    // The scene makes its skin as a script object.
    MonoClass* skinClass = mono_class_from_name(FindLoadedImage("VortaEngine.dll"), "VortaEngine", "GUISkin");
    if (skinClass == nullptr || CreateMonoScriptForClass(skinClass) == nullptr)
    {
        std::fprintf(stderr, "no script for the GUI skin class\n");
        return 1;
    }
    CallScene("Prepare", {GetManagedWrapperForObject(font), GetManagedWrapperForObject(MakeNineSlice())});
    InitializeGUI();
    if (!AddBehaviour("AutoLaidOutButtons") || !AddBehaviour("HandPlacedButtons") || !AddBehaviour("HandPlacedThroughLayout"))
    {
        std::fprintf(stderr, "cannot add the GUI behaviours\n");
        return 1;
    }
    // Two frames of each side fill the text cache and the font atlas.
    for (int side = 0; side < 3; ++side)
    {
        FrameOf(side);
        FrameOf(side);
    }
    bool on = true;
    CallScene("Record", {&on});
    const Counts layout = FrameOf(0);
    on = false;
    CallScene("Record", {&on});
    const Counts hand = FrameOf(1);
    const Counts throughLayout = FrameOf(2);
    MonoString* difference = reinterpret_cast<MonoString*>(CallScene("CompareRects", {}));
    char* text = mono_string_to_utf8(difference);
    std::printf("one frame: layout %llu draws, %llu vertices, %llu passes; hand-placed %llu, %llu, %llu\n",
                static_cast<unsigned long long>(layout.draws), static_cast<unsigned long long>(layout.vertices),
                static_cast<unsigned long long>(layout.passes), static_cast<unsigned long long>(hand.draws),
                static_cast<unsigned long long>(hand.vertices), static_cast<unsigned long long>(hand.passes));
    const bool samePlaces = text[0] == '\0';
    if (!samePlaces)
        std::fprintf(stderr, "the two sides place the buttons differently: %s\n", text);
    mono_free(text);
    const auto sameCounts = [](const Counts& a, const Counts& b)
    { return a.draws == b.draws && a.vertices == b.vertices && a.passes == b.passes; };
    if (!samePlaces || !sameCounts(layout, hand) || !sameCounts(throughLayout, hand) || layout.draws < kVisibleDraws)
    {
        std::fprintf(stderr, "the two sides do not make the same frame\n");
        return 1;
    }

    ReportAllocations("the layout", 0);
    ReportAllocations("the reference", 1);
    ReportAllocations("the reference through the layout event", 2);

    const int frames = bench::IntOption(argc, argv, "--frames");
    if (frames >= 0)
    {
        const int side = bench::IntOption(argc, argv, "--side");
        ProfiledFrames(side == 1 || side == 2 ? side : 0, frames);
        bench::EndJitMap();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::EndJitMap();
    return 0;
}
