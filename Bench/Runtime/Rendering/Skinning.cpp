// The two deformation measures of skinned meshes, in one run.
//
// The skinning pass: 200 skinned mesh renderers of 2,000 vertices each (positions, normals and
// tangents, 4 bones a vertex, 40 bones a renderer) on 2 job workers: the engine's
// SkinVisibleRenderers (deformation records filled from the bone transforms, skin buffers mapped,
// one job a renderer, buffers unmapped) against a hand-written pass over the same renderers that
// computes the same matrices from the same transforms and calls the core's four-bone kernel into
// preallocated buffers, one job a renderer on the same job system (the goal's reference starts each
// job as soon as its matrices are made; a second row makes every renderer's matrices first, as the
// engine's pass must, to show what that order costs). Before timing, the engine's pass
// runs once into the renderers' CPU buffers (the cloth pass, the same records with a destination of
// their own; the renderers sit at the origin unturned, where both passes take the same root
// matrix), and those bytes must equal the reference's; the program stops with status 1 otherwise.
//
// Blend shapes on one mesh of 20,000 vertices (positions, normals and tangents, the skinned
// stream): 8 channels of 2 frames, each frame moving a quarter of the vertices, every channel at a
// weight between its two frames. ApplyActiveBlendShapes against a hand-written accumulation over
// the same frames kept as structure-of-arrays (indices, then each offset component in an array of
// its own). Both sides start each pass from a copy of the source vertices and end with the same
// bytes, checked before timing.
//
//   BenchSkinning --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// The medians, their ratios and their spread are printed after the table (goals: at most 1.3 for
// the pass, 1.2 for the blend shapes).
#include "Bench/Support/EngineStart.h"
#include "Bench/Support/RatioReport.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Rendering/BlendShapeDeform.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

using Vorta::GameObject;

namespace
{
constexpr int kRenderers = 200;
constexpr uint32_t kVertices = 2000;
constexpr int kBones = 40;
constexpr int kWorkers = 2;
// Position, normal, tangent.
constexpr size_t kStride = 40;

struct ReferenceJob
{
    const Matrix4x4f* matrices;
    const uint8_t* source;
    const BoneInfluence* influences;
    uint8_t* destination;
};

struct Scene
{
    std::unique_ptr<HeadlessDisplaySurface> display;
    Mesh* mesh = nullptr;
    std::vector<SkinnedMeshRenderer*> renderers;
    // The reference's own: the bones of each renderer, its matrices and its output.
    std::vector<std::vector<Transform*>> bones;
    std::vector<Matrix4x4f> matrices;
    std::vector<std::vector<uint8_t>> outputs;
    std::vector<ReferenceJob> jobs;
};
Scene* s_Scene = nullptr;

Mesh* MakeMesh(std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(-1.0F, 1.0F);
    std::uniform_int_distribution<int> bone(0, kBones - 1);
    // A grid of quads.
    constexpr uint32_t kColumns = 50;
    std::vector<Vector3f> positions(kVertices), normals(kVertices);
    std::vector<Vector4f> tangents(kVertices);
    std::vector<BoneInfluence> weights(kVertices);
    for (uint32_t v = 0; v < kVertices; ++v)
    {
        positions[v] = Vector3f(static_cast<float>(v % kColumns) * 0.1F, static_cast<float>(v / kColumns) * 0.1F,
                                unit(random));
        normals[v] = Normalize(Vector3f(unit(random), unit(random), 1.0F));
        tangents[v] = Vector4f(1, 0, 0, 1);
        float sum = 0;
        for (int k = 0; k < 4; ++k)
        {
            weights[v].weight[k] = 0.5F * (unit(random) + 1.0F) + 0.01F;
            weights[v].boneIndex[k] = bone(random);
            sum += weights[v].weight[k];
        }
        for (float& w : weights[v].weight)
            w /= sum;
    }
    std::vector<int32_t> triangles;
    for (uint32_t row = 0; row + 1 < kVertices / kColumns; ++row)
        for (uint32_t column = 0; column + 1 < kColumns; ++column)
        {
            const int32_t a = static_cast<int32_t>(row * kColumns + column);
            const int32_t b = a + 1, c = a + static_cast<int32_t>(kColumns), d = c + 1;
            for (int32_t index : {a, c, b, b, c, d})
                triangles.push_back(index);
        }
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->Reset();
    mesh->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    mesh->SetVertices(positions.data(), kVertices);
    mesh->SetNormals(normals.data(), kVertices);
    mesh->SetTangents(tangents.data(), kVertices);
    if (!mesh->SetIndicesFromScript(triangles.data(), triangles.size(), 0, kPrimitiveTriangles) ||
        !mesh->SetBoneWeights(weights.data(), kVertices))
        return nullptr;
    std::vector<Matrix4x4f> bindPoses(kBones);
    for (int b = 0; b < kBones; ++b)
        bindPoses[static_cast<size_t>(b)].SetTranslate(Vector3f(-0.1F * static_cast<float>(b), 0, 0));
    mesh->SetBindposes(bindPoses.data(), bindPoses.size());
    mesh->RecalculateBounds();
    return mesh;
}

bool MakeScene(Scene& scene)
{
    std::mt19937 random(200);
    std::uniform_real_distribution<float> unit(-1.0F, 1.0F);
    scene.mesh = MakeMesh(random);
    if (scene.mesh == nullptr)
        return false;
    for (int r = 0; r < kRenderers; ++r)
    {
        GameObject* gameObject = CreateGameObjectWithComponents("Skinned", {"Transform"});
        auto* renderer =
            static_cast<SkinnedMeshRenderer*>(AddComponentByClassName(*gameObject, "SkinnedMeshRenderer", nullptr));
        if (renderer == nullptr)
            return false;
        std::vector<int32_t> ids;
        std::vector<Transform*> bones;
        for (int b = 0; b < kBones; ++b)
        {
            GameObject* bone = CreateGameObjectWithComponents("Bone", {"Transform"});
            Transform* transform = bone->GetTransform();
            transform->SetPosition(Vector3f(unit(random), unit(random), unit(random)));
            transform->SetRotation(Normalize(Quaternionf(unit(random), unit(random), unit(random), 1.0F)));
            ids.push_back(transform->GetInstanceID());
            bones.push_back(transform);
        }
        renderer->SetMesh(scene.mesh->GetInstanceID());
        renderer->SetBones(ids);
        renderer->SetQuality(4);
        // Seen by a camera: in the skinning list.
        MessageData data;
        gameObject->SendMessageToComponents(kOnBecameVisible, data);
        scene.renderers.push_back(renderer);
        scene.bones.push_back(bones);
    }
    scene.matrices.resize(static_cast<size_t>(kRenderers) * kBones);
    scene.outputs.assign(kRenderers, std::vector<uint8_t>(kVertices * kStride));
    scene.jobs.resize(kRenderers);
    return true;
}

uint32_t RunReferenceJob(void* userData)
{
    const ReferenceJob& job = *static_cast<const ReferenceJob*>(userData);
    SkinPositionNormalTangent4Bones(job.matrices, job.source, job.source + kVertices * kStride, job.influences,
                                    job.destination);
    return 1;
}

// The renderers' root is their own unturned transform at the origin: the deformation matrices are
// boneWorld x bindPose. Each renderer's job starts as soon as its matrices are made, or, with
// `prepareFirst`, once every renderer's are, as the engine's pass must order its work (every record
// filled before the first job).
void ReferencePass(Scene& scene, bool prepareFirst = false)
{
    const VertexData& vertices = scene.mesh->GetVertexData();
    const uint8_t* source = vertices.GetBuffer() + vertices.GetStream(0).offset;
    const auto* influences = static_cast<const BoneInfluence*>(scene.mesh->GetSkinInfluence(4));
    const std::vector<Matrix4x4f>& bindPoses = scene.mesh->GetBindPose();
    JobScheduler& scheduler = GetJobScheduler();
    const int group = scheduler.CreateGroup(kRenderers);
    const auto submit = [&](int r) {
        if (group < 0 || !scheduler.SubmitJob(group, RunReferenceJob, &scene.jobs[static_cast<size_t>(r)], nullptr))
            RunReferenceJob(&scene.jobs[static_cast<size_t>(r)]);
    };
    for (int r = 0; r < kRenderers; ++r)
    {
        Matrix4x4f* matrices = &scene.matrices[static_cast<size_t>(r) * kBones];
        Matrix4x4f root = scene.renderers[static_cast<size_t>(r)]->GetGameObject()->GetTransform()
                              ->GetWorldToLocalMatrixNoScale();
        for (int b = 0; b < kBones; ++b)
        {
            Matrix4x4f world;
            scene.bones[static_cast<size_t>(r)][static_cast<size_t>(b)]->GetLocalToWorldMatrix(world);
            matrices[b] = root * world * bindPoses[static_cast<size_t>(b)];
        }
        scene.jobs[static_cast<size_t>(r)] = {matrices, source, influences, scene.outputs[static_cast<size_t>(r)].data()};
        if (!prepareFirst)
            submit(r);
    }
    if (prepareFirst)
        for (int r = 0; r < kRenderers; ++r)
            submit(r);
    if (group >= 0)
        scheduler.CompleteGroup(group);
}

// The engine's records into the renderers' CPU buffers, against the reference's bytes.
bool Agree(Scene& scene)
{
    for (SkinnedMeshRenderer* renderer : scene.renderers)
        renderer->SetSkinnedCloth(renderer->GetGameObject()->GetTransform());
    std::vector<SkinnedMeshRenderer*> kept;
    SkinnedMeshRenderer::SkinVisibleRenderers(true, &kept);
    for (SkinnedMeshRenderer* renderer : scene.renderers)
        renderer->SetSkinnedCloth(nullptr);
    ReferencePass(scene);
    if (kept.size() != scene.renderers.size())
        return false;
    for (size_t r = 0; r < scene.renderers.size(); ++r)
        if (scene.renderers[r]->GetCPUSkinBuffer() != scene.outputs[r])
        {
            std::fprintf(stderr, "renderer %zu: the engine's vertices differ from the reference's\n", r);
            return false;
        }
    return true;
}

void BM_Engine(benchmark::State& state)
{
    for (auto _ : state)
        SkinnedMeshRenderer::SkinVisibleRenderers(false, nullptr);
}

void BM_Reference(benchmark::State& state)
{
    for (auto _ : state)
    {
        ReferencePass(*s_Scene);
        benchmark::DoNotOptimize(s_Scene->outputs[0].data());
    }
}

void BM_ReferencePrepareFirst(benchmark::State& state)
{
    for (auto _ : state)
    {
        ReferencePass(*s_Scene, true);
        benchmark::DoNotOptimize(s_Scene->outputs[0].data());
    }
}

BENCHMARK(BM_Engine)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Reference)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReferencePrepareFirst)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

// Blend shapes.
namespace blend
{
namespace
{
constexpr uint32_t kVertexCount = 20000;
constexpr int kChannelCount = 8;
constexpr int kFramesPerChannel = 2;
constexpr uint32_t kMovedPerFrame = kVertexCount / 4;
// Position, normal, tangent.
constexpr int kStride = 40;
constexpr int kNormalOffset = 12;
constexpr int kTangentOffset = 24;

// One frame as structure-of-arrays.
struct FrameArrays
{
    std::vector<uint32_t> index;
    std::vector<float> delta[9];
};

struct Fixture
{
    std::vector<uint8_t> source;
    BlendShapeData data;
    std::vector<FrameArrays> frames;
    float weights[kChannelCount];

    Fixture() : source(size_t(kVertexCount) * kStride)
    {
        std::mt19937 random(20000);
        std::uniform_real_distribution<float> value(-1, 1);
        auto* floats = reinterpret_cast<float*>(source.data());
        for (size_t i = 0; i < source.size() / sizeof(float); ++i)
            floats[i] = value(random);
        std::vector<uint32_t> all(kVertexCount);
        std::iota(all.begin(), all.end(), 0u);
        for (int c = 0; c < kChannelCount; ++c)
        {
            MeshBlendShapeChannel channel;
            channel.name = "Channel" + std::to_string(c);
            channel.frameIndex = int32_t(data.shapes.size());
            channel.frameCount = kFramesPerChannel;
            data.channels.push_back(channel);
            for (int f = 0; f < kFramesPerChannel; ++f)
            {
                std::shuffle(all.begin(), all.end(), random);
                std::vector<uint32_t> moved(all.begin(), all.begin() + kMovedPerFrame);
                std::sort(moved.begin(), moved.end());
                MeshBlendShape shape;
                shape.firstVertex = uint32_t(data.vertices.size());
                shape.vertexCount = kMovedPerFrame;
                shape.hasNormals = shape.hasTangents = true;
                data.shapes.push_back(shape);
                data.fullWeights.push_back(50.0F * float(f + 1));
                FrameArrays arrays;
                for (uint32_t index : moved)
                {
                    BlendShapeVertex vertex;
                    vertex.index = index;
                    vertex.vertex = Vector3f(value(random), value(random), value(random));
                    vertex.normal = Vector3f(value(random), value(random), value(random));
                    vertex.tangent = Vector3f(value(random), value(random), value(random));
                    data.vertices.push_back(vertex);
                    arrays.index.push_back(index);
                    const float* components[3] = {vertex.vertex.GetPtr(), vertex.normal.GetPtr(), vertex.tangent.GetPtr()};
                    for (int k = 0; k < 9; ++k)
                        arrays.delta[k].push_back(components[k / 3][k % 3]);
                }
                frames.push_back(std::move(arrays));
            }
            // Between the two frames, a different blend for each channel.
            weights[c] = 55.0F + 5.0F * float(c);
        }
    }

    BlendShapeVertices Target(std::vector<uint8_t>& vertices) const
    {
        BlendShapeVertices target;
        target.vertices = vertices.data();
        target.vertexCount = kVertexCount;
        target.stride = kStride;
        target.normalOffset = kNormalOffset;
        target.tangentOffset = kTangentOffset;
        target.hasNormals = target.hasTangents = true;
        return target;
    }
};

const Fixture& GetFixture()
{
    static const Fixture fixture;
    return fixture;
}

void EngineBlendShapes(const Fixture& fixture, std::vector<uint8_t>& vertices)
{
    std::memcpy(vertices.data(), fixture.source.data(), vertices.size());
    ApplyActiveBlendShapes(fixture.data, fixture.weights, kChannelCount, fixture.Target(vertices));
}

void AddFrameArrays(const FrameArrays& frame, float weight, uint8_t* vertices)
{
    const size_t count = frame.index.size();
    const uint32_t* index = frame.index.data();
    const float* d[9];
    for (int k = 0; k < 9; ++k)
        d[k] = frame.delta[k].data();
    for (size_t i = 0; i < count; ++i)
    {
        float* v = reinterpret_cast<float*>(vertices + size_t(index[i]) * kStride);
        v[0] += weight * d[0][i];
        v[1] += weight * d[1][i];
        v[2] += weight * d[2][i];
        v[3] += weight * d[3][i];
        v[4] += weight * d[4][i];
        v[5] += weight * d[5][i];
        v[6] += weight * d[6][i];
        v[7] += weight * d[7][i];
        v[8] += weight * d[8][i];
    }
}

// Every weight lies between the channel's two full weights (50 and 100).
void HandWrittenBlendShapes(const Fixture& fixture, std::vector<uint8_t>& vertices)
{
    std::memcpy(vertices.data(), fixture.source.data(), vertices.size());
    for (int c = 0; c < kChannelCount; ++c)
    {
        const float t = (fixture.weights[c] - 50.0F) / 50.0F;
        AddFrameArrays(fixture.frames[size_t(c) * 2], 1.0F - t, vertices.data());
        AddFrameArrays(fixture.frames[size_t(c) * 2 + 1], t, vertices.data());
    }
}

bool SidesAgree()
{
    const Fixture& fixture = GetFixture();
    std::vector<uint8_t> engine(fixture.source.size()), hand(fixture.source.size());
    EngineBlendShapes(fixture, engine);
    HandWrittenBlendShapes(fixture, hand);
    return engine != fixture.source && engine == hand;
}

template <void (*Run)(const Fixture&, std::vector<uint8_t>&)>
void BlendShapePass(benchmark::State& state)
{
    if (!SidesAgree())
    {
        state.SkipWithError("the two sides give different vertices");
        return;
    }
    const Fixture& fixture = GetFixture();
    std::vector<uint8_t> vertices(fixture.source.size());
    for (auto _ : state)
    {
        Run(fixture, vertices);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kChannelCount * kFramesPerChannel * kMovedPerFrame);
}

void ApplyActiveBlendShapesPass(benchmark::State& state)
{
    BlendShapePass<EngineBlendShapes>(state);
}
void HandWrittenStructureOfArraysPass(benchmark::State& state)
{
    BlendShapePass<HandWrittenBlendShapes>(state);
}
BENCHMARK(ApplyActiveBlendShapesPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandWrittenStructureOfArraysPass)->Unit(benchmark::kMicrosecond);
} // namespace
} // namespace blend

int main(int argc, char** argv)
{
    bench::StartEngine(bench::EngineConsole::kDiscarded);
    std::string error;
    s_Scene = new Scene();
    s_Scene->display = HeadlessDisplaySurface::Create(64, 64, &error);
    if (s_Scene->display == nullptr || !InitializeGfxDevice(GfxDeviceSetup{s_Scene->display.get(), 1024, nullptr}))
    {
        std::fprintf(stderr, "no device: %s\n", error.c_str());
        return 1;
    }
    InitializeEngineGraphics();
    DestroyJobScheduler();
    CreateJobScheduler(kWorkers);
    if (!MakeScene(*s_Scene))
    {
        std::fprintf(stderr, "the scene could not be made\n");
        return 1;
    }
    if (!Agree(*s_Scene))
        return 1;
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_Engine/real_time", "BM_Reference/real_time", 1.3},
                                                  {"BM_Engine/real_time", "BM_ReferencePrepareFirst/real_time", 0},
                                                  {"ApplyActiveBlendShapesPass", "HandWrittenStructureOfArraysPass", 1.2}});
}
