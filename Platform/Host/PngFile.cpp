/*
 * Checks the pixel count, writes the image through libpng to a temporary file beside the target,
 * and renames it once the close has succeeded. A failed write, close or rename removes the
 * temporary file.
 */
#include "Platform/Host/PngFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace
{
void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

bool WriteRows(FILE* file, int width, int height, const std::vector<uint8_t>& pixels, std::string* error)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // info is null when either create call failed; the destroy call accepts a null png.
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        SetError(error, "out of memory for the PNG writer");
        return false;
    }
    // libpng reports an error by jumping back here, so this must stand before the writing calls.
    // png and info are not changed in between, so they still hold their values after the jump.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        SetError(error, "the PNG data could not be written");
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 4;
    // The last stored row is the top of the picture: with a height of 3, rows 2, 1 and 0 are
    // written.
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, pixels.data() + static_cast<size_t>(row) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool WritePngRGBA(const std::string& path, int width, int height, const std::vector<uint8_t>& bottomUpRGBA,
                  std::string* error)
{
    // Signs are tested first, as a negative value cast to size_t would be huge. A 2 x 2 image
    // needs 16 bytes.
    if (width <= 0 || height <= 0 || bottomUpRGBA.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    {
        SetError(error, "the image of " + std::to_string(width) + " x " + std::to_string(height) + " has " +
                            std::to_string(bottomUpRGBA.size()) + " bytes, not 4 a pixel");
        return false;
    }
    const std::string temporary = path + ".tmp";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        SetError(error, temporary + ": " + strerror(errno));
        return false;
    }
    const bool written = WriteRows(file, width, height, bottomUpRGBA, error);
    // fclose writes out what is still buffered, so a full disk may show only here.
    const bool closed = fclose(file) == 0;
    if (!written || !closed)
    {
        // Otherwise WriteRows has already set its own reason.
        if (written)
            SetError(error, temporary + ": " + strerror(errno));
        remove(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        SetError(error, path + ": " + strerror(errno));
        remove(temporary.c_str());
        return false;
    }
    return true;
}
