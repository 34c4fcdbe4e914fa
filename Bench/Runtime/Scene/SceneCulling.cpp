// Culling throughput of the scene (its parallel node, bounds and visibility arrays, and the
// layer and LOD tests on the boxes that pass the planes) next to a plain loop testing an array
// of boxes against the same planes. Nodes per millisecond, for 1,000 to 50,000 boxes.

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/SceneCulling.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
class BoxRenderer : public SceneNodeRenderer
{
public:
    explicit BoxRenderer(const AABB& bounds) { m_Info.worldAABB = bounds; }
    AABB GetWorldBounds() override { return m_Info.worldAABB; }
    int GetLayer() const override { return 0; }
    const TransformInfo& GetTransformInfo() override { return m_Info; }

private:
    TransformInfo m_Info;
};

// Boxes spread around a camera at the origin looking down -z (about a sixth of them visible).
struct Fixture
{
    explicit Fixture(size_t count)
    {
        std::mt19937 random(7U);
        std::uniform_real_distribution<float> position(-100.0F, 100.0F);
        std::uniform_real_distribution<float> size(0.1F, 3.0F);
        for (size_t i = 0; i < count; ++i)
        {
            AABB box(Vector3f(position(random), position(random), position(random)),
                     Vector3f(size(random), size(random), size(random)));
            bounds.push_back(box);
            renderers.push_back(std::make_unique<BoxRenderer>(box));
            scene.AddRenderer(renderers.back().get());
        }
        Matrix4x4f projection;
        projection.SetPerspective(60.0F, 1.5F, 0.3F, 100.0F);
        parameters.worldToClip = projection;
        ExtractFrustumPlanes(projection, parameters.planes);
    }

    CullingScene scene;
    std::vector<std::unique_ptr<BoxRenderer>> renderers;
    std::vector<AABB> bounds;
    CullingParameters parameters;
};

void SetNodeRate(benchmark::State& state)
{
    state.counters["nodes_per_ms"] =
        benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations() / 1000.0, benchmark::Counter::kIsRate);
}

void BM_BruteForcePlainArray(benchmark::State& state)
{
    Fixture fixture(static_cast<size_t>(state.range(0)));
    std::vector<int> visible;
    visible.reserve(fixture.bounds.size());
    for (auto _ : state)
    {
        visible.clear();
        for (size_t i = 0; i < fixture.bounds.size(); ++i)
            if (IntersectAABBPlanes(fixture.bounds[i], fixture.parameters.planes, 6))
                visible.push_back(static_cast<int>(i));
        benchmark::DoNotOptimize(visible.data());
    }
    SetNodeRate(state);
}

// The culling pass alone: planes, then layer, renderer and LOD tests on what passed.
void BM_SceneFrustumCull(benchmark::State& state)
{
    Fixture fixture(static_cast<size_t>(state.range(0)));
    CullResults results;
    results.parameters = fixture.parameters;
    SetSceneCullingCategories(results, fixture.scene);
    for (auto _ : state)
    {
        FrustumCullCategories(results);
        benchmark::DoNotOptimize(results.visibleIndices[kCullDynamicSceneNodes].data());
    }
    SetNodeRate(state);
}

// A whole camera's scene culling: the pass, visibility marks and the visible-node copies.
void BM_SceneCullScene(benchmark::State& state)
{
    Fixture fixture(static_cast<size_t>(state.range(0)));
    CullResults results;
    results.parameters = fixture.parameters;
    for (auto _ : state)
    {
        SetSceneCullingCategories(results, fixture.scene);
        CullScene(fixture.scene, results);
        fixture.scene.EndCamera();
        fixture.scene.NotifyBecameInvisible();
        benchmark::DoNotOptimize(results.visibleNodes.data());
    }
    SetNodeRate(state);
}

BENCHMARK(BM_BruteForcePlainArray)->Arg(1000)->Arg(10000)->Arg(50000);
BENCHMARK(BM_SceneFrustumCull)->Arg(1000)->Arg(10000)->Arg(50000);
BENCHMARK(BM_SceneCullScene)->Arg(1000)->Arg(10000)->Arg(50000);
} // namespace

BENCHMARK_MAIN();
