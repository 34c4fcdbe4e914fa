// What scripts pay for a 2-D ray cast. C#: 10,000 Physics2D.Raycast calls (first-hit form,
// distance 100, mask -5) over the step benchmark's 500 bodies, kinematic and not stepped, on a ground
// box; against 10,000 b2World::RayCast calls with a nearest-hit callback (each report clips the
// ray) on the same world: the engine's own, which the scripts built. Before timing, both sides'
// hit distances are compared ray by ray: the same rays must hit, within 0.01.
//
// A third row asks a world built directly on Box2D with the same shapes at the same places, each
// fixture made once. Its broad-phase tree is not the engine's (the scripts' colliders are built as
// they are added and again when their size is set, and the tree depends on that history), so it is
// not the same world; it shows what that history costs the ray casts.
//
//   BenchPhysics2DQueries --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
//
// Run pinned to one core on a loaded machine: taskset -c N.

#include "Bench/Runtime/Physics2D/BodyRows2D.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <box2d/box2d.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kBodies = 500;
constexpr int kRays = 10000;
constexpr float kRayLength = 100.0F;

struct BenchRay
{
    b2Vec2 origin, direction;
};

std::vector<BenchRay> s_Rays;

struct Box2DWorld
{
    b2World world{b2Vec2(0.0F, -9.81F)};
};

// Built directly on Box2D, each fixture made once.
std::unique_ptr<Box2DWorld> s_Fresh;

class NearestHit : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float fraction) override
    {
        m_Fraction = fraction;
        m_Hit = true;
        return fraction;
    }
    bool m_Hit = false;
    float m_Fraction = 1.0F;
};

float Box2DRayDistance(b2World& world, const BenchRay& ray)
{
    NearestHit nearest;
    world.RayCast(&nearest, ray.origin, ray.origin + kRayLength * ray.direction);
    return nearest.m_Hit ? nearest.m_Fraction * kRayLength : -1.0F;
}

using IntThunk = int (*)(MonoObject**);
IntThunk s_Raycasts = nullptr;

MonoMethod* ScriptMethod(const char* name, int arguments)
{
    MonoClass* klass =
        mono_class_from_name(FindLoadedImage("Physics2DBenchScripts.dll"), "Physics2DBench", "Query2DScripts");
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, arguments) : nullptr;
    if (method == nullptr)
    {
        std::fprintf(stderr, "Physics2DBench.Query2DScripts.%s is missing\n", name);
        std::exit(1);
    }
    return method;
}

MonoArray* FloatArray(const std::vector<float>& values)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_single_class(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        mono_array_set(array, float, i, values[i]);
    return array;
}

void ManagedRaycast(benchmark::State& state)
{
    int found = 0;
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        found = s_Raycasts(&exception);
        if (exception != nullptr)
        {
            state.SkipWithError("the managed side threw");
            return;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
    state.SetItemsProcessed(state.iterations() * kRays);
}

void Box2DRaycast(benchmark::State& state, b2World* (*world)())
{
    int found = 0;
    for (auto _ : state)
    {
        found = 0;
        for (const BenchRay& ray : s_Rays)
            found += Box2DRayDistance(*world(), ray) >= 0.0F ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
    state.SetItemsProcessed(state.iterations() * kRays);
}

b2World* FreshWorld()
{
    return &s_Fresh->world;
}

BENCHMARK(ManagedRaycast)->Name("Managed/Raycast2D10000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Box2DRaycast, SameWorld, GetPhysics2DWorld)
    ->Name("Box2D/RayCastNearest10000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Box2DRaycast, FreshWorld, FreshWorld)
    ->Name("Box2D/FreshWorldRayCastNearest10000")
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "", "Physics2DBenchScripts.dll"});
    if (GetPhysics2DSettings() == nullptr)
    {
        auto* settings = CreateObjectFromCode<Physics2DSettings>();
        ManagerTable::SetManager(kPhysics2DSettingsSlot, settings);
        settings->Reset();
        settings->AwakeAfterLoad(kAwakeDefault);
    }

    const std::vector<StartBody2D> bodies = MakeBodyRows2D(kBodies);
    std::mt19937 random(50);
    std::uniform_real_distribution<float> across(-30.0F, 30.0F);
    std::uniform_real_distribution<float> tilt(-0.3F, 0.3F);
    std::vector<float> bodyValues, rayValues;
    for (const StartBody2D& body : bodies)
        bodyValues.insert(bodyValues.end(), {body.x, body.y, body.box ? 0.0F : 1.0F});
    for (int i = 0; i < kRays; ++i)
    {
        b2Vec2 direction(tilt(random), -1.0F);
        direction.Normalize();
        const BenchRay ray{b2Vec2(across(random), 12.0F), direction};
        s_Rays.push_back(ray);
        rayValues.insert(rayValues.end(), {ray.origin.x, ray.origin.y, ray.direction.x, ray.direction.y});
    }

    void* arguments[] = {FloatArray(bodyValues), FloatArray(rayValues)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(ScriptMethod("Prepare", 2), nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        std::fprintf(stderr, "the managed scene could not be made\n");
        return 1;
    }
    s_Raycasts = reinterpret_cast<IntThunk>(mono_method_get_unmanaged_thunk(ScriptMethod("Raycasts", 0)));

    s_Fresh = std::make_unique<Box2DWorld>();
    {
        b2BodyDef def;
        b2Body* ground = s_Fresh->world.CreateBody(&def);
        b2PolygonShape floor;
        floor.SetAsBox(30.0F, 0.5F, b2Vec2(0.0F, -1.0F), 0.0F);
        ground->CreateFixture(&floor, 0.0F);
    }
    for (const StartBody2D& body : bodies)
    {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position.Set(body.x, body.y);
        b2Body* made = s_Fresh->world.CreateBody(&def);
        if (body.box)
        {
            b2PolygonShape box;
            box.SetAsBox(0.4F, 0.3F);
            made->CreateFixture(&box, 1.0F);
        }
        else
        {
            b2CircleShape circle;
            circle.m_radius = 0.35F;
            made->CreateFixture(&circle, 1.0F);
        }
    }

    // The scripts' casts and Box2D's on both worlds find the same hits, ray by ray.
    MonoObject* distancesObject = mono_runtime_invoke(ScriptMethod("RayDistances", 0), nullptr, nullptr, &exception);
    auto* distances = reinterpret_cast<MonoArray*>(distancesObject);
    for (b2World* (*world)() : {GetPhysics2DWorld, FreshWorld})
    {
        int hits = 0, differ = 0, apart = 0;
        float largest = 0.0F;
        for (size_t i = 0; i < s_Rays.size(); ++i)
        {
            const float managed = mono_array_get(distances, float, i);
            const float box2d = Box2DRayDistance(*world(), s_Rays[i]);
            hits += managed >= 0.0F ? 1 : 0;
            if ((managed >= 0.0F) != (box2d >= 0.0F))
                ++differ;
            else if (managed >= 0.0F)
            {
                const float difference = std::fabs(managed - box2d);
                apart += difference > 1e-4F ? 1 : 0;
                largest = std::max(largest, difference);
            }
        }
        std::printf("rays against the %s world: %d of %d hit; %d differ in hitting, %d by more than 0.0001 in "
                    "distance; largest difference %.6f\n",
                    world == FreshWorld ? "fresh" : "same", hits, kRays, differ, apart, static_cast<double>(largest));
        // The engine normalises the direction once more, so a ray that grazes a circle may meet it
        // a little apart; a ray that hits on one side only, or far apart, is a fault.
        if (differ != 0 || largest > 0.01F)
            return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
