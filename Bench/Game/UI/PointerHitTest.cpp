// What the UI pointer manager's per-frame hit test costs over 1,000 UI items (Game/UI), with 1
// touch (single-pointer and multi-touch mode) and with 5 touches (multi-touch mode) held on
// items, against bare C# ray casts (Physics.RaycastHitMasked through the same UI camera with its
// filtered mask, from the same screen points). Each iteration is one frame: the host's input
// step (the touch table advances, the touches stay down) and then, on the manager's side, the
// manager's whole per-frame update (UI clock, camera order, touch read, one ray per touch, the
// pressed items' touch updates), or, on the bare side, the bare ray casts.
//
// Counters: ns_per_touch (the frame's CPU time divided by the touches). InputStep times the
// input step alone, so that it can be taken off both sides. The ratio of the two sides is read
// from the medians of interleaved repetitions:
//
//   BenchPointerHitTest --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
//
// Run pinned to one core on a loaded machine: taskset -c N.

#include "Bench/Support/SceneScripts.h"
#include "Classes/HostInput.h"
#include "Classes/HostPhysicsKit.h"
#include "Platform/Host/TouchTable.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PlatformInput.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Scene/CameraManager.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr float kScreenWidth = 960.0F;
constexpr float kScreenHeight = 600.0F;
constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kSettleFrames = 3;

using VoidThunk = void (*)(MonoObject**);
VoidThunk s_Frame = nullptr;
VoidThunk s_Bare = nullptr;

const bench::SceneScripts kScene{"UIBenchScripts.dll", "UIBench", "PointerScene"};

MonoMethod* SceneMethod(const char* name, int arguments)
{
    return kScene.Method(name, arguments);
}

MonoObject* Invoke(const char* name, std::vector<void*> arguments)
{
    return kScene.Invoke(name, std::move(arguments));
}

void Call(VoidThunk thunk)
{
    MonoObject* exception = nullptr;
    thunk(&exception);
    if (exception != nullptr)
    {
        std::fprintf(stderr, "a managed frame threw\n");
        std::exit(1);
    }
}

void InputFrame()
{
    GetInputManager().NextFrame();
    GetHostInput().UpdateBeforeFrame(GetInputManagerPtr(), kScreenHeight);
}

// Fingers down on as many distinct items (view points are screen pixels here), then held.
void PutTouchesDown(int touches)
{
    GetHostInput().InitTouches();
    std::vector<PlatformTouch> changed;
    std::vector<uintptr_t> all;
    for (int i = 0; i < touches; ++i)
    {
        PlatformTouch touch;
        touch.identity = static_cast<uintptr_t>(i) + 1;
        touch.phase = kTouchBegan;
        touch.viewId = TouchTable::kMainViewId;
        // The middle of cell (row 3 + 4 i, column 5 + 7 i), counted from the top left.
        touch.x = touch.previousX = (5.0F + 7.0F * static_cast<float>(i) + 0.5F) * kScreenWidth / kColumns;
        touch.y = touch.previousY = (3.0F + 4.0F * static_cast<float>(i) + 0.5F) * kScreenHeight / kRows;
        changed.push_back(touch);
        all.push_back(touch.identity);
    }
    InputFrame();
    GetTouchTable().ProcessTouches(changed.data(), changed.size(), all.data(), all.size());
    GetHostInput().UpdateBeforeFrame(GetInputManagerPtr(), kScreenHeight);
}

void Configure(benchmark::State& state, bool multiTouch, int touches)
{
    // Lift whatever the previous benchmark held, then press the new touches.
    GetHostInput().InitTouches();
    InputFrame();
    Call(s_Frame);
    PutTouchesDown(touches);
    MonoBoolean multi = multiTouch ? 1 : 0;
    Invoke("SetMode", {&multi, &touches});
    for (int f = 0; f < kSettleFrames; ++f)
    {
        Call(s_Frame);
        InputFrame();
    }
    const int pressed = *static_cast<int*>(mono_object_unbox(Invoke("Pressed", {})));
    if (pressed != touches)
    {
        std::fprintf(stderr, "%d items pressed under %d touches\n", pressed, touches);
        std::exit(1);
    }
    state.counters["touches"] = touches;
}

// One frame a iteration: the input step, then the side's managed call (none: the step alone).
void RunFrames(benchmark::State& state, bool multiTouch, int touches, VoidThunk side)
{
    Configure(state, multiTouch, touches);
    for (auto _ : state)
    {
        InputFrame();
        if (side != nullptr)
            Call(side);
    }
    state.counters["ns_per_touch"] = benchmark::Counter(static_cast<double>(state.iterations()) * touches,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Manager(benchmark::State& state, bool multiTouch, int touches)
{
    RunFrames(state, multiTouch, touches, s_Frame);
}

void BM_Bare(benchmark::State& state, bool multiTouch, int touches)
{
    RunFrames(state, multiTouch, touches, s_Bare);
}

// The input step alone, which both sides carry.
void BM_InputStep(benchmark::State& state, bool multiTouch, int touches)
{
    RunFrames(state, multiTouch, touches, nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    InstallHostPhysicsKit();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "UIBenchScripts.dll"});
    auto* physics = CreateObjectFromCode<PhysicsManager>();
    ManagerTable::SetManager(kPhysicsManagerSlot, physics);
    physics->Reset();
    physics->AwakeAfterLoad(kAwakeDefault);

    SetPlatformInput(&GetHostInput());
    GetHostInput().InitTouches();
    GetTouchTable().SetMainViewSize(kScreenWidth, kScreenHeight);
    GetTouchTable().SetScreenSize(kScreenWidth, kScreenHeight);
    GetInputManager().ResetInput();
    GetCameraManager().SetWindowRect(Rectf{0, 0, kScreenWidth, kScreenHeight});

    float width = kScreenWidth, height = kScreenHeight;
    if (*static_cast<MonoBoolean*>(mono_object_unbox(Invoke("Prepare", {&width, &height}))) == 0)
    {
        std::fprintf(stderr, "no pointer manager\n");
        return 1;
    }
    s_Frame = reinterpret_cast<VoidThunk>(mono_method_get_unmanaged_thunk(SceneMethod("Frame", 0)));
    s_Bare = reinterpret_cast<VoidThunk>(mono_method_get_unmanaged_thunk(SceneMethod("Bare", 0)));

    benchmark::RegisterBenchmark("Manager/single/1", BM_Manager, false, 1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Bare/single/1", BM_Bare, false, 1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Manager/multi/1", BM_Manager, true, 1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Bare/multi/1", BM_Bare, true, 1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("InputStep/multi/1", BM_InputStep, true, 1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Manager/multi/5", BM_Manager, true, 5)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Bare/multi/5", BM_Bare, true, 5)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("InputStep/multi/5", BM_InputStep, true, 5)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
