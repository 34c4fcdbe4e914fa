#pragma once

#include "Classes/MouseEmulation.h"
#include "Runtime/Loading/PlatformInput.h"

class InputManager;

// The host's input as the engine reads it: the touch table, the frame's accelerometer samples
// and the simulated sensors of the platform layers, and the per-frame step that moves them on.
// Main thread only (the sensors take samples from any thread).
class HostInput final : public PlatformInput
{
public:
    int GetTouchCount() override;
    bool GetTouch(int index, Touch& out) override;
    int GetActiveTouchCount() override;
    bool IsMultiTouchEnabled() override { return m_MultiTouch; }
    void SetMultiTouchEnabled(bool enabled) override { m_MultiTouch = enabled; }
    int GetDeviceOrientation() override { return m_DeviceOrientation; }
    void SetDeviceOrientation(int orientation) { m_DeviceOrientation = orientation; }

    void GetAcceleration(float out[3]) override;
    int GetAccelerationEventCount() override;
    bool GetAccelerationEvent(int index, AccelerationEvent& out) override;

    bool GetCompensateSensors() override;
    void SetCompensateSensors(bool compensate) override;
    bool IsGyroAvailable() override;
    bool IsGyroEnabled() override;
    void SetGyroEnabled(bool enabled) override;
    float GetGyroUpdateInterval() override;
    void SetGyroUpdateInterval(float seconds) override;
    void GetRotationRate(float out[3]) override;
    void GetRotationRateUnbiased(float out[3]) override;
    void GetGravity(float out[3]) override;
    void GetUserAcceleration(float out[3]) override;
    void GetAttitude(float out[4]) override;

    bool IsLocationEnabledByUser() override;
    int GetLocationStatus() override;
    LocationInfo GetLastLocation() override;
    void StartLocationUpdates(float desiredAccuracy, float distanceFilter) override;
    void StopLocationUpdates() override;

    int GetHeadingStatus() override;
    void SetCompassEnabled(bool enabled) override;
    float GetMagneticHeading() override;
    float GetTrueHeading() override;
    void GetHeadingRawVector(float out[3]) override;
    double GetHeadingTimestamp() override;

    void GetJoystickNames(std::vector<std::string>& out) override;
    // Game controllers, polled once per frame; none until a windowed host sets the poll.
    using ControllerPoll = void (*)(InputManager* input);
    using ControllerNames = void (*)(std::vector<std::string>& out);
    void SetGameControllers(ControllerPoll poll, ControllerNames names);

    // Accelerometer frequency of the player settings.
    void StartMotionUpdates(float accelerometerFrequency);
    // Counter 1, slots free, no samples, no mouse buttons.
    void InitTouches();
    // At player shutdown: slots free, no samples.
    void ResetTouches();

    // Once per displayed frame while the player runs, before the player loop: the motion
    // sample, then the touch frame, the mouse made from the touches and the game controllers.
    void UpdateBeforeFrame(InputManager* input, float screenHeight);

    MouseEmulation& GetMouseEmulation() { return m_Mouse; }

private:
    MouseEmulation m_Mouse;
    ControllerPoll m_ControllerPoll = nullptr;
    ControllerNames m_ControllerNames = nullptr;
    bool m_MultiTouch = true;
    int m_DeviceOrientation = 0;
};

HostInput& GetHostInput();
