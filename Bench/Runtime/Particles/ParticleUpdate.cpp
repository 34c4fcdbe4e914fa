// One particle system of 10,000 live particles with emission, velocity over lifetime, colour
// over lifetime, size over lifetime and gravity: its frame step (1/60 s) plus the render-data
// pass where colour and size apply, on one thread, against a hand-written structure-of-arrays
// loop doing the same arithmetic on the same curves and random streams.
//
//   BenchParticleUpdate --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//
// Both sides run in one process, interleaved by the library; pin it to one core (taskset -c N).
#include "Bench/Support/EngineStart.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
// Rate times lifetime is 5000 * 2 = 10,000, exactly kCapacity, so the system settles at about its
// cap with births replacing deaths. Changing one of the three constants moves that balance.
constexpr float kLifetime = 2.0f;
constexpr float kRate = 5000.0f;
constexpr int kCapacity = 10000;
// The physics settings' default gravity, which the engine side reads through the physics module.
const Vector3f kGravity(0.0f, -9.81f, 0.0f);

// The curves both sides use.
void Configure(ParticleSystem& system)
{
    // HandSide starts its own generator from the same number; the two must change together.
    system.GetSettings().randomSeed = 12345;
    // With no shape, births start at the origin and move along z, which HandSide::Frame writes out
    // as constants.
    system.GetShapeModule().enabled = false;
    InitialModule& initial = system.GetInitialModule();
    initial.startLifetime.SetScalar(kLifetime);
    initial.startSpeed.SetScalar(3.0f);
    initial.startSize.SetScalar(0.5f);
    initial.gravityModifier = 1.0f;
    initial.maxNumParticles = kCapacity;
    system.GetEmissionModule().rate.SetScalar(kRate);
    VelocityModule& velocity = system.GetVelocityModule();
    velocity.enabled = true;
    for (MinMaxCurve* curve : {&velocity.x, &velocity.y, &velocity.z})
    {
        curve->minMaxState = kMMCCurve;
        curve->maxCurve.GetKeysForEditing()[1].value = 0.0f;
        curve->SetScalar(1.5f);
    }
    ColorModule& color = system.GetColorModule();
    color.enabled = true;
    color.gradient.minMaxState = kMMGGradient;
    GradientColorKey colors[2] = {{ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(1, 0.2f, 0, 1), 1.0f}};
    GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    color.gradient.maxGradient.SetKeys(colors, 2, alphas, 2);
    SizeModule& size = system.GetSizeModule();
    size.enabled = true;
    size.curve.minMaxState = kMMCCurve;
    size.curve.maxCurve.GetKeysForEditing()[0].value = 0.2f;
    // The key was edited in place, so the optimized curves are rebuilt from it; HandSide evaluates
    // the optimized form, not the keys.
    size.curve.BuildOptimizedCurves();
}

struct EngineSide
{
    ParticleSystem* system = nullptr;
    // Output buffers for UpdateRenderData, which is asked for store.Count() entries. They are big
    // enough because Configure sets maxNumParticles to the same kCapacity.
    std::vector<ColorRGBA32> colors = std::vector<ColorRGBA32>(kCapacity);
    std::vector<float> sizes = std::vector<float>(kCapacity);

    EngineSide()
    {
        Vorta::GameObject* gameObject = CreateGameObjectWithComponents("Particles", {});
        system = CreateObjectFromCode<ParticleSystem>();
        system->GetSettings().playOnAwake = false;
        gameObject->AttachComponent(*system);
        Configure(*system);
        system->Simulate(0.0f, true);
        system->Play(false);
        // 150 frames are 2.5 s, longer than the 2 s lifetime, so deaths have begun to balance
        // births before anything is timed.
        for (int i = 0; i < 150; ++i)
            Frame();
    }
    void Frame()
    {
        system->Step(kFrame, kParticleStepFrame, 0);
        const ParticleStore& store = system->GetParticles();
        system->UpdateRenderData(store, colors.data(), sizes.data(), nullptr, 0, store.Count());
    }
};

// The same frame written out by hand over plain arrays: gravity, the velocity curves, ageing
// with swap-removal, motion, emission spread over the step, then colour and size.
struct HandSide
{
    // Parallel arrays: index i is the same particle in each of them. A new per-particle array must
    // also be added to the swap-removal in Frame and to Resize.
    std::vector<Vector3f> position, velocity, animated;
    std::vector<float> lifetime, startLifetime, size;
    std::vector<uint32_t> seed;
    std::vector<ColorRGBA32> color;
    std::vector<ColorRGBA32> outColors = std::vector<ColorRGBA32>(kCapacity);
    std::vector<float> outSizes = std::vector<float>(kCapacity);
    RandomGenerator random{12345};
    // The fraction of a birth carried from one frame to the next.
    float remainder = 0.0f;
    OptimizedCurve velocityCurve;
    OptimizedCurve sizeCurve;
    GradientNEW gradient;

    HandSide()
    {
        // A temporary system, configured like the engine's, supplies the curves. They are copied
        // out before it is destroyed, and the x curve serves all three axes because Configure sets
        // them alike.
        ParticleSystem* reference = CreateObjectFromCode<ParticleSystem>();
        Configure(*reference);
        velocityCurve = reference->GetVelocityModule().x.polyMax;
        sizeCurve = reference->GetSizeModule().curve.polyMax;
        gradient = reference->GetColorModule().gradient.maxGradient;
        DestroyObjectNow(reference);
        for (auto* v : {&position, &velocity, &animated})
            v->reserve(kCapacity);
        for (int i = 0; i < 150; ++i)
            Frame();
    }

    void Frame()
    {
        const float dt = kFrame;
        const Vector3f g = kGravity * dt;
        size_t n = position.size();
        for (size_t i = 0; i < n; ++i)
        {
            velocity[i] += g;
            // Normalized age before this step's ageing: 1.5 s left of 2 s gives 0.25. Survivors
            // never have a negative lifetime, so t stays at or below 1.
            const float t = (startLifetime[i] - lifetime[i]) / startLifetime[i];
            // The stream is rebuilt from the particle's seed each frame, so a particle keeps its
            // random values for life and wherever swap-removal moves it.
            RandomGenerator stream(seed[i] + ParticleRandomOffset::kVelocity);
            float v[3];
            for (float& axis : v)
            {
                const float r = stream.GetFloat();
                // A blend between two curves that are here the same one, so r alters the result by
                // no more than rounding.
                axis = (1.0f - r) * velocityCurve.Evaluate(t) + r * velocityCurve.Evaluate(t);
            }
            animated[i] = Vector3f(v[0], v[1], v[2]);
        }
        for (size_t i = 0; i < n;)
        {
            lifetime[i] -= dt;
            if (lifetime[i] < 0.0f)
            {
                // The last particle fills the hole and i stays put, because the one moved in has
                // not been aged yet. With n = 5 and a death at 2, particle 4 moves to slot 2 and
                // is aged next. Its animated velocity moves too, as the motion loop below still
                // reads it.
                --n;
                position[i] = position[n];
                velocity[i] = velocity[n];
                animated[i] = animated[n];
                lifetime[i] = lifetime[n];
                startLifetime[i] = startLifetime[n];
                size[i] = size[n];
                seed[i] = seed[n];
                color[i] = color[n];
            }
            else
                ++i;
        }
        Resize(n);
        for (size_t i = 0; i < n; ++i)
            position[i] += (velocity[i] + animated[i]) * dt;
        // Emission: the continuous amount, spread over the step.
        const float amount = kRate * dt;
        const float spacing = 1.0f / amount;
        // 5000 / 60 is about 83.33 births a frame: 83 are made and 0.33 is carried, then 83 with
        // 0.67 carried, then 84.
        remainder += amount;
        const int count = static_cast<int>(remainder);
        remainder -= static_cast<float>(count);
        const size_t first = n;
        // Births beyond the cap are dropped, not postponed: remainder has already given them up,
        // and they draw nothing from the generator.
        const size_t grown = std::min<size_t>(n + static_cast<size_t>(count), kCapacity);
        Resize(grown);
        for (size_t i = first; i < grown; ++i)
        {
            // Each birth takes two draws and the seed is the second. The first value is unused,
            // but without it the seeds would come from other places in the stream.
            const uint32_t draw = random.Get();
            (void)RandomGenerator::ToFloat(draw);
            position[i] = Vector3f::zero;
            lifetime[i] = startLifetime[i] = kLifetime;
            size[i] = 0.5f;
            color[i] = ColorRGBA32(255, 255, 255, 255);
            seed[i] = random.Get();
            velocity[i] = Vector3f(0, 0, 3.0f * 1.0f);
            // The share of the step this birth has already lived. With 0.33 carried, the first
            // birth gets about 0.004 and the 83rd about 0.988; gravity, ageing and motion below
            // are scaled by it. The curve velocity is not applied yet: animated is filled by the
            // next frame's first loop before it is read.
            const float f = std::min(1.0f, (static_cast<float>(i - first) + remainder) * spacing);
            const float fdt = f * dt;
            velocity[i] += g * f;
            lifetime[i] -= fdt;
            position[i] += velocity[i] * fdt;
        }
        // Render data: colour and size over lifetime.
        for (size_t i = 0; i < grown; ++i)
        {
            // Computed again, since ageing and births have changed the lifetimes since the first
            // loop.
            const float t = (startLifetime[i] - lifetime[i]) / startLifetime[i];
            outColors[i] = ModulateColor(gradient.Evaluate(t), color[i]);
            RandomGenerator stream(seed[i] + ParticleRandomOffset::kSize);
            const float r = stream.GetFloat();
            const float s = (1.0f - r) * sizeCurve.Evaluate(t) + r * sizeCurve.Evaluate(t);
            // A curve value of zero or less gives size 0, never a negative size.
            outSizes[i] = s > 0.0f ? size[i] * s : 0.0f;
        }
    }

    void Resize(size_t n)
    {
        position.resize(n);
        velocity.resize(n);
        animated.resize(n);
        lifetime.resize(n);
        startLifetime.resize(n);
        size.resize(n);
        seed.resize(n);
        color.resize(n);
    }
};

// Set in main before the benchmarks run, since the registered functions receive only the state.
EngineSide* s_Engine = nullptr;
HandSide* s_Hand = nullptr;

void BM_Engine(benchmark::State& state)
{
    for (auto _ : state)
        s_Engine->Frame();
    state.counters["particles"] = static_cast<double>(s_Engine->system->GetParticles().Count());
}

void BM_HandWritten(benchmark::State& state)
{
    for (auto _ : state)
        s_Hand->Frame();
    state.counters["particles"] = static_cast<double>(s_Hand->position.size());
}
} // namespace

BENCHMARK(BM_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandWritten)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    bench::StartEngine();
    // The hand-written loop uses kGravity directly, so another gravity in the engine would make
    // the two sides simulate different motion.
    if (GetIPhysics() == nullptr || !(GetIPhysics()->GetGravity() == kGravity))
    {
        std::fprintf(stderr, "the physics module does not give the default gravity\n");
        return 1;
    }
    // Both constructors run their warm-up frames here, outside the timed loops.
    s_Engine = new EngineSide();
    s_Hand = new HandSide();
    std::printf("live particles: engine %zu, hand-written %zu\n", s_Engine->system->GetParticles().Count(),
                s_Hand->position.size());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
