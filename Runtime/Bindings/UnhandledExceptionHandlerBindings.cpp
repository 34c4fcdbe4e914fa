#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MainThread.h"

#include <cstdlib>

// VortaEngine.UnhandledExceptionHandler

namespace
{
// The exception the event arguments carry (their ExceptionObject), or null.
MonoObject* ExceptionOfEventArguments(MonoObject* args)
{
    if (args == nullptr)
        return nullptr;
    MonoProperty* property = mono_class_get_property_from_name(mono_object_get_class(args), "ExceptionObject");
    MonoMethod* getter = property != nullptr ? mono_property_get_get_method(property) : nullptr;
    if (getter == nullptr)
        return nullptr;
    MonoObject* thrown = nullptr;
    MonoObject* exception = mono_runtime_invoke(getter, args, nullptr, &thrown);
    return thrown == nullptr ? exception : nullptr;
}

void UnhandledExceptionHandler_HandleUnhandledException(MonoObject* sender, MonoObject* args)
{
    // An exception that reached the top of the main thread ends the process so that the crash
    // reporter records it.
    if (CurrentThreadIsMainThread())
        std::abort();
    // One that ended another thread ends only that thread (the runtime runs with the legacy
    // policy); the log gets it with its stack.
    if (MonoObject* exception = ExceptionOfEventArguments(args))
        LogManagedException(exception, 0, "Unhandled exception on a worker thread: ");
    else
        VORTA_ERROR("Unhandled exception on a worker thread (its exception could not be read)");
}
}

void Register_VortaEngine_UnhandledExceptionHandler_HandleUnhandledException()
{
    mono_add_internal_call("VortaEngine.UnhandledExceptionHandler::HandleUnhandledException",
                           reinterpret_cast<const void*>(&UnhandledExceptionHandler_HandleUnhandledException));
}
