/*
 * Keeps the script-declared windows of the immediate-mode GUI and runs their managed functions
 * during event dispatch. A layout pass clears the used marks in BeginWindows, lets DoWindow set
 * them again, and in EndWindows drops the windows left unmarked before laying out the rest. Input
 * goes to one chosen window in BeginWindows, ahead of the other GUI code, while drawing happens in
 * EndWindows from back to front, with the modal window last through DrawModalWindow. Every window
 * call goes through CallWindow, which installs the state captured at declaration. Managed handles
 * taken in the layout pass must survive until the following event, because input runs before that
 * event declares anything.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/Core/Log.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/GUIExceptionFilter.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <mono/metadata/object.h>

#include <algorithm>
#include <limits>

// Sections: window records and handles; declaration; order, focus and rects; dragging; the
// windows pass (begin, end, the modal window, one window's call); the calls on the current
// state; the dispatch seam.

namespace
{
constexpr const char* kLogSource = "Runtime/IMGUI/GUIWindows";
// These two values are passed as the line argument of the modal-window messages, where the other
// messages pass __LINE__, so moving code around leaves them unchanged.
constexpr int kTwoModalWindowsLine = 145;
constexpr int kModalBesideModalLine = 183;
// The hint of a window's drag control ("Drag").
constexpr int kDragWindowHint = 0x44726167;

// One drag at a time, process-wide: the mouse's offset from the window's transformed position
// and the window's size, both taken at the mouse-down.
Vector2f s_DragOffset;
// The size is kept as well as the offset, so each drag step rebuilds the whole rect from the press
// and not from whatever the rect has become since.
Vector2f s_DragSize;

void LogWindowMessage(const char* message, int line, int mode)
{
    LogMessage(message, 0, kLogSource, line, mode, 0, 0);
}

// Left and top edges inside, right and bottom edges outside.
bool RectContains(const Rectf& rect, float x, float y)
{
    // With half-open edges, two windows that touch never both claim a point: a rect at x 0 with
    // width 100 holds 0 and 99.5 but not 100.
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

// Compares the event's mouse position with the rect as they stand, so the matrix and clip that the
// rect belongs to must already be in force.
bool MouseInside(const GUIState& state, const Rectf& rect)
{
    const GUIInputEvent& event = *state.m_CurrentEvent;
    return RectContains(rect, event.mousePosition.x, event.mousePosition.y);
}

// Null gives 0, the value the handle fields use for "none", so HandleTarget can turn it back into
// null.
uint32_t TakeHandle(MonoObject* object)
{
    return object != nullptr ? NewScriptingGCHandle(object) : 0;
}

void FreeHandle(uint32_t& handle)
{
    if (handle != 0)
        FreeScriptingGCHandle(handle);
    // Zeroing the caller's handle makes a second release harmless; handles are released after
    // dispatches, at each declaration and again in the window's destructor.
    handle = 0;
}

MonoObject* HandleTarget(uint32_t handle)
{
    return handle != 0 ? GetScriptingGCHandleTarget(handle) : nullptr;
}

// The GUI state a windows pass saves and restores around the window functions it runs.
struct SavedGUIState
{
    explicit SavedGUIState(const GUIState& state)
        : matrix(state.m_CanvasGUIState.GetMatrix()), color(state.m_Color), backgroundColor(state.m_BackgroundColor),
          contentColor(state.m_ContentColor), enabled(state.m_Enabled)
    {
    }

    // Covers what CallWindow and WindowUnderMouse overwrite without putting back. CallWindow
    // restores the window ID, the keyboard flag and the object state itself.
    void Restore(GUIState& state) const
    {
        state.m_CanvasGUIState.SetMatrix(*state.m_CurrentEvent, matrix);
        state.m_Color = color;
        state.m_BackgroundColor = backgroundColor;
        state.m_ContentColor = contentColor;
        state.m_Enabled = enabled;
    }

    Matrix4x4f matrix;
    ColorRGBAf color;
    ColorRGBAf backgroundColor;
    ColorRGBAf contentColor;
    bool enabled;
};

// The window's function through GUI.CallWindowDelegate; the exception it threw, or null.
MonoObject* InvokeWindowDelegate(GUIWindow& window)
{
    MonoManager* manager = GetMonoManagerPtr();
    const ScriptingMethod* method = manager != nullptr ? manager->GetCommonClasses().callWindowDelegate : nullptr;
    // Without a runtime or the managed method the window function is skipped, and the caller sees
    // the same null as after a call that did not throw.
    if (method == nullptr || method->monoMethod == nullptr)
        return nullptr;
    int id = window.m_ID;
    int forceRect = window.m_ForceRect ? 1 : 0;
    float width = window.m_Rect.width;
    float height = window.m_Rect.height;
    // mono_runtime_invoke takes value arguments by address and object references directly, so the
    // ints and floats are locals that outlive the call. The order must match the managed method's
    // parameters.
    void* arguments[7] = {HandleTarget(window.m_Function), &id,     HandleTarget(window.m_Skin), &forceRect,
                          &width,                          &height, HandleTarget(window.m_Style)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method->monoMethod, nullptr, arguments, &exception);
    return exception;
}
} // namespace

// Window records and handles.

void GUIWindow::ReleaseHandles()
{
    FreeHandle(m_Function);
    FreeHandle(m_Style);
    FreeHandle(m_Skin);
    // The native record is valid only while the style handle is held, so both go together.
    m_NativeStyle = nullptr;
}

// Drops the managed references but keeps the windows with their rects, depths and control IDs.
// Until a window is declared again its function handle is 0, and BeginWindows passes it no input.
void GUIWindowList::ReleaseHandles()
{
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
        window->ReleaseHandles();
    if (m_ModalWindow != nullptr)
        m_ModalWindow->ReleaseHandles();
}

// Searches the array and then the modal window. DoWindow creates a window only when this finds
// none, so an ID is unique across both places.
GUIWindow* GUIWindowList::FindWindow(int id) const
{
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
        if (window->m_ID == id)
            return window.get();
    if (m_ModalWindow != nullptr && m_ModalWindow->m_ID == id)
        return m_ModalWindow.get();
    return nullptr;
}

// Declaration.

Rectf GUIWindowList::DoWindow(GUIState& state, const GUIWindowDeclaration& declaration)
{
    GUIWindow* window = FindWindow(declaration.id);
    if (window == nullptr)
    {
        if (declaration.modal && m_ModalWindow != nullptr)
        {
            // Nothing is created for the refused window: the script gets its own rect back and the
            // function will not run.
            LogWindowMessage("You cannot show two modal windows at once", kTwoModalWindowsLine, kLogModeError);
            return declaration.rect;
        }
        auto created = std::make_unique<GUIWindow>(declaration.id);
        window = created.get();
        if (declaration.modal)
            m_ModalWindow = std::move(created);
        else
        {
            // The new window has depth -1, so the next sort puts it ahead of those already
            // numbered from 0.
            m_Windows.push_back(std::move(created));
            m_NeedsSort = true;
        }
    }
    else if (declaration.modal && window != m_ModalWindow.get())
    {
        // An existing ordinary window becomes modal by moving its owning pointer out of the array.
        // The object itself stays where it is, so its focus, control IDs and any pointer to it,
        // such as m_WindowBeingDrawn, remain good.
        if (m_ModalWindow == nullptr)
        {
            auto found = std::find_if(m_Windows.begin(), m_Windows.end(),
                                      [window](const std::unique_ptr<GUIWindow>& w) { return w.get() == window; });
            m_ModalWindow = std::move(*found);
            // The moved-from slot is null and has to go at once, as the loops over the array
            // dereference every entry.
            m_Windows.erase(found);
            m_NeedsSort = true;
        }
        else
            LogWindowMessage("Attempting to show modal windows at once; the newer windows will not be modal",
                             kModalBesideModalLine, kLogModeWarning);
    }

    // A drag or MoveWindow wins over the script's rect for one declaration. If the script passes x
    // 10 after a drag to x 30, the window stays at 30 and 30 is returned; a script that stores the
    // result passes 30 next time.
    if (window->m_Moved)
        window->m_Moved = false;
    else
        window->m_Rect = declaration.rect;
    window->m_Title = GUIContent();
    if (declaration.title != nullptr)
    {
        window->m_Title.text.CopyFrom(declaration.title->text);
        window->m_Title.tooltip.CopyFrom(declaration.title->tooltip);
        window->m_Title.image = declaration.title->image;
    }
    // Releasing before taking keeps a window declared several times between releases from leaking
    // its earlier handles. It also clears m_NativeStyle, so that field must be set afterwards.
    window->ReleaseHandles();
    window->m_Function = TakeHandle(declaration.function);
    window->m_Style = TakeHandle(declaration.style);
    window->m_Skin = TakeHandle(declaration.skin);
    window->m_NativeStyle = declaration.style != nullptr ? declaration.nativeStyle : nullptr;
    window->m_Used = true;
    // The window function runs later than its declaration, so the state in force now is copied for
    // CallWindow to install then.
    window->m_Enabled = state.m_Enabled;
    window->m_Color = state.m_Color;
    window->m_BackgroundColor = state.m_BackgroundColor;
    window->m_ContentColor = state.m_ContentColor;
    window->m_Matrix = state.m_CanvasGUIState.GetMatrix();
    window->m_ForceRect = declaration.forceRect;
    return window->m_Rect;
}

// Order, focus and rects.

void GUIWindowList::Sort()
{
    // Equal depths keep their order in the array.
    std::stable_sort(m_Windows.begin(), m_Windows.end(),
                     [](const std::unique_ptr<GUIWindow>& a, const std::unique_ptr<GUIWindow>& b)
                     { return a->m_Depth < b->m_Depth; });
    // Renumbering from 0 keeps depths small and leaves -1 free for the next new or clicked window.
    // Depths 0, 1 and a new -1 become 1, 2 and 0. Only the owning pointers move, so GUIWindow
    // pointers survive a sort.
    for (size_t i = 0; i < m_Windows.size(); ++i)
        m_Windows[i]->m_Depth = static_cast<int>(i);
    m_NeedsSort = false;
}

// Only changes the depth; the array is reordered by the next pass that sees m_NeedsSort. The modal
// window is left out because it has no place in the array.
void GUIWindowList::BringWindowToFront(int id)
{
    GUIWindow* window = FindWindow(id);
    if (window == nullptr || window == m_ModalWindow.get())
        return;
    int smallest = 0;
    for (const std::unique_ptr<GUIWindow>& other : m_Windows)
        smallest = std::min(smallest, other->m_Depth);
    // With depths 0, 1, 2 the window gets -1. If a new window already waits at -1 it gets -2 and
    // still ends up in front.
    window->m_Depth = smallest - 1;
    m_NeedsSort = true;
}

void GUIWindowList::BringWindowToBack(int id)
{
    GUIWindow* window = FindWindow(id);
    if (window == nullptr || window == m_ModalWindow.get())
        return;
    int largest = 0;
    for (const std::unique_ptr<GUIWindow>& other : m_Windows)
        largest = std::max(largest, other->m_Depth);
    // With depths 0, 1, 2 the window gets 3, and the next sort closes the gap.
    window->m_Depth = largest + 1;
    m_NeedsSort = true;
}

void GUIWindowList::FocusWindow(int id)
{
    // While a modal window exists, no other ID can take the focus. The ID is not checked against
    // the list here; EndWindows resets one that matches no window to -1 in the next layout pass.
    if (m_ModalWindow == nullptr || m_ModalWindow->m_ID == id)
        m_FocusedWindow = id;
}

void GUIWindowList::MoveWindow(int id, const Rectf& rect)
{
    GUIWindow* window = FindWindow(id);
    // An unchanged rect must not set m_Moved, or the next declaration would ignore a new rect from
    // the script for nothing.
    if (window == nullptr || window->m_Rect == rect)
        return;
    window->m_Rect = rect;
    window->m_Moved = true;
}

Rectf GUIWindowList::GetWindowRect(int id) const
{
    const GUIWindow* window = FindWindow(id);
    return window != nullptr ? window->m_Rect : Rectf();
}

Rectf GUIWindowList::GetWindowsBounds() const
{
    // The union starts from a rect whose far edges are 0, so they never end below 0; with no
    // window at all the start rect itself is the answer.
    constexpr float kMax = std::numeric_limits<float>::max();
    float left = kMax;
    float top = kMax;
    float right = 0.0F;
    float bottom = 0.0F;
    // Windows lying wholly at negative coordinates stretch to 0: one at x -50 with width 20 ends
    // at -30, yet the union runs from -50 to 0 and is 50 wide.
    auto add = [&](const Rectf& r)
    {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    };
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
        add(window->m_Rect);
    if (m_ModalWindow != nullptr)
        add(m_ModalWindow->m_Rect);
    return Rectf{left, top, right - left, bottom - top};
}

// Dragging.

void GUIWindowList::DragWindow(GUIState& state, const Rectf& dragRect)
{
    // Set by CallWindow for the duration of the window's function, so null means the call came
    // from elsewhere.
    GUIWindow* window = m_WindowBeingDrawn;
    if (window == nullptr)
    {
        LogWindowMessage("Dragwindow can only be called within a window callback", __LINE__, kLogModeError);
        return;
    }
    GUIInputEvent& event = *state.m_CurrentEvent;
    // The ID is requested for every event type, not just mouse events, so the window's controls
    // ask for their IDs in the same order on each pass.
    const int id = state.GetControlID(kDragWindowHint, GUIState::kPassive);
    int& hot = state.m_IDState->m_HotControl;
    const Vector2f mouse = state.m_CanvasGUIState.GetAbsoluteMousePosition();
    switch (state.GetTypeForControl(event, id))
    {
        case GUIState::kMouseDown:
            if (MouseInside(state, dragRect))
            {
                hot = id;
                event.type = GUIState::kUsed;
                // The offset is measured after the window's matrix, in the space of the absolute
                // mouse. With an identity matrix, a window at (100, 50) pressed at (110, 60) gives
                // an offset of (10, 10).
                const Vector3f origin = window->m_Matrix.MultiplyPoint3(Vector3f(window->m_Rect.x, window->m_Rect.y, 0.0F));
                s_DragOffset = Vector2f(mouse.x - origin.x, mouse.y - origin.y);
                s_DragSize = Vector2f(window->m_Rect.width, window->m_Rect.height);
            }
            break;
        case GUIState::kMouseDrag:
            if (hot == id)
            {
                Matrix4x4f inverse;
                // The new position is taken back through the matrix into the space of m_Rect.
                // Continuing the example, a mouse at (130, 65) less the offset gives (120, 55). A
                // matrix that cannot be inverted is treated as identity.
                if (!InvertAffineMatrix(window->m_Matrix, inverse))
                    inverse.SetIdentity();
                const Vector3f position =
                    inverse.MultiplyPoint3(Vector3f(mouse.x - s_DragOffset.x, mouse.y - s_DragOffset.y, 0.0F));
                window->m_Rect = Rectf{position.x, position.y, s_DragSize.x, s_DragSize.y};
                // Without this mark the script's next declaration would put the window back where
                // it was.
                window->m_Moved = true;
                event.type = GUIState::kUsed;
            }
            break;
        case GUIState::kMouseUp:
            // Only the drag that holds the hot control ends here; other mouse-ups pass through for
            // the window's remaining controls.
            if (hot == id)
            {
                hot = 0;
                event.type = GUIState::kUsed;
            }
            break;
        default:
            break;
    }
}

// The windows pass.

GUIWindow* GUIWindowList::WindowUnderMouse(GUIState& state) const
{
    if (m_ModalWindow != nullptr && MouseInside(state, m_ModalWindow->m_Rect))
        return m_ModalWindow.get();
    GUIInputEvent& event = *state.m_CurrentEvent;
    // Relies on the array being sorted front first, so the first hit is the topmost window. Each
    // test needs that window's own matrix, and the last one set stays in force: callers must save
    // the state before and restore it after.
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
    {
        state.m_CanvasGUIState.SetMatrix(event, window->m_Matrix);
        if (MouseInside(state, window->m_Rect))
            return window.get();
    }
    return nullptr;
}

GUIWindow* GUIWindowList::ChooseInputTarget(GUIState& state, GUIWindow* modal)
{
    switch (state.m_CurrentEvent->type)
    {
        case GUIState::kMouseDown:
        {
            // A press that hits no window takes the focus away from all of them.
            m_FocusedWindow = -1;
            GUIWindow* target = modal != nullptr ? modal : WindowUnderMouse(state);
            if (target != nullptr)
            {
                // Depth -1 beats every numbered window, and sorting at once makes the clicked
                // window frontmost before its function runs.
                target->m_Depth = -1;
                m_FocusedWindow = target->m_ID;
                Sort();
            }
            return target;
        }
        case GUIState::kMouseUp:
        case GUIState::kMouseMove:
        case GUIState::kMouseDrag:
            if (modal != nullptr)
                return modal;
            // While a control is held, the mouse stays with the focused window even outside its
            // rect, so a fast drag does not slip to the window beneath.
            if (state.m_IDState->m_HotControl != 0)
                return FindWindow(m_FocusedWindow);
            return WindowUnderMouse(state);
        case GUIState::kScrollWheel:
        case GUIState::kDragUpdated:
        case GUIState::kDragPerform:
        case 15:
            return modal != nullptr ? modal : WindowUnderMouse(state);
        default:
            // Events without a meaningful position, such as key presses, follow the focus and not
            // the mouse.
            return modal != nullptr ? modal : FindWindow(m_FocusedWindow);
    }
}

void GUIWindowList::BeginWindows(GUIState& state, bool withClip, bool ignoreModal)
{
    GUIInputEvent& event = *state.m_CurrentEvent;
    // Saved before the optional root clip is begun and restored before it is ended, so the two
    // nest.
    const SavedGUIState saved(state);
    if (withClip)
        state.m_CanvasGUIState.Begin(event);
    if (m_NeedsSort)
        Sort();
    GUIWindow* modal = ignoreModal ? nullptr : m_ModalWindow.get();
    // GUI code outside the windows may show hover only when no window covers the mouse and no
    // modal window blocks it.
    if (event.type == GUIState::kRepaint)
        state.m_IDState->m_HoverAllowed = modal == nullptr && WindowUnderMouse(state) == nullptr;
    else if (event.type == GUIState::kLayout)
    {
        // Start of the mark and sweep: DoWindow sets the mark again, and EndWindows removes the
        // windows still without it.
        for (const std::unique_ptr<GUIWindow>& window : m_Windows)
            window->m_Used = false;
        if (!ignoreModal && m_ModalWindow != nullptr)
            m_ModalWindow->m_Used = false;
    }
    else
    {
        GUIWindow* target = ChooseInputTarget(state, modal);
        // A zero handle means the window has not been declared since its references were released,
        // so there is nothing to call.
        if (target != nullptr && target->m_Function != 0)
            CallWindow(state, *target);
        // Nothing behind the modal window sees the press, the wheel, or a mouse event no control holds.
        const int type = event.type;
        const bool noHot = state.m_IDState->m_HotControl == 0;
        if (modal != nullptr && (type == GUIState::kMouseDown || type == GUIState::kScrollWheel ||
                                 (noHot && type >= GUIState::kMouseUp && type <= GUIState::kMouseDrag)))
            event.type = GUIState::kIgnore;
    }
    saved.Restore(state);
    if (withClip)
        state.m_CanvasGUIState.End(event);
}

void GUIWindowList::EndWindows(GUIState& state, bool ignoreModal)
{
    GUIInputEvent& event = *state.m_CurrentEvent;
    const SavedGUIState saved(state);
    GUIIDState& ids = *state.m_IDState;
    if (event.type == GUIState::kRepaint)
    {
        GUIWindow* target = m_ModalWindow != nullptr ? m_ModalWindow.get() : WindowUnderMouse(state);
        // Back to front; a window function that declares windows only appends to the array.
        for (size_t i = m_Windows.size(); i-- > 0;)
        {
            if (i >= m_Windows.size())
                continue;
            GUIWindow& window = *m_Windows[i];
            ids.m_HoverAllowed = &window == target && m_ModalWindow == nullptr;
            CallWindow(state, window);
        }
        ids.m_HoverAllowed = ignoreModal || m_ModalWindow == nullptr;
    }
    else if (event.type == GUIState::kLayout)
    {
        // Going backwards lets an erase shift only entries already visited. A window whose
        // function is running is spared even when undeclared, as CallWindow still holds a
        // reference to it.
        for (size_t i = m_Windows.size(); i-- > 0;)
            if (!m_Windows[i]->m_Used && m_Windows[i]->m_RunningCalls == 0)
            {
                m_Windows.erase(m_Windows.begin() + static_cast<std::ptrdiff_t>(i));
                m_NeedsSort = true;
            }
        if (!ignoreModal && m_ModalWindow != nullptr && !m_ModalWindow->m_Used && m_ModalWindow->m_RunningCalls == 0)
            m_ModalWindow.reset();
        // The modal window may hold the focus as well; its focus goes with it.
        if (FindWindow(m_FocusedWindow) == nullptr)
            m_FocusedWindow = -1;
        // Sorting before the layout calls closes gaps left by erased windows and brings new ones
        // to the front. Two new windows, both at -1, keep the order in which they were declared.
        if (m_NeedsSort)
            Sort();
        if (!ignoreModal && m_ModalWindow != nullptr)
            CallWindow(state, *m_ModalWindow);
        for (size_t i = 0; i < m_Windows.size(); ++i)
            CallWindow(state, *m_Windows[i]);
    }
    saved.Restore(state);
    // After layout the handles stay for the event that follows. With a modal window in play they
    // stay too, because DrawModalWindow still has to call its function and then releases them.
    if (event.type != GUIState::kLayout && (ignoreModal || m_ModalWindow == nullptr))
        ReleaseHandles();
}

void GUIWindowList::DrawModalWindow(GUIState& state)
{
    GUIInputEvent& event = *state.m_CurrentEvent;
    if (m_ModalWindow != nullptr && event.type == GUIState::kRepaint)
    {
        const SavedGUIState saved(state);
        // The modal window is drawn on top of everything, so it may show hover even though
        // EndWindows turned that off for the windows behind it.
        state.m_IDState->m_HoverAllowed = true;
        CallWindow(state, *m_ModalWindow);
        saved.Restore(state);
    }
    if (event.type != GUIState::kLayout)
        ReleaseHandles();
}

// Runs one window's function for the current event. The colours, enabled flag and matrix it
// installs are left for the caller to restore; the rest is put back here, also after an exception.
void GUIWindowList::CallWindow(GUIState& state, GUIWindow& window)
{
    // A window function that runs the windows pass itself would call itself again, without end.
    if (window.m_RunningCalls > 0)
        return;
    GUIInputEvent& event = *state.m_CurrentEvent;
    GUIClipState& clip = state.m_CanvasGUIState;
    state.m_Color = window.m_Color;
    state.m_BackgroundColor = window.m_BackgroundColor;
    state.m_ContentColor = window.m_ContentColor;
    state.m_Enabled = window.m_Enabled;
    clip.SetMatrix(event, window.m_Matrix);
    // Kept in locals because a window function may run the windows pass itself, and the outer
    // window must be current again when the inner one returns.
    GUIWindow* previousWindow = m_WindowBeingDrawn;
    const int previousWindowID = state.m_CurrentWindowID;
    m_WindowBeingDrawn = &window;
    state.m_CurrentWindowID = window.m_ID;

    const bool repaint = event.type == GUIState::kRepaint;
    const bool mouseInside = MouseInside(state, window.m_Rect);
    if (repaint && mouseInside)
        state.m_MouseUsed = true;
    const bool focused = window.m_ID == m_FocusedWindow;
    const int showKeyboardControl = state.m_ShowKeyboardControl;
    state.m_ShowKeyboardControl = showKeyboardControl != 0 && focused ? 1 : 0;
    // The frame and title are drawn before the clip is pushed, since m_Rect is in the coordinates
    // outside the window.
    if (repaint && window.m_NativeStyle != nullptr)
        window.m_NativeStyle->Draw(window.m_Rect, window.m_Title, mouseInside, false, focused, false);

    const size_t clipDepth = clip.GetCount();
    clip.Push(event, window.m_Rect, Vector2f(), Vector2f(), false);
    ObjectGUIState* previousObject = state.m_ObjectGUIState;
    // The controls inside draw their IDs and focus chain from the window's own record, so they do
    // not disturb those of the code that runs the pass.
    state.BeginOnGUI(window.m_ObjectGUIState);
    state.m_ShowKeyboardControl = focused ? 1 : 0;

    // Blocks re-entry for this window and protects it from being destroyed by a nested layout
    // pass.
    ++window.m_RunningCalls;
    MonoObject* exception = InvokeWindowDelegate(window);
    --window.m_RunningCalls;
    const bool threw = exception != nullptr;
    // An exception that CallEndGUIFromException accepts ends the function quietly; others are
    // logged and the pass goes on with the next window.
    if (threw && !CallEndGUIFromException(exception))
        LogManagedException(exception, 0);

    state.EndOnGUI();
    state.m_ObjectGUIState = previousObject;
    // After a throw the function may have left clips of its own pushed: the enclosing GUI code
    // gets its stack back as it was.
    if (threw)
        while (clip.GetCount() > clipDepth + 1)
            clip.Pop(event);
    clip.Pop(event);
    m_WindowBeingDrawn = previousWindow;
    state.m_CurrentWindowID = previousWindowID;
    state.m_ShowKeyboardControl = showKeyboardControl;
}

// The calls on the current state.

namespace GUIWindows
{
namespace
{
GUIWindowList* CurrentList()
{
    return GetGUIState().m_WindowList;
}
} // namespace

Rectf DoWindow(const GUIWindowDeclaration& declaration)
{
    GUIState& state = GetGUIState();
    // The list lives in the dispatcher's keyboard state between dispatches, and only a dispatch
    // runs windows: one made outside would be lost, with its handles, at the next dispatch.
    if (state.m_OnGUIDepth <= 0)
    {
        LogWindowMessage("GUI windows can only be declared from a GUI method", __LINE__, kLogModeError);
        return declaration.rect;
    }
    // Created on first use, so GUI code without windows never pays for a list.
    // DestroyGUIWindowList is the matching delete.
    if (state.m_WindowList == nullptr)
        state.m_WindowList = new GUIWindowList();
    return state.m_WindowList->DoWindow(state, declaration);
}

void DragWindow(const Rectf& dragRect)
{
    GUIWindowList* list = CurrentList();
    if (list == nullptr)
    {
        LogWindowMessage("Dragwindow can only be called within a window callback", __LINE__, kLogModeError);
        return;
    }
    list->DragWindow(GetGUIState(), dragRect);
}

void BringWindowToFront(int id)
{
    if (GUIWindowList* list = CurrentList())
        list->BringWindowToFront(id);
}

void BringWindowToBack(int id)
{
    if (GUIWindowList* list = CurrentList())
        list->BringWindowToBack(id);
}

void FocusWindow(int id)
{
    if (GUIWindowList* list = CurrentList())
        list->FocusWindow(id);
}

void MoveWindow(int id, const Rectf& rect)
{
    if (GUIWindowList* list = CurrentList())
        list->MoveWindow(id, rect);
}

Rectf GetWindowRect(int id)
{
    GUIWindowList* list = CurrentList();
    return list != nullptr ? list->GetWindowRect(id) : Rectf();
}

Rectf GetWindowsBounds()
{
    GUIWindowList* list = CurrentList();
    return list != nullptr ? list->GetWindowsBounds() : Rectf();
}

void BeginWindows(bool withClip, bool ignoreModal)
{
    if (GUIWindowList* list = CurrentList())
        list->BeginWindows(GetGUIState(), withClip, ignoreModal);
}

void EndWindows(bool ignoreModal)
{
    if (GUIWindowList* list = CurrentList())
        list->EndWindows(GetGUIState(), ignoreModal);
}

bool HasModalWindow()
{
    GUIWindowList* list = CurrentList();
    return list != nullptr && list->GetModalWindow() != nullptr;
}
} // namespace GUIWindows

// The dispatch seam.

namespace
{
// The pass flag doubles as withClip: BeginWindows opens and closes a root clip of its own for
// layout only.
void SeamBeginWindows(GUIState& state, bool layoutPass, bool noModalWindow)
{
    // The layout pass runs outside any clip; the input and repaint turns come inside the
    // dispatch's root clip.
    if (state.m_WindowList != nullptr)
        state.m_WindowList->BeginWindows(state, layoutPass, noModalWindow);
}

void SeamEndWindows(GUIState& state, bool noModalWindow)
{
    if (state.m_WindowList != nullptr)
        state.m_WindowList->EndWindows(state, noModalWindow);
}

void SeamRepaintModalWindow(GUIState& state)
{
    if (state.m_WindowList != nullptr)
        state.m_WindowList->DrawModalWindow(state);
}

bool SeamHasModalWindow(const GUIState& state)
{
    return state.m_WindowList != nullptr && state.m_WindowList->GetModalWindow() != nullptr;
}

// Points into the window record, so the result is good only until that window is destroyed. Null
// when nothing is focused.
ObjectGUIState* SeamFocusedWindowState(GUIState& state)
{
    GUIWindowList* list = state.m_WindowList;
    GUIWindow* window = list != nullptr ? list->FindWindow(list->GetFocusedWindow()) : nullptr;
    return window != nullptr ? &window->m_ObjectGUIState : nullptr;
}

void SeamReleaseReferences(GUIState& state)
{
    if (state.m_WindowList != nullptr)
        state.m_WindowList->ReleaseHandles();
}

// Filled by position, so the order must follow the members of GUIWindowSeam.
const GUIWindowSeam kWindowSeam = {&SeamBeginWindows,   &SeamEndWindows,         &SeamRepaintModalWindow,
                                   &SeamHasModalWindow, &SeamFocusedWindowState, &SeamReleaseReferences};
} // namespace

const GUIWindowSeam& GetGUIWindowsSeam()
{
    return kWindowSeam;
}

// Deleting the list destroys its windows, whose destructors free any handles still held.
void DestroyGUIWindowList(GUIWindowList* list)
{
    delete list;
}
