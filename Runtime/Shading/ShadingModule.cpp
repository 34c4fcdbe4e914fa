#include "Runtime/Shading/ShadingModule.h"

#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"

namespace
{
void NothingAtStartup() {}
} // namespace

void RegisterShadingModule()
{
    static StartupShutdownRegistration s_Registration(NothingAtStartup, Glyphon::ClearTagsAndNames, 0);
}
