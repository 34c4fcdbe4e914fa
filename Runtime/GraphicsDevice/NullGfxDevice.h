#pragma once

#include "Runtime/GraphicsDevice/GfxDevice.h"

#include <cstdint>
#include <map>
#include <vector>

// The device used where no display exists: it draws nothing, presents in the player loop, is
// always valid, and keeps a colour buffer of its own (cleared to opaque black) that screenshots
// read back.
class NullGfxDevice : public GfxDevice
{
public:
    NullGfxDevice(int width, int height);

    bool PresentsInPlayerLoop() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override { ++m_PresentedFrames; }
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override { return true; }
    void ResetFrameStats() override { ++m_FrameStatResets; }
    bool IsInsideFrame() const override { return m_InsideFrame; }
    void InvalidateState() override { ++m_StateInvalidations; }
    void FinishRendering() override {}
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba) override;
    // Reads its own colour buffer, converted like the real device's read-back.
    bool ReadbackImage(const GfxImageView& image, int x, int y, int width, int height, int destinationX,
                       int destinationY) override;
    // Uploads keep nothing but are counted per texture, so that callers' upload rules can be
    // checked without a display.
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int usageMode,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                         int format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override { m_Uploads.erase(texture); }
    // Uploads of the texture since it was last deleted; 0 for one that is not on the device.
    int GetUploadCount(TextureID texture) const;
    void SetMaxQueuedFrames(int frames) override { m_MaxQueuedFrames = frames; }
    int GetMaxQueuedFrames() const override { return m_MaxQueuedFrames; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Rows bottom-up, 4 bytes a pixel.
    std::vector<uint8_t>& GetColorBuffer() { return m_ColorBuffer; }

    int GetBegunFrames() const { return m_BegunFrames; }
    int GetPresentedFrames() const { return m_PresentedFrames; }
    int GetFrameStatResets() const { return m_FrameStatResets; }
    int GetStateInvalidations() const { return m_StateInvalidations; }

private:
    int m_Width;
    int m_Height;
    std::vector<uint8_t> m_ColorBuffer;
    bool m_InsideFrame = false;
    int m_MaxQueuedFrames = 2;
    int m_BegunFrames = 0;
    int m_PresentedFrames = 0;
    int m_FrameStatResets = 0;
    int m_StateInvalidations = 0;
    std::map<TextureID, int> m_Uploads;
};

// Creates the null device and installs it; false when one is installed already. The device
// lives until DestroyNullGfxDevice.
bool CreateNullGfxDevice(int width, int height);
void DestroyNullGfxDevice();
