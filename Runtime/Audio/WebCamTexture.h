#pragma once

#include "Runtime/Audio/BaseVideoTexture.h"

#include <string>

// A video texture showing a camera's frames. It keeps what a script requested (device, size and
// rate) for when capture starts; this player has no camera capture yet, so a play opens nothing
// and no frame ever arrives.
class WebCamTexture : public BaseVideoTexture
{
public:
    static constexpr int kClassID = 158;

    WebCamTexture(MemLabelId label, int mode) : BaseVideoTexture(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    void SetDevice(const std::string& name) { m_DeviceName = name; }
    const std::string& GetDevice() const { return m_DeviceName; }

protected:
    ~WebCamTexture() override = default;

private:
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0F;
    std::string m_DeviceName;
};
