// A frame of 4,000 toolkit sprites (Game/Sprites: quad sprites cut from two run-time atlases, half
// of them frame-animated by sprite animators) at 1024x768, against the hand-written GLES 2.0
// sprite batcher of ../../Runtime/Scene/SpriteLimitReference/ drawing the same quads with the
// same texture changes, in one process, on one headless context, with the batcher's heap tuning
// and llvmpipe's default rasterizer threads for both.
//
// The scene is the batcher's "sorted4" case with two materials: its sprites (32 virtual pixels,
// pulsing, spinning, bouncing, fixed-seed cells and tints) each on the first or the second of its
// recoloured atlases, drawn by material. In the engine every sprite is a game object whose quad
// sprite shows the sprite's cell from the toolkit atlas of that material (each atlas: the 16 cells
// of its 256x256 texture, one material of the content's "Sprites/Default" shader); every second
// sprite also has a sprite animator playing a four-cell clip at 8 frames a second. The engine's
// frame: the animators' step (C#: each animator's UpdateAnimation; a cell change sets the
// sprite's vertices and texture coordinates), the batcher's motion step written to each sprite's
// transform, the renderer updates flushed, the camera rendered, glFinish. The batcher's frame is
// its own, at the same time step.
//
// Benchmarks (real time, milliseconds per frame):
//   Batcher   the batcher's frame; counters: draws (= its texture changes), cpu_us_per_sprite (its
//             CPU outside GL).
//   Engine    the engine's frame; counters: draws, animators.
//   Paired    engine and batcher frames in alternating blocks (a few untimed frames to bring the
//             side's caches and GL state back, then timed frames), the side that goes first
//             alternating, for at least 10 s a repetition; counters over the pairs: the medians of
//             both frames and of the calling thread's CPU time per frame, of the pair's ratio with
//             its first and third quartiles, of the engine's CPU outside GL per sprite estimated
//             from the pair's thread CPU times (the engine's thread CPU less the batcher's, plus
//             the batcher's own CPU outside GL: the driver's work on the calling thread taken as
//             equal on both sides), of the batcher's own CPU outside GL per quad, and of the ratio
//             of the two.
// Before the benchmarks, the two first frames (no time step) are compared pixel for pixel: the
// program stops with status 1 when the mean difference is above 2 a channel or more than 0.5% of
// the pixels differ by more than 32 in a channel.
//
//   BenchToolkitSprites --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "Bench/Game/Sprites/ToolkitBenchMethod.h"
#include "Bench/Runtime/Scene/EngineAgainstBatcher.h"
#include "Platform/Host/HeapPages.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/jit/jit.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

namespace
{
using batcher::kAtlasSize;
using batcher::kVirtualH;
using batcher::kVirtualW;
constexpr uint32_t kSprites = 4000;
constexpr int kAtlases = 2;
constexpr float kSpritePixels = 32.0F;
constexpr float kFrameTime = 1.0F / 60.0F;
constexpr uint32_t kSeed = 12345U + kSprites;
constexpr int kWarmupFrames = 20;
// Each repetition of the paired benchmark runs pairs for at least this long.
constexpr double kPairedMinSeconds = 10.0;

using StepThunk = void (*)(float, MonoObject**);

std::unique_ptr<HeadlessDisplaySurface> s_Display;
GfxDeviceGLES20* s_Device = nullptr;
batcher::Renderer s_Batcher;
batcher::Target s_BatcherTarget;
// The batcher's sprites, and the engine's copy of them (each side moves its own).
batcher::Sprites s_BatcherSprites, s_EngineSprites;
std::vector<Transform*> s_Transforms;
StepThunk s_Step = nullptr;

MonoMethod* SceneMethod(const char* name, int arguments)
{
    return ToolkitBenchMethod("ToolkitScene", name, arguments);
}

bool Invoke(MonoMethod* method, void** arguments)
{
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
    return exception == nullptr;
}

// The batcher's sprites, each on its first or second material.
void MakeSprites(batcher::Sprites& sprites)
{
    batcher::init_random_sprites(sprites, kSprites, kSpritePixels, kSeed);
    for (uint8_t& material : sprites.material)
        material = static_cast<uint8_t>(material % kAtlases);
}

void UseBatcherState()
{
    BatcherPairing::UseBatcherState(s_Batcher, s_BatcherTarget);
}

// The engine's device forgets what GL holds, after the batcher drew.
void UseEngineState()
{
    glBindFramebuffer(GL_FRAMEBUFFER, s_Display->GetFramebuffer());
    s_Device->InvalidateState();
}

// The batcher's motion step written to the transforms.
void Place(float dt)
{
    for (size_t i = 0; i < s_Transforms.size(); ++i)
        BatcherPairing::MoveLikeTheBatcher(s_EngineSprites, i, dt, 0.0F, *s_Transforms[i]);
}

void EngineFrame(float dt)
{
    MonoObject* exception = nullptr;
    s_Step(dt, &exception);
    if (exception != nullptr)
    {
        fprintf(stderr, "the animators' step threw\n");
        std::exit(1);
    }
    Place(dt);
    FlushRendererUpdates();
    RenderAllCameras();
    g_GLES.Finish();
}

batcher::FrameTimes BatcherFrame(float dt)
{
    return batcher::render_frame(s_Batcher, s_BatcherTarget, s_BatcherSprites, kSprites, batcher::Mode::Sorted4,
                                 batcher::Upload::OrphanSub, dt);
}

// The two materials, the toolkit's atlases over them and the dressed sprite objects.
bool PrepareScene()
{
    Shader* shader = BatcherPairing::LoadContentSpriteShader();
    if (shader == nullptr)
        return false;
    Material* materials[kAtlases] = {};
    if (!BatcherPairing::MakeBatcherMaterials(s_Batcher, shader, kAtlases, materials))
        return false;
    MonoMethod* makeAtlas = SceneMethod("MakeAtlas", 2);
    for (int m = 0; m < kAtlases; ++m)
    {
        int index = m;
        void* arguments[] = {&index, GetManagedWrapperForObject(materials[m])};
        if (!Invoke(makeAtlas, arguments))
        {
            fprintf(stderr, "the toolkit atlas %d was not made\n", m);
            return false;
        }
    }
    GetCameraManager().SetWindowRect(Rectf{0, 0, kVirtualW, kVirtualH});
    BatcherPairing::MakeVirtualSpaceCamera();

    MakeSprites(s_BatcherSprites);
    MakeSprites(s_EngineSprites);
    MonoMethod* dress = SceneMethod("Dress", 5);
    s_Transforms.reserve(kSprites);
    for (uint32_t i = 0; i < kSprites; ++i)
    {
        Vorta::GameObject* sprite = CreateGameObjectWithFlags("Sprite", 1, 0, {"Transform"});
        s_Transforms.push_back(sprite->GetTransform());
        int atlas = s_EngineSprites.material[i], cell = s_EngineSprites.cell[i];
        int rgba = static_cast<int>(s_EngineSprites.rgba[i]);
        MonoBoolean animated = i % 2 == 1;
        void* arguments[] = {GetManagedWrapperForObject(sprite), &atlas, &cell, &rgba, &animated};
        if (!Invoke(dress, arguments))
        {
            fprintf(stderr, "sprite %u was not dressed\n", i);
            return false;
        }
    }
    s_Step = reinterpret_cast<StepThunk>(mono_method_get_unmanaged_thunk(SceneMethod("Step", 1)));
    return true;
}

// The engine's first frame against the batcher's, both without a time step.
bool FramesAgree()
{
    UseEngineState();
    EngineFrame(0.0F);
    const std::vector<uint8_t> engine = BatcherPairing::ReadVirtualFramebuffer(s_Display->GetFramebuffer());
    UseBatcherState();
    BatcherFrame(0.0F);
    const std::vector<uint8_t> drawn = batcher::read_target(s_BatcherTarget);
    UseEngineState();
    return BatcherPairing::FramesMatchLoosely(engine, drawn);
}

void BackHeapWithLargePagesUnlessAsked()
{
    if (std::getenv("TOOLKIT_SPRITES_SMALL_PAGES") == nullptr)
        BackHeapWithLargePagesNow();
}

void BM_Batcher(benchmark::State& state)
{
    UseBatcherState();
    for (int f = 0; f < kWarmupFrames; ++f)
        BatcherFrame(kFrameTime);
    double cpu = 0;
    for (auto _ : state)
        cpu += BatcherFrame(kFrameTime).cpu;
    state.counters["cpu_us_per_sprite"] = cpu * 1000.0 / static_cast<double>(state.iterations()) / kSprites;
    state.counters["draws"] = static_cast<double>(s_Batcher.draws.size());
    UseEngineState();
}

void BM_Engine(benchmark::State& state)
{
    UseEngineState();
    for (int f = 0; f < kWarmupFrames; ++f)
        EngineFrame(kFrameTime);
    for (auto _ : state)
        EngineFrame(kFrameTime);
    GetGfxDevice().GetFrameStats().ClearDrawStats();
    EngineFrame(kFrameTime);
    state.counters["draws"] = GetGfxDevice().GetFrameStats().GetDrawStats().calls;
    state.counters["animators"] = kSprites / 2;
}

void BM_Paired(benchmark::State& state)
{
    using BatcherPairing::kPairedTimedFrames;
    using BatcherPairing::Quantile;
    BatcherPairing::PairSamples pairs;
    double batcherOwnCpuMs = 0;
    auto batcherFrame = [&](bool timed) { batcherOwnCpuMs += timed ? BatcherFrame(kFrameTime).cpu : 0.0; };
    std::vector<double> batcherOwnUs, estimates, cpuRatios;
    UseEngineState();
    for (auto _ : state)
    {
        batcherOwnCpuMs = 0;
        const auto [engine, drawn] = pairs.TimePair([](bool) { EngineFrame(kFrameTime); }, batcherFrame,
                                                    UseBatcherState, UseEngineState);
        const double batcherOwn = batcherOwnCpuMs / kPairedTimedFrames;
        const double estimate = (engine.cpuMs - drawn.cpuMs + batcherOwn) * 1000.0 / kSprites;
        batcherOwnUs.push_back(batcherOwn * 1000.0 / kSprites);
        estimates.push_back(estimate);
        cpuRatios.push_back(estimate / (batcherOwn * 1000.0 / kSprites));
    }
    pairs.Report(state);
    state.counters["cpu_est_us_per_sprite"] = Quantile(estimates, 0.5);
    state.counters["batcher_cpu_us_per_sprite"] = Quantile(batcherOwnUs, 0.5);
    state.counters["cpu_ratio"] = Quantile(cpuRatios, 0.5);
}
} // namespace

int main(int argc, char** argv)
{
    BatcherPairing::TuneHeapAsTheBatcher();
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "ToolkitBenchScripts.dll"});
    std::string error;
    s_Display = HeadlessDisplaySurface::Create(static_cast<int>(kVirtualW), static_cast<int>(kVirtualH), &error);
    if (s_Display == nullptr)
    {
        fprintf(stderr, "no headless GL surface: %s\n", error.c_str());
        return 1;
    }
    if (!InitializeGfxDevice(GfxDeviceSetup{s_Display.get(), 0, nullptr}))
        return 1;
    s_Device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());
    if (!s_Batcher.init(kSprites) ||
        !batcher::make_target(static_cast<int>(kVirtualW), static_cast<int>(kVirtualH), true, true, s_BatcherTarget))
        return 1;
    UseBatcherState();
    s_Batcher.reserve_vbo(size_t(kSprites) * 4 * sizeof(batcher::Vertex));
    UseEngineState();
    if (!PrepareScene())
        return 1;
    printf("GL_RENDERER %s; rasterizer threads seen: %d\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
           batcher::count_driver_threads());
    if (!FramesAgree())
    {
        fprintf(stderr, "the toolkit sprites do not draw the batcher's picture\n");
        return 1;
    }
    BackHeapWithLargePagesUnlessAsked();
    benchmark::RegisterBenchmark("Batcher", BM_Batcher)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Engine", BM_Engine)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Paired", BM_Paired)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(kPairedMinSeconds);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
