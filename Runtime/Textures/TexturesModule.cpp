#include "Runtime/Textures/TexturesModule.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
ReloadGfxResourcesHook s_ReloadBefore = nullptr;

void ReloadTexturesThenTheRest(uint32_t flags)
{
    // Render textures go back to their described state and are made again on next use.
    if ((flags & kReloadRenderTextures) != 0)
        RenderTexture::ReleaseAll();
    if ((flags & kReloadTextures) != 0)
        Texture::ReloadAllTextures(true, true, false);
    if (s_ReloadBefore != nullptr)
        s_ReloadBefore(flags);
}

// Temporaries given back and unused for more than this many frames are destroyed.
constexpr int kTemporaryMaxAgeFrames = 15;

void CollectTemporaries(int maxAge)
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Collect(maxAge);
}
} // namespace

void InstallTextureReloadHook()
{
    if (GetReloadGfxResourcesHook() == &ReloadTexturesThenTheRest)
        return;
    s_ReloadBefore = GetReloadGfxResourcesHook();
    SetReloadGfxResourcesHook(&ReloadTexturesThenTheRest);
}

void InstallTextureQualityServices()
{
    QualitySettingsServices services = GetQualitySettingsServices();
    services.setMasterTextureLimit = [](int limit, bool reload) { Texture::SetMasterTextureLimit(limit, reload); };
    // A quality level's mode applies when it differs from the current one.
    services.setAnisotropicFilteringMode = [](int mode) { Texture::SetAnisotropicFiltering(mode, false); };
    SetQualitySettingsServices(services);
}

void RegisterTexturesModule()
{
    InstallTextureReloadHook();
    InstallTextureQualityServices();
    AddModuleClassEnrolment(Texture2D::EnrolClass);
    AddModuleClassEnrolment(Cubemap::EnrolClass);
    AddModuleClassEnrolment(Texture3D::EnrolClass);
    AddModuleClassEnrolment(RenderTexture::EnrolClass);
    AddModuleClassEnrolment(LightmapSettings::EnrolClass);
    AddModuleClassEnrolment(LightProbeGroup::EnrolClass);
    AddModuleClassEnrolment(Sprite::EnrolClass);

    EngineSubsystemHooks& hooks = GetEngineSubsystemHooks();
    hooks.createRenderTexturePool = CreateTempRenderTexturePool;
    hooks.destroyRenderTexturePool = DestroyTempRenderTexturePool;
    // After a level load every free temporary goes.
    hooks.releaseUnusedTemporaryRenderTextures = [] { CollectTemporaries(0); };
    hooks.releaseAllTemporaryRenderTextures = [] {
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->DestroyAll();
    };
    // Textures the loading thread read go to the device in the preload manager's main-thread step.
    GetPreloadIntegrationHooks().uploadQueuedTextures = Texture2D::UploadQueuedTextures;
    GetPlayerLoopSubsystemCalls().releaseUnusedTemporaryResources = [] { CollectTemporaries(kTemporaryMaxAgeFrames); };
    hooks.mergeLoadedLightmaps = MergeLoadedLightmapsIntoCurrent;
}
