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
// YUYV (Y0 U Y1 V) into B, G, R, A bytes through the shared conversion tables.
void ConvertYUYVRow(const uint8_t* yuyv, int width, uint8_t* bgra)
{
    const BaseVideoTexture::ConversionTables& t = BaseVideoTexture::GetConversionTables();
    const uint8_t* clamp = t.clamp + 384;
    for (int x = 0; x + 1 < width; x += 2, yuyv += 4, bgra += 8)
    {
        const int u = yuyv[1], v = yuyv[3];
        const int red = t.redFromV[v], green = -t.greenFromV[v] - t.greenFromU[u], blue = t.blueFromU[u];
        for (int i = 0; i < 2; ++i)
        {
            const int luma = t.luma[yuyv[i * 2]];
            uint8_t* pixel = bgra + i * 4;
            pixel[0] = clamp[luma + blue];
            pixel[1] = clamp[luma + green];
            pixel[2] = clamp[luma + red];
            pixel[3] = 255;
        }
    }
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
    return static_cast<size_t>(GetTextureWidth()) * static_cast<size_t>(GetTextureHeight()) * 4u;
}

std::vector<CameraDevice> WebCamTexture::GetWebCamDevices()
{
    PlatformCameraCapture& capture = GetPlatformCameraCapture();
    if (!capture.IsAvailable())
    {
        VORTA_ERROR("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
        return {};
    }
    return capture.ListDevices();
}

int WebCamTexture::FindWebCamDevice(const std::string& name)
{
    const std::vector<CameraDevice> devices = GetWebCamDevices();
    if (name.empty())
    {
        if (!devices.empty())
            return 0;
        VORTA_ERROR("No available webcams are found. Either there is no webcam connected, or they are all in use by "
                    "other applications (like Skype).");
        return -1;
    }
    for (size_t i = 0; i < devices.size(); ++i)
    {
        if (devices[i].name == name)
            return static_cast<int>(i);
    }
    VORTA_ERROR("Cannot find webcam device %s.", name.c_str());
    return -1;
}

void WebCamTexture::StartWebCamCapture()
{
    const int index = FindWebCamDevice(m_DeviceName);
    if (index < 0)
        return;
    m_Session = GetPlatformCameraCapture().Open(index, m_RequestedWidth, m_RequestedHeight, static_cast<int>(m_RequestedFPS));
    m_CaptureStarted = m_Session != nullptr;
}

void WebCamTexture::Play()
{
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
        uint8_t* target = reinterpret_cast<uint8_t*>(buffer + static_cast<size_t>(frame.height - 1 - y) * bufferWidth);
        if (frame.format == CameraFrame::kYUYV)
            ConvertYUYVRow(source, frame.width, target);
        else
            ConvertRGBARow(source, frame.width, target);
    }
}

int WebCamTexture::GetVideoRotationAngle() const
{
    // No camera here reports its position, so each is taken to face away from the user.
    constexpr bool frontFacing = false;
    const ScreenManager* screen = GetScreenManagerPtr();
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
    if (readable || GetPlatformCameraCapture().HasTextureCache())
        return true;
    VORTA_WARNING("Can't change readable state because CVOpenGLESTextureCache is not supported.");
    return false;
}
