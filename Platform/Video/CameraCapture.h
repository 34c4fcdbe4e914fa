#pragma once

#include "Runtime/Core/DeviceServices.h"

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// The system calls camera capture makes, so that a test can stand in for the kernel's video
// devices where the machine has none.
struct V4L2Calls
{
    int (*open)(const char* path, int flags);
    int (*ioctl)(int fd, unsigned long request, void* argument);
    void* (*mmap)(void* address, size_t length, int protection, int flags, int fd, off_t offset);
    int (*munmap)(void* address, size_t length);
    int (*poll)(struct pollfd* fds, nfds_t count, int timeoutMilliseconds);
    int (*close)(int fd);

    // The kernel's own.
    static V4L2Calls System();
};

// Camera capture over the kernel's video devices ("/dev/video0" to "/dev/video63"): every
// device that captures video and streams is a camera, named by its card text (made unique).
// A session asks for YUYV frames (else motion JPEG, decoded to RGBA) at the preset size whose
// width is closest to the request, maps the driver's buffers and takes frames on a thread of
// its own. A camera faces the user when its orientation control says "front"; a camera without
// that control (a USB camera, say) is not taken to.
class CameraCapture final : public PlatformCameraCapture
{
public:
    explicit CameraCapture(const V4L2Calls& calls = V4L2Calls::System()) : m_Calls(calls) {}

    bool IsAvailable() override { return true; }
    std::vector<CameraDevice> ListDevices() override;
    std::unique_ptr<PlatformCameraSession> Open(int index, int width, int height, int fps) override;

    // The capture sizes the session chooses among, in order.
    struct Preset
    {
        int width;
        int height;
    };
    static const std::vector<Preset>& GetPresets();
    // The preset whose width is strictly closest to the request among those `offered`
    // (the earlier one on a tie); false when none is offered.
    static bool ChoosePreset(int requestedWidth, const std::vector<Preset>& offered, Preset& chosen);

private:
    struct Found
    {
        std::string path;
        std::string name;
        bool frontFacing;
    };
    std::vector<Found> FindCameras();

    V4L2Calls m_Calls;
};
