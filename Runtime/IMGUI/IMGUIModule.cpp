/*
 * Connects the GUI to the engine, the player loop and the script component by handing them
 * function pointers, so those parts call the GUI only through hooks. RegisterIMGUIModule installs
 * everything; the small functions above it adapt the GUI manager and the current GUI state to the
 * hook signatures. Around each behaviour's GUI code, BeginBehaviourGUI and EndBehaviourGUI form a
 * pair that must stay balanced.
 */
#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
// Null while there is no GUI manager, so callers must check.
List<Behaviour>* GUIBehaviourList()
{
    OnGUIManager* manager = GetOnGUIManager();
    return manager != nullptr ? &manager->GetBehaviours() : nullptr;
}

void BeginBehaviourGUI(ObjectGUIState& objectState)
{
    GUIState& state = GetGUIState();
    state.m_CanvasGUIState.Begin(*state.m_CurrentEvent);
    state.BeginOnGUI(objectState);
}

void EndBehaviourGUI(bool afterException)
{
    GUIState& state = GetGUIState();
    // Undoes BeginBehaviourGUI in reverse: the object state is left first, then the clips.
    state.EndOnGUI();
    if (afterException)
    {
        // What the GUI code left pushed means nothing after a throw; the event gets its
        // absolute mouse back for the next behaviour.
        state.m_CanvasGUIState.Clear();
        state.m_CanvasGUIState.RestoreEventMouse(*state.m_CurrentEvent);
        return;
    }
    state.m_CanvasGUIState.End(*state.m_CurrentEvent);
}

bool CurrentEventUsed()
{
    return GetGUIState().m_CurrentEvent->type == GUIState::kUsed;
}

ObjectGUIState* CreateObjectGUIState()
{
    return new ObjectGUIState();
}

// Counterpart of CreateObjectGUIState, so records are allocated and freed in the same module.
void DestroyObjectGUIState(ObjectGUIState* state)
{
    delete state;
}

// Filled by position; the order must follow the members of GUIHooks.
const MonoBehaviour::GUIHooks kBehaviourGUIHooks = {&GUIBehaviourList,    &BeginBehaviourGUI,    &EndBehaviourGUI,
                                                    &CurrentEventUsed,    &CreateObjectGUIState, &DestroyObjectGUIState};

bool ProcessGUIInput()
{
    OnGUIManager* manager = GetOnGUIManager();
    if (manager == nullptr)
        return false;
    // The queue is processed first, so the answer includes what these events did.
    manager->ProcessQueuedEvents();
    return manager->GetMouseUsed();
}

void RepaintGUI()
{
    if (OnGUIManager* manager = GetOnGUIManager())
        manager->Repaint();
}

// With no font given, styles without a font of their own fall back to the built-in font.
void ResetDefaultGUIFont()
{
    SetDefaultGUIStyleFont(nullptr);
}
} // namespace

void RegisterIMGUIModule()
{
    GetEngineSubsystemHooks().createGUIManager = &InitializeGUI;
    GetEngineSubsystemHooks().destroyGUIManager = &CleanupGUI;
    GetEngineSubsystemHooks().setDefaultGUIFont = &ResetDefaultGUIFont;
    GetPlayerLoopSubsystemCalls().processGUIInput = &ProcessGUIInput;
    GetPlayerLoopSubsystemCalls().repaintGUI = &RepaintGUI;
    // Only the address is handed over, which works because the table has static lifetime.
    MonoBehaviour::SetGUIHooks(&kBehaviourGUIHooks);
    SetGUIWindowSeam(&GetGUIWindowsSeam());
}
