#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/Log.h"

// VortaEngine.Debug

namespace
{
constexpr int kScriptLogMode = 0x4400;
constexpr int kScriptWarningMode = 0x4200;
constexpr int kScriptErrorMode = 0x4100;
constexpr int kScriptLogLine = 53;

void Debug_Internal_Log(int level, MonoString* message, MonoObject* context)
{
    int mode = level == 0 ? kScriptLogMode : level == 1 ? kScriptWarningMode : kScriptErrorMode;
    LogMessage(ScriptingStringToUTF8(message).c_str(), 0, "iPhonePlayer-armv7Generated/VortaEngineDebug",
               kScriptLogLine, mode, GetManagedObjectInstanceID(context), 0);
}
} // namespace

void RegisterDebugBindings()
{
    mono_add_internal_call("VortaEngine.Debug::Internal_Log", reinterpret_cast<const void*>(&Debug_Internal_Log));
}
