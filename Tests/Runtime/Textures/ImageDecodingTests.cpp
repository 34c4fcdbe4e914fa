/*
 * Tests of PNG and JPEG decoding, PNG encoding, the JPEG memory source and the built-in error
 * image. Generated case files are decoded into a BufferTarget, whose callback allocates the pixels
 * once the decoder knows the size, and the result is compared with reference pixels stored beside
 * each file. Images are held bottom row first while the reference files run top to bottom, so
 * BufferTarget::TopDown converts before comparing. The case list is produced once by a script on
 * first use and shared by the tests, which fail if it is empty.
 */
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/JPEGMemorySource.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <jerror.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A file that can't be opened gives an empty vector, not an error, so callers notice it through a
// failed comparison or their own check. The stream buffer iterators copy raw bytes and skip no
// whitespace.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Decoded pixels in a buffer of the decoder's size and format, with guard bytes after it.
struct BufferTarget
{
    // Stays empty until a decoder calls Prepare, which lets a test tell whether a decode got as
    // far as asking for memory.
    std::vector<uint8_t> pixels;
    int width = 0, height = 0, format = 0;
    // Static so that it fits the decoder's plain function pointer. The object itself travels in
    // the context argument.
    static PixelImage Prepare(void* context, int width, int height, int format)
    {
        BufferTarget* self = static_cast<BufferTarget*>(context);
        self->width = width;
        self->height = height;
        self->format = format;
        // Refills the whole buffer, so nothing survives from an earlier decode. A 5 x 3 ARGB32
        // image takes 60 bytes plus the 16 guard bytes.
        self->pixels.assign(size_t(width) * height * GetBytesPerPixel(format) + 16, 0xA5);
        return PixelImage(width, height, ComputeRowBytes(width, format), format, self->pixels.data());
    }
    // The result holds a bare pointer to this object, which must stay in place until the decode is
    // over.
    ImageDecodeTarget Target() { return {this, &BufferTarget::Prepare}; }
    // Detects writes past the last row. It says something only after Prepare has run, as an empty
    // buffer gives true as well.
    bool GuardIntact() const
    {
        for (size_t i = pixels.size() - 16; i < pixels.size(); ++i)
            if (pixels[i] != 0xA5)
                return false;
        return true;
    }
    // Rows top to bottom, RGBA (from ARGB32) or RGB (from RGB24).
    std::vector<uint8_t> TopDown() const
    {
        const int bytes = GetBytesPerPixel(format);
        std::vector<uint8_t> out;
        // The last stored row is the top of the picture, so rows are walked backwards. The offsets
        // assume rows without padding between them.
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
            {
                const uint8_t* p = &pixels[(size_t(y) * width + x) * bytes];
                if (format == kTexFormatARGB32)
                    out.insert(out.end(), {p[1], p[2], p[3], p[0]});
                else
                    out.insert(out.end(), p, p + 3);
            }
        return out;
    }
};

struct ImageCase
{
    std::string kind, name;
    int width, height;
};

class ImageCases
{
public:
    ImageCases()
    {
        // Every early return leaves the list empty. The constructor reports nothing itself; the
        // tests that count their cases then fail.
        const char* sourceDir = std::getenv("VORTA_SOURCE_DIR");
        if (sourceDir == nullptr)
            return;
        // The script receives the folder as its argument and is expected to leave the images,
        // their reference pixels and cases.txt there.
        const std::string command = std::string("/usr/bin/python3 ") + sourceDir +
                                    "/Tests/Runtime/Textures/make_image_cases.py " + m_Folder.Path();
        if (std::system(command.c_str()) != 0)
            return;
        std::ifstream list(m_Folder / "cases.txt");
        ImageCase c;
        // Reads four whitespace-separated fields per case and stops at the first incomplete
        // record, so names can't contain spaces.
        while (list >> c.kind >> c.name >> c.width >> c.height)
            m_Cases.push_back(c);
    }
    const std::vector<ImageCase>& Cases() const { return m_Cases; }
    std::string Path(const std::string& name) const { return m_Folder / name; }

private:
    // Constructed before the constructor body runs the script, and kept as long as the list
    // because the tests open the files by path later.
    TemporaryFolder m_Folder;
    std::vector<ImageCase> m_Cases;
};

const ImageCases& Cases()
{
    // A function-local static runs the script on the first call only and keeps the folder object
    // until the program exits.
    static const ImageCases cases;
    return cases;
}
} // namespace

TEST(ImageDecodingTest, PngOfEveryColourTypeDepthTransparencyAndInterlaceMatchesPypng)
{
    int checked = 0;
    for (const ImageCase& c : Cases().Cases())
    {
        if (c.kind != "png")
            continue;
        const std::vector<uint8_t> file = ReadBytes(Cases().Path(c.name + ".png"));
        BufferTarget target;
        ASSERT_TRUE(DecodePNGImage(file.data(), file.size(), target.Target())) << c.name;
        EXPECT_EQ(target.format, kTexFormatARGB32);
        EXPECT_EQ(target.width, c.width) << c.name;
        EXPECT_EQ(target.height, c.height) << c.name;
        EXPECT_TRUE(target.GuardIntact()) << c.name;
        EXPECT_EQ(target.TopDown(), ReadBytes(Cases().Path(c.name + ".rgba"))) << c.name;
        ++checked;
    }
    // With an empty case list the loop would check nothing and the test would pass, so the count
    // has to be tested.
    EXPECT_GT(checked, 0) << "the pypng cases were not generated";
}

TEST(ImageDecodingTest, JpegMatchesDjpegIncludingATruncatedFile)
{
    int checked = 0;
    for (const ImageCase& c : Cases().Cases())
    {
        if (c.kind != "jpeg")
            continue;
        const std::vector<uint8_t> file = ReadBytes(Cases().Path(c.name + ".jpg"));
        BufferTarget target;
        // One capture per file, so the message looked for below can come only from this decode.
        LogCapture log;
        ASSERT_TRUE(DecodeJPEGImage(file.data(), file.size(), target.Target())) << c.name;
        EXPECT_EQ(target.format, kTexFormatRGB24);
        EXPECT_EQ(target.width, c.width) << c.name;
        EXPECT_TRUE(target.GuardIntact()) << c.name;
        EXPECT_EQ(target.TopDown(), ReadBytes(Cases().Path(c.name + ".rgb"))) << c.name;
        // Holds in both directions: the truncated file still decodes but must log the message, and
        // no other file may.
        EXPECT_EQ(log.Contains("Premature end of JPEG file"), c.name == "truncated") << c.name;
        ++checked;
    }
    EXPECT_GT(checked, 0) << "the djpeg cases were not generated";
}

namespace
{
// The manager has to be the first member: the library passes back only a pointer to it, which the
// error handler casts to the whole struct to reach the jump buffer.
struct CompressErrors
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// A 4-component (CMYK) JPEG written by the library itself.
bool WriteCMYKJpeg(std::vector<uint8_t>& out)
{
    jpeg_compress_struct cinfo;
    CompressErrors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    // The library requires error_exit not to return, and its default handler ends the process.
    // This one jumps back to the setjmp below instead.
    errors.manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<CompressErrors*>(c->err)->jump, 1); };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Must be set before the first library call that can fail, since a jump to an unfilled buffer
    // is undefined.
    if (setjmp(errors.jump) != 0)
    {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // Given a null buffer, the library allocates one itself and updates the pointer and size as
    // the output grows.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // Picks the file's colour space from in_color_space, so the input fields have to be filled in
    // first. CMYK input keeps its four components.
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    unsigned char row[32] = {};
    JSAMPROW rows[1] = {row};
    // Writing a row advances next_scanline, which ends the loop. The same 32 zero bytes, 8 pixels
    // of 4 components, serve for all eight rows.
    while (cinfo.next_scanline < 8)
        jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    // The pointer and size are final only after jpeg_finish_compress has flushed the output.
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    // Destroying the compressor doesn't release the memory destination's buffer; that belongs to
    // the caller.
    std::free(buffer);
    return true;
}
} // namespace

TEST(ImageDecodingTest, UndecodableBytesFailWithoutTouchingTheTarget)
{
    std::vector<uint8_t> cmyk;
    ASSERT_TRUE(WriteCMYKJpeg(cmyk));
    std::vector<uint8_t> pngFile;
    for (const ImageCase& c : Cases().Cases())
        if (c.name == "rgba8")
            pngFile = ReadBytes(Cases().Path("rgba8.png"));
    ASSERT_FALSE(pngFile.empty());
    const std::vector<uint8_t> truncatedPng(pngFile.begin(), pngFile.begin() + pngFile.size() / 2);
    const std::vector<uint8_t> garbage(100, 0x42);

    LogCapture log;
    BufferTarget target;
    EXPECT_FALSE(DecodeJPEGImage(cmyk.data(), cmyk.size(), target.Target()));
    EXPECT_TRUE(log.Contains("JPEG with 4 colour components is not supported"));
    EXPECT_FALSE(DecodePNGImage(cmyk.data(), cmyk.size(), target.Target()));
    EXPECT_FALSE(DecodeJPEGImage(garbage.data(), garbage.size(), target.Target()));
    EXPECT_FALSE(DecodeJPEGImage(nullptr, 0, target.Target()));
    EXPECT_FALSE(DecodePNGImage(nullptr, 0, target.Target()));
    // A PNG signature is 8 bytes long, so 7 bytes can't even be recognised as one.
    EXPECT_FALSE(DecodePNGImage(pngFile.data(), 7, target.Target()));
    // All six failed calls above share this target. The check has to come before the truncated
    // PNG, which does allocate pixels.
    EXPECT_TRUE(target.pixels.empty()) << "nothing reached the target";

    // A PNG cut inside its image data: the decoder reaches the target, then fails with a message
    // instead of leaving rows undefined.
    EXPECT_FALSE(DecodePNGImage(truncatedPng.data(), truncatedPng.size(), target.Target()));
    EXPECT_TRUE(log.Contains("PNG data ends before the image does"));
    EXPECT_TRUE(target.GuardIntact());

    // A target that refuses the size abandons the decode.
    ImageDecodeTarget refusing{nullptr, [](void*, int, int, int) { return PixelImage(); }};
    EXPECT_FALSE(DecodePNGImage(pngFile.data(), pngFile.size(), refusing));
}

TEST(ImageDecodingTest, MemorySourceWarnsOncePerRefillWhenSkippingPastTheEnd)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    // Keeps the warnings off the error stream. The library's default message routine still counts
    // them in num_warnings.
    errors.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&cinfo);
    const unsigned char data[4] = {1, 2, 3, 4};
    jpeg_memory_src(&cinfo, data, 4);
    jpeg_source_mgr* first = cinfo.src;
    (*cinfo.src->skip_input_data)(&cinfo, 10);
    // Skipping 10 uses up the 4 real bytes and leaves 6. Each refill supplies a two-byte
    // end-of-image marker, so three refills, each with its warning, cover the rest exactly.
    EXPECT_EQ(errors.num_warnings, 3);
    EXPECT_EQ(cinfo.src->bytes_in_buffer, 0u);
    EXPECT_EQ(errors.msg_code, int(JWRN_JPEG_EOF));
    (*cinfo.src->skip_input_data)(&cinfo, 0);
    // Skipping nothing must not trigger a refill, even though the buffer is empty at this point.
    EXPECT_EQ(errors.num_warnings, 3);
    jpeg_memory_src(&cinfo, data, 2);
    EXPECT_EQ(cinfo.src, first) << "a second call reuses the record";
    EXPECT_EQ(cinfo.src->bytes_in_buffer, 2u);
    jpeg_destroy_decompress(&cinfo);
}

TEST(ImageDecodingTest, ErrorImageIsARedQuestionMarkOnWhite)
{
    // Row 7 (the top of the picture) is W W R R R R W W.
    const uint8_t* top = kErrorImage + 7 * 24;
    // Looks at the green byte of each three-byte pixel: 0 in red, 255 in white.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(top[3 * x + 1], (x >= 2 && x <= 5) ? 0 : 255) << x;
    EXPECT_EQ(kErrorImage[3 * 3 + 1], 0); // row 0, column 3: the dot
}

TEST(PNGEncodingTest, EncodedImagesDecodeToTheSamePixelsInTheSameRowOrder)
{
    struct Case
    {
        int format;
        int colorType; // byte 25 of the file: 2 RGB, 6 RGBA
    } cases[] = {{kTexFormatRGBA32, 6}, {kTexFormatARGB32, 6}, {kTexFormatRGB24, 2}, {kTexFormatRGB565, 2},
                 {kTexFormatAlpha8, 6}, {kTexFormatBGRA32, 6}, {kTexFormatRGBA4444, 6}};
    for (const Case& c : cases)
    {
        const int width = 5, height = 3, bytes = GetBytesPerPixel(c.format);
        std::vector<uint8_t> pixels(size_t(width) * height * bytes);
        // Since 29 is odd, the pattern repeats only after 256 bytes. The largest image here has
        // 60, so no two bytes are equal and a swapped row or channel shows up.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 29 + 3);
        const PixelImage image(width, height, width * bytes, c.format, pixels.data());
        std::vector<uint8_t> encoded;
        ASSERT_TRUE(EncodeImageToPNG(image, encoded)) << c.format;
        ASSERT_GT(encoded.size(), 26u);
        // Offset 25 follows the 8-byte signature, the chunk's length and type (8), width and
        // height (8) and the bit depth (1).
        EXPECT_EQ(encoded[25], c.colorType) << c.format;

        BufferTarget target;
        ASSERT_TRUE(DecodePNGImage(encoded.data(), encoded.size(), target.Target())) << c.format;
        // The decoded ARGB32 rows against the source converted to ARGB32 by the blitter.
        std::vector<uint8_t> expected(size_t(width) * height * 4);
        PixelImage expectedImage(width, height, width * 4, kTexFormatARGB32, expected.data());
        expectedImage.BlitFrom(image);
        // The RGB file stores no alpha, so decoding yields opaque pixels. Alpha is the first byte
        // of each ARGB32 pixel.
        if (c.colorType == 2)
            for (size_t i = 0; i < expected.size(); i += 4)
                expected[i] = 255;
        // Cuts off the 16 guard bytes so that both vectors have the same length.
        target.pixels.resize(expected.size());
        EXPECT_EQ(target.pixels, expected) << c.format;
    }
    std::vector<uint8_t> none;
    EXPECT_FALSE(EncodeImageToPNG(PixelImage(), none));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(EncodeImageToPNGFile(PixelImage(), "/nonexistent/x.png"));
}
