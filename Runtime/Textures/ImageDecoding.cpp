/*
 * Decodes JPEG and PNG bytes from memory into an image obtained through the caller's prepare
 * callback. Each public function sets up the library state, runs a guarded function that holds the
 * setjmp, and releases the state whether or not decoding succeeded. The callback runs once the
 * size is known, and the file's top line lands in the image's last row. A false result can leave
 * that image partly written.
 */
#include "Runtime/Textures/ImageDecoding.h"

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/JPEGMemorySource.h"

#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <png.h>

// The libraries report errors with longjmp. The functions that call setjmp below hold no object
// that needs destruction, and everything they allocate belongs to the library's own pools or to
// a plain record their caller frees.

namespace
{
constexpr uint8_t R[3] = {255, 0, 0};
constexpr uint8_t W[3] = {255, 255, 255};
} // namespace

// Spreads eight colours into 24 initialiser values, since an array cannot initialise part of
// another; eight uses fill the 192 bytes.
#define VORTA_ERROR_ROW(a, b, c, d, e, f, g, h)                                                              \
    a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2], d[0], d[1], d[2], e[0], e[1], e[2], f[0], f[1], f[2], \
        g[0], g[1], g[2], h[0], h[1], h[2]
const uint8_t kErrorImage[8 * 8 * 3] = {
    VORTA_ERROR_ROW(W, W, W, R, R, W, W, W), VORTA_ERROR_ROW(W, W, W, R, R, W, W, W),
    VORTA_ERROR_ROW(W, W, W, W, W, W, W, W), VORTA_ERROR_ROW(W, W, W, R, R, W, W, W),
    VORTA_ERROR_ROW(W, W, W, W, R, R, W, W), VORTA_ERROR_ROW(W, R, R, W, W, R, R, W),
    VORTA_ERROR_ROW(W, R, R, W, W, R, R, W), VORTA_ERROR_ROW(W, W, R, R, R, R, W, W),
};
#undef VORTA_ERROR_ROW

// ---- JPEG ---------------------------------------------------------------------------------------

namespace
{
// The jpeg_error_mgr must stay the first member: JpegErrorExit casts the library's pointer to it
// back to this record to reach the jump buffer.
struct JpegErrorManager
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void JpegOutputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    PrintConsole("%s\n", text);
}

// libjpeg's default handler ends the process. This one prints the message, then makes the setjmp
// in DecodeJPEGGuarded return 1.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

bool DecodeJPEGGuarded(jpeg_decompress_struct* cinfo, JpegErrorManager* errors, const uint8_t* bytes, size_t size,
                       const ImageDecodeTarget* target)
{
    // Comes before the first library call, since even creating the decompressor can raise an
    // error. No local is read after a jump, so their lost values do not matter.
    if (setjmp(errors->jump) != 0)
        return false;
    jpeg_create_decompress(cinfo);
    jpeg_memory_src(cinfo, bytes, size);
    jpeg_read_header(cinfo, TRUE);
    jpeg_start_decompress(cinfo);
    const int components = cinfo->output_components;
    const JDIMENSION width = cinfo->output_width, height = cinfo->output_height;
    if (components != 1 && components != 3)
    {
        PrintConsole("JPEG with %d colour components is not supported\n", components);
        return false;
    }
    if (width == 0 || height == 0 || width > JDIMENSION(kMaxDecodedImageSide) || height > JDIMENSION(kMaxDecodedImageSide))
    {
        PrintConsole("JPEG of %u x %u pixels is larger than a texture can be\n", unsigned(width), unsigned(height));
        return false;
    }
    // Rows are written by the decoded size, so a target of another size or format is refused
    // rather than overrun.
    const PixelImage image = target->prepare(target->context, int(width), int(height), kTexFormatRGB24);
    if (!image.IsValid() || image.GetWidth() != int(width) || image.GetHeight() != int(height) ||
        image.GetFormat() != kTexFormatRGB24)
        return false;
    JSAMPARRAY scanline =
        (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, width * JDIMENSION(components), 1);
    while (cinfo->output_scanline < height)
    {
        // Taken before jpeg_read_scanlines advances the counter. With height 4, scanline 0 goes to
        // row 3 and scanline 3 to row 0.
        const JDIMENSION k = cinfo->output_scanline;
        jpeg_read_scanlines(cinfo, scanline, 1);
        uint8_t* row = image.GetRowPtr(int(height - 1 - k));
        if (components == 3)
            std::memcpy(row, scanline[0], size_t(width) * 3);
        else
            for (JDIMENSION x = 0; x < width; ++x)
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = scanline[0][x];
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

// ---- PNG ----------------------------------------------------------------------------------------

struct PngReadState
{
    const uint8_t* data;
    size_t size;
    // Never exceeds size, so size - offset in PngRead cannot wrap round.
    size_t offset;
    png_bytep* rows; // malloc'ed, freed by the caller
};

void PngRead(png_structp png, png_bytep out, size_t length)
{
    PngReadState* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    // With 100 bytes, offset 90 and a request for 20, the last 10 are copied and png_error jumps
    // away, so the copy further down is not reached.
    if (length > state->size - state->offset)
    {
        // Handing libpng a short read would leave the rest of its buffer undefined.
        const size_t remaining = state->size - state->offset;
        std::memcpy(out, state->data + state->offset, remaining);
        state->offset = state->size;
        png_error(png, "PNG data ends before the image does");
    }
    std::memcpy(out, state->data + state->offset, length);
    state->offset += length;
}

void PngIgnoreWarning(png_structp, png_const_charp)
{
}

[[noreturn]] void PngError(png_structp png, png_const_charp message)
{
    PrintConsole("PNG error: %s\n", message);
    png_longjmp(png, 1);
}

bool DecodePNGGuarded(png_structp png, png_infop info, PngReadState* state, const ImageDecodeTarget* target)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_read_fn(png, state, &PngRead);
    // Set before png_read_info, so an oversized header fails there and no target is prepared.
    png_set_user_limits(png, kMaxDecodedImageSide, kMaxDecodedImageSide);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // The requests from here on bring each colour type to four bytes per pixel, alpha first; they
    // must precede png_read_update_info.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Unpacking alone would leave a 1-bit white sample at 1; this scales it to 255.
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Turns RGBA into ARGB; the filler then puts an opaque 0xFF in front of pixels that have no
    // alpha.
    png_set_swap_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    double fileGamma = 0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "unexpected row size after the transformations");

    const PixelImage image = target->prepare(target->context, int(width), int(height), kTexFormatARGB32);
    if (!image.IsValid() || image.GetWidth() != int(width) || image.GetHeight() != int(height) ||
        image.GetFormat() != kTexFormatARGB32)
        return false;
    // Kept in the state rather than in a local, so the caller can free it after a jump out of the
    // reads below.
    state->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (state->rows == nullptr)
        return false;
    for (png_uint_32 k = 0; k < height; ++k)
        state->rows[k] = image.GetRowPtr(int(height - 1 - k));
    // An interlaced file takes seven passes, each adding pixels to the same rows; other files take
    // one.
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, state->rows, nullptr, height);
    // A file cut off after its last row still gives false, with the pixels already written.
    png_read_end(png, nullptr);
    return true;
}
} // namespace

bool DecodeJPEGImage(const uint8_t* bytes, size_t size, const ImageDecodeTarget& target)
{
    if (bytes == nullptr || size == 0)
        return false;
    jpeg_decompress_struct cinfo;
    // Cleared so that jpeg_destroy_decompress finds no memory manager to release if creation fails
    // early.
    std::memset(&cinfo, 0, sizeof(cinfo));
    JpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &JpegErrorExit;
    errors.manager.output_message = &JpegOutputMessage;
    const bool decoded = DecodeJPEGGuarded(&cinfo, &errors, bytes, size, &target);
    jpeg_destroy_decompress(&cinfo);
    return decoded;
}

bool DecodePNGImage(const uint8_t* bytes, size_t size, const ImageDecodeTarget& target)
{
    if (bytes == nullptr || size < 8 || png_sig_cmp(bytes, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngIgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Starts at offset 0 because the signature test above consumed nothing and libpng reads those
    // 8 bytes again.
    PngReadState state{bytes, size, 0, nullptr};
    const bool decoded = DecodePNGGuarded(png, info, &state, &target);
    png_destroy_read_struct(&png, &info, nullptr);
    // Frees the pointer array alone, as the rows belong to the target; it is null if decoding
    // stopped before the allocation.
    std::free(state.rows);
    return decoded;
}
