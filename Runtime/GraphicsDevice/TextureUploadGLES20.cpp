/*
 * Moves pixels between memory and GL ES 2.0 textures or the framebuffer. An upload first asks
 * GetUploadFormat whether the device takes the format as it is, then passes each level through
 * LevelPixels, which returns the source, a converted copy or a software decode, and finally hands
 * it to GL with the enumerants of the format's upload record. The 2D and cube paths walk a packed
 * mip chain, advancing by sizes in the source format, while the sub-rectangle path handles one
 * piece of one level. Readback goes the other way, directly or through an RGBA copy. Uploads leave
 * texture unit 0 active with the texture bound, and they rely on g_GLES and g_DeviceCaps being
 * filled in beforehand.
 */
#include "Runtime/GraphicsDevice/TextureUploadGLES20.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/BlitSurface.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/HalfFloat.h"
#include "Runtime/GraphicsDevice/PixelLayout.h"
#include "Runtime/GraphicsDevice/TextureDecompression.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr GLenum kTextureMaxLevel = 0x813D; // GL_TEXTURE_MAX_LEVEL_APPLE

bool DeviceSupports(int format)
{
    // The range test comes first because the format indexes the capability array.
    return format >= 0 && format < kTextureFormatCount && g_DeviceCaps.textureFormatSupported[format];
}

const char* DecompressionFamily(int format)
{
    if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
        return "PVRTC";
    if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        return "DXT";
    if (format == kTexFormatETC_RGB4)
        return "ETC";
    if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
        return "ATC";
    // Formats outside these families, such as ETC2, get no name, and GetUploadFormat then prints
    // no warning.
    return nullptr;
}

// The pixels of one level in the upload format: the source itself, a conversion, or a software
// decode. Buffers are sized by the first (largest) level that needs them and reused.
class LevelPixels
{
public:
    LevelPixels(int format, int uploadFormat, bool decompress)
        : m_Format(format), m_UploadFormat(uploadFormat), m_Decompress(decompress)
    {
    }

    // Null source gives null, which callers take as nothing to upload. Otherwise the result points
    // either at the source or into m_Buffer, so it holds only until the next call, which may
    // overwrite or reallocate the buffer.
    const uint8_t* Prepare(const uint8_t* source, size_t sourceSize, int width, int height)
    {
        if (source == nullptr)
            return nullptr;
        if (m_Decompress)
        {
            // Four bytes per decoded pixel, with room for at least 4 x 4 pixels: a 1 x 1 level
            // still gets 64 bytes.
            const size_t bytes = size_t(std::max(width, 4)) * size_t(std::max(height, 4)) * 4;
            if (m_Buffer.size() < bytes)
                m_Buffer.resize(bytes);
            // Data no decoder handles uploads as transparent black, never as stale memory.
            if (!DecompressNativeTextureFormat(m_Format, width, height, source, sourceSize, m_Buffer.data()))
                std::fill(m_Buffer.begin(), m_Buffer.begin() + ptrdiff_t(size_t(width) * height * 4), 0);
            return m_Buffer.data();
        }
        const size_t bytes = size_t(ComputeRowBytes(width, m_UploadFormat)) * size_t(height);
        if (m_Format == kTexFormatARGBFloat && m_UploadFormat == kTexFormatARGBFloat)
        {
            // Its record names half floats: the 32-bit values are converted, never passed as is.
            if (m_Buffer.size() < bytes)
                m_Buffer.resize(bytes);
            ConvertFloatPixels(source, width, height);
            return m_Buffer.data();
        }
        // No copy is needed, so GL reads the caller's memory directly.
        if (m_UploadFormat == m_Format)
            return source;
        if (m_Buffer.size() < bytes)
            m_Buffer.resize(bytes);
        // The buffer may still hold a larger level, so it is cleared before the blit.
        std::fill(m_Buffer.begin(), m_Buffer.begin() + ptrdiff_t(bytes), 0);
        BlitSurface destination(width, height, ComputeRowBytes(width, m_UploadFormat), GetPixelLayout(m_UploadFormat),
                                m_Buffer.data());
        // The surface takes a writable pointer, hence the cast; this one is const and serves only
        // as the source of the blit.
        const BlitSurface from(width, height, ComputeRowBytes(width, m_Format), GetPixelLayout(m_Format),
                               const_cast<uint8_t*>(source));
        destination.Blit(from, kBlitScaleNone);
        return m_Buffer.data();
    }

private:
    // 32-bit floats stored alpha, red, green, blue become half floats in GL's red, green, blue,
    // alpha order.
    void ConvertFloatPixels(const uint8_t* source, int width, int height)
    {
        const size_t pixels = size_t(width) * size_t(height);
        // Four halves are 8 bytes a pixel, while Prepare sized the buffer at the format's 16, so
        // the output fits with half to spare.
        uint16_t* out = reinterpret_cast<uint16_t*>(m_Buffer.data());
        for (size_t i = 0; i < pixels; ++i)
        {
            float argb[4];
            // Copying through a local array avoids reading floats from a byte pointer that may not
            // be aligned for them.
            std::memcpy(argb, source + i * 16, 16);
            out[4 * i + 0] = FloatToHalf(argb[1]);
            out[4 * i + 1] = FloatToHalf(argb[2]);
            out[4 * i + 2] = FloatToHalf(argb[3]);
            out[4 * i + 3] = FloatToHalf(argb[0]);
        }
    }

    int m_Format;
    int m_UploadFormat;
    bool m_Decompress;
    std::vector<uint8_t> m_Buffer;
};

// Upload format of a format that is converted rather than taken as it is: ARGB4444 keeps alpha
// in its top bits where GL's 4444 keeps red, and 32-bit floats go up as halves.
int UploadFormatAfterConversion(int format)
{
    if (format == kTexFormatARGB4444)
        return kTexFormatRGBA4444;
    return format;
}

// The three enumerants glTexImage2D needs to describe a format; the sub-image call uses only the
// last two.
struct GLFormat
{
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

bool GetUncompressedGLFormat(int uploadFormat, bool sRGB, GLFormat& out)
{
    const TextureUploadRecord record = GetTextureUploadRecord(uploadFormat);
    const int32_t glFormat = sRGB ? record.sRGBFormat : record.linearFormat;
    // Catches both kinds of missing mapping, -1 and the 0 of an empty record. `out` is left unset
    // in that case.
    if (glFormat <= 0)
        return false;
    out.format = GLenum(glFormat);
    // BGRA describes only the byte order of the pixels handed over; the texture itself is declared
    // as RGBA.
    out.internalFormat = uploadFormat == kTexFormatBGRA32 ? GL_RGBA : glFormat;
    out.type = GLenum(record.type);
    return true;
}

void PrepareUnit0(GLenum target, unsigned glTexture)
{
    g_GLES.ActiveTexture(GL_TEXTURE0);
    g_GLES.BindTexture(target, glTexture);
    // Rows are packed without padding, while GL assumes 4-byte alignment by default: a 5-pixel
    // RGB24 row is 15 bytes, and GL would start the next row at byte 16, skewing the image.
    g_GLES.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Uploads one level; false after logging when the format has no GL mapping.
bool UploadLevel(GLenum target, int glLevel, int uploadFormat, bool compressed, bool sRGB, int width, int height,
                 const uint8_t* pixels, bool checkFormats)
{
    if (compressed)
    {
        int internalFormat = 0, size = 0;
        GetCompressedImageInfo(uploadFormat, sRGB, width, height, internalFormat, size);
        // The sRGB column can be unmapped where the linear one is not: PVRTC, ETC and ATC have -1
        // there, so an sRGB upload of them ends here.
        if (internalFormat <= 0)
        {
            // The flag silences only the message; the result is false either way.
            if (checkFormats)
                VORTA_ERROR("Format not supported: %u!", unsigned(uploadFormat));
            return false;
        }
        g_GLES.CompressedTexImage2D(target, glLevel, GLenum(internalFormat), width, height, 0, size, pixels);
        return true;
    }
    GLFormat gl;
    if (!GetUncompressedGLFormat(uploadFormat, sRGB, gl))
    {
        if (checkFormats)
            VORTA_ERROR("Format not supported: %u!", unsigned(uploadFormat));
        return false;
    }
    g_GLES.TexImage2D(target, glLevel, gl.internalFormat, width, height, 0, gl.format, gl.type, pixels);
    return true;
}
} // namespace

// Chooses the format that goes to GL and how to get there. With `compressed` set the data goes up
// as it is; with `decompress` set it must be decoded first; with neither it is plain pixels,
// converted if the returned format differs. The two flags are never both true on return. DXT5 on a
// device without it returns RGBA32 with `decompress` set, while ARGB32, which has no GL mapping,
// returns RGBA32 with neither.
int GetUploadFormat(int format, bool& compressed, bool& decompress)
{
    compressed = IsCompressedTextureFormat(format);
    decompress = false;
    const TextureUploadRecord record = GetTextureUploadRecord(format);
    // Answered before the support test, because this layout is converted even on a device that
    // reports the format as supported.
    if (format == kTexFormatARGB4444)
        return UploadFormatAfterConversion(format);
    if (record.linearFormat > 0 && DeviceSupports(format))
        return format;
    if (compressed)
    {
        // What reaches GL after decoding is ordinary pixels, so the caller must take the
        // uncompressed path.
        compressed = false;
        decompress = true;
        if (const char* family = DecompressionFamily(format))
            PrintConsole("WARNING: %s texture format is not supported, decompressing texture\n", family);
    }
    // Compressed records name no fallback and land on RGBA32, which is the layout the decoders
    // write. AlphaLum16, by contrast, falls back to Alpha8.
    return record.fallback > 0 ? record.fallback : kTexFormatRGBA32;
}

// Passes the record's value through unchecked: callers must treat an internal format of 0 or less
// as unsupported.
void GetCompressedImageInfo(int format, bool sRGB, int width, int height, int& internalFormat, int& byteSize)
{
    const TextureUploadRecord record = GetTextureUploadRecord(format);
    internalFormat = sRGB ? record.sRGBFormat : record.linearFormat;
    // A level of a texture within the largest side fits an int.
    byteSize = int(CalculateImageSize(width, height, format));
}

// Uploads a mip chain and returns the source bytes it spans, counting skipped and oversized levels
// too, so a caller can step past the chain. Returns 0 for a wrong dimension or a format without a
// GL mapping; levels uploaded before such a failure stay in the texture.
size_t UploadTexture2DGLES20(unsigned glTexture, int dimension, const uint8_t* data, int width, int height,
                             int format, int mipCount, int levelsToSkip, int colorSpace)
{
    if (dimension != 2)
    {
        VORTA_ERROR("Incorrect texture dimension! (dimension = %d)", dimension);
        return 0;
    }
    bool compressed = false, decompress = false;
    const int uploadFormat = GetUploadFormat(format, compressed, decompress);
    // Color spaces 1 and 2 select the sRGB column of the upload record; other values select the
    // linear one.
    const bool sRGB = colorSpace == 1 || colorSpace == 2;
    PrepareUnit0(GL_TEXTURE_2D, glTexture);

    const int lastLevel = mipCount - 1;
    // Keeps at least the last level: with 4 levels and 10 to skip, 3 are skipped and the smallest
    // goes up.
    const int skip = std::max(0, std::min(lastLevel, levelsToSkip));
    LevelPixels pixels(format, uploadFormat, decompress);
    size_t total = 0;
    int dropped = 0, uploaded = 0;
    const uint8_t* levelData = data;
    int w = width, h = height;
    for (int level = 0; level <= lastLevel; ++level)
    {
        // Measured in the source format, not the upload format, because it also moves the read
        // position to the next level.
        const size_t levelSize = size_t(CalculateImageSize(w, h, format));
        if (level >= skip)
        {
            // Levels too large for the device are left out and later ones move down to fill GL
            // level 0. With a limit of 2048, an 8192 texture and 1 level to skip, the 4096 level
            // is dropped and the 2048 one goes to 2 - 1 - 1 = 0.
            if (w > g_DeviceCaps.maxTextureSize || h > g_DeviceCaps.maxTextureSize)
                ++dropped;
            else if (const uint8_t* levelPixels = pixels.Prepare(levelData, levelSize, w, h))
            {
                if (!UploadLevel(GL_TEXTURE_2D, level - skip - dropped, uploadFormat, compressed, sRGB, w, h, levelPixels, true))
                    return 0;
                ++uploaded;
            }
        }
        if (g_DeviceCaps.flushesAfterTextureUpload)
            g_GLES.Flush();
        total += levelSize;
        // A null pointer must stay null, or Prepare would take the offset for real data on the
        // next level.
        if (levelData != nullptr)
            levelData += levelSize;
        // Sides halve separately and stop at 1, so 8 x 2 continues as 4 x 1, 2 x 1 and 1 x 1.
        w = std::max(1, w >> 1);
        h = std::max(1, h >> 1);
    }
    // The highest level is the last one uploaded, so that a chain shortened by skipped or
    // dropped levels stays mipmap-complete.
    if (g_DeviceCaps.hasMaxMipLevel && uploaded > 0)
        g_GLES.TexParameteri(GL_TEXTURE_2D, kTextureMaxLevel, uploaded - 1);
    return total;
}

// Replaces a rectangle of one existing level. The data holds just that rectangle, packed as an
// image of width x height in `format`. The format choice is the same as for the full upload, so
// the pixels match what the texture was created with.
void UploadTextureSubData2DGLES20(unsigned glTexture, const uint8_t* data, int mipLevel, int x, int y, int width,
                                  int height, int format, int colorSpace)
{
    if (glTexture == 0)
        return;
    PrepareUnit0(GL_TEXTURE_2D, glTexture);
    bool compressed = false, decompress = false;
    const int uploadFormat = GetUploadFormat(format, compressed, decompress);
    const bool sRGB = colorSpace == 1 || colorSpace == 2;
    if (compressed)
    {
        // The device replaces compressed texels in whole 4 x 4 blocks at block offsets; PVRTC
        // blocks depend on their neighbours and ETC (the first version) has no partial update.
        int internalFormat = 0, size = 0;
        GetCompressedImageInfo(uploadFormat, sRGB, width, height, internalFormat, size);
        // PVRTC drops out because its block alignment is 1; ETC reports 4 and has to be excluded
        // by name.
        const bool blocks = GetBlockAlignment(uploadFormat) == 4 && uploadFormat != kTexFormatETC_RGB4;
        if (internalFormat <= 0 || !blocks || x < 0 || y < 0 || width <= 0 || height <= 0 || x % 4 != 0 ||
            y % 4 != 0 || width % 4 != 0 || height % 4 != 0)
        {
            VORTA_ERROR("Cannot update %d x %d texels at (%d, %d) of a %s texture: a compressed texture is updated "
                        "only in whole 4 x 4 blocks at offsets that are multiples of 4, and not at all in PVRTC or "
                        "ETC",
                        width, height, x, y, GetTextureFormatName(format));
            return;
        }
        if (data == nullptr)
            return;
        g_GLES.CompressedTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GLenum(internalFormat), size, data);
        if (g_DeviceCaps.flushesAfterTextureUpload)
            g_GLES.Flush();
        return;
    }
    LevelPixels pixels(format, uploadFormat, decompress);
    // The rectangle is converted or decoded as if it were a whole level of its own size.
    const uint8_t* levelPixels = pixels.Prepare(data, size_t(CalculateImageSize(width, height, format)), width, height);
    GLFormat gl;
    if (levelPixels == nullptr || !GetUncompressedGLFormat(uploadFormat, sRGB, gl))
        return;
    g_GLES.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, gl.format, gl.type, levelPixels);
    if (g_DeviceCaps.flushesAfterTextureUpload)
        g_GLES.Flush();
}

// Uploads six faces, each a packed mip chain starting `bytesPerFace` after the previous one, and
// returns the source bytes of all six. For 4 x 4 RGBA32 with 3 levels that is 64 + 16 + 4 = 84
// bytes a face, 504 in total. Null data uploads nothing but returns the same total.
size_t UploadTextureCubeGLES20(unsigned glTexture, const uint8_t* data, int bytesPerFace, int faceSize, int format,
                               int mipCount, int colorSpace)
{
    PrepareUnit0(GL_TEXTURE_CUBE_MAP, glTexture);
    bool compressed = false, decompress = false;
    const int uploadFormat = GetUploadFormat(format, compressed, decompress);
    const bool sRGB = colorSpace == 1 || colorSpace == 2;
    LevelPixels pixels(format, uploadFormat, decompress);
    size_t total = 0;
    for (int face = 0; face < 6 && mipCount > 0; ++face)
    {
        // The face offset is computed in pointer width, so that large faces do not overflow an int
        // on 64-bit builds.
        const uint8_t* levelData = data == nullptr ? nullptr : data + ptrdiff_t(face) * bytesPerFace;
        int size = faceSize;
        for (int level = 0; level < mipCount; ++level)
        {
            const size_t levelSize = size_t(CalculateImageSize(size, size, format));
            // The face targets are consecutive enumerants starting at positive X, so the data must
            // hold the faces in GL's order. A format without a mapping is passed over without a
            // message, and its bytes still count.
            if (const uint8_t* levelPixels = pixels.Prepare(levelData, levelSize, size, size))
                UploadLevel(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, uploadFormat, compressed, sRGB, size, size,
                            levelPixels, false);
            if (g_DeviceCaps.flushesAfterTextureUpload)
                g_GLES.Flush();
            total += levelSize;
            if (levelData != nullptr)
                levelData += levelSize;
            size = std::max(1, size >> 1);
        }
    }
    return total;
}

// Copies a framebuffer rectangle at (x, y) into an image at (destinationX, destinationY). Returns
// false, before any GL call, for other formats, for an empty rectangle or when it would not fit in
// the image.
bool ReadbackImageGLES20(int format, int imageWidth, int imageHeight, int imageRowBytes, uint8_t* imageData, int x,
                         int y, int width, int height, int destinationX, int destinationY)
{
    GLFormat gl;
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 &&
        format != kTexFormatARGB32 && format != kTexFormatRGB565)
        return false;
    if (imageData == nullptr || width <= 0 || height <= 0 || destinationX < 0 || destinationY < 0 ||
        destinationX + width > imageWidth || destinationY + height > imageHeight)
        return false;
    g_GLES.PixelStorei(GL_PACK_ALIGNMENT, 1);
    const int bytes = GetBytesPerPixel(format);
    // First byte of the target rectangle; its rows lie `imageRowBytes` apart.
    uint8_t* destination = imageData + ptrdiff_t(destinationY) * imageRowBytes + ptrdiff_t(destinationX) * bytes;
    GLint readFormat = 0, readType = 0;
    // Besides RGBA bytes, ES 2.0 accepts just one more format and type pair for reading, which the
    // driver reports here.
    g_GLES.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    g_GLES.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    // ReadPixels writes rows back to back, as ES 2.0 has no pack row length. A direct read is
    // therefore possible only when the rectangle spans whole rows without padding; a narrower one
    // would land in the wrong places.
    if (GetUncompressedGLFormat(format, false, gl) && GLint(gl.format) == readFormat && GLint(gl.type) == readType &&
        width == imageWidth && imageRowBytes == width * bytes)
    {
        g_GLES.ReadPixels(x, y, width, height, gl.format, gl.type, destination);
        return true;
    }
    // Otherwise the pixels are read as RGBA bytes, and the blit converts them and spreads the rows
    // over the image's own row size.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    g_GLES.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    BlitSurface target(width, height, imageRowBytes, GetPixelLayout(format), destination);
    target.Blit(BlitSurface(width, height, width * 4, GetPixelLayout(kTexFormatRGBA32), rgba.data()), kBlitScaleNone);
    return true;
}
