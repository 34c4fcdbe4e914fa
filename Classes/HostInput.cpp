/*
 * Answers the engine's input queries by forwarding them to the shared touch table, acceleration
 * queue and motion sensors, converting their records to the engine's types. The object itself
 * keeps the mouse emulation and the two controller callbacks. InitTouches prepares the touch
 * state, then UpdateBeforeFrame moves sensors, touches, emulated mouse and controllers on by one
 * frame, in that order. GetHostInput hands out the one shared instance, with its GUI event sink
 * already connected.
 */
#include "Classes/HostInput.h"

#include "Platform/Host/AccelerationQueue.h"
#include "Platform/Host/TouchTable.h"
#include "Platform/Sensors/MotionSensors.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Loading/InputManager.h"

#include <cstring>

namespace
{
void Copy(const MotionSensors::Vector3& v, float out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
} // namespace

int HostInput::GetTouchCount()
{
    return GetTouchTable().GetTouchCount();
}

bool HostInput::GetTouch(int index, Touch& out)
{
    TouchRecord record;
    // An index the table refuses leaves out unchanged.
    if (!GetTouchTable().GetTouch(index, record))
        return false;
    // The copy is bytewise and the assert compares sizes only, so a field moved or retyped in one
    // record must change in the other too.
    static_assert(sizeof(record) == sizeof(out), "the two touch records share one layout");
    std::memcpy(static_cast<void*>(&out), &record, sizeof(out));
    return true;
}

int HostInput::GetActiveTouchCount()
{
    return GetTouchTable().GetActiveTouchCount();
}

void HostInput::GetAcceleration(float out[3])
{
    GetAccelerationQueue().GetAcceleration(out[0], out[1], out[2]);
}

int HostInput::GetAccelerationEventCount()
{
    return GetAccelerationQueue().GetCount();
}

bool HostInput::GetAccelerationEvent(int index, AccelerationEvent& out)
{
    ::AccelerationEvent event;
    // The local event is the queue's global type, the parameter is the engine's nested one, hence
    // the copy field by field; out stays unchanged on false.
    if (!GetAccelerationQueue().GetEvent(index, event))
        return false;
    out.acceleration[0] = event.x;
    out.acceleration[1] = event.y;
    out.acceleration[2] = event.z;
    out.deltaTime = event.deltaTime;
    return true;
}

bool HostInput::GetCompensateSensors()
{
    return GetMotionSensors().GetCompensateSensors();
}

void HostInput::SetCompensateSensors(bool compensate)
{
    GetMotionSensors().SetCompensateSensors(compensate);
}

bool HostInput::IsGyroAvailable()
{
    return GetMotionSensors().IsGyroAvailable();
}

bool HostInput::IsGyroEnabled()
{
    return GetMotionSensors().IsGyroEnabled();
}

void HostInput::SetGyroEnabled(bool enabled)
{
    // Enabling goes through the motion start, which starts the gyroscope only when this program
    // uses it; the accelerometer keeps its own state.
    if (enabled)
        GetMotionSensors().StartMotionUpdates(0.0F);
    else
        GetMotionSensors().StopGyroUpdates();
}

float HostInput::GetGyroUpdateInterval()
{
    return GetMotionSensors().GetGyroUpdateInterval();
}

void HostInput::SetGyroUpdateInterval(float seconds)
{
    GetMotionSensors().SetGyroUpdateInterval(seconds);
}

void HostInput::GetRotationRate(float out[3])
{
    Copy(GetMotionSensors().GetRotationRate(), out);
}

void HostInput::GetRotationRateUnbiased(float out[3])
{
    Copy(GetMotionSensors().GetRotationRateUnbiased(), out);
}

void HostInput::GetGravity(float out[3])
{
    Copy(GetMotionSensors().GetGravity(), out);
}

void HostInput::GetUserAcceleration(float out[3])
{
    Copy(GetMotionSensors().GetUserAcceleration(), out);
}

void HostInput::GetAttitude(float out[4])
{
    // Read once into a local so that the four components come from the same sample; w goes last,
    // in out[3].
    const MotionSensors::Quaternion q = GetMotionSensors().GetAttitude();
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

bool HostInput::IsLocationEnabledByUser()
{
    return GetMotionSensors().IsLocationEnabledByUser();
}

int HostInput::GetLocationStatus()
{
    return GetMotionSensors().GetLocationStatus();
}

PlatformInput::LocationInfo HostInput::GetLastLocation()
{
    // One read supplies the fields below, so position and accuracies belong to the same fix as the
    // timestamp.
    const MotionSensors::Location location = GetMotionSensors().GetLastLocation();
    LocationInfo info;
    info.timestamp = location.timestamp;
    info.latitude = location.latitude;
    info.longitude = location.longitude;
    info.altitude = location.altitude;
    info.horizontalAccuracy = location.horizontalAccuracy;
    info.verticalAccuracy = location.verticalAccuracy;
    return info;
}

void HostInput::StartLocationUpdates(float desiredAccuracy, float distanceFilter)
{
    GetMotionSensors().StartLocationUpdates(desiredAccuracy, distanceFilter);
}

void HostInput::StopLocationUpdates()
{
    GetMotionSensors().StopLocationUpdates();
}

int HostInput::GetHeadingStatus()
{
    return GetMotionSensors().GetHeadingStatus();
}

void HostInput::SetCompassEnabled(bool enabled)
{
    GetMotionSensors().SetCompassEnabled(enabled);
}

float HostInput::GetMagneticHeading()
{
    return GetMotionSensors().GetMagneticHeading();
}

float HostInput::GetTrueHeading()
{
    return GetMotionSensors().GetTrueHeading();
}

void HostInput::GetHeadingRawVector(float out[3])
{
    Copy(GetMotionSensors().GetHeadingRawVector(), out);
}

double HostInput::GetHeadingTimestamp()
{
    return GetMotionSensors().GetHeadingTimestamp();
}

void HostInput::GetJoystickNames(std::vector<std::string>& out)
{
    // Cleared first, so a caller reusing its vector gets an empty list, not old names, when no
    // callback is set.
    out.clear();
    if (m_ControllerNames != nullptr)
        m_ControllerNames(out);
}

void HostInput::SetGameControllers(ControllerPoll poll, ControllerNames names)
{
    // Each callback is tested for null on its own before use, so passing null switches that one
    // off.
    m_ControllerPoll = poll;
    m_ControllerNames = names;
}

void HostInput::StartMotionUpdates(float accelerometerFrequency)
{
    GetMotionSensors().StartMotionUpdates(accelerometerFrequency);
}

void HostInput::InitTouches()
{
    GetTouchTable().Init();
    // Must follow Init, so that the queue takes over the counter as the table has it after
    // initialisation and both number frames alike.
    GetAccelerationQueue().SetFrame(GetTouchTable().GetFrameCounter());
    GetAccelerationQueue().Clear();
    m_Mouse.Reset();
}

void HostInput::ResetTouches()
{
    // Unlike InitTouches, this leaves the queue's frame number and the emulated mouse as they are.
    GetTouchTable().Reset();
    GetAccelerationQueue().Clear();
}

void HostInput::UpdateBeforeFrame(InputManager* input, float screenHeight)
{
    GetMotionSensors().SampleMotion();
    // Advancing comes before SetFrame: if the counter reads 42 afterwards, the queue is given 42
    // as well, whereas the reverse order would hand it the previous frame's number.
    GetTouchTable().AdvanceFrame();
    GetAccelerationQueue().SetFrame(GetTouchTable().GetFrameCounter());
    // The emulated mouse reads touches through this object, so it runs after the table has
    // advanced. It is skipped without an input manager, which it takes by reference.
    if (input != nullptr && input->GetSimulateMouseWithTouches())
        m_Mouse.Update(*this, *input, screenHeight);
    // Called even when input is null, so a poll callback has to accept a null manager.
    if (m_ControllerPoll != nullptr)
        m_ControllerPoll(input);
}

namespace
{
// The emulated mouse's GUI events go to the GUI's queue while a GUI exists.
void QueueGUIEvent(const GUIInputEvent& event)
{
    // Without a GUI manager the event is dropped, not kept for a later one.
    if (OnGUIManager* manager = GetOnGUIManager())
        manager->QueueEvent(event);
}

HostInput& MakeHostInput()
{
    static HostInput input;
    input.GetMouseEmulation().SetGUIEventSink(&QueueGUIEvent);
    return input;
}
} // namespace

HostInput& GetHostInput()
{
    // The static reference makes MakeHostInput run on the first call only, so the sink is
    // connected before anyone gets the object and is not set again on later calls.
    static HostInput& input = MakeHostInput();
    return input;
}
