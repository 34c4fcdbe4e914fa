#pragma once

#include "Platform/Video/CameraCapture.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Kernel video devices in the test process: "/dev/video0" onward speak the capture side of the
// V4L2 ioctl protocol (capabilities, the orientation control, formats, frame sizes, format and
// rate, mapped buffers, queueing and streaming). A streaming device fills each dequeued buffer
// with eight YUYV colour bars, moved one bar to the right per frame, at its frame rate (or one
// fixed JPEG picture for a motion JPEG camera).
class V4L2CameraDouble
{
public:
    struct Camera
    {
        std::string card;
        std::vector<std::pair<uint32_t, uint32_t>> sizes = {{192, 144}, {480, 360}, {640, 480}, {1280, 720}};
        // False: a device that does not capture video (a codec, say).
        bool captures = true;
        // Not empty: the camera offers motion JPEG only, and every frame is this picture.
        std::vector<uint8_t> jpeg;
        // The orientation control's value (front, back, external); -1: the camera has none.
        int orientation = -1;
    };

    // What the last session asked of its device.
    struct Request
    {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t rate = 0;
    };

    // The bars' Y, U and V, left to right.
    static const uint8_t kBars[8][3];

    static V4L2CameraDouble& Instance();
    // The calls that reach these devices instead of the kernel's.
    static V4L2Calls Calls();

    void SetCameras(const std::vector<Camera>& cameras);
    // Frames a second while streaming (a real-time pace); 0 delivers one at every poll.
    void SetFrameRate(int fps);
    Request GetLastRequest();
    uint64_t GetFramesDelivered();
    int GetOpenCount();

    // Frame `frame` of a width x height device, as the double fills it.
    static std::vector<uint8_t> BarsFrame(uint32_t width, uint32_t height, uint64_t frame);

private:
    struct Open
    {
        size_t camera = 0;
        uint32_t width = 640;
        uint32_t height = 480;
        std::vector<std::vector<uint8_t>> buffers;
        std::deque<uint32_t> queued;
        bool streaming = false;
    };

    int DoOpen(const char* path);
    int DoIoctl(int fd, unsigned long request, void* argument);
    void* DoMmap(size_t length, int fd, off_t offset);
    int DoPoll(struct pollfd* fds, nfds_t count, int timeout);
    int DoClose(int fd);

    std::mutex m_Lock;
    std::vector<Camera> m_Cameras;
    std::map<int, Open> m_Open;
    int m_NextFD = 1000;
    int m_FPS = 0;
    Request m_Last;
    uint64_t m_Frames = 0;
};
