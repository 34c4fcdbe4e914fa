#pragma once

// The GUI record of one behaviour or window: the control IDs its GUI code asked for, in the
// order it asked, and the keyboard-focus chain of the current key-down pass. Header only, so
// that the script component can own one without linking the GUI.

#include "Runtime/Core/Math/Rect.h"

#include <vector>

struct GUIIDListEntry
{
    int hint = 0;
    int controlID = 0;
    bool focusable = false;
    Rectf rect{-1.0F, -1.0F, -1.0F, -1.0F};
};

struct ObjectGUIState
{
    enum FocusSearch
    {
        kLookingForKeyboardControl = 1,
        kKeyboardControlSeen = 2,
        kSuccessorRecorded = 3,
    };

    // Reset at every entry into the GUI code.
    void ResetFocus()
    {
        focusSearch = kLookingForKeyboardControl;
        firstFocusable = -1;
        lastFocusable = -1;
        beforeKeyboardControl = -1;
        afterKeyboardControl = -1;
        hasKeyboardControl = false;
        listPosition = 0;
    }

    int focusSearch = kLookingForKeyboardControl;
    int firstFocusable = -1;
    int lastFocusable = -1;
    int beforeKeyboardControl = -1;
    int afterKeyboardControl = -1;
    bool hasKeyboardControl = false;
    // Never shortened; entries skipped by a pass stay.
    std::vector<GUIIDListEntry> idList;
    size_t listPosition = 0;
};
