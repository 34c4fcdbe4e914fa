/*
 * Carries video frames from a CPU buffer to a device texture that may be larger than the image.
 * InitVideoMemory has to come first: it settles the sizes, allocates the buffer and has
 * CreateGfxTexture make the texture. After that UpdateAll calls UpdateFrame on each playing
 * texture, and UploadFrame sends just the buffer's rectangle. The buffer outlives
 * UnloadFromGfxDevice, so UploadToGfxDevice can rebuild the texture with the last frame in it.
 */
#include "Runtime/Audio/BaseVideoTexture.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/PixelImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// In the order made; the audio module walks it from the main thread.
std::vector<BaseVideoTexture*>& VideoTextures()
{
    static std::vector<BaseVideoTexture*> list;
    return list;
}

// Rounds up: 640 gives 1024, 512 stays 512, and zero or a negative value gives 1. The bound at
// 2^30 keeps the shift from overflowing int.
int NextPowerOfTwo(int value)
{
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}
} // namespace

BaseVideoTexture::BaseVideoTexture(MemLabelId label, int mode) : Texture(label, mode)
{
    VideoTextures().push_back(this);
}

BaseVideoTexture::~BaseVideoTexture()
{
    FreeBuffer();
    auto& list = VideoTextures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (m_Uploaded && IsGfxDevicePresent())
        GetGfxDevice().DeleteTexture(m_TextureID);
}

void BaseVideoTexture::FreeBuffer()
{
    if (m_Allocation != nullptr)
        VORTA_FREE(kMemTexture, m_Allocation);
    m_Allocation = nullptr;
    m_PixelBuffer = nullptr;
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    m_Width = width;
    m_Height = height;
    const bool anySize = g_DeviceCaps.npotSupport > 0;
    m_TextureWidth = anySize ? width : NextPowerOfTwo(width);
    m_TextureHeight = anySize ? height : NextPowerOfTwo(height);
    // One pixel of border where it fits. A 640x480 image without npot support has a 1024x512
    // texture and a 641x481 buffer; with support, texture and buffer are both 640x480 and there is
    // no border.
    m_BufferWidth = std::min(width + 1, m_TextureWidth);
    m_BufferHeight = std::min(height + 1, m_TextureHeight);
    FreeBuffer();
    if (m_IsReadable)
    {
        // Counts the spare row too, in 64 bits so that the product cannot wrap before the test.
        // The limit of 2^30 pixels keeps the byte count below 4 GiB. Past it the new sizes stand,
        // but there is no buffer.
        const uint64_t pixels = static_cast<uint64_t>(std::max(m_BufferWidth, 0)) *
                                (static_cast<uint64_t>(std::max(m_BufferHeight, 0)) + 1u);
        if (pixels >= (1u << 30))
        {
            VORTA_ERROR("integer overflow in multiplication");
            return;
        }
        m_Allocation = static_cast<uint32_t*>(VORTA_MALLOC(kMemTexture, static_cast<size_t>(pixels) * 4u));
        if (m_Allocation == nullptr)
            return;
        // The frame starts one row into the block, so only m_Allocation may be passed to the free
        // call.
        m_PixelBuffer = m_Allocation + m_BufferWidth;
        std::memset(m_PixelBuffer, 255, static_cast<size_t>(m_BufferWidth) * m_BufferHeight * 4u);
    }
    CreateGfxTexture(false);
}

void BaseVideoTexture::UploadWhole(const uint8_t* pixels)
{
    if (!IsGfxDevicePresent())
        return;
    const int bytes = m_TextureWidth * m_TextureHeight * 4;
    GetGfxDevice().UploadTexture2D(m_TextureID, kTexDim2D, pixels, bytes, m_TextureWidth, m_TextureHeight,
                                   GetBufferTextureFormat(), 1, 1u, 0, 0, GetUploadColorSpace());
    m_Uploaded = true;
}

void BaseVideoTexture::CreateGfxTexture(bool uploadFrame)
{
    if (m_IsReadable)
    {
        // The buffer can define the whole texture only when the sizes match. Otherwise the texture
        // is first filled with white at full size, and the frame then goes over its corner as a
        // sub-rectangle. InitVideoMemory passes false because its fresh buffer is white as well.
        if (m_PixelBuffer != nullptr && m_TextureWidth == m_BufferWidth && m_TextureHeight == m_BufferHeight)
            UploadWhole(reinterpret_cast<const uint8_t*>(m_PixelBuffer));
        else
        {
            std::vector<uint8_t> white(static_cast<size_t>(m_TextureWidth) * m_TextureHeight * 4u, 255);
            UploadWhole(white.data());
            if (uploadFrame)
                UploadFrame();
        }
        m_FrameUpdated = true;
    }
    m_TextureSettings.m_FilterMode = kTexFilterBilinear;
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    m_TextureSettings.m_Aniso = 1;
    if (IsGfxDevicePresent())
        m_TextureSettings.Apply(m_TextureID, kTexDim2D, false, GetUploadColorSpace());
    // The part of the texture the image covers: 640 of 1024 gives 0.625, 480 of 512 gives 0.9375.
    // The border is left out.
    m_UVScale[0] = m_TextureWidth > 0 ? static_cast<float>(m_Width) / static_cast<float>(m_TextureWidth) : 1.0F;
    m_UVScale[1] = m_TextureHeight > 0 ? static_cast<float>(m_Height) / static_cast<float>(m_TextureHeight) : 1.0F;
    RegisterUploadedID(m_TextureID);
}

void BaseVideoTexture::UploadFrame()
{
    if (m_PixelBuffer == nullptr)
    {
        // Without a buffer nothing is sent; a texture that is not readable still counts as
        // updated, a readable one does not.
        m_FrameUpdated = !m_IsReadable;
        return;
    }
    if (m_Height < m_BufferHeight && m_Height > 0)
        std::memcpy(m_PixelBuffer + static_cast<size_t>(m_Height) * m_BufferWidth,
                    m_PixelBuffer + static_cast<size_t>(m_Height - 1) * m_BufferWidth,
                    static_cast<size_t>(m_BufferWidth) * 4u);
    // Runs over the border row as well, so the corner pixel gets the image's last pixel.
    if (m_Width < m_BufferWidth && m_Width > 0)
        for (int y = 0; y < m_BufferHeight; ++y)
            m_PixelBuffer[static_cast<size_t>(y) * m_BufferWidth + m_Width] =
                m_PixelBuffer[static_cast<size_t>(y) * m_BufferWidth + m_Width - 1];
    if (IsGfxDevicePresent())
        GetGfxDevice().UploadTextureSubData2D(m_TextureID, reinterpret_cast<const uint8_t*>(m_PixelBuffer),
                                              m_BufferWidth * m_BufferHeight * 4, 0, 0, 0, m_BufferWidth,
                                              m_BufferHeight, GetBufferTextureFormat(), GetUploadColorSpace());
    m_FrameUpdated = true;
}

// A refused change is ignored silently; the base's CanSetReadable accepts only true. The flag
// alone neither allocates nor frees: the buffer follows at the next InitVideoMemory.
void BaseVideoTexture::SetReadable(bool readable)
{
    if (CanSetReadable(readable))
        m_IsReadable = readable;
}

bool BaseVideoTexture::ExtractImage(const PixelImage& target) const
{
    if (m_PixelBuffer == nullptr)
        return false;
    // The image's own width with the buffer's row stride, so the border column is skipped on each
    // row.
    const PixelImage source(m_Width, m_Height, m_BufferWidth * 4, GetBufferTextureFormat(),
                            reinterpret_cast<uint8_t*>(m_PixelBuffer));
    const_cast<PixelImage&>(target).BlitFrom(source);
    return true;
}

void BaseVideoTexture::UnloadFromGfxDevice(bool)
{
    if (m_Uploaded && IsGfxDevicePresent())
        GetGfxDevice().DeleteTexture(m_TextureID);
    // Keeps the destructor from deleting the same texture again.
    m_Uploaded = false;
}

void BaseVideoTexture::UploadToGfxDevice()
{
    CreateGfxTexture(true);
}

void BaseVideoTexture::UpdateAll()
{
    // A texture's frame may make or destroy video textures: walk a copy.
    const std::vector<BaseVideoTexture*> list = VideoTextures();
    for (BaseVideoTexture* texture : list)
    {
        // Cleared for paused textures too, and before UpdateFrame, so that DidUpdateThisFrame
        // speaks of this pass only.
        texture->ClearFrameUpdated();
        if (texture->IsPlaying())
            texture->UpdateFrame();
    }
}

void BaseVideoTexture::PauseAll()
{
    const std::vector<BaseVideoTexture*> list = VideoTextures();
    for (BaseVideoTexture* texture : list)
        texture->Pause();
}

void BaseVideoTexture::StopAll()
{
    const std::vector<BaseVideoTexture*> list = VideoTextures();
    for (BaseVideoTexture* texture : list)
    {
        texture->Stop();
        // Remakes the device texture from the buffer, which Stop in the base leaves untouched, so
        // the last frame stays visible.
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
}

size_t BaseVideoTexture::GetVideoTextureCount()
{
    return VideoTextures().size();
}

const BaseVideoTexture::ConversionTables& BaseVideoTexture::GetConversionTables()
{
    return GetVideoColorTables();
}
