// Internal calls through which the managed tests give layers their names and read the cursor
// the engine recorded.

#include "Runtime/Core/CursorState.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <string>

namespace
{
void ServicesProbe_NameLayer(int layer, MonoString* name)
{
    InitializeTagTables();
    RegisterDefaultLayer(layer, ScriptingStringToUTF8(name));
}

// "<texture instance ID> <hot spot x> <hot spot y>".
MonoString* ServicesProbe_CurrentCursor()
{
    const CursorState::Entry& cursor = CursorState::Get().GetCurrentCursor();
    return NewScriptingStringFromStdString(std::to_string(cursor.textureInstanceID) + " " +
                                           std::to_string(static_cast<int>(cursor.hotspotX)) + " " +
                                           std::to_string(static_cast<int>(cursor.hotspotY)));
}
} // namespace

void RegisterServicesProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.ServicesProbe::NameLayer", reinterpret_cast<const void*>(&ServicesProbe_NameLayer));
    mono_add_internal_call("VortaEngineTests.ServicesProbe::CurrentCursor",
                           reinterpret_cast<const void*>(&ServicesProbe_CurrentCursor));
}
