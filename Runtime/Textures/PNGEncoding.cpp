// VORTA_OWN_UNIT: its libpng error handlers are defined by another source of this library too.
#include "Runtime/Textures/PNGEncoding.h"

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <csetjmp>
#include <cstdio>

#include <png.h>

namespace
{
// The write callback: the io pointer is the output vector handed to png_set_write_fn.
void PngAppend(png_structp png, png_bytep data, size_t length)
{
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void PngFlush(png_structp)
{
}

void PngIgnoreWarning(png_structp, png_const_charp)
{
}

// libpng requires that an error handler doesn't return, so this jumps back to the setjmp in
// WritePNGGuarded.
[[noreturn]] void PngError(png_structp png, png_const_charp message)
{
    PrintConsole("PNG error: %s\n", message);
    png_longjmp(png, 1);
}

// Holds no object needing destruction: libpng leaves by longjmp on error.
bool WritePNGGuarded(png_structp png, png_infop info, const PixelImage* rgb, bool hasAlpha, std::vector<uint8_t>* out)
{
    // Returns 0 when first called; an error in any of the png calls below arrives here a second
    // time with 1.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_write_fn(png, out, &PngAppend, &PngFlush);
    // Level 1 is zlib's fastest, traded against a larger file.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(rgb->GetWidth()), png_uint_32(rgb->GetHeight()), 8,
                 hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row 0 is the bottom of the picture while PNG stores the top row first, so the rows go out in
    // descending order.
    for (int y = rgb->GetHeight() - 1; y >= 0; --y)
        png_write_row(png, rgb->GetRowPtr(y));
    png_write_end(png, info);
    return true;
}
} // namespace

bool EncodeImageToPNG(const PixelImage& image, std::vector<uint8_t>& out)
{
    if (!image.IsValid())
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngIgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const bool hasAlpha = image.GetFormat() != kTexFormatRGB24 && image.GetFormat() != kTexFormatRGB565;
    // The converted pixels live in this function and not in the guarded one, so a longjmp doesn't
    // skip their destructor.
    OwnedPixelImage converted(image.GetWidth(), image.GetHeight(), hasAlpha ? kTexFormatRGBA32 : kTexFormatRGB24);
    converted.BlitFrom(image, 0);
    const size_t start = out.size();
    out.reserve(start + 4096);
    // The conversion is invalid if its storage could not be allocated; nothing is written then.
    const bool written = converted.IsValid() && WritePNGGuarded(png, info, &converted, hasAlpha, &out);
    // Reached on success and failure alike, and frees both the write and the info structure.
    png_destroy_write_struct(&png, &info);
    // An error may strike after some bytes were appended; cutting back to the start leaves the
    // caller's earlier contents as they were.
    if (!written)
        out.resize(start);
    return written && out.size() > start;
}

bool EncodeImageToPNGFile(const PixelImage& image, const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!EncodeImageToPNG(image, bytes))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the expression so that it runs even after a short write. Its result
    // counts too, because buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}
