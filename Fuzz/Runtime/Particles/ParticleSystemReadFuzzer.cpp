// libFuzzer target over the stored forms of particle systems and their renderers: each input is
// read, as one object's bytes, into a fresh system and a fresh renderer (in memory form and in
// file form). The system, on a game object of its own, then plays, steps, emits, computes its
// bounds and render data and has its quads generated in every quad mode; it is written back and
// read again. Its capacity is kept at most 2,000 here, so that an input asking for millions of
// particles does not turn into a test of the machine's memory.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Particles/ParticleQuadGeneration.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
bool StartObjectSystem()
{
    StartFuzzObjectSystem([] {
        Mesh::EnrolClass();
        Renderer::EnrolClass();
        ParticleSystem::EnrolClass();
        ParticleSystemRenderer::EnrolClass();
    });
    ParticleSystem::SetUseJobs(false);
    return true;
}

const uint32_t kFlags[] = {kNoTransferFlags, kReadWriteFromSerializedFile};

void Exercise(ParticleSystem& system)
{
    InitialModule& initial = system.GetInitialModule();
    initial.maxNumParticles = std::min(initial.maxNumParticles, 2000);
    system.Play(false);
    for (int i = 0; i < 4; ++i)
        system.Update(0.05f, kParticleStepFrame);
    system.Emit(5);
    system.Simulate(0.1f, true);
    system.ComputeBounds();
    const ParticleStore& store = system.GetParticles();
    const size_t n = store.Count();
    std::vector<ColorRGBA32> colors(n);
    std::vector<float> sizes(n), frames(n);
    system.UpdateRenderData(store, colors.data(), sizes.data(), frames.data(), 0, n);
    std::vector<ParticleQuadVertex> vertices(4 * n);
    for (int mode = 0; mode < 4; ++mode)
    {
        ParticleQuadParameters parameters;
        parameters.renderMode = mode;
        GenerateQuadVertices(vertices.data(), parameters, store, ParticleRenderData{colors.data(), sizes.data(), nullptr},
                             0, n, Matrix4x4f(), Matrix4x4f());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;

    dynamic_array<uint8_t> bytes;
    bytes.assign(data, data + size);
    for (uint32_t flags : kFlags)
    {
        Vorta::GameObject* gameObject = CreateGameObjectWithComponents("Fuzzed", {});
        auto* system = CreateObjectFromCode<ParticleSystem>();
        system->GetSettings().playOnAwake = false;
        gameObject->AttachComponent(*system);
        if (ReadObjectFromMemory(*system, bytes, flags))
        {
            Exercise(*system);
            dynamic_array<uint8_t> written;
            WriteObjectToMemory(*system, written, flags);
            ReadObjectFromMemory(*system, written, flags);
        }
        auto* renderer = CreateObjectFromCode<ParticleSystemRenderer>();
        if (ReadObjectFromMemory(*renderer, bytes, flags))
        {
            renderer->CheckConsistency();
            renderer->UpdateCachedMeshes();
        }
        DestroyObjectNow(renderer);
        DestroyGameObjectHierarchy(*gameObject);
    }
    return 0;
}
