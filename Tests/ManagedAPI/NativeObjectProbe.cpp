// Internal calls through which the managed tests get native errors and notifications, as a
// host facility would hand them to scripts, and look at their references.

#include "Classes/NativeObjects.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <cstdint>
#include <string>

namespace
{
void* NativeObjectProbe_NewError(int32_t code, MonoString* description, MonoString* reason)
{
    const std::string reasonText = reason != nullptr ? ScriptingStringToUTF8(reason) : std::string();
    return NativeObjects::CreateError(code, ScriptingStringToUTF8(description), reason != nullptr ? &reasonText : nullptr);
}

void* NativeObjectProbe_NewNotification(MonoString* name)
{
    return NativeObjects::CreateNotification(ScriptingStringToUTF8(name));
}

int32_t NativeObjectProbe_RetainCount(void* object)
{
    return NativeObjects::GetRetainCount(object);
}
} // namespace

void RegisterNativeObjectProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.NativeObjectProbe::NewError", reinterpret_cast<const void*>(&NativeObjectProbe_NewError));
    mono_add_internal_call("VortaEngineTests.NativeObjectProbe::NewNotification",
                           reinterpret_cast<const void*>(&NativeObjectProbe_NewNotification));
    mono_add_internal_call("VortaEngineTests.NativeObjectProbe::RetainCount", reinterpret_cast<const void*>(&NativeObjectProbe_RetainCount));
}
