#pragma once

// The owner of everything between the platform's input and the scripts' GUI methods: the list of
// behaviours with a GUI method, the queue of input events of a frame, and their dispatch (and
// once per rendered frame a repaint) to those behaviours, front-most first, with the windows
// slotted in at their fixed place. It also tracks whether the GUI used the mouse and moves
// keyboard focus with Tab. Main thread only.

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Loading/GUIInputEvent.h"

#include <cstdint>
#include <deque>
#include <vector>


// The window list's part in a dispatch; the windows' own code fills it. Null entries (and a null
// seam) do nothing.
struct GUIWindowSeam
{
    // Begin the windows pass. layoutPass: the layout pass, whose switch tells that no modal
    // window exists; otherwise the input or repaint turn.
    void (*beginWindows)(GUIState& state, bool layoutPass, bool noModalWindow);
    // End the windows pass (lays them out, runs them, or draws them), with the same switch.
    void (*endWindows)(GUIState& state, bool noModalWindow);
    // Draws the modal window over everything.
    void (*repaintModalWindow)(GUIState& state);
    bool (*hasModalWindow)(const GUIState& state);
    // The record of the window that has keyboard focus, or null.
    ObjectGUIState* (*focusedWindowState)(GUIState& state);
    // Releases the managed references the windows pass held for one dispatch.
    void (*releaseReferences)(GUIState& state);
};
void SetGUIWindowSeam(const GUIWindowSeam* seam);

class OnGUIManager
{
public:
    enum DispatchMode
    {
        kRepaintMode = 0,
        kInputMode = 1,
    };

    OnGUIManager() = default;
    ~OnGUIManager();
    OnGUIManager(const OnGUIManager&) = delete;
    OnGUIManager& operator=(const OnGUIManager&) = delete;

    void AddBehaviour(BehaviourListNode& node) { m_Behaviours.PushBack(node); }
    List<Behaviour>& GetBehaviours() { return m_Behaviours; }
    void QueueEvent(const GUIInputEvent& event);
    void ProcessQueuedEvents();
    void Repaint();
    void DispatchEvent(GUIInputEvent& event, DispatchMode mode) { DispatchEventOfType(event, event.type, mode); }

    bool GetMouseUsed() const { return m_MouseUsed; }
    void SetDidWindowsEatLastEvent(bool eaten) { m_WindowsAteLastEvent = eaten; }
    bool GetDidWindowsEatLastEvent() const { return m_WindowsAteLastEvent; }
    // Seconds of real time at the last press, release or key; the caret's blink counts from it.
    float GetLastInputTime() const { return m_LastInputTime; }
    void SetLastInputTime(float seconds) { m_LastInputTime = seconds; }
    uint32_t GetHeldMouseButtons() const { return m_HeldMouseButtons; }
    size_t GetQueuedEventCount() const { return m_Queue.size(); }
    const GUIInputEvent& GetLastEvent() const { return m_LastEvent; }
    // The window list kept between dispatches (null during one, and before the first window).
    GUIWindowList* GetSavedWindowList() const { return m_KeyboardState.windowList; }

private:
    // Dispatches a copy of the event that has the given type.
    void DispatchEventOfType(const GUIInputEvent& event, int type, DispatchMode mode);

    struct DispatchEntry
    {
        int depth;
        int instanceID;
    };
    struct KeyboardState
    {
        int keyboardControl = 0;
        int showKeyboardControl = 1;
        GUIWindowList* windowList = nullptr;
        GUINamedControls* namedControls = nullptr;
    };
    void MoveKeyboardStateIn(GUIState& state);
    void MoveKeyboardStateOut(GUIState& state);

    List<Behaviour> m_Behaviours;
    std::deque<GUIInputEvent> m_Queue;
    bool m_MouseUsed = false;
    bool m_WindowsAteLastEvent = false;
    uint32_t m_HeldMouseButtons = 0;
    float m_LastInputTime = 0.0F;
    GUIInputEvent m_LastEvent;
    KeyboardState m_KeyboardState;
    std::vector<DispatchEntry> m_DispatchList;
};

// Null before InitializeGUI and after CleanupGUI.
OnGUIManager* GetOnGUIManager();
void InitializeGUI();
void CleanupGUI();
