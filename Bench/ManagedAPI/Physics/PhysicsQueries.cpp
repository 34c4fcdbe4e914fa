// What scripts pay for a 3-D physics query. C#: 10,000 Physics.Raycast calls (hit form, mask -5)
// over the physics kit benchmark's 500 bodies (boxes and spheres, kinematic, not stepped) on a
// ground box; against the same shapes at the same places in a plain Bullet collision world, asked
// with btCollisionWorld::rayTest and a closest-hit callback (its boxes without the library's
// margin, as the kit's rays and sweeps meet boxes at their true faces). Likewise, over 1,000
// points or rays:
// OverlapSphere against contactTest with a sphere, SphereCastAll against convexSweepTest with a
// callback that keeps every hit, and CapsuleCast against convexSweepTest with a closest-hit
// callback. Kit/ is the physics kit's own closest-hit ray from C++, which splits the managed
// ray's cost into the kit's and the rest. Before timing, both sides' ray distances are compared
// ray by ray, the hit counts of the other queries are printed side by side, and each sweep's hit
// distances are compared, nearest first.
//
//   BenchPhysicsQueries --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
//
// Run pinned to one core on a loaded machine: taskset -c N.

#include "Bench/ManagedAPI/Physics/PhysicsBenchHost.h"
#include "Classes/HostPhysicsKit.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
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
#include <set>
#include <vector>

namespace
{
constexpr int kBodies = 500;
constexpr int kRays = 10000;
constexpr int kPoints = 1000;
constexpr float kRayLength = 100.0F;

struct Body
{
    bool box;
    float x, y, z;
};

// The kit benchmark's start: a third of the bodies on the ground, two thirds stacked above.
std::vector<Body> MakeBodies()
{
    std::vector<Body> bodies;
    for (int i = 0; i < kBodies; ++i)
    {
        const int cell = i / 3;
        const float x = static_cast<float>(cell % 13) * 1.3F - 8.0F;
        const float z = static_cast<float>(cell / 13) * 1.3F - 8.0F;
        Body body{(i % 2) == 0, x, 0.5F, z};
        if (i % 3 == 1)
            body = {body.box, x + 0.2F, 2.0F + static_cast<float>(i % 7) * 0.4F, z - 0.1F};
        else if (i % 3 == 2)
            body = {body.box, x - 0.3F, 5.0F + static_cast<float>(i % 5) * 0.5F, z + 0.4F};
        bodies.push_back(body);
    }
    return bodies;
}

struct BenchRay
{
    btVector3 origin, direction;
};

std::vector<BenchRay> s_Rays;
std::vector<btVector3> s_Centres;

// The plain Bullet side.
struct BulletWorld
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    btBoxShape ground{btVector3(20, 0.5F, 20)};
    btBoxShape box{btVector3(0.5F, 0.5F, 0.5F)};
    btSphereShape sphere{0.5F};
    btSphereShape castSphere{0.3F};
    btCapsuleShapeX castCapsule{0.25F, 0.5F};
    btSphereShape overlapSphere{1.0F};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    // Boxes at their true faces, as the kit's rays and sweeps meet them, or with the library's
    // rounded margin, as its overlaps do (the library keeps a box's size as its margin changes).
    explicit BulletWorld(bool trueFaces)
    {
        if (trueFaces)
        {
            ground.setMargin(0.0F);
            box.setMargin(0.0F);
        }
    }

    void Add(btCollisionShape& shape, const btVector3& position, int flags)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        object->setCollisionFlags(flags);
        world.addCollisionObject(object.get());
        objects.push_back(std::move(object));
    }
};

std::unique_ptr<BulletWorld> s_Bullet;
std::unique_ptr<BulletWorld> s_BulletRounded;

using IntThunk = int (*)(MonoObject**);
IntThunk s_Raycasts = nullptr;
IntThunk s_Overlaps = nullptr;
IntThunk s_SphereCastAlls = nullptr;
IntThunk s_CapsuleCasts = nullptr;

MonoMethod* ScriptMethod(const char* name, int arguments)
{
    return PhysicsBench::ScriptMethodOf("QueryScripts", name, arguments);
}

IntThunk Thunk(const char* name)
{
    return reinterpret_cast<IntThunk>(mono_method_get_unmanaged_thunk(ScriptMethod(name, 0)));
}

MonoArray* FloatArray(const std::vector<float>& values)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_single_class(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        mono_array_set(array, float, i, values[i]);
    return array;
}

float BulletRayDistance(const BenchRay& ray)
{
    const btVector3 to = ray.origin + ray.direction * kRayLength;
    btCollisionWorld::ClosestRayResultCallback result(ray.origin, to);
    // The library's default convex ray test, which meets boxes without margin at their faces.
    s_Bullet->world.rayTest(ray.origin, to, result);
    return result.hasHit() ? result.m_closestHitFraction * kRayLength : -1.0F;
}

struct AllHits : btCollisionWorld::ConvexResultCallback
{
    int hits = 0;
    std::vector<float>* fractions = nullptr;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override
    {
        ++hits;
        if (fractions != nullptr)
            fractions->push_back(result.m_hitFraction);
        return m_closestHitFraction;
    }
};

struct DistinctContacts : btCollisionWorld::ContactResultCallback
{
    std::set<const btCollisionObject*> found;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int) override
    {
        if (point.getDistance() <= 0.0F)
            found.insert(other->getCollisionObject());
        return 0;
    }
};

int BulletOverlap(const btVector3& centre)
{
    btCollisionObject probe;
    probe.setCollisionShape(&s_Bullet->overlapSphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
    DistinctContacts contacts;
    s_BulletRounded->world.contactTest(&probe, contacts);
    return static_cast<int>(contacts.found.size());
}

int BulletSphereCastAll(const BenchRay& ray, std::vector<float>* fractions = nullptr)
{
    AllHits hits;
    hits.fractions = fractions;
    const btTransform from(btQuaternion::getIdentity(), ray.origin);
    const btTransform to(btQuaternion::getIdentity(), ray.origin + ray.direction * kRayLength);
    s_Bullet->world.convexSweepTest(&s_Bullet->castSphere, from, to, hits);
    return hits.hits;
}

bool BulletCapsuleCast(const BenchRay& ray, float* outDistance = nullptr)
{
    const btTransform from(btQuaternion::getIdentity(), ray.origin);
    const btTransform to(btQuaternion::getIdentity(), ray.origin + ray.direction * kRayLength);
    btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
    s_Bullet->world.convexSweepTest(&s_Bullet->castCapsule, from, to, result);
    if (outDistance != nullptr)
        *outDistance = result.hasHit() ? result.m_closestHitFraction * kRayLength : -1.0F;
    return result.hasHit();
}

// The sweeps of both sides hit alike: each sphere cast the same number of shapes at the same
// distances nearest first, each capsule cast its nearest at the same distance.
void CompareSweeps()
{
    MonoObject* exception = nullptr;
    auto* sphere = reinterpret_cast<MonoArray*>(
        mono_runtime_invoke(ScriptMethod("SphereCastDistances", 0), nullptr, nullptr, &exception));
    auto* capsule = reinterpret_cast<MonoArray*>(
        mono_runtime_invoke(ScriptMethod("CapsuleCastDistances", 0), nullptr, nullptr, &exception));
    if (exception != nullptr || sphere == nullptr || capsule == nullptr)
    {
        std::printf("the managed sweeps could not be read\n");
        return;
    }
    int sphereCounts = 0, sphereApart = 0, capsuleDiffer = 0, capsuleApart = 0;
    float sphereLargest = 0.0F, capsuleLargest = 0.0F;
    size_t at = 0;
    for (int i = 0; i < kPoints; ++i)
    {
        std::vector<float> fractions;
        BulletSphereCastAll(s_Rays[static_cast<size_t>(i)], &fractions);
        std::sort(fractions.begin(), fractions.end());
        const int count = static_cast<int>(mono_array_get(sphere, float, at++));
        if (count != static_cast<int>(fractions.size()))
            ++sphereCounts;
        for (int h = 0; h < count; ++h)
        {
            const float kit = mono_array_get(sphere, float, at++);
            if (h < static_cast<int>(fractions.size()))
            {
                const float difference = std::fabs(kit - fractions[static_cast<size_t>(h)] * kRayLength);
                sphereApart += difference > 1e-3F ? 1 : 0;
                sphereLargest = std::max(sphereLargest, difference);
            }
        }
        float bullet = -1.0F;
        BulletCapsuleCast(s_Rays[static_cast<size_t>(i)], &bullet);
        const float kit = mono_array_get(capsule, float, static_cast<size_t>(i));
        if ((kit >= 0.0F) != (bullet >= 0.0F))
            ++capsuleDiffer;
        else if (kit >= 0.0F)
        {
            capsuleApart += std::fabs(kit - bullet) > 1e-3F ? 1 : 0;
            capsuleLargest = std::max(capsuleLargest, std::fabs(kit - bullet));
        }
    }
    std::printf("sphere casts: %d of %d differ in their hit counts, %d hits by more than 0.001 in distance (largest "
                "%.6f); capsule casts: %d differ in hitting, %d by more than 0.001 (largest %.6f)\n",
                sphereCounts, kPoints, sphereApart, static_cast<double>(sphereLargest), capsuleDiffer, capsuleApart,
                static_cast<double>(capsuleLargest));
}

void Managed(benchmark::State& state, IntThunk thunk, int calls)
{
    int found = 0;
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        found = thunk(&exception);
        if (exception != nullptr)
        {
            state.SkipWithError("the managed side threw");
            return;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
    state.SetItemsProcessed(state.iterations() * calls);
}

void ManagedRaycast(benchmark::State& state) { Managed(state, s_Raycasts, kRays); }
void ManagedOverlapSphere(benchmark::State& state) { Managed(state, s_Overlaps, kPoints); }
void ManagedSphereCastAll(benchmark::State& state) { Managed(state, s_SphereCastAlls, kPoints); }
void ManagedCapsuleCast(benchmark::State& state) { Managed(state, s_CapsuleCasts, kPoints); }

template <class Query>
void Repeat(benchmark::State& state, int calls, Query query)
{
    int found = 0;
    for (auto _ : state)
    {
        found = query();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
    state.SetItemsProcessed(state.iterations() * calls);
}

void BulletRaycast(benchmark::State& state)
{
    Repeat(state, kRays, [] {
        int hits = 0;
        for (const BenchRay& ray : s_Rays)
            hits += BulletRayDistance(ray) >= 0.0F ? 1 : 0;
        return hits;
    });
}

void BulletOverlapSphere(benchmark::State& state)
{
    Repeat(state, kPoints, [] {
        int found = 0;
        for (const btVector3& centre : s_Centres)
            found += BulletOverlap(centre);
        return found;
    });
}

void BulletSphereCastAllRun(benchmark::State& state)
{
    Repeat(state, kPoints, [] {
        int found = 0;
        for (int i = 0; i < kPoints; ++i)
            found += BulletSphereCastAll(s_Rays[static_cast<size_t>(i)]);
        return found;
    });
}

void BulletCapsuleCastRun(benchmark::State& state)
{
    Repeat(state, kPoints, [] {
        int found = 0;
        for (int i = 0; i < kPoints; ++i)
            found += BulletCapsuleCast(s_Rays[static_cast<size_t>(i)]) ? 1 : 0;
        return found;
    });
}

// The kit's own closest-hit ray over the same scene, without the managed side and the binding.
void KitRaycast(benchmark::State& state)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    Repeat(state, kRays, [scene] {
        int hits = 0;
        PhysicsKit::RaycastHit hit;
        for (const BenchRay& ray : s_Rays)
        {
            const Vector3f origin(ray.origin.x(), ray.origin.y(), ray.origin.z());
            const Vector3f direction(ray.direction.x(), ray.direction.y(), ray.direction.z());
            hits += scene->RaycastClosestShape(origin, direction, PhysicsKit::kAllShapes, hit, 0xFFFFFFFBu, kRayLength) != nullptr;
        }
        return hits;
    });
}

BENCHMARK(ManagedRaycast)->Name("Managed/Raycast10000")->Unit(benchmark::kMillisecond);
BENCHMARK(KitRaycast)->Name("Kit/RaycastClosestShape10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BulletRaycast)->Name("Bullet/RayTest10000")->Unit(benchmark::kMillisecond);
BENCHMARK(ManagedOverlapSphere)->Name("Managed/OverlapSphere1000")->Unit(benchmark::kMillisecond);
BENCHMARK(BulletOverlapSphere)->Name("Bullet/ContactTestSphere1000")->Unit(benchmark::kMillisecond);
BENCHMARK(ManagedSphereCastAll)->Name("Managed/SphereCastAll1000")->Unit(benchmark::kMillisecond);
BENCHMARK(BulletSphereCastAllRun)->Name("Bullet/ConvexSweepAllHits1000")->Unit(benchmark::kMillisecond);
BENCHMARK(ManagedCapsuleCast)->Name("Managed/CapsuleCast1000")->Unit(benchmark::kMillisecond);
BENCHMARK(BulletCapsuleCastRun)->Name("Bullet/ConvexSweepClosest1000")->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    PhysicsBench::StartManagedPhysics();

    const std::vector<Body> bodies = MakeBodies();
    std::mt19937 random(49);
    std::uniform_real_distribution<float> across(-10.0F, 10.0F);
    std::uniform_real_distribution<float> tilt(-0.2F, 0.2F);
    std::uniform_real_distribution<float> height(0.0F, 6.0F);
    std::vector<float> bodyValues, rayValues, centreValues;
    for (const Body& body : bodies)
        bodyValues.insert(bodyValues.end(), {body.x, body.y, body.z, body.box ? 0.0F : 1.0F});
    for (int i = 0; i < kRays; ++i)
    {
        const btVector3 origin(across(random), 20.0F, across(random));
        const btVector3 direction = btVector3(tilt(random), -1.0F, tilt(random)).normalized();
        s_Rays.push_back({origin, direction});
        rayValues.insert(rayValues.end(), {origin.x(), origin.y(), origin.z(), direction.x(), direction.y(), direction.z()});
    }
    for (int i = 0; i < kPoints; ++i)
    {
        const btVector3 centre(across(random), height(random), across(random));
        s_Centres.push_back(centre);
        centreValues.insert(centreValues.end(), {centre.x(), centre.y(), centre.z()});
    }

    void* arguments[] = {FloatArray(bodyValues), FloatArray(rayValues), FloatArray(centreValues)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(ScriptMethod("Prepare", 3), nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        std::fprintf(stderr, "the managed scene could not be made\n");
        return 1;
    }
    s_Raycasts = Thunk("Raycasts");
    s_Overlaps = Thunk("OverlapSpheres");
    s_SphereCastAlls = Thunk("SphereCastAlls");
    s_CapsuleCasts = Thunk("CapsuleCasts");

    s_Bullet = std::make_unique<BulletWorld>(true);
    s_BulletRounded = std::make_unique<BulletWorld>(false);
    for (BulletWorld* world : {s_Bullet.get(), s_BulletRounded.get()})
    {
        world->Add(world->ground, btVector3(0, -0.5F, 0), btCollisionObject::CF_STATIC_OBJECT);
        for (const Body& body : bodies)
            world->Add(body.box ? static_cast<btCollisionShape&>(world->box) : world->sphere,
                       btVector3(body.x, body.y, body.z), btCollisionObject::CF_KINEMATIC_OBJECT);
        world->world.updateAabbs();
    }

    // Both sides find the same hits: each ray's distance, then the other queries' counts.
    MonoObject* distancesObject = mono_runtime_invoke(ScriptMethod("RayDistances", 0), nullptr, nullptr, &exception);
    auto* distances = reinterpret_cast<MonoArray*>(distancesObject);
    int hits = 0, differ = 0, apart = 0;
    size_t worst = 0;
    float largest = 0.0F;
    for (size_t i = 0; i < s_Rays.size(); ++i)
    {
        const float managed = mono_array_get(distances, float, i);
        const float bullet = BulletRayDistance(s_Rays[i]);
        hits += managed >= 0.0F ? 1 : 0;
        if ((managed >= 0.0F) != (bullet >= 0.0F))
            ++differ;
        else if (managed >= 0.0F)
        {
            const float difference = std::fabs(managed - bullet);
            apart += difference > 1e-3F ? 1 : 0;
            if (difference > largest)
            {
                largest = difference;
                worst = i;
            }
        }
    }
    std::printf("rays: %d of %d hit; %d differ in hitting, %d by more than 0.001 in distance; largest difference "
                "%.6f (ray %zu: kit %.4f, Bullet %.4f)\n",
                hits, kRays, differ, apart, static_cast<double>(largest), worst,
                static_cast<double>(mono_array_get(distances, float, worst)),
                static_cast<double>(BulletRayDistance(s_Rays[worst])));
    int overlapKit = s_Overlaps(&exception), overlapBullet = 0, sweepKit = s_SphereCastAlls(&exception),
        sweepBullet = 0, capsuleKit = s_CapsuleCasts(&exception), capsuleBullet = 0;
    for (int i = 0; i < kPoints; ++i)
    {
        overlapBullet += BulletOverlap(s_Centres[static_cast<size_t>(i)]);
        sweepBullet += BulletSphereCastAll(s_Rays[static_cast<size_t>(i)]);
        capsuleBullet += BulletCapsuleCast(s_Rays[static_cast<size_t>(i)]) ? 1 : 0;
    }
    std::printf("overlaps found %d (kit) / %d (Bullet); sphere casts hit %d / %d; capsule casts hit %d / %d\n",
                overlapKit, overlapBullet, sweepKit, sweepBullet, capsuleKit, capsuleBullet);
    CompareSweeps();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
