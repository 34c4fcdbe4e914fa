/*
 * Measures the cost of moving the root of a 10,000-node transform tree and reading every node's
 * world matrix. Two flat-array versions of the same parent-times-local arithmetic serve as
 * references, one rebuilding the local matrices each time and one keeping them ready. All three
 * share one hierarchy, built on first use, and rely on its numbering, in which a parent's index is
 * lower than its children's. Each sums the x positions it reads, so the matrices have to be
 * computed.
 */
#include "Runtime/Core/ComponentRequirements.h"
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Transform.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr size_t kTransformCount = 10000;
constexpr size_t kBranching = 4;

struct Placement
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

// A tree of 10,000 nodes, each with up to four children, numbered breadth first so that a
// parent always comes before its children. Both sides use the same placements.
struct Hierarchy
{
    std::vector<Placement> placements;
    std::vector<size_t> parents;
    std::vector<Transform*> transforms;

    Hierarchy()
    {
        std::mt19937 random(99);
        std::uniform_real_distribution<float> component(-1.0F, 1.0F);
        std::uniform_real_distribution<float> scale(0.9F, 1.1F);
        for (size_t i = 0; i < kTransformCount; ++i)
        {
            // The rotation's last component is 1 before normalizing, so its length is at least 1
            // and never near zero. Scales stay close to 1 because they multiply down the tree:
            // over its eight levels the product remains between about 0.43 and 2.14.
            placements.push_back({Vector3f(component(random), component(random), component(random)),
                                  Normalize(Quaternionf(component(random), component(random), component(random), 1.0F)),
                                  Vector3f(scale(random), scale(random), scale(random))});
            // Nodes 1 to 4 get parent 0, nodes 5 to 8 get parent 1, and node 9999 gets 2499. The
            // root stores itself as a filler, so code that uses this array has to handle index 0
            // separately.
            parents.push_back(i == 0 ? 0 : (i - 1) / kBranching);
        }

        // The class and message tables are set up once, in this order, before the first game
        // object is created. The dispatch table has to be created before it can be finalized.
        Object::StaticInitialize();
        InitializeComponentRequirementTable();
        RegisterAllCoreClasses();
        Object::RegisterAllClassTypes();
        MessageDispatchTable::Create();
        Object::CallClassInitializers();
        GetMessageDispatchTable().Finalize();
        for (size_t i = 0; i < kTransformCount; ++i)
        {
            Vorta::GameObject* gameObject = CreateGameObjectWithComponents("node", {"Transform"});
            Transform* transform = gameObject->GetTransform();
            // The parent is already in the list because its index is lower. The local placement is
            // set after parenting, so it holds relative to the parent whatever the attachment did
            // to the local values.
            if (i != 0)
                transform->SetParent(transforms[parents[i]], 0);
            transform->SetLocalTRS(placements[i].position, placements[i].rotation, placements[i].scale);
            transforms.push_back(transform);
        }
    }
};

Hierarchy& GetHierarchy()
{
    static Hierarchy hierarchy;
    return hierarchy;
}

void MoveRootAndReadWorldPositions(benchmark::State& state)
{
    Hierarchy& hierarchy = GetHierarchy();
    Transform* root = hierarchy.transforms[0];
    float step = 0.0F;
    for (auto _ : state)
    {
        step += 0.001F;
        // Moving the root changes the world matrix of every node below it, so each iteration needs
        // all of them anew.
        root->SetLocalPosition(Vector3f(step, 0.0F, 0.0F));
        float sum = 0.0F;
        Matrix4x4f world;
        for (Transform* transform : hierarchy.transforms)
        {
            transform->GetLocalToWorldMatrix(world);
            sum += world.GetPosition().x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}

// The same arithmetic on plain arrays: local TRS matrices rebuilt, multiplied by the parent's
// world matrix, parent before child.
void FlatArrayFromPlacements(benchmark::State& state)
{
    Hierarchy& hierarchy = GetHierarchy();
    // A private copy, because the root's position is overwritten below and the shared hierarchy
    // must keep its values for the other benchmarks.
    std::vector<Placement> placements = hierarchy.placements;
    std::vector<Matrix4x4f> world(kTransformCount);
    float step = 0.0F;
    for (auto _ : state)
    {
        step += 0.001F;
        placements[0].position = Vector3f(step, 0.0F, 0.0F);
        float sum = 0.0F;
        for (size_t i = 0; i < kTransformCount; ++i)
        {
            Matrix4x4f local;
            local.SetTRS(placements[i].position, placements[i].rotation, placements[i].scale);
            // The root has no parent. Without this case it would be multiplied by its own world
            // matrix from the previous iteration.
            if (i == 0)
                world[i] = local;
            else
                MultiplyMatrices4x4(&world[hierarchy.parents[i]], &local, &world[i]);
            sum += world[i].GetPosition().x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}

// Local matrices kept ready: only the multiplications remain.
void FlatArrayFromLocalMatrices(benchmark::State& state)
{
    Hierarchy& hierarchy = GetHierarchy();
    std::vector<Matrix4x4f> local(kTransformCount);
    for (size_t i = 0; i < kTransformCount; ++i)
        local[i].SetTRS(hierarchy.placements[i].position, hierarchy.placements[i].rotation, hierarchy.placements[i].scale);
    std::vector<Matrix4x4f> world(kTransformCount);
    float step = 0.0F;
    for (auto _ : state)
    {
        step += 0.001F;
        // Row 0, column 3 is the x translation. The root's y and z keep their placement values,
        // which does not affect the x positions summed here.
        local[0].Get(0, 3) = step;
        float sum = 0.0F;
        world[0] = local[0];
        // Ascending order is required: world[parent] has to hold this iteration's matrix before a
        // child reads it.
        for (size_t i = 1; i < kTransformCount; ++i)
        {
            MultiplyMatrices4x4(&world[hierarchy.parents[i]], &local[i], &world[i]);
            sum += world[i].GetPosition().x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
} // namespace

BENCHMARK(MoveRootAndReadWorldPositions);
BENCHMARK(FlatArrayFromPlacements);
BENCHMARK(FlatArrayFromLocalMatrices);

BENCHMARK_MAIN();
