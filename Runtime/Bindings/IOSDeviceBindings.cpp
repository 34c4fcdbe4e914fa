#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/DeviceServices.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Loading/PlatformInput.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstdint>
#include <string>

// VortaEngine.iPhone, VortaEngine.iPhoneInput and VortaEngine.iPhoneSettings: the older device
// classes, over the host's input state, screen manager and device facts.

namespace
{
// The script's iPhoneTouch, 32 bytes.
struct IPhoneTouch
{
    int32_t fingerId;
    float position[2];
    float deltaPosition[2];
    float deltaTime;
    int32_t tapCount;
    int32_t phase;
};
static_assert(sizeof(IPhoneTouch) == 32, "scripts copy iPhoneTouch values byte for byte");

constexpr int kTouchEnded = 3;
constexpr int kTouchCanceled = 4;
constexpr int kPortrait = 1;
constexpr int kLandscapeLeft = 3;
// The sleep timeout of a screen that may darken, and of one that never does.
constexpr int kScreenSleeps = 15;
constexpr int kScreenNeverSleeps = -1;

int iPhone_get_generation()
{
    return GetPlatformDevice().GetGeneration();
}

void iPhone_SetNoBackupFlag(MonoString* path)
{
    GetPlatformDevice().ExcludeFromBackup(ScriptingStringToUTF8(path));
}

void iPhone_ResetNoBackupFlag(MonoString* path)
{
    GetPlatformDevice().IncludeInBackup(ScriptingStringToUTF8(path));
}

MonoString* iPhone_get_vendorIdentifier()
{
    return NewScriptingStringFromStdString(GetPlatformDevice().GetVendorIdentifier());
}

MonoString* iPhone_get_advertisingIdentifier()
{
    return NewScriptingStringFromStdString(GetPlatformDevice().GetAdvertisingIdentifier());
}

MonoBoolean iPhone_get_advertisingTrackingEnabled()
{
    return GetPlatformDevice().IsAdvertisingTrackingEnabled();
}

// The index-th touch of the frame that is still active (neither ended nor cancelled).
IPhoneTouch iPhoneInput_GetTouch(int index)
{
    IPhoneTouch result{};
    PlatformInput& input = GetPlatformInput();
    if (index < 0 || index >= input.GetActiveTouchCount())
    {
        RaiseVortaException("Index out of bounds.");
        return result;
    }
    int active = 0;
    const int count = input.GetTouchCount();
    for (int i = 0; i < count; ++i)
    {
        PlatformInput::Touch touch;
        if (!input.GetTouch(i, touch) || touch.phase == kTouchEnded || touch.phase == kTouchCanceled)
            continue;
        if (active++ != index)
            continue;
        result.fingerId = touch.fingerId;
        result.position[0] = touch.position[0];
        result.position[1] = touch.position[1];
        result.deltaPosition[0] = touch.deltaPosition[0];
        result.deltaPosition[1] = touch.deltaPosition[1];
        result.deltaTime = touch.deltaTime;
        result.tapCount = touch.tapCount;
        result.phase = touch.phase;
        return result;
    }
    RaiseVortaException("Internal error.");
    return result;
}

int iPhoneInput_get_touchCount()
{
    return GetPlatformInput().GetActiveTouchCount();
}

MonoBoolean iPhoneInput_get_multiTouchEnabled()
{
    return GetPlatformInput().IsMultiTouchEnabled();
}

void iPhoneInput_set_multiTouchEnabled(MonoBoolean enabled)
{
    GetPlatformInput().SetMultiTouchEnabled(enabled != 0);
}

PlatformInput::AccelerationEvent iPhoneInput_GetAccelerationEvent(int index)
{
    PlatformInput::AccelerationEvent event;
    if (index < 0 || index >= GetPlatformInput().GetAccelerationEventCount() || !GetPlatformInput().GetAccelerationEvent(index, event))
    {
        event = PlatformInput::AccelerationEvent();
        RaiseVortaException("Index out of bounds.");
    }
    return event;
}

int iPhoneInput_get_accelerationEventCount()
{
    return GetPlatformInput().GetAccelerationEventCount();
}

Vector3f iPhoneInput_get_acceleration()
{
    float v[3];
    GetPlatformInput().GetAcceleration(v);
    return Vector3f(v[0], v[1], v[2]);
}

int iPhoneInput_get_orientation()
{
    return GetPlatformInput().GetDeviceOrientation();
}

PlatformInput::LocationInfo iPhoneInput_get_lastLocation()
{
    if (GetPlatformInput().GetLocationStatus() != PlatformInput::kServiceRunning)
        PrintConsole("Location service updates are not enabled. Check Handheld.locationServiceStatus before querying last location.\n");
    return GetPlatformInput().GetLastLocation();
}

int iPhoneSettings_get_screenOrientation()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetScreenOrientation() : 0;
}

// Recorded as the orientation asked for; the current one is left as it is.
void iPhoneSettings_set_screenOrientation(int orientation)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetRequestedOrientation(orientation);
}

MonoBoolean iPhoneSettings_get_verticalOrientation()
{
    return iPhoneSettings_get_screenOrientation() == kPortrait;
}

void iPhoneSettings_set_verticalOrientation(MonoBoolean vertical)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetScreenOrientation(vertical != 0 ? kPortrait : kLandscapeLeft);
}

MonoBoolean iPhoneSettings_get_screenCanDarken()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->GetSleepTimeout() != kScreenNeverSleeps;
}

void iPhoneSettings_set_screenCanDarken(MonoBoolean canDarken)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetSleepTimeout(canDarken != 0 ? kScreenSleeps : kScreenNeverSleeps);
}

MonoString* iPhoneSettings_get_uniqueIdentifier()
{
    return NewScriptingStringFromStdString(GetPlatformDevice().GetUniqueIdentifier());
}

MonoString* iPhoneSettings_get_name()
{
    return NewScriptingStringFromStdString(GetPlatformDevice().GetDeviceName());
}

MonoString* iPhoneSettings_get_model()
{
    return NewScriptingStringFromStdString(GetPlatformDevice().GetDeviceModel());
}

MonoString* iPhoneSettings_get_systemName()
{
    return NewScriptingStringFromStdString(GetPlatformDevice().GetSystemName());
}

MonoString* iPhoneSettings_get_systemVersion()
{
    return NewScriptingStringFromStdString(GetPlatformDevice().GetSystemVersion());
}

int iPhoneSettings_get_internetReachability()
{
    return HostInternetReachability();
}

int iPhoneSettings_get_locationServiceStatus()
{
    return GetPlatformInput().GetLocationStatus();
}

MonoBoolean iPhoneSettings_get_locationServiceEnabledByUser()
{
    return GetPlatformInput().IsLocationEnabledByUser();
}

void iPhoneSettings_StartLocationServiceUpdates(float desiredAccuracy, float updateDistance)
{
    GetPlatformInput().StartLocationUpdates(desiredAccuracy, updateDistance);
}

void iPhoneSettings_StopLocationServiceUpdates()
{
    GetPlatformInput().StopLocationUpdates();
}

using InternalCalls::Add;

#define VORTA_ADD(name, function) Add(name, reinterpret_cast<const void*>(&function))
} // namespace

void RegisterIOSDeviceBindings()
{
    VORTA_ADD("VortaEngine.iPhone::get_generation", iPhone_get_generation);
    VORTA_ADD("VortaEngine.iPhone::SetNoBackupFlag", iPhone_SetNoBackupFlag);
    VORTA_ADD("VortaEngine.iPhone::ResetNoBackupFlag", iPhone_ResetNoBackupFlag);
    VORTA_ADD("VortaEngine.iPhone::get_vendorIdentifier", iPhone_get_vendorIdentifier);
    VORTA_ADD("VortaEngine.iPhone::get_advertisingIdentifier", iPhone_get_advertisingIdentifier);
    VORTA_ADD("VortaEngine.iPhone::get_advertisingTrackingEnabled", iPhone_get_advertisingTrackingEnabled);

    VORTA_ADD("VortaEngine.iPhoneInput::GetTouch", iPhoneInput_GetTouch);
    VORTA_ADD("VortaEngine.iPhoneInput::get_touchCount", iPhoneInput_get_touchCount);
    VORTA_ADD("VortaEngine.iPhoneInput::get_multiTouchEnabled", iPhoneInput_get_multiTouchEnabled);
    VORTA_ADD("VortaEngine.iPhoneInput::set_multiTouchEnabled", iPhoneInput_set_multiTouchEnabled);
    VORTA_ADD("VortaEngine.iPhoneInput::GetAccelerationEvent", iPhoneInput_GetAccelerationEvent);
    VORTA_ADD("VortaEngine.iPhoneInput::get_accelerationEventCount", iPhoneInput_get_accelerationEventCount);
    VORTA_ADD("VortaEngine.iPhoneInput::get_acceleration", iPhoneInput_get_acceleration);
    VORTA_ADD("VortaEngine.iPhoneInput::get_orientation", iPhoneInput_get_orientation);
    VORTA_ADD("VortaEngine.iPhoneInput::get_lastLocation", iPhoneInput_get_lastLocation);

    VORTA_ADD("VortaEngine.iPhoneSettings::get_screenOrientation", iPhoneSettings_get_screenOrientation);
    VORTA_ADD("VortaEngine.iPhoneSettings::set_screenOrientation", iPhoneSettings_set_screenOrientation);
    VORTA_ADD("VortaEngine.iPhoneSettings::get_verticalOrientation", iPhoneSettings_get_verticalOrientation);
    VORTA_ADD("VortaEngine.iPhoneSettings::set_verticalOrientation", iPhoneSettings_set_verticalOrientation);
    VORTA_ADD("VortaEngine.iPhoneSettings::get_screenCanDarken", iPhoneSettings_get_screenCanDarken);
    VORTA_ADD("VortaEngine.iPhoneSettings::set_screenCanDarken", iPhoneSettings_set_screenCanDarken);
    VORTA_ADD("VortaEngine.iPhoneSettings::get_uniqueIdentifier", iPhoneSettings_get_uniqueIdentifier);
    VORTA_ADD("VortaEngine.iPhoneSettings::get_name", iPhoneSettings_get_name);
    VORTA_ADD("VortaEngine.iPhoneSettings::get_model", iPhoneSettings_get_model);
    VORTA_ADD("VortaEngine.iPhoneSettings::get_systemName", iPhoneSettings_get_systemName);
    VORTA_ADD("VortaEngine.iPhoneSettings::get_systemVersion", iPhoneSettings_get_systemVersion);
    VORTA_ADD("VortaEngine.iPhoneSettings::get_internetReachability", iPhoneSettings_get_internetReachability);
    VORTA_ADD("VortaEngine.iPhoneSettings::get_generation", iPhone_get_generation);
    VORTA_ADD("VortaEngine.iPhoneSettings::get_locationServiceStatus", iPhoneSettings_get_locationServiceStatus);
    VORTA_ADD("VortaEngine.iPhoneSettings::get_locationServiceEnabledByUser", iPhoneSettings_get_locationServiceEnabledByUser);
    VORTA_ADD("VortaEngine.iPhoneSettings::StartLocationServiceUpdates", iPhoneSettings_StartLocationServiceUpdates);
    VORTA_ADD("VortaEngine.iPhoneSettings::StopLocationServiceUpdates", iPhoneSettings_StopLocationServiceUpdates);
}
