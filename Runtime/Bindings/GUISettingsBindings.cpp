#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.GUISettings

namespace
{
// The platform's text-cursor blink period, in seconds.
constexpr float kPlatformCursorFlashSpeed = 2.0F;

float GUISettings_Internal_GetCursorFlashSpeed()
{
    return kPlatformCursorFlashSpeed;
}

using InternalCalls::Add;
} // namespace

void RegisterGUISettingsBindings()
{
    Add("VortaEngine.GUISettings::Internal_GetCursorFlashSpeed", reinterpret_cast<const void*>(&GUISettings_Internal_GetCursorFlashSpeed));
}
