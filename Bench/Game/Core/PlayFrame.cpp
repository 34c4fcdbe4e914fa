// One play frame of the game: the real player's host running the play level of the game's content
// headless at 1024x768, with the bench probe's scene (Probes/PlayFrame): 200 fish of the
// generator's entries swimming and animating in the upper band, 60 pooled bullets with their
// labels bouncing in the lower band (contacts tested, none made), 4 seats, the play cycle and the
// generator stopped. A frame is one display-link tick of the host (input, the whole player loop,
// rendering and the present) and glFinish.
//
// Benchmarks (real time, milliseconds per frame):
//   Frame   counters: fish, bullets and seats of the scene; cpu_ms, the calling thread's CPU time
//           per frame (GL's work on this thread included), and cpu_us_per_object, that over fish
//           and bullets.
// Not here yet: the reference (the batcher drawing the same quads with the same texture changes,
// moved by the same rules, and a read-back frame compared), so no ratio; the frame's draw, quad
// and texture-change counts (the player loop clears the device's statistics at the end of each
// frame, before a host tick returns); CPU outside GL by fish and by bullet.
//
//   BenchPlayFrame --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "Classes/HostApplication.h"
#include "Classes/HostAudioKit.h"
#include "Classes/HostCommandLine.h"
#include "Classes/HostFontFolders.h"
#include "Classes/HostOcclusionKit.h"
#include "Classes/HostPhysicsKit.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Host/EngineHostServices.h"
#include "Platform/Host/FrameClock.h"
#include "Platform/Host/HeapPages.h"
#include "Platform/Host/HostFolders.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Modules/RegisterModules.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Ticks the scene may take to be made and every fish to start swimming.
constexpr int kMaxWarmupTicks = 3000;
constexpr int kWantedFish = 200;
constexpr int kWantedBullets = 60;

HostApplication* s_App = nullptr;
MonoClass* s_Probe = nullptr;

int ProbeInt(const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(s_Probe, name);
    int value = 0;
    if (field != nullptr)
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), s_Probe), field, &value);
    return value;
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

bool Frame()
{
    GetHostFrameClock().WaitForNextTick();
    const bool running = s_App->Tick();
    g_GLES.Finish();
    return running;
}

// Runs ticks until the probe's scene holds its fish and bullets.
bool WarmUp()
{
    MonoImage* image = nullptr;
    for (int tick = 0; tick < kMaxWarmupTicks; ++tick)
    {
        if (!Frame())
            return false;
        if (s_Probe == nullptr)
        {
            image = image != nullptr ? image : mono_image_loaded("Assembly-CSharp");
            s_Probe = image != nullptr ? mono_class_from_name(image, "", "GameProbe") : nullptr;
            continue;
        }
        if (ProbeInt("fish") >= kWantedFish && ProbeInt("bullets") >= kWantedBullets)
            return true;
    }
    fprintf(stderr, "the play-frame scene was not made: %d fish, %d bullets after %d ticks\n",
            s_Probe != nullptr ? ProbeInt("fish") : 0, s_Probe != nullptr ? ProbeInt("bullets") : 0, kMaxWarmupTicks);
    return false;
}

void BM_Frame(benchmark::State& state)
{
    double cpu = 0;
    for (auto _ : state)
    {
        const double before = ThreadCpuMs();
        Frame();
        cpu += ThreadCpuMs() - before;
    }
    const int fish = ProbeInt("fish"), bullets = ProbeInt("bullets");
    const double perFrame = cpu / static_cast<double>(state.iterations());
    state.counters["fish"] = fish;
    state.counters["bullets"] = bullets;
    state.counters["seats"] = ProbeInt("seats");
    state.counters["cpu_ms"] = perFrame;
    state.counters["cpu_us_per_object"] = perFrame * 1000.0 / static_cast<double>(fish + bullets > 0 ? fish + bullets : 1);
}
} // namespace

int main(int argc, char** argv)
{
    InstallEngineHostServices();
    RegisterModules();
    InstallHostOcclusionKit();
    InstallHostPhysicsKit();
    InstallHostFontFolders();
    StartupRuntime();
    GlobalCallbacks::Get().didLoadLevel.Register(BackHeapWithLargePagesNow);
    // The engine's command line is the program's name alone: the benchmark's flags are not its.
    char* engineArguments[] = {argv[0]};
    SetupCommandLine(1, engineArguments);
    int status = 0;
    {
        HostOptions options;
        options.bundle = VORTA_PLAY_FRAME_BUNDLE;
        options.batchMode = true;
        options.hasRandomSeed = true;
        options.randomSeed = 7;
        SetBundleFolder(options.bundle);
        SetPreferenceStringStore(HostPreferences::MakePreferenceStringStore());
        InstallHostAudioKit(HostAudioOutputFor(options));
        HostApplication application(options);
        s_App = &application;
        application.DidFinishLaunching();
        if (!application.StartEngine(options.bundle))
        {
            fprintf(stderr, "the player's engine did not start on %s\n", options.bundle.c_str());
            return 1;
        }
        application.UpdateDisplayListInScripts();
        application.LoadFirstLevel();
        application.ShowFirstFrame();
        application.StartDisplayLink();
        application.RequestDisplaySize(kWidth, kHeight);
        if (!WarmUp())
            status = 1;
        else
        {
            benchmark::RegisterBenchmark("Frame", BM_Frame)->UseRealTime()->Unit(benchmark::kMillisecond);
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
        application.QuitEngine();
        s_App = nullptr;
    }
    HostPreferences::SynchronizePlayerPrefs();
    HostPreferences::ReloadPlayerPrefs();
    SetPreferenceStringStore(PreferenceStringStore());
    ShutdownRuntime();
    RemoveHostAudioKit();
    RemoveHostPhysicsKit();
    RemoveHostOcclusionKit();
    return status;
}
