#pragma once

#include "Runtime/Core/VideoColorTables.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

class PixelImage;

// A texture whose pixels come from a video or camera stream: a CPU copy of the frame (one pixel
// wider and taller than the image where the device texture has room, so that bilinear sampling
// at the image's edge repeats its last row and column) uploaded into a device texture of a size
// the device takes. Every instance is on one list that the audio module walks to update, pause
// and stop them. Main thread.
class BaseVideoTexture : public Texture
{
public:
    BaseVideoTexture(MemLabelId label, int mode);

    int GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetGLWidth() const override { return m_TextureWidth; }
    int GetGLHeight() const override { return m_TextureHeight; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    // The subclass's next frame into the buffer (and UploadFrame); the base has none.
    virtual void UpdateFrame() {}
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    virtual int GetBufferTextureFormat() const { return kTexFormatARGB32; }
    virtual bool CanSetReadable(bool readable) const { return readable; }

    // Sizes the image, the device texture and the buffer, fills the buffer with 255 bytes and
    // makes the device texture.
    void InitVideoMemory(int width, int height);
    // Frees the CPU copy of the frame; the device texture stays.
    void ReleaseVideoMemory() { FreeBuffer(); }
    void CreateGfxTexture(bool uploadFrame);
    // The buffer (its last row and column repeated into the border) to the device.
    void UploadFrame();
    void SetReadable(bool readable);
    bool IsReadable() const { return m_IsReadable; }
    bool DidUpdateThisFrame() const { return m_FrameUpdated; }
    void ClearFrameUpdated() { m_FrameUpdated = false; }
    // The image into the view (converted to its format); false without a buffer.
    bool ExtractImage(const PixelImage& target) const;

    // The frame's pixels, row 0 first; null while the texture is not readable.
    uint32_t* GetPixelBuffer() const { return m_PixelBuffer; }
    int GetBufferWidth() const { return m_BufferWidth; }
    int GetBufferHeight() const { return m_BufferHeight; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }

    // Every video texture in the order made.
    static void UpdateAll();
    static void PauseAll();
    static void StopAll();
    static size_t GetVideoTextureCount();

    // The colour conversion tables the subclasses share.
    using ConversionTables = VideoColorTables;
    static const ConversionTables& GetConversionTables();

protected:
    ~BaseVideoTexture() override;

private:
    void FreeBuffer();
    void UploadWhole(const uint8_t* pixels);

    uint32_t* m_Allocation = nullptr; // one spare row, then the buffer
    uint32_t* m_PixelBuffer = nullptr;
    int m_Width = 16;
    int m_Height = 16;
    int m_TextureWidth = 16;
    int m_TextureHeight = 16;
    int m_BufferWidth = 0;
    int m_BufferHeight = 0;
    bool m_IsPlaying = false;
    bool m_FrameUpdated = false;
    bool m_IsReadable = true;
    bool m_Uploaded = false;
};
