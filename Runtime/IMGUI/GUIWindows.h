#pragma once

// The window list of the immediate-mode GUI. Scripts declare their windows every GUI pass; the
// list remembers each by the script's ID, orders and focuses them, holds the one modal window,
// and runs each window's function at its place in the event dispatch: first for input, last for
// drawing. Windows are dragged from inside their own function. Main thread only.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/ObjectGUIState.h"

#include <cstdint>
#include <memory>
#include <vector>

class GUIState;
struct GUIWindowSeam;
typedef struct _MonoObject MonoObject;

// One declared window. Owned by its list.
struct GUIWindow
{
    explicit GUIWindow(int id) : m_ID(id) {}
    ~GUIWindow() { ReleaseHandles(); }
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    // Frees the handles on the window's managed function, style and skin.
    void ReleaseHandles();

    int m_ID;
    // Control IDs and focus chain of the window's own controls.
    ObjectGUIState m_ObjectGUIState;
    Rectf m_Rect;
    // Order key, front first; -1 for a new window until the next sort.
    int m_Depth = -1;
    // Owned copies of the title's text and tooltip.
    GUIContent m_Title;
    // Declared during the current layout pass.
    bool m_Used = false;
    // The rect was changed by a drag or by the layout code: the next declaration keeps it.
    bool m_Moved = false;
    bool m_ForceRect = false;
    // Strong handles (0 = none), taken at each declaration and freed after each dispatch, so a
    // window never keeps its managed objects alive between events.
    uint32_t m_Function = 0;
    uint32_t m_Style = 0;
    uint32_t m_Skin = 0;
    // The style's native record, valid while m_Style holds the managed style.
    const GUIStyle* m_NativeStyle = nullptr;
    // The GUI state in force at the declaration.
    ColorRGBAf m_Color{1.0F, 1.0F, 1.0F, 1.0F};
    ColorRGBAf m_BackgroundColor{1.0F, 1.0F, 1.0F, 1.0F};
    ColorRGBAf m_ContentColor{1.0F, 1.0F, 1.0F, 1.0F};
    Matrix4x4f m_Matrix;
    bool m_Enabled = true;
    // How many calls of the window's function are running (window functions may run the windows
    // pass themselves); a running window is never destroyed.
    int m_RunningCalls = 0;
};

// What a declaration passes on about the window.
struct GUIWindowDeclaration
{
    int id = 0;
    Rectf rect;
    MonoObject* function = nullptr;
    const GUIContent* title = nullptr;
    MonoObject* style = nullptr;
    // The managed style's native record; null draws no title.
    const GUIStyle* nativeStyle = nullptr;
    MonoObject* skin = nullptr;
    bool forceRect = false;
    bool modal = false;
};

// Kept in the GUI state's keyboard state between dispatches; created by the first window call.
class GUIWindowList
{
public:
    GUIWindowList() = default;
    GUIWindowList(const GUIWindowList&) = delete;
    GUIWindowList& operator=(const GUIWindowList&) = delete;

    Rectf DoWindow(GUIState& state, const GUIWindowDeclaration& declaration);
    void DragWindow(GUIState& state, const Rectf& dragRect);
    void BringWindowToFront(int id);
    void BringWindowToBack(int id);
    void FocusWindow(int id);
    void MoveWindow(int id, const Rectf& rect);
    Rectf GetWindowRect(int id) const;
    Rectf GetWindowsBounds() const;
    void BeginWindows(GUIState& state, bool withClip, bool ignoreModal);
    void EndWindows(GUIState& state, bool ignoreModal);
    void DrawModalWindow(GUIState& state);
    void ReleaseHandles();

    // Among the windows and the modal window; null when none has the ID.
    GUIWindow* FindWindow(int id) const;
    GUIWindow* GetModalWindow() const { return m_ModalWindow.get(); }
    int GetFocusedWindow() const { return m_FocusedWindow; }
    // Front to back after a sort.
    const std::vector<std::unique_ptr<GUIWindow>>& GetWindows() const { return m_Windows; }

private:
    void Sort();
    void CallWindow(GUIState& state, GUIWindow& window);
    GUIWindow* WindowUnderMouse(GUIState& state) const;
    GUIWindow* ChooseInputTarget(GUIState& state, GUIWindow* modal);

    std::vector<std::unique_ptr<GUIWindow>> m_Windows;
    int m_FocusedWindow = -1;
    bool m_NeedsSort = false;
    GUIWindow* m_WindowBeingDrawn = nullptr;
    // Kept outside the array.
    std::unique_ptr<GUIWindow> m_ModalWindow;
};

// The calls of the managed window members on the current GUI state's list. Only DoWindow creates
// a list; the others do nothing (or answer zeros) without one.
namespace GUIWindows
{
Rectf DoWindow(const GUIWindowDeclaration& declaration);
void DragWindow(const Rectf& dragRect);
void BringWindowToFront(int id);
void BringWindowToBack(int id);
void FocusWindow(int id);
void MoveWindow(int id, const Rectf& rect);
Rectf GetWindowRect(int id);
Rectf GetWindowsBounds();
void BeginWindows(bool withClip, bool ignoreModal);
void EndWindows(bool ignoreModal);
bool HasModalWindow();
} // namespace GUIWindows

// The list's part in the dispatch, for SetGUIWindowSeam.
const GUIWindowSeam& GetGUIWindowsSeam();
// Frees a list with its windows (null does nothing).
void DestroyGUIWindowList(GUIWindowList* list);
