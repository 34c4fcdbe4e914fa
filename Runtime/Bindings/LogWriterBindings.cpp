/*
 * Writes managed text to the native console log as UTF-8 and ignores a null string.
 */
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/Log.h"

// VortaEngine.VortaLogWriter

namespace
{
void VortaLogWriter_WriteStringToVortaLog(MonoString* text)
{
    if (text == nullptr)
        return;
    // The text is an argument, not the format, so a percent sign in it prints literally.
    PrintConsole("%s", ScriptingStringToUTF8(text).c_str());
}
}

void Register_VortaEngine_VortaLogWriter_WriteStringToVortaLog()
{
    mono_add_internal_call("VortaEngine.VortaLogWriter::WriteStringToVortaLog",
                           reinterpret_cast<const void*>(&VortaLogWriter_WriteStringToVortaLog));
}
