#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/TagManager.h"

// VortaEngine.LayerMask: the tag manager's 32 layer names.

namespace
{
// Outside 0 to 31 the tag manager logs "Layer index out of bounds" and names no layer.
MonoString* LayerMask_LayerToName(int layer)
{
    return NewScriptingStringFromStdString(LayerToString(layer));
}

int LayerMask_NameToLayer(MonoString* name)
{
    return StringToLayer(ScriptingStringToUTF8(name));
}
} // namespace

void RegisterLayerMaskBindings()
{
    mono_add_internal_call("VortaEngine.LayerMask::LayerToName", reinterpret_cast<const void*>(&LayerMask_LayerToName));
    mono_add_internal_call("VortaEngine.LayerMask::NameToLayer", reinterpret_cast<const void*>(&LayerMask_NameToLayer));
}
