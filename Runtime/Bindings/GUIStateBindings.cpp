/*
 * Backs the managed GUI classes with thin functions over the process-wide GUI state.
 * RegisterGUIStateBindings binds them by name; each call fetches the state afresh, then reads or
 * writes a field, or passes the work to the window list, the clip stack or a manager. Calls that
 * change the clip stack also hand over the current event, so they need one to be set. Tooltips
 * cross as UTF-16, while control names and the copy buffer go through UTF-8 strings.
 */
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Bindings/GUIContentConversion.h"
#include "Runtime/Bindings/InternalCalls.h"
#include "Runtime/Bindings/OwnedNativeRecord.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <mono/metadata/object.h>

#include <string>

// VortaEngine.GUI, VortaEngine.GUILayoutUtility, VortaEngine.GUIUtility and VortaEngine.GUIClip:
// the members that work on the one global GUI state, its window list, its clip stack and the GUI
// manager. No receiver; nothing checks that a
// GUI method runs.

namespace
{
// Mirrors a managed pair of floats passed by address, so the order and the absence of other fields
// are part of the contract.
struct GUIPointValue
{
    float x;
    float y;
};

// Sixteen floats in the order of Matrix4x4f::GetPtr. The two matrix functions below copy them
// index by index, without transposing.
struct GUIMatrixValue
{
    float m[16];
};

GUIState& GUIStateRef()
{
    return GetGUIState();
}

// The clip stack lives inside the GUI state, so it is found through the same global.
GUIClipState& GUIClipRef()
{
    return GetGUIState().m_CanvasGUIState;
}

// The pointer is dereferenced without a test: call this only while an event is being handled.
GUIInputEvent& GUICurrentEvent()
{
    return *GetGUIState().m_CurrentEvent;
}

// Null for an absent or empty text.
MonoString* TooltipToManagedString(const std::optional<std::u16string>& text)
{
    if (!text.has_value() || text->empty())
        return nullptr;
    // The length is passed explicitly, so the text needs no terminating zero. The new managed
    // string has its own copy of the characters, and the state may change its text afterwards.
    return mono_string_new_utf16(mono_domain_get(), reinterpret_cast<const mono_unichar2*>(text->data()),
                                 static_cast<int32_t>(text->size()));
}

// Null and empty both give an empty string. The length counts UTF-16 units, so a character outside
// the basic plane counts as two.
std::u16string ManagedStringToUTF16(MonoString* text)
{
    if (text == nullptr)
        return std::u16string();
    const mono_unichar2* chars = mono_string_chars(text);
    // Copied because the characters belong to the managed string, which the result must be able to
    // outlive.
    return std::u16string(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(mono_string_length(text)));
}

// GUI.
void GUI_GetColor(ColorRGBAf* out) { *out = GUIStateRef().m_Color; }
// Colours are stored as they come; no clamping is done here.
void GUI_SetColor(const ColorRGBAf* value) { GUIStateRef().m_Color = *value; }
void GUI_GetBackgroundColor(ColorRGBAf* out) { *out = GUIStateRef().m_BackgroundColor; }
void GUI_SetBackgroundColor(const ColorRGBAf* value) { GUIStateRef().m_BackgroundColor = *value; }
void GUI_GetContentColor(ColorRGBAf* out) { *out = GUIStateRef().m_ContentColor; }
void GUI_SetContentColor(const ColorRGBAf* value) { GUIStateRef().m_ContentColor = *value; }
// Booleans leave as 1 or 0, and any non-zero byte coming in counts as true. The other flags here
// follow the same pattern.
MonoBoolean GUI_get_changed() { return GUIStateRef().m_Changed ? 1 : 0; }
void GUI_set_changed(MonoBoolean value) { GUIStateRef().m_Changed = value != 0; }
MonoBoolean GUI_get_enabled() { return GUIStateRef().m_Enabled ? 1 : 0; }
void GUI_set_enabled(MonoBoolean value) { GUIStateRef().m_Enabled = value != 0; }
int GUI_get_depth() { return GUIStateRef().m_Depth; }
void GUI_set_depth(int value) { GUIStateRef().m_Depth = value; }

// The mouse tooltip wins over the keyboard one.
MonoString* GUI_Internal_GetTooltip()
{
    GUIState& state = GUIStateRef();
    // Presence decides, not content: a mouse tooltip that is set but empty gives null and does not
    // fall through to the keyboard tooltip.
    if (state.m_MouseTooltip.has_value())
        return TooltipToManagedString(state.m_MouseTooltip);
    return TooltipToManagedString(state.m_KeyboardTooltip);
}

// Sets both tooltips to the same text, converted once. A null string is passed on as empty text.
void GUI_Internal_SetTooltip(MonoString* text)
{
    const std::u16string value = ManagedStringToUTF16(text);
    GUIStateRef().SetMouseTooltip(value);
    GUIStateRef().SetKeyboardTooltip(value);
}

// Reads the mouse tooltip without the keyboard fallback that GUI_Internal_GetTooltip has.
MonoString* GUI_Internal_GetMouseTooltip()
{
    return TooltipToManagedString(GUIStateRef().m_MouseTooltip);
}

// A null name is treated as the empty name, so the string conversion never sees null.
void GUI_SetNextControlName(MonoString* name)
{
    GUIStateRef().SetNextControlName(name != nullptr ? ScriptingStringToUTF8(name) : std::string());
}

MonoString* GUI_GetNameOfFocusedControl()
{
    return NewScriptingStringFromStdString(GUIStateRef().GetNameOfFocusedControl());
}

// Works in two steps: the state moves the focus by control name and answers with a window ID, then
// the window list focuses that window. Leaving out the second step would leave the window focus
// where it was.
void GUI_FocusControl(MonoString* name)
{
    const int window = GUIStateRef().FocusControl(name != nullptr ? ScriptingStringToUTF8(name) : std::string());
    GUIWindows::FocusWindow(window);
}

MonoBoolean GUI_get_usePageScrollbars() { return 1; }
// Does nothing, but stays registered so that the managed declaration has a function to bind to.
void GUI_InternalRepaintEditorWindow() {}

// The common path of modal and ordinary windows: gathers the arguments in a declaration and gives
// it to the window list, which returns the rectangle.
Rectf DoWindow(int id, const Rectf* rect, MonoObject* function, MonoObject* title, MonoObject* style, MonoObject* skin,
               bool forceRect, bool modal)
{
    GUIWindowDeclaration declaration;
    declaration.id = id;
    declaration.rect = *rect;
    declaration.function = function;
    // This is the address of the shared temporary content, not a copy. Converting another content
    // between here and the DoWindow call would change the title under the declaration.
    declaration.title = &GUIContentFromManaged(title);
    declaration.style = style;
    // The style is kept in both forms: the managed object above and the native record it points
    // to.
    declaration.nativeStyle = GUIRecordHandle<GUIStyle>::Of(style);
    declaration.skin = skin;
    declaration.forceRect = forceRect;
    declaration.modal = modal;
    return GUIWindows::DoWindow(declaration);
}

// A modal window has its rectangle forced in every case; the script has no switch for it here.
Rectf GUI_DoModalWindow(int id, const Rectf* rect, MonoObject* function, MonoObject* content, MonoObject* style,
                        MonoObject* skin)
{
    return DoWindow(id, rect, function, content, style, skin, true, true);
}

Rectf GUI_DoWindow(int id, const Rectf* rect, MonoObject* function, MonoObject* title, MonoObject* style,
                   MonoObject* skin, MonoBoolean forceRectOnLayout)
{
    return DoWindow(id, rect, function, title, style, skin, forceRectOnLayout != 0, false);
}

void GUI_DragWindow(const Rectf* rect) { GUIWindows::DragWindow(*rect); }
void GUI_BringWindowToFront(int id) { GUIWindows::BringWindowToFront(id); }
void GUI_BringWindowToBack(int id) { GUIWindows::BringWindowToBack(id); }
void GUI_FocusWindow(int id) { GUIWindows::FocusWindow(id); }
// -1 is the ID that stands for no window.
void GUI_UnfocusWindow() { GUIWindows::FocusWindow(-1); }
void GUI_Internal_BeginWindows() { GUIWindows::BeginWindows(false, true); }
void GUI_Internal_EndWindows() { GUIWindows::EndWindows(true); }

// GUILayoutUtility.
Rectf GUILayoutUtility_Internal_GetWindowRect(int id) { return GUIWindows::GetWindowRect(id); }
void GUILayoutUtility_Internal_MoveWindow(int id, const Rectf* rect) { GUIWindows::MoveWindow(id, *rect); }
Rectf GUILayoutUtility_GetWindowsBounds() { return GUIWindows::GetWindowsBounds(); }

// GUIUtility.
int GUIUtility_GetControlID(int hint, int focusType)
{
    return GUIStateRef().GetControlID(hint, focusType);
}

// Same request as GUIUtility_GetControlID, but the control's rectangle takes part in it.
int GUIUtility_GetNextControlID2(int hint, int focusType, const Rectf* rect)
{
    return GUIStateRef().GetControlID(hint, focusType, *rect, true);
}

// Hands out the counter's value and then advances it: with the counter at 5 this call returns 5
// and the next one 6. No hint or focus type is involved, and the ID is not given back.
int GUIUtility_GetPermanentControlID()
{
    return GetGUIIDState().m_NextControlID++;
}

int GUIUtility_Internal_GetHotControl() { return GetGUIIDState().m_HotControl; }
void GUIUtility_Internal_SetHotControl(int value) { GetGUIIDState().m_HotControl = value; }
// The keyboard control is a field of the GUI state, while the hot control just above is kept in
// the separate ID state.
int GUIUtility_get_keyboardControl() { return GUIStateRef().m_KeyboardControl; }
void GUIUtility_set_keyboardControl(int value) { GUIStateRef().m_KeyboardControl = value; }
// One empty function serves two managed names, UpdateUndoName and Internal_ExitGUI, neither of
// which has native work to do here.
void GUIUtility_Nothing() {}

// Without a GUI manager the value is dropped silently.
void GUIUtility_SetDidGUIWindowsEatLastEvent(MonoBoolean value)
{
    if (OnGUIManager* manager = GetOnGUIManager())
        manager->SetDidWindowsEatLastEvent(value != 0);
}

MonoString* GUIUtility_get_systemCopyBuffer()
{
    return NewScriptingStringFromStdString(HostCopyBuffer());
}

// A null string stores empty text in the host's copy buffer.
void GUIUtility_set_systemCopyBuffer(MonoString* text)
{
    SetHostCopyBuffer(text != nullptr ? ScriptingStringToUTF8(text) : std::string());
}

int GUIUtility_Internal_GetGUIDepth() { return GUIStateRef().m_OnGUIDepth; }
// The GUI state lives as long as the process: the managed pass check reads the count in place.
intptr_t GUIUtility_Internal_GetGUIDepthAddress() { return reinterpret_cast<intptr_t>(&GUIStateRef().m_OnGUIDepth); }
MonoBoolean GUIUtility_get_mouseUsed() { return GUIStateRef().m_MouseUsed ? 1 : 0; }
void GUIUtility_set_mouseUsed(MonoBoolean value) { GUIStateRef().m_MouseUsed = value != 0; }

// The managed object of a built-in skin slot; every skin mode uses slot 0.
MonoObject* GUIUtility_Internal_GetBuiltinSkin(int index)
{
    MonoBehaviour* skin = ObjectCast<MonoBehaviour>(GetBuiltinGUISkin(index));
    // Where the cast gives no behaviour, the script receives null.
    return skin != nullptr ? skin->GetInstance() : nullptr;
}

// The skin mode is ignored, so each mode gets the same object.
MonoObject* GUIUtility_Internal_GetDefaultSkin(int)
{
    return GUIUtility_Internal_GetBuiltinSkin(0);
}

MonoBoolean GUIUtility_get_hasModalWindow()
{
    return GUIWindows::HasModalWindow() ? 1 : 0;
}

MonoBoolean GUIUtility_get_textFieldInput()
{
    InputManager* input = GetInputManagerPtr();
    // Reads as (manager exists and flag set) ? 1 : 0, so a missing input manager means false.
    return input != nullptr && input->GetTextFieldInput() ? 1 : 0;
}

// With no input manager there is nowhere to keep the flag, and the call has no effect.
void GUIUtility_set_textFieldInput(MonoBoolean value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(value != 0);
}

// GUIClip.
void GUIClip_Push(const Rectf* rect, const GUIPointValue* scroll, const GUIPointValue* renderOffset, MonoBoolean reset)
{
    // Both offsets are rebuilt as Vector2f from the plain pairs the script passed by address.
    GUIClipRef().Push(GUICurrentEvent(), *rect, Vector2f(scroll->x, scroll->y), Vector2f(renderOffset->x, renderOffset->y),
                reset != 0);
}

// Push, Pop, Reapply and SetMatrix take the current event along, so they may run only while there
// is one. The queries below work from the clip stack alone.
void GUIClip_Pop() { GUIClipRef().Pop(GUICurrentEvent()); }
void GUIClip_Reapply() { GUIClipRef().Reapply(GUICurrentEvent()); }
Rectf GUIClip_GetTopRect() { return GUIClipRef().GetTopRect(); }
Rectf GUIClip_get_topmostRect() { return GUIClipRef().GetTopmostRect(); }
Rectf GUIClip_get_visibleRect() { return GUIClipRef().GetVisibleRect(); }
MonoBoolean GUIClip_get_enabled() { return GUIClipRef().GetEnabled() ? 1 : 0; }

// The point is both input and output: the script's value is read, converted and overwritten in
// place.
void GUIClip_Unclip_Vector2(GUIPointValue* point)
{
    const Vector2f result = GUIClipRef().Unclip(Vector2f(point->x, point->y));
    *point = GUIPointValue{result.x, result.y};
}

// The opposite direction to GUIClip_Unclip_Vector2, with the same in-place result.
void GUIClip_Clip_Vector2(GUIPointValue* point)
{
    const Vector2f result = GUIClipRef().Clip(Vector2f(point->x, point->y));
    *point = GUIPointValue{result.x, result.y};
}

// Rectangles are replaced in place as well; the old value is read before the assignment writes the
// new one.
void GUIClip_Unclip_Rect(Rectf* rect) { *rect = GUIClipRef().UnclipRect(*rect); }
void GUIClip_Clip_Rect(Rectf* rect) { *rect = GUIClipRef().ClipRect(*rect); }

// Returned by value, so later changes to the clip matrix do not reach the copy the script holds.
GUIMatrixValue GUIClip_GetMatrix()
{
    GUIMatrixValue value;
    const float* data = GUIClipRef().GetMatrix().GetPtr();
    for (int i = 0; i < 16; ++i)
        value.m[i] = data[i];
    return value;
}

// Fills a native matrix from the sixteen floats first, because the clip stack takes a whole matrix
// together with the event.
void GUIClip_SetMatrix(const GUIMatrixValue* value)
{
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.GetPtr()[i] = value->m[i];
    GUIClipRef().SetMatrix(GUICurrentEvent(), matrix);
}

void GUIClip_GetAbsoluteMousePosition(GUIPointValue* out)
{
    const Vector2f mouse = GUIClipRef().GetAbsoluteMousePosition();
    *out = GUIPointValue{mouse.x, mouse.y};
}

using InternalCalls::Add;

// Accepts a function of any signature and reduces it to the untyped address the table stores. The
// type is lost here, so agreement with the managed declaration has to be kept by hand.
template <class Function>
const void* GUICall(Function function)
{
    return reinterpret_cast<const void*>(function);
}
} // namespace

// Each string must equal the managed class and method name. Do not derive it from the C++ name:
// GUI_GetColor, for example, is bound as INTERNAL_get_color.
void RegisterGUIStateBindings()
{
    Add("VortaEngine.GUI::INTERNAL_get_color", GUICall(&GUI_GetColor));
    Add("VortaEngine.GUI::INTERNAL_set_color", GUICall(&GUI_SetColor));
    Add("VortaEngine.GUI::INTERNAL_get_backgroundColor", GUICall(&GUI_GetBackgroundColor));
    Add("VortaEngine.GUI::INTERNAL_set_backgroundColor", GUICall(&GUI_SetBackgroundColor));
    Add("VortaEngine.GUI::INTERNAL_get_contentColor", GUICall(&GUI_GetContentColor));
    Add("VortaEngine.GUI::INTERNAL_set_contentColor", GUICall(&GUI_SetContentColor));
    Add("VortaEngine.GUI::get_changed", GUICall(&GUI_get_changed));
    Add("VortaEngine.GUI::set_changed", GUICall(&GUI_set_changed));
    Add("VortaEngine.GUI::get_enabled", GUICall(&GUI_get_enabled));
    Add("VortaEngine.GUI::set_enabled", GUICall(&GUI_set_enabled));
    Add("VortaEngine.GUI::Internal_GetTooltip", GUICall(&GUI_Internal_GetTooltip));
    Add("VortaEngine.GUI::Internal_SetTooltip", GUICall(&GUI_Internal_SetTooltip));
    Add("VortaEngine.GUI::Internal_GetMouseTooltip", GUICall(&GUI_Internal_GetMouseTooltip));
    Add("VortaEngine.GUI::get_depth", GUICall(&GUI_get_depth));
    Add("VortaEngine.GUI::set_depth", GUICall(&GUI_set_depth));
    Add("VortaEngine.GUI::SetNextControlName", GUICall(&GUI_SetNextControlName));
    Add("VortaEngine.GUI::GetNameOfFocusedControl", GUICall(&GUI_GetNameOfFocusedControl));
    Add("VortaEngine.GUI::FocusControl", GUICall(&GUI_FocusControl));
    Add("VortaEngine.GUI::get_usePageScrollbars", GUICall(&GUI_get_usePageScrollbars));
    Add("VortaEngine.GUI::InternalRepaintEditorWindow", GUICall(&GUI_InternalRepaintEditorWindow));
    Add("VortaEngine.GUI::INTERNAL_CALL_DoModalWindow", GUICall(&GUI_DoModalWindow));
    Add("VortaEngine.GUI::INTERNAL_CALL_DoWindow", GUICall(&GUI_DoWindow));
    Add("VortaEngine.GUI::INTERNAL_CALL_DragWindow", GUICall(&GUI_DragWindow));
    Add("VortaEngine.GUI::BringWindowToFront", GUICall(&GUI_BringWindowToFront));
    Add("VortaEngine.GUI::BringWindowToBack", GUICall(&GUI_BringWindowToBack));
    Add("VortaEngine.GUI::FocusWindow", GUICall(&GUI_FocusWindow));
    Add("VortaEngine.GUI::UnfocusWindow", GUICall(&GUI_UnfocusWindow));
    Add("VortaEngine.GUI::Internal_BeginWindows", GUICall(&GUI_Internal_BeginWindows));
    Add("VortaEngine.GUI::Internal_EndWindows", GUICall(&GUI_Internal_EndWindows));

    // The INTERNAL_CALL_ prefix in these tables marks functions that take structures by address.
    Add("VortaEngine.GUILayoutUtility::Internal_GetWindowRect", GUICall(&GUILayoutUtility_Internal_GetWindowRect));
    Add("VortaEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow", GUICall(&GUILayoutUtility_Internal_MoveWindow));
    Add("VortaEngine.GUILayoutUtility::GetWindowsBounds", GUICall(&GUILayoutUtility_GetWindowsBounds));

    Add("VortaEngine.GUIUtility::GetControlID", GUICall(&GUIUtility_GetControlID));
    Add("VortaEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2", GUICall(&GUIUtility_GetNextControlID2));
    Add("VortaEngine.GUIUtility::GetPermanentControlID", GUICall(&GUIUtility_GetPermanentControlID));
    Add("VortaEngine.GUIUtility::Internal_GetHotControl", GUICall(&GUIUtility_Internal_GetHotControl));
    Add("VortaEngine.GUIUtility::Internal_SetHotControl", GUICall(&GUIUtility_Internal_SetHotControl));
    // Bound to the empty function, as is Internal_ExitGUI further down.
    Add("VortaEngine.GUIUtility::UpdateUndoName", GUICall(&GUIUtility_Nothing));
    Add("VortaEngine.GUIUtility::get_keyboardControl", GUICall(&GUIUtility_get_keyboardControl));
    Add("VortaEngine.GUIUtility::set_keyboardControl", GUICall(&GUIUtility_set_keyboardControl));
    Add("VortaEngine.GUIUtility::SetDidGUIWindowsEatLastEvent", GUICall(&GUIUtility_SetDidGUIWindowsEatLastEvent));
    Add("VortaEngine.GUIUtility::get_systemCopyBuffer", GUICall(&GUIUtility_get_systemCopyBuffer));
    Add("VortaEngine.GUIUtility::set_systemCopyBuffer", GUICall(&GUIUtility_set_systemCopyBuffer));
    Add("VortaEngine.GUIUtility::Internal_ExitGUI", GUICall(&GUIUtility_Nothing));
    Add("VortaEngine.GUIUtility::Internal_GetGUIDepth", GUICall(&GUIUtility_Internal_GetGUIDepth));
    Add("VortaEngine.GUIUtility::Internal_GetGUIDepthAddress", GUICall(&GUIUtility_Internal_GetGUIDepthAddress));
    Add("VortaEngine.GUIUtility::Internal_GetDefaultSkin", GUICall(&GUIUtility_Internal_GetDefaultSkin));
    Add("VortaEngine.GUIUtility::Internal_GetBuiltinSkin", GUICall(&GUIUtility_Internal_GetBuiltinSkin));
    Add("VortaEngine.GUIUtility::get_mouseUsed", GUICall(&GUIUtility_get_mouseUsed));
    Add("VortaEngine.GUIUtility::set_mouseUsed", GUICall(&GUIUtility_set_mouseUsed));
    Add("VortaEngine.GUIUtility::get_hasModalWindow", GUICall(&GUIUtility_get_hasModalWindow));
    Add("VortaEngine.GUIUtility::get_textFieldInput", GUICall(&GUIUtility_get_textFieldInput));
    Add("VortaEngine.GUIUtility::set_textFieldInput", GUICall(&GUIUtility_set_textFieldInput));

    // The clip names are not uniform: clipping a rectangle is bound with an extra Internal_ in its
    // name, while unclipping one is not.
    Add("VortaEngine.GUIClip::INTERNAL_CALL_Push", GUICall(&GUIClip_Push));
    Add("VortaEngine.GUIClip::Pop", GUICall(&GUIClip_Pop));
    Add("VortaEngine.GUIClip::GetTopRect", GUICall(&GUIClip_GetTopRect));
    Add("VortaEngine.GUIClip::get_enabled", GUICall(&GUIClip_get_enabled));
    Add("VortaEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2", GUICall(&GUIClip_Unclip_Vector2));
    Add("VortaEngine.GUIClip::get_topmostRect", GUICall(&GUIClip_get_topmostRect));
    Add("VortaEngine.GUIClip::INTERNAL_CALL_Unclip_Rect", GUICall(&GUIClip_Unclip_Rect));
    Add("VortaEngine.GUIClip::INTERNAL_CALL_Clip_Vector2", GUICall(&GUIClip_Clip_Vector2));
    Add("VortaEngine.GUIClip::INTERNAL_CALL_Internal_Clip_Rect", GUICall(&GUIClip_Clip_Rect));
    Add("VortaEngine.GUIClip::Reapply", GUICall(&GUIClip_Reapply));
    Add("VortaEngine.GUIClip::GetMatrix", GUICall(&GUIClip_GetMatrix));
    Add("VortaEngine.GUIClip::INTERNAL_CALL_SetMatrix", GUICall(&GUIClip_SetMatrix));
    Add("VortaEngine.GUIClip::get_visibleRect", GUICall(&GUIClip_get_visibleRect));
    Add("VortaEngine.GUIClip::Internal_GetAbsoluteMousePosition", GUICall(&GUIClip_GetAbsoluteMousePosition));
}
