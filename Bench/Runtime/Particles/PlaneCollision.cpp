// One particle system of 10,000 particles against two planes (a floor and a wall; bounce 0.5,
// dampen 0.1, energy loss 0.1, no collision messages), about half of them colliding: one timed
// iteration is the collision module's update of the whole store. The reference is a loop written
// out by hand over its own structure of arrays doing the same tests on velocity plus animated
// velocity, the same response, the lifetime loss and the swap-with-last kills. Each iteration
// first restores the same input store, untimed (manual timing of the update alone, in the
// thread's processor time, so that a shared machine's waits are not counted); the
// planes are prepared once, outside both timings. Before timing, one update of each from the
// input must leave equal stores, array by array (the program stops with status 1 otherwise).
//
//   BenchPlaneCollision --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//
// Pin it to one core (taskset -c N); ratios and their spread are printed after the table.
#include "Bench/Support/EngineStart.h"
#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SameBytes.h"
#include "Bench/Support/ThreadClock.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace
{
constexpr size_t kParticles = 10000;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kBounce = 0.5f;
constexpr float kDampen = 0.1f;
constexpr float kEnergyLoss = 0.1f;

// Particles spread over x in [-4, 4] and y in [-1, 1] around a floor at y = 0 and a wall at
// x = 3.5: about half are at or below the floor, a few past the wall; some have too little life
// left to survive the loss.
void FillInput(ParticleStore& store)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> life(0.05f, 1.0f);
    store.Resize(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        store.position[i] = Vector3f(4.0f * unit(random), unit(random), unit(random));
        store.velocity[i] = Vector3f(3.0f * unit(random), 3.0f * unit(random), unit(random));
        store.animatedVelocity[i] = Vector3f(0.1f * unit(random), 0.1f * unit(random), 0.0f);
        store.rotation[i] = unit(random);
        store.size[i] = 0.2f;
        store.color[i] = ColorRGBA32(255, 255, 255, 255);
        store.randomSeed[i] = static_cast<uint32_t>(i);
        store.startLifetime[i] = 1.0f;
        store.lifetime[i] = life(random);
    }
}

void CopyStore(ParticleStore& to, const ParticleStore& from)
{
    to.Resize(from.Count());
    ParticleStore::CopyRange(to, from, 0, false, false);
}

struct EngineSide
{
    ParticleSystem* system = nullptr;

    EngineSide()
    {
        Vorta::GameObject* gameObject = CreateGameObjectWithComponents("Particles", {"Transform"});
        system = CreateObjectFromCode<ParticleSystem>();
        system->GetSettings().playOnAwake = false;
        gameObject->AttachComponent(*system);
        Vorta::GameObject* floor = CreateGameObjectWithComponents("Floor", {"Transform"});
        Vorta::GameObject* wall = CreateGameObjectWithComponents("Wall", {"Transform"});
        wall->GetTransform()->SetPosition(Vector3f(3.5f, 0.0f, 0.0f));
        // Up turned to -x: the wall faces the particles.
        wall->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
        CollisionModule& collision = system->GetCollisionModule();
        collision.enabled = true;
        collision.type = 0;
        collision.planes[0] = PPtr<Transform>(floor->GetTransform());
        collision.planes[1] = PPtr<Transform>(wall->GetTransform());
        collision.bounce = kBounce;
        collision.dampen = kDampen;
        collision.energyLossOnCollision = kEnergyLoss;
        collision.collisionMessages = false;
        collision.PreparePlanes(system->GetSettings(), system->GetState());
    }
    void Update() { system->GetCollisionModule().Update(*system, system->GetParticles(), 0, kStep); }
};

// The same update by hand: the first plane the particle is within its radius of, the contact
// along its total velocity, the mirrored and damped response, the loss and the kills.
struct HandSide
{
    ParticleStore store;
    std::vector<CollisionPlane> planes;
    float radius = 0.0f, killSpeedSquared = 0.0f;

    void Update()
    {
        const float keep = 1.0f - kDampen, lose = 1.0f - kBounce;
        size_t count = store.Count();
        for (size_t i = 0; i < count;)
        {
            const Vector3f x = store.position[i];
            const Vector3f v = store.velocity[i] + store.animatedVelocity[i];
            const CollisionPlane* hit = nullptr;
            for (const CollisionPlane& plane : planes)
                if (Dot(plane.normal, x) + plane.distance <= radius)
                {
                    hit = &plane;
                    break;
                }
            if (hit == nullptr)
            {
                ++i;
                continue;
            }
            const Vector3f n = hit->normal;
            const float s = Dot(n, x) + hit->distance;
            const float q = Dot(n, v);
            if (s > radius || q == 0.0f)
            {
                ++i;
                continue;
            }
            const Vector3f contact = x + v * (-(s - radius) / q);
            const Vector3f e = x - contact;
            const Vector3f damped = (e - n * (2.0f * Dot(e, n))) * keep;
            store.position[i] = contact + damped - n * (lose * Dot(damped, n));
            const Vector3f w = (v - n * (2.0f * Dot(v, n))) * keep;
            store.velocity[i] = (w - n * (lose * Dot(w, n))) - store.animatedVelocity[i];
            store.lifetime[i] -= store.startLifetime[i] * kEnergyLoss;
            if (store.lifetime[i] < 0.0f ||
                SqrMagnitude(store.velocity[i] + store.animatedVelocity[i]) < killSpeedSquared)
            {
                const size_t last = --count;
                store.position[i] = store.position[last];
                store.velocity[i] = store.velocity[last];
                store.animatedVelocity[i] = store.animatedVelocity[last];
                store.rotation[i] = store.rotation[last];
                store.size[i] = store.size[last];
                store.color[i] = store.color[last];
                store.randomSeed[i] = store.randomSeed[last];
                store.lifetime[i] = store.lifetime[last];
                store.startLifetime[i] = store.startLifetime[last];
                continue;
            }
            ++i;
        }
        store.Resize(count);
    }
};

ParticleStore* s_Input = nullptr;
EngineSide* s_Engine = nullptr;
HandSide* s_Hand = nullptr;

template <class Side>
void Timed(benchmark::State& state, Side& side, ParticleStore& store)
{
    for (auto _ : state)
    {
        CopyStore(store, *s_Input);
        const double begin = bench::ThreadCpuSeconds();
        side.Update();
        state.SetIterationTime(bench::ThreadCpuSeconds() - begin);
    }
    state.counters["survivors"] = static_cast<double>(store.Count());
}

void BM_Engine(benchmark::State& state)
{
    Timed(state, *s_Engine, s_Engine->system->GetParticles());
}

void BM_HandWritten(benchmark::State& state)
{
    Timed(state, *s_Hand, s_Hand->store);
}

template <class T>
bool SameArray(const dynamic_array<T>& a, const dynamic_array<T>& b, size_t n)
{
    return bench::SameBytes(a.data(), b.data(), n);
}

bool SameStores(const ParticleStore& a, const ParticleStore& b)
{
    const size_t n = a.Count();
    return n == b.Count() && SameArray(a.position, b.position, n) && SameArray(a.velocity, b.velocity, n) &&
           SameArray(a.animatedVelocity, b.animatedVelocity, n) && SameArray(a.rotation, b.rotation, n) &&
           SameArray(a.size, b.size, n) && SameArray(a.color, b.color, n) && SameArray(a.randomSeed, b.randomSeed, n) &&
           SameArray(a.lifetime, b.lifetime, n) && SameArray(a.startLifetime, b.startLifetime, n);
}
} // namespace

BENCHMARK(BM_Engine)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_HandWritten)->Unit(benchmark::kMicrosecond)->UseManualTime();

int main(int argc, char** argv)
{
    bench::StartEngine();
    s_Input = new ParticleStore();
    FillInput(*s_Input);
    s_Engine = new EngineSide();
    s_Hand = new HandSide();
    const CollisionModule& collision = s_Engine->system->GetCollisionModule();
    s_Hand->planes = s_Engine->system->GetState().collisionPlanes;
    s_Hand->radius = collision.particleRadius;
    s_Hand->killSpeedSquared = collision.minKillSpeed * collision.minKillSpeed;
    if (s_Hand->planes.size() != 2)
    {
        std::fprintf(stderr, "the two planes were not prepared (%zu)\n", s_Hand->planes.size());
        return 1;
    }
    size_t colliding = 0;
    for (size_t i = 0; i < kParticles; ++i)
        for (const CollisionPlane& plane : s_Hand->planes)
            if (Dot(plane.normal, s_Input->position[i]) + plane.distance <= s_Hand->radius)
            {
                ++colliding;
                break;
            }
    CopyStore(s_Engine->system->GetParticles(), *s_Input);
    CopyStore(s_Hand->store, *s_Input);
    s_Engine->Update();
    s_Hand->Update();
    if (!SameStores(s_Engine->system->GetParticles(), s_Hand->store))
    {
        std::fprintf(stderr, "the engine and the hand-written update leave different stores (%zu and %zu particles)\n",
                     s_Engine->system->GetParticles().Count(), s_Hand->store.Count());
        return 1;
    }
    std::printf("%zu of %zu particles within a plane's reach; %zu survive one update\n", colliding, kParticles,
                s_Hand->store.Count());
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_Engine/manual_time", "BM_HandWritten/manual_time", 1.3}});
}
