/*
 * Serves screenshots and read-backs from a buffer in memory and counts frames and texture uploads
 * in place of drawing. Creation installs the device as the global one and keeps an owning pointer
 * to it. Destruction uses that pointer to take the device out of the global slot before freeing
 * it.
 */
#include "Runtime/GraphicsDevice/NullGfxDevice.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/BlitSurface.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <cstring>

NullGfxDevice::NullGfxDevice(int width, int height)
    : m_Width(width > 0 ? width : 0), m_Height(height > 0 ? height : 0)
{
    // Sizes below zero were clamped to 0, which gives an empty buffer. resize fills with zeros, so
    // only each pixel's alpha byte needs setting.
    m_ColorBuffer.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4);
    for (size_t i = 3; i < m_ColorBuffer.size(); i += 4)
        m_ColorBuffer[i] = 0xFF;
}

void NullGfxDevice::BeginFrame()
{
    m_InsideFrame = true;
    ++m_BegunFrames;
}

void NullGfxDevice::EndFrame()
{
    m_InsideFrame = false;
}

bool NullGfxDevice::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba)
{
    if (rgba == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0)
        return false;
    // The sums are taken in 64 bits, since x + width could overflow an int. The rectangle must lie
    // wholly inside the buffer, whereas ReadbackImage accepts one that reaches outside.
    if (static_cast<int64_t>(x) + width > m_Width || static_cast<int64_t>(y) + height > m_Height)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row)
    {
        // The output is tightly packed and keeps the buffer's row order, bottom row first.
        const uint8_t* source = m_ColorBuffer.data() + (static_cast<size_t>(y + row) * m_Width + x) * 4;
        memcpy(rgba + static_cast<size_t>(row) * rowBytes, source, rowBytes);
    }
    return true;
}

bool NullGfxDevice::ReadbackImage(const GfxImageView& image, int x, int y, int width, int height, int destinationX,
                                  int destinationY)
{
    const int format = image.format;
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 &&
        format != kTexFormatARGB32 && format != kTexFormatRGB565)
        return false;
    // Only the destination rectangle is checked against the image; the source position may be
    // negative or past the buffer's edge.
    if (image.data == nullptr || width <= 0 || height <= 0 || destinationX < 0 || destinationY < 0 ||
        int64_t(destinationX) + width > image.width || int64_t(destinationY) + height > image.height)
        return false;
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 0);
    // Pixels outside the buffer read as transparent black, as an unbacked framebuffer area does.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            const int sx = x + column, sy = y + row;
            // Skipped pixels keep the zeros the temporary was filled with. With x = -2 and width
            // 4, columns 0 and 1 stay zero and column 2 reads buffer column 0.
            if (sx < 0 || sy < 0 || sx >= m_Width || sy >= m_Height)
                continue;
            memcpy(rgba.data() + (size_t(row) * width + column) * 4,
                   m_ColorBuffer.data() + (size_t(sy) * m_Width + sx) * 4, 4);
        }
    // Points at the rectangle's first pixel inside the image. The target surface keeps the image's
    // own row pitch, so each row lands below the previous one and pixels beside the rectangle are
    // not overwritten.
    uint8_t* destination =
        image.data + ptrdiff_t(destinationY) * image.rowBytes + ptrdiff_t(destinationX) * GetBytesPerPixel(format);
    BlitSurface target(width, height, image.rowBytes, GetPixelLayout(format), destination);
    target.Blit(BlitSurface(width, height, width * 4, GetPixelLayout(kTexFormatRGBA32), rgba.data()), kBlitScaleNone);
    return true;
}

void NullGfxDevice::UploadTexture2D(TextureID texture, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int,
                                    int)
{
    // The map starts a new texture at 0, so its first upload counts as 1.
    ++m_Uploads[texture];
}

void NullGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t*, int, int, int, int, int, int, int, int)
{
    // A partial update counts only for a texture already uploaded. Indexing the map without this
    // test would add an entry and make a deleted texture appear to be on the device.
    if (m_Uploads.count(texture) != 0)
        ++m_Uploads[texture];
}

void NullGfxDevice::UploadTextureCube(TextureID texture, const uint8_t*, int, int, int, int, int, uint32_t, int)
{
    ++m_Uploads[texture];
}

void NullGfxDevice::UploadTexture3D(TextureID texture, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    ++m_Uploads[texture];
}

int NullGfxDevice::GetUploadCount(TextureID texture) const
{
    const auto found = m_Uploads.find(texture);
    return found == m_Uploads.end() ? 0 : found->second;
}

namespace
{
NullGfxDevice* s_NullDevice = nullptr;
}

bool CreateNullGfxDevice(int width, int height)
{
    // Checked before anything is allocated, so a refused call leaves the existing device and
    // s_NullDevice as they were.
    VORTA_FAIL_COND_V(IsGfxDevicePresent(), false, "A graphics device exists already");
    s_NullDevice = new NullGfxDevice(width, height);
    SetGfxDevice(s_NullDevice);
    return true;
}

void DestroyNullGfxDevice()
{
    if (s_NullDevice == nullptr)
        return;
    // The slot is cleared only if it still holds this device, so another one installed since stays
    // in place. This has to come before the delete, or the global pointer would dangle.
    if (GetGfxDevicePtr() == s_NullDevice)
        SetGfxDevice(nullptr);
    delete s_NullDevice;
    // Makes a second destroy call do nothing.
    s_NullDevice = nullptr;
}
