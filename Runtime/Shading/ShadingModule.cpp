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
    AddModuleClassEnrolment(Shader::EnrolClass);
    AddModuleClassEnrolment(Material::EnrolClass);
    AddModuleClassEnrolment(ScriptMapper::EnrolClass);
    AddModuleClassEnrolment(CGProgram::EnrolClass);
    AddModuleClassEnrolment(ComputeShader::EnrolClass);
    GetPlayerLoopSubsystemCalls().releaseQueuedComputeBuffers = ProcessQueuedComputeBufferReleases;
}
