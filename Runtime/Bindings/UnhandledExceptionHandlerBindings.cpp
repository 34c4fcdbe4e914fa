#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/MainThread.h"

#include <cstdlib>

// VortaEngine.UnhandledExceptionHandler

namespace
{
void UnhandledExceptionHandler_HandleUnhandledException(MonoObject* sender, MonoObject* args)
{
    // An exception that reached the top of the main thread ends the process so that the crash
    // reporter records it.
    if (CurrentThreadIsMainThread())
        std::abort();
}
}

void Register_VortaEngine_UnhandledExceptionHandler_HandleUnhandledException()
{
    mono_add_internal_call("VortaEngine.UnhandledExceptionHandler::HandleUnhandledException",
                           reinterpret_cast<const void*>(&UnhandledExceptionHandler_HandleUnhandledException));
}
