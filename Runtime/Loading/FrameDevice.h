#pragma once

// The frame side of the graphics device as the player loop drives it. The graphics-device
// module installs the source of its current device when it registers; without a source, or
// while the source answers null, there is no device and the loop renders nothing.
class FrameDevice
{
public:
    virtual ~FrameDevice() = default;

    // A device that presents in the player loop is presented by the loop right after
    // rendering; one that does not is presented at the start of the next loop.
    virtual bool PresentsInPlayerLoop() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    // False while the device is lost; rendering is then skipped.
    virtual bool IsValidState() = 0;
    // Tries to bring a lost device back; false when it could not.
    virtual bool HandleInvalidState() = 0;
    virtual void ResetFrameStats() = 0;
    virtual bool IsInsideFrame() const = 0;
};

using FrameDeviceSource = FrameDevice* (*)();
// Null removes the source.
void SetFrameDeviceSource(FrameDeviceSource source);
FrameDevice* GetFrameDevice();
