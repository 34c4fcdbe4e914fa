/*
 * Keeps the simulated state of the motion, location and heading services, all of it under one
 * mutex. Gyroscope and attitude readings are stored raw by SimulateMotion and reach the getters
 * only when SampleMotion turns them to the interface orientation. Accelerometer samples skip that
 * stage and go straight to the acceleration queue, while headings are turned as they arrive.
 * Location and heading each follow a status: a start makes it initializing, the first accepted
 * update makes it running, and updates in other states are dropped.
 */
#include "Platform/Sensors/MotionSensors.h"

#include "Platform/Host/AccelerationQueue.h"

#include <algorithm>
#include <cmath>

namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

constexpr float kMinGyroInterval = 0.016666668F;
constexpr float kMaxGyroInterval = 1.0F;

// Multiplied onto the device attitude in orientations 2, 3 and 4.
MotionSensors::Quaternion OrientationQuaternion(int orientation, bool& found)
{
    // Orientation 1 and unknown values end in the default case, which sets this back to false so
    // that SampleMotion leaves the attitude unmultiplied.
    found = true;
    switch (orientation)
    {
    // These are turns about z by 180, 270 and 90 degrees, the same amounts that RemapHeading takes
    // off a heading for orientations 2, 3 and 4.
    case 2: return {0.0F, 0.0F, 1.0F, 0.0F};
    case 3: return {0.0F, 0.0F, 0.70710677F, -0.70710677F};
    case 4: return {0.0F, 0.0F, -0.70710677F, -0.70710677F};
    default: found = false; return {};
    }
}

// The Hamilton product q * o. It does not commute, so the caller's order matters: the attitude
// goes on the left and the orientation on the right.
MotionSensors::Quaternion Multiply(const MotionSensors::Quaternion& q, const MotionSensors::Quaternion& o)
{
    return {q.w * o.x + q.x * o.w + q.y * o.z - q.z * o.y, q.w * o.y - q.x * o.z + q.y * o.w + q.z * o.x,
            q.w * o.z + q.x * o.y - q.y * o.x + q.z * o.w, q.w * o.w - q.x * o.x - q.y * o.y - q.z * o.z};
}
} // namespace

MotionSensors::Vector3 MotionSensors::RemapToOrientation(Vector3 v, int orientation)
{
    // Turns about z only, so z passes through. Case 3 sends (1, 0, 0) to (0, 1, 0) and case 4
    // undoes it; any value outside 2 to 4 leaves the vector as it is.
    switch (orientation)
    {
    case 2: return {-v.x, -v.y, v.z};
    case 3: return {-v.y, v.x, v.z};
    case 4: return {v.y, -v.x, v.z};
    default: return v;
    }
}

float MotionSensors::RemapHeading(float degrees, int orientation)
{
    float offset = 0.0F;
    switch (orientation)
    {
    case 2: offset = -180.0F; break;
    case 3: offset = -270.0F; break;
    case 4: offset = -90.0F; break;
    default: break;
    }
    // fmod keeps the sign of its first operand, so 360 is added beforehand: with offsets down to
    // -270, a heading of 0 or more cannot come out negative. In orientation 3 a heading of 10
    // gives 10 + 360 - 270 = 100; in orientation 2, 350 gives 530, which wraps to 170.
    return std::fmod(degrees + 360.0F + offset, 360.0F);
}

void MotionSensors::SetDevice(const Device& device)
{
    // Replaces only what the device has. Services already started keep their state, since the
    // capabilities for starting them are checked when a start is asked for.
    Lock lock(m_Mutex);
    m_Device = device;
}

void MotionSensors::Reset()
{
    Lock lock(m_Mutex);
    m_Orientation = 1;
    m_Compensate = true;
    m_UseGyroscope = false;
    // Clearing m_HasMotion is enough to drop the raw readings: SampleMotion does not look at them
    // until SimulateMotion has written all five again.
    m_HasMotionManager = m_GyroActive = m_AccelerometerActive = m_HasMotion = false;
    m_GyroInterval = 0.0F;
    m_RotationRate = m_RotationRateUnbiased = m_Gravity = m_UserAcceleration = Vector3();
    m_Attitude = Quaternion();
    m_LocationStatus = m_HeadingStatus = kStopped;
    m_DesiredAccuracy = 1000.0F;
    m_DistanceFilter = 500.0F;
    m_LastLocation = Location();
    m_MagneticHeading = m_TrueHeading = 0.0F;
    m_HeadingRaw = Vector3();
    m_HeadingTimestamp = 0.0;
}

void MotionSensors::SetInterfaceOrientation(int orientation)
{
    Lock lock(m_Mutex);
    // Stored unchecked. It affects later samples and headings; values already turned stay as they
    // are until the next SampleMotion or heading update.
    m_Orientation = orientation;
}

bool MotionSensors::GetCompensateSensors()
{
    return Read(m_Compensate);
}

void MotionSensors::SetCompensateSensors(bool compensate)
{
    Lock lock(m_Mutex);
    m_Compensate = compensate;
}

void MotionSensors::SetGyroscopeUse(bool use)
{
    Lock lock(m_Mutex);
    m_UseGyroscope = use;
}

void MotionSensors::StartMotionUpdates(float accelerometerFrequency)
{
    Lock lock(m_Mutex);
    // Taken before the flag is set, because the accelerometer can start only in the call that
    // creates the manager. A first call with frequency 0 and a second with 60 leaves it off until
    // StopMotionUpdates or Reset; the gyroscope can be started by a later call.
    const bool created = !m_HasMotionManager;
    m_HasMotionManager = true;
    if (m_UseGyroscope && m_Device.gyroscope)
        m_GyroActive = true;
    if (created && m_Device.accelerometer && accelerometerFrequency >= 1.0F)
        m_AccelerometerActive = true;
}

void MotionSensors::StopGyroUpdates()
{
    Lock lock(m_Mutex);
    // The manager and the accelerometer carry on, but the next SampleMotion sets the sampled
    // values to zero and the attitude to identity.
    m_GyroActive = false;
}

void MotionSensors::StopMotionUpdates()
{
    Lock lock(m_Mutex);
    m_GyroActive = false;
    m_AccelerometerActive = false;
    // With the manager gone, the next StartMotionUpdates counts as a creation again and may start
    // the accelerometer.
    m_HasMotionManager = false;
}

bool MotionSensors::IsGyroAvailable()
{
    Lock lock(m_Mutex);
    return m_HasMotionManager && m_Device.gyroscope;
}

bool MotionSensors::IsGyroEnabled()
{
    Lock lock(m_Mutex);
    return m_HasMotionManager && m_Device.gyroscope && m_GyroActive;
}

void MotionSensors::SetGyroUpdateInterval(float seconds)
{
    Lock lock(m_Mutex);
    // A request of 0 is stored as 1/60 and one of 5 as 1. The value outlasts StopMotionUpdates;
    // Reset puts it back to 0.
    if (m_HasMotionManager)
        m_GyroInterval = std::clamp(seconds, kMinGyroInterval, kMaxGyroInterval);
}

float MotionSensors::GetGyroUpdateInterval()
{
    return Read(m_GyroInterval);
}

bool MotionSensors::IsAccelerometerRunning()
{
    return Read(m_AccelerometerActive);
}

void MotionSensors::SimulateAccelerometerSample(float x, float y, float z, double timestamp)
{
    Vector3 sample;
    {
        // The lock covers the check and the turn but is released before the push, so m_Mutex is
        // never held while the queue works. A stop that comes in between still lets this sample
        // through.
        Lock lock(m_Mutex);
        if (!m_AccelerometerActive)
            return;
        sample = Remap({x, y, z});
    }
    GetAccelerationQueue().Push(sample.x, sample.y, sample.z, timestamp);
}

void MotionSensors::SimulateMotion(Vector3 rotationRate, Vector3 unbiasedRotationRate, Vector3 gravity,
                                   Vector3 userAcceleration, Quaternion attitude)
{
    Lock lock(m_Mutex);
    // Only the latest set is kept, so two calls before one SampleMotion lose the first. Readings
    // are stored even with the gyroscope off and are used once it is active.
    m_HasMotion = true;
    m_RawRotationRate = rotationRate;
    m_RawUnbiased = unbiasedRotationRate;
    m_RawGravity = gravity;
    m_RawUserAcceleration = userAcceleration;
    m_RawAttitude = attitude;
}

void MotionSensors::SampleMotion()
{
    Lock lock(m_Mutex);
    // If any of the three is missing, the getters must not go on showing an old reading, so the
    // sampled values are cleared. m_HasMotion stays set after a sample, so the same reading
    // repeats each frame until a new one comes.
    if (!m_HasMotionManager || !m_GyroActive || !m_HasMotion)
    {
        m_RotationRate = m_RotationRateUnbiased = m_Gravity = m_UserAcceleration = Vector3();
        m_Attitude = Quaternion();
        return;
    }
    auto remapXY = [this](Vector3 v) {
        const Vector3 turned = Remap(v);
        return Vector3{turned.x, turned.y, v.z};
    };
    m_RotationRate = remapXY(m_RawRotationRate);
    m_RotationRateUnbiased = remapXY(m_RawUnbiased);
    m_Gravity = remapXY(m_RawGravity);
    m_UserAcceleration = remapXY(m_RawUserAcceleration);
    bool turned = false;
    const Quaternion o = OrientationQuaternion(m_Orientation, turned);
    m_Attitude = m_Compensate && turned ? Multiply(m_RawAttitude, o) : m_RawAttitude;
}

// The motion getters return copies from the last SampleMotion. Each takes the lock separately, so
// two calls may straddle a sample made on another thread.
MotionSensors::Vector3 MotionSensors::GetRotationRate()
{
    Lock lock(m_Mutex);
    return m_RotationRate;
}

MotionSensors::Vector3 MotionSensors::GetRotationRateUnbiased()
{
    Lock lock(m_Mutex);
    return m_RotationRateUnbiased;
}

MotionSensors::Vector3 MotionSensors::GetGravity()
{
    Lock lock(m_Mutex);
    return m_Gravity;
}

MotionSensors::Vector3 MotionSensors::GetUserAcceleration()
{
    Lock lock(m_Mutex);
    return m_UserAcceleration;
}

MotionSensors::Quaternion MotionSensors::GetAttitude()
{
    return Read(m_Attitude);
}

bool MotionSensors::IsLocationEnabledByUser()
{
    Lock lock(m_Mutex);
    return m_Device.locationEnabledByUser;
}

void MotionSensors::StartLocationUpdates(float desiredAccuracy, float distanceFilter)
{
    Lock lock(m_Mutex);
    m_DesiredAccuracy = desiredAccuracy;
    m_DistanceFilter = distanceFilter;
    // A running service takes the new settings without going back to initializing; a stopped or
    // failed one waits for a fix again.
    if (m_LocationStatus != kRunning)
        m_LocationStatus = kInitializing;
}

void MotionSensors::StopLocationUpdates()
{
    Lock lock(m_Mutex);
    // A stop while the first fix is awaited stops too: left starting, the next fix would run it.
    if (m_LocationStatus == kRunning || m_LocationStatus == kInitializing)
        m_LocationStatus = kStopped;
}

int MotionSensors::GetLocationStatus()
{
    return Read(m_LocationStatus);
}

MotionSensors::Location MotionSensors::GetLastLocation()
{
    return Read(m_LastLocation);
}

void MotionSensors::SimulateLocationUpdate(const Location& location)
{
    Lock lock(m_Mutex);
    // A fix arrives only while updates were asked for.
    if (m_LocationStatus != kInitializing && m_LocationStatus != kRunning)
        return;
    // The first fix after a start is what turns initializing into running. The stored location
    // survives a later stop.
    m_LocationStatus = kRunning;
    m_LastLocation = location;
}

void MotionSensors::SimulateLocationFailure()
{
    Lock lock(m_Mutex);
    // Set whatever the statuses were, even stopped. A new start request is needed before updates
    // are accepted again.
    m_LocationStatus = kFailed;
    m_HeadingStatus = kFailed;
}

void MotionSensors::SetCompassEnabled(bool enabled)
{
    Lock lock(m_Mutex);
    if (enabled)
    {
        // Without a heading service the status stays unchanged, so later heading updates are
        // dropped unless one was already under way.
        if (m_HeadingStatus != kRunning && m_Device.headingAvailable)
            m_HeadingStatus = kInitializing;
    }
    else if (m_HeadingStatus == kRunning || m_HeadingStatus == kInitializing)
    {
        // A failed status is not overwritten by switching off, so the failure can still be read.
        m_HeadingStatus = kStopped;
    }
}

int MotionSensors::GetHeadingStatus()
{
    return Read(m_HeadingStatus);
}

void MotionSensors::SimulateHeadingUpdate(float magneticHeading, float trueHeading, Vector3 raw, double timestamp)
{
    Lock lock(m_Mutex);
    if (m_HeadingStatus != kInitializing && m_HeadingStatus != kRunning)
        return;
    m_HeadingStatus = kRunning;
    // Turned with the orientation and compensation in force now; changing either later does not
    // alter the stored heading.
    m_HeadingRaw = Remap(raw);
    m_MagneticHeading = m_Compensate ? RemapHeading(magneticHeading, m_Orientation) : magneticHeading;
    m_TrueHeading = m_Compensate ? RemapHeading(trueHeading, m_Orientation) : trueHeading;
    m_HeadingTimestamp = timestamp;
}

float MotionSensors::GetMagneticHeading()
{
    return Read(m_MagneticHeading);
}

float MotionSensors::GetTrueHeading()
{
    return Read(m_TrueHeading);
}

MotionSensors::Vector3 MotionSensors::GetHeadingRawVector()
{
    Lock lock(m_Mutex);
    return m_HeadingRaw;
}

double MotionSensors::GetHeadingTimestamp()
{
    return Read(m_HeadingTimestamp);
}

MotionSensors& GetMotionSensors()
{
    static MotionSensors sensors;
    return sensors;
}
