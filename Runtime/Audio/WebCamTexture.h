#pragma once

#include "Runtime/Audio/BaseVideoTexture.h"
#include "Runtime/Core/DeviceServices.h"

#include <memory>
#include <string>

// A video texture showing a camera's frames. It keeps what a script requested (device, size and
// rate) for when capture starts: the first Play opens the camera through the installed
// PlatformCameraCapture, and each frame the newest camera frame becomes the texture's image.
// Without a texture cache on this platform the texture always keeps a readable copy.
class WebCamTexture : public BaseVideoTexture
{
public:
    static constexpr int kClassID = 158;

    WebCamTexture(MemLabelId label, int mode) : BaseVideoTexture(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    size_t GetMemoryUsage() const override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    void UpdateFrame() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetVideoRotationAngle() const override;
    int GetBufferTextureFormat() const override { return kTexFormatBGRA32; }
    bool CanSetReadable(bool readable) const override;

    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    void SetDevice(const std::string& name) { m_DeviceName = name; }
    const std::string& GetDevice() const { return m_DeviceName; }
    // Whether a camera is open: from the first Play that found one until Stop.
    bool IsCaptureOpen() const { return m_Session != nullptr; }

    // A whole frame (its size checked by the caller) into B, G, R, A pixels, bottom row first.
    static void ConvertFrame(const CameraFrame& frame, uint32_t* buffer, int bufferWidth);

    // The cameras the platform lists, in its order; logs the platform's absence.
    static std::vector<CameraDevice> GetWebCamDevices();
    // The index of the named camera (the first for an empty name), or -1 with the reason logged;
    // `frontFacing`, when given, tells whether that camera faces the user.
    static int FindWebCamDevice(const std::string& name, bool* frontFacing = nullptr);

protected:
    ~WebCamTexture() override = default;

private:
    void StartWebCamCapture();

    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0F;
    std::string m_DeviceName;
    bool m_CaptureStarted = false;
    // Whether the camera being captured faces the user; false without a capture.
    bool m_FrontFacing = false;
    std::unique_ptr<PlatformCameraSession> m_Session;
    // Swapped with the session's newest frame, so that neither side allocates per frame.
    CameraFrame m_Frame;
};
