#pragma once

#include <cstddef>
#include <cstdint>

// A view over a block of pixels in one TextureFormat; it never owns them. The view keeps its
// data only for a width and height above 0 and a format of 1 to 8, 13 or 37; otherwise it is
// empty and every operation on it does nothing. Row 0 is the lowest row of the picture.
class PixelImage
{
public:
    PixelImage() = default;
    PixelImage(int width, int height, int rowBytes, int format, uint8_t* data);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetData() const { return m_Data; }
    uint8_t* GetRowPtr(int y) const { return m_Data + ptrdiff_t(y) * m_RowBytes; }
    bool IsValid() const { return m_Data != nullptr; }

    // Converts and scales the source into this view (a BlitScaleMode); nothing when either view
    // is empty.
    void BlitFrom(const PixelImage& source, int mode = 0);
    void FlipVertical();
    // `color` is four bytes red, green, blue, alpha; `channels` a set of BlitClearChannels.
    void Fill(const uint8_t* color, int channels = 3);
    // The rectangle clipped to the source, in the same format and row bytes.
    static PixelImage SubImage(const PixelImage& source, int x, int y, int width, int height);
    // Repeats the last filled column to the right over the first filledHeight rows, then the
    // last filled row (with its padded tail) over the rows above it.
    void PadEdges(int filledWidth, int filledHeight);

protected:
    int m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

// A PixelImage owning its storage: width x height x bytes per pixel plus 16 spare bytes,
// 16-byte aligned.
class OwnedPixelImage : public PixelImage
{
public:
    OwnedPixelImage() = default;
    OwnedPixelImage(int width, int height, int format);
    ~OwnedPixelImage();
    OwnedPixelImage(const OwnedPixelImage&) = delete;
    OwnedPixelImage& operator=(const OwnedPixelImage&) = delete;

    // Sets size, format and row bytes; keeps the storage when the new size is not larger (with
    // `exact`: only when equal). Pixels are not converted.
    void Reformat(int width, int height, int format, bool exact = false);
    // New storage of the size and format, the source blitted into it with `mode`.
    void ConvertTo(const PixelImage& source, int width, int height, int format, int mode);
    void ConvertIfDifferent(int width, int height, int format, int mode);

private:
    void Allocate(size_t bytes);
    void Release();

    uint8_t* m_Storage = nullptr;
    size_t m_StorageBytes = 0;
};
