#pragma once

// The one global state of the immediate-mode GUI that the managed GUI, GUIUtility and Event
// calls read and write: the current event, colours, the enabled and changed flags, the depth,
// keyboard focus, named controls, tooltips, the clip stack and the ID state shared with windows.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/ObjectGUIState.h"
#include "Runtime/Loading/GUIInputEvent.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The record shared by every GUI state; created on first request and never freed.
struct GUIIDState
{
    int m_NextControlID = 1;
    // The control that owns the mouse; 0 = none.
    int m_HotControl = 0;
    bool m_HoverAllowed = true;
};

GUIIDState& GetGUIIDState();

struct GUINamedControl
{
    int controlID = 0;
    // -1: not inside a window.
    int windowID = -1;
};
// By name, in byte order.
using GUINamedControls = std::map<std::string, GUINamedControl>;

class GUIWindowList;

class GUIState
{
public:
    // Event types as the GUI numbers them.
    enum EventType
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11,
        kUsed = 12,
    };
    // How a control takes part in keyboard focus when it asks for an ID.
    enum FocusType
    {
        kNativeControl = 0,
        kKeyboardInput = 1,
        kPassive = 2,
    };

    GUIState();
    ~GUIState();

    // Entry into and exit from one behaviour's or window's GUI code.
    void BeginOnGUI(ObjectGUIState& objectState);
    void EndOnGUI();

    int GetControlID(int hint, int focusType, const Rectf& rect = Rectf(), bool withRect = false);
    void SetNextControlName(const std::string& name) { m_NextControlName = name; }
    std::string GetNameOfFocusedControl() const;
    // Keyboard focus to the named control (none when no control has the name); the window the
    // control lies in, -1 when none.
    int FocusControl(const std::string& name);
    void SetMouseTooltip(const std::u16string& text) { m_MouseTooltip = text; }
    void SetKeyboardTooltip(const std::u16string& text) { m_KeyboardTooltip = text; }
    // The records in front-to-back order; the keyboard control becomes the next or previous
    // focusable control over them.
    void CycleKeyboardFocus(const std::vector<ObjectGUIState*>& records, bool forward);

    // The type the GUI code sees: a disabled GUI lets only repaint, layout and used through; an
    // enabled one hides presses, releases and drops that land outside the visible area.
    int GetEventType(const GUIInputEvent& event) const;
    // The type one control sees: while another control holds the mouse, mouse events reach only
    // it and key and wheel events only it and the keyboard control (unless the mouse is inside
    // the visible area).
    int GetTypeForControl(const GUIInputEvent& event, int controlID) const;
    // The earlier names of the two filters.
    int GetEventTypeFiltered(const GUIInputEvent& event) const { return GetEventType(event); }
    int GetEventTypeForControl(const GUIInputEvent& event, int controlID) const
    {
        return GetTypeForControl(event, controlID);
    }

    // Never null: a private event of type 11 until another record is bound. The record belongs
    // to whoever bound it.
    GUIInputEvent* m_CurrentEvent;
    int m_KeyboardControl = 0;
    int m_ShowKeyboardControl = 1;
    GUINamedControls* m_NamedControls = nullptr;
    GUIWindowList* m_WindowList = nullptr;
    ColorRGBAf m_Color{1.0F, 1.0F, 1.0F, 1.0F};
    ColorRGBAf m_BackgroundColor{1.0F, 1.0F, 1.0F, 1.0F};
    ColorRGBAf m_ContentColor{1.0F, 1.0F, 1.0F, 1.0F};
    bool m_Enabled = true;
    bool m_Changed = false;
    int m_Depth = 0;
    std::optional<std::string> m_NextControlName;
    std::optional<std::u16string> m_MouseTooltip;
    std::optional<std::u16string> m_KeyboardTooltip;
    ObjectGUIState* m_ObjectGUIState = nullptr;
    GUIClipState m_CanvasGUIState;
    bool m_MouseUsed = false;
    GUIIDState* m_IDState;
    int m_OnGUIDepth = 0;
    // The window whose function runs now, -1 outside windows (kept by the window code).
    int m_CurrentWindowID = -1;

private:
    GUIInputEvent m_OwnEvent;
};

// Created on first request, lives to the end of the process.
GUIState& GetGUIState();
