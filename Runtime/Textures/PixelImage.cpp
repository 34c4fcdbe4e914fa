/*
 * Implements pixel views and the variant that owns its memory. Blits, flips and fills are handed
 * to a BlitSurface built on the spot from the view's size, row bytes and format, while clipping
 * and edge padding work on the bytes directly. A null data pointer is the single mark of an empty
 * view, and the operations test it before touching pixels. The owning class manages its storage
 * separately from the view fields and sets both together in Reformat and ConvertTo.
 */
#include "Runtime/Textures/PixelImage.h"

#include "Runtime/GraphicsDevice/BlitSurface.h"
#include "Runtime/GraphicsDevice/PixelLayout.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
BlitSurface SurfaceOf(const PixelImage& image)
{
    return BlitSurface(image.GetWidth(), image.GetHeight(), image.GetRowBytes(), GetPixelLayout(image.GetFormat()),
                       image.GetData());
}

size_t StorageBytes(int width, int height, int format)
{
    // Negative sides count as 0, so the result is never below the 16 spare bytes. A 3 x 2 RGB24
    // image needs 18 + 16 = 34.
    return size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * size_t(GetBytesPerPixel(format)) + 16;
}
} // namespace

PixelImage::PixelImage(int width, int height, int rowBytes, int format, uint8_t* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    if (data != nullptr && width > 0 && height > 0 && IsImageTextureFormat(format))
        m_Data = data;
}

void PixelImage::BlitFrom(const PixelImage& source, int mode)
{
    if (!IsValid() || !source.IsValid())
        return;
    BlitSurface destination = SurfaceOf(*this);
    destination.Blit(SurfaceOf(source), mode);
}

void PixelImage::FlipVertical()
{
    if (!IsValid())
        return;
    SurfaceOf(*this).FlipVertical();
}

void PixelImage::Fill(const uint8_t* color, int channels)
{
    if (!IsValid())
        return;
    // The surface's clear takes blue, green, red, alpha.
    const uint8_t bgra[4] = {color[2], color[1], color[0], color[3]};
    SurfaceOf(*this).Clear(bgra, channels);
}

PixelImage PixelImage::SubImage(const PixelImage& source, int x, int y, int width, int height)
{
    x = std::clamp(x, 0, std::max(source.m_Width, 0));
    y = std::clamp(y, 0, std::max(source.m_Height, 0));
    // In a source 10 wide, x = 8 with width 5 leaves 2 columns. An x of 12 is pulled back to 10
    // and leaves none, and the constructor then makes the view empty.
    width = std::max(0, std::min(width, source.m_Width - x));
    height = std::max(0, std::min(height, source.m_Height - y));
    uint8_t* data = source.m_Data == nullptr
                        ? nullptr
                        : source.m_Data + ptrdiff_t(y) * source.m_RowBytes + ptrdiff_t(x) * GetBytesPerPixel(source.m_Format);
    // The source's row bytes are kept, so rows of the part are stepped with the full image's
    // stride. The view shares the source's memory and must not outlive it.
    return PixelImage(width, height, source.m_RowBytes, source.m_Format, data);
}

void PixelImage::PadEdges(int filledWidth, int filledHeight)
{
    if (!IsValid() || filledWidth <= 0 || filledHeight <= 0)
        return;
    filledWidth = std::min(filledWidth, m_Width);
    filledHeight = std::min(filledHeight, m_Height);
    const int bytes = GetBytesPerPixel(m_Format);
    // Columns go first so that the row copied below is already complete. With 3 x 2 filled in a 4
    // x 4 image, column 3 repeats column 2 in rows 0 and 1, then rows 2 and 3 repeat row 1.
    for (int y = 0; y < filledHeight; ++y)
    {
        uint8_t* row = GetRowPtr(y);
        const uint8_t* last = row + ptrdiff_t(filledWidth - 1) * bytes;
        for (int x = filledWidth; x < m_Width; ++x)
            std::memcpy(row + ptrdiff_t(x) * bytes, last, bytes);
    }
    const uint8_t* lastRow = GetRowPtr(filledHeight - 1);
    for (int y = filledHeight; y < m_Height; ++y)
        std::memcpy(GetRowPtr(y), lastRow, size_t(m_Width) * bytes);
}

OwnedPixelImage::OwnedPixelImage(int width, int height, int format)
{
    Reformat(width, height, format, true);
}

OwnedPixelImage::~OwnedPixelImage()
{
    Release();
}

void OwnedPixelImage::Allocate(size_t bytes)
{
    Release();
    // aligned_alloc wants a multiple of the alignment.
    m_StorageBytes = bytes;
    // A request of 34 bytes is rounded up to 48, while m_StorageBytes keeps 34, the size that
    // Reformat compares with.
    m_Storage = static_cast<uint8_t*>(std::aligned_alloc(16, (bytes + 15) & ~size_t(15)));
    if (m_Storage != nullptr)
        std::memset(m_Storage, 0, bytes);
    else
        m_StorageBytes = 0;
}

void OwnedPixelImage::Release()
{
    std::free(m_Storage);
    m_Storage = nullptr;
    m_StorageBytes = 0;
}

void OwnedPixelImage::Reformat(int width, int height, int format, bool exact)
{
    const size_t bytes = StorageBytes(width, height, format);
    // Storage that is kept isn't cleared, so the old bytes remain under the new layout; only a
    // fresh allocation starts out zeroed. Without `exact`, a smaller image leaves m_StorageBytes
    // at the larger size, and a later growth up to it needs no allocation.
    const bool keep = m_Storage != nullptr && (exact ? bytes == m_StorageBytes : bytes <= m_StorageBytes);
    if (!keep)
        Allocate(bytes);
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = ComputeRowBytes(width, format);
    // After a failed allocation the size and format are still set, but the view is empty; callers
    // have to ask IsValid.
    m_Data = (m_Storage != nullptr && width > 0 && height > 0 && IsImageTextureFormat(format)) ? m_Storage : nullptr;
}

void OwnedPixelImage::ConvertTo(const PixelImage& source, int width, int height, int format, int mode)
{
    // The result is built apart because the source may be this very image, as it is in
    // ConvertIfDifferent. The old storage can be freed only after the blit has read it.
    OwnedPixelImage converted(width, height, format);
    converted.BlitFrom(source, mode);
    Release();
    m_Storage = converted.m_Storage;
    m_StorageBytes = converted.m_StorageBytes;
    // Ownership has moved here; without clearing these, the temporary's destructor would free the
    // storage now in use.
    converted.m_Storage = nullptr;
    converted.m_StorageBytes = 0;
    m_Width = converted.m_Width;
    m_Height = converted.m_Height;
    m_Format = converted.m_Format;
    m_RowBytes = converted.m_RowBytes;
    m_Data = converted.m_Data;
}

void OwnedPixelImage::ConvertIfDifferent(int width, int height, int format, int mode)
{
    if (width != m_Width || height != m_Height || format != m_Format)
        ConvertTo(*this, width, height, format, mode);
}
