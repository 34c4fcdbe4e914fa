/*
 * Plays the kernel's part of V4L2 inside the process. Calls hands out lambdas that forward to the
 * single Instance, and its Do methods look the descriptor up in m_Open, where each open device
 * keeps its own size, buffers and queue. A capture session sets a size, requests buffers, maps and
 * queues them, starts streaming, then alternates poll and dequeue, putting each buffer back after
 * use. The buffers take the size in force when they are requested, so the format comes first.
 * m_Lock guards all shared state, while the frame counter and last request are common to all open
 * devices.
 */
#include "Tests/Support/V4L2CameraDouble.h"

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
// Mapping offsets are only tokens that carry a buffer index: buffer 2 gets 2 * 2^24 = 33554432,
// and DoMmap divides by the spacing to get 2 back. With at most 8 buffers the largest offset still
// fits the 32-bit field of v4l2_buffer.
constexpr off_t kBufferSpacing = off_t(1) << 24;

// YUYV stores two pixels in four bytes, so 640 x 480 takes 614400 bytes.
uint32_t BufferBytes(uint32_t width, uint32_t height)
{
    return width * height * 2u;
}
} // namespace

// White, yellow, cyan, green, magenta, red, blue, black (studio range).
const uint8_t V4L2CameraDouble::kBars[8][3] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                                                {106, 202, 222}, {81, 90, 240}, {41, 240, 110}, {16, 128, 128}};

V4L2CameraDouble& V4L2CameraDouble::Instance()
{
    static V4L2CameraDouble instance;
    return instance;
}

V4L2Calls V4L2CameraDouble::Calls()
{
    V4L2Calls calls;
    calls.open = [](const char* path, int) { return Instance().DoOpen(path); };
    calls.ioctl = [](int fd, unsigned long request, void* argument) { return Instance().DoIoctl(fd, request, argument); };
    calls.mmap = [](void*, size_t length, int, int, int fd, off_t offset) { return Instance().DoMmap(length, fd, offset); };
    // Nothing to unmap: the memory belongs to the open device's buffers and goes with them.
    calls.munmap = [](void*, size_t) { return 0; };
    calls.poll = [](struct pollfd* fds, nfds_t count, int timeout) { return Instance().DoPoll(fds, count, timeout); };
    calls.close = [](int fd) { return Instance().DoClose(fd); };
    return calls;
}

// Also restarts the frame count and forgets the last request, but keeps the frame rate and the
// open devices. Those refer to their camera by its position in this list, so change it only while
// none is open.
void V4L2CameraDouble::SetCameras(const std::vector<Camera>& cameras)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Cameras = cameras;
    m_Last = Request();
    m_Frames = 0;
}

void V4L2CameraDouble::SetFrameRate(int fps)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_FPS = fps;
}

V4L2CameraDouble::Request V4L2CameraDouble::GetLastRequest()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Last;
}

uint64_t V4L2CameraDouble::GetFramesDelivered()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Frames;
}

int V4L2CameraDouble::GetOpenCount()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return static_cast<int>(m_Open.size());
}

std::vector<uint8_t> V4L2CameraDouble::BarsFrame(uint32_t width, uint32_t height, uint64_t frame)
{
    std::vector<uint8_t> bytes(BufferBytes(width, height));
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; x += 2)
        {
            // At width 192, x = 24 gives 24 * 8 / 192 = 1: yellow in frame 0, cyan in frame 1. The
            // pattern repeats every eight frames. The width must be even, as each step writes a
            // whole two-pixel group (Y, U, Y, V).
            const uint8_t* bar = kBars[(x * 8u / width + frame) % 8u];
            uint8_t* pair = bytes.data() + (static_cast<size_t>(y) * width + x) * 2u;
            pair[0] = bar[0];
            pair[1] = bar[1];
            pair[2] = bar[0];
            pair[3] = bar[2];
        }
    }
    return bytes;
}

int V4L2CameraDouble::DoOpen(const char* path)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const char* prefix = "/dev/video";
    if (std::strncmp(path, prefix, std::strlen(prefix)) != 0)
        return errno = ENOENT, -1;
    // "/dev/video1" gives 1, which exists only if at least two cameras are set.
    const size_t index = std::strtoul(path + std::strlen(prefix), nullptr, 10);
    if (index >= m_Cameras.size())
        return errno = ENOENT, -1;
    const int fd = m_NextFD++;
    m_Open[fd].camera = index;
    return fd;
}

int V4L2CameraDouble::DoClose(int fd)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Erasing the entry frees its buffers, so pointers from DoMmap end here too.
    return m_Open.erase(fd) != 0 ? 0 : (errno = EBADF, -1);
}

// Returns the buffer's own storage, not a copy, so a frame written by a later dequeue shows
// through the pointer. It holds until the buffers are requested anew or the device is closed.
void* V4L2CameraDouble::DoMmap(size_t length, int fd, off_t offset)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto open = m_Open.find(fd);
    const size_t index = static_cast<size_t>(offset / kBufferSpacing);
    if (open == m_Open.end() || index >= open->second.buffers.size() || length > open->second.buffers[index].size())
        return errno = EINVAL, MAP_FAILED;
    return open->second.buffers[index].data();
}

int V4L2CameraDouble::DoPoll(struct pollfd* fds, nfds_t count, int timeout)
{
    int fps = 0;
    bool ready = false;
    {
        // The lock covers only this look at the state. Sleeping with it held would stall every
        // other call for a whole frame time.
        std::lock_guard<std::mutex> lock(m_Lock);
        fps = m_FPS;
        auto open = count == 1 ? m_Open.find(fds[0].fd) : m_Open.end();
        ready = open != m_Open.end() && open->second.streaming && !open->second.queued.empty();
    }
    fds[0].revents = 0;
    if (!ready)
    {
        // Waits 2 ms at most, even for a longer timeout, so the caller soon gets to look at its
        // own stop condition again.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeout, 2)));
        return 0;
    }
    // The pace is made here, not in the dequeue: 30 frames a second sleeps 33333 microseconds
    // before reporting a frame.
    if (fps > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(1000000 / fps));
    fds[0].revents = POLLIN;
    return 1;
}

int V4L2CameraDouble::DoIoctl(int fd, unsigned long request, void* argument)
{
    // Held for the whole request. The mutex is not recursive, so no case may call a public method
    // that locks it.
    std::lock_guard<std::mutex> lock(m_Lock);
    auto found = m_Open.find(fd);
    if (found == m_Open.end())
        return errno = EBADF, -1;
    Open& open = found->second;
    const Camera& camera = m_Cameras[open.camera];
    switch (request)
    {
    case VIDIOC_QUERYCAP:
    {
        auto* caps = static_cast<v4l2_capability*>(argument);
        std::memset(caps, 0, sizeof(*caps));
        std::strncpy(reinterpret_cast<char*>(caps->driver), "double", sizeof(caps->driver) - 1);
        std::strncpy(reinterpret_cast<char*>(caps->card), camera.card.c_str(), sizeof(caps->card) - 1);
        caps->device_caps = camera.captures ? (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING) : V4L2_CAP_VIDEO_M2M;
        // V4L2_CAP_DEVICE_CAPS tells the reader that device_caps is filled in.
        caps->capabilities = caps->device_caps | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }
    case VIDIOC_G_CTRL:
    {
        auto* control = static_cast<v4l2_control*>(argument);
        if (control->id != V4L2_CID_CAMERA_ORIENTATION || camera.orientation < 0)
            return errno = EINVAL, -1;
        control->value = camera.orientation;
        return 0;
    }
    case VIDIOC_ENUM_FMT:
    {
        auto* description = static_cast<v4l2_fmtdesc*>(argument);
        // One format per camera: EINVAL at index 1 is how V4L2 ends an enumeration.
        if (description->index != 0)
            return errno = EINVAL, -1;
        description->pixelformat = camera.jpeg.empty() ? V4L2_PIX_FMT_YUYV : V4L2_PIX_FMT_MJPEG;
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES:
    {
        auto* size = static_cast<v4l2_frmsizeenum*>(argument);
        const uint32_t offered = camera.jpeg.empty() ? V4L2_PIX_FMT_YUYV : V4L2_PIX_FMT_MJPEG;
        if (size->pixel_format != offered || size->index >= camera.sizes.size())
            return errno = EINVAL, -1;
        size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size->discrete.width = camera.sizes[size->index].first;
        size->discrete.height = camera.sizes[size->index].second;
        return 0;
    }
    case VIDIOC_G_FMT:
    case VIDIOC_S_FMT:
    {
        auto* format = static_cast<v4l2_format*>(argument);
        if (open.streaming || format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return errno = EBUSY, -1;
        if (request == VIDIOC_S_FMT)
        {
            // The listed size nearest to the one asked for, as drivers answer.
            auto nearest = camera.sizes.front();
            for (const auto& size : camera.sizes)
            {
                const auto distance = [&](const std::pair<uint32_t, uint32_t>& s) {
                    return std::abs(static_cast<int>(s.first) - static_cast<int>(format->fmt.pix.width));
                };
                // Only widths are compared, and a tie keeps the earlier entry. With the default
                // sizes, 600 picks 640 x 480, while 560 is 80 away from both 480 and 640 and picks
                // 480 x 360.
                if (distance(size) < distance(nearest))
                    nearest = size;
            }
            open.width = nearest.first;
            open.height = nearest.second;
            m_Last.width = open.width;
            m_Last.height = open.height;
        }
        // The reply overwrites what was asked, pixel format included, so the caller must read back
        // what it got.
        format->fmt.pix.width = open.width;
        format->fmt.pix.height = open.height;
        format->fmt.pix.pixelformat = camera.jpeg.empty() ? V4L2_PIX_FMT_YUYV : V4L2_PIX_FMT_MJPEG;
        format->fmt.pix.bytesperline = open.width * 2u;
        format->fmt.pix.sizeimage = BufferBytes(open.width, open.height);
        format->fmt.pix.field = V4L2_FIELD_NONE;
        return 0;
    }
    case VIDIOC_S_PARM:
    {
        auto* rate = static_cast<v4l2_streamparm*>(argument);
        // Only whole rates are noted: 1/30 s records 30, 1001/30000 s records 0. The pace of
        // delivery stays with SetFrameRate.
        m_Last.rate = rate->parm.capture.timeperframe.numerator == 1 ? rate->parm.capture.timeperframe.denominator : 0;
        return 0;
    }
    case VIDIOC_REQBUFS:
    {
        auto* buffers = static_cast<v4l2_requestbuffers*>(argument);
        if (buffers->memory != V4L2_MEMORY_MMAP || open.streaming)
            return errno = EINVAL, -1;
        // Grants 8 buffers at most and reports the number below; a count of 0 releases them all.
        open.buffers.assign(std::min<uint32_t>(buffers->count, 8), std::vector<uint8_t>(BufferBytes(open.width, open.height)));
        open.queued.clear();
        buffers->count = static_cast<uint32_t>(open.buffers.size());
        return 0;
    }
    case VIDIOC_QUERYBUF:
    {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (buffer->index >= open.buffers.size())
            return errno = EINVAL, -1;
        buffer->length = static_cast<uint32_t>(open.buffers[buffer->index].size());
        buffer->m.offset = static_cast<uint32_t>(buffer->index * kBufferSpacing);
        return 0;
    }
    case VIDIOC_QBUF:
    {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        // A buffer can wait in the queue only once; it may be queued again after its dequeue.
        if (buffer->index >= open.buffers.size() ||
            std::find(open.queued.begin(), open.queued.end(), buffer->index) != open.queued.end())
            return errno = EINVAL, -1;
        open.queued.push_back(buffer->index);
        return 0;
    }
    case VIDIOC_DQBUF:
    {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        // Never blocks: with nothing to deliver the caller gets EAGAIN and goes back to poll.
        if (!open.streaming || open.queued.empty())
            return errno = EAGAIN, -1;
        buffer->index = open.queued.front();
        open.queued.pop_front();
        // BarsFrame is static and takes no lock, so it can run here with m_Lock held.
        const std::vector<uint8_t> frame = camera.jpeg.empty() ? BarsFrame(open.width, open.height, m_Frames) : camera.jpeg;
        // The picture may exceed the buffer if the JPEG is larger than width * height * 2, or if a
        // larger size was set after the buffers were requested.
        if (frame.size() > open.buffers[buffer->index].size())
            return errno = EIO, -1;
        std::memcpy(open.buffers[buffer->index].data(), frame.data(), frame.size());
        buffer->bytesused = static_cast<uint32_t>(frame.size());
        // The sequence is the count before this frame, so the first one after SetCameras is 0.
        buffer->sequence = static_cast<uint32_t>(m_Frames++);
        buffer->flags = 0;
        return 0;
    }
    case VIDIOC_STREAMON:
        open.streaming = true;
        return 0;
    case VIDIOC_STREAMOFF:
        open.streaming = false;
        // Buffers stay allocated and mapped, but must be queued again before the next start.
        open.queued.clear();
        return 0;
    default:
        return errno = ENOTTY, -1;
    }
}
