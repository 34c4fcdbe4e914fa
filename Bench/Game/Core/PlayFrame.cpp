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
//           and bullets. After the timed frames, kCountedFrames more run with every GL entry point
//           of the device's table wrapped (untimed, as the wrappers cost): per frame, draws (draw
//           calls), texture_changes (binds of another texture than the unit held), quads (the
//           triangles drawn, over 2), cpu_outside_gl_ms (the thread's CPU time less the wall time
//           spent inside GL calls other than glFinish, whose waiting is not the thread's CPU) and
//           cpu_outside_gl_us_per_object, that over fish and bullets.
// Not here yet: the reference (the batcher drawing the same quads with the same texture changes,
// moved by the same rules, and a read-back frame compared), so no ratio; CPU outside GL by fish
// and by bullet apart.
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

#include <chrono>
#include <cstdint>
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

// Frames whose GL calls are counted and timed: every entry point of the device's table is
// replaced by a wrapper while a GLCounting lives.
constexpr int kCountedFrames = 30;

enum GLIndex
{
#define PLAY_FRAME_GL_INDEX(name, type) kGL_##name,
    VORTA_GLES_CORE_FUNCTIONS(PLAY_FRAME_GL_INDEX) VORTA_GLES_DRAW_FUNCTIONS(PLAY_FRAME_GL_INDEX)
        VORTA_GLES_EXTENSION_FUNCTIONS(PLAY_FRAME_GL_INDEX)
#undef PLAY_FRAME_GL_INDEX
            kGLCount
};

struct GLCounts
{
    uint64_t draws = 0;
    uint64_t textureChanges = 0;
    uint64_t quadTriangles = 0; // triangles drawn, two a quad
    double insideNs = 0;        // wall time inside GL calls other than glFinish
};

using AnyFunction = void (*)();
AnyFunction s_Real[kGLCount];
GLCounts s_Counts;
constexpr int kTextureUnits = 32;
GLenum s_ActiveUnit = 0;
GLuint s_Bound[kTextureUnits] = {};

// A call timed on the wall clock (the calling thread does the work of the calls it waits for,
// glFinish apart, whose waiting is not the thread's CPU time).
template <int Index, typename Function>
struct TimedCall;

template <int Index, typename Result, typename... Arguments>
struct TimedCall<Index, Result(GL_APIENTRY*)(Arguments...)>
{
    static Result GL_APIENTRY Call(Arguments... arguments)
    {
        struct Clock
        {
            std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
            ~Clock() { s_Counts.insideNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count(); }
        } clock;
        return reinterpret_cast<Result(GL_APIENTRY*)(Arguments...)>(s_Real[Index])(arguments...);
    }
};

void GL_APIENTRY CountedActiveTexture(GLenum unit)
{
    s_ActiveUnit = unit - GL_TEXTURE0;
    TimedCall<kGL_ActiveTexture, PFNGLACTIVETEXTUREPROC>::Call(unit);
}

void GL_APIENTRY CountedBindTexture(GLenum target, GLuint texture)
{
    if (s_ActiveUnit < kTextureUnits && s_Bound[s_ActiveUnit] != texture)
    {
        s_Bound[s_ActiveUnit] = texture;
        ++s_Counts.textureChanges;
    }
    TimedCall<kGL_BindTexture, PFNGLBINDTEXTUREPROC>::Call(target, texture);
}

uint64_t Triangles(GLenum mode, GLsizei count)
{
    return mode == GL_TRIANGLES ? static_cast<uint64_t>(count) / 3 : 0;
}

void GL_APIENTRY CountedDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ++s_Counts.draws;
    s_Counts.quadTriangles += Triangles(mode, count);
    TimedCall<kGL_DrawArrays, PFNGLDRAWARRAYSPROC>::Call(mode, first, count);
}

void GL_APIENTRY CountedDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    ++s_Counts.draws;
    s_Counts.quadTriangles += Triangles(mode, count);
    TimedCall<kGL_DrawElements, PFNGLDRAWELEMENTSPROC>::Call(mode, count, type, indices);
}

void GL_APIENTRY UntimedFinish()
{
    reinterpret_cast<PFNGLFINISHPROC>(s_Real[kGL_Finish])();
}

class GLCounting
{
public:
    GLCounting() : m_Saved(g_GLES)
    {
        s_Counts = GLCounts();
        // What the device may hold bound from before is unknown: the first bind of each unit counts.
        for (GLuint& texture : s_Bound)
            texture = ~0U;
#define PLAY_FRAME_GL_WRAP(name, type)                                 \
    s_Real[kGL_##name] = reinterpret_cast<AnyFunction>(g_GLES.name);   \
    if (g_GLES.name != nullptr)                                        \
        g_GLES.name = &TimedCall<kGL_##name, type>::Call;
        VORTA_GLES_CORE_FUNCTIONS(PLAY_FRAME_GL_WRAP)
        VORTA_GLES_DRAW_FUNCTIONS(PLAY_FRAME_GL_WRAP)
        VORTA_GLES_EXTENSION_FUNCTIONS(PLAY_FRAME_GL_WRAP)
#undef PLAY_FRAME_GL_WRAP
        g_GLES.ActiveTexture = &CountedActiveTexture;
        g_GLES.BindTexture = &CountedBindTexture;
        g_GLES.DrawArrays = &CountedDrawArrays;
        g_GLES.DrawElements = &CountedDrawElements;
        g_GLES.Finish = &UntimedFinish;
    }
    ~GLCounting() { g_GLES = m_Saved; }
    GLCounting(const GLCounting&) = delete;
    GLCounting& operator=(const GLCounting&) = delete;

private:
    GLESFunctions m_Saved;
};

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
    const double objects = static_cast<double>(fish + bullets > 0 ? fish + bullets : 1);
    const double perFrame = cpu / static_cast<double>(state.iterations());
    state.counters["fish"] = fish;
    state.counters["bullets"] = bullets;
    state.counters["seats"] = ProbeInt("seats");
    state.counters["cpu_ms"] = perFrame;
    state.counters["cpu_us_per_object"] = perFrame * 1000.0 / objects;

    double countedCpu = 0;
    GLCounts counts;
    {
        GLCounting counting;
        for (int f = 0; f < kCountedFrames; ++f)
        {
            const double before = ThreadCpuMs();
            Frame();
            countedCpu += ThreadCpuMs() - before;
        }
        counts = s_Counts;
    }
    const double outside = (countedCpu - counts.insideNs / 1.0e6) / kCountedFrames;
    state.counters["draws"] = static_cast<double>(counts.draws) / kCountedFrames;
    state.counters["texture_changes"] = static_cast<double>(counts.textureChanges) / kCountedFrames;
    state.counters["quads"] = static_cast<double>(counts.quadTriangles) / 2.0 / kCountedFrames;
    state.counters["cpu_outside_gl_ms"] = outside;
    state.counters["cpu_outside_gl_us_per_object"] = outside * 1000.0 / objects;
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
