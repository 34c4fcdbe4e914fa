// Textures on the real OpenGL ES 2.0 device over the host's headless surface: uploads go
// through the device's slots and are checked by drawing the texture and reading it back, or by
// reading its levels through a framebuffer with the texture attached.
#include "Runtime/Core/Object.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureDecompression.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TexturePacking.h"
#include "Runtime/Textures/TexturesModule.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TextureDrawing.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#if defined(VORTA_SANITIZE)
// The GL driver keeps blocks of its own until the process ends (see the device tests).
extern "C" const char* __asan_default_options()
{
    // Turns off leak reports alone; AddressSanitizer's other checks, such as out-of-bounds and
    // use-after-free, stay on.
    return "detect_leaks=0";
}
#endif

namespace
{
using Rgba = std::array<int, 4>;

// Reset runs before the texture is handed out, so callers get it with its defaults set. The caller
// owns the result: it goes either into m_Objects, which TearDown destroys, or through
// DestroyObjectNow in the test itself, but not both.
template <class T>
T* NewTexture()
{
    T* texture = CreateObjectFromCode<T>(kMemTexture);
    texture->Reset();
    return texture;
}

// Returns an empty vector both when VORTA_SOURCE_DIR is not set and when the file cannot be
// opened, since the iterators of a failed stream compare equal at once. Callers have to check for
// empty data before they rely on it.
std::vector<uint8_t> ReadFixture(const std::string& relative)
{
    const char* sourceDir = std::getenv("VORTA_SOURCE_DIR");
    // Building a std::string from a null pointer is undefined, so an unset variable has to leave
    // here.
    if (sourceDir == nullptr)
        return {};
    std::ifstream in(std::string(sourceDir) + "/Tests/Fixtures/texture-decoders/" + relative, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test a headless surface and an OpenGL ES 2.0 device of its own. Raw GL calls in the
// helpers bypass the device's state cache, so a helper that makes them ends with InvalidateState;
// a test that calls GL directly has to do the same before the device is used again.
class TextureDeviceTest : public ::testing::Test
{
protected:
    // Width and height of the display in pixels. What Draw renders has to fit in it, and
    // PaintDisplayQuadrants splits it into four squares of 8 x 8.
    static constexpr int kSize = 16;

    void SetUp() override
    {
        std::string error;
        m_Surface = HeadlessDisplaySurface::Create(kSize, kSize, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        LogCapture quiet;
        ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}));
        m_Device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());
        // Copied once the device is initialised, so the copy holds the values in force for this
        // device. Tests overwrite fields such as npotSupport to take other upload paths, and
        // TearDown puts this copy back.
        m_SavedCaps = g_DeviceCaps;
    }
    void TearDown() override
    {
        // The order matters from here on. Textures delete their GL names through the device, so
        // they go while it is still open. The device goes before the surface, because it was set
        // up with a raw pointer to that surface.
        for (Object* object : m_Objects)
            DestroyObjectNow(object);
        g_DeviceCaps = m_SavedCaps;
        // The limit is static and would otherwise carry over into the next test. The textures
        // registered here are already gone, so no reload is asked for.
        Texture::SetMasterTextureLimit(0, false);
        DestroyGfxDeviceGLES20();
        m_Surface.reset();
    }

    // Creates a texture that belongs to the fixture. A test must not destroy it itself, because
    // TearDown would then destroy the same pointer a second time; tests about destruction call
    // NewTexture instead.
    template <class T>
    T* Make()
    {
        T* texture = NewTexture<T>();
        m_Objects.push_back(texture);
        return texture;
    }

    // Translates an engine texture ID into the GL name the current context knows. The result is 0
    // when the ID has no GL texture, which the tests on unloading and destruction depend on.
    static GLuint NameOf(TextureID texture) { return TextureIdMap::Find(texture); }

    // Draws the texture over a width x height corner of the display and reads it back (rows
    // from the bottom, texture row 0 first); the device's cache is told GL changed behind it.
    std::vector<uint8_t> Draw(TextureID texture, int width, int height, GLenum minFilter = GL_NEAREST)
    {
        // The surface renders into a framebuffer that it names itself, so that one is bound
        // explicitly and whatever a test left bound does not matter.
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
        std::vector<uint8_t> pixels = DrawTextureAndRead(NameOf(texture), width, height, minFilter);
        m_Device->InvalidateState();
        return pixels;
    }

    // One level or face of an RGBA texture read through a framebuffer it is attached to.
    std::vector<uint8_t> ReadAttached(GLuint name, GLenum target, int level, int width, int height)
    {
        // A temporary framebuffer is the way to read texels back here, as OpenGL ES 2.0 has no
        // glGetTexImage. The width and height must be those of the level attached: pixels read
        // outside the attachment are undefined.
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, name, level);
        // The filler of 0xEE makes a read that failed show up as 238 in each channel, where a
        // zeroed buffer could pass for transparent black.
        std::vector<uint8_t> pixels(size_t(width) * height * 4, 0xEE);
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. It also lets
        // the code below restore the binding and delete the framebuffer after a failure.
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // The display is bound again before the deletion. Deleting a framebuffer that is still
        // bound makes GL fall back to framebuffer 0, which need not be the surface's.
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
        glDeleteFramebuffers(1, &framebuffer);
        m_Device->InvalidateState();
        return pixels;
    }

    // Fills the display with four quadrant colours through scissored clears.
    void PaintDisplayQuadrants(const Rgba colours[4])
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
        // glClear ignores the viewport but obeys the scissor rectangle, so the scissor is what
        // confines a clear to one quadrant.
        glEnable(GL_SCISSOR_TEST);
        const int half = kSize / 2;
        for (int q = 0; q < 4; ++q)
        {
            // The low bit of q picks the column and the high bit the row, counted from the bottom:
            // q = 0 is at (0, 0), q = 1 at (8, 0), q = 2 at (0, 8) and q = 3 at (8, 8).
            glScissor((q % 2) * half, (q / 2) * half, half, half);
            glClearColor(colours[q][0] / 255.0f, colours[q][1] / 255.0f, colours[q][2] / 255.0f, colours[q][3] / 255.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // Left enabled, the scissor would clip later draws and clears to the last quadrant.
        glDisable(GL_SCISSOR_TEST);
        m_Device->InvalidateState();
    }

    // Owns the context and framebuffer that the device draws with, and therefore has to outlive
    // m_Device.
    std::unique_ptr<HeadlessDisplaySurface> m_Surface;
    // Borrowed from the engine's global device. It has to be fetched again whenever a test closes
    // the device and opens another.
    GfxDeviceGLES20* m_Device = nullptr;
    DeviceCapabilities m_SavedCaps;
    // Objects that TearDown destroys, in the order they were made. Besides textures it holds other
    // engine objects, such as the quality settings.
    std::vector<Object*> m_Objects;
};

// Copies the values as they lie in memory, so 16-bit texels keep the byte order of the machine. On
// a little-endian one 0xF00F becomes the bytes 0F F0, which is how a packed 16-bit texel is laid
// out for GL there.
template <typename T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values)
{
    std::vector<uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}
} // namespace

TEST_F(TextureDeviceTest, EveryUncompressedFormatAppliedDrawsWithItsChannels)
{
    // Narrow channels are widened to 8 bits by scaling. In ARGB4444 the texel 0x80F0 has alpha 8
    // and green 15, which gives 8 * 17 = 136 and 255. In RGB565 the texel 0x8410 has red 16 of 31
    // and green 32 of 63, about 131.6 and 129.5, hence 132 and 130.
    struct Case
    {
        int format;
        std::vector<uint8_t> pixels; // 2 x 2, row 0 first
        Rgba expected[4];
        // Largest difference accepted per channel. RGB565 gets 1, since its 5 and 6 bit channels
        // do not scale to whole 8-bit values and rounding may differ; the other formats have to
        // match exactly.
        int tolerance;
    } cases[] = {
        {kTexFormatAlpha8, Bytes<uint8_t>({0x00, 0x40, 0x80, 0xFF}), {{0, 0, 0, 0}, {0, 0, 0, 64}, {0, 0, 0, 128}, {0, 0, 0, 255}}, 0},
        {kTexFormatARGB4444, Bytes<uint16_t>({0xF00F, 0xFF00, 0x80F0, 0xF777}),
         {{0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 136}, {119, 119, 119, 255}}, 0},
        {kTexFormatRGB24, Bytes<uint8_t>({255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}),
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}}, 0},
        {kTexFormatRGBA32, Bytes<uint8_t>({255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30, 1, 2, 3, 40}),
         {{255, 0, 0, 10}, {0, 255, 0, 20}, {0, 0, 255, 30}, {1, 2, 3, 40}}, 0},
        {kTexFormatARGB32, Bytes<uint8_t>({10, 255, 0, 0, 20, 0, 255, 0, 30, 0, 0, 255, 40, 1, 2, 3}),
         {{255, 0, 0, 10}, {0, 255, 0, 20}, {0, 0, 255, 30}, {1, 2, 3, 40}}, 0},
        {kTexFormatBGRA32, Bytes<uint8_t>({0, 0, 255, 10, 0, 255, 0, 20, 255, 0, 0, 30, 3, 2, 1, 40}),
         {{255, 0, 0, 10}, {0, 255, 0, 20}, {0, 0, 255, 30}, {1, 2, 3, 40}}, 0},
        {kTexFormatRGB565, Bytes<uint16_t>({0xF800, 0x07E0, 0x001F, 0x8410}),
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {132, 130, 132, 255}}, 1},
        {kTexFormatRGBA4444, Bytes<uint16_t>({0xF00F, 0x0F0F, 0x00FF, 0x7778}),
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {119, 119, 119, 136}}, 0},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = Make<Texture2D>();
        // Flags of 0 leave out kTextureInitMipMap, so the image is a single level and the case's
        // bytes fill it completely.
        ASSERT_TRUE(texture->InitTexture(2, 2, c.format, 0, 1));
        std::memcpy(texture->GetRawImageData(), c.pixels.data(), c.pixels.size());
        LogCapture log;
        // The second argument says whether the texture stops being readable. With false it keeps
        // its pixels in memory, which the last check of the loop confirms.
        texture->Apply(false, false);
        EXPECT_TRUE(texture->IsUploaded());
        EXPECT_EQ(Texture::FindTextureByID(texture->GetTextureID()), texture);
        EXPECT_NE(texture->GetNativeTexturePtr(), 0u);
        // The format is streamed into the message because GL reports just an error code, which
        // would not tell which case raised it.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.format;
        // Drawing at 2 x 2 puts one texel on each pixel, so pixel i of the result is texel i of
        // the source and no filtering mixes them.
        const std::vector<uint8_t> drawn = Draw(texture->GetActiveTextureID(), 2, 2);
        for (int i = 0; i < 4; ++i)
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_NEAR(drawn[4 * i + ch], c.expected[i][ch], c.tolerance)
                    << "format " << c.format << " pixel " << i << " channel " << ch;
        // Still readable: the pixels stay.
        EXPECT_NE(texture->GetRawImageData(), nullptr);
    }
}

TEST_F(TextureDeviceTest, CompressedFormatsDrawAsTheirReferenceDecodes)
{
    // PVRTC, ATC and ETC2 have no decoder in this driver's ES 2.0 context and are decoded in
    // software on upload; DXT and ETC1 go up compressed and the driver decodes them.
    std::vector<uint8_t> dxt5(4 * 16), etc2(4 * 16), etc1(4 * 8);
    // A fixed arithmetic pattern gives varied block data that is the same on each run: dxt5 begins
    // 13, 110, 207, 48 as the sums wrap at 256. An 8 x 8 image is four 4 x 4 blocks, of 16 bytes
    // in DXT5 and ETC2 RGBA8 and of 8 bytes in ETC1.
    for (size_t i = 0; i < dxt5.size(); ++i)
        dxt5[i] = uint8_t(i * 97 + 13), etc2[i] = uint8_t(i * 53 + 7);
    for (size_t i = 0; i < etc1.size(); ++i)
        etc1[i] = uint8_t(i * 31 + 5);
    struct Case
    {
        int format;
        std::vector<uint8_t> data;
        std::vector<uint8_t> reference; // empty: the engine's decoder is the reference
        // Text that must be logged during the upload. Null means the log is not looked at for that
        // format.
        const char* warning;
    } cases[] = {
        {kTexFormatPVRTC_RGBA4, ReadFixture("pvrtc/pvrtc4_random_8x8.pvr4"), ReadFixture("pvrtc/pvrtc4_random_8x8.rgba"),
         "WARNING: PVRTC texture format is not supported, decompressing texture"},
        {kTexFormatPVRTC_RGBA2, ReadFixture("pvrtc/pvrtc2_random_8x8.pvr2"), ReadFixture("pvrtc/pvrtc2_random_8x8.rgba"),
         "WARNING: PVRTC texture format is not supported, decompressing texture"},
        {kTexFormatATC_RGB4, ReadFixture("atc/atc_rgb_random_8x8.atc"), ReadFixture("atc/atc_rgb_random_8x8.rgba"),
         "WARNING: ATC texture format is not supported, decompressing texture"},
        {kTexFormatATC_RGBA8, ReadFixture("atc/atc_interpolated_random_8x8.atc"),
         ReadFixture("atc/atc_interpolated_random_8x8.rgba"), "WARNING: ATC texture format is not supported, decompressing texture"},
        {kTexFormatETC2_RGBA8, etc2, {}, nullptr},
        {kTexFormatDXT5, dxt5, {}, nullptr},
        {kTexFormatETC_RGB4, etc1, {}, nullptr},
    };
    for (const Case& c : cases)
    {
        // A fixture that could not be read comes back empty; stopping here names the format
        // instead of going on with no data.
        ASSERT_FALSE(c.data.empty()) << c.format;
        Texture2D* texture = Make<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(8, 8, c.format, 0, 1));
        // Has to hold before the memcpy below, which writes as many bytes as the case has into
        // storage sized by the texture.
        ASSERT_EQ(size_t(texture->GetCompleteImageSize()), c.data.size()) << c.format;
        std::memcpy(texture->GetRawImageData(), c.data.data(), c.data.size());
        LogCapture log;
        texture->Apply(false, false);
        if (c.warning != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.warning)) << c.format;
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.format;
        std::vector<uint8_t> expected = c.reference;
        if (expected.empty())
        {
            expected.resize(8 * 8 * 4);
            // Decodes the same compressed bytes on the CPU, so the driver's result for DXT5 and
            // ETC1, and the upload path's own for ETC2, are compared with one decoder.
            ASSERT_TRUE(DecompressNativeTextureFormat(c.format, 8, 8, c.data.data(), c.data.size(), expected.data()));
        }
        // Compares all 256 bytes exactly, so a decoder that rounds differently by one step fails.
        EXPECT_EQ(Draw(texture->GetTextureID(), 8, 8), expected) << "format " << c.format;
    }
}

TEST_F(TextureDeviceTest, ASizeTheDeviceCannotHoldGetsAScaledAndAPaddedTexture)
{
    // Makes the device claim that it cannot hold sizes that are not powers of two, so a 3 x 3
    // texture takes the path that makes two 4 x 4 ones. TearDown restores the real value.
    g_DeviceCaps.npotSupport = 0;
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(3, 3, kTexFormatRGBA32, 0, 1));
    // Columns red, green, blue; the top row white.
    const Rgba colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    // This pointer is read again after Apply, to compute the expected texels. That works because
    // the texture stays readable and keeps its storage.
    uint8_t* pixels = texture->GetRawImageData();
    // Rows count from the bottom, so y == 2 is the top row that gets white in every column.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            for (int ch = 0; ch < 4; ++ch)
                pixels[(y * 3 + x) * 4 + ch] = uint8_t(y == 2 ? 255 : colours[x][ch]);
    texture->Apply(false, false);
    // The next power of two above 3. The texel size below follows from it: 1 / 4 = 0.25 rather
    // than 1 / 3.
    EXPECT_EQ(texture->GetGLWidth(), 4);
    EXPECT_TRUE(texture->IsUnscaledUploaded());
    // The padded texture is the one to draw with while it exists, since it shows the texels
    // unscaled.
    EXPECT_EQ(texture->GetActiveTextureID(), texture->GetUnscaledTextureID());
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 0.25f);
    // The padded texture: the image at its size, the last column and row repeated.
    const std::vector<uint8_t> padded = ReadAttached(NameOf(texture->GetUnscaledTextureID()), GL_TEXTURE_2D, 0, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Clamping the coordinates to the last source texel states the padding rule: padded
            // texel (3, 1) must equal source texel (2, 1), and (3, 3) must equal (2, 2).
            const int sx = std::min(x, 2), sy = std::min(y, 2);
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_EQ(padded[(y * 4 + x) * 4 + ch], pixels[(sy * 3 + sx) * 4 + ch]) << x << "," << y;
        }
    // The main texture holds the image scaled bilinearly to 4 x 4: corners keep their colours
    // (within the filter's rounding).
    const std::vector<uint8_t> scaled = ReadAttached(NameOf(texture->GetTextureID()), GL_TEXTURE_2D, 0, 4, 4);
    // Pixel 0 is the bottom-left corner, 3 the bottom-right and 15 the top-right of a 4 x 4 image,
    // so red, blue and white are expected.
    const struct
    {
        int pixel;
        Rgba colour;
    } corners[] = {{0, colours[0]}, {3, colours[2]}, {15, {255, 255, 255, 255}}};
    for (const auto& corner : corners)
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(scaled[corner.pixel * 4 + ch], corner.colour[ch], 1) << corner.pixel;

    // Unloading deletes both device textures.
    const GLuint mainName = NameOf(texture->GetTextureID()), paddedName = NameOf(texture->GetUnscaledTextureID());
    // The GL names had to be taken before this call, because afterwards the IDs no longer lead to
    // them. The argument false is an ordinary unload, not the forced one that also takes textures
    // that gave up their pixels.
    texture->UnloadFromGfxDevice(false);
    EXPECT_FALSE(texture->IsUploaded());
    EXPECT_EQ(texture->GetActiveTextureID(), texture->GetTextureID());
    EXPECT_EQ(texture->GetNativeTexturePtr(), 0u);
    // Asks GL directly, so the check covers the GL objects themselves and not just the engine's
    // bookkeeping.
    EXPECT_FALSE(glIsTexture(mainName));
    EXPECT_FALSE(glIsTexture(paddedName));
}

TEST_F(TextureDeviceTest, MasterTextureLimitReuploadsFromItsBaseLevelExceptTexturesKeptOnTheDevice)
{
    // 4 x 4 with three levels, each a solid colour of its own.
    const Rgba levels[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    // Fills the levels back to back, largest first, with p running on from one to the next: 16 + 4
    // + 1 = 21 pixels, or 84 bytes. A distinct colour per level shows later which source level
    // ended up as GL level 0.
    auto makeChain = [&](Texture2D* texture) {
        ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, kTextureInitMipMap, 1));
        uint8_t* p = texture->GetRawImageData();
        for (int level = 0, size = 4; level < 3; ++level, size /= 2)
            for (int i = 0; i < size * size; ++i, p += 4)
                for (int ch = 0; ch < 4; ++ch)
                    p[ch] = uint8_t(levels[level][ch]);
    };
    Texture2D* readable = Make<Texture2D>();
    Texture2D* kept = Make<Texture2D>();
    makeChain(readable);
    makeChain(kept);
    // Both textures go up while the limit is still 0, so their GL level 0 starts as the red 4 x 4
    // level.
    readable->Apply(false, false);
    kept->Apply(false, true);
    EXPECT_FALSE(kept->IsReadable());
    EXPECT_EQ(kept->GetRawImageData(), nullptr) << "a texture no longer readable gives its pixels up";
    EXPECT_EQ(kept->GetCompleteImageSize(), 0);

    // The procedural materials are reloaded after the textures, with the same flags.
    static std::vector<std::pair<bool, bool>> s_ProceduralReloads;
    // The list is static so that the lambda can reach it without a capture. Static storage also
    // lasts between runs in one process, hence the clear.
    s_ProceduralReloads.clear();
    Texture::SetProceduralMaterialReload([](bool unload, bool upload) { s_ProceduralReloads.emplace_back(unload, upload); });
    // Going from 0 to 1 reloads the textures and records {true, true}. The second call sets the
    // limit it already has and adds nothing. The direct reload after it records {false, true}, so
    // exactly two entries are expected.
    Texture::SetMasterTextureLimit(1, true);
    Texture::SetMasterTextureLimit(1, true);
    Texture::ReloadAllTextures(false, true, false);
    // The callback is global and has to be taken out again before later tests reload textures.
    Texture::SetProceduralMaterialReload(nullptr);
    EXPECT_EQ(s_ProceduralReloads, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}}));
    // GL level 0 of the readable texture is now source level 1 (2 x 2, green).
    const std::vector<uint8_t> top = ReadAttached(NameOf(readable->GetTextureID()), GL_TEXTURE_2D, 0, 2, 2);
    // Had the old level 0 stayed in place, this would be red.
    EXPECT_EQ((Rgba{top[0], top[1], top[2], top[3]}), levels[1]);
    // The kept one is untouched: still the red 4 x 4 level 0.
    const std::vector<uint8_t> keptTop = ReadAttached(NameOf(kept->GetTextureID()), GL_TEXTURE_2D, 0, 4, 4);
    // Bytes 60 to 63 are pixel 15, the far corner of a 4 x 4 image, so the read also shows that
    // the level still has its full size. With no pixels in memory this texture could not be built
    // again from another base level.
    EXPECT_EQ((Rgba{keptTop[60], keptTop[61], keptTop[62], keptTop[63]}), levels[0]);
    // A forced unload does take it off.
    kept->UnloadFromGfxDevice(true);
    EXPECT_EQ(kept->GetNativeTexturePtr(), 0u);
}

// The textures module serves the quality settings: a level's texture quality is the master
// texture limit (textures go back on the device from the new base level) and its anisotropic
// mode the textures' filtering mode.
TEST_F(TextureDeviceTest, ChangingTheQualityLevelsTextureLimitReuploadsTextures)
{
    // The filtering mode is static and TearDown does not reset it, so it is kept here and put back
    // at the end.
    const int savedAniso = Texture::GetAnisotropicFiltering();
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, kTextureInitMipMap, 1));
    const Rgba levels[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    uint8_t* p = texture->GetRawImageData();
    for (int level = 0, size = 4; level < 3; ++level, size /= 2)
        for (int i = 0; i < size * size; ++i, p += 4)
            for (int ch = 0; ch < 4; ++ch)
                p[ch] = uint8_t(levels[level][ch]);
    texture->Apply(false, false);

    QualitySettings* settings = CreateObjectFromCode<QualitySettings>();
    m_Objects.push_back(settings);
    settings->Reset();
    // Levels 0 and 1 are indexed directly below, so a shorter list has to stop the test first.
    ASSERT_GE(settings->GetLevelCount(), 2);
    settings->m_QualitySettings[0].textureQuality = 0;
    settings->m_QualitySettings[0].anisotropicTextures = kAnisoDisable;
    settings->m_QualitySettings[1].textureQuality = 1;
    settings->m_QualitySettings[1].anisotropicTextures = kAnisoForceEnable;
    // Returns the first texel of GL level 0. The size passed must be the one that level has at the
    // moment: 4 while the limit is 0, and 2 while it is 1.
    auto topLevel = [&](int size) {
        const std::vector<uint8_t> pixels = ReadAttached(NameOf(texture->GetTextureID()), GL_TEXTURE_2D, 0, size, size);
        return Rgba{pixels[0], pixels[1], pixels[2], pixels[3]};
    };

    // Sets limit and filtering mode through the services of the quality settings; the test never
    // calls the texture setters for them itself.
    settings->SetCurrentLevel(0, false);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 0);
    EXPECT_EQ(Texture::GetAnisotropicFiltering(), kAnisoDisable);
    EXPECT_EQ(topLevel(4), levels[0]);

    settings->SetCurrentLevel(1, false);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    EXPECT_EQ(Texture::GetAnisotropicFiltering(), kAnisoForceEnable);
    EXPECT_EQ(topLevel(2), levels[1]) << "GL level 0 is now the 2 x 2 source level";

    settings->SetCurrentLevel(0, false);
    // Coming back to 4 x 4 red shows that the lower level dropped nothing for good: the readable
    // texture still has its full chain in memory to upload from.
    EXPECT_EQ(topLevel(4), levels[0]);
    Texture::SetAnisotropicFiltering(savedAniso, true);
}

// Needs no device, as it just looks at the table of callbacks, so it does without the fixture.
TEST(TextureQualityServices, InstallingKeepsTheOtherServices)
{
    // A copy, not a reference, because the table is about to be replaced and has to be restored at
    // the end.
    const QualitySettingsServices saved = GetQualitySettingsServices();
    QualitySettingsServices others;
    // A marker callback from elsewhere. Installing the texture callbacks has to fill in its own
    // entries and leave this one alone, which comparing the pointer afterwards shows.
    others.setLODBiasAndMaximumLevel = [](float, int) { return true; };
    SetQualitySettingsServices(others);
    InstallTextureQualityServices();
    const QualitySettingsServices& now = GetQualitySettingsServices();
    EXPECT_EQ(now.setLODBiasAndMaximumLevel, others.setLODBiasAndMaximumLevel);
    EXPECT_NE(now.setMasterTextureLimit, nullptr);
    EXPECT_NE(now.setAnisotropicFilteringMode, nullptr);
    SetQualitySettingsServices(saved);
}

TEST_F(TextureDeviceTest, SamplingSettingsReachTheTextureObject)
{
    // The cases fix these rules: nearest filtering takes anisotropy 1 whatever is asked for, a
    // setting of 0 is raised to 1, forced mode turns 1 into 9, and the disabled mode turns 12 into
    // 1. Without mip levels trilinear falls back to GL_LINEAR, since a mipmap filter would leave
    // the texture incomplete.
    struct Case
    {
        int filter;
        bool mipMap;
        int aniso;
        int anisoMode;
        GLint minFilter;
        GLint magFilter;
        float anisotropy;
    } cases[] = {
        {kTexFilterNearest, false, 8, kAnisoEnable, GL_NEAREST, GL_NEAREST, 1.0f},
        {kTexFilterTrilinear, false, 4, kAnisoEnable, GL_LINEAR, GL_LINEAR, 4.0f},
        {kTexFilterTrilinear, true, 0, kAnisoEnable, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 1.0f},
        {kTexFilterBilinear, true, 1, kAnisoForceEnable, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, 9.0f},
        {kTexFilterBilinear, false, 12, kAnisoDisable, GL_LINEAR, GL_LINEAR, 1.0f},
    };
    for (const Case& c : cases)
    {
        // The mode is set before the upload, so it is already in force when the sampling
        // parameters are worked out.
        Texture::SetAnisotropicFiltering(c.anisoMode, false);
        Texture2D* texture = Make<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, c.mipMap ? kTextureInitMipMap : 0, 1));
        texture->GetSettingsForEdit().m_FilterMode = c.filter;
        texture->GetSettingsForEdit().m_Aniso = c.aniso;
        texture->SetWrapMode(kTexWrapClamp);
        texture->Apply(false, false);
        // Binds behind the device's back to query the parameters, which is why the loop ends with
        // InvalidateState.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, NameOf(texture->GetTextureID()));
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, c.minFilter) << c.filter << " " << c.mipMap;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, c.magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
        GLfloat anisotropy = 0;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        EXPECT_FLOAT_EQ(anisotropy, c.anisotropy) << c.filter << " aniso " << c.aniso << " mode " << c.anisoMode;
        m_Device->InvalidateState();
    }
    // Puts the static mode back, as the last case left filtering disabled for whatever runs next.
    Texture::SetAnisotropicFiltering(kAnisoEnable, false);
}

TEST_F(TextureDeviceTest, CubemapUploadsSixFacesClampedAndVolumeTexturesStayOffThisDevice)
{
    Cubemap* cube = Make<Cubemap>();
    ASSERT_TRUE(cube->InitCubemap(2, 2, kTexFormatRGBA32, 0));
    const Rgba faces[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                           {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
    // Each face has storage of its own, reached by its index, and gets one solid colour so that
    // swapped faces would be noticed.
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < 4; ++i)
            for (int ch = 0; ch < 4; ++ch)
                cube->GetRawImageData(face)[i * 4 + ch] = uint8_t(faces[face][ch]);
    // Asks for repeat on purpose: the upload has to change the setting itself to clamp, not just
    // what GL is told.
    cube->SetWrapMode(kTexWrapRepeat);
    cube->Apply(false, false);
    EXPECT_TRUE(cube->IsUploaded());
    EXPECT_EQ(cube->GetSettings().m_WrapMode, kTexWrapClamp);
    for (int face = 0; face < 6; ++face)
    {
        // The six cube map targets are consecutive constants from POSITIVE_X on, so adding the
        // face index selects the face in GL's order: +X, -X, +Y, -Y, +Z, -Z.
        const std::vector<uint8_t> read =
            ReadAttached(NameOf(cube->GetTextureID()), GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, 2, 2);
        // Bytes 12 to 15 are the last of the four texels, so a face that was filled only in part
        // would fail.
        EXPECT_EQ((Rgba{read[12], read[13], read[14], read[15]}), faces[face]) << "face " << face;
    }

    Texture3D* volume = Make<Texture3D>();
    ASSERT_TRUE(volume->InitTexture3D(2, 2, 2, kTexFormatRGBA32, false));
    LogCapture log;
    // Leaves the texture as it is: no upload, no log message about volumes, and its data still in
    // memory.
    volume->Apply(false);
    EXPECT_FALSE(volume->IsUploaded());
    EXPECT_NE(volume->GetImageData(), nullptr);
    EXPECT_EQ(volume->GetNativeTexturePtr(), 0u);
    EXPECT_FALSE(log.Contains("Volume textures are not supported"));
}

TEST_F(TextureDeviceTest, APackedAtlasIsUploadedWhenAppliedAndLetsGoOfItsPixelsWhenNoLongerReadable)
{
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    // Uses EXPECT because the lambda returns a value and ASSERT needs one returning void.
    auto solid = [&](const uint8_t (&rgba)[4]) {
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
        for (int i = 0; i < 16; ++i)
            std::memcpy(texture->GetRawImageData() + 4 * i, rgba, 4);
        return texture;
    };
    Texture2D* left = solid(red);
    Texture2D* right = solid(blue);
    // Both rounds pack the same two sources, so packing must leave their pixels readable.
    for (bool noLongerReadable : {false, true})
    {
        SCOPED_TRACE(noLongerReadable ? "no longer readable" : "readable");
        Texture2D* atlas = Make<Texture2D>();
        // The 1 x 1 start size does not matter for long: packing gives the atlas its final size,
        // which is why width and height are read after the call.
        ASSERT_TRUE(atlas->InitTexture(1, 1, kTexFormatRGBA32, 0, 1));
        std::vector<Rectf> rects;
        ASSERT_TRUE(PackTexturesIntoAtlas(*atlas, 64, {left, right}, rects, 0, true, noLongerReadable));
        ASSERT_NE(NameOf(atlas->GetTextureID()), 0u) << "on the device once packed";
        const int width = atlas->GetDataWidth(), height = atlas->GetDataHeight();
        const std::vector<uint8_t> drawn = Draw(atlas->GetTextureID(), width, height);
        for (size_t i = 0; i < rects.size(); ++i)
        {
            // The rectangles are fractions of the atlas, scaled here to pixels. Adding 1 steps off
            // the border into the image: a rectangle at x = 0.5 in an atlas 8 wide is sampled at
            // column 5.
            const int x = int(rects[i].x * float(width)) + 1, y = int(rects[i].y * float(height)) + 1;
            const uint8_t* p = &drawn[4 * (size_t(y) * size_t(width) + size_t(x))];
            const uint8_t* expected = i == 0 ? red : blue;
            EXPECT_EQ((std::vector<uint8_t>(p, p + 4)), (std::vector<uint8_t>(expected, expected + 4))) << "texture " << i;
        }
        EXPECT_EQ(atlas->GetRawImageData() == nullptr, noLongerReadable) << "pixels kept only while readable";
    }
}

TEST_F(TextureDeviceTest, DestroyingATextureDeletesItsDeviceTextureAndRegistryEntry)
{
    // Made with NewTexture because the test destroys it below; registering it in m_Objects would
    // make TearDown destroy it again.
    Texture2D* texture = NewTexture<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
    texture->Apply(false, false);
    // ID and GL name are copied out now, since the object cannot be asked once it is destroyed.
    const TextureID id = texture->GetTextureID();
    const GLuint name = NameOf(id);
    ASSERT_NE(name, 0u);
    DestroyObjectNow(texture);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(NameOf(id), 0u);
    EXPECT_EQ(Texture::FindTextureByID(id), nullptr);
}

TEST_F(TextureDeviceTest, ReadPixelsCopiesTheRenderTargetIntoTheTexture)
{
    // Bottom-left red, bottom-right green, top-left blue, top-right white.
    const Rgba quadrants[4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 64}, {255, 255, 255, 255}};
    PaintDisplayQuadrants(quadrants);
    // Reading the display outside a frame logs a message, and the cases below require an empty
    // log.
    m_Device->BeginFrame();

    // Traced for the negative x: columns -2 to 3 shrink to display columns 0 to 3, so texture
    // column 3 is the last one written. For the flipped pair the rectangle covers display rows 4
    // to 11. Row 11 is blue and lands in texture row 0, and row 4 is red and lands in row 7.
    struct Case
    {
        int format;
        int x, y, width, height, destX, destY;
        bool flip;
        // Expected at texture pixel (px, py) of an 8 x 8 texture first filled with 205.
        int px, py;
        Rgba expected;
    } cases[] = {
        // Whole bottom-left quadrant into ARGB32 at the origin.
        {kTexFormatARGB32, 0, 0, 8, 8, 0, 0, false, 7, 7, {255, 0, 0, 255}},
        // RGB24 reads opaque; a rectangle over the right edge is clipped.
        {kTexFormatRGB24, 8, 0, 8, 8, 4, 0, false, 7, 3, {0, 255, 0, 255}},
        // Negative x shortens the rectangle: display column 0 lands at texture column 0.
        {kTexFormatARGB32, -2, 8, 6, 6, 0, 0, false, 3, 0, {0, 0, 255, 64}},
        // Alpha8 on this device keeps the alpha.
        {kTexFormatAlpha8, 8, 0, 2, 2, 0, 0, false, 1, 1, {255, 255, 255, 128}},
        // Flipped: the row read from the top of the rectangle lands at the bottom.
        {kTexFormatARGB32, 0, 4, 4, 8, 0, 0, true, 0, 0, {0, 0, 255, 64}},
        {kTexFormatARGB32, 0, 4, 4, 8, 0, 0, true, 0, 7, {255, 0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = Make<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(8, 8, c.format, 0, 1));
        LogCapture log;
        // The first argument is the image index and the last two are flip and one more flag that
        // stays false here. The pixels land in the texture's memory, so GetPixel can check them
        // with no upload.
        ASSERT_TRUE(texture->ReadPixels(0, c.x, c.y, c.width, c.height, c.destX, c.destY, c.flip, false)) << c.format;
        EXPECT_EQ(log.Text(), "");
        const ColorRGBAf colour = texture->GetPixel(0, c.px, c.py);
        // Adding 0.5 before the cast rounds to the nearest integer; plain truncation could turn a
        // stored 128 into 127 after the trip through floats.
        const Rgba got{int(colour.r * 255 + 0.5f), int(colour.g * 255 + 0.5f), int(colour.b * 255 + 0.5f),
                       int(colour.a * 255 + 0.5f)};
        EXPECT_EQ(got, c.expected) << "format " << c.format << " at " << c.px << "," << c.py;
    }
    // Outside the rectangle read, the texture keeps its bytes.
    Texture2D* partial = Make<Texture2D>();
    // A freshly initialised texture is filled with the byte 205, which marks what the read did not
    // touch.
    ASSERT_TRUE(partial->InitTexture(8, 8, kTexFormatARGB32, 0, 1));
    ASSERT_TRUE(partial->ReadPixels(0, 0, 0, 2, 2, 0, 0, false, false));
    // Byte 72 belongs to pixel (2, 2), the first one diagonally outside the 2 x 2 corner that was
    // read.
    EXPECT_EQ(partial->GetRawImageData()[4 * (8 * 2 + 2)], 205);
    m_Device->EndFrame();
}

TEST_F(TextureDeviceTest, ReadPixelsRefusesBadArgumentsWithItsMessages)
{
    Texture2D* argb = Make<Texture2D>();
    ASSERT_TRUE(argb->InitTexture(4, 4, kTexFormatARGB32, 0, 1));
    Texture2D* rgba = Make<Texture2D>();
    ASSERT_TRUE(rgba->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    // Valid destinations in a 4 x 4 texture run from 0 to 3, so 4 and -1 are both refused. A
    // texture with one image has index 0 alone, which is why the message gives the range as 0 - 0.
    struct Case
    {
        Texture2D* texture;
        int image, width, height, destX, destY;
        const char* message;
    } cases[] = {
        {argb, 0, 2, 2, 4, 0, "Trying to read pixels out of bounds"},
        {argb, 0, 2, 2, 0, -1, "Trying to read pixels out of bounds"},
        {argb, 0, -1, 2, 0, 0, "Negative read pixels rectangle width|height"},
        {argb, 1, 2, 2, 0, 0, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
        {rgba, 0, 2, 2, 0, 0, "Unsupported image format - the texture needs to be ARGB32 or RGB24"},
    };
    // Opens a frame so that the cases are refused for their arguments, without the message about
    // reading outside a frame.
    m_Device->BeginFrame();
    for (const Case& c : cases)
    {
        LogCapture log;
        // Both textures are 4 x 4 with 4 bytes per pixel, so 64 bytes cover the whole image. The
        // copy shows that a refused call has written nothing.
        std::vector<uint8_t> before(c.texture->GetRawImageData(), c.texture->GetRawImageData() + 64);
        EXPECT_FALSE(c.texture->ReadPixels(c.image, 0, 0, c.width, c.height, c.destX, c.destY, false, false));
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_EQ(std::vector<uint8_t>(c.texture->GetRawImageData(), c.texture->GetRawImageData() + 64), before);
    }
    m_Device->EndFrame();
    // Outside a frame from the display: said, and read anyway.
    LogCapture log;
    EXPECT_TRUE(argb->ReadPixels(0, 0, 0, 2, 2, 0, 0, false, false));
    EXPECT_TRUE(log.Contains("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame."));
}

TEST_F(TextureDeviceTest, ReadPixelsReadsTheActiveRenderSurface)
{
    // Builds the render surface straight on the device, without a RenderTexture, so ReadPixels has
    // to go by what the device has as its target.
    const TextureID target = m_Device->CreateTextureID();
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(target, 4, 4, 1, kTexDim2D, 0, 0);
    ASSERT_TRUE(color.IsValid());
    m_Device->SetRenderTarget(color, RenderSurfaceHandle());
    const float green[4] = {0, 1, 0, 1};
    m_Device->Clear(kClearColor, green, 1.0f, 0);
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGB24, 0, 1));
    LogCapture log;
    // Not inside a frame, but a render surface is the target: nothing to say.
    ASSERT_TRUE(texture->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false));
    EXPECT_FALSE(log.Contains("while not inside drawing frame"));
    // RGB24 stores red, green and blue in that order, so bytes 0 and 1 of the first pixel are red
    // and green.
    EXPECT_EQ(texture->GetRawImageData()[0], 0);
    EXPECT_EQ(texture->GetRawImageData()[1], 255);
    // The display becomes the target again before the surface is destroyed, so the device is not
    // left pointing at a surface that is gone.
    m_Device->SetRenderTarget(m_Device->GetBackBufferColorSurface(), m_Device->GetBackBufferDepthSurface());
    m_Device->DestroyRenderSurface(color);
}

TEST_F(TextureDeviceTest, ReadPixelsFromTheDisplayIsRelativeToTheScreenAreaBeingDrawn)
{
    // Bottom-left red, bottom-right green, top-left blue, top-right white.
    const Rgba quadrants[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    PaintDisplayQuadrants(quadrants);
    m_Device->BeginFrame();
    // The window's origin is added to x and y before the read. With the window at (8, 0) and a
    // read at (1, 1) the first pixel comes from display (9, 1), in the green quadrant. With x = -1
    // the clipped read begins at column 0 and row 9, which is blue.
    struct Case
    {
        Rectf window;
        int x, y;
        Rgba expected;
    } cases[] = {
        {{0, 0, 16, 16}, 1, 1, {255, 0, 0, 255}},
        {{8, 0, 8, 16}, 1, 1, {0, 255, 0, 255}},
        {{8, 8, 8, 8}, 1, 1, {255, 255, 255, 255}},
        // The origin is added as a float and truncated: 7.5 + 1 reads column 8.
        {{7.5f, 8, 8, 8}, 1, 0, {255, 255, 255, 255}},
        // An origin taking the rectangle below zero clips it there.
        {{0, 0, 16, 16}, -1, 9, {0, 0, 255, 255}},
    };
    // Static so that the lambda can return it without a capture. The provider is installed once
    // and the loop changes the value it hands back.
    static Rectf s_Window;
    RenderTexture::SetWindowRectProvider([] { return s_Window; });
    for (const Case& c : cases)
    {
        s_Window = c.window;
        Texture2D* texture = Make<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatARGB32, 0, 1));
        ASSERT_TRUE(texture->ReadPixels(0, c.x, c.y, 2, 2, 0, 0, false, false));
        const ColorRGBAf colour = texture->GetPixel(0, 0, 0);
        EXPECT_EQ((Rgba{int(colour.r * 255 + 0.5f), int(colour.g * 255 + 0.5f), int(colour.b * 255 + 0.5f),
                        int(colour.a * 255 + 0.5f)}),
                  c.expected)
            << c.window.x << "," << c.window.y << " + " << c.x << "," << c.y;
    }
    m_Device->EndFrame();

    // Reading a render texture ignores the screen area.
    s_Window = Rectf{8, 8, 8, 8};
    // The window set just above starts at (8, 8), outside this 4 x 4 target. If its origin were
    // added here too, the read would miss the target.
    RenderTexture* target = NewTexture<RenderTexture>();
    m_Objects.push_back(target);
    target->SetWidth(4);
    target->SetHeight(4);
    ASSERT_TRUE(target->Create());
    ASSERT_TRUE(RenderTexture::SetActive(target));
    const float blue[4] = {0, 0, 1, 1};
    m_Device->Clear(kClearColor, blue, 1.0f, 0);
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatARGB32, 0, 1));
    ASSERT_TRUE(texture->ReadPixels(0, 0, 0, 2, 2, 0, 0, false, false));
    EXPECT_EQ(texture->GetPixel(0, 1, 1).b, 1.0f);
    // Target and provider are global. They are reset here so that TearDown does not destroy the
    // render texture while it is active and no later read sees this window.
    RenderTexture::SetActive(nullptr);
    RenderTexture::SetWindowRectProvider(nullptr);
}

// Records at each upload whether the upload queue's lock was held against other threads (what
// the loading thread would wait for).
class UploadProbeTexture : public Texture2D
{
public:
    UploadProbeTexture(MemLabelId label, int mode) : Texture2D(label, mode) {}
    // Notes the state of the lock first and then does the normal upload, so the texture behaves
    // like any other on the device.
    void UploadTexture(bool dontUseSubImage) override
    {
        bool locked = false;
        // The question is whether some other thread holds the lock, so it has to be put from a
        // different thread than the uploading one. Joining at once makes the answer describe this
        // very upload and keeps the reference to the local valid.
        std::thread([&locked] { locked = Texture2D::IsUploadQueueLockedByAnotherThread(); }).join();
        lockedDuringUpload.push_back(locked);
        Texture2D::UploadTexture(dontUseSubImage);
    }
    // Gains one entry per upload, so its length also tells how often the texture was uploaded.
    std::vector<bool> lockedDuringUpload;

protected:
    // Not public, so a plain delete from outside does not compile and the object has to go through
    // DestroyObjectNow.
    ~UploadProbeTexture() override = default;
};

TEST_F(TextureDeviceTest, TexturesQueuedByAnotherThreadAreUploadedHoldingTheQueueForBatchesOver512KB)
{
    // The limit is 512 * 1024 = 524288 bytes for the batch as a whole. 250 x 300 at 4 bytes is
    // 300000, below it alone but 600000 for two. 256 x 512 is exactly 524288 and still counts as
    // small; a 1 x 1 texture adds 4 bytes and takes the batch over.
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> sizes; // RGBA32 width x height
        bool locked;
    } cases[] = {
        {"two of 300000 bytes", {{250, 300}, {250, 300}}, true},
        {"one of 300000 bytes", {{250, 300}}, false},
        {"exactly 524288 bytes", {{256, 512}}, false},
        {"524288 bytes and one more pixel", {{256, 512}, {1, 1}}, true},
    };
    for (const Case& c : cases)
    {
        std::vector<UploadProbeTexture*> textures;
        for (auto [width, height] : c.sizes)
        {
            UploadProbeTexture* texture = Make<UploadProbeTexture>();
            ASSERT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1));
            textures.push_back(texture);
        }
        // The loading thread's side.
        std::thread([&textures] {
            // Queuing makes no upload, as the checks after the join show: the textures are counted
            // but not yet on the device.
            for (UploadProbeTexture* texture : textures)
                Texture2D::QueueForUpload(*texture);
        }).join();
        EXPECT_EQ(Texture2D::GetQueuedUploadCount(), textures.size()) << c.what;
        for (UploadProbeTexture* texture : textures)
            EXPECT_FALSE(texture->IsUploaded()) << c.what;

        // Runs on the thread that has the GL context, which the queuing thread does not.
        Texture2D::UploadQueuedTextures();
        EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 0u) << c.what;
        for (UploadProbeTexture* texture : textures)
        {
            EXPECT_TRUE(texture->IsUploaded()) << c.what;
            // Comparing with a vector of one element checks two things: the texture was uploaded
            // exactly once, and the lock was or was not held at that moment. In a large batch this
            // applies to each texture, including the 1 x 1 one.
            EXPECT_EQ(texture->lockedDuringUpload, std::vector<bool>{c.locked}) << c.what;
        }
        EXPECT_FALSE(Texture2D::IsUploadQueueLockedByAnotherThread());
    }
}

TEST_F(TextureDeviceTest, QueuedTexturesWithoutPixelsAreSkippedAndDestroyedOnesLeaveTheQueue)
{
    // Uploaded and no longer readable: its pixels are gone, there is nothing to upload again.
    UploadProbeTexture* uploaded = Make<UploadProbeTexture>();
    ASSERT_TRUE(uploaded->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    // Uploads and gives up the pixels. This adds an entry to lockedDuringUpload as well, so the
    // list is cleared before the part that matters.
    uploaded->Apply(false, true);
    ASSERT_EQ(uploaded->GetRawImageData(), nullptr);
    uploaded->lockedDuringUpload.clear();
    // Destroyed by the test while it is still queued, so it is not registered with the fixture.
    Texture2D* destroyed = NewTexture<Texture2D>();
    ASSERT_TRUE(destroyed->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    // The loading thread's slot after reading an object.
    uploaded->AwakeAfterLoadThreaded();
    destroyed->AwakeAfterLoadThreaded();
    EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 2u);
    // Destruction has to take the texture out of the queue, or the upload below would follow a
    // pointer to a dead object.
    DestroyObjectNow(destroyed);
    EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 1u);
    LogCapture log;
    Texture2D::UploadQueuedTextures();
    EXPECT_EQ(log.Text(), "");
    // Empty means that the texture was dropped from the queue without an upload, and the log above
    // shows it happened silently.
    EXPECT_TRUE(uploaded->lockedDuringUpload.empty());
    EXPECT_EQ(Texture2D::GetQueuedUploadCount(), 0u);
}

TEST_F(TextureDeviceTest, ATextureStandingForANativeTextureDrawsItAndNeverDeletesIt)
{
    // A GL texture made outside the engine: red, then green.
    GLuint native = 0;
    glGenTextures(1, &native);
    glBindTexture(GL_TEXTURE_2D, native);
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Unbound again, and the device told to forget its cached bindings, because these calls went
    // to GL directly.
    glBindTexture(GL_TEXTURE_2D, 0);
    m_Device->InvalidateState();
    const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
    // Draws at 2 x 1 and returns the two pixels, so one comparison tells the native texture (red,
    // green) from the engine's own (blue, blue).
    const auto drawnPair = [this](Texture2D& texture) {
        const std::vector<uint8_t> drawn = Draw(texture.GetTextureID(), 2, 1);
        return std::pair{Rgba{drawn[0], drawn[1], drawn[2], drawn[3]}, Rgba{drawn[4], drawn[5], drawn[6], drawn[7]}};
    };
    const auto fillBlue = [](Texture2D& texture) {
        for (int i = 0; i < 2; ++i)
        {
            uint8_t* pixel = texture.GetRawImageData() + i * 4;
            pixel[0] = pixel[1] = 0;
            pixel[2] = pixel[3] = 255;
        }
    };

    // Made around it: no storage, the texture ID stands for the native texture.
    Texture2D* wrapper = NewTexture<Texture2D>();
    // The last argument is the GL name to stand for. With it the call allocates no pixels, which
    // the next line checks.
    ASSERT_TRUE(wrapper->InitTexture(2, 1, kTexFormatRGBA32, 0, 1, native));
    EXPECT_EQ(wrapper->GetRawImageData(), nullptr);
    EXPECT_EQ(wrapper->GetNativeTextureID(), int(native));
    EXPECT_EQ(drawnPair(*wrapper), std::pair(kRed, kGreen));
    {
        // Textures unloaded and uploaded again (a context rebuild, a new texture limit) leave it
        // as it is, and there is nothing to upload.
        LogCapture log;
        // Unloads and uploads in one go. An ordinary texture would lose its GL name here, while
        // the ID of this one must still lead to the native name.
        Texture::ReloadAllTextures(true, true, false);
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(NameOf(wrapper->GetTextureID()), native);
    }

    // A texture of the engine's switched over to it: its own GL texture goes.
    Texture2D* own = Make<Texture2D>();
    ASSERT_TRUE(own->InitTexture(2, 1, kTexFormatRGBA32, 0, 1));
    fillBlue(*own);
    own->Apply(false, false);
    // Kept from before the switch, since the ID leads to the native texture afterwards and the old
    // name could not be looked up.
    const GLuint ownName = NameOf(own->GetTextureID());
    ASSERT_NE(ownName, 0u);
    own->UpdateExternalTexture(native);
    EXPECT_FALSE(glIsTexture(ownName));
    EXPECT_EQ(drawnPair(*own), std::pair(kRed, kGreen));

    // Given pixels of its own again, it uploads into a texture of its own, not into the native one.
    ASSERT_TRUE(own->InitTexture(2, 1, kTexFormatRGBA32, 0, 1));
    fillBlue(*own);
    own->Apply(false, false);
    // If the ID still stood for the native texture, the blue pixels would be written into it and
    // the wrapper, drawn below, would show blue as well.
    EXPECT_NE(NameOf(own->GetTextureID()), native);
    EXPECT_EQ(drawnPair(*own), std::pair(kBlue, kBlue));
    EXPECT_EQ(drawnPair(*wrapper), std::pair(kRed, kGreen));

    // A texture the device holds scaled and padded draws the native texture once switched:
    // the padded copy goes too.
    g_DeviceCaps.npotSupport = 0;
    Texture2D* padded = Make<Texture2D>();
    ASSERT_TRUE(padded->InitTexture(3, 1, kTexFormatRGBA32, 0, 1));
    // With a width of 3 and no support for such sizes, the device now holds a scaled and a padded
    // texture for this object.
    padded->Apply(false, false);
    ASSERT_TRUE(padded->IsUnscaledUploaded());
    padded->UpdateExternalTexture(native);
    EXPECT_FALSE(padded->IsUnscaledUploaded());
    // While the padded copy was counted as present, the active ID would lead to it and the native
    // texture would not be drawn.
    EXPECT_EQ(padded->GetActiveTextureID(), padded->GetTextureID());
    g_DeviceCaps = m_SavedCaps;

    // Destroying the texture that stood for it leaves the native texture to its owner.
    const TextureID wrapperID = wrapper->GetTextureID();
    DestroyObjectNow(wrapper);
    // The registry entry of the ID goes, but the GL object must survive, because whoever made it
    // deletes it. Here that is the test, just below.
    EXPECT_TRUE(glIsTexture(native));
    EXPECT_EQ(NameOf(wrapperID), 0u);
    glDeleteTextures(1, &native);
    m_Device->InvalidateState();
}

TEST_F(TextureDeviceTest, BuiltinTexturesAreUploadedAndPublishedUnderTheirNames)
{
    // Starts from no builtin textures, whatever had set them up before, so the ones checked are
    // those made with this device's options.
    CleanupBuiltinTextures();
    InitializeBuiltinTextures(GetBuiltinTextureOptionsForDevice());
    // A reference into the device's live table, not a copy: the last check reads it again after
    // the cleanup and must see the entries emptied.
    const BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    struct Case
    {
        const char* name;
        Texture* texture;
        // The colour expected from a 1 x 1 draw. A first component of -1 means that the drawn
        // colour is not checked, as for the ramp and the random rotations.
        Rgba drawn;
    } cases[] = {
        {"white", GetBuiltinWhiteTexture(), {255, 255, 255, 255}},
        {"black", GetBuiltinBlackTexture(), {0, 0, 0, 0}},
        {"lightmap", GetBuiltinBlackTexture(), {0, 0, 0, 0}},
        {"red", GetBuiltinRedTexture(), {255, 0, 0, 0}},
        {"grey", GetBuiltinGreyTexture(), {127, 127, 127, 127}},
        {"gray", GetBuiltinGreyTexture(), {127, 127, 127, 127}},
        {"bump", GetBuiltinNormalTexture(), {127, 127, 255, 127}},
        {"greyscaleRamp", GetBuiltinGreyscaleRampTexture(), {-1, -1, -1, -1}},
        {"vorta_RandomRotation16", GetBuiltinRandomRotationTexture(), {-1, -1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.texture, nullptr) << c.name;
        int index = -1;
        ASSERT_TRUE(IsBuiltinTextureParam(c.name, index));
        EXPECT_EQ(values.textures[index].textureID, c.texture->GetTextureID()) << c.name;
        EXPECT_EQ(values.textures[index].dimension, 2) << c.name;
        int vector = -1;
        ASSERT_TRUE(IsBuiltinVectorParam((std::string(c.name) + "_TexelSize").c_str(), vector));
        // The vector that belongs to a texture name holds 1 / width in x, the width in z and the
        // height in w, taken from the size on the device.
        EXPECT_FLOAT_EQ(values.vectors[vector].x, 1.0f / float(c.texture->GetGLWidth())) << c.name;
        EXPECT_FLOAT_EQ(values.vectors[vector].z, float(c.texture->GetGLWidth())) << c.name;
        EXPECT_FLOAT_EQ(values.vectors[vector].w, float(c.texture->GetGLHeight())) << c.name;
        const std::vector<uint8_t> drawn = Draw(c.texture->GetTextureID(), 1, 1);
        if (c.drawn[0] >= 0)
        {
            EXPECT_EQ((Rgba{drawn[0], drawn[1], drawn[2], drawn[3]}), c.drawn) << c.name;
        }
    }
    // No volume textures on this device: the dither mask entry is empty and dimension 3 has no default.
    int dither = -1;
    ASSERT_TRUE(IsBuiltinTextureParam("_DitherMaskLOD", dither));
    EXPECT_EQ(values.textures[dither].textureID, 0);
    EXPECT_EQ(GetDefaultTextureIDForDimension(3), 0);
    EXPECT_EQ(GetDefaultTextureIDForDimension(5), GetBuiltinDefaultTexture2D()->GetTextureID());
    EXPECT_EQ(GetBuiltinBlackTextureID(), GetBuiltinBlackTexture()->GetTextureID());
    // The default cube map is on the device, clamped.
    Cubemap* cube = GetBuiltinDefaultCubemap();
    EXPECT_TRUE(cube->IsUploaded());
    const std::vector<uint8_t> face = ReadAttached(NameOf(cube->GetTextureID()), GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, 1, 1);
    // Checked on -Z, the last of the six faces in GL's order.
    EXPECT_EQ((Rgba{face[0], face[1], face[2], face[3]}), (Rgba{128, 128, 128, 128}));
    // The spot cookie (Alpha8, 64 x 64 drawn at 16 x 16) is nearly opaque at the centre and
    // transparent in the corners.
    const std::vector<uint8_t> cookie = Draw(GetBuiltinSpotCookieTexture()->GetTextureID(), 16, 16);
    // Index (8 * 16 + 8) * 4 + 3 is the alpha of pixel (8, 8), next to the centre of the 16 x 16
    // image. Byte 3 below is the alpha of pixel 0, the bottom-left corner.
    EXPECT_GT(cookie[(8 * 16 + 8) * 4 + 3], 245);
    EXPECT_EQ(cookie[3], 0);
    CleanupBuiltinTextures();
    // Once they are gone the names stand for nothing.
    int white = -1;
    // The name itself is still recognised as a builtin parameter; it is the texture ID stored for
    // it that returns to 0.
    ASSERT_TRUE(IsBuiltinTextureParam("white", white));
    EXPECT_EQ(values.textures[white].textureID, 0);
}

// A device closed with its context and a new one opened: a texture uploaded before and one made
// after each get a name of their own in the new context, whichever is uploaded first.
TEST_F(TextureDeviceTest, TexturesOfAClosedDeviceGetNamesOfTheirOwnOnTheNextDevice)
{
    // Makes and uploads a 2 x 2 texture of one colour. The pixels stay in memory, which lets the
    // first texture be uploaded again on the next device.
    const auto solid = [this](const Rgba& colour) {
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
        for (int i = 0; i < 16; ++i)
            texture->GetRawImageData()[i] = uint8_t(colour[i % 4]);
        texture->Apply(false, false);
        return texture;
    };
    const Rgba green{0, 255, 0, 255}, red{255, 0, 0, 255};
    Texture2D* before = solid(green);
    ASSERT_NE(NameOf(before->GetTextureID()), 0u);

    // Closes in the same order as TearDown, device before surface. The texture object stays alive
    // across this with its pixels and its ID.
    DestroyGfxDeviceGLES20();
    m_Surface.reset();
    std::string error;
    m_Surface = HeadlessDisplaySurface::Create(kSize, kSize, &error);
    ASSERT_NE(m_Surface, nullptr) << error;
    {
        LogCapture quiet;
        ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}));
    }
    // The old pointer refers to the closed device, and Draw calls InvalidateState through this
    // member.
    m_Device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());
    // Uploaded before the reload, so it takes a GL name first. A new context hands out names
    // afresh, and the number the older texture had may come up again.
    Texture2D* after = solid(red);
    // What a host does once its new device is open.
    Texture::ReloadAllTextures(false, true, false);

    // If the older texture had kept its name from the closed context, both IDs could lead to one
    // GL texture and one colour would overwrite the other. Drawing both afterwards shows that each
    // has its own pixels.
    EXPECT_NE(NameOf(before->GetTextureID()), NameOf(after->GetTextureID()));
    const std::vector<uint8_t> drawnAfter = Draw(after->GetTextureID(), 2, 2);
    EXPECT_EQ((Rgba{drawnAfter[0], drawnAfter[1], drawnAfter[2], drawnAfter[3]}), red);
    const std::vector<uint8_t> drawnBefore = Draw(before->GetTextureID(), 2, 2);
    EXPECT_EQ((Rgba{drawnBefore[0], drawnBefore[1], drawnBefore[2], drawnBefore[3]}), green);
}

TEST_F(TextureDeviceTest, AfterAContextLossTexturesAreUploadedAgain)
{
    static std::vector<uint32_t> calls;
    calls.clear();
    // Stands for a hook that was there first. Installing the texture hook must keep calling it,
    // and installing that hook twice must not chain it twice, so one reset has to leave exactly
    // one entry in calls.
    SetReloadGfxResourcesHook([](uint32_t flags) { calls.push_back(flags); });
    InstallTextureReloadHook();
    InstallTextureReloadHook();
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
    std::memset(texture->GetRawImageData(), 0, 16);
    // Sets green and alpha in each of the four pixels over the zeroed buffer, which gives opaque
    // green.
    for (int i = 0; i < 4; ++i)
        texture->GetRawImageData()[i * 4 + 1] = 255, texture->GetRawImageData()[i * 4 + 3] = 255;
    texture->Apply(false, false);

    std::string error;
    // The new context knows none of the old GL names. The device is told right after this, and
    // that call leads to the textures being uploaded again from their pixels in memory.
    ASSERT_TRUE(m_Surface->Host().RecreateContext(&error)) << error;
    m_Device->ResetAfterContextLoss();
    EXPECT_TRUE(texture->IsUploaded());
    ASSERT_NE(NameOf(texture->GetTextureID()), 0u);
    const std::vector<uint8_t> drawn = Draw(texture->GetTextureID(), 2, 2);
    EXPECT_EQ((Rgba{drawn[0], drawn[1], drawn[2], drawn[3]}), (Rgba{0, 255, 0, 255}));
    // The hook installed before runs after the textures, once.
    EXPECT_EQ(calls, (std::vector<uint32_t>{kReloadAll}));
    // The hook is global, so it is removed before another test resets a device.
    SetReloadGfxResourcesHook(nullptr);
}
