#include "Runtime/Scene/SceneModule.h"

#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Scene/WindZone.h"

namespace
{
void EnrolSceneClasses()
{
    WindZone::EnrolClass();
    Renderer::EnrolClass();
    MeshRenderer::EnrolClass();
    MeshFilter::EnrolClass();
}

void SendBecameInvisible()
{
    GetCullingScene().NotifyBecameInvisible();
}
} // namespace

void RegisterSceneModule()
{
    AddModuleClassEnrolment(EnrolSceneClasses);
    PlayerLoopSubsystemCalls& calls = GetPlayerLoopSubsystemCalls();
    calls.sendBecameInvisible = SendBecameInvisible;
    calls.endParticleUpdateAndFlushRenderers = FlushRendererUpdates;
    GetEngineSubsystemHooks().flushRendererUpdates = FlushRendererUpdates;
}
