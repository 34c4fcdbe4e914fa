/*
 * Finds streaming cameras among the /dev/video nodes and captures frames from one through V4L2
 * buffers mapped into memory. Opening a camera scans the nodes again, opens the chosen one and
 * configures a session, which delivers nothing until it is started. A capture thread then waits
 * for filled buffers, copies or decodes each into a frame of its own, and hands buffers back to
 * the driver. Finished frames reach the caller through a single slot under a lock, so a slow
 * reader gets the newest frame and misses older ones. System calls go through a table of function
 * pointers that each session copies.
 */
#include "Platform/Video/CameraCapture.h"

#include "Runtime/Core/LogAssert.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <csetjmp>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
constexpr int kMaxDevices = 64;
constexpr unsigned kBufferCount = 4;
// Sizes a driver may answer that a frame buffer can hold without doubt.
constexpr uint32_t kMaxSide = 8192;
// The capture thread checks its stop flag at least this often while no frame arrives, so this is
// about how long Pause can wait for an idle camera.
constexpr int kPollMilliseconds = 100;

// The system's open and ioctl take variable arguments, so these wrappers give them the fixed
// signatures the call table stores.
int SystemOpen(const char* path, int flags)
{
    return ::open(path, flags);
}

// A signal can interrupt the call before it has done anything, so EINTR means try again and is not
// reported as a failure.
int SystemIoctl(int fd, unsigned long request, void* argument)
{
    int result;
    do
        result = ::ioctl(fd, request, argument);
    while (result < 0 && errno == EINTR);
    return result;
}

std::string CardName(const v4l2_capability& caps)
{
    const char* card = reinterpret_cast<const char*>(caps.card);
    // The length is bounded by the field because a name that fills it need not end in a zero byte.
    return std::string(card, strnlen(card, sizeof(caps.card)));
}

// A camera tells where it faces through its orientation control, when its driver has one
// (a camera of a phone or tablet's board); a camera without the control faces no known way.
bool IsFrontFacing(const V4L2Calls& calls, int fd)
{
    v4l2_control orientation{};
    orientation.id = V4L2_CID_CAMERA_ORIENTATION;
    // The value is read only when the call succeeds; a driver without the control fails it and the
    // camera counts as not front facing.
    return calls.ioctl(fd, VIDIOC_G_CTRL, &orientation) == 0 && orientation.value == V4L2_CAMERA_ORIENTATION_FRONT;
}

bool IsStreamingCamera(const v4l2_capability& caps)
{
    // One physical camera can have several nodes. device_caps describes just the opened node,
    // while capabilities covers the whole device, so the narrower field is used whenever the
    // driver fills it. This leaves out a camera's metadata node, which delivers no pictures.
    const uint32_t device = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? caps.device_caps : caps.capabilities;
    return (device & V4L2_CAP_VIDEO_CAPTURE) != 0 && (device & V4L2_CAP_STREAMING) != 0;
}

// Motion JPEG to RGBA through the JPEG library; a corrupt frame is dropped, never trusted.
struct JpegError
{
    // Must stay the first member: JpegFail receives a pointer to the manager and casts it to the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The library requires that error_exit does not return, and its default ends the process. Jumping
// back to DecodeJpeg makes a bad frame an ordinary false result.
void JpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

bool DecodeJpeg(const uint8_t* data, size_t size, uint32_t width, uint32_t height, std::vector<uint8_t>& rgba)
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    // A damaged frame is dropped without a word on the console.
    error.manager.output_message = [](j_common_ptr) {};
    // The jump target has to be set before the first library call that can fail. As info starts
    // zeroed, destroying it is valid even if creation itself failed.
    if (setjmp(error.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Has to follow jpeg_read_header, which sets the default output colour space, and precede
    // jpeg_start_decompress, which fixes it.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // The size in the JPEG's own header can differ from the size agreed with the driver. Such a
    // frame is dropped before the buffer is sized and rows are written at the agreed width.
    if (info.output_width != width || info.output_height != height || info.output_components != 4)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    rgba.resize(static_cast<size_t>(width) * height * 4u);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = rgba.data() + static_cast<size_t>(info.output_scanline) * width * 4u;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Owns the descriptor and the buffer mappings from construction on, so destroying a session whose
// Configure failed halfway still releases what it had acquired. Configure must succeed before
// Start; after that, Start and Pause may alternate.
class CameraSession final : public PlatformCameraSession
{
public:
    CameraSession(const V4L2Calls& calls, int fd) : m_Calls(calls), m_FD(fd) {}
    ~CameraSession() override;

    bool Configure(const std::string& name, int width, int height, int fps);
    bool Start() override;
    void Pause() override;
    bool TakeFrame(CameraFrame& frame) override;

private:
    struct Buffer
    {
        // MAP_FAILED marks a buffer that was never mapped, which the destructor skips.
        void* address = MAP_FAILED;
        size_t length = 0;
    };

    bool QueueBuffer(uint32_t index);
    void Capture();
    // The dequeued buffer into the frame being filled; false for a frame that does not fit.
    bool Fill(const Buffer& buffer, uint32_t bytesUsed);

    V4L2Calls m_Calls;
    int m_FD;
    uint32_t m_PixelFormat = 0;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint32_t m_BytesPerLine = 0;
    std::vector<Buffer> m_Buffers;
    std::thread m_Thread;
    // Shared between the threads without the lock, hence atomic. m_Streaming needs neither, since
    // the capture thread does not touch it.
    std::atomic<bool> m_Running{false};
    bool m_Streaming = false;
    // The capture thread fills its own frame and swaps it in under the lock; the main thread
    // swaps the newest out.
    std::mutex m_Lock;
    CameraFrame m_Filling;
    CameraFrame m_Newest;
    bool m_HasNewest = false;
};

// The order matters: Pause joins the capture thread, which may still be reading a mapped buffer,
// before the mappings and then the descriptor go away.
CameraSession::~CameraSession()
{
    Pause();
    for (Buffer& buffer : m_Buffers)
    {
        if (buffer.address != MAP_FAILED)
            m_Calls.munmap(buffer.address, buffer.length);
    }
    m_Calls.close(m_FD);
}

// Settles pixel format, size, rate and buffers in that order, because the driver sizes its buffers
// for the format in force when they are requested. On failure it returns false and leaves the
// cleanup to the destructor.
bool CameraSession::Configure(const std::string& name, int width, int height, int fps)
{
    // YUYV when the camera offers it, else motion JPEG.
    bool yuyv = false, mjpeg = false;
    // The driver ends the list by failing the call; the fixed limit ends the loop even for one
    // that does not.
    for (uint32_t i = 0; i < 64; ++i)
    {
        v4l2_fmtdesc description{};
        description.index = i;
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (m_Calls.ioctl(m_FD, VIDIOC_ENUM_FMT, &description) < 0)
            break;
        yuyv |= description.pixelformat == V4L2_PIX_FMT_YUYV;
        mjpeg |= description.pixelformat == V4L2_PIX_FMT_MJPEG;
    }
    if (!yuyv && !mjpeg)
    {
        VORTA_ERROR("Camera %s offers neither YUYV nor motion JPEG frames", name.c_str());
        return false;
    }
    m_PixelFormat = yuyv ? V4L2_PIX_FMT_YUYV : V4L2_PIX_FMT_MJPEG;

    // Collects the presets this camera can deliver in the chosen pixel format. A driver lists
    // either single sizes or one range. For a range only the limits are compared, not its step, as
    // the driver has the last word when the format is set below.
    std::vector<CameraCapture::Preset> offered;
    for (const CameraCapture::Preset& preset : CameraCapture::GetPresets())
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            v4l2_frmsizeenum size{};
            size.index = i;
            size.pixel_format = m_PixelFormat;
            if (m_Calls.ioctl(m_FD, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
                break;
            const bool discrete = size.type == V4L2_FRMSIZE_TYPE_DISCRETE;
            const bool fits = discrete ? size.discrete.width == static_cast<uint32_t>(preset.width) &&
                                             size.discrete.height == static_cast<uint32_t>(preset.height)
                                       : static_cast<uint32_t>(preset.width) >= size.stepwise.min_width &&
                                             static_cast<uint32_t>(preset.width) <= size.stepwise.max_width &&
                                             static_cast<uint32_t>(preset.height) >= size.stepwise.min_height &&
                                             static_cast<uint32_t>(preset.height) <= size.stepwise.max_height;
            if (fits)
            {
                offered.push_back(preset);
                break;
            }
            if (!discrete)
                break;
        }
    }

    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Starting from the current format keeps the camera's own size when no preset fits.
    if (m_Calls.ioctl(m_FD, VIDIOC_G_FMT, &format) < 0)
    {
        VORTA_ERROR("Camera %s does not tell its format: %s", name.c_str(), strerror(errno));
        return false;
    }
    CameraCapture::Preset chosen{};
    if (CameraCapture::ChoosePreset(width, offered, chosen))
    {
        format.fmt.pix.width = static_cast<uint32_t>(chosen.width);
        format.fmt.pix.height = static_cast<uint32_t>(chosen.height);
    }
    format.fmt.pix.pixelformat = m_PixelFormat;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (m_Calls.ioctl(m_FD, VIDIOC_S_FMT, &format) < 0)
    {
        VORTA_ERROR("Camera %s refuses its frame format: %s", name.c_str(), strerror(errno));
        return false;
    }
    // The driver may change the requested values instead of refusing them, so the answer is
    // checked and used from here on. YUYV stores two pixels in 4 bytes, hence the even width and
    // at least 2 bytes a pixel per row: 640 pixels need 1280. A zero height would wrap the
    // m_Height - 1 in Fill.
    const v4l2_pix_format& pix = format.fmt.pix;
    if (pix.pixelformat != m_PixelFormat || pix.width == 0 || pix.height == 0 || pix.width > kMaxSide ||
        pix.height > kMaxSide || (m_PixelFormat == V4L2_PIX_FMT_YUYV && (pix.width % 2 != 0 || pix.bytesperline < pix.width * 2)))
    {
        VORTA_ERROR("Camera %s answers an unusable format: %u x %u, %u bytes a row", name.c_str(), pix.width, pix.height,
                    pix.bytesperline);
        return false;
    }
    m_Width = pix.width;
    m_Height = pix.height;
    m_BytesPerLine = pix.bytesperline;

    if (fps > 0)
    {
        v4l2_streamparm rate{};
        rate.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The rate is set as the time between frames: 30 frames a second is 1/30. With fps of zero
        // or less the camera's rate is left alone.
        rate.parm.capture.timeperframe.numerator = 1;
        rate.parm.capture.timeperframe.denominator = static_cast<uint32_t>(fps);
        // A camera with a fixed rate keeps its own.
        m_Calls.ioctl(m_FD, VIDIOC_S_PARM, &rate);
    }

    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    // The driver may grant another number than asked; 1 to 32 are accepted and the granted count
    // is used from here on.
    if (m_Calls.ioctl(m_FD, VIDIOC_REQBUFS, &request) < 0 || request.count == 0 || request.count > 32)
    {
        VORTA_ERROR("Camera %s gives no frame buffers to map", name.c_str());
        return false;
    }
    m_Buffers.resize(request.count);
    for (uint32_t i = 0; i < request.count; ++i)
    {
        v4l2_buffer query{};
        query.index = i;
        query.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        query.memory = V4L2_MEMORY_MMAP;
        if (m_Calls.ioctl(m_FD, VIDIOC_QUERYBUF, &query) < 0)
        {
            VORTA_ERROR("Camera %s does not describe frame buffer %u", name.c_str(), i);
            return false;
        }
        // The offset is the driver's token for this buffer, taken from the query, not a position
        // in a file.
        void* address = m_Calls.mmap(nullptr, query.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_FD, query.m.offset);
        if (address == MAP_FAILED)
        {
            VORTA_ERROR("Camera %s's frame buffer %u cannot be mapped: %s", name.c_str(), i, strerror(errno));
            return false;
        }
        m_Buffers[i] = {address, query.length};
    }
    return true;
}

// Gives a buffer to the driver to fill. Its memory must not be read again until the driver returns
// it through VIDIOC_DQBUF.
bool CameraSession::QueueBuffer(uint32_t index)
{
    v4l2_buffer buffer{};
    buffer.index = index;
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    return m_Calls.ioctl(m_FD, VIDIOC_QBUF, &buffer) == 0;
}

bool CameraSession::Start()
{
    if (m_Running)
        return true;
    // All buffers are queued on each start, also after a Pause, because stopping the stream takes
    // them all out of the driver's queue.
    for (uint32_t i = 0; i < m_Buffers.size(); ++i)
        QueueBuffer(i);
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_Calls.ioctl(m_FD, VIDIOC_STREAMON, &type) < 0)
    {
        VORTA_ERROR("The camera does not start streaming: %s", strerror(errno));
        return false;
    }
    m_Streaming = true;
    // Set before the thread exists; otherwise Capture could see false and end at once.
    m_Running = true;
    m_Thread = std::thread([this]() { Capture(); });
    return true;
}

// Joins the thread before stopping the stream, so no buffer is in use when the driver lets go of
// them. Calling it again, or before any Start, does nothing more. A frame that was finished but
// not taken stays available.
void CameraSession::Pause()
{
    m_Running = false;
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Streaming)
    {
        // Stopping the stream hands every buffer back to this side.
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        m_Calls.ioctl(m_FD, VIDIOC_STREAMOFF, &type);
        m_Streaming = false;
    }
}

bool CameraSession::Fill(const Buffer& buffer, uint32_t bytesUsed)
{
    if (bytesUsed > buffer.length)
        return false;
    const uint8_t* data = static_cast<const uint8_t*>(buffer.address);
    m_Filling.width = static_cast<int>(m_Width);
    m_Filling.height = static_cast<int>(m_Height);
    if (m_PixelFormat == V4L2_PIX_FMT_MJPEG)
    {
        m_Filling.format = CameraFrame::kRGBA;
        return DecodeJpeg(data, bytesUsed, m_Width, m_Height, m_Filling.bytes);
    }
    const size_t row = static_cast<size_t>(m_Width) * 2u;
    // The last row may come without its padding, so it counts only its pixels. At 640 x 480 with
    // 1344 bytes a row, 1344 * 479 + 1280 = 645056 bytes are enough.
    if (static_cast<uint64_t>(m_BytesPerLine) * (m_Height - 1) + row > bytesUsed)
        return false;
    m_Filling.format = CameraFrame::kYUYV;
    m_Filling.bytes.resize(row * m_Height);
    // Copies row by row to drop the driver's padding; the frame handed on has exactly 2 * width
    // bytes a row.
    for (uint32_t y = 0; y < m_Height; ++y)
        std::memcpy(m_Filling.bytes.data() + row * y, data + static_cast<size_t>(m_BytesPerLine) * y, row);
    return true;
}

// Runs on the capture thread until Pause clears m_Running. Waiting with a timeout, not in an
// endless wait, is what lets it notice that.
void CameraSession::Capture()
{
    while (m_Running)
    {
        pollfd ready{m_FD, POLLIN, 0};
        if (m_Calls.poll(&ready, 1, kPollMilliseconds) <= 0 || (ready.revents & POLLIN) == 0)
            continue;
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (m_Calls.ioctl(m_FD, VIDIOC_DQBUF, &buffer) < 0)
            continue;
        if (buffer.index >= m_Buffers.size())
            continue;
        // Decoding and copying happen outside the lock, so TakeFrame waits no longer than a swap.
        // A frame flagged as damaged is skipped, but its buffer still goes back below.
        if ((buffer.flags & V4L2_BUF_FLAG_ERROR) == 0 && Fill(m_Buffers[buffer.index], buffer.bytesused))
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            // Swapping avoids a copy and recycles the old frame's memory. A newest frame nobody
            // took is overwritten by the next Fill.
            std::swap(m_Filling, m_Newest);
            m_HasNewest = true;
        }
        // The frame has its own copy by now. Without requeuing, the driver would run out of
        // buffers after one round and deliver nothing more.
        QueueBuffer(buffer.index);
    }
}

// Returns each frame at most once; with nothing new it returns false and leaves the argument as it
// was. The caller's old frame is swapped in, so passing the same object each time reuses its
// memory.
bool CameraSession::TakeFrame(CameraFrame& frame)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_HasNewest)
        return false;
    std::swap(frame, m_Newest);
    m_HasNewest = false;
    return true;
}
} // namespace

V4L2Calls V4L2Calls::System()
{
    return {SystemOpen, SystemIoctl, ::mmap, ::munmap, ::poll, ::close};
}

const std::vector<CameraCapture::Preset>& CameraCapture::GetPresets()
{
    static const std::vector<Preset> presets = {{192, 144}, {480, 360}, {640, 480}, {1280, 720}};
    return presets;
}

// Compares widths only. Asked for 800 among all presets it takes 640, which is 160 away. On a tie
// the earlier entry wins: 560 gives 480, not 640. An empty list returns false and leaves chosen
// unchanged.
bool CameraCapture::ChoosePreset(int requestedWidth, const std::vector<Preset>& offered, Preset& chosen)
{
    bool taken = false;
    for (const Preset& preset : offered)
    {
        const int distance = std::abs(preset.width - requestedWidth);
        if (!taken || distance < std::abs(chosen.width - requestedWidth))
        {
            chosen = preset;
            taken = true;
        }
    }
    return taken;
}

// Tries every number, since nodes can have gaps, and closes each one again. The order of the
// result defines the camera index that Open expects.
std::vector<CameraCapture::Found> CameraCapture::FindCameras()
{
    std::vector<Found> found;
    for (int n = 0; n < kMaxDevices; ++n)
    {
        const std::string path = "/dev/video" + std::to_string(n);
        const int fd = m_Calls.open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability caps{};
        if (m_Calls.ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0 && IsStreamingCamera(caps))
        {
            // A second camera of one name is told apart by a number, a third by another.
            std::string name = CardName(caps);
            int suffix = 1;
            auto taken = [&](const std::string& candidate) {
                for (const Found& f : found)
                {
                    if (f.name == candidate)
                        return true;
                }
                return false;
            };
            // Each round appends to the name already extended: three cameras called "Cam" become
            // "Cam", "Cam 1" and "Cam 1 2".
            while (taken(name))
                name += " " + std::to_string(suffix++);
            found.push_back({path, name, IsFrontFacing(m_Calls, fd)});
        }
        m_Calls.close(fd);
    }
    return found;
}

std::vector<CameraDevice> CameraCapture::ListDevices()
{
    std::vector<CameraDevice> devices;
    for (const Found& camera : FindCameras())
        devices.push_back({camera.name, camera.frontFacing});
    return devices;
}

// The index refers to the scan made here, not to a list fetched earlier. Returns null when the
// index is out of range, the node cannot be opened or Configure fails.
std::unique_ptr<PlatformCameraSession> CameraCapture::Open(int index, int width, int height, int fps)
{
    const std::vector<Found> cameras = FindCameras();
    VORTA_FAIL_COND_V(index < 0 || static_cast<size_t>(index) >= cameras.size(), nullptr,
                      "There is no camera %d (%d listed)", index, static_cast<int>(cameras.size()));
    // Non-blocking mode makes VIDIOC_DQBUF return at once when no frame is ready, so the capture
    // thread cannot hang in it and miss a stop.
    const int fd = m_Calls.open(cameras[index].path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    VORTA_FAIL_COND_V(fd < 0, nullptr, "Camera %s cannot be opened: %s", cameras[index].name.c_str(), strerror(errno));
    // From here the session owns the descriptor, so the early return below closes it through the
    // destructor.
    auto session = std::make_unique<CameraSession>(m_Calls, fd);
    if (!session->Configure(cameras[index].name, width, height, fps))
        return nullptr;
    return session;
}
