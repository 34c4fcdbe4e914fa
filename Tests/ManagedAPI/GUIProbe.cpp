// Internal calls through which the managed tests set the GUI state that event filtering reads
// and look at the native event records behind managed events.

#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/GUIInputEvent.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Loading/UserAuthorizationManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>
#include <string>

namespace
{
void GUIProbe_SetState(MonoBoolean enabled, MonoBoolean mouseInVisibleArea, int hotControl, int keyboardControl)
{
    GUIState& state = GetGUIState();
    state.m_Enabled = enabled != 0;
    state.m_CanvasGUIState.SetEnabled(mouseInVisibleArea != 0);
    state.m_IDState->m_HotControl = hotControl;
    state.m_KeyboardControl = keyboardControl;
}

intptr_t GUIProbe_CurrentEvent()
{
    return reinterpret_cast<intptr_t>(GetGUIState().m_CurrentEvent);
}

// The order of a dispatch's parts as the tests see it: the behaviours' marks and the windows'
// turns, comma-separated.
std::string s_Log;

// The window list's seam, recording where the windows take their turn.
void SeamBeginWindows(GUIState& state, bool layoutPass, bool noModalWindow)
{
    if (!layoutPass && state.m_CurrentEvent->type != GUIState::kRepaint)
        s_Log += "windows,";
}

void SeamEndWindows(GUIState& state, bool)
{
    if (state.m_CurrentEvent->type == GUIState::kRepaint)
        s_Log += "windows,";
}

const GUIWindowSeam kRecordingSeam = {&SeamBeginWindows, &SeamEndWindows, nullptr, nullptr, nullptr, nullptr};

// A screen that reports a locked cursor.
class LockedCursorScreen : public ScreenManager
{
public:
    bool GetLockCursor() const override { return true; }
};

// The screen manager is owned by its holder once set: ours is installed only where none was.
LockedCursorScreen* s_LockedScreen = nullptr;

void GUIProbe_SetCursorLocked(MonoBoolean locked)
{
    if (locked != 0 && s_LockedScreen == nullptr && GetScreenManagerPtr() == nullptr)
    {
        s_LockedScreen = new LockedCursorScreen();
        SetScreenManager(s_LockedScreen);
    }
    else if (locked == 0 && s_LockedScreen != nullptr)
    {
        if (GetScreenManagerPtr() == s_LockedScreen)
            SetScreenManager(nullptr);
        s_LockedScreen = nullptr;
    }
}

// A screen of a given size, where the GUI must not take its drawing size from.
class SizedScreen : public ScreenManager
{
public:
    SizedScreen(int width, int height) { SetSize(width, height); }
};

SizedScreen* s_SizedScreen = nullptr;

// Installs a screen of that size where none was (false when another screen is in place);
// a width of 0 takes ours away again.
MonoBoolean GUIProbe_UseScreen(int width, int height)
{
    if (width > 0 && s_SizedScreen == nullptr && GetScreenManagerPtr() == nullptr)
    {
        s_SizedScreen = new SizedScreen(width, height);
        SetScreenManager(s_SizedScreen);
        return 1;
    }
    if (width <= 0 && s_SizedScreen != nullptr)
    {
        if (GetScreenManagerPtr() == s_SizedScreen)
            SetScreenManager(nullptr);
        s_SizedScreen = nullptr;
    }
    return 0;
}

// A fresh GUI manager (behaviours added from now on join its list), the recording seam or the
// real window list, no focus.
void GUIProbe_InstallWith(MonoBoolean realWindows)
{
    CleanupGUI();
    InitializeGUI();
    SetGUIWindowSeam(realWindows != 0 ? &GetGUIWindowsSeam() : &kRecordingSeam);
    s_Log.clear();
    GUIState& state = GetGUIState();
    state.m_Enabled = true;
    state.m_KeyboardControl = 0;
    state.m_IDState->m_HotControl = 0;
}

void GUIProbe_Install()
{
    GUIProbe_InstallWith(0);
}

// Leaves the player's own window list in place.
void GUIProbe_Uninstall()
{
    SetGUIWindowSeam(&GetGUIWindowsSeam());
    CleanupGUI();
}

void GUIProbe_QueueEvent(int type, float x, float y, int button, int modifiers, int character)
{
    GUIInputEvent event;
    event.type = type;
    event.mousePosition.x = x;
    event.mousePosition.y = y;
    event.button = button;
    event.modifiers = modifiers;
    event.character = static_cast<uint16_t>(character);
    if (OnGUIManager* manager = GetOnGUIManager())
        manager->QueueEvent(event);
}

// A scroll-wheel event at the pointer position with that wheel delta.
void GUIProbe_QueueWheel(float x, float y, float deltaX, float deltaY)
{
    GUIInputEvent event;
    event.type = GUIState::kScrollWheel;
    event.mousePosition.x = x;
    event.mousePosition.y = y;
    event.delta.x = deltaX;
    event.delta.y = deltaY;
    if (OnGUIManager* manager = GetOnGUIManager())
        manager->QueueEvent(event);
}

// The player loop's GUI input step: the queued events dispatched; whether the GUI used the mouse.
MonoBoolean GUIProbe_ProcessEvents()
{
    auto step = GetPlayerLoopSubsystemCalls().processGUIInput;
    return step != nullptr && step() ? 1 : 0;
}

// The frame render's GUI step.
void GUIProbe_Repaint()
{
    if (auto step = GetPlayerLoopSubsystemCalls().repaintGUI)
        step();
}

int GUIProbe_HeldButtons()
{
    OnGUIManager* manager = GetOnGUIManager();
    return manager != nullptr ? static_cast<int>(manager->GetHeldMouseButtons()) : -1;
}

int GUIProbe_QueuedEvents()
{
    OnGUIManager* manager = GetOnGUIManager();
    return manager != nullptr ? static_cast<int>(manager->GetQueuedEventCount()) : -1;
}

int GUIProbe_ProbeKeyboardControl()
{
    return GetGUIState().m_KeyboardControl;
}

void GUIProbe_Mark(MonoString* text)
{
    s_Log += ScriptingStringToUTF8(text);
    s_Log += ",";
}

MonoString* GUIProbe_TakeLog()
{
    MonoString* text = NewScriptingStringFromStdString(s_Log);
    s_Log.clear();
    return text;
}

// The window list front to back as "id@depth" items, then " modal:id" and " focus:id"; "none"
// without a list.
MonoString* GUIProbe_Windows()
{
    GUIWindowList* list = GetGUIState().m_WindowList;
    if (list == nullptr && GetOnGUIManager() != nullptr)
        list = GetOnGUIManager()->GetSavedWindowList();
    if (list == nullptr)
        return NewScriptingStringFromStdString("none");
    std::string text;
    for (const std::unique_ptr<GUIWindow>& window : list->GetWindows())
        text += (text.empty() ? "" : ",") + std::to_string(window->m_ID) + "@" + std::to_string(window->m_Depth);
    if (list->GetModalWindow() != nullptr)
        text += " modal:" + std::to_string(list->GetModalWindow()->m_ID);
    text += " focus:" + std::to_string(list->GetFocusedWindow());
    return NewScriptingStringFromStdString(text);
}

// What the player does for the GUI once its graphics and global managers are up.
void GUIProbe_GraphicsStarted()
{
    EngineServices::SetDefaultGUIFont();
}

// The GUI's clip texture, made when missing.
MonoObject* GUIProbe_ClipTexture()
{
    InitializeGUIClipTexture();
    Texture* texture = GetGUIClipTexture();
    return texture != nullptr ? GetManagedWrapperForObject(texture) : nullptr;
}

// The input method's composition string as text fields read it.
void GUIProbe_SetComposition(MonoString* text)
{
    if (InputManager* input = GetInputManagerPtr())
        input->GetCompositionString() = ScriptingStringToUTF8(text).c_str();
}

// The real time of the last input, which the caret's blink phase counts from.
void GUIProbe_SetLastInputTime(float seconds)
{
    if (OnGUIManager* manager = GetOnGUIManager())
        manager->SetLastInputTime(seconds);
}

// Nothing pending and only these modes granted, as at start-up.
void GUIProbe_ResetAuthorization(int grantedFromStart)
{
    GetUserAuthorizationManager().SetModesGrantedFromStart(grantedFromStart);
    GetUserAuthorizationManager().Reset();
}

MonoBoolean GUIProbe_LastReplyRemembered()
{
    return GetUserAuthorizationManager().GetLastReplyRemembered() ? 1 : 0;
}

void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
} // namespace

void RegisterGUIProbeInternalCalls()
{
    Add("VortaEngineTests.GUIProbe::SetState", reinterpret_cast<const void*>(&GUIProbe_SetState));
    Add("VortaEngineTests.GUIProbe::CurrentEvent", reinterpret_cast<const void*>(&GUIProbe_CurrentEvent));
    Add("VortaEngineTests.GUIProbe::Install", reinterpret_cast<const void*>(&GUIProbe_Install));
    Add("VortaEngineTests.GUIProbe::InstallWith", reinterpret_cast<const void*>(&GUIProbe_InstallWith));
    Add("VortaEngineTests.GUIProbe::Uninstall", reinterpret_cast<const void*>(&GUIProbe_Uninstall));
    Add("VortaEngineTests.GUIProbe::QueueEvent", reinterpret_cast<const void*>(&GUIProbe_QueueEvent));
    Add("VortaEngineTests.GUIProbe::QueueWheel", reinterpret_cast<const void*>(&GUIProbe_QueueWheel));
    Add("VortaEngineTests.GUIProbe::ProcessEvents", reinterpret_cast<const void*>(&GUIProbe_ProcessEvents));
    Add("VortaEngineTests.GUIProbe::Repaint", reinterpret_cast<const void*>(&GUIProbe_Repaint));
    Add("VortaEngineTests.GUIProbe::HeldButtons", reinterpret_cast<const void*>(&GUIProbe_HeldButtons));
    Add("VortaEngineTests.GUIProbe::QueuedEvents", reinterpret_cast<const void*>(&GUIProbe_QueuedEvents));
    Add("VortaEngineTests.GUIProbe::ProbeKeyboardControl", reinterpret_cast<const void*>(&GUIProbe_ProbeKeyboardControl));
    Add("VortaEngineTests.GUIProbe::Mark", reinterpret_cast<const void*>(&GUIProbe_Mark));
    Add("VortaEngineTests.GUIProbe::TakeLog", reinterpret_cast<const void*>(&GUIProbe_TakeLog));
    Add("VortaEngineTests.GUIProbe::SetCursorLocked", reinterpret_cast<const void*>(&GUIProbe_SetCursorLocked));
    Add("VortaEngineTests.GUIProbe::UseScreen", reinterpret_cast<const void*>(&GUIProbe_UseScreen));
    Add("VortaEngineTests.GUIProbe::Windows", reinterpret_cast<const void*>(&GUIProbe_Windows));
    Add("VortaEngineTests.GUIProbe::GraphicsStarted", reinterpret_cast<const void*>(&GUIProbe_GraphicsStarted));
    Add("VortaEngineTests.GUIProbe::ClipTexture", reinterpret_cast<const void*>(&GUIProbe_ClipTexture));
    Add("VortaEngineTests.GUIProbe::ResetAuthorization", reinterpret_cast<const void*>(&GUIProbe_ResetAuthorization));
    Add("VortaEngineTests.GUIProbe::LastReplyRemembered", reinterpret_cast<const void*>(&GUIProbe_LastReplyRemembered));
    Add("VortaEngineTests.GUIProbe::SetComposition", reinterpret_cast<const void*>(&GUIProbe_SetComposition));
    Add("VortaEngineTests.GUIProbe::SetLastInputTime", reinterpret_cast<const void*>(&GUIProbe_SetLastInputTime));
}
