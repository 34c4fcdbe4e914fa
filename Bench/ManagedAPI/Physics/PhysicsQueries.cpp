// What scripts pay for a 3-D physics query. C#: 10,000 Physics.Raycast calls (hit form, mask -5)
// over the physics kit benchmark's 500 bodies (boxes and spheres, kinematic, not stepped) on a
// ground box; against the same shapes at the same places in a plain Bullet collision world, asked
// with btCollisionWorld::rayTest and a closest-hit callback (the convex ray test over the library's
// rounded boxes, the nearest of its ray tests to the true faces the kit's rays meet). Likewise,
// over 1,000 points or rays: OverlapSphere against contactTest with a sphere (boxes with the
// library's margin, as the kit's overlaps), SphereCastAll against convexSweepTest with a callback
// that keeps every hit, and CapsuleCast against convexSweepTest with a closest-hit callback (boxes
// without margin, as the kit's sweeps meet them). Kit/ is the physics kit's own closest-hit ray
// from C++, which splits the managed ray's cost into the kit's and the rest. Before timing, both
// sides' ray distances are compared ray by ray and with the closed forms of the scene's shapes,
// the hit counts of the other queries are printed side by side, and each sweep's hit distances are
// compared, nearest first, with the other side's and (sphere casts) with the closed forms.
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
// The body count is also built into the layout of MakeBodies, which places bodies in groups of
// three: 500 bodies fill cells 0 to 166, in 13 rows of up to 13.
constexpr int kBodies = 500;
constexpr int kRays = 10000;
// The sweeps have no inputs of their own. They take the first kPoints entries of s_Rays, so this
// must not exceed kRays.
constexpr int kPoints = 1000;
// Length of rays and sweeps alike. Directions are unit vectors, so a Bullet hit fraction times
// this length is a distance: 0.19 gives 19.
constexpr float kRayLength = 100.0F;

struct Body
{
    // False means a sphere. The scripts get this as a float, 0 for a box and 1 for a sphere.
    bool box;
    float x, y, z;
};

// The kit benchmark's start: a third of the bodies on the ground, two thirds stacked above.
std::vector<Body> MakeBodies()
{
    std::vector<Body> bodies;
    for (int i = 0; i < kBodies; ++i)
    {
        // Three bodies in a row share a cell of a grid 13 wide. Body 40 has cell 13, so x = -8 and
        // z = -6.7; as 40 % 3 is 1 it is shifted to x = -7.8, z = -6.8, and lifted to 2 + 5 * 0.4
        // = 4.
        const int cell = i / 3;
        const float x = static_cast<float>(cell % 13) * 1.3F - 8.0F;
        const float z = static_cast<float>(cell / 13) * 1.3F - 8.0F;
        // At height 0.5 a box or sphere of half-size 0.5 just rests on the ground, whose top is at
        // 0. The later branches replace the position but pass body.box on, so the shape still
        // alternates with i.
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
    // The direction must have unit length: the sphere case of ClosedFormHits leaves out its
    // squared length, and distances are taken as fraction times kRayLength.
    btVector3 origin, direction;
};

// Filled once by main, before either side is asked, and only read afterwards. The same values go
// to the scripts as floats.
std::vector<BenchRay> s_Rays;
std::vector<btVector3> s_Centres;

// The plain Bullet side.
struct BulletWorld
{
    // Members are built in the order they are declared, and each of these takes pointers to
    // earlier ones: the dispatcher needs the configuration, and the world needs all three above
    // it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    // Bullet takes half sizes. Centred at y = -0.5, the ground has its top face at 0. The same
    // sizes are repeated as numbers in ClosedFormHits and must change together with these.
    btBoxShape ground{btVector3(20, 0.5F, 20)};
    btBoxShape box{btVector3(0.5F, 0.5F, 0.5F)};
    btSphereShape sphere{0.5F};
    // CompareSweeps passes this radius, 0.3, to ClosedFormHits as a literal, so a change here
    // needs one there.
    btSphereShape castSphere{0.3F};
    // Radius, then the distance between the centres of the end spheres: the capsule is 0.5 + 2 *
    // 0.25 = 1 long, along x.
    btCapsuleShapeX castCapsule{0.25F, 0.5F};
    btSphereShape overlapSphere{1.0F};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    // Boxes at their true faces, as the kit's rays and sweeps meet them, or with the library's
    // rounded margin, as its overlaps do (the library keeps a box's size as its margin changes).
    explicit BulletWorld(bool trueFaces)
    {
        // The shapes are shared by the objects of this world, so setting the margin once, before
        // the first Add, covers them all.
        if (trueFaces)
        {
            ground.setMargin(0.0F);
            box.setMargin(0.0F);
        }
    }

    // Places one unrotated object. The shape is kept by reference and shared, so it must belong to
    // this world rather than be a temporary.
    void Add(btCollisionShape& shape, const btVector3& position, int flags)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), position));
        object->setCollisionFlags(flags);
        // The broadphase entry is made from the object's shape and transform, so both are set
        // first. The world stores the bare pointer; moving the unique_ptr below leaves the object
        // at the same address.
        world.addCollisionObject(object.get());
        objects.push_back(std::move(object));
    }
};

// The world with true faces, asked by the sphere and capsule sweeps.
std::unique_ptr<BulletWorld> s_Bullet;
// The world with rounded boxes, asked by the rays and the overlaps.
std::unique_ptr<BulletWorld> s_BulletRounded;

using IntThunk = int (*)(MonoObject**);
// Set by main before the comparisons and benchmarks. Each thunk makes a whole batch of queries in
// one call and returns how many hits it found.
IntThunk s_Raycasts = nullptr;
IntThunk s_Overlaps = nullptr;
IntThunk s_SphereCastAlls = nullptr;
IntThunk s_CapsuleCasts = nullptr;

MonoMethod* ScriptMethod(const char* name, int arguments)
{
    return PhysicsBench::ScriptMethodOf("QueryScripts", name, arguments);
}

// Only for methods without parameters that return an int: the thunk's one argument is then the
// exception it reports. A missing method ends the program inside ScriptMethod.
IntThunk Thunk(const char* name)
{
    return reinterpret_cast<IntThunk>(mono_method_get_unmanaged_thunk(ScriptMethod(name, 0)));
}

// Copies the values into a new managed float array, in the current domain, which must therefore
// exist already.
MonoArray* FloatArray(const std::vector<float>& values)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_single_class(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        mono_array_set(array, float, i, values[i]);
    return array;
}

// The distances at which a sphere of the radius (0 for a ray) moved along the ray meets the scene's
// true surfaces (axis-aligned boxes and spheres, the ground), nearest first, in closed form: a box
// grown by the radius has its edges rounded by it.
std::vector<double> ClosedFormHits(const BenchRay& ray, double radius, const std::vector<Body>& bodies)
{
    // Holds at most one distance per shape, the first contact, as the sweeps report it. The
    // results assume a start outside the shapes, which main's origins at height 20 give.
    std::vector<double> hits;
    const double o[3] = {ray.origin.x(), ray.origin.y(), ray.origin.z()};
    const double d[3] = {ray.direction.x(), ray.direction.y(), ray.direction.z()};
    // Cuts the ray with the three pairs of faces and keeps the stretch inside all of them; -1 is a
    // miss. Straight down from y = 20 onto the ground, the y faces give 21 and 20, so enter is 20
    // and leave 21. As enter starts at 0, a box behind the origin has leave below it and is
    // missed.
    auto slab = [&](const double c[3], const double h[3]) {
        double enter = 0.0, leave = 1e300;
        for (int axis = 0; axis < 3; ++axis)
        {
            // A ray parallel to these faces has no crossing to divide for: it either lies between
            // them for its whole length or misses the box.
            if (d[axis] == 0.0)
            {
                if (std::fabs(o[axis] - c[axis]) > h[axis])
                    return -1.0;
                continue;
            }
            const double t0 = (c[axis] - h[axis] - o[axis]) / d[axis], t1 = (c[axis] + h[axis] - o[axis]) / d[axis];
            enter = std::max(enter, std::min(t0, t1));
            leave = std::min(leave, std::max(t0, t1));
        }
        return enter <= leave ? enter : -1.0;
    };
    // The nearer root of the quadratic, whose leading term is 1 for a unit direction. Straight
    // down from y = 20 onto a sphere of radius 0.5 at y = 0.5: b = -19.5, disc = 0.25, so t = 19.5
    // - 0.5 = 19, at its top. The result may be negative, which both keep functions drop.
    auto sphere = [&](const double c[3], double r) {
        const double m[3] = {o[0] - c[0], o[1] - c[1], o[2] - c[2]};
        const double b = m[0] * d[0] + m[1] * d[1] + m[2] * d[2];
        const double disc = b * b - (m[0] * m[0] + m[1] * m[1] + m[2] * m[2] - r * r);
        return disc >= 0.0 ? -b - std::sqrt(disc) : -1.0;
    };
    // An edge from c - e to c + e, e along one axis, as a cylinder of the radius between its ends.
    auto edge = [&](const double c[3], int axis, double e) {
        // The two axes across the edge; the cylinder is solved as a circle in their plane.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const double ou = o[u] - c[u], ov = o[v] - c[v];
        // Only part of the direction lies in that plane, so its squared length is below 1 for most
        // rays and stays in the quadratic, unlike in the sphere case. Zero means the ray runs
        // along the edge, where the corner spheres give the contact.
        const double a = d[u] * d[u] + d[v] * d[v];
        if (a == 0.0)
            return -1.0;
        const double b = ou * d[u] + ov * d[v];
        const double disc = b * b - a * (ou * ou + ov * ov - radius * radius);
        if (disc < 0.0)
            return -1.0;
        const double t = (-b - std::sqrt(disc)) / a;
        // The cylinder is endless, so a hit counts only between the edge's ends. Past them the
        // corner spheres take over.
        return std::fabs(o[axis] + t * d[axis] - c[axis]) <= e ? t : -1.0;
    };
    // The grown box is the union of three boxes, each longer along one axis, cylinders on the
    // edges and spheres on the corners; the first contact is the smallest distance to any part. A
    // 0.3 sphere dropped from y = 20 on the middle of a box at y = 0.5 meets the part grown in y,
    // with its top at 1.3, at 18.7.
    auto box = [&](const double c[3], const double h[3]) {
        double best = -1.0;
        auto keep = [&best](double t) {
            // A negative best means nothing was met yet, so it must not win the comparison.
            if (t >= 0.0 && (best < 0.0 || t < best))
                best = t;
        };
        for (int axis = 0; axis < 3; ++axis)
        {
            double grown[3] = {h[0], h[1], h[2]};
            grown[axis] += radius;
            keep(slab(c, grown));
            // For a ray nothing is rounded, and the slab alone is the box.
            if (radius == 0.0)
                continue;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (double su : {-1.0, 1.0})
                for (double sv : {-1.0, 1.0})
                {
                    // The edge along this axis through one of the four corners of the box's
                    // cross-section. Each corner sphere comes up once for each axis, which changes
                    // nothing as only the smallest distance is kept.
                    double at[3] = {c[0], c[1], c[2]};
                    at[u] += su * h[u];
                    at[v] += sv * h[v];
                    keep(edge(at, axis, h[axis]));
                    for (double sa : {-1.0, 1.0})
                    {
                        double corner[3] = {at[0], at[1], at[2]};
                        corner[axis] += sa * h[axis];
                        keep(sphere(corner, radius));
                    }
                }
        }
        return best;
    };
    // Drops misses, marked -1, and contacts beyond the length that the queries cover.
    auto keep = [&hits](double t) {
        if (t >= 0.0 && t <= kRayLength)
            hits.push_back(t);
    };
    const double groundCentre[3] = {0, -0.5, 0}, groundHalf[3] = {20, 0.5, 20}, half[3] = {0.5, 0.5, 0.5};
    keep(box(groundCentre, groundHalf));
    for (const Body& body : bodies)
    {
        const double c[3] = {body.x, body.y, body.z};
        // A sphere moved against a sphere is a ray against one of the summed radius: 0.5 + 0.3 =
        // 0.8 for the sphere casts.
        keep(body.box ? box(c, half) : sphere(c, 0.5 + radius));
    }
    // Callers rely on the order: main takes the first entry as the ray's hit, and CompareSweeps
    // pairs hits by index.
    std::sort(hits.begin(), hits.end());
    return hits;
}

// Gives -1 for a miss, so that callers can tell hit from miss by the sign alone.
float BulletRayDistance(const BenchRay& ray)
{
    const btVector3 to = ray.origin + ray.direction * kRayLength;
    btCollisionWorld::ClosestRayResultCallback result(ray.origin, to);
    // The library's convex ray test over its rounded boxes: of its ray tests the nearest to the
    // true faces (its default test, and either test over boxes without margin, stray further).
    result.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    s_BulletRounded->world.rayTest(ray.origin, to, result);
    return result.hasHit() ? result.m_closestHitFraction * kRayLength : -1.0F;
}

struct AllHits : btCollisionWorld::ConvexResultCallback
{
    int hits = 0;
    // Left null in the timed runs, which only count. When set, it receives fractions in the order
    // the world reports them, not by distance.
    std::vector<float>* fractions = nullptr;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override
    {
        ++hits;
        if (fractions != nullptr)
            fractions->push_back(result.m_hitFraction);
        // The sweep is cut to the fraction returned here. The member keeps its starting value of
        // 1, so no hit shortens the sweep and farther shapes are still reported. Returning the
        // hit's own fraction would lose them.
        return m_closestHitFraction;
    }
};

struct DistinctContacts : btCollisionWorld::ContactResultCallback
{
    // contactTest reports contact points, and one object may give several. The set counts each
    // object once, as an overlap query does.
    std::set<const btCollisionObject*> found;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int) override
    {
        // A positive distance is a gap between the shapes; only touching or overlapping ones
        // count.
        if (point.getDistance() <= 0.0F)
            found.insert(other->getCollisionObject());
        return 0;
    }
};

int BulletOverlap(const btVector3& centre)
{
    // The probe is not added to the world, so it cannot find itself and leaves the scene as it
    // was.
    btCollisionObject probe;
    // The shape comes from the other world, while the test runs in the rounded one. That makes no
    // difference, as the margin setting touches only boxes and the ground.
    probe.setCollisionShape(&s_Bullet->overlapSphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
    DistinctContacts contacts;
    s_BulletRounded->world.contactTest(&probe, contacts);
    return static_cast<int>(contacts.found.size());
}

// Returns the number of shapes hit, the ground included.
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
    // Both transforms are unrotated, so the capsule keeps its axis along x whatever the direction
    // of the sweep.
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
void CompareSweeps(const std::vector<Body>& bodies)
{
    // The sphere array is packed: for each ray a count, then that many distances. The capsule
    // array has one distance for each ray, negative for a miss.
    MonoObject* exception = nullptr;
    auto* sphere = reinterpret_cast<MonoArray*>(
        mono_runtime_invoke(ScriptMethod("SphereCastDistances", 0), nullptr, nullptr, &exception));
    auto* capsule = reinterpret_cast<MonoArray*>(
        mono_runtime_invoke(ScriptMethod("CapsuleCastDistances", 0), nullptr, nullptr, &exception));
    // Nothing is compared then, but the program goes on to the benchmarks.
    if (exception != nullptr || sphere == nullptr || capsule == nullptr)
    {
        std::printf("the managed sweeps could not be read\n");
        return;
    }
    // The units differ: sphereCounts, kitOff and bulletOff count rays, while sphereApart counts
    // single hits.
    int sphereCounts = 0, sphereApart = 0, capsuleDiffer = 0, capsuleApart = 0, kitOff = 0, bulletOff = 0;
    float sphereLargest = 0.0F, capsuleLargest = 0.0F;
    // Read position in the packed array, carried from ray to ray. With 2, 18.7, 19.9, 1, 19.7 the
    // first ray takes three values and the second starts at the 1.
    size_t at = 0;
    for (int i = 0; i < kPoints; ++i)
    {
        std::vector<float> fractions;
        BulletSphereCastAll(s_Rays[static_cast<size_t>(i)], &fractions);
        // AllHits collects in no order of distance, and the pairing below goes by index.
        std::sort(fractions.begin(), fractions.end());
        const std::vector<double> exact = ClosedFormHits(s_Rays[static_cast<size_t>(i)], 0.3, bodies);
        const int count = static_cast<int>(mono_array_get(sphere, float, at++));
        if (count != static_cast<int>(fractions.size()))
            ++sphereCounts;
        // A different count already fails the ray, so the loops below need only compare the hits
        // both lists have.
        bool kitMatches = count == static_cast<int>(exact.size());
        bool bulletMatches = fractions.size() == exact.size();
        // Runs over all of the kit's hits even when the other lists are shorter, because each read
        // moves the position on; stopping early would take a distance for the next ray's count.
        for (int h = 0; h < count; ++h)
        {
            const float kit = mono_array_get(sphere, float, at++);
            if (h < static_cast<int>(exact.size()))
                kitMatches = kitMatches && std::fabs(kit - exact[static_cast<size_t>(h)]) <= 1e-3;
            if (h < static_cast<int>(fractions.size()))
            {
                // Hits are paired by rank. If one side lacks a hit, the later ones are paired with
                // the wrong partners, so one missing shape can add several to sphereApart.
                const float difference = std::fabs(kit - fractions[static_cast<size_t>(h)] * kRayLength);
                sphereApart += difference > 1e-3F ? 1 : 0;
                sphereLargest = std::max(sphereLargest, difference);
            }
        }
        for (size_t h = 0; h < fractions.size() && h < exact.size(); ++h)
            bulletMatches = bulletMatches && std::fabs(fractions[h] * kRayLength - exact[h]) <= 1e-3;
        kitOff += kitMatches ? 0 : 1;
        bulletOff += bulletMatches ? 0 : 1;
        float bullet = -1.0F;
        BulletCapsuleCast(s_Rays[static_cast<size_t>(i)], &bullet);
        const float kit = mono_array_get(capsule, float, static_cast<size_t>(i));
        // The signs are compared first, so a hit against a miss counts as a difference in hitting
        // and does not distort the largest distance. Two misses agree.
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
    std::printf("sphere casts against the closed forms: kit %d, Bullet %d of %d not all hits within 0.001\n", kitOff,
                bulletOff, kPoints);
}

// One thunk call makes the whole batch, so an iteration pays for entering managed code once and
// for the given number of queries.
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
    // The hits of the last iteration, shown so that a benchmark can be checked against its
    // counterpart on the other side.
    state.counters["found"] = found;
    // Counts single queries: 20 iterations of the raycasts are 200,000 items.
    state.SetItemsProcessed(state.iterations() * calls);
}

void ManagedRaycast(benchmark::State& state) { Managed(state, s_Raycasts, kRays); }
void ManagedOverlapSphere(benchmark::State& state) { Managed(state, s_Overlaps, kPoints); }
void ManagedSphereCastAll(benchmark::State& state) { Managed(state, s_SphereCastAlls, kPoints); }
void ManagedCapsuleCast(benchmark::State& state) { Managed(state, s_CapsuleCasts, kPoints); }

// The C++ counterpart of Managed, with the same counter and item count. The query is a template
// parameter, so the call to the lambda can be inlined and adds no indirect call.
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
    // Walks the first kPoints rays by index, since s_Rays holds ten times as many.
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
    // The scene that the scripts' Prepare call filled with bodies, fetched once, outside the timed
    // loop.
    PhysicsKit::Scene* scene = GetDynamicsScene();
    Repeat(state, kRays, [scene] {
        int hits = 0;
        PhysicsKit::RaycastHit hit;
        for (const BenchRay& ray : s_Rays)
        {
            const Vector3f origin(ray.origin.x(), ray.origin.y(), ray.origin.z());
            const Vector3f direction(ray.direction.x(), ray.direction.y(), ray.direction.z());
            // 0xFFFFFFFB is -5 as a signed number, all bits but bit 2: the mask of the managed
            // rays, so both consider the same layers.
            hits += scene->RaycastClosestShape(origin, direction, PhysicsKit::kAllShapes, hit, 0xFFFFFFFBu, kRayLength) != nullptr;
        }
        return hits;
    });
}

// The query counts in these names are plain text and do not follow kRays and kPoints.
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

// Makes the inputs once, hands the same values to the scripts and both Bullet worlds, compares the
// answers, then runs the benchmarks. The comparisons only print: differing results neither stop
// the run nor change the exit code.
int main(int argc, char** argv)
{
    // Comes first, as the arrays, script methods and thunks below need the running runtime.
    PhysicsBench::StartManagedPhysics();

    const std::vector<Body> bodies = MakeBodies();
    // The seed is fixed and one generator serves rays and centres in turn, so changing kRays also
    // changes the centres.
    std::mt19937 random(49);
    std::uniform_real_distribution<float> across(-10.0F, 10.0F);
    std::uniform_real_distribution<float> tilt(-0.2F, 0.2F);
    std::uniform_real_distribution<float> height(0.0F, 6.0F);
    std::vector<float> bodyValues, rayValues, centreValues;
    for (const Body& body : bodies)
        bodyValues.insert(bodyValues.end(), {body.x, body.y, body.z, body.box ? 0.0F : 1.0F});
    for (int i = 0; i < kRays; ++i)
    {
        // Height 20 is above the whole scene, whose highest top is 5 + 4 * 0.5 + 0.5 = 7.5, so no
        // query starts inside a shape.
        const btVector3 origin(across(random), 20.0F, across(random));
        // The slope is at most 0.2 on each axis, so over the 20 units down to the ground a ray
        // drifts by at most 4 and ends within 14 of the centre. The ground reaches 20, so each ray
        // has something to hit.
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

    // The order is that of Prepare's parameters, with 4 floats per body, 6 per ray and 3 per
    // centre. Arrays are references, so their pointers are passed directly.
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
        // Bodies are flagged kinematic, like those on the managed side, and the ground static. The
        // cast gives both arms of the choice one type, since the shapes differ in class.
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
        // As in CompareSweeps, hit against miss is counted apart from distance, so the -1 of a
        // miss does not enter the largest difference.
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
    int kitOff = 0, bulletOff = 0;
    for (size_t i = 0; i < s_Rays.size(); ++i)
    {
        // This list hides the outer hits, the count of managed hits that is printed further down.
        const std::vector<double> hits = ClosedFormHits(s_Rays[i], 0.0, bodies);
        const double exact = hits.empty() ? -1.0 : hits[0];
        const float managed = mono_array_get(distances, float, i);
        const float bullet = BulletRayDistance(s_Rays[i]);
        // With a miss on both sides the two values are -1, so the difference is 0 and the ray
        // counts as matching.
        kitOff += ((managed >= 0.0F) != (exact >= 0.0) || std::fabs(managed - exact) > 1e-3) ? 1 : 0;
        bulletOff += ((bullet >= 0.0F) != (exact >= 0.0) || std::fabs(bullet - exact) > 1e-3) ? 1 : 0;
    }
    std::printf("rays against the closed forms: kit %d, Bullet %d of %d off by more than 0.001\n", kitOff, bulletOff,
                kRays);
    CompareSweeps(bodies);
    // If no distance differs, worst is still 0 and the line shows the first ray.
    std::printf("rays: %d of %d hit; %d differ in hitting, %d by more than 0.001 in distance; largest difference "
                "%.6f (ray %zu: kit %.4f, Bullet %.4f)\n",
                hits, kRays, differ, apart, static_cast<double>(largest), worst,
                static_cast<double>(mono_array_get(distances, float, worst)),
                static_cast<double>(BulletRayDistance(s_Rays[worst])));
    // One thunk call returns the total of a whole batch, which the loop below adds up query by
    // query for Bullet.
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

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
