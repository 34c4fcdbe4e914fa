/*
 * Queues input events and hands each one, and every repaint, to the behaviours that draw GUI. A
 * dispatch moves the keyboard state into the shared GUI state, runs a layout pass that finds each
 * behaviour's depth, then delivers the real event and moves the state back. Input visits the
 * lowest depth first and repaint visits it last, so what is drawn on top is also asked first.
 * Windows take part through a table of callbacks, at a fixed place in the depth order.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include "Runtime/Core/Object.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/UserAuthorizationManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <algorithm>

namespace
{
constexpr int kTabCharacter = 9;
constexpr int kBackTabCharacter = 25;
constexpr int kShiftModifier = 1;
constexpr float kLockedCursorPosition = -10000.0F;

OnGUIManager* s_Manager = nullptr;
const GUIWindowSeam* s_WindowSeam = nullptr;

// The behaviour of an instance ID while it still takes part in the GUI: a behaviour destroyed or
// disabled by GUI code earlier in the same dispatch has left the list and is skipped.
MonoBehaviour* FindGUIBehaviour(int instanceID)
{
    MonoBehaviour* behaviour = ObjectCastToMonoBehaviour(Object::FindLoaded(instanceID));
    if (behaviour == nullptr || behaviour->IsDestroying() || !behaviour->GetGUINode().IsInList())
        return nullptr;
    return behaviour;
}

void MakeMasterEventCurrent()
{
    MonoManager* manager = GetMonoManagerPtr();
    const ScriptingMethod* method = manager != nullptr ? manager->GetCommonClasses().makeMasterEventCurrent : nullptr;
    if (method == nullptr || method->monoMethod == nullptr)
        return;
    MonoObject* exception = nullptr;
    // An exception thrown by the managed method is logged here and does not stop the dispatch.
    mono_runtime_invoke(method->monoMethod, nullptr, nullptr, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0);
}

// One call of the window seam inside a fresh root clip.
template <class Call>
void InRootClip(GUIState& state, Call&& call)
{
    // Begin takes the event's current mouse as absolute and End puts it back, so the event must
    // hold absolute coordinates on entry.
    GUIInputEvent& event = *state.m_CurrentEvent;
    state.m_CanvasGUIState.Begin(event);
    call();
    state.m_CanvasGUIState.End(event);
}

void BeginWindows(GUIState& state, bool layoutPass, bool noModalWindow)
{
    // The table and its entries are optional; without them the windows simply get no turn.
    if (s_WindowSeam != nullptr && s_WindowSeam->beginWindows != nullptr)
        s_WindowSeam->beginWindows(state, layoutPass, noModalWindow);
}

void EndWindows(GUIState& state, bool noModalWindow)
{
    if (s_WindowSeam != nullptr && s_WindowSeam->endWindows != nullptr)
        s_WindowSeam->endWindows(state, noModalWindow);
}
} // namespace

void SetGUIWindowSeam(const GUIWindowSeam* seam)
{
    // Only the pointer is kept, so the table must outlive its use here. Null switches windows off.
    s_WindowSeam = seam;
}

OnGUIManager::~OnGUIManager()
{
    // Between dispatches the manager owns the named controls and the window list; during one,
    // MoveKeyboardStateIn leaves both pointers null here.
    delete m_KeyboardState.namedControls;
    DestroyGUIWindowList(m_KeyboardState.windowList);
    m_Behaviours.Clear();
}

void OnGUIManager::QueueEvent(const GUIInputEvent& event)
{
    const int type = event.type;
    // Buttons outside 0-31 (a negative one too) leave the held set alone.
    const bool trackedButton = event.button >= 0 && event.button < 32;
    if (type == GUIState::kMouseDown && trackedButton)
        m_HeldMouseButtons |= 1U << event.button;
    else if (type == GUIState::kMouseUp && trackedButton)
        m_HeldMouseButtons &= ~(1U << event.button);
    // Moves are not queued; they only update the last event, from which the next repaint takes its
    // mouse position.
    if (type == GUIState::kMouseMove)
    {
        m_LastEvent = event;
        return;
    }
    // Ignored events return before the last event is replaced, so a repaint is never built from
    // one.
    if (type == GUIState::kIgnore)
        return;
    if (type == GUIState::kMouseDown || type == GUIState::kMouseUp || type == GUIState::kKeyDown)
        if (TimeManager* time = GetTimeManagerPtr())
            m_LastInputTime = static_cast<float>(time->GetRealtimeSinceStartup());
    m_LastEvent = event;
    m_Queue.push_back(event);
}

void OnGUIManager::ProcessQueuedEvents()
{
    while (!m_Queue.empty())
    {
        // Copied and removed before the dispatch, so GUI code may queue more events meanwhile;
        // this same loop handles them.
        GUIInputEvent event = m_Queue.front();
        m_Queue.pop_front();
        DispatchEvent(event, kInputMode);
    }
}

void OnGUIManager::Repaint()
{
    // Cleared before any GUI code runs, so that a value set during the repaint is not overwritten.
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    // The repaint event is made where the dispatch keeps its current event: a copy of the last
    // event with the repaint type, without a temporary copied there in turn.
    DispatchEventOfType(m_LastEvent, GUIState::kRepaint, kRepaintMode);
}

// Hands over the two owning pointers and clears the source, so there is one owner at a time and
// nothing is freed twice. Each path out of a dispatch must call MoveKeyboardStateOut.
void OnGUIManager::MoveKeyboardStateIn(GUIState& state)
{
    state.m_KeyboardControl = m_KeyboardState.keyboardControl;
    state.m_ShowKeyboardControl = m_KeyboardState.showKeyboardControl;
    state.m_WindowList = m_KeyboardState.windowList;
    state.m_NamedControls = m_KeyboardState.namedControls;
    m_KeyboardState.windowList = nullptr;
    m_KeyboardState.namedControls = nullptr;
}

void OnGUIManager::MoveKeyboardStateOut(GUIState& state)
{
    m_KeyboardState.keyboardControl = state.m_KeyboardControl;
    m_KeyboardState.showKeyboardControl = state.m_ShowKeyboardControl;
    m_KeyboardState.windowList = state.m_WindowList;
    m_KeyboardState.namedControls = state.m_NamedControls;
    state.m_WindowList = nullptr;
    state.m_NamedControls = nullptr;
}

void OnGUIManager::DispatchEventOfType(const GUIInputEvent& incoming, int type, DispatchMode mode)
{
    GUIState& state = GetGUIState();
    MakeMasterEventCurrent();
    *state.m_CurrentEvent = incoming;
    GUIInputEvent& event = *state.m_CurrentEvent;
    event.type = type;
    MoveKeyboardStateIn(state);

    // While the user is asked for a permission, the question is the only GUI that takes part.
    MonoBehaviour* dialog = ObjectCastToMonoBehaviour(GetUserAuthorizationManager().GetAuthorizationDialog());

    // With nobody to call, the state still has to be moved back before returning.
    if (m_Behaviours.IsEmpty() && dialog == nullptr)
    {
        state.m_MouseUsed = false;
        m_MouseUsed = false;
        MoveKeyboardStateOut(state);
        return;
    }

    if (ScreenManager* screen = GetScreenManagerPtr(); screen != nullptr && screen->GetLockCursor())
    {
        // Far off any normal control, so nothing reacts to hovering or clicks. The delta is
        // untouched and still reports movement.
        event.mousePosition.x = kLockedCursorPosition;
        event.mousePosition.y = kLockedCursorPosition;
    }

    // Kept because the layout pass overwrites the event's type, and GUI code may change it before
    // the checks at the end.
    const int incomingType = event.type;
    int tabDirection = 0;
    // The shift modifier alone sets the direction, not which of the two characters arrived.
    if (incomingType == GUIState::kKeyDown && (event.character == kTabCharacter || event.character == kBackTabCharacter))
        tabDirection = (event.modifiers & kShiftModifier) != 0 ? -1 : 1;

    // The walk works on instance IDs, so behaviours may leave the list while it runs.
    std::vector<int> listed;
    listed.reserve(m_Behaviours.Count());
    m_Behaviours.ForEach([&listed](Behaviour* behaviour) { listed.push_back(behaviour->GetInstanceID()); });
    std::vector<int> layoutBehaviours;
    layoutBehaviours.reserve(listed.size());
    if (dialog != nullptr)
    {
        layoutBehaviours.push_back(dialog->GetInstanceID());
        // Emptying the list leaves the dialog as the one behaviour in this dispatch. It joins the
        // layout pass without being asked whether it uses layout.
        listed.clear();
    }
    bool used = false;
    for (int instanceID : listed)
    {
        MonoBehaviour* behaviour = FindGUIBehaviour(instanceID);
        if (behaviour == nullptr)
            continue;
        // Behaviours without layout have no depth, so they run at once in list order, ahead of the
        // sorted ones. After one uses the event the rest of them are skipped, but the walk goes on
        // to collect those with layout.
        if (behaviour->GetUseGUILayout())
            layoutBehaviours.push_back(instanceID);
        else if (!used)
            used = behaviour->DoGUI(0, 0);
    }

    // Decided once, before the layout pass, so that all window calls of this dispatch agree.
    const bool modalWindow = s_WindowSeam != nullptr && s_WindowSeam->hasModalWindow != nullptr &&
                             state.m_WindowList != nullptr && s_WindowSeam->hasModalWindow(state);
    // Without layout behaviours the list stays empty, and the loops below do nothing.
    m_DispatchList.clear();

    if (!layoutBehaviours.empty())
    {
        event.type = GUIState::kLayout;
        BeginWindows(state, true, !modalWindow);
        for (int instanceID : layoutBehaviours)
        {
            MonoBehaviour* behaviour = FindGUIBehaviour(instanceID);
            if (behaviour == nullptr)
                continue;
            behaviour->DoGUI(1, 0);
            // The depth is read after the call, so it is the one the behaviour's layout run left
            // in the state.
            m_DispatchList.push_back(DispatchEntry{state.m_Depth, instanceID});
        }
        InRootClip(state, [&state, modalWindow] { EndWindows(state, !modalWindow); });
        // Stable, so equal depths keep their list order. Depths 1, -1, 0 become -1, 0, 1: input
        // asks -1 first, and repaint draws it last.
        std::stable_sort(m_DispatchList.begin(), m_DispatchList.end(),
                         [](const DispatchEntry& a, const DispatchEntry& b) { return a.depth < b.depth; });
        event.type = incomingType;
    }

    const size_t count = m_DispatchList.size();
    if (mode == kInputMode)
    {
        state.m_MouseUsed = m_MouseUsed;
        bool windowsHadTurn = false;
        for (size_t i = 0; i < count && !used; ++i)
        {
            const DispatchEntry& entry = m_DispatchList[i];
            // Windows get one turn: at the first entry if one is modal, otherwise at the first
            // depth of 1 or more, or at the last entry. With depths -1, 0, 1, 2 they come after 0
            // and before 1.
            const bool windowsNow = !windowsHadTurn && (modalWindow || i + 1 == count || entry.depth >= 1);
            if (windowsNow)
            {
                windowsHadTurn = true;
                InRootClip(state, [&state, modalWindow] { BeginWindows(state, false, !modalWindow); });
            }
            if (MonoBehaviour* behaviour = FindGUIBehaviour(entry.instanceID))
                used = behaviour->DoGUI(1, 0);
            // Runs even when the behaviour used the event, since the loop condition is tested only
            // afterwards; a begun windows pass is thus always ended.
            if (windowsNow)
                InRootClip(state, [&state, modalWindow] { EndWindows(state, !modalWindow); });
        }
        // A press that no behaviour used takes the keyboard focus away.
        if (incomingType == GUIState::kMouseDown && !used)
            state.m_KeyboardControl = 0;
        // Once set, the flag lasts over later input events until a repaint clears it.
        if (incomingType == GUIState::kMouseDown || incomingType == GUIState::kMouseUp)
            state.m_MouseUsed = state.m_MouseUsed || used;
    }
    else
    {
        state.m_MouseUsed = false;
        m_MouseUsed = false;
        InRootClip(state, [&state, modalWindow] { BeginWindows(state, false, !modalWindow); });
        bool windowsDrawn = false;
        // Counts down with an unsigned index: the test comes before the decrement, so the body
        // never sees a wrapped value.
        for (size_t i = count; i-- > 0;)
        {
            if (MonoBehaviour* behaviour = FindGUIBehaviour(m_DispatchList[i].instanceID))
                behaviour->DoGUI(1, 0);
            // Windows are drawn after the last behaviour of depth 1 or more, matching the input
            // order. With depths -1, 0, 1, 2 the order is 2, 1, windows, 0, -1. If no depth is
            // above 0, the first behaviour visited still comes before them.
            if (!windowsDrawn && (i == 0 || m_DispatchList[i - 1].depth <= 0))
            {
                windowsDrawn = true;
                InRootClip(state, [&state, modalWindow] { EndWindows(state, !modalWindow); });
            }
        }
        // Over everything, the behaviours drawn after the windows too.
        if (modalWindow && s_WindowSeam->repaintModalWindow != nullptr)
            InRootClip(state, [&state] { s_WindowSeam->repaintModalWindow(state); });
    }

    if (tabDirection != 0 && !used && count != 0)
    {
        std::vector<ObjectGUIState*> records;
        ObjectGUIState* focusedWindow = s_WindowSeam != nullptr && s_WindowSeam->focusedWindowState != nullptr
                                            ? s_WindowSeam->focusedWindowState(state)
                                            : nullptr;
        // A focused window keeps Tab among its own controls. Otherwise the focus moves through all
        // dispatched behaviours in depth order, each looked up again because GUI code may have
        // removed it.
        if (focusedWindow != nullptr)
            records.push_back(focusedWindow);
        else
            for (const DispatchEntry& entry : m_DispatchList)
                if (MonoBehaviour* behaviour = FindGUIBehaviour(entry.instanceID))
                    records.push_back(&behaviour->GetObjectGUIState());
        state.CycleKeyboardFocus(records, tabDirection > 0);
    }

    // The windows pass lets go of its managed references while the state still holds the list.
    if (s_WindowSeam != nullptr && s_WindowSeam->releaseReferences != nullptr)
        s_WindowSeam->releaseReferences(state);
    MoveKeyboardStateOut(state);
    // Carried over so that the next input dispatch starts from this value.
    m_MouseUsed = state.m_MouseUsed;
}

OnGUIManager* GetOnGUIManager()
{
    return s_Manager;
}

void InitializeGUI()
{
    GetGUIState();
    // A repeated call keeps the existing manager and its queued events.
    if (s_Manager == nullptr)
        s_Manager = new OnGUIManager();
}

void CleanupGUI()
{
    delete s_Manager;
    // Cleared so that GetOnGUIManager returns null from here on and InitializeGUI can create a new
    // manager.
    s_Manager = nullptr;
}
