// The per-frame skinning pass over 200 skinned mesh renderers of 2,000 vertices each (positions,
// normals and tangents, 4 bones a vertex, 40 bones a renderer) on 2 job workers: the engine's
// SkinVisibleRenderers (deformation records filled from the bone transforms, skin buffers mapped,
// one job a renderer, buffers unmapped) against a hand-written pass over the same renderers that
// computes the same matrices from the same transforms and calls the core's four-bone kernel into
// preallocated buffers, one job a renderer on the same job system.
//
// Before timing, the engine's pass runs once into the renderers' CPU buffers (the cloth pass, the
// same records with a destination of their own; the renderers sit at the origin unturned, where
// both passes take the same root matrix), and those bytes must equal the reference's; the program
// stops with status 1 otherwise.
//
//   BenchSkinningPass --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// The medians, their ratio and its spread are printed after the table (goal: at most 1.3).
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
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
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
// boneWorld x bindPose.
void ReferencePass(Scene& scene)
{
    const VertexData& vertices = scene.mesh->GetVertexData();
    const uint8_t* source = vertices.GetBuffer() + vertices.GetStream(0).offset;
    const auto* influences = static_cast<const BoneInfluence*>(scene.mesh->GetSkinInfluence(4));
    const std::vector<Matrix4x4f>& bindPoses = scene.mesh->GetBindPose();
    JobScheduler& scheduler = GetJobScheduler();
    const int group = scheduler.CreateGroup(kRenderers);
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
        if (group < 0 || !scheduler.SubmitJob(group, RunReferenceJob, &scene.jobs[static_cast<size_t>(r)], nullptr))
            RunReferenceJob(&scene.jobs[static_cast<size_t>(r)]);
    }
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

BENCHMARK(BM_Engine)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Reference)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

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
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_Engine/real_time", "BM_Reference/real_time", 1.3}});
}
