#include "Runtime/Shading/ShadingModule.h"

#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Shading/CGProgram.h"
#include "Runtime/Shading/ComputeBuffer.h"
#include "Runtime/Shading/ComputeShader.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
void NothingAtStartup() {}

ReloadGfxResourcesHook s_ReloadBefore = nullptr;

// Textures (the hook installed before) go back on the device first, then the shaders rebuild.
void ReloadTheRestThenShaders(uint32_t flags)
{
    if (s_ReloadBefore != nullptr)
        s_ReloadBefore(flags);
    if ((flags & kReloadShaders) != 0)
        Shader::RebuildAllAfterContextLoss();
}
// A render texture published for every material: bound with a plain identity mapping, whatever
// an earlier texture under the name had.
void PublishRenderTexture(RenderTexture* texture, int propertyNameID)
{
    FastPropertyName name;
    name.index = propertyNameID;
    Glyphon::PropertySheet& sheet = Glyphon::GetGlobalPropertySheet();
    sheet.SetTexture(name, texture);
    if (Glyphon::TexEnv* environment = sheet.GetTexEnv(name))
        environment->ResetMatrix();
}
} // namespace

void InstallShaderReloadHook()
{
    if (GetReloadGfxResourcesHook() == &ReloadTheRestThenShaders)
        return;
    s_ReloadBefore = GetReloadGfxResourcesHook();
    SetReloadGfxResourcesHook(&ReloadTheRestThenShaders);
}

void RegisterShadingModule()
{
    static StartupShutdownRegistration s_Registration(NothingAtStartup, Glyphon::ClearTagsAndNames, 0);
    // Compute buffers still alive at exit leave the process-wide list.
    static StartupShutdownRegistration s_ComputeBuffers(NothingAtStartup, ClearComputeBufferList, 0);
    AddGfxDeviceGoingHook(Shader::ReleaseAllDeviceStates);
    InstallShaderReloadHook();
    RenderTexture::SetGlobalPropertySetter(PublishRenderTexture);
    AddModuleClassEnrolment(Shader::EnrolClass);
    AddModuleClassEnrolment(Material::EnrolClass);
    AddModuleClassEnrolment(ScriptMapper::EnrolClass);
    AddModuleClassEnrolment(CGProgram::EnrolClass);
    AddModuleClassEnrolment(ComputeShader::EnrolClass);
    GetPlayerLoopSubsystemCalls().releaseQueuedComputeBuffers = ProcessQueuedComputeBufferReleases;
}
