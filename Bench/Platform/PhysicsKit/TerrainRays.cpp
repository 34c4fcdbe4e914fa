// 10,000 seeded rays against a 513 x 513 terrain: through the physics kit (a static actor with one
// height-field shape, the scene's closest-shape ray) against Bullet's own height-field shape in a
// collision world with one object (`rayTest` with the closest-hit callback), over the same samples.
// Without sample materials the kit splits every cell from sample (row, column) to (row + 1,
// column + 1), the split Bullet's shape makes with its quad edges flipped. Every ray's hit (or
// miss) is checked equal on both sides before timing, the hit point and the normal within 1e-4;
// the counter beyond_1e4 gives how many rays' hits differ by more than that (the run stops at the
// first), largest_apart the largest difference of a coordinate.
//
//   BenchTerrainRays --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace PhysicsKit;

constexpr int kSide = 513;
constexpr float kSpacing = 1.0F;
constexpr float kHeightScale = 60.0F / 32766.0F;
constexpr int kRays = 10000;

struct RayCase
{
    Vector3f origin;
    Vector3f direction;
    float length;
};

struct World
{
    // Sample (row, column) at row * kSide + column: rows along x, columns along z.
    std::vector<int16_t> samples;
    std::vector<float> heights;
    std::vector<RayCase> rays;
    float minimum = 0.0F;
    float maximum = 0.0F;

    std::unique_ptr<Kit> kit;
    Scene* scene = nullptr;
    HeightField* field = nullptr;

    btDefaultCollisionConfiguration configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    std::unique_ptr<btCollisionWorld> collisionWorld;
    std::unique_ptr<btHeightfieldTerrainShape> shape;
    btCollisionObject object;
    bool ready = false;
    int beyondTenThousandth = 0;
    float largestApart = 0.0F;
    // Why the two sides could not be compared, or where they differ first.
    std::string error;
};

struct Hit
{
    Vector3f point;
    Vector3f normal;
};

bool KitRay(const World& world, const RayCase& ray, Hit& outHit)
{
    RaycastHit hit;
    if (world.scene->RaycastClosestShape(ray.origin, ray.direction, kAllShapes, hit, ~0U, ray.length) == nullptr)
        return false;
    outHit.point = hit.point;
    outHit.normal = hit.normal;
    return true;
}

bool BulletRay(const World& world, const RayCase& ray, Hit& outHit)
{
    const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
    const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * ray.length;
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    world.collisionWorld->rayTest(from, to, callback);
    if (!callback.hasHit())
        return false;
    const btVector3& point = callback.m_hitPointWorld;
    const btVector3 normal = callback.m_hitNormalWorld.normalized();
    outHit.point = Vector3f(point.x(), point.y(), point.z());
    outHit.normal = Vector3f(normal.x(), normal.y(), normal.z());
    return true;
}

float Apart(const Vector3f& a, const Vector3f& b)
{
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
}

std::string Describe(const char* side, bool hit, const Hit& h)
{
    if (!hit)
        return std::string(side) + " none";
    return std::string(side) + " " + std::to_string(h.point.x) + " " + std::to_string(h.point.y) + " " +
           std::to_string(h.point.z) + " normal " + std::to_string(h.normal.x) + " " + std::to_string(h.normal.y) +
           " " + std::to_string(h.normal.z);
}

bool Build(World& world)
{
    std::mt19937 random(112);
    std::uniform_int_distribution<int> bump(-400, 400);
    world.samples.resize(static_cast<size_t>(kSide) * kSide);
    world.heights.resize(world.samples.size());
    world.minimum = 1e30F;
    world.maximum = -1e30F;
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column)
        {
            const double hill = 16000 + 9000 * std::sin(0.021 * row) * std::cos(0.017 * column);
            const int16_t sample = static_cast<int16_t>(std::lround(hill) + bump(random));
            world.samples[static_cast<size_t>(row) * kSide + column] = sample;
            // Bullet's grid runs along its x (our rows) fastest.
            const float height = sample * kHeightScale;
            world.heights[static_cast<size_t>(column) * kSide + row] = height;
            world.minimum = std::min(world.minimum, height);
            world.maximum = std::max(world.maximum, height);
        }

    world.kit = CreateBulletPhysicsKit();
    world.scene = world.kit->CreateScene(SceneDesc());
    HeightFieldDesc field;
    field.rows = kSide;
    field.columns = kSide;
    field.heights = world.samples.data();
    world.field = world.kit->CreateHeightField(field);
    if (world.scene == nullptr || world.field == nullptr)
    {
        world.error = "the kit made no scene or height field";
        return false;
    }
    ActorDesc actor;
    ShapeDesc terrain;
    terrain.type = kShapeHeightField;
    terrain.heightField = world.field;
    terrain.rowScale = kSpacing;
    terrain.columnScale = kSpacing;
    terrain.heightScale = kHeightScale;
    actor.shapes.push_back(terrain);
    if (world.scene->CreateActor(actor) == nullptr)
    {
        world.error = "the kit refused the terrain actor";
        return false;
    }

    world.dispatcher = std::make_unique<btCollisionDispatcher>(&world.configuration);
    world.collisionWorld =
        std::make_unique<btCollisionWorld>(world.dispatcher.get(), &world.broadphase, &world.configuration);
    world.shape = std::make_unique<btHeightfieldTerrainShape>(kSide, kSide, world.heights.data(), world.minimum,
                                                              world.maximum, 1, true);
    world.shape->setLocalScaling(btVector3(kSpacing, 1, kSpacing));
    // Bullet centres its grid on the middle of its bounds.
    const float half = (kSide - 1) * kSpacing * 0.5F;
    btTransform placed;
    placed.setIdentity();
    placed.setOrigin(btVector3(half, (world.minimum + world.maximum) * 0.5F, half));
    world.object.setCollisionShape(world.shape.get());
    world.object.setWorldTransform(placed);
    world.collisionWorld->addCollisionObject(&world.object);
    world.collisionWorld->updateAabbs();

    // Mostly steep rays from above, a fifth of them long and slanted.
    std::uniform_real_distribution<float> across(2.0F, (kSide - 3) * kSpacing);
    std::uniform_real_distribution<float> slant(-0.6F, 0.6F);
    for (int i = 0; i < kRays; ++i)
    {
        RayCase ray;
        ray.origin = Vector3f(across(random), world.maximum + 1.0F, across(random));
        Vector3f direction = i % 5 == 0 ? Vector3f(slant(random), -1.0F, slant(random)) : Vector3f(0, -1, 0);
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        ray.direction = Vector3f(direction.x / length, direction.y / length, direction.z / length);
        // Just long enough: a hit point's precision falls with the ray's length on both sides.
        ray.length = 2.0F * (world.maximum - world.minimum + 2.0F);
        world.rays.push_back(ray);
    }
    for (size_t i = 0; i < world.rays.size(); ++i)
    {
        const RayCase& ray = world.rays[i];
        Hit kit, bullet;
        const bool kitHit = KitRay(world, ray, kit);
        const bool bulletHit = BulletRay(world, ray, bullet);
        const float apart =
            kitHit && bulletHit ? std::max(Apart(kit.point, bullet.point), Apart(kit.normal, bullet.normal)) : 0.0F;
        world.beyondTenThousandth += apart > 1e-4F ? 1 : 0;
        world.largestApart = std::max(world.largestApart, apart);
        if (kitHit != bulletHit || apart > 1e-4F)
        {
            world.error = "ray " + std::to_string(i) + " from (" + std::to_string(ray.origin.x) + ", " +
                          std::to_string(ray.origin.z) + "): " + Describe("kit", kitHit, kit) + ", " +
                          Describe("Bullet", bulletHit, bullet);
            return false;
        }
    }
    return true;
}

World& GetWorld()
{
    static World world;
    static bool built = false;
    if (!built)
    {
        built = true;
        world.ready = Build(world);
    }
    return world;
}

// Every ray of the world cast by one side.
void CastAll(benchmark::State& state, bool (*cast)(const World&, const RayCase&, Hit&))
{
    World& world = GetWorld();
    if (!world.ready)
    {
        state.SkipWithError(world.error.c_str());
        return;
    }
    for (auto _ : state)
        for (const RayCase& ray : world.rays)
        {
            Hit hit;
            benchmark::DoNotOptimize(cast(world, ray, hit));
        }
    state.counters["beyond_1e4"] = world.beyondTenThousandth;
    state.counters["largest_apart"] = world.largestApart;
}

void BM_KitTerrainRays(benchmark::State& state)
{
    CastAll(state, KitRay);
}
BENCHMARK(BM_KitTerrainRays)->Unit(benchmark::kMillisecond);

void BM_BulletTerrainRays(benchmark::State& state)
{
    CastAll(state, BulletRay);
}
BENCHMARK(BM_BulletTerrainRays)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
