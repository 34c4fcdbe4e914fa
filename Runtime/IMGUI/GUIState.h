#pragma once

// The one global state of the immediate-mode GUI, as far as events need it: the current event,
// the enabled flag, the keyboard control, the clip state and the shared ID state with the hot
// control.

#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/Loading/GUIInputEvent.h"

// The record shared by every GUI state; created on first request and never freed.
struct GUIIDState
{
    int m_NextControlID = 1;
    // The control that owns the mouse; 0 = none.
    int m_HotControl = 0;
    bool m_HoverAllowed = true;
};

GUIIDState& GetGUIIDState();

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

    GUIState();

    // The type the GUI code sees: a disabled GUI lets only repaint, layout and used through; an
    // enabled one hides presses, releases and drops that land outside the visible area.
    int GetEventTypeFiltered(const GUIInputEvent& event) const;
    // The type one control sees: while another control holds the mouse, mouse events reach only
    // it and key and wheel events only it and the keyboard control (unless the mouse is inside
    // the visible area).
    int GetEventTypeForControl(const GUIInputEvent& event, int controlID) const;

    // Never null: a private event of type 11 until another record is bound. The record belongs
    // to whoever bound it.
    GUIInputEvent* m_CurrentEvent;
    int m_KeyboardControl = 0;
    bool m_Enabled = true;
    GUIClipState m_CanvasGUIState;
    GUIIDState* m_IDState;

private:
    GUIInputEvent m_OwnEvent;
};

// Created on first request, lives to the end of the process.
GUIState& GetGUIState();
