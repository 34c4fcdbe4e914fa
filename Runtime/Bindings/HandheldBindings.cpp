#include "Runtime/Bindings/OwnedNativeRecord.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/DeviceServices.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <algorithm>
#include <cstdint>
#include <string>

// VortaEngine.Handheld, VortaEngine.TouchScreenKeyboard, VortaEngine.iPhoneKeyboard and
// VortaEngine.iPhoneUtils, over the host's keyboard and handheld services.

namespace
{
// The engine side of one managed keyboard: the settings it shows the keyboard with again.
struct KeyboardOnScreen
{
    int keyboardType = 0;
    std::string placeholder;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;

    void Show(const std::string& text) const
    {
        KeyboardRequest request;
        request.text = text;
        request.placeholder = placeholder;
        request.keyboardType = keyboardType;
        request.autocorrection = autocorrection;
        request.multiline = multiline;
        request.secure = secure;
        request.alert = alert;
        GetPlatformKeyboard().Show(request);
    }
};

// One record type per managed class, each with its own handle field.
struct TouchScreenKeyboardRecord : KeyboardOnScreen
{
};
struct IPhoneKeyboardRecord : KeyboardOnScreen
{
};

// The managed argument records, field for field.
struct TouchScreenKeyboardArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

struct IPhoneKeyboardArguments
{
    MonoString* text;
    MonoString* placeholder;
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

struct ManagedColor
{
    float r, g, b, a;
};

struct ManagedRect
{
    float x, y, width, height;
};

// Types outside the platform's eight are the default keyboard.
int CheckedKeyboardType(uint32_t type)
{
    return type <= 7 ? static_cast<int>(type) : 0;
}

template <class Record>
void OpenKeyboard(MonoObject* self, uint32_t type, uint32_t autocorrection, uint32_t multiline, uint32_t secure, uint32_t alert,
                  MonoString* text, MonoString* placeholder)
{
    OwnedNativeRecord<Record>::Destroy(self);
    Record* record = OwnedNativeRecord<Record>::Create(self);
    record->keyboardType = CheckedKeyboardType(type);
    record->placeholder = placeholder != nullptr ? ScriptingStringToUTF8(placeholder) : std::string();
    record->autocorrection = autocorrection != 0;
    record->multiline = multiline != 0;
    record->secure = secure != 0;
    record->alert = alert != 0;
    record->Show(text != nullptr ? ScriptingStringToUTF8(text) : std::string());
}

void TouchScreenKeyboard_InternalConstructorHelper(MonoObject* self, TouchScreenKeyboardArguments* arguments, MonoString* text,
                                                   MonoString* placeholder)
{
    if (self == nullptr || arguments == nullptr)
        return;
    OpenKeyboard<TouchScreenKeyboardRecord>(self, arguments->keyboardType, arguments->autocorrection, arguments->multiline,
                                            arguments->secure, arguments->alert, text, placeholder);
}

void iPhoneKeyboard_InternalConstructorHelper(MonoObject* self, IPhoneKeyboardArguments arguments)
{
    if (self == nullptr)
        return;
    OpenKeyboard<IPhoneKeyboardRecord>(self, arguments.keyboardType, arguments.autocorrection, arguments.multiline,
                                       arguments.secure, arguments.alert, arguments.text, arguments.placeholder);
}

template <class Record>
void Keyboard_Destroy(MonoObject* self)
{
    OwnedNativeRecord<Record>::Destroy(self);
}

template <class Record>
MonoString* Keyboard_get_text(MonoObject* self)
{
    if (OwnedNativeRecord<Record>::Of(self) == nullptr)
        return NewScriptingString("");
    return NewScriptingStringFromStdString(GetPlatformKeyboard().GetText());
}

template <class Record>
void Keyboard_set_text(MonoObject* self, MonoString* text)
{
    if (OwnedNativeRecord<Record>::Of(self) == nullptr)
        return;
    GetPlatformKeyboard().SetText(text != nullptr ? ScriptingStringToUTF8(text) : std::string());
}

template <class Record>
MonoBoolean Keyboard_get_active(MonoObject* self)
{
    return OwnedNativeRecord<Record>::Of(self) != nullptr && GetPlatformKeyboard().IsActive();
}

// True shows the keyboard again with the record's settings and no text; false hides it.
template <class Record>
void Keyboard_set_active(MonoObject* self, MonoBoolean active)
{
    const Record* record = OwnedNativeRecord<Record>::Of(self);
    if (record == nullptr)
        return;
    if (active != 0)
        record->Show(std::string());
    else
        GetPlatformKeyboard().Hide();
}

template <class Record>
MonoBoolean Keyboard_get_done(MonoObject* self)
{
    return OwnedNativeRecord<Record>::Of(self) != nullptr && GetPlatformKeyboard().IsDone();
}

MonoBoolean TouchScreenKeyboard_get_wasCanceled(MonoObject* self)
{
    return OwnedNativeRecord<TouchScreenKeyboardRecord>::Of(self) != nullptr && GetPlatformKeyboard().WasCanceled();
}

MonoBoolean Keyboard_get_hideInput()
{
    return GetPlatformKeyboard().GetInputHidden();
}

void Keyboard_set_hideInput(MonoBoolean hidden)
{
    GetPlatformKeyboard().SetInputHidden(hidden != 0);
}

MonoBoolean Keyboard_get_visible()
{
    return GetPlatformKeyboard().IsActive();
}

MonoBoolean Keyboard_get_onScreen()
{
    return GetPlatformKeyboard().IsOnScreen();
}

ManagedRect Keyboard_get_area()
{
    float area[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    GetPlatformKeyboard().GetArea(area);
    return {area[0], area[1], area[2], area[3]};
}

// Each channel clamped to 0..1, times 255, rounded.
uint8_t ToByte(float channel)
{
    const float clamped = std::clamp(channel, 0.0F, 1.0F);
    return static_cast<uint8_t>(clamped * 255.0F + 0.5F);
}

bool PlayMovie(MonoString* path, const ManagedColor* color, int controlMode, int scalingMode)
{
    const ManagedColor c = color != nullptr ? *color : ManagedColor{0.0F, 0.0F, 0.0F, 1.0F};
    const uint8_t bytes[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    const std::string location = path != nullptr ? ScriptingStringToUTF8(path) : std::string();
    return GetPlatformHandheld().PlayFullScreenMovie(location, bytes, controlMode, scalingMode);
}

MonoBoolean Handheld_INTERNAL_CALL_PlayFullScreenMovie(MonoString* path, ManagedColor* color, int controlMode, int scalingMode)
{
    return PlayMovie(path, color, controlMode, scalingMode);
}

void iPhoneUtils_INTERNAL_CALL_PlayMovie(MonoString* path, ManagedColor* color, int controlMode, int scalingMode)
{
    PlayMovie(path, color, controlMode, scalingMode);
}

void Handheld_Vibrate()
{
    GetPlatformHandheld().Vibrate();
}

MonoBoolean Handheld_get_use32BitDisplayBuffer()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->use32BitDisplayBuffer;
}

void Handheld_set_use32BitDisplayBuffer(MonoBoolean value)
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->use32BitDisplayBuffer = value != 0;
}

void Handheld_SetActivityIndicatorStyleImpl(int style)
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->iosShowActivityIndicatorOnLoading = style;
}

int Handheld_GetActivityIndicatorStyle()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->iosShowActivityIndicatorOnLoading : -1;
}

void Handheld_StartActivityIndicator()
{
    GetPlatformHandheld().StartActivityIndicator(Handheld_GetActivityIndicatorStyle());
}

void Handheld_StopActivityIndicator()
{
    GetPlatformHandheld().StopActivityIndicator();
}

// The device's shaders are compiled by the driver and not cached by the engine.
void Handheld_ClearShaderCache()
{
}

using InternalCalls::Add;

#define VORTA_ADD(name, function) Add(name, reinterpret_cast<const void*>(&function))
} // namespace

void RegisterHandheldBindings()
{
    VORTA_ADD("VortaEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", Handheld_INTERNAL_CALL_PlayFullScreenMovie);
    VORTA_ADD("VortaEngine.Handheld::Vibrate", Handheld_Vibrate);
    VORTA_ADD("VortaEngine.Handheld::get_use32BitDisplayBuffer", Handheld_get_use32BitDisplayBuffer);
    VORTA_ADD("VortaEngine.Handheld::set_use32BitDisplayBuffer", Handheld_set_use32BitDisplayBuffer);
    VORTA_ADD("VortaEngine.Handheld::SetActivityIndicatorStyleImpl", Handheld_SetActivityIndicatorStyleImpl);
    VORTA_ADD("VortaEngine.Handheld::GetActivityIndicatorStyle", Handheld_GetActivityIndicatorStyle);
    VORTA_ADD("VortaEngine.Handheld::StartActivityIndicator", Handheld_StartActivityIndicator);
    VORTA_ADD("VortaEngine.Handheld::StopActivityIndicator", Handheld_StopActivityIndicator);
    VORTA_ADD("VortaEngine.Handheld::ClearShaderCache", Handheld_ClearShaderCache);

    VORTA_ADD("VortaEngine.TouchScreenKeyboard::Destroy", Keyboard_Destroy<TouchScreenKeyboardRecord>);
    VORTA_ADD("VortaEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
              TouchScreenKeyboard_InternalConstructorHelper);
    VORTA_ADD("VortaEngine.TouchScreenKeyboard::get_text", Keyboard_get_text<TouchScreenKeyboardRecord>);
    VORTA_ADD("VortaEngine.TouchScreenKeyboard::set_text", Keyboard_set_text<TouchScreenKeyboardRecord>);
    VORTA_ADD("VortaEngine.TouchScreenKeyboard::get_hideInput", Keyboard_get_hideInput);
    VORTA_ADD("VortaEngine.TouchScreenKeyboard::set_hideInput", Keyboard_set_hideInput);
    VORTA_ADD("VortaEngine.TouchScreenKeyboard::get_active", Keyboard_get_active<TouchScreenKeyboardRecord>);
    VORTA_ADD("VortaEngine.TouchScreenKeyboard::set_active", Keyboard_set_active<TouchScreenKeyboardRecord>);
    VORTA_ADD("VortaEngine.TouchScreenKeyboard::get_done", Keyboard_get_done<TouchScreenKeyboardRecord>);
    VORTA_ADD("VortaEngine.TouchScreenKeyboard::get_wasCanceled", TouchScreenKeyboard_get_wasCanceled);
    VORTA_ADD("VortaEngine.TouchScreenKeyboard::get_area", Keyboard_get_area);
    VORTA_ADD("VortaEngine.TouchScreenKeyboard::get_visible", Keyboard_get_visible);
    VORTA_ADD("VortaEngine.TouchScreenKeyboard::get_onScreen", Keyboard_get_onScreen);

    VORTA_ADD("VortaEngine.iPhoneKeyboard::Destroy", Keyboard_Destroy<IPhoneKeyboardRecord>);
    VORTA_ADD("VortaEngine.iPhoneKeyboard::iPhoneKeyboard_InternalConstructorHelper", iPhoneKeyboard_InternalConstructorHelper);
    VORTA_ADD("VortaEngine.iPhoneKeyboard::get_text", Keyboard_get_text<IPhoneKeyboardRecord>);
    VORTA_ADD("VortaEngine.iPhoneKeyboard::set_text", Keyboard_set_text<IPhoneKeyboardRecord>);
    VORTA_ADD("VortaEngine.iPhoneKeyboard::get_hideInput", Keyboard_get_hideInput);
    VORTA_ADD("VortaEngine.iPhoneKeyboard::set_hideInput", Keyboard_set_hideInput);
    VORTA_ADD("VortaEngine.iPhoneKeyboard::get_active", Keyboard_get_active<IPhoneKeyboardRecord>);
    VORTA_ADD("VortaEngine.iPhoneKeyboard::set_active", Keyboard_set_active<IPhoneKeyboardRecord>);
    VORTA_ADD("VortaEngine.iPhoneKeyboard::get_done", Keyboard_get_done<IPhoneKeyboardRecord>);
    VORTA_ADD("VortaEngine.iPhoneKeyboard::get_area", Keyboard_get_area);
    VORTA_ADD("VortaEngine.iPhoneKeyboard::get_visible", Keyboard_get_visible);

    VORTA_ADD("VortaEngine.iPhoneUtils::INTERNAL_CALL_PlayMovie", iPhoneUtils_INTERNAL_CALL_PlayMovie);
    VORTA_ADD("VortaEngine.iPhoneUtils::INTERNAL_CALL_PlayMovieURL", iPhoneUtils_INTERNAL_CALL_PlayMovie);
    VORTA_ADD("VortaEngine.iPhoneUtils::Vibrate", Handheld_Vibrate);
}
