// The engine's sprite-scene frame against the hand-written GLES 2.0 sprite batcher of
// SpriteLimitReference/ (compiled into this program), in one run, in one process, on one headless
// context, with the batcher's heap tuning and llvmpipe's default rasterizer threads for both.
//
// The scene is the batcher's own: N sprites of 32 virtual pixels (scale pulsing 0.75x..1.25x,
// spinning, bouncing, fixed-seed cells, tints and materials) in a 1024x768 virtual space, drawn
// alpha blended into a 1024x768 RGBA8 target with a depth24/stencil8 attachment, colour, depth and
// stencil cleared every frame, glFinish at the end. Textures: the batcher's 256x256 atlas and its
// three recoloured variants (linear filtering, clamped). Cases:
//   atlas   - one texture; the batcher's "atlas".
//   four    - four textures, every sprite at one depth: the engine's transparent order falls back
//             to its state keys, so it draws the sprites by material; the batcher's "sorted4".
//   painter - four textures, sprite i at its own depth, so back to front is submission order and
//             the texture changes at every run of equal material; the batcher's "painter4".
// In the engine every sprite is a game object with a mesh filter (its own quad mesh: the cell's
// UVs and the tint as vertex colours, as the batcher writes them) and a mesh renderer with a
// material of the content's "Sprites/Default" shader, seen by one orthographic camera. Its frame:
// the batcher's motion step writing each transform (SetLocalTRS), the renderer updates flushed,
// the camera rendered (culling, render lists, sorting, dynamic batching, draws), glFinish.
//
// Benchmarks (real time, milliseconds per frame):
//   Batcher/<mode>/N      the batcher's frame; counters: cpu_us_per_sprite (its CPU outside GL,
//                         column (a) of its README), gl_ms (every GL call up to glFinish), draws.
//   Engine/<case>/N       the engine's frame; counter draws.
//   The CPU column is the calling thread's CPU time per frame (the driver's binning on that thread
//   included, its rasterizer threads not): waiting for a core on a loaded machine does not inflate it.
//   EngineSplit/<case>/N  the same with every GL call of the engine timed (a layer in the device's
//                         entry-point table): gl_ms, and outside_gl_us_per_sprite = (frame - GL) / N,
//                         split into moving the transforms, flushing the renderer updates and
//                         rendering the camera (outside GL). The timing layer's own cost (two clock
//                         reads a GL call) counts as outside GL.
//   Paired/<case>/N       engine and batcher frames in alternating blocks (a few untimed frames to
//                         bring the side's caches and GL state back, then timed frames), the side
//                         that goes first alternating, pairs of blocks for at least 1.5 s a
//                         repetition; counters over the pairs: the medians of both frames and
//                         thread CPU times, of the pair's ratio and its quartiles, of the CPU
//                         estimate from each pair's thread CPU times and of the batcher's own CPU
//                         per sprite. On a machine whose speed changes within seconds, the
//                         pair's ratio is steadier than the ratio of separate benchmarks.
//   Both engine benchmarks also count, per frame, the calling thread's wait for a core while it
//   could run (runq_wait_us, from the kernel's scheduler statistics) and its preemptions: on a
//   machine whose cores the rasterizer threads and other guests share, such waits outside GL calls
//   land in outside_gl_us_per_sprite.
// The process heap goes on large pages as the player's does after every level load (see
// Platform/Host/HeapPages.h): once before the benchmarks (the batcher's buffers and the driver's
// memory are in the same heap), and after each engine benchmark has made its sprites;
// SPRITE_SCENE_SMALL_PAGES=1 leaves the heap on small pages, for comparison.
// Before the benchmarks, each case and count is checked: the engine's first frame and the
// batcher's frame of the same sprites must agree pixel for pixel within a small tolerance, and
// the program stops with status 1 when they do not.
//
//   BenchSpriteScene --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//       --benchmark_out=sprite-scene.json
//   /usr/bin/python3 Bench/Runtime/Scene/sprite_scene_table.py sprite-scene.json
//
// For instruction counts (callgrind), SPRITE_SCENE_FRAMES=N runs every benchmark but the paired
// ones for exactly N frames after its warm-up; two runs with different N give the cost of a frame
// by difference.
// SPRITE_SCENE_COUNTS="1 250" measures other sprite counts than 250, 1,000 and 4,000 (one sprite
// shows the frame's fixed cost); the pixel checks still run at the usual counts.

// The batcher and the paired timing (a namespace of its own for the batcher).
#include "Bench/Runtime/Scene/EngineAgainstBatcher.h"

#include "Bench/Runtime/GraphicsDevice/BenchDeviceMain.h"
#include "Platform/Host/EngineHostServices.h"
#include "Platform/Host/HeapPages.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Modules/RegisterModules.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture2D.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using batcher::count_driver_threads;
using batcher::FrameTimes;
using batcher::init_random_sprites;
using batcher::is_background;
using batcher::kAtlasSize;
using batcher::kAttrColor;
using batcher::kAttrPos;
using batcher::kAttrUv;
using batcher::kClear;
using batcher::kMaterialCount;
using batcher::kVirtualH;
using batcher::kVirtualW;
using batcher::make_target;
using batcher::Mode;
using batcher::read_target;
using batcher::render_frame;
using batcher::Sprites;
using batcher::Target;
using batcher::Upload;
using batcher::UvRect;
using batcher::Vertex;
using SteadyClock = std::chrono::steady_clock;

// What the scheduler did with the calling thread so far: the time it waited for a core while it
// could have run (the kernel's run-queue wait) and the times it was made to give its core up.
// A frame's wall clock outside GL includes the waits that fall outside GL calls.
struct ThreadScheduling
{
    int64_t waitingNanoseconds = 0;
    int64_t preemptions = 0;

    static ThreadScheduling Now()
    {
        ThreadScheduling now;
        std::ifstream stats("/proc/thread-self/schedstat");
        int64_t running = 0;
        stats >> running >> now.waitingNanoseconds;
        struct rusage usage = {};
        getrusage(RUSAGE_THREAD, &usage);
        now.preemptions = usage.ru_nivcsw;
        return now;
    }
    ThreadScheduling operator-(const ThreadScheduling& before) const
    {
        return {waitingNanoseconds - before.waitingNanoseconds, preemptions - before.preemptions};
    }
};

// --- Time spent in GL calls made through the device's entry-point table -----------------------

enum GLFunctionIndex
{
#define VORTA_GL_INDEX(name, type) kGLTimed_##name,
    VORTA_GLES_CORE_FUNCTIONS(VORTA_GL_INDEX) VORTA_GLES_DRAW_FUNCTIONS(VORTA_GL_INDEX)
        VORTA_GLES_EXTENSION_FUNCTIONS(VORTA_GL_INDEX)
#undef VORTA_GL_INDEX
            kGLTimedCount
};

using AnyFunction = void (*)();
AnyFunction s_RealGL[kGLTimedCount];
int64_t s_GLNanoseconds = 0;

template <int Index, typename Function>
struct TimedGL;

template <int Index, typename Result, typename... Arguments>
struct TimedGL<Index, Result(GL_APIENTRY*)(Arguments...)>
{
    static Result GL_APIENTRY Call(Arguments... arguments)
    {
        auto* real = reinterpret_cast<Result(GL_APIENTRY*)(Arguments...)>(s_RealGL[Index]);
        const SteadyClock::time_point start = SteadyClock::now();
        if constexpr (std::is_void_v<Result>)
        {
            real(arguments...);
            s_GLNanoseconds += (SteadyClock::now() - start).count();
        }
        else
        {
            Result result = real(arguments...);
            s_GLNanoseconds += (SteadyClock::now() - start).count();
            return result;
        }
    }
};

// While it lives, every entry of the table is timed.
class GLTimer
{
public:
    GLTimer() : m_Saved(g_GLES)
    {
#define VORTA_GL_WRAP(name, type)                                      \
    s_RealGL[kGLTimed_##name] = reinterpret_cast<AnyFunction>(g_GLES.name); \
    if (g_GLES.name != nullptr)                                        \
        g_GLES.name = &TimedGL<kGLTimed_##name, type>::Call;
        VORTA_GLES_CORE_FUNCTIONS(VORTA_GL_WRAP)
        VORTA_GLES_DRAW_FUNCTIONS(VORTA_GL_WRAP)
        VORTA_GLES_EXTENSION_FUNCTIONS(VORTA_GL_WRAP)
#undef VORTA_GL_WRAP
    }
    ~GLTimer() { g_GLES = m_Saved; }
    GLTimer(const GLTimer&) = delete;
    GLTimer& operator=(const GLTimer&) = delete;

private:
    GLESFunctions m_Saved;
};

// --- The two sides ------------------------------------------------------------------------

enum class SceneCase
{
    kAtlas,
    kFour,
    kPainter
};

const char* CaseName(SceneCase c)
{
    switch (c)
    {
    case SceneCase::kAtlas: return "atlas";
    case SceneCase::kFour: return "four";
    case SceneCase::kPainter: return "painter";
    }
    return "?";
}

Mode BatcherMode(SceneCase c)
{
    switch (c)
    {
    case SceneCase::kAtlas: return Mode::Atlas;
    case SceneCase::kFour: return Mode::Sorted4;
    case SceneCase::kPainter: return Mode::Painter4;
    }
    return Mode::Atlas;
}

constexpr float kSpritePixels = 32.0F;
constexpr float kFrameTime = 1.0F / 60.0F;
constexpr int kWarmupFrames = 20;
// Painter case: sprite i is this much nearer the camera than sprite i - 1.
constexpr float kDepthStep = 0.01F;

std::unique_ptr<HeadlessDisplaySurface> s_Display;
GfxDeviceGLES20* s_Device = nullptr;
batcher::Renderer s_Batcher;
Target s_BatcherTarget;
Shader* s_SpriteShader = nullptr;
Material* s_Materials[kMaterialCount] = {};

uint32_t SeedFor(uint32_t count)
{
    return 12345U + count;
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

// The engine's scene of one case and count: built from the batcher's sprites, destroyed after.
class EngineSprites
{
public:
    EngineSprites(SceneCase sceneCase, uint32_t count) : m_Case(sceneCase)
    {
        init_random_sprites(m_Sprites, count, kSpritePixels, SeedFor(count));
        m_Objects.push_back(BatcherPairing::MakeVirtualSpaceCamera());

        m_Transforms.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            Mesh* mesh = MakeQuad(s_Batcher.uvs[m_Sprites.cell[i]], m_Sprites.rgba[i]);
            m_Meshes.push_back(mesh);
            Vorta::GameObject* sprite = CreateGameObjectWithFlags("Sprite", 1, 0, {"Transform"});
            m_Objects.push_back(sprite);
            auto* filter = static_cast<MeshFilter*>(AddComponentByClassName(*sprite, "MeshFilter", nullptr));
            auto* renderer = static_cast<MeshRenderer*>(AddComponentByClassName(*sprite, "MeshRenderer", nullptr));
            filter->SetMesh(mesh);
            renderer->SetMaterialCount(1);
            const int material = m_Case == SceneCase::kAtlas ? 0 : m_Sprites.material[i];
            renderer->SetMaterial(s_Materials[material]->GetInstanceID(), 0);
            m_Transforms.push_back(sprite->GetTransform());
        }
        Place(0.0F);
    }
    ~EngineSprites()
    {
        for (Vorta::GameObject* object : m_Objects)
            DestroyObjectImmediateChecked(object, true);
        for (Mesh* mesh : m_Meshes)
            DestroyObjectNow(mesh);
    }
    EngineSprites(const EngineSprites&) = delete;
    EngineSprites& operator=(const EngineSprites&) = delete;

    // One frame: the motion, then the renderers, the camera and glFinish.
    void Frame(float dt)
    {
        Place(dt);
        FlushRendererUpdates();
        RenderAllCameras();
        g_GLES.Finish();
    }
    // The same, with the time of each step added to the phases: moving, flushing, rendering.
    void TimedFrame(float dt, int64_t phases[3])
    {
        const SteadyClock::time_point start = SteadyClock::now();
        Place(dt);
        const SteadyClock::time_point moved = SteadyClock::now();
        FlushRendererUpdates();
        const SteadyClock::time_point flushed = SteadyClock::now();
        RenderAllCameras();
        g_GLES.Finish();
        const SteadyClock::time_point rendered = SteadyClock::now();
        phases[0] += (moved - start).count();
        phases[1] += (flushed - moved).count();
        phases[2] += (rendered - flushed).count();
    }
    Sprites& GetSprites() { return m_Sprites; }
    uint32_t Count() const { return static_cast<uint32_t>(m_Transforms.size()); }

private:
    // The batcher's quad of one cell, in the sprite's own space (y up: the virtual space is
    // mirrored, so the batcher's first corner, top left in its y-down space, is (-0.5, 0.5)).
    static Mesh* MakeQuad(const UvRect& uv, uint32_t rgba)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        const Vector3f positions[4] = {{-0.5F, 0.5F, 0}, {0.5F, 0.5F, 0}, {0.5F, -0.5F, 0}, {-0.5F, -0.5F, 0}};
        const Vector2f uvs[4] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}, {uv.u0, uv.v1}};
        uint8_t bytes[4];
        std::memcpy(bytes, &rgba, 4);
        const ColorRGBA32 colour(bytes[0], bytes[1], bytes[2], bytes[3]);
        const ColorRGBA32 colours[4] = {colour, colour, colour, colour};
        const int32_t triangles[6] = {0, 1, 2, 2, 3, 0};
        mesh->SetVertices(positions, 4);
        mesh->SetUV(0, uvs, 4);
        mesh->SetColors32(colours, 4);
        mesh->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }

    // The batcher's motion step, each sprite's result written to its transform.
    void Place(float dt)
    {
        for (size_t i = 0; i < m_Transforms.size(); ++i)
        {
            const float z = m_Case == SceneCase::kPainter ? -kDepthStep * static_cast<float>(i) : 0.0F;
            BatcherPairing::MoveLikeTheBatcher(m_Sprites, i, dt, z, *m_Transforms[i]);
        }
    }

    SceneCase m_Case;
    Sprites m_Sprites;
    std::vector<Vorta::GameObject*> m_Objects;
    std::vector<Mesh*> m_Meshes;
    std::vector<Transform*> m_Transforms;
};

using BatcherPairing::ReadVirtualFramebuffer;

// The engine's first frame against the batcher's frame of the same sprites (no motion): the
// share of pixels that differ by more than 8 in a channel, and the share the sprites cover.
struct Agreement
{
    double differing = 0;
    double covered = 0;
};

Agreement Compare(SceneCase sceneCase, uint32_t count)
{
    Agreement agreement;
    std::vector<uint8_t> engine;
    {
        UseEngineState();
        EngineSprites scene(sceneCase, count);
        scene.Frame(0.0F);
        engine = ReadVirtualFramebuffer(s_Display->GetFramebuffer());
    }
    UseBatcherState();
    Sprites sprites;
    init_random_sprites(sprites, count, kSpritePixels, SeedFor(count));
    s_Batcher.reserve_vbo(size_t(count) * 4 * sizeof(Vertex));
    render_frame(s_Batcher, s_BatcherTarget, sprites, count, BatcherMode(sceneCase), Upload::OrphanSub, 0.0F);
    const std::vector<uint8_t> batcher = read_target(s_BatcherTarget);
    size_t differing = 0, covered = 0;
    for (size_t i = 0; i < engine.size(); i += 4)
    {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c)
            differs = differs || std::abs(int(engine[i + c]) - int(batcher[i + c])) > 8;
        differing += differs ? 1 : 0;
        covered += is_background(&batcher[i]) ? 0 : 1;
    }
    const double pixels = static_cast<double>(engine.size() / 4);
    agreement.differing = static_cast<double>(differing) / pixels;
    agreement.covered = static_cast<double>(covered) / pixels;
    UseEngineState();
    return agreement;
}

// --- Benchmarks --------------------------------------------------------------------------

void BM_Batcher(benchmark::State& state, SceneCase sceneCase, uint32_t count)
{
    UseBatcherState();
    Sprites sprites;
    init_random_sprites(sprites, count, kSpritePixels, SeedFor(count));
    s_Batcher.reserve_vbo(size_t(count) * 4 * sizeof(Vertex));
    const Mode mode = BatcherMode(sceneCase);
    for (int f = 0; f < kWarmupFrames; ++f)
        render_frame(s_Batcher, s_BatcherTarget, sprites, count, mode, Upload::OrphanSub, kFrameTime);
    double cpu = 0, gl = 0;
    for (auto _ : state)
    {
        const FrameTimes times =
            render_frame(s_Batcher, s_BatcherTarget, sprites, count, mode, Upload::OrphanSub, kFrameTime);
        cpu += times.cpu;
        gl += times.submit + times.finish;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_us_per_sprite"] = cpu * 1000.0 / frames / count;
    state.counters["gl_ms"] = gl / frames;
    state.counters["draws"] = static_cast<double>(s_Batcher.draws.size());
    UseEngineState();
}

void BackHeapWithLargePagesUnlessAsked()
{
    if (std::getenv("SPRITE_SCENE_SMALL_PAGES") == nullptr)
        BackHeapWithLargePagesNow();
}

void BM_Engine(benchmark::State& state, SceneCase sceneCase, uint32_t count, bool timeGL)
{
    UseEngineState();
    EngineSprites scene(sceneCase, count);
    BackHeapWithLargePagesUnlessAsked();
    for (int f = 0; f < kWarmupFrames; ++f)
        scene.Frame(kFrameTime);
    std::unique_ptr<GLTimer> timer;
    if (timeGL)
        timer = std::make_unique<GLTimer>();
    s_GLNanoseconds = 0;
    int64_t phases[3] = {0, 0, 0};
    const ThreadScheduling scheduledBefore = ThreadScheduling::Now();
    for (auto _ : state)
    {
        if (timeGL)
            scene.TimedFrame(kFrameTime, phases);
        else
            scene.Frame(kFrameTime);
    }
    timer.reset();
    const double frames = static_cast<double>(state.iterations());
    const ThreadScheduling scheduled = ThreadScheduling::Now() - scheduledBefore;
    state.counters["runq_wait_us"] = static_cast<double>(scheduled.waitingNanoseconds) / 1e3 / frames;
    state.counters["preemptions"] = static_cast<double>(scheduled.preemptions) / frames;
    if (timeGL)
    {
        const double perSprite = 1e3 * frames * count;
        state.counters["gl_ms"] = static_cast<double>(s_GLNanoseconds) / 1e6 / frames;
        state.counters["outside_gl_us_per_sprite"] =
            static_cast<double>(phases[0] + phases[1] + phases[2] - s_GLNanoseconds) / perSprite;
        state.counters["move_us_per_sprite"] = static_cast<double>(phases[0]) / perSprite;
        state.counters["flush_us_per_sprite"] = static_cast<double>(phases[1]) / perSprite;
        state.counters["render_outside_gl_us_per_sprite"] = static_cast<double>(phases[2] - s_GLNanoseconds) / perSprite;
    }
    GetGfxDevice().GetFrameStats().ClearDrawStats();
    scene.Frame(kFrameTime);
    state.counters["draws"] = GetGfxDevice().GetFrameStats().GetDrawStats().calls;
}

// --- Engine and batcher frames in alternating blocks ---------------------------------------

using BatcherPairing::kPairedTimedFrames;
using BatcherPairing::Quantile;

// One iteration is a pair of blocks, an engine block and a batcher block of the same case and
// count, the side that goes first alternating; both sides thus see the machine in nearly the same
// state, where separate benchmarks a second apart may find it up to twice as fast or as slow.
// Counters, over the pairs: the medians of each side's frame and thread CPU time, of the pair's
// ratio (and its first and third quartiles), and of the engine's CPU outside GL per sprite
// estimated from the pair's thread CPU times as the table's "cpu est." is, with the batcher's own
// CPU per sprite it uses (a gauge of the machine's speed at the time: the batcher's reference
// gives that figure too).
void BM_Paired(benchmark::State& state, SceneCase sceneCase, uint32_t count)
{
    UseEngineState();
    EngineSprites scene(sceneCase, count);
    Sprites sprites;
    init_random_sprites(sprites, count, kSpritePixels, SeedFor(count));
    UseBatcherState();
    s_Batcher.reserve_vbo(size_t(count) * 4 * sizeof(Vertex));
    UseEngineState();
    BackHeapWithLargePagesUnlessAsked();
    const Mode mode = BatcherMode(sceneCase);
    double batcherOwnCpuMs = 0;
    auto engineFrame = [&scene](bool) { scene.Frame(kFrameTime); };
    auto batcherFrame = [&](bool timed) {
        const FrameTimes times =
            render_frame(s_Batcher, s_BatcherTarget, sprites, count, mode, Upload::OrphanSub, kFrameTime);
        batcherOwnCpuMs += timed ? times.cpu : 0.0;
    };
    BatcherPairing::PairSamples pairs;
    std::vector<double> batcherOwnUs, estimates;
    for (auto _ : state)
    {
        batcherOwnCpuMs = 0;
        const auto [engine, batcher] = pairs.TimePair(engineFrame, batcherFrame, UseBatcherState, UseEngineState);
        const double batcherOwn = batcherOwnCpuMs / kPairedTimedFrames;
        batcherOwnUs.push_back(batcherOwn * 1000.0 / count);
        estimates.push_back((engine.cpuMs - batcher.cpuMs + batcherOwn) * 1000.0 / count);
    }
    pairs.Report(state);
    state.counters["cpu_est_us_per_sprite"] = Quantile(estimates, 0.5);
    state.counters["batcher_cpu_us_per_sprite"] = Quantile(batcherOwnUs, 0.5);
}

bool PrepareEngineScene()
{
    s_SpriteShader = BatcherPairing::LoadContentSpriteShader();
    if (s_SpriteShader == nullptr)
        return false;
    // Made last to first, so that the "four" case's two frames can be compared pixel for pixel.
    if (!BatcherPairing::MakeBatcherMaterials(s_Batcher, s_SpriteShader, kMaterialCount, s_Materials))
        return false;
    GetCameraManager().SetWindowRect(Rectf{0, 0, kVirtualW, kVirtualH});
    return true;
}

const SceneCase kCases[] = {SceneCase::kAtlas, SceneCase::kFour, SceneCase::kPainter};
const uint32_t kCounts[] = {250, 1000, 4000};
// Each repetition of a paired benchmark runs pairs for at least this long (a pair of blocks at
// 4,000 sprites takes about a third of a second).
constexpr double kPairedMinSeconds = 1.5;
// The most sprites SPRITE_SCENE_COUNTS may ask for.
constexpr long kMostSprites = 100000;
} // namespace

int main(int argc, char** argv)
{
    BatcherPairing::TuneHeapAsTheBatcher();
    const char* rasterizerThreads = std::getenv("LP_NUM_THREADS");
    std::vector<uint32_t> counts(std::begin(kCounts), std::end(kCounts));
    if (const char* asked = std::getenv("SPRITE_SCENE_COUNTS"))
    {
        counts.clear();
        std::istringstream list(asked);
        bool valid = true;
        for (std::string word; list >> word;)
        {
            char* end = nullptr;
            const long count = std::strtol(word.c_str(), &end, 10);
            valid = valid && *end == '\0' && count >= 1 && count <= kMostSprites;
            counts.push_back(static_cast<uint32_t>(count));
        }
        if (!valid || counts.empty())
        {
            fprintf(stderr, "SPRITE_SCENE_COUNTS: \"%s\" is not a list of sprite counts from 1 to %ld\n", asked,
                    kMostSprites);
            return 2;
        }
    }

    s_Display = BatcherPairing::StartEngineOnVirtualDisplay();
    if (s_Display == nullptr)
        return 1;
    s_Device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());

    // The batcher's staging holds the most sprites of a frame, of the checks or the benchmarks.
    const uint32_t mostSprites = std::max(*std::max_element(counts.begin(), counts.end()),
                                          *std::max_element(std::begin(kCounts), std::end(kCounts)));
    const int width = static_cast<int>(kVirtualW), height = static_cast<int>(kVirtualH);
    if (!s_Batcher.init(mostSprites) || !make_target(width, height, true, true, s_BatcherTarget))
        return 1;
    UseEngineState();
    if (!PrepareEngineScene())
        return 1;
    printf("GL_RENDERER %s; LP_NUM_THREADS=%s, rasterizer threads seen: %d; heap tuned as the batcher's\n",
           reinterpret_cast<const char*>(glGetString(GL_RENDERER)), rasterizerThreads ? rasterizerThreads : "(unset)",
           count_driver_threads());

    bool agreed = true;
    for (SceneCase sceneCase : kCases)
        for (uint32_t count : kCounts)
        {
            const Agreement agreement = Compare(sceneCase, count);
            printf("check %-7s %5u: the sprites cover %5.1f%% of the frame; engine and batcher differ in %.3f%% of it\n",
                   CaseName(sceneCase), count, agreement.covered * 100.0, agreement.differing * 100.0);
            agreed = agreed && agreement.differing < 0.005 && agreement.covered > 0.05;
        }
    if (!agreed)
    {
        fprintf(stderr, "the engine does not draw the batcher's scene\n");
        return 1;
    }

    BackHeapWithLargePagesUnlessAsked();
    const char* fixedFrames = std::getenv("SPRITE_SCENE_FRAMES");
    const int64_t frames = fixedFrames != nullptr ? std::atoll(fixedFrames) : 0;
    for (SceneCase sceneCase : kCases)
        for (uint32_t count : counts)
        {
            const std::string suffix = std::string(CaseName(sceneCase)) + "/" + std::to_string(count);
            benchmark::internal::Benchmark* registered[] = {
                benchmark::RegisterBenchmark(("Batcher/" + suffix).c_str(), BM_Batcher, sceneCase, count),
                benchmark::RegisterBenchmark(("Engine/" + suffix).c_str(), BM_Engine, sceneCase, count, false),
                benchmark::RegisterBenchmark(("EngineSplit/" + suffix).c_str(), BM_Engine, sceneCase, count, true)};
            for (benchmark::internal::Benchmark* b : registered)
            {
                b->UseRealTime()->Unit(benchmark::kMillisecond);
                if (frames > 0)
                    b->Iterations(frames);
            }
            // A pair's blocks hold their own counts of frames, so the paired benchmarks are left out
            // of the runs of a fixed number of frames.
            if (frames == 0)
                benchmark::RegisterBenchmark(("Paired/" + suffix).c_str(), BM_Paired, sceneCase, count)
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(kPairedMinSeconds);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
