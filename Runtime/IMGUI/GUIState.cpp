#include "Runtime/IMGUI/GUIState.h"

GUIIDState& GetGUIIDState()
{
    static GUIIDState* s_State = new GUIIDState();
    return *s_State;
}

GUIState::GUIState() : m_CurrentEvent(&m_OwnEvent), m_IDState(&GetGUIIDState())
{
}

int GUIState::GetEventTypeFiltered(const GUIInputEvent& event) const
{
    const int type = event.type;
    if (!m_Enabled)
        return type == kRepaint || type == kLayout || type == kUsed ? type : kIgnore;
    if (type > kDragPerform)
        return type;
    const bool outsideOnly = type == kMouseDown || type == kMouseUp || type == kDragUpdated || type == kDragPerform;
    if (outsideOnly && !m_CanvasGUIState.GetEnabled())
        return kIgnore;
    return type;
}

int GUIState::GetEventTypeForControl(const GUIInputEvent& event, int controlID) const
{
    const int hot = m_IDState->m_HotControl;
    if (hot == 0)
        return GetEventTypeFiltered(event);
    const int type = event.type;
    if (type > kScrollWheel)
        return type;
    if (!m_Enabled)
        return kIgnore;
    const bool inside = m_CanvasGUIState.GetEnabled();
    if (type >= kKeyDown)
        return inside || controlID == hot || controlID == m_KeyboardControl ? type : kIgnore;
    return inside || controlID == hot ? type : kIgnore;
}

GUIState& GetGUIState()
{
    static GUIState* s_State = new GUIState();
    return *s_State;
}
