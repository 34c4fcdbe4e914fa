// One legacy ellipsoid emitter held at its 16,250-particle cap, with an animator that animates
// colour and applies force, random force, damping, size growth and a rotation axis: one
// iteration is the emitter's frame step (1/60 s: emission into the room the dead left, then the
// animator's pass). The reference is a loop written out by hand over its own array of the same
// particle records: the same generator draws in the same order, the same colour blend, the same
// swap-with-last removals and the same box of the particles. Before timing, both sides step 300
// frames from the same start and must leave byte-identical arrays and equal boxes (the program
// stops with status 1 otherwise).
//
//   BenchLegacyParticleStep --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//
// Pin it to one core (taskset -c N); ratios and their spread are printed after the table. Each
// step is timed in the thread's processor time, so that a shared machine's waits are not counted.
#include "Bench/Support/EngineStart.h"
#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SameBytes.h"
#include "Bench/Support/ThreadClock.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// The time manager's frame delta at 60 frames a second, which the shapes read too.
float s_Frame = 1.0f / 60.0f;
constexpr size_t kCap = ParticleEmitter::kMaxParticles;
const ColorRGBA32 kRamp[5] = {ColorRGBA32(255, 255, 255, 10), ColorRGBA32(255, 200, 100, 180),
                              ColorRGBA32(255, 120, 40, 255), ColorRGBA32(200, 60, 20, 180),
                              ColorRGBA32(80, 80, 80, 10)};
const Vector3f kForce(0.0f, -2.0f, 0.0f);
const Vector3f kRndForce(0.5f, 0.5f, 0.5f);
const Vector3f kAxis(0.0f, 0.5f, 0.0f);
const Vector3f kRndVelocity(1.0f, 1.0f, 1.0f);
const Vector3f kLocalVelocity(0.0f, 2.0f, 0.0f);
constexpr float kDamping = 0.9f;
constexpr float kSizeGrow = 0.1f;

void Configure(EllipsoidParticleEmitter& emitter, ParticleAnimator& animator)
{
    emitter.minEmission = emitter.maxEmission = 10000.0f;
    emitter.minEnergy = 2.0f;
    emitter.maxEnergy = 3.0f;
    emitter.minSize = 0.1f;
    emitter.maxSize = 0.3f;
    emitter.localVelocity = kLocalVelocity;
    emitter.rndVelocity = kRndVelocity;
    emitter.m_Ellipsoid = Vector3f(1.0f, 1.0f, 1.0f);
    animator.m_DoesAnimateColor = true;
    std::copy(std::begin(kRamp), std::end(kRamp), animator.colorAnimation);
    animator.force = kForce;
    animator.rndForce = kRndForce;
    animator.worldRotationAxis = kAxis;
    animator.damping = kDamping;
    animator.sizeGrow = kSizeGrow;
}

// The same frame over a plain array: the emitter at the origin, unrotated, simulating in world
// space and never moving, so the base velocity is the local velocity and births start at the
// origin plus their shape point.
struct HandSide
{
    LegacyParticleArray particles;
    ParticleRandom emitterRandom{5}, shapeRandom{3}, animatorRandom{2};
    float remainder = 0.0f;
    // The particles' box, as the emitter keeps it for its renderer.
    ParticleFrameInfo box;

    HandSide() { particles.reserve(kCap); }

    void Spawn(LegacyParticle& p, float dt)
    {
        ParticleRandom& r = shapeRandom;
        const float e = std::min(std::max(r.Ranged(2.0f, 3.0f), 0.0f), 1e20f);
        p.energy = e + dt + 0.001f;
        p.startEnergy = e;
        p.position = Vector3f::zero + kLocalVelocity * r.Ranged(0.0f, dt);
        p.position += Vector3f::zero * r.Float();
        const float h = 1.0f - 2.0f * r.Float();
        const float angle = r.Ranged(0.0f, kLegacyTwoPi);
        const float k = std::pow(r.Ranged(0.0f, 1.0f), 0.33333334f);
        const float s = std::sqrt(1.0f - h * h);
        const Vector3f q(s * std::cos(angle) * k, s * std::sin(angle) * k, h * k);
        p.position += q;
        const float bh = 1.0f - 2.0f * r.Float();
        const float bangle = r.Ranged(0.0f, kLegacyTwoPi);
        const float bk = std::pow(r.Float(), 0.33333334f);
        const float bs = std::sqrt(1.0f - bh * bh);
        p.velocity = kLocalVelocity + Vector3f(bs * std::cos(bangle) * bk, bs * std::sin(bangle) * bk, bh * bk);
        p.rotation = 0.0f;
        p.angularVelocity = (0.0f + r.Ranged(-0.0f, 0.0f)) / 360.0f * kLegacyTwoPi;
        // The tangent velocity is zero: its three terms add nothing.
        p.color = ColorRGBA32(255, 255, 255, 255);
        p.size = r.Ranged(0.1f, 0.3f);
    }

    void Frame()
    {
        const float dt = s_Frame;
        // Emission: the rate is capped by the reserve, the count by the room.
        float rate = emitterRandom.Ranged(10000.0f, 10000.0f);
        rate = std::min(rate, static_cast<float>(kCap));
        const float v = rate * dt + remainder;
        size_t count = static_cast<size_t>(v);
        remainder = v - static_cast<float>(count);
        count = std::min(count, kCap - particles.size());
        const size_t first = particles.size();
        particles.resize(first + count, LegacyParticle{});
        for (size_t i = first; i < particles.size(); ++i)
        {
            Spawn(particles[i], dt);
            box.Widen(particles[i].position);
        }

        // The animator's pass.
        const float dampingFactor = std::pow(kDamping, dt);
        const float growFactor = std::pow(1.0f + kSizeGrow, dt);
        const Vector3f forceStep = kForce * dt, rndStep = kRndForce * dt, axisStep = kAxis * dt;
        size_t n = particles.size();
        box.MakeEmpty();
        for (size_t i = 0; i < n;)
        {
            LegacyParticle& p = particles[i];
            p.energy -= dt;
            if (p.energy <= 0.0f)
            {
                p = particles[--n];
                continue;
            }
            const float t = std::min(p.energy * 4.0f / p.startEnergy, 4.0f - 1e-5f);
            const unsigned key = t > 0.0f ? static_cast<unsigned>(t) : 0u;
            const int f = static_cast<int>(static_cast<unsigned>((t - static_cast<float>(key)) * 255.0f + 0.5f));
            const ColorRGBA32 a = kRamp[4 - key], b = kRamp[3 - key];
            auto blend = [f](uint8_t x, uint8_t y) {
                return static_cast<uint8_t>(static_cast<int>(x) + (((static_cast<int>(y) - static_cast<int>(x)) * f) >> 8));
            };
            p.color = ColorRGBA32(blend(a.r, b.r), blend(a.g, b.g), blend(a.b, b.b), blend(a.a, b.a));
            p.velocity = p.velocity * dampingFactor + forceStep;
            p.velocity.x += animatorRandom.Ranged(-rndStep.x, rndStep.x);
            p.velocity.y += animatorRandom.Ranged(-rndStep.y, rndStep.y);
            p.velocity.z += animatorRandom.Ranged(-rndStep.z, rndStep.z);
            p.velocity += Cross(axisStep, p.velocity);
            p.position += p.velocity * dt;
            p.size *= growFactor;
            box.Widen(p.position);
            p.rotation += p.angularVelocity * dt;
            ++i;
        }
        particles.resize(n);
    }
};

EllipsoidParticleEmitter* s_Emitter = nullptr;
HandSide* s_Hand = nullptr;

void BM_Engine(benchmark::State& state)
{
    for (auto _ : state)
    {
        const double begin = bench::ThreadCpuSeconds();
        s_Emitter->StepFrame(s_Frame);
        state.SetIterationTime(bench::ThreadCpuSeconds() - begin);
    }
    state.counters["particles"] = static_cast<double>(s_Emitter->GetParticles().size());
}

void BM_HandWritten(benchmark::State& state)
{
    for (auto _ : state)
    {
        const double begin = bench::ThreadCpuSeconds();
        s_Hand->Frame();
        state.SetIterationTime(bench::ThreadCpuSeconds() - begin);
    }
    state.counters["particles"] = static_cast<double>(s_Hand->particles.size());
}

bool SameBytes(const LegacyParticleArray& a, const LegacyParticleArray& b)
{
    return a.size() == b.size() && bench::SameBytes(a.data(), b.data(), a.size());
}
} // namespace

BENCHMARK(BM_Engine)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_HandWritten)->Unit(benchmark::kMicrosecond)->UseManualTime();

int main(int argc, char** argv)
{
    bench::StartEngine();
    // The shapes read the frame's delta from the time manager, which no level has made here.
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
    {
        time = CreateObjectFromCode<TimeManager>();
        ManagerTable::SetManager(kTimeManagerSlot, time);
    }
    time->ResetTime();
    time->SetCaptureFramerate(60);
    time->Update();
    s_Frame = time->GetDeltaTime();
    Vorta::GameObject* gameObject =
        CreateGameObjectWithComponents("Fountain", {"Transform", "EllipsoidParticleEmitter", "ParticleAnimator"});
    s_Emitter = gameObject->GetComponent<EllipsoidParticleEmitter>();
    auto* animator = gameObject->GetComponent<ParticleAnimator>();
    if (s_Emitter == nullptr || animator == nullptr)
    {
        std::fprintf(stderr, "the legacy particle classes are missing\n");
        return 1;
    }
    Configure(*s_Emitter, *animator);
    ParticleEmitter::SeedGenerators();
    s_Hand = new HandSide();
    for (int frame = 0; frame < 300; ++frame)
    {
        s_Emitter->StepFrame(s_Frame);
        s_Hand->Frame();
    }
    const ParticleFrameInfo& box = s_Emitter->GetFrameInfo();
    if (!SameBytes(s_Emitter->GetParticles(), s_Hand->particles) || !(box.boundsMin == s_Hand->box.boundsMin) ||
        !(box.boundsMax == s_Hand->box.boundsMax))
    {
        std::fprintf(stderr, "the engine and the hand-written step differ after 300 frames (%zu and %zu particles)\n",
                     s_Emitter->GetParticles().size(), s_Hand->particles.size());
        return 1;
    }
    std::printf("live particles after 300 equal frames: %zu (cap %zu)\n", s_Hand->particles.size(), kCap);
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_Engine/manual_time", "BM_HandWritten/manual_time", 1.2}});
}
