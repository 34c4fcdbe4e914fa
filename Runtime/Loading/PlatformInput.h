#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Input state that the host keeps outside the input manager (touches, motion sensors,
// location, compass, game controllers), as the engine and the input bindings read it. The host
// installs its implementation at start-up; until then, and for every member it leaves alone,
// the answers are those of a device without touches or sensors. Main thread only, unless a
// member says otherwise.
class PlatformInput
{
public:
    // The layout of a script's Touch value, 40 bytes.
    struct Touch
    {
        int32_t fingerId = 0;
        float position[2] = {0.0F, 0.0F};
        float rawPosition[2] = {0.0F, 0.0F};
        float deltaPosition[2] = {0.0F, 0.0F};
        float deltaTime = 0.0F;
        int32_t tapCount = 0;
        int32_t phase = 0;
    };
    static_assert(sizeof(Touch) == 40, "scripts copy Touch values byte for byte");

    // A script's AccelerationEvent: the vector in units of standard gravity, then seconds.
    struct AccelerationEvent
    {
        float acceleration[3] = {0.0F, 0.0F, 0.0F};
        float deltaTime = 0.0F;
    };
    static_assert(sizeof(AccelerationEvent) == 16, "scripts copy AccelerationEvent values byte for byte");

    // A script's LocationInfo: seconds since 1970, degrees, metres.
    struct LocationInfo
    {
        double timestamp = 0.0;
        float latitude = 0.0F;
        float longitude = 0.0F;
        float altitude = 0.0F;
        float horizontalAccuracy = 0.0F;
        float verticalAccuracy = 0.0F;
    };

    // Location and heading statuses.
    enum ServiceStatus
    {
        kServiceStopped = 0,
        kServiceInitializing = 1,
        kServiceRunning = 2,
        kServiceFailed = 3,
    };

    virtual ~PlatformInput() = default;

    // Touches visible this frame, in slot order; GetTouch is false when there is no such touch.
    virtual int GetTouchCount() { return 0; }
    virtual bool GetTouch(int index, Touch& out) { return false; }
    // Touches neither ended nor cancelled.
    virtual int GetActiveTouchCount() { return 0; }
    virtual bool IsMultiTouchEnabled() { return false; }
    virtual void SetMultiTouchEnabled(bool enabled) {}
    // 0 unknown, 1 portrait, 2 upside down, 3 landscape left, 4 landscape right, 5 face up, 6 down.
    virtual int GetDeviceOrientation() { return 0; }

    // Accelerometer samples of this frame; reads are safe while the sensor thread pushes.
    virtual void GetAcceleration(float out[3]) { out[0] = out[1] = out[2] = 0.0F; }
    virtual int GetAccelerationEventCount() { return 0; }
    virtual bool GetAccelerationEvent(int index, AccelerationEvent& out) { return false; }

    // Sensor vectors turned to the interface orientation.
    virtual bool GetCompensateSensors() { return true; }
    virtual void SetCompensateSensors(bool compensate) {}

    virtual bool IsGyroAvailable() { return false; }
    virtual bool IsGyroEnabled() { return false; }
    virtual void SetGyroEnabled(bool enabled) {}
    virtual float GetGyroUpdateInterval() { return 0.0F; }
    virtual void SetGyroUpdateInterval(float seconds) {}
    virtual void GetRotationRate(float out[3]) { out[0] = out[1] = out[2] = 0.0F; }
    virtual void GetRotationRateUnbiased(float out[3]) { out[0] = out[1] = out[2] = 0.0F; }
    virtual void GetGravity(float out[3]) { out[0] = out[1] = out[2] = 0.0F; }
    virtual void GetUserAcceleration(float out[3]) { out[0] = out[1] = out[2] = 0.0F; }
    // x, y, z, w.
    virtual void GetAttitude(float out[4])
    {
        out[0] = out[1] = out[2] = 0.0F;
        out[3] = 1.0F;
    }

    virtual bool IsLocationEnabledByUser() { return false; }
    virtual int GetLocationStatus() { return kServiceStopped; }
    virtual LocationInfo GetLastLocation() { return LocationInfo(); }
    virtual void StartLocationUpdates(float desiredAccuracy, float distanceFilter) {}
    virtual void StopLocationUpdates() {}

    virtual int GetHeadingStatus() { return kServiceStopped; }
    virtual void SetCompassEnabled(bool enabled) {}
    virtual float GetMagneticHeading() { return 0.0F; }
    virtual float GetTrueHeading() { return 0.0F; }
    virtual void GetHeadingRawVector(float out[3]) { out[0] = out[1] = out[2] = 0.0F; }
    virtual double GetHeadingTimestamp() { return 0.0; }

    // One name per connected game controller.
    virtual void GetJoystickNames(std::vector<std::string>& out) { out.clear(); }
};

// Not owned; null puts back the answers of a device without touches or sensors.
void SetPlatformInput(PlatformInput* input);
PlatformInput& GetPlatformInput();
