// Drawing 10,000 particles as camera-facing billboards into a 1024x768 target, through the whole
// engine frame (renderer updates, the camera's culling, render lists and the particle renderer's
// batches), against the hand-written GLES 2.0 sprite batcher of ../Scene/SpriteLimitReference/
// drawing as many quads of the same size, texture, tint and blending, in one process, on one
// headless context, with the batcher's heap tuning for both.
//
// The scene is the batcher's "atlas" case with every sprite on cell 0 (a disc) and no motion: the
// batcher's sprites at their start (position, pulse size, tint), and one particle per sprite with
// its position (the virtual space mirrored to y up), its size and its tint, drawn with the
// content's "Sprites/Default" shader and a 64x64 texture holding the batcher's cell 0. Both sides
// clear colour, depth and stencil and end with glFinish. Before the benchmarks the two frames are
// compared pixel for pixel; the program stops with status 1 when they differ.
//
// Benchmarks (real time, milliseconds per frame):
//   Batcher      the batcher's frame.
//   Engine       the engine's frame; counter draws.
//   Paired       engine and batcher frames in alternating blocks (a few untimed frames to bring
//                the side's caches and GL state back, then timed frames), the side that goes
//                first alternating, for at least 10 s a repetition; counters over the pairs: the
//                medians of both frames and of the calling thread's CPU time per frame, and the
//                median of the pair's ratio with its first and third quartiles.
//
//   BenchParticleDraw --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "Bench/Runtime/Scene/EngineAgainstBatcher.h"

#include "Platform/Host/HeapPages.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/Texture2D.h"

#include <benchmark/benchmark.h>


namespace
{
using batcher::kCellSize;
using batcher::kVirtualH;
using batcher::kVirtualW;

constexpr uint32_t kParticles = 10000;
constexpr float kSpritePixels = 32.0F;
constexpr uint32_t kSeed = 12345U + kParticles;
// Each repetition of the paired benchmark runs pairs for at least this long.
constexpr double kPairedMinSeconds = 10.0;

std::unique_ptr<HeadlessDisplaySurface> s_Display;
GfxDeviceGLES20* s_Device = nullptr;
batcher::Renderer s_Batcher;
batcher::Target s_BatcherTarget;
batcher::Sprites s_Sprites;
ParticleSystem* s_System = nullptr;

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

void EngineFrame()
{
    FlushRendererUpdates();
    RenderAllCameras();
    g_GLES.Finish();
}

// The sprites stand still (a step of 0 s), so that both sides draw the same picture every frame.
void BatcherFrame()
{
    batcher::render_frame(s_Batcher, s_BatcherTarget, s_Sprites, kParticles, batcher::Mode::Atlas,
                          batcher::Upload::OrphanSub, 0.0F);
}

// The particles' texture: the batcher's cell 0 as the batcher samples it. A billboard spans its
// whole texture, where the batcher's quad spans the cell inset by half a texel; each texel holds
// the cell sampled (bilinearly) where the batcher's quad has that texel's place.
Texture2D* MakeCellTexture()
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->Reset();
    if (!texture->InitTexture(kCellSize, kCellSize, kTexFormatRGBA32))
        return nullptr;
    texture->SetFilterMode(kTexFilterBilinear);
    texture->SetWrapMode(kTexWrapClamp);
    const std::vector<uint8_t>& atlas = s_Batcher.material_images[0].rgba;
    auto texel = [&](int x, int y, int c) {
        x = std::clamp(x, 0, kCellSize - 1);
        y = std::clamp(y, 0, kCellSize - 1);
        return static_cast<float>(atlas[(size_t(y) * batcher::kAtlasSize + x) * 4 + c]);
    };
    // Texel i's centre, in the cell's texel indices.
    auto place = [](int i) { return (i + 0.5F) * (kCellSize - 1.0F) / kCellSize; };
    std::vector<ColorRGBA32> colours(size_t(kCellSize) * kCellSize);
    for (int y = 0; y < kCellSize; ++y)
        for (int x = 0; x < kCellSize; ++x)
        {
            const float fx = place(x), fy = place(y);
            const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            const float wx = fx - x0, wy = fy - y0;
            uint8_t rgba[4];
            for (int c = 0; c < 4; ++c)
            {
                const float top = texel(x0, y0, c) * (1 - wx) + texel(x0 + 1, y0, c) * wx;
                const float bottom = texel(x0, y0 + 1, c) * (1 - wx) + texel(x0 + 1, y0 + 1, c) * wx;
                rgba[c] = static_cast<uint8_t>(std::lround(top * (1 - wy) + bottom * wy));
            }
            colours[size_t(y) * kCellSize + x] = ColorRGBA32(rgba[0], rgba[1], rgba[2], rgba[3]);
        }
    texture->SetPixels32(0, colours.data(), static_cast<int>(colours.size()));
    texture->Apply(false, false);
    return texture;
}

bool PrepareScene()
{
    batcher::init_random_sprites(s_Sprites, kParticles, kSpritePixels, kSeed);
    std::fill(s_Sprites.cell.begin(), s_Sprites.cell.end(), uint8_t(0));

    Shader* shader = BatcherPairing::LoadContentSpriteShader();
    if (shader == nullptr)
        return false;
    Texture2D* texture = MakeCellTexture();
    if (texture == nullptr)
        return false;
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetTexture(FastPropertyName("_MainTex"), texture);
    GetCameraManager().SetWindowRect(Rectf{0, 0, kVirtualW, kVirtualH});

    BatcherPairing::MakeVirtualSpaceCamera();

    Vorta::GameObject* effect = CreateGameObjectWithFlags("Particles", 1, 0, {"Transform"});
    auto* renderer =
        static_cast<ParticleSystemRenderer*>(AddComponentByClassName(*effect, "ParticleSystemRenderer", nullptr));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    s_System = CreateObjectFromCode<ParticleSystem>();
    s_System->GetSettings().playOnAwake = false;
    effect->AttachComponent(*s_System);
    std::vector<ManagedParticle> records(kParticles);
    for (uint32_t i = 0; i < kParticles; ++i)
    {
        ManagedParticle& record = records[i];
        record = ManagedParticle{};
        record.position = Vector3f(s_Sprites.x[i], kVirtualH - s_Sprites.y[i], 0.0F);
        const float scale = 0.75F + std::fabs(2.0F * s_Sprites.phase[i] - 1.0F) * 0.5F;
        record.size = 2.0F * s_Sprites.half_w[i] * scale;
        // The virtual space is mirrored, so the angle turns the other way (a disc shows none).
        record.rotation = -s_Sprites.angle[i];
        uint8_t bytes[4];
        std::memcpy(bytes, &s_Sprites.rgba[i], 4);
        record.color = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
        record.lifetime = record.startLifetime = 1000.0F;
        record.randomSeed = i;
    }
    s_System->SetParticles(records.data(), records.size());
    // Bounds for the camera's culling, as an update leaves them.
    s_System->ComputeBounds();
    s_System->FinishUpdate();
    return true;
}

// The engine's frame against the batcher's. Ten thousand blended layers of a texture the two
// sample a little differently (see MakeCellTexture) leave small differences everywhere, so the
// check asks for a mean difference of at most 2 per channel, and at most 0.5% of the pixels off
// by more than 32 in a channel (a misplaced, missing or wrongly tinted quad is far above both).
bool FramesAgree()
{
    UseEngineState();
    EngineFrame();
    const std::vector<uint8_t> engine = BatcherPairing::ReadVirtualFramebuffer(s_Display->GetFramebuffer());
    UseBatcherState();
    BatcherFrame();
    const std::vector<uint8_t> drawn = batcher::read_target(s_BatcherTarget);
    UseEngineState();
    return BatcherPairing::FramesMatchLoosely(engine, drawn);
}

void BackHeapWithLargePagesUnlessAsked()
{
    if (std::getenv("PARTICLE_DRAW_SMALL_PAGES") == nullptr)
        BackHeapWithLargePagesNow();
}

void BM_Batcher(benchmark::State& state)
{
    UseBatcherState();
    for (auto _ : state)
        BatcherFrame();
    UseEngineState();
}

void BM_Engine(benchmark::State& state)
{
    UseEngineState();
    for (auto _ : state)
        EngineFrame();
    GetGfxDevice().GetFrameStats().ClearDrawStats();
    EngineFrame();
    state.counters["draws"] = GetGfxDevice().GetFrameStats().GetDrawStats().calls;
}

void BM_Paired(benchmark::State& state)
{
    BatcherPairing::PairSamples pairs;
    UseEngineState();
    for (auto _ : state)
        pairs.TimePair([](bool) { EngineFrame(); }, [](bool) { BatcherFrame(); }, UseBatcherState, UseEngineState);
    pairs.Report(state);
}
} // namespace

int main(int argc, char** argv)
{
    BatcherPairing::TuneHeapAsTheBatcher();
    s_Display = BatcherPairing::StartEngineOnVirtualDisplay();
    if (s_Display == nullptr)
        return 1;
    s_Device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());

    const int width = static_cast<int>(kVirtualW), height = static_cast<int>(kVirtualH);
    if (!s_Batcher.init(kParticles) || !batcher::make_target(width, height, true, true, s_BatcherTarget))
        return 1;
    UseBatcherState();
    s_Batcher.reserve_vbo(size_t(kParticles) * 4 * sizeof(batcher::Vertex));
    UseEngineState();
    if (!PrepareScene())
        return 1;
    printf("GL_RENDERER %s; rasterizer threads seen: %d\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
           batcher::count_driver_threads());
    if (!FramesAgree())
    {
        fprintf(stderr, "the engine does not draw the batcher's picture\n");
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
