/*
 * Feeds a camera's frames into a video texture. Play looks the device up by name, opens a platform
 * session and starts it. UpdateFrame takes the newest frame, checks its byte count, converts it to
 * BGRA in the base class's pixel buffer with the rows flipped, and uploads it. Stop ends the
 * session and frees the video memory, so the next Play opens the camera anew. m_Session and
 * m_CaptureStarted change together, and Play, Pause and Stop test the flag before touching the
 * session.
 */
#include "Runtime/Audio/WebCamTexture.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/ScreenManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/TypeTreeTransfer.h"

namespace
{
// What a pair's U and V add to the luma of each of its pixels.
struct Chroma
{
    int red, green, blue;
};

Chroma ChromaOf(const BaseVideoTexture::ConversionTables& t, int u, int v)
{
    // Red depends on V alone and blue on U alone; green takes from both, and its table entries are
    // subtracted.
    return {t.redFromV[v], -t.greenFromV[v] - t.greenFromU[u], t.blueFromU[u]};
}

void StorePixel(const BaseVideoTexture::ConversionTables& t, int y, const Chroma& c, uint8_t* bgra)
{
    // Luma plus chroma can be negative, so the clamp table's zero point lies 384 entries in: a sum
    // of -10 reads entry 374.
    const uint8_t* clamp = t.clamp + 384;
    const int luma = t.luma[y];
    bgra[0] = clamp[luma + c.blue];
    bgra[1] = clamp[luma + c.green];
    bgra[2] = clamp[luma + c.red];
    bgra[3] = 255;
}

// YUYV (Y0 U Y1 V) into B, G, R, A bytes through the shared conversion tables. A row of odd
// width ends in half a pair (Y U): its pixel takes the V of the pair before it, or none
// (128) when it is the only pixel.
void ConvertYUYVRow(const uint8_t* yuyv, int width, uint8_t* bgra)
{
    const BaseVideoTexture::ConversionTables& t = BaseVideoTexture::GetConversionTables();
    int x = 0;
    // Stops before a lone last pixel: a width of 5 handles x = 0 and 2 here and leaves 4 for the
    // code below.
    for (; x + 1 < width; x += 2, yuyv += 4, bgra += 8)
    {
        const Chroma c = ChromaOf(t, yuyv[1], yuyv[3]);
        StorePixel(t, yuyv[0], c, bgra);
        StorePixel(t, yuyv[2], c, bgra + 4);
    }
    // With a width of 5 the row has 10 bytes and yuyv now points at byte 8, so yuyv[-1] is byte 7,
    // the previous V; yuyv[3] would lie in the next row.
    if (x < width)
        StorePixel(t, yuyv[0], ChromaOf(t, yuyv[1], x > 0 ? yuyv[-1] : 128), bgra);
}

void ConvertRGBARow(const uint8_t* rgba, int width, uint8_t* bgra)
{
    for (int x = 0; x < width; ++x, rgba += 4, bgra += 4)
    {
        bgra[0] = rgba[2];
        bgra[1] = rgba[1];
        bgra[2] = rgba[0];
        bgra[3] = rgba[3];
    }
}
} // namespace

void WebCamTexture::RegisterClass()
{
    // The parent class must be known before this one is registered under it, and may already have
    // been registered.
    if (Object::FindClassInfo(Texture::kClassID) == nullptr)
        Texture::RegisterClass();
    Object::RegisterClassType(kClassID, Texture::kClassID, "WebCamTexture", sizeof(WebCamTexture),
                              ProduceObject<WebCamTexture>, false);
    ::RegisterTransferFunctions<WebCamTexture>();
}

void WebCamTexture::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

size_t WebCamTexture::GetMemoryUsage() const
{
    // Four bytes per pixel, widened before multiplying so that the product is not formed in int:
    // 640 by 480 gives 1,228,800.
    return static_cast<size_t>(GetTextureWidth()) * static_cast<size_t>(GetTextureHeight()) * 4u;
}

std::vector<CameraDevice> WebCamTexture::GetWebCamDevices()
{
    PlatformCameraCapture& capture = GetPlatformCameraCapture();
    // An unavailable platform gives an empty list, as having no cameras does, so FindWebCamDevice
    // goes on to log its own error after this one.
    if (!capture.IsAvailable())
    {
        VORTA_ERROR("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
        return {};
    }
    return capture.ListDevices();
}

int WebCamTexture::FindWebCamDevice(const std::string& name, bool* frontFacing)
{
    const std::vector<CameraDevice> devices = GetWebCamDevices();
    if (name.empty())
    {
        if (!devices.empty())
        {
            if (frontFacing != nullptr)
                *frontFacing = devices[0].frontFacing;
            return 0;
        }
        VORTA_ERROR("No available webcams are found. Either there is no webcam connected, or they are all in use by "
                    "other applications (like Skype).");
        return -1;
    }
    for (size_t i = 0; i < devices.size(); ++i)
    {
        // The match is exact, and of two cameras with the same name the first wins.
        if (devices[i].name == name)
        {
            if (frontFacing != nullptr)
                *frontFacing = devices[i].frontFacing;
            return static_cast<int>(i);
        }
    }
    VORTA_ERROR("Cannot find webcam device %s.", name.c_str());
    return -1;
}

void WebCamTexture::StartWebCamCapture()
{
    bool frontFacing = false;
    const int index = FindWebCamDevice(m_DeviceName, &frontFacing);
    // m_CaptureStarted stays false, so a later Play searches again.
    if (index < 0)
        return;
    // The rate is cut to a whole number: 29.97 is requested as 29.
    m_Session = GetPlatformCameraCapture().Open(index, m_RequestedWidth, m_RequestedHeight, static_cast<int>(m_RequestedFPS));
    m_CaptureStarted = m_Session != nullptr;
    m_FrontFacing = m_CaptureStarted && frontFacing;
}

void WebCamTexture::Play()
{
    // After Pause the session is still open, so it is started again rather than reopened.
    if (!m_CaptureStarted)
        StartWebCamCapture();
    if (m_CaptureStarted)
        m_Session->Start();
    BaseVideoTexture::Play();
}

void WebCamTexture::Pause()
{
    if (m_CaptureStarted)
        m_Session->Pause();
    BaseVideoTexture::Pause();
}

void WebCamTexture::Stop()
{
    if (m_CaptureStarted)
    {
        m_Session.reset();
        m_CaptureStarted = false;
        m_FrontFacing = false;
        ReleaseVideoMemory();
    }
    BaseVideoTexture::Stop();
}

void WebCamTexture::UpdateFrame()
{
    if (m_Session == nullptr || !m_Session->TakeFrame(m_Frame))
        return;
    const int width = m_Frame.width, height = m_Frame.height;
    const size_t bytesPerPixel = m_Frame.format == CameraFrame::kYUYV ? 2u : 4u;
    // ConvertFrame reads by width and height alone, so the byte count must match exactly: 640 by
    // 480 needs 614,400 bytes as YUYV and 1,228,800 otherwise.
    if (width <= 0 || height <= 0 || m_Frame.bytes.size() != static_cast<size_t>(width) * height * bytesPerPixel)
        return;
    if (GetPixelBuffer() == nullptr || width != GetDataWidth() || height != GetDataHeight())
        InitVideoMemory(width, height);
    if (GetPixelBuffer() == nullptr)
        return;
    ConvertFrame(m_Frame, GetPixelBuffer(), GetBufferWidth());
    UploadFrame();
}

void WebCamTexture::ConvertFrame(const CameraFrame& frame, uint32_t* buffer, int bufferWidth)
{
    const size_t bytesPerPixel = frame.format == CameraFrame::kYUYV ? 2u : 4u;
    // The camera's top row goes to the image's last row: texture rows count up from the bottom.
    for (int y = 0; y < frame.height; ++y)
    {
        const uint8_t* source = frame.bytes.data() + static_cast<size_t>(y) * frame.width * bytesPerPixel;
        // bufferWidth counts pixels, not bytes, so the row offset is applied before the cast. With
        // a height of 480, y = 0 lands in row 479.
        uint8_t* target = reinterpret_cast<uint8_t*>(buffer + static_cast<size_t>(frame.height - 1 - y) * bufferWidth);
        if (frame.format == CameraFrame::kYUYV)
            ConvertYUYVRow(source, frame.width, target);
        else
            ConvertRGBARow(source, frame.width, target);
    }
}

int WebCamTexture::GetVideoRotationAngle() const
{
    const bool frontFacing = m_FrontFacing;
    const ScreenManager* screen = GetScreenManagerPtr();
    // Values 1 and 2 give the same angle for either camera; 3 and 4 swap 0 and 180 by the way the
    // camera faces. Without a screen manager the angle is 0.
    switch (screen != nullptr ? screen->GetScreenOrientation() : 0)
    {
    case 1:
        return 90;
    case 2:
        return 270;
    case 3:
        return frontFacing ? 180 : 0;
    case 4:
        return frontFacing ? 0 : 180;
    default:
        return 0;
    }
}

bool WebCamTexture::CanSetReadable(bool readable) const
{
    if (IsPlaying())
    {
        VORTA_ERROR("Can't change readable state while already playing.");
        return false;
    }
    // Turning readability on needs nothing more; turning it off needs the texture cache.
    if (readable || GetPlatformCameraCapture().HasTextureCache())
        return true;
    VORTA_WARNING("Can't change readable state because CVOpenGLESTextureCache is not supported.");
    return false;
}
