/*
 * Hooks the particle code into the engine: it enrols the particle classes and installs the begin,
 * legacy and end steps of the player loop. Where the scene already has a callback in a slot, that
 * callback is saved and called after the particle work, so both run in a fixed order. Registration
 * must come after the scene has set its callbacks for them to be chained.
 */
#include "Runtime/Particles/ParticlesModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/WorldParticleCollider.h"

namespace
{
// Null while there is nothing to chain to; the wrappers below then do only the particle part.
PlayerLoopSubsystemCalls::Call s_SceneEndOfParticles = nullptr;
EngineSubsystemHooks::Step s_SceneFlush = nullptr;

// The end of the particle updates, then the renderers' refresh that the scene runs there.
void EndParticleUpdateAndFlushRenderers()
{
    ParticleSystem::EndUpdateAll();
    if (s_SceneEndOfParticles != nullptr)
        s_SceneEndOfParticles();
}

// Renderer bounds must be current before the queued renderers are refreshed.
void SyncAndFlushRenderers()
{
    ParticleSystem::SyncJobs();
    if (s_SceneFlush != nullptr)
        s_SceneFlush();
}
} // namespace

void EnrolParticlesClasses()
{
    ParticleSystem::EnrolClass();
    ParticleSystemRenderer::EnrolClass();
    ParticleEmitter::EnrolClass();
    EllipsoidParticleEmitter::EnrolClass();
    MeshParticleEmitter::EnrolClass();
    ParticleAnimator::EnrolClass();
    WorldParticleCollider::EnrolClass();
    ParticleRenderer::EnrolClass();
}

void RegisterParticlesModule()
{
    AddModuleClassEnrolment(EnrolParticlesClasses);
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    calls.beginParticleUpdate = ParticleSystem::BeginUpdateAll;
    calls.updateLegacyEmitters = UpdateLegacyParticleEmitters;
    // Guards against a repeated registration: saving the wrapper as its own predecessor would make
    // it call itself without end. The flush hook below is guarded for the same reason.
    if (calls.endParticleUpdateAndFlushRenderers != EndParticleUpdateAndFlushRenderers)
        s_SceneEndOfParticles = calls.endParticleUpdateAndFlushRenderers;
    calls.endParticleUpdateAndFlushRenderers = EndParticleUpdateAndFlushRenderers;
    EngineSubsystemHooks& hooks = GetEngineSubsystemHooks();
    hooks.updateParticleSystemsOnce = ParticleSystem::UpdateAll;
    if (hooks.flushRendererUpdates != SyncAndFlushRenderers)
        s_SceneFlush = hooks.flushRendererUpdates;
    hooks.flushRendererUpdates = SyncAndFlushRenderers;
}
