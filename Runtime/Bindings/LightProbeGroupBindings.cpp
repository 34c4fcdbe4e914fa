#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.LightProbeGroup: probes are baked in the editor; the player's groups hold none.
// Neither member looks at the receiver, so neither raises.

namespace
{
MonoArray* LightProbeGroup_get_probePositions(MonoObject*)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* vector3 = manager != nullptr ? manager->GetCommonClasses().vector3 : nullptr;
    return vector3 != nullptr ? mono_array_new(mono_domain_get(), vector3, 0) : nullptr;
}

void LightProbeGroup_set_probePositions(MonoObject*, MonoArray*) {}

using InternalCalls::Add;
} // namespace

void RegisterLightProbeGroupBindings()
{
    Add("VortaEngine.LightProbeGroup::get_probePositions", reinterpret_cast<const void*>(&LightProbeGroup_get_probePositions));
    Add("VortaEngine.LightProbeGroup::set_probePositions", reinterpret_cast<const void*>(&LightProbeGroup_set_probePositions));
}
