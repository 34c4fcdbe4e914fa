#include "Runtime/Shading/ShadingModule.h"

#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Shading/CGProgram.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"

namespace
{
void NothingAtStartup() {}
} // namespace

void RegisterShadingModule()
{
    static StartupShutdownRegistration s_Registration(NothingAtStartup, Glyphon::ClearTagsAndNames, 0);
    AddGfxDeviceGoingHook(Shader::ReleaseAllDeviceStates);
    AddModuleClassEnrolment(Shader::EnrolClass);
    AddModuleClassEnrolment(Material::EnrolClass);
    AddModuleClassEnrolment(ScriptMapper::EnrolClass);
    AddModuleClassEnrolment(CGProgram::EnrolClass);
}
