// libFuzzer target over what camera capture reads from a video driver: the formats it offers,
// the format and row length it answers, the buffers it maps and every dequeued buffer (its index,
// flags, byte count and contents, motion JPEG included). Frames the session hands over must have
// the size their format says.
//
// Input: [format 0 YUYV, 1 MJPEG, else neither] [width u32] [height u32] [bytes a row u32]
// [buffer count u8], then frames of [index u8] [flags u8] [bytes used u32] [length u16] [bytes].
#include "Platform/Video/CameraCapture.h"

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Mapped buffers are kept small: the session may ask for more, the driver answers this much.
constexpr uint32_t kMaxBuffer = 1u << 20;

// The state of the pretend driver for one input. The calls below read and change it under the
// lock, because frames are dequeued while the fuzzer's own thread waits in AllTaken.
struct Driver
{
    std::mutex lock;
    uint32_t pixelFormat = 0;
    bool offersNone = false;
    uint32_t width = 0, height = 0, bytesPerLine = 0;
    uint32_t bufferCount = 0;
    std::vector<std::vector<uint8_t>> buffers;
    // What a dequeue reports, next to the bytes it really writes. bytesUsed is read from the input
    // separately and need not agree with the size of bytes.
    struct Frame
    {
        uint32_t index, flags, bytesUsed;
        std::vector<uint8_t> bytes;
    };
    std::vector<Frame> frames;
    size_t nextFrame = 0;
    bool streaming = false;
};

// The replaced system calls carry no pointer of their own, so they find the driver here. It is set
// only while one input runs.
Driver* s_Driver = nullptr;

// Moves data and size on together. With fewer than 4 bytes left it takes those and leaves the rest
// of the value zero.
uint32_t Read32(const uint8_t*& data, size_t& size)
{
    uint32_t value = 0;
    const size_t n = std::min<size_t>(4, size);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

int Ioctl(int, unsigned long request, void* argument)
{
    Driver& d = *s_Driver;
    std::lock_guard<std::mutex> lock(d.lock);
    switch (request)
    {
    case VIDIOC_QUERYCAP:
    {
        auto* caps = static_cast<v4l2_capability*>(argument);
        std::memset(caps, 0, sizeof(*caps));
        std::memset(caps->card, 'C', sizeof(caps->card)); // not terminated, as a driver may leave it
        caps->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        return 0;
    }
    case VIDIOC_ENUM_FMT:
    {
        auto* description = static_cast<v4l2_fmtdesc*>(argument);
        // One format is offered, at index 0; the error at any later index ends the caller's
        // enumeration. With offersNone even index 0 fails.
        if (description->index != 0 || d.offersNone)
            return errno = EINVAL, -1;
        description->pixelformat = d.pixelFormat;
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES:
    {
        auto* size = static_cast<v4l2_frmsizeenum*>(argument);
        if (size->index != 0)
            return errno = EINVAL, -1;
        size->type = V4L2_FRMSIZE_TYPE_STEPWISE;
        size->stepwise = {1, d.width, 1, 1, d.height, 1};
        return 0;
    }
    // Getting and setting answer alike: the size asked for is ignored and the input's values
    // overwrite it, so the session has to work with what comes back.
    case VIDIOC_G_FMT:
    case VIDIOC_S_FMT:
    {
        auto* format = static_cast<v4l2_format*>(argument);
        format->fmt.pix.width = d.width;
        format->fmt.pix.height = d.height;
        format->fmt.pix.bytesperline = d.bytesPerLine;
        format->fmt.pix.pixelformat = d.pixelFormat;
        return 0;
    }
    case VIDIOC_S_PARM:
        return 0;
    case VIDIOC_REQBUFS:
    {
        auto* buffers = static_cast<v4l2_requestbuffers*>(argument);
        // Replaces the count asked for with the input's, 0 to 7, so the session may get fewer
        // buffers than it wanted, or none.
        buffers->count = d.bufferCount;
        // Multiplied in 64 bits: 65536 bytes a row by 65536 rows would wrap to 0 in 32. After the
        // cap a buffer can be far smaller than the format implies.
        const uint64_t want = static_cast<uint64_t>(d.bytesPerLine) * d.height;
        d.buffers.assign(d.bufferCount, std::vector<uint8_t>(static_cast<size_t>(std::min<uint64_t>(want, kMaxBuffer))));
        return 0;
    }
    case VIDIOC_QUERYBUF:
    {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (buffer->index >= d.buffers.size())
            return errno = EINVAL, -1;
        buffer->length = static_cast<uint32_t>(d.buffers[buffer->index].size());
        // The offset is simply the buffer's index, not a byte position; Mmap reads it back as an
        // index, so the two must change together.
        buffer->m.offset = buffer->index;
        return 0;
    }
    case VIDIOC_QBUF:
    case VIDIOC_STREAMOFF:
        return 0;
    case VIDIOC_STREAMON:
        d.streaming = true;
        return 0;
    case VIDIOC_DQBUF:
    {
        if (d.nextFrame >= d.frames.size())
            return errno = EAGAIN, -1;
        const Driver::Frame& frame = d.frames[d.nextFrame++];
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        // Reported as it stands, up to 255, though there are at most 7 buffers. An index out of
        // range is still a successful dequeue, but nothing is written for it.
        buffer->index = frame.index;
        buffer->flags = frame.flags;
        buffer->bytesused = frame.bytesUsed;
        if (frame.index < d.buffers.size())
        {
            std::vector<uint8_t>& target = d.buffers[frame.index];
            // Cut to the buffer's size. A frame shorter than the buffer leaves the earlier
            // contents behind its bytes.
            std::copy_n(frame.bytes.begin(), std::min(frame.bytes.size(), target.size()), target.begin());
        }
        return 0;
    }
    default:
        return errno = ENOTTY, -1;
    }
}

void* Mmap(void*, size_t length, int, int, int, off_t offset)
{
    Driver& d = *s_Driver;
    std::lock_guard<std::mutex> lock(d.lock);
    const size_t index = static_cast<size_t>(offset);
    // Refuses a length above the real size, so the session cannot be given memory beyond the
    // vector, and refuses empty buffers, which have no memory to point to.
    if (index >= d.buffers.size() || length > d.buffers[index].size() || d.buffers[index].empty())
        return errno = EINVAL, MAP_FAILED;
    return d.buffers[index].data();
}

int Poll(struct pollfd* fds, nfds_t, int)
{
    Driver& d = *s_Driver;
    std::lock_guard<std::mutex> lock(d.lock);
    // Ready only after streaming starts and while frames remain. It ignores the timeout and
    // returns at once.
    fds[0].revents = d.streaming && d.nextFrame < d.frames.size() ? POLLIN : 0;
    return fds[0].revents != 0 ? 1 : 0;
}

// True as soon as the last frame is dequeued, which does not mean it has been processed, and true
// from the start when there are no frames.
bool AllTaken()
{
    std::lock_guard<std::mutex> lock(s_Driver->lock);
    return s_Driver->nextFrame >= s_Driver->frames.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fixed header: 1 byte of format, three 4-byte numbers and 1 byte of buffer count make 14.
    if (size < 14)
        return 0;
    Driver driver;
    s_Driver = &driver;
    driver.pixelFormat = data[0] == 0 ? V4L2_PIX_FMT_YUYV : V4L2_PIX_FMT_MJPEG;
    driver.offersNone = data[0] > 1;
    ++data;
    --size;
    driver.width = Read32(data, size);
    driver.height = Read32(data, size);
    driver.bytesPerLine = Read32(data, size);
    driver.bufferCount = *data++ % 8;
    --size;
    // A frame's header takes 8 bytes: index, flags, 4 of bytes used and 2 of length. Fewer left
    // over end the list, as does the 16th frame.
    while (size >= 8 && driver.frames.size() < 16)
    {
        Driver::Frame frame;
        frame.index = data[0];
        frame.flags = data[1] != 0 ? V4L2_BUF_FLAG_ERROR : 0;
        data += 2;
        size -= 2;
        frame.bytesUsed = Read32(data, size);
        // Low byte first: 0x10 0x01 means 272. If only 2 bytes follow the length, the frame gets
        // those 2.
        const size_t length = std::min<size_t>(size, size >= 2 ? (data[0] | data[1] << 8) : 0);
        data += std::min<size_t>(2, size);
        size -= std::min<size_t>(2, size);
        frame.bytes.assign(data, data + std::min(length, size));
        data += frame.bytes.size();
        size -= frame.bytes.size();
        driver.frames.push_back(std::move(frame));
    }

    // Only the first device path opens. Unmapping and closing do nothing, because the buffers
    // belong to the driver's vectors and 3 is no file opened here.
    V4L2Calls calls{[](const char* path, int) { return std::strcmp(path, "/dev/video0") == 0 ? 3 : (errno = ENOENT, -1); },
                    Ioctl, Mmap, [](void*, size_t) { return 0; }, Poll, [](int) { return 0; }};
    CameraCapture capture(calls);
    std::unique_ptr<PlatformCameraSession> session = capture.Open(0, 640, 480, 30);
    if (session != nullptr && session->Start())
    {
        // Waits for the frames to be dequeued, but gives up after 20000 naps of 50 microseconds,
        // at least a second, in case the session stops taking them.
        for (int i = 0; i < 20000 && !AllTaken(); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        session->Pause();
        CameraFrame frame;
        if (session->TakeFrame(frame))
        {
            // YUYV has 2 bytes a pixel, other formats 4, so a 640 by 480 frame must hold 614400 or
            // 1228800 bytes. Any other size aborts, which the fuzzer records as a failure.
            const size_t pixel = frame.format == CameraFrame::kYUYV ? 2u : 4u;
            if (frame.bytes.size() != static_cast<size_t>(frame.width) * frame.height * pixel)
                std::abort();
        }
    }
    // Ended while the driver is still reachable, since calls made during its shutdown go through
    // s_Driver.
    session.reset();
    s_Driver = nullptr;
    return 0;
}
