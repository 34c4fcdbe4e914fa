#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <string>

// VortaEngine.ScriptableObject: script objects without a game object, made by the scripting
// host (which logs why when it cannot make one).

namespace
{
// The constructor's call: an instance CreateInstance made has its native object already; one
// made with "new" gets one now, with a warning.
void ScriptableObject_Internal_CreateScriptableObject(MonoObject* self)
{
    if (self != nullptr)
        CreateScriptableObjectFromManaged(self);
}

// Only editing tools keep dirty marks; the receiver is still checked.
void ScriptableObject_INTERNAL_CALL_SetDirty(MonoObject* self)
{
    ScriptingObjectToNativeOrRaise<MonoBehaviour>(&self);
}

MonoObject* ScriptableObject_CreateInstance(MonoString* className)
{
    const std::string name = ScriptingStringToUTF8(className);
    return CreateScriptableObjectFromName(name.c_str());
}

MonoObject* ScriptableObject_CreateInstanceFromType(MonoObject* systemType)
{
    if (CheckNotNullOrRaise(systemType) == nullptr)
        return nullptr;
    return CreateScriptableObjectFromType(systemType);
}

using InternalCalls::Add;
} // namespace

void RegisterScriptableObjectBindings()
{
    Add("VortaEngine.ScriptableObject::Internal_CreateScriptableObject",
        reinterpret_cast<const void*>(&ScriptableObject_Internal_CreateScriptableObject));
    Add("VortaEngine.ScriptableObject::INTERNAL_CALL_SetDirty",
        reinterpret_cast<const void*>(&ScriptableObject_INTERNAL_CALL_SetDirty));
    Add("VortaEngine.ScriptableObject::CreateInstance", reinterpret_cast<const void*>(&ScriptableObject_CreateInstance));
    Add("VortaEngine.ScriptableObject::CreateInstanceFromType",
        reinterpret_cast<const void*>(&ScriptableObject_CreateInstanceFromType));
}
