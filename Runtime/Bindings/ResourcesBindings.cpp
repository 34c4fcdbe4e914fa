#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"

// VortaEngine.Resources

namespace
{
MonoArray* Resources_FindObjectsOfTypeAll(MonoObject* type)
{
    return FindAllObjectsOfType(type, kFindObjectsAll);
}

MonoObject* Resources_GetBuiltinResource(MonoObject* type, MonoString* path)
{
    if (CheckNotNullOrRaise(type) == nullptr)
        return nullptr;
    return GetBuiltinResourceFromScript(type, ScriptingStringToUTF8(path));
}

void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
} // namespace

void RegisterResourcesBindings()
{
    Add("VortaEngine.Resources::FindObjectsOfTypeAll", reinterpret_cast<const void*>(&Resources_FindObjectsOfTypeAll));
    Add("VortaEngine.Resources::GetBuiltinResource", reinterpret_cast<const void*>(&Resources_GetBuiltinResource));
}
