/*
 * Routes script log messages and exceptions into the engine log and answers the debug queries
 * scripts make. A message is joined with the calling script's stack, fetched by calling back into
 * managed code, and with the instance ID of its context object. Features this platform lacks are
 * still registered, with bodies that do nothing or log an error.
 */
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <string>

// VortaEngine.Debug

namespace
{
// The three modes share 0x4000 and differ in one further bit: 0x400, 0x200 or 0x100.
constexpr int kScriptLogMode = 0x4400;
constexpr int kScriptWarningMode = 0x4200;
constexpr int kScriptErrorMode = 0x4100;
// Line and file are fixed, so a script message carries this location and the real one has to be
// read from the stack trace.
constexpr int kScriptLogLine = 53;
constexpr const char* kScriptLogFile = "iPhonePlayer-armv7Generated/VortaEngineDebug";

// The calling script's stack, as the log callback receives it; empty when the
// managed helper is not there.
std::string ScriptStackTrace()
{
    MonoManager* manager = GetMonoManagerPtr();
    const ScriptingMethod* extract = manager != nullptr ? manager->GetCommonClasses().extractStackTrace : nullptr;
    if (extract == nullptr)
        return std::string();
    // Runs managed code in the middle of a log call. An exception from it comes back through the
    // out argument and is dropped, so a failed extraction costs the trace and not the message.
    ScriptingInvocationNoArgs invocation(extract);
    invocation.logException = false;
    MonoObject* exception = nullptr;
    MonoObject* trace = invocation.InvokeWithException(&exception);
    if (exception != nullptr || trace == nullptr)
        return std::string();
    return ScriptingStringToUTF8(reinterpret_cast<MonoString*>(trace));
}

void Debug_Internal_Log(int level, MonoString* message, MonoObject* context)
{
    // Level 0 logs and 1 warns; any other value, 2 or -1 alike, is treated as an error.
    const int mode = level == 0 ? kScriptLogMode : level == 1 ? kScriptWarningMode : kScriptErrorMode;
    const std::string text = ScriptingStringToUTF8(message);
    const std::string trace = ScriptStackTrace();
    // The callback gets the stack trace; the console keeps its one-line messages.
    LogMessageCore(text.c_str(), trace.c_str(), "", 0, kScriptLogFile, kScriptLogLine, mode,
                   GetManagedObjectInstanceID(context), 0);
}

void Debug_Internal_LogException(MonoObject* exception, MonoObject* context)
{
    // A null exception writes nothing at all.
    if (exception != nullptr)
        LogManagedException(exception, GetManagedObjectInstanceID(context), "");
}

// Debug drawing and the developer console do not exist on this platform.
void Debug_INTERNAL_CALL_DrawLine(const void*, const void*, const void*, float, MonoBoolean) {}
// One empty body serves the three registered calls that take no arguments and return nothing.
void Debug_DoNothing() {}
void Debug_set_developerConsoleVisible(MonoBoolean) {}

// Stays 0 whatever the setter was given, as the setter stores nothing.
MonoBoolean Debug_get_developerConsoleVisible()
{
    return 0;
}

MonoBoolean Debug_get_isDebugBuild()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    // Without loaded build settings the answer is false, as for a release build.
    return BoolToScriptingBool(settings != nullptr && settings->isDebugBuild);
}

void Debug_OpenConsoleFile()
{
    VORTA_ERROR("Opening Console File is not supported on this platform.");
}

using InternalCalls::Add;
} // namespace

// The empty functions need their entries too: Mono raises an exception when a script calls an
// internal call that has no registered address.
void RegisterDebugBindings()
{
    Add("VortaEngine.Debug::INTERNAL_CALL_DrawLine", reinterpret_cast<const void*>(&Debug_INTERNAL_CALL_DrawLine));
    Add("VortaEngine.Debug::Break", reinterpret_cast<const void*>(&Debug_DoNothing));
    Add("VortaEngine.Debug::DebugBreak", reinterpret_cast<const void*>(&Debug_DoNothing));
    Add("VortaEngine.Debug::Internal_Log", reinterpret_cast<const void*>(&Debug_Internal_Log));
    Add("VortaEngine.Debug::Internal_LogException", reinterpret_cast<const void*>(&Debug_Internal_LogException));
    Add("VortaEngine.Debug::ClearDeveloperConsole", reinterpret_cast<const void*>(&Debug_DoNothing));
    Add("VortaEngine.Debug::get_developerConsoleVisible",
        reinterpret_cast<const void*>(&Debug_get_developerConsoleVisible));
    Add("VortaEngine.Debug::set_developerConsoleVisible",
        reinterpret_cast<const void*>(&Debug_set_developerConsoleVisible));
    Add("VortaEngine.Debug::get_isDebugBuild", reinterpret_cast<const void*>(&Debug_get_isDebugBuild));
    Add("VortaEngine.Debug::OpenConsoleFile", reinterpret_cast<const void*>(&Debug_OpenConsoleFile));
}
