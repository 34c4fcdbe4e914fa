#include "Runtime/Textures/TexturesModule.h"

#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
ReloadGfxResourcesHook s_ReloadBefore = nullptr;

void ReloadTexturesThenTheRest(uint32_t flags)
{
    if ((flags & kReloadTextures) != 0)
        Texture::ReloadAllTextures(true, true, false);
    if (s_ReloadBefore != nullptr)
        s_ReloadBefore(flags);
}
} // namespace

void InstallTextureReloadHook()
{
    if (GetReloadGfxResourcesHook() == &ReloadTexturesThenTheRest)
        return;
    s_ReloadBefore = GetReloadGfxResourcesHook();
    SetReloadGfxResourcesHook(&ReloadTexturesThenTheRest);
}

void RegisterTexturesModule()
{
    InstallTextureReloadHook();
    AddModuleClassEnrolment(Texture2D::EnrolClass);
    AddModuleClassEnrolment(Cubemap::EnrolClass);
    AddModuleClassEnrolment(Texture3D::EnrolClass);
}
