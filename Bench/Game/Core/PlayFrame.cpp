// One play frame of the game: the real player's host running the play level of the game's content
// headless at 1024x768, with the bench probe's scene (Probes/PlayFrame): 200 fish of the
// generator's entries swimming and animating in the upper band, 60 pooled bullets with their
// labels bouncing in the lower band (contacts tested, none made), 4 seats, the play cycle and the
// generator stopped. A frame is one display-link tick of the host (input, the whole player loop,
// rendering and the present) and glFinish.
//
// The reference (PlayFrameReference.h): the hand-written sprite batcher of
// ../../Runtime/Scene/SpriteLimitReference/ drawing the frame's quads (positions, UVs, tints and
// pages copied from the engine's objects by the probe's Capture at each block's start) in the
// engine's order with the engine's textures, moved by the game's rules in C++ (fish ahead with
// their clip frames and their live-rectangle checks, bullets with both bounces, what rides on
// them drawn with them), each bullet tested against each fish and each seat's fire test made.
// Both sides run in one process on the host's headless context, with the batcher's heap tuning
// and llvmpipe's default rasterizer threads.
//
// Before the benchmarks, an engine frame is read back and compared with the reference's drawing
// of the same captured state (the program stops with status 1 when they differ; see
// FramesMatchLoosely), and both sides' quads, draws and texture changes are printed.
//
// Benchmarks (real time, milliseconds per frame):
//   Frame      the engine's frame. Counters: fish, bullets and seats of the scene; cpu_ms, the
//              calling thread's CPU time per frame (GL's work on this thread included), and
//              cpu_us_per_object, that over fish and bullets. After the timed frames,
//              kCountedFrames more run with every GL entry point of the device's table wrapped
//              (untimed, as the wrappers cost): per frame, draws (draw calls), texture_changes
//              (binds of another texture than the unit held), quads (the triangles drawn, over 2),
//              cpu_outside_gl_ms (the thread's CPU time less the wall time spent inside GL calls
//              other than glFinish, whose waiting is not the thread's CPU) and
//              cpu_outside_gl_us_per_object, that over fish and bullets.
//   Reference  the reference's frame from one capture. Counters: draws, texture_changes, quads;
//              cpu_us_per_fish and cpu_us_per_bullet, its own CPU time outside GL for the fish's
//              and the bullets' steps (the bullets' with the bullet-against-fish tests), over
//              their counts; contact_tests a frame.
//   Paired     engine and reference frames in alternating blocks (BatcherPairing::PairSamples: a
//              few untimed frames to bring the side's caches and GL state back, then timed frames;
//              the side that goes first alternating; a fresh capture before each reference block),
//              for at least 10 s a repetition; counters over the pairs: the medians of both sides'
//              frames and thread CPU times, of the pair's ratio with its quartiles.
//   FrameSplit an iteration is one round of three counted blocks: the whole scene, the bullets
//              parked (the probe's Park deactivates them with their labels; they move in Update,
//              so they go on as they were when they come back) and the fish parked too. Counters:
//              cpu_outside_gl_us_per_fish, the fish-only frame's CPU outside GL less the empty
//              frame's, over the fish; cpu_outside_gl_us_per_bullet, the whole frame's less the
//              fish-only frame's, over the bullets (so it holds the bullets' contact tests against
//              the fish, as the reference's bullet step does); cpu_outside_gl_base_ms, the empty
//              frame's (seats, cameras, background, the loop itself); cpu_outside_gl_ms, draws
//              and texture_changes, the whole frame's in these rounds (the same as Frame's: the
//              scene comes back as it was).
//
//   BenchPlayFrame --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// Profiled (instruction counts of the split's blocks, one callgrind part each):
//   VORTA_PLAY_FRAME_PROFILE=1 valgrind --tool=callgrind --collect-atstart=no \
//     --toggle-collect='(anonymous namespace)::CountFrames(int, (anonymous namespace)::CountedBlocks&)' \
//     --toggle-collect='*StepFish*' --toggle-collect='*StepBullets*' \
//     --dump-after='(anonymous namespace)::Park(bool, bool)' BenchPlayFrame --benchmark_filter='^(Reference|FrameSplit)/'
// With VORTA_PLAY_FRAME_JIT_MAP=<file> as well, every method the runtime compiles is written there
// ("start size name", hexadecimal), so that scripts/play-frame-split.py --jit-map can name the
// compiled code callgrind knows only by its address.
#include "Bench/Runtime/Scene/EngineAgainstBatcher.h"

#include "Bench/Game/Core/PlayFrameReference.h"
#include "Bench/Support/JitMap.h"
#include "Bench/Support/ThreadClock.h"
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
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Modules/RegisterModules.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/object.h>
#include <mono/metadata/profiler.h>
#include <mono/metadata/debug-helpers.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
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

bool Frame()
{
    GetHostFrameClock().WaitForNextTick();
    const bool running = s_App->Tick();
    g_GLES.Finish();
    return running;
}

// Frames whose GL calls are counted and timed: every entry point of the device's table is
// replaced by a wrapper while a GLCounting lives. A repetition of the split runs kSplitRounds
// rounds; after each change of what is parked, kSettleFrames untimed frames let activation's
// work pass.
constexpr int kCountedFrames = 30;
constexpr int kSplitRounds = 4;
// A profiled run (VORTA_PLAY_FRAME_PROFILE set, under callgrind) gives every frame after the
// warm-up 1/60 s of game time: a frame takes seconds of real time there, so its game time would
// otherwise be the longest step allowed and the game would do several frames' work in each
// (bullets' sub-steps, fixed steps, timers). Its split is one round of kProfiledSplitFrames a
// block, which callgrind runs in minutes.
constexpr int kProfiledSplitFrames = 10;
bool s_Profiled = false;

int SplitFrames()
{
    return s_Profiled ? kProfiledSplitFrames : kCountedFrames;
}
constexpr int kSettleFrames = 3;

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

// Counted frames of one kind: their thread CPU time and GL counts, summed over blocks.
struct CountedBlocks
{
    int frames = 0;
    double cpuMs = 0;
    GLCounts counts;

    // The thread's CPU time outside GL a frame, in milliseconds.
    double OutsideGLMs() const { return frames > 0 ? (cpuMs - counts.insideNs / 1.0e6) / frames : 0.0; }
};

void CountFrames(int frames, CountedBlocks& into)
{
    GLCounting counting;
    double cpu = 0;
    for (int f = 0; f < frames; ++f)
    {
        const double before = bench::ThreadCpuMilliseconds();
        Frame();
        cpu += bench::ThreadCpuMilliseconds() - before;
    }
    into.frames += frames;
    into.cpuMs += cpu;
    into.counts.draws += s_Counts.draws;
    into.counts.textureChanges += s_Counts.textureChanges;
    into.counts.quadTriangles += s_Counts.quadTriangles;
    into.counts.insideNs += s_Counts.insideNs;
}

// Parks the probe scene's fish, its bullets, both or neither (see GameProbe.Park), then lets a
// few untimed frames pass; false, with the reason printed, when the probe cannot be called.
bool Park(bool fish, bool bullets)
{
    MonoMethod* park = mono_class_get_method_from_name(s_Probe, "Park", 2);
    int32_t fishOff = fish ? 1 : 0, bulletsOff = bullets ? 1 : 0;
    void* arguments[] = {&fishOff, &bulletsOff};
    MonoObject* exception = nullptr;
    if (park != nullptr)
        mono_runtime_invoke(park, nullptr, arguments, &exception);
    if (park == nullptr || exception != nullptr)
    {
        fprintf(stderr, "the probe's Park failed: %s\n", park == nullptr ? "no Park" : "it threw");
        return false;
    }
    for (int f = 0; f < kSettleFrames; ++f)
        Frame();
    return true;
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

// The reference side's state: the batcher's program and buffers, its target, the scene taken from
// the engine and the frame's packed vertices and draws.
constexpr float kReferenceStep = 1.0F / 60.0F;
// Each repetition of the paired benchmark runs pairs for at least this long.
constexpr double kPairedMinSeconds = 10.0;
batcher::Renderer s_Batcher;
batcher::Target s_BatcherTarget;
GLint s_EngineFramebuffer = 0;
PlayFrameReference::Scene s_Scene;
PlayFrameReference::Work s_Work;
std::vector<batcher::Vertex> s_Vertices;
std::vector<PlayFrameReference::DrawRun> s_Runs;
uint32_t s_TextureChanges = 0;
uint32_t s_Random = 12345U;
// The reference's own CPU time outside GL since the counters were last zeroed.
double s_FishStepNs = 0, s_BulletStepNs = 0, s_PackNs = 0;

// The probe's capture of the engine's objects as they were drawn last, read into s_Scene; false,
// with the reason printed, when it cannot be taken.
bool CaptureScene()
{
    MonoMethod* capture = mono_class_get_method_from_name(s_Probe, "Capture", 0);
    MonoObject* exception = nullptr;
    if (capture != nullptr)
        mono_runtime_invoke(capture, nullptr, nullptr, &exception);
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), s_Probe);
    MonoArray* numbers = nullptr;
    MonoString* error = nullptr;
    if (MonoClassField* field = mono_class_get_field_from_name(s_Probe, "captured"))
        mono_field_static_get_value(vtable, field, &numbers);
    if (MonoClassField* field = mono_class_get_field_from_name(s_Probe, "captureError"))
        mono_field_static_get_value(vtable, field, &error);
    char* text = error != nullptr ? mono_string_to_utf8(error) : nullptr;
    const std::string said = text != nullptr ? text : "";
    mono_free(text);
    if (capture == nullptr || exception != nullptr || numbers == nullptr || !said.empty())
    {
        fprintf(stderr, "the probe's capture failed: %s\n",
                capture == nullptr ? "no Capture" : exception != nullptr ? "it threw" : numbers == nullptr ? "no numbers" : said.c_str());
        return false;
    }
    std::string why;
    if (!PlayFrameReference::Read(mono_array_addr(numbers, float, 0), mono_array_length(numbers), s_Scene, why))
    {
        fprintf(stderr, "the probe's capture cannot be read: %s\n", why.c_str());
        return false;
    }
    return true;
}

void UseBatcherState()
{
    BatcherPairing::UseBatcherState(s_Batcher, s_BatcherTarget);
}

// The engine's device forgets what GL holds, after the reference drew.
void UseEngineState()
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s_EngineFramebuffer));
    GetGfxDevice().InvalidateState();
}

void ToReference()
{
    if (!CaptureScene())
        std::exit(1);
    UseBatcherState();
}

// One reference frame: the step (dt 0 draws the captured state as it is), the packing and the draws.
void ReferenceFrame(float dt)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    PlayFrameReference::StepFish(s_Scene, dt, s_Random, s_Work);
    const Clock::time_point fishDone = Clock::now();
    PlayFrameReference::StepBullets(s_Scene, dt, s_Work);
    const Clock::time_point bulletsDone = Clock::now();
    s_FishStepNs += std::chrono::duration<double, std::nano>(fishDone - start).count();
    s_BulletStepNs += std::chrono::duration<double, std::nano>(bulletsDone - fishDone).count();
    s_TextureChanges = PlayFrameReference::Pack(s_Scene, s_Vertices, s_Runs);
    s_PackNs += std::chrono::duration<double, std::nano>(Clock::now() - bulletsDone).count();
    PlayFrameReference::Draw(s_Scene, s_Batcher, s_BatcherTarget, s_Vertices, s_Runs);
    glFinish();
}

void BM_Frame(benchmark::State& state)
{
    double cpu = 0;
    for (auto _ : state)
    {
        const double before = bench::ThreadCpuMilliseconds();
        Frame();
        cpu += bench::ThreadCpuMilliseconds() - before;
    }
    const int fish = ProbeInt("fish"), bullets = ProbeInt("bullets");
    const double objects = static_cast<double>(fish + bullets > 0 ? fish + bullets : 1);
    const double perFrame = cpu / static_cast<double>(state.iterations());
    state.counters["fish"] = fish;
    state.counters["bullets"] = bullets;
    state.counters["seats"] = ProbeInt("seats");
    state.counters["cpu_ms"] = perFrame;
    state.counters["cpu_us_per_object"] = perFrame * 1000.0 / objects;

    CountedBlocks whole;
    CountFrames(kCountedFrames, whole);
    const auto frames = static_cast<double>(whole.frames);
    const double outside = whole.OutsideGLMs();
    state.counters["draws"] = static_cast<double>(whole.counts.draws) / frames;
    state.counters["texture_changes"] = static_cast<double>(whole.counts.textureChanges) / frames;
    state.counters["quads"] = static_cast<double>(whole.counts.quadTriangles) / 2.0 / frames;
    state.counters["cpu_outside_gl_ms"] = outside;
    state.counters["cpu_outside_gl_us_per_object"] = outside * 1000.0 / objects;
}

void BM_FrameSplit(benchmark::State& state)
{
    CountedBlocks whole, fishOnly, empty;
    for (auto _ : state)
    {
        CountFrames(SplitFrames(), whole);
        if (!Park(false, true))
            std::exit(1);
        CountFrames(SplitFrames(), fishOnly);
        if (!Park(true, true))
            std::exit(1);
        CountFrames(SplitFrames(), empty);
        if (!Park(false, false))
            std::exit(1);
    }
    const int fish = ProbeInt("fish"), bullets = ProbeInt("bullets");
    state.counters["fish"] = fish;
    state.counters["bullets"] = bullets;
    state.counters["cpu_outside_gl_ms"] = whole.OutsideGLMs();
    state.counters["draws"] = static_cast<double>(whole.counts.draws) / whole.frames;
    state.counters["texture_changes"] = static_cast<double>(whole.counts.textureChanges) / whole.frames;
    state.counters["cpu_outside_gl_base_ms"] = empty.OutsideGLMs();
    state.counters["cpu_outside_gl_us_per_fish"] = (fishOnly.OutsideGLMs() - empty.OutsideGLMs()) * 1000.0 / std::max(1, fish);
    state.counters["cpu_outside_gl_us_per_bullet"] =
        (whole.OutsideGLMs() - fishOnly.OutsideGLMs()) * 1000.0 / std::max(1, bullets);
}

void BM_Reference(benchmark::State& state)
{
    ToReference();
    s_Work = PlayFrameReference::Work();
    s_FishStepNs = s_BulletStepNs = s_PackNs = 0;
    for (auto _ : state)
        ReferenceFrame(kReferenceStep);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["draws"] = static_cast<double>(s_Runs.size());
    state.counters["texture_changes"] = s_TextureChanges;
    state.counters["quads"] = static_cast<double>(s_Scene.quads);
    state.counters["cpu_us_per_fish"] = s_FishStepNs / 1000.0 / frames / static_cast<double>(std::max<size_t>(1, s_Scene.fish.size()));
    state.counters["cpu_us_per_bullet"] =
        s_BulletStepNs / 1000.0 / frames / static_cast<double>(std::max<size_t>(1, s_Scene.bullets.size()));
    state.counters["pack_us_per_quad"] = s_PackNs / 1000.0 / frames / static_cast<double>(std::max<size_t>(1, s_Scene.quads));
    state.counters["contact_tests"] = static_cast<double>(s_Work.contactTests) / frames;
    UseEngineState();
}

double ObjectCount()
{
    return static_cast<double>(std::max<size_t>(1, s_Scene.fish.size() + s_Scene.bullets.size()));
}

// Besides the pairs' figures: the engine's CPU outside GL per fish or bullet, estimated from the
// pair's thread CPU times (the engine's less the reference's, plus the reference's own CPU outside
// GL: the driver's work on the calling thread taken as equal on both sides), and the reference's
// own, with their ratio.
void BM_Paired(benchmark::State& state)
{
    using BatcherPairing::kPairedTimedFrames;
    using BatcherPairing::Quantile;
    BatcherPairing::PairSamples pairs;
    std::vector<double> estimates, own, ratios;
    UseEngineState();
    for (auto _ : state)
    {
        const auto [engine, drawn] = pairs.TimePair(
            [](bool) { Frame(); },
            [](bool timed) {
                ReferenceFrame(kReferenceStep);
                // Only the timed frames count.
                if (!timed)
                    s_FishStepNs = s_BulletStepNs = s_PackNs = 0;
            },
            ToReference, UseEngineState);
        const double reference = (s_FishStepNs + s_BulletStepNs + s_PackNs) / 1.0e6 / kPairedTimedFrames;
        const double estimate = (engine.cpuMs - drawn.cpuMs + reference) * 1000.0 / ObjectCount();
        estimates.push_back(estimate);
        own.push_back(reference * 1000.0 / ObjectCount());
        ratios.push_back(reference > 0 ? estimate / (reference * 1000.0 / ObjectCount()) : 0.0);
    }
    pairs.Report(state);
    state.counters["cpu_est_us_per_object"] = Quantile(estimates, 0.5);
    state.counters["reference_cpu_us_per_object"] = Quantile(own, 0.5);
    state.counters["cpu_ratio"] = Quantile(ratios, 0.5);
}

// The batcher's program, buffers and target, made on the engine's context after its frames.
bool StartReference()
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s_EngineFramebuffer);
    const bool made = s_Batcher.init(16) && batcher::make_target(kWidth, kHeight, true, true, s_BatcherTarget);
    UseEngineState();
    return made;
}

// The engine's frame against the reference's drawing of the state the engine drew, and both
// sides' quads, draws and texture changes; false when the pictures differ.
bool FramesAgree()
{
    GLCounts counts;
    {
        GLCounting counting;
        Frame();
        counts = s_Counts;
    }
    const std::vector<uint8_t> engine = BatcherPairing::ReadVirtualFramebuffer(static_cast<GLuint>(s_EngineFramebuffer));
    ToReference();
    ReferenceFrame(0.0F);
    const std::vector<uint8_t> drawn = batcher::read_target(s_BatcherTarget);
    UseEngineState();
    printf("the engine's frame: %llu quads, %llu draws, %llu texture changes; the reference's: %zu quads, %zu draws, %u texture "
           "changes; %zu fish, %zu bullets, %zu seats, %zu renderers in %zu camera passes\n",
           static_cast<unsigned long long>(counts.quadTriangles / 2), static_cast<unsigned long long>(counts.draws),
           static_cast<unsigned long long>(counts.textureChanges), s_Scene.quads, s_Runs.size(), s_TextureChanges, s_Scene.fish.size(),
           s_Scene.bullets.size(), s_Scene.seats.size(), s_Scene.renderers, s_Scene.passes.size());
    if (const char* path = std::getenv("PLAY_FRAME_READBACK"))
    {
        // Both pictures, side by side, as a binary PPM (top row first), to see a difference.
        if (FILE* file = fopen(path, "wb"))
        {
            const int w = static_cast<int>(batcher::kVirtualW), h = static_cast<int>(batcher::kVirtualH);
            fprintf(file, "P6 %d %d 255\n", 2 * w, h);
            for (int y = h - 1; y >= 0; --y)
                for (const std::vector<uint8_t>* picture : {&engine, &drawn})
                    for (int x = 0; x < w; ++x)
                        fwrite(&(*picture)[(static_cast<size_t>(y) * w + x) * 4], 1, 3, file);
            fclose(file);
        }
    }
    return BatcherPairing::FramesMatchLoosely(engine, drawn);
}

// Parking takes what it parks out of the frame and gives it back: the quads drawn with the
// bullets parked, with the fish parked too and with neither, and the probe's captured fish and
// bullets in each; false, printed, when a park leaves a parked object drawn or does not bring
// every fish and bullet back (the quad count itself moves a little from frame to frame, as fish
// turn their clips' frames and swim across the view's edges).
bool ParkingWorks()
{
    struct Seen
    {
        uint64_t quads;
        size_t fish, bullets;
    };
    auto look = [](bool fish, bool bullets) {
        CountedBlocks block;
        if (!Park(fish, bullets))
            std::exit(1);
        CountFrames(1, block);
        if (!CaptureScene())
            std::exit(1);
        UseEngineState();
        return Seen{block.counts.quadTriangles / 2, s_Scene.fish.size(), s_Scene.bullets.size()};
    };
    const Seen whole = look(false, false), fishOnly = look(false, true), empty = look(true, true), back = look(false, false);
    printf("parking: the whole frame %llu quads (%zu fish, %zu bullets), bullets parked %llu (%zu, %zu), fish and bullets parked "
           "%llu (%zu, %zu), back to %llu (%zu, %zu)\n",
           static_cast<unsigned long long>(whole.quads), whole.fish, whole.bullets, static_cast<unsigned long long>(fishOnly.quads),
           fishOnly.fish, fishOnly.bullets, static_cast<unsigned long long>(empty.quads), empty.fish, empty.bullets,
           static_cast<unsigned long long>(back.quads), back.fish, back.bullets);
    fflush(stdout);
    return fishOnly.bullets == 0 && fishOnly.fish == whole.fish && fishOnly.quads < whole.quads && empty.fish == 0 &&
           empty.bullets == 0 && empty.quads < fishOnly.quads && back.quads > fishOnly.quads && back.fish == whole.fish &&
           back.bullets == whole.bullets;
}
} // namespace

int main(int argc, char** argv)
{
    BatcherPairing::TuneHeapAsTheBatcher();
    InstallEngineHostServices();
    RegisterModules();
    InstallHostOcclusionKit();
    InstallHostPhysicsKit();
    InstallHostFontFolders();
    StartupRuntime();
    bench::StartJitMap("VORTA_PLAY_FRAME_JIT_MAP");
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
        const bool warm = WarmUp();
        s_Profiled = getenv("VORTA_PLAY_FRAME_PROFILE") != nullptr;
        if (warm && s_Profiled)
            GetTimeManager().SetCaptureFramerate(60);
        if (!warm)
            status = 1;
        else if (!StartReference() || !FramesAgree())
        {
            fprintf(stderr, "the reference does not draw the engine's frame\n");
            status = 1;
        }
        else if (!ParkingWorks())
        {
            fprintf(stderr, "parking does not take the fish and bullets out of the frame and back\n");
            status = 1;
        }
        else
        {
            benchmark::RegisterBenchmark("Frame", BM_Frame)->UseRealTime()->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("Reference", BM_Reference)->UseRealTime()->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("Paired", BM_Paired)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(kPairedMinSeconds);
            benchmark::RegisterBenchmark("FrameSplit", BM_FrameSplit)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(s_Profiled ? 1 : kSplitRounds);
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
    bench::EndJitMap();
    return status;
}
