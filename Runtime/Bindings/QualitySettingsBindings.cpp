#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Mono/ScriptingAPI.h"

// VortaEngine.QualitySettings: the colour space the project renders in.

namespace
{
int QualitySettings_get_activeColorSpace()
{
    return GetActiveColorSpace();
}
} // namespace

void RegisterQualitySettingsBindings()
{
    mono_add_internal_call("VortaEngine.QualitySettings::get_activeColorSpace",
                           reinterpret_cast<const void*>(&QualitySettings_get_activeColorSpace));
}
