// Internal calls through which the managed tests set the GUI state that event filtering reads
// and look at the native event records behind managed events.

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Loading/GUIInputEvent.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Records owned here, alive to the end of the run, for events that only view them.
std::vector<std::unique_ptr<GUIInputEvent>> s_ProbeRecords;

void GUIProbe_SetState(MonoBoolean enabled, MonoBoolean mouseInVisibleArea, int hotControl, int keyboardControl)
{
    GUIState& state = GetGUIState();
    state.m_Enabled = enabled != 0;
    state.m_CanvasGUIState.SetEnabled(mouseInVisibleArea != 0);
    state.m_IDState->m_HotControl = hotControl;
    state.m_KeyboardControl = keyboardControl;
}

intptr_t GUIProbe_CurrentEvent()
{
    return reinterpret_cast<intptr_t>(GetGUIState().m_CurrentEvent);
}

// A record of the given type and mouse position, owned by the probe.
intptr_t GUIProbe_NewRecord(int type, float x)
{
    s_ProbeRecords.push_back(std::make_unique<GUIInputEvent>());
    GUIInputEvent* record = s_ProbeRecords.back().get();
    record->type = type;
    record->mousePosition.x = x;
    record->SetCommandName("probe");
    return reinterpret_cast<intptr_t>(record);
}

// Whether a probe record still holds what NewRecord wrote.
MonoBoolean GUIProbe_RecordIntact(intptr_t address, int type, float x)
{
    for (const std::unique_ptr<GUIInputEvent>& record : s_ProbeRecords)
    {
        if (reinterpret_cast<intptr_t>(record.get()) != address)
            continue;
        const char* name = record->GetCommandName();
        return record->type == type && record->mousePosition.x == x && name != nullptr && name[0] == 'p';
    }
    return 0;
}

void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
} // namespace

void RegisterGUIProbeInternalCalls()
{
    Add("VortaEngineTests.GUIProbe::SetState", reinterpret_cast<const void*>(&GUIProbe_SetState));
    Add("VortaEngineTests.GUIProbe::CurrentEvent", reinterpret_cast<const void*>(&GUIProbe_CurrentEvent));
    Add("VortaEngineTests.GUIProbe::NewRecord", reinterpret_cast<const void*>(&GUIProbe_NewRecord));
    Add("VortaEngineTests.GUIProbe::RecordIntact", reinterpret_cast<const void*>(&GUIProbe_RecordIntact));
}
