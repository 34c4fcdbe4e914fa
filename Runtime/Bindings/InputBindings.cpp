#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/InputAxis.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PlatformInput.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cstdint>
#include <string>
#include <vector>

// VortaEngine.Input, VortaEngine.Touch, VortaEngine.Gyroscope, VortaEngine.LocationService,
// VortaEngine.Compass.

namespace
{
// Scripts may run before "mainData" put an input manager in its slot (tests, tools): nothing
// is pressed.
template <class T, class Read>
T FromInputManager(Read read)
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? read(*input) : T{};
}

// False (raising) for codes outside 0..569; code 0 is no key.
bool CheckKeyCode(int key)
{
    if (key < 0 || key >= kKeyCodeCount)
    {
        RaiseVortaException("Invalid KeyCode enum.");
        return false;
    }
    return true;
}

// The code of the named key; -1 after raising when no key has that name.
int KeyCodeOfName(MonoString* name)
{
    const std::string text = ScriptingStringToUTF8(name);
    const int key = StringToKeyCode(text);
    if (key <= 0)
    {
        RaiseVortaException("Input Key named: %s is unknown", text.c_str());
        return -1;
    }
    return key;
}

MonoBoolean Input_GetKeyInt(int key)
{
    return CheckKeyCode(key) && key != 0 && FromInputManager<bool>([key](InputManager& i) { return i.GetKey(key); });
}

MonoBoolean Input_GetKeyDownInt(int key)
{
    return CheckKeyCode(key) && key != 0 && FromInputManager<bool>([key](InputManager& i) { return i.GetKeyDown(key); });
}

MonoBoolean Input_GetKeyUpInt(int key)
{
    return CheckKeyCode(key) && key != 0 && FromInputManager<bool>([key](InputManager& i) { return i.GetKeyUp(key); });
}

MonoBoolean Input_GetKeyString(MonoString* name)
{
    const int key = KeyCodeOfName(name);
    return key > 0 && FromInputManager<bool>([key](InputManager& i) { return i.GetKey(key); });
}

MonoBoolean Input_GetKeyDownString(MonoString* name)
{
    const int key = KeyCodeOfName(name);
    return key > 0 && FromInputManager<bool>([key](InputManager& i) { return i.GetKeyDown(key); });
}

MonoBoolean Input_GetKeyUpString(MonoString* name)
{
    const int key = KeyCodeOfName(name);
    return key > 0 && FromInputManager<bool>([key](InputManager& i) { return i.GetKeyUp(key); });
}

// Button b is key 323 + b; buttons whose key lies outside the key table read false.
int MouseButtonKey(int button)
{
    const int64_t key = static_cast<int64_t>(kMouseButtonKeyCode) + button;
    return key >= kMouseButtonKeyCode && key < kKeyCodeCount ? static_cast<int>(key) : -1;
}

MonoBoolean Input_GetMouseButton(int button)
{
    const int key = MouseButtonKey(button);
    return key > 0 && FromInputManager<bool>([key](InputManager& i) { return i.GetKey(key); });
}

MonoBoolean Input_GetMouseButtonDown(int button)
{
    const int key = MouseButtonKey(button);
    return key > 0 && FromInputManager<bool>([key](InputManager& i) { return i.GetKeyDown(key); });
}

MonoBoolean Input_GetMouseButtonUp(int button)
{
    const int key = MouseButtonKey(button);
    return key > 0 && FromInputManager<bool>([key](InputManager& i) { return i.GetKeyUp(key); });
}

float Input_GetAxis(MonoString* name)
{
    const std::string text = ScriptingStringToUTF8(name);
    return FromInputManager<float>([&](InputManager& i) { return i.GetAxis(text); });
}

float Input_GetAxisRaw(MonoString* name)
{
    const std::string text = ScriptingStringToUTF8(name);
    return FromInputManager<float>([&](InputManager& i) { return i.GetAxisRaw(text); });
}

MonoBoolean Input_GetButton(MonoString* name)
{
    const std::string text = ScriptingStringToUTF8(name);
    return FromInputManager<bool>([&](InputManager& i) { return i.GetButton(text); });
}

MonoBoolean Input_GetButtonDown(MonoString* name)
{
    const std::string text = ScriptingStringToUTF8(name);
    return FromInputManager<bool>([&](InputManager& i) { return i.GetButtonDown(text); });
}

MonoBoolean Input_GetButtonUp(MonoString* name)
{
    const std::string text = ScriptingStringToUTF8(name);
    return FromInputManager<bool>([&](InputManager& i) { return i.GetButtonUp(text); });
}

MonoBoolean Input_get_anyKey()
{
    return FromInputManager<bool>([](InputManager& i) { return i.GetAnyKey(); });
}

MonoBoolean Input_get_anyKeyDown()
{
    return FromInputManager<bool>([](InputManager& i) { return i.GetAnyKeyDown(); });
}

MonoString* Input_get_inputString()
{
    InputManager* input = GetInputManagerPtr();
    return NewScriptingString(input != nullptr ? input->GetInputString().c_str() : "");
}

// The platform's input reset does nothing on this host.
void Input_ResetInputAxes()
{
}

MonoArray* Input_GetJoystickNames()
{
    std::vector<std::string> names;
    GetPlatformInput().GetJoystickNames(names);
    return StringVectorToScriptingArray(names);
}

MonoBoolean Input_get_eatKeyPressOnTextFieldFocus()
{
    return FromInputManager<bool>([](InputManager& i) { return i.GetEatKeyPressOnTextFieldFocus(); });
}

void Input_set_eatKeyPressOnTextFieldFocus(MonoBoolean value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetEatKeyPressOnTextFieldFocus(value != 0);
}

Vector3f Input_get_mousePosition()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? Vector3f(input->m_MousePos[0], input->m_MousePos[1], 0.0F) : Vector3f(0.0F, 0.0F, 0.0F);
}

MonoBoolean Input_get_mousePresent()
{
    return 1;
}

MonoBoolean Input_get_simulateMouseWithTouches()
{
    InputManager* input = GetInputManagerPtr();
    return input == nullptr || input->GetSimulateMouseWithTouches();
}

void Input_set_simulateMouseWithTouches(MonoBoolean value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetSimulateMouseWithTouches(value != 0);
}

int Input_get_touchCount()
{
    return GetPlatformInput().GetTouchCount();
}

PlatformInput::Touch Input_GetTouch(int index)
{
    PlatformInput::Touch touch;
    if (index < 0 || index >= GetPlatformInput().GetTouchCount())
        RaiseVortaException("Index out of bounds.");
    else if (!GetPlatformInput().GetTouch(index, touch))
        RaiseVortaException("Internal error.");
    return touch;
}

Vector3f Input_get_acceleration()
{
    float v[3];
    GetPlatformInput().GetAcceleration(v);
    return Vector3f(v[0], v[1], v[2]);
}

int Input_get_accelerationEventCount()
{
    return GetPlatformInput().GetAccelerationEventCount();
}

PlatformInput::AccelerationEvent Input_GetAccelerationEvent(int index)
{
    PlatformInput::AccelerationEvent event;
    // The sensor thread may have emptied the list since the count was read: the read itself
    // checks the index again under the queue's lock.
    if (index < 0 || index >= GetPlatformInput().GetAccelerationEventCount() ||
        !GetPlatformInput().GetAccelerationEvent(index, event))
    {
        event = PlatformInput::AccelerationEvent();
        RaiseVortaException("Index out of bounds.");
    }
    return event;
}

MonoBoolean Input_get_multiTouchEnabled()
{
    return GetPlatformInput().IsMultiTouchEnabled();
}

void Input_set_multiTouchEnabled(MonoBoolean value)
{
    GetPlatformInput().SetMultiTouchEnabled(value != 0);
}

int Input_get_deviceOrientation()
{
    return GetPlatformInput().GetDeviceOrientation();
}

MonoBoolean Input_get_compensateSensors()
{
    return GetPlatformInput().GetCompensateSensors();
}

void Input_set_compensateSensors(MonoBoolean value)
{
    GetPlatformInput().SetCompensateSensors(value != 0);
}

MonoBoolean Input_get_isGyroAvailable()
{
    return GetPlatformInput().IsGyroAvailable();
}

int Input_mainGyroIndex_Internal()
{
    return 0;
}

int Input_get_imeCompositionMode()
{
    return FromInputManager<int>([](InputManager& i) { return i.GetIMECompositionMode(); });
}

void Input_set_imeCompositionMode(int mode)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMECompositionMode(mode);
}

MonoString* Input_get_compositionString()
{
    InputManager* input = GetInputManagerPtr();
    return NewScriptingString(input != nullptr ? input->GetCompositionString().c_str() : "");
}

MonoBoolean Input_get_imeIsSelected()
{
    return FromInputManager<bool>([](InputManager& i) { return i.GetIMEIsSelected(); });
}

void Input_INTERNAL_get_compositionCursorPos(Vector2f* value)
{
    InputManager* input = GetInputManagerPtr();
    *value = input != nullptr ? Vector2f(input->m_CompositionCursorPos[0], input->m_CompositionCursorPos[1]) : Vector2f(0.0F, 0.0F);
}

void Input_INTERNAL_set_compositionCursorPos(const Vector2f* value)
{
    if (InputManager* input = GetInputManagerPtr())
    {
        input->m_CompositionCursorPos[0] = value->x;
        input->m_CompositionCursorPos[1] = value->y;
    }
}

// Scripts hand over a raw address: only the address of a live engine object is followed.
MonoObject* Touch_Internal_GetPtr(void* pointer)
{
    if (pointer == nullptr)
        return nullptr;
    std::vector<Object*> objects;
    Object::FindObjectsOfTypeArray(Object::kClassID, &objects, 0);
    for (Object* object : objects)
    {
        if (object == pointer)
            return GetManagedWrapperForObject(object);
    }
    return nullptr;
}

Vector3f ToVector(const float v[3])
{
    return Vector3f(v[0], v[1], v[2]);
}

// The gyroscope index is not used: the device has one gyroscope.
Vector3f Gyroscope_rotationRate_Internal(int)
{
    float v[3];
    GetPlatformInput().GetRotationRate(v);
    return ToVector(v);
}

Vector3f Gyroscope_rotationRateUnbiased_Internal(int)
{
    float v[3];
    GetPlatformInput().GetRotationRateUnbiased(v);
    return ToVector(v);
}

Vector3f Gyroscope_gravity_Internal(int)
{
    float v[3];
    GetPlatformInput().GetGravity(v);
    return ToVector(v);
}

Vector3f Gyroscope_userAcceleration_Internal(int)
{
    float v[3];
    GetPlatformInput().GetUserAcceleration(v);
    return ToVector(v);
}

Quaternionf Gyroscope_attitude_Internal(int)
{
    float q[4];
    GetPlatformInput().GetAttitude(q);
    return Quaternionf(q[0], q[1], q[2], q[3]);
}

MonoBoolean Gyroscope_getEnabled_Internal(int)
{
    return GetPlatformInput().IsGyroEnabled();
}

void Gyroscope_setEnabled_Internal(int, MonoBoolean enabled)
{
    GetPlatformInput().SetGyroEnabled(enabled != 0);
}

float Gyroscope_getUpdateInterval_Internal(int)
{
    return GetPlatformInput().GetGyroUpdateInterval();
}

void Gyroscope_setUpdateInterval_Internal(int, float interval)
{
    GetPlatformInput().SetGyroUpdateInterval(interval);
}

MonoBoolean LocationService_get_isEnabledByUser()
{
    return GetPlatformInput().IsLocationEnabledByUser();
}

int LocationService_get_status()
{
    return GetPlatformInput().GetLocationStatus();
}

PlatformInput::LocationInfo LocationService_get_lastData()
{
    if (GetPlatformInput().GetLocationStatus() != PlatformInput::kServiceRunning)
        PrintConsole("Location service updates are not enabled. Check Handheld.locationServiceStatus before querying last location.\n");
    return GetPlatformInput().GetLastLocation();
}

void LocationService_Start(float desiredAccuracy, float updateDistance)
{
    GetPlatformInput().StartLocationUpdates(desiredAccuracy, updateDistance);
}

void LocationService_Stop()
{
    GetPlatformInput().StopLocationUpdates();
}

float Compass_get_magneticHeading()
{
    return GetPlatformInput().GetMagneticHeading();
}

float Compass_get_trueHeading()
{
    return GetPlatformInput().GetTrueHeading();
}

Vector3f Compass_get_rawVector()
{
    float v[3];
    GetPlatformInput().GetHeadingRawVector(v);
    return ToVector(v);
}

double Compass_get_timestamp()
{
    return GetPlatformInput().GetHeadingTimestamp();
}

MonoBoolean Compass_get_enabled()
{
    return GetPlatformInput().GetHeadingStatus() == PlatformInput::kServiceRunning;
}

void Compass_set_enabled(MonoBoolean enabled)
{
    GetPlatformInput().SetCompassEnabled(enabled != 0);
}

using InternalCalls::Add;
} // namespace

void RegisterInputBindings()
{
    Add("VortaEngine.Input::mainGyroIndex_Internal", reinterpret_cast<const void*>(&Input_mainGyroIndex_Internal));
    Add("VortaEngine.Input::GetKeyInt", reinterpret_cast<const void*>(&Input_GetKeyInt));
    Add("VortaEngine.Input::GetKeyString", reinterpret_cast<const void*>(&Input_GetKeyString));
    Add("VortaEngine.Input::GetKeyUpInt", reinterpret_cast<const void*>(&Input_GetKeyUpInt));
    Add("VortaEngine.Input::GetKeyUpString", reinterpret_cast<const void*>(&Input_GetKeyUpString));
    Add("VortaEngine.Input::GetKeyDownInt", reinterpret_cast<const void*>(&Input_GetKeyDownInt));
    Add("VortaEngine.Input::GetKeyDownString", reinterpret_cast<const void*>(&Input_GetKeyDownString));
    Add("VortaEngine.Input::GetAxis", reinterpret_cast<const void*>(&Input_GetAxis));
    Add("VortaEngine.Input::GetAxisRaw", reinterpret_cast<const void*>(&Input_GetAxisRaw));
    Add("VortaEngine.Input::GetButton", reinterpret_cast<const void*>(&Input_GetButton));
    Add("VortaEngine.Input::get_compensateSensors", reinterpret_cast<const void*>(&Input_get_compensateSensors));
    Add("VortaEngine.Input::set_compensateSensors", reinterpret_cast<const void*>(&Input_set_compensateSensors));
    Add("VortaEngine.Input::get_isGyroAvailable", reinterpret_cast<const void*>(&Input_get_isGyroAvailable));
    Add("VortaEngine.Input::GetButtonDown", reinterpret_cast<const void*>(&Input_GetButtonDown));
    Add("VortaEngine.Input::GetButtonUp", reinterpret_cast<const void*>(&Input_GetButtonUp));
    Add("VortaEngine.Input::GetJoystickNames", reinterpret_cast<const void*>(&Input_GetJoystickNames));
    Add("VortaEngine.Input::GetMouseButton", reinterpret_cast<const void*>(&Input_GetMouseButton));
    Add("VortaEngine.Input::GetMouseButtonDown", reinterpret_cast<const void*>(&Input_GetMouseButtonDown));
    Add("VortaEngine.Input::GetMouseButtonUp", reinterpret_cast<const void*>(&Input_GetMouseButtonUp));
    Add("VortaEngine.Input::ResetInputAxes", reinterpret_cast<const void*>(&Input_ResetInputAxes));
    Add("VortaEngine.Input::get_mousePosition", reinterpret_cast<const void*>(&Input_get_mousePosition));
    Add("VortaEngine.Input::get_mousePresent", reinterpret_cast<const void*>(&Input_get_mousePresent));
    Add("VortaEngine.Input::get_simulateMouseWithTouches", reinterpret_cast<const void*>(&Input_get_simulateMouseWithTouches));
    Add("VortaEngine.Input::set_simulateMouseWithTouches", reinterpret_cast<const void*>(&Input_set_simulateMouseWithTouches));
    Add("VortaEngine.Input::get_anyKey", reinterpret_cast<const void*>(&Input_get_anyKey));
    Add("VortaEngine.Input::get_anyKeyDown", reinterpret_cast<const void*>(&Input_get_anyKeyDown));
    Add("VortaEngine.Input::get_inputString", reinterpret_cast<const void*>(&Input_get_inputString));
    Add("VortaEngine.Input::get_acceleration", reinterpret_cast<const void*>(&Input_get_acceleration));
    Add("VortaEngine.Input::GetAccelerationEvent", reinterpret_cast<const void*>(&Input_GetAccelerationEvent));
    Add("VortaEngine.Input::get_accelerationEventCount", reinterpret_cast<const void*>(&Input_get_accelerationEventCount));
    Add("VortaEngine.Input::GetTouch", reinterpret_cast<const void*>(&Input_GetTouch));
    Add("VortaEngine.Input::get_touchCount", reinterpret_cast<const void*>(&Input_get_touchCount));
    Add("VortaEngine.Input::get_eatKeyPressOnTextFieldFocus", reinterpret_cast<const void*>(&Input_get_eatKeyPressOnTextFieldFocus));
    Add("VortaEngine.Input::set_eatKeyPressOnTextFieldFocus", reinterpret_cast<const void*>(&Input_set_eatKeyPressOnTextFieldFocus));
    Add("VortaEngine.Input::get_multiTouchEnabled", reinterpret_cast<const void*>(&Input_get_multiTouchEnabled));
    Add("VortaEngine.Input::set_multiTouchEnabled", reinterpret_cast<const void*>(&Input_set_multiTouchEnabled));
    Add("VortaEngine.Input::get_deviceOrientation", reinterpret_cast<const void*>(&Input_get_deviceOrientation));
    Add("VortaEngine.Input::get_imeCompositionMode", reinterpret_cast<const void*>(&Input_get_imeCompositionMode));
    Add("VortaEngine.Input::set_imeCompositionMode", reinterpret_cast<const void*>(&Input_set_imeCompositionMode));
    Add("VortaEngine.Input::get_compositionString", reinterpret_cast<const void*>(&Input_get_compositionString));
    Add("VortaEngine.Input::get_imeIsSelected", reinterpret_cast<const void*>(&Input_get_imeIsSelected));
    Add("VortaEngine.Input::INTERNAL_get_compositionCursorPos", reinterpret_cast<const void*>(&Input_INTERNAL_get_compositionCursorPos));
    Add("VortaEngine.Input::INTERNAL_set_compositionCursorPos", reinterpret_cast<const void*>(&Input_INTERNAL_set_compositionCursorPos));

    Add("VortaEngine.Touch::Internal_GetPtr", reinterpret_cast<const void*>(&Touch_Internal_GetPtr));

    Add("VortaEngine.Gyroscope::rotationRate_Internal", reinterpret_cast<const void*>(&Gyroscope_rotationRate_Internal));
    Add("VortaEngine.Gyroscope::rotationRateUnbiased_Internal", reinterpret_cast<const void*>(&Gyroscope_rotationRateUnbiased_Internal));
    Add("VortaEngine.Gyroscope::gravity_Internal", reinterpret_cast<const void*>(&Gyroscope_gravity_Internal));
    Add("VortaEngine.Gyroscope::userAcceleration_Internal", reinterpret_cast<const void*>(&Gyroscope_userAcceleration_Internal));
    Add("VortaEngine.Gyroscope::attitude_Internal", reinterpret_cast<const void*>(&Gyroscope_attitude_Internal));
    Add("VortaEngine.Gyroscope::getEnabled_Internal", reinterpret_cast<const void*>(&Gyroscope_getEnabled_Internal));
    Add("VortaEngine.Gyroscope::setEnabled_Internal", reinterpret_cast<const void*>(&Gyroscope_setEnabled_Internal));
    Add("VortaEngine.Gyroscope::getUpdateInterval_Internal", reinterpret_cast<const void*>(&Gyroscope_getUpdateInterval_Internal));
    Add("VortaEngine.Gyroscope::setUpdateInterval_Internal", reinterpret_cast<const void*>(&Gyroscope_setUpdateInterval_Internal));

    Add("VortaEngine.LocationService::get_isEnabledByUser", reinterpret_cast<const void*>(&LocationService_get_isEnabledByUser));
    Add("VortaEngine.LocationService::get_status", reinterpret_cast<const void*>(&LocationService_get_status));
    Add("VortaEngine.LocationService::get_lastData", reinterpret_cast<const void*>(&LocationService_get_lastData));
    Add("VortaEngine.LocationService::Start", reinterpret_cast<const void*>(&LocationService_Start));
    Add("VortaEngine.LocationService::Stop", reinterpret_cast<const void*>(&LocationService_Stop));

    Add("VortaEngine.Compass::get_magneticHeading", reinterpret_cast<const void*>(&Compass_get_magneticHeading));
    Add("VortaEngine.Compass::get_trueHeading", reinterpret_cast<const void*>(&Compass_get_trueHeading));
    Add("VortaEngine.Compass::get_rawVector", reinterpret_cast<const void*>(&Compass_get_rawVector));
    Add("VortaEngine.Compass::get_timestamp", reinterpret_cast<const void*>(&Compass_get_timestamp));
    Add("VortaEngine.Compass::get_enabled", reinterpret_cast<const void*>(&Compass_get_enabled));
    Add("VortaEngine.Compass::set_enabled", reinterpret_cast<const void*>(&Compass_set_enabled));
}
