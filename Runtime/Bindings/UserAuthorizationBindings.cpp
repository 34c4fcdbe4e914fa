#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Loading/UserAuthorizationManager.h"
#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.Application's requests for the user's authorization of the camera and the
// microphone.

namespace
{
MonoObject* Application_RequestUserAuthorization(int mode)
{
    return WrapAsyncOperation(GetUserAuthorizationManager().RequestUserAuthorization(mode));
}

MonoBoolean Application_HasUserAuthorization(int mode)
{
    return BoolToScriptingBool(GetUserAuthorizationManager().HasUserAuthorization(mode));
}

void Application_ReplyToUserAuthorizationRequest(MonoBoolean reply, MonoBoolean remember)
{
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(ScriptingBoolToBool(reply), ScriptingBoolToBool(remember));
}

int Application_GetUserAuthorizationRequestMode_Internal()
{
    return GetUserAuthorizationManager().GetUserAuthorizationRequestMode();
}

using InternalCalls::Add;
} // namespace

void RegisterUserAuthorizationBindings()
{
    Add("VortaEngine.Application::RequestUserAuthorization",
        reinterpret_cast<const void*>(&Application_RequestUserAuthorization));
    Add("VortaEngine.Application::HasUserAuthorization", reinterpret_cast<const void*>(&Application_HasUserAuthorization));
    Add("VortaEngine.Application::ReplyToUserAuthorizationRequest",
        reinterpret_cast<const void*>(&Application_ReplyToUserAuthorizationRequest));
    Add("VortaEngine.Application::GetUserAuthorizationRequestMode_Internal",
        reinterpret_cast<const void*>(&Application_GetUserAuthorizationRequestMode_Internal));
}
