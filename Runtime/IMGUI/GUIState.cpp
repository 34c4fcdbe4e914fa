/*
 * Hands out control IDs, filters event types and moves keyboard focus for immediate-mode GUI code.
 * BeginOnGUI binds the record of the code about to run, and GetControlID then matches each control
 * to its entry in that record, noting focus neighbours on key-down events. CycleKeyboardFocus
 * reads those notes to choose the next focused control. The type filters read the hot control from
 * the ID record that GUI states share, so its holder decides what other controls see.
 */
#include "Runtime/IMGUI/GUIState.h"

GUIIDState& GetGUIIDState()
{
    static GUIIDState* s_State = new GUIIDState();
    return *s_State;
}

// Storing the address of m_OwnEvent before that member is constructed is fine, because nothing
// reads through it here.
GUIState::GUIState() : m_CurrentEvent(&m_OwnEvent), m_IDState(&GetGUIIDState())
{
}

GUIState::~GUIState()
{
    delete m_NamedControls;
}

void GUIState::BeginOnGUI(ObjectGUIState& objectState)
{
    m_ObjectGUIState = &objectState;
    m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    m_BackgroundColor = m_Color;
    m_ContentColor = m_Color;
    m_Enabled = true;
    m_Changed = false;
    m_Depth = 1;
    objectState.ResetFocus();
    ++m_OnGUIDepth;
}

void GUIState::EndOnGUI()
{
    // Names and tooltips last for one begin and end pair, so tooltips have to be read before this
    // call. An unclaimed name would otherwise attach to a control of the next behaviour.
    m_NextControlName.reset();
    m_MouseTooltip.reset();
    m_KeyboardTooltip.reset();
    m_ObjectGUIState = nullptr;
    --m_OnGUIDepth;
}

int GUIState::GetControlID(int hint, int focusType, const Rectf& rect, bool withRect)
{
    if (m_ObjectGUIState == nullptr)
        return m_IDState->m_NextControlID++;
    const int type = m_CurrentEvent->type;
    // A used event takes no list entry and leaves listPosition alone; the caller gets -1 in place
    // of an ID.
    if (type == kUsed)
        return -1;
    ObjectGUIState& object = *m_ObjectGUIState;
    const bool focusable = focusType != kNativeControl && focusType != kPassive;
    std::vector<GUIIDListEntry>& list = object.idList;
    // The search starts after the last match, so equal hints are told apart by order. With hints
    // 5, 9, 5 stored as IDs 1, 2, 3, a second request for 5 starts at index 1, skips 9 and gets ID
    // 3, even when control 9 was left out this time.
    size_t index = object.listPosition;
    while (index < list.size() && list[index].hint != hint)
        ++index;
    int id = 0;
    if (index < list.size() && list[index].controlID != 0)
    {
        id = list[index].controlID;
        object.listPosition = index + 1;
    }
    else
    {
        GUIIDListEntry entry;
        entry.hint = hint;
        entry.controlID = m_IDState->m_NextControlID++;
        entry.focusable = focusable;
        list.push_back(entry);
        index = list.size() - 1;
        object.listPosition = list.size();
        id = entry.controlID;
    }
    // With focusable IDs 4, 7, 9 and keyboard control 7, the first and before fields end as 4, the
    // after and last fields as 9.
    if (type == kKeyDown && m_Enabled && focusable)
    {
        if (object.focusSearch == ObjectGUIState::kKeyboardControlSeen)
        {
            object.afterKeyboardControl = id;
            object.focusSearch = ObjectGUIState::kSuccessorRecorded;
        }
        else if (object.focusSearch == ObjectGUIState::kLookingForKeyboardControl)
        {
            if (object.firstFocusable == -1)
                object.firstFocusable = id;
            if (id == m_KeyboardControl)
            {
                object.focusSearch = ObjectGUIState::kKeyboardControlSeen;
                object.hasKeyboardControl = true;
            }
            else
                object.beforeKeyboardControl = id;
        }
        object.lastFocusable = id;
    }
    if (withRect && type != kLayout && focusable)
        list[index].rect = rect;
    if (focusType != kPassive && m_NextControlName.has_value())
    {
        if (m_NamedControls == nullptr)
            m_NamedControls = new GUINamedControls();
        (*m_NamedControls)[*m_NextControlName] = GUINamedControl{id, m_CurrentWindowID};
        m_NextControlName.reset();
    }
    return id;
}

std::string GUIState::GetNameOfFocusedControl() const
{
    if (m_NamedControls == nullptr)
        return std::string();
    for (const auto& [name, control] : *m_NamedControls)
        if (control.controlID == m_KeyboardControl)
            return name;
    return std::string();
}

int GUIState::FocusControl(const std::string& name)
{
    if (m_NamedControls != nullptr)
    {
        auto found = m_NamedControls->find(name);
        if (found != m_NamedControls->end())
        {
            m_KeyboardControl = found->second.controlID;
            return found->second.windowID;
        }
    }
    // An unknown name clears the focus. A control found outside windows also returns -1, so the
    // result does not tell the two cases apart.
    m_KeyboardControl = 0;
    return -1;
}

void GUIState::CycleKeyboardFocus(const std::vector<ObjectGUIState*>& records, bool forward)
{
    const int count = static_cast<int>(records.size());
    if (count == 0)
        return;
    int holder = -1;
    for (int i = 0; i < count; ++i)
        if (records[static_cast<size_t>(i)]->hasKeyboardControl)
        {
            holder = i;
            break;
        }
    int result = 0;
    if (forward)
    {
        if (holder >= 0 && records[static_cast<size_t>(holder)]->afterKeyboardControl != -1)
            result = records[static_cast<size_t>(holder)]->afterKeyboardControl;
        else
        {
            // Starting one past the holder and taking count steps visits the holder last, so focus
            // can wrap inside a single record. With three records and holder 2 the order is 0, 1,
            // 2. If none has a focusable control, result stays 0 and focus is cleared.
            const int start = holder >= 0 ? (holder + 1) % count : 0;
            for (int step = 0; step < count; ++step)
            {
                const ObjectGUIState* record = records[static_cast<size_t>((start + step) % count)];
                if (record->firstFocusable != -1)
                {
                    result = record->firstFocusable;
                    break;
                }
            }
        }
    }
    else
    {
        if (holder >= 0 && records[static_cast<size_t>(holder)]->beforeKeyboardControl != -1)
            result = records[static_cast<size_t>(holder)]->beforeKeyboardControl;
        else
        {
            // Adding count keeps the index from going negative: holder 0 of 3 starts at 2, then 1,
            // then 0.
            const int start = holder >= 0 ? (holder - 1 + count) % count : count - 1;
            for (int step = 0; step < count; ++step)
            {
                const ObjectGUIState* record = records[static_cast<size_t>((start - step + count) % count)];
                if (record->lastFocusable != -1)
                {
                    result = record->lastFocusable;
                    break;
                }
            }
        }
    }
    m_KeyboardControl = result;
}

int GUIState::GetEventType(const GUIInputEvent& event) const
{
    const int type = event.type;
    if (!m_Enabled)
        return type == kRepaint || type == kLayout || type == kUsed ? type : kIgnore;
    if (m_CanvasGUIState.GetEnabled() || type > kDragPerform)
        return type;
    const bool outsideOnly = type == kMouseDown || type == kMouseUp || type == kDragUpdated || type == kDragPerform;
    return outsideOnly ? kIgnore : type;
}

int GUIState::GetTypeForControl(const GUIInputEvent& event, int controlID) const
{
    const int hot = m_IDState->m_HotControl;
    if (hot == 0)
        return GetEventType(event);
    const int type = event.type;
    // Types from kRepaint up skip the enabled and hot tests, so a disabled GUI still repaints
    // while a control holds the mouse.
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
