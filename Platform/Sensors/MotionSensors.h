#pragma once

#include <cstdint>
#include <mutex>

// The device's motion sensors, location and heading services, simulated on this host: the
// device has an accelerometer, and a gyroscope, location and heading only when told so; samples,
// fixes and headings come from whoever drives the simulation (tests, a replay), on any thread.
// Every read and write of the state takes one lock.
class MotionSensors
{
public:
    struct Vector3
    {
        float x = 0.0F;
        float y = 0.0F;
        float z = 0.0F;
    };
    struct Quaternion
    {
        float x = 0.0F;
        float y = 0.0F;
        float z = 0.0F;
        float w = 1.0F;
    };
    struct Location
    {
        double timestamp = 0.0;
        float latitude = 0.0F;
        float longitude = 0.0F;
        float altitude = 0.0F;
        float horizontalAccuracy = 0.0F;
        float verticalAccuracy = 0.0F;
    };
    enum Status
    {
        kStopped = 0,
        kInitializing = 1,
        kRunning = 2,
        kFailed = 3,
    };
    // What the simulated device has.
    struct Device
    {
        bool accelerometer = true;
        bool gyroscope = false;
        bool locationEnabledByUser = false;
        bool headingAvailable = false;
    };

    // (x, y, z) turned from the device to the interface orientation (1 to 4).
    static Vector3 RemapToOrientation(Vector3 v, int orientation);
    // A heading in degrees turned to the interface orientation.
    static float RemapHeading(float degrees, int orientation);

    void SetDevice(const Device& device);
    // Sets the start-up state: statuses stopped, attitude identity, compensation on, no motion
    // manager; the device is kept.
    void Reset();

    void SetInterfaceOrientation(int orientation);
    bool GetCompensateSensors();
    void SetCompensateSensors(bool compensate);

    // Whether this program uses the gyroscope at all; off, gyroscope updates never start.
    void SetGyroscopeUse(bool use);
    // Accelerometer frequency from the player settings: below 1 leaves the accelerometer off.
    void StartMotionUpdates(float accelerometerFrequency);
    void StopGyroUpdates();
    void StopMotionUpdates();
    bool IsGyroAvailable();
    bool IsGyroEnabled();
    // Kept within [1/60, 1]; nothing is stored without a motion manager.
    void SetGyroUpdateInterval(float seconds);
    float GetGyroUpdateInterval();
    bool IsAccelerometerRunning();

    // One accelerometer sample as the device reports it: turned to the interface orientation
    // when compensating and handed to the frame's acceleration queue. Ignored while the
    // accelerometer is off. Any thread.
    void SimulateAccelerometerSample(float x, float y, float z, double timestamp);
    // Latest gyroscope and device-motion readings (device frame), read at the next SampleMotion.
    void SimulateMotion(Vector3 rotationRate, Vector3 unbiasedRotationRate, Vector3 gravity, Vector3 userAcceleration,
                        Quaternion attitude);
    // Once per frame before the touches advance.
    void SampleMotion();
    Vector3 GetRotationRate();
    Vector3 GetRotationRateUnbiased();
    Vector3 GetGravity();
    Vector3 GetUserAcceleration();
    Quaternion GetAttitude();

    bool IsLocationEnabledByUser();
    void StartLocationUpdates(float desiredAccuracy, float distanceFilter);
    void StopLocationUpdates();
    int GetLocationStatus();
    Location GetLastLocation();
    void SimulateLocationUpdate(const Location& location);
    // A failure of the platform's location service: both statuses fail.
    void SimulateLocationFailure();

    void SetCompassEnabled(bool enabled);
    int GetHeadingStatus();
    // Degrees, the device's raw magnetic vector, seconds since 1970.
    void SimulateHeadingUpdate(float magneticHeading, float trueHeading, Vector3 raw, double timestamp);
    float GetMagneticHeading();
    float GetTrueHeading();
    Vector3 GetHeadingRawVector();
    double GetHeadingTimestamp();

private:
    Vector3 Remap(Vector3 v) const { return m_Compensate ? RemapToOrientation(v, m_Orientation) : v; }
    // A copy of one field, read under the lock.
    template <class T>
    T Read(const T& field)
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        return field;
    }

    std::recursive_mutex m_Mutex;
    Device m_Device;
    int m_Orientation = 1;
    bool m_Compensate = true;
    bool m_UseGyroscope = false;
    bool m_HasMotionManager = false;
    bool m_GyroActive = false;
    bool m_AccelerometerActive = false;
    float m_GyroInterval = 0.0F;
    // Device-frame readings waiting for SampleMotion.
    bool m_HasMotion = false;
    Vector3 m_RawRotationRate, m_RawUnbiased, m_RawGravity, m_RawUserAcceleration;
    Quaternion m_RawAttitude;
    // Sampled values.
    Vector3 m_RotationRate, m_RotationRateUnbiased, m_Gravity, m_UserAcceleration;
    Quaternion m_Attitude;
    int m_LocationStatus = kStopped;
    int m_HeadingStatus = kStopped;
    float m_DesiredAccuracy = 1000.0F;
    float m_DistanceFilter = 500.0F;
    Location m_LastLocation;
    float m_MagneticHeading = 0.0F;
    float m_TrueHeading = 0.0F;
    Vector3 m_HeadingRaw;
    double m_HeadingTimestamp = 0.0;
};

// The host's sensors.
MotionSensors& GetMotionSensors();
