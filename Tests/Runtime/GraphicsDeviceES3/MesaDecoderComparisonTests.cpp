// The software decoders against the GL driver's own decoding: blocks are uploaded as compressed
// textures, drawn with nearest sampling into an RGBA8 framebuffer and read back.
#include "Runtime/GraphicsDevice/DXTDecoder.h"
#include "Runtime/GraphicsDevice/ETCDecoder.h"
#include "Runtime/GraphicsDevice/TextureDecompression.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Tests/Support/TextureDrawing.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(VORTA_SANITIZE)
// The GL driver keeps blocks of its own until the process ends and unloads its module before
// the leak check runs, so its blocks cannot be told from ours or suppressed by name: this
// program runs without the leak check (the other sanitizer checks stay on).
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

namespace
{
// A surfaceless ES 3 context (ETC2 is native there; S3TC and ETC1 come as extensions).
class HeadlessContext
{
public:
    HeadlessContext()
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return;
        m_Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, nullptr, nullptr))
            return;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
        m_Context = eglCreateContext(m_Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (m_Context == EGL_NO_CONTEXT || !eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context))
            m_Context = EGL_NO_CONTEXT;
    }
    ~HeadlessContext()
    {
        if (m_Display != EGL_NO_DISPLAY)
        {
            eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (m_Context != EGL_NO_CONTEXT)
                eglDestroyContext(m_Display, m_Context);
            eglTerminate(m_Display);
        }
    }
    bool Valid() const { return m_Context != EGL_NO_CONTEXT; }
    bool HasExtension(const char* name) const
    {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return extensions != nullptr && std::strstr(extensions, name) != nullptr;
    }

private:
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
};

// Draws into an RGBA8 texture target of the texture's size.
std::vector<uint8_t> DrawAndRead(GLuint texture, int width, int height)
{
    GLuint target = 0, framebuffer = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    std::vector<uint8_t> pixels = DrawTextureAndRead(texture, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    return pixels;
}

std::vector<uint8_t> DecodeWithGL(GLenum internalFormat, const std::vector<uint8_t>& data, int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GLsizei(data.size()), data.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << std::hex << internalFormat;
    std::vector<uint8_t> pixels = DrawAndRead(texture, width, height);
    glDeleteTextures(1, &texture);
    return pixels;
}

struct Comparison
{
    const char* name;
    const char* extension; // null: core in ES 3
    GLenum glFormat;
    int blockBytes;
    BlockDecoder decoder;
};

// Random blocks, plus blocks that force each mode: in the 8-byte colour block of DXT both colour
// orders, in ETC2 the overflowing differential sums of the T, H and planar modes.
std::vector<uint8_t> TestBlocks(int blockBytes, int blockCount, bool etc2)
{
    std::mt19937 random(20261217);
    std::vector<uint8_t> data(size_t(blockBytes) * blockCount);
    for (uint8_t& b : data)
        b = uint8_t(random());
    const int colour = blockBytes - 8;
    for (int i = 0; i < blockCount; ++i)
    {
        uint8_t* block = data.data() + size_t(i) * blockBytes + colour;
        if (etc2)
        {
            switch (i % 5)
            {
            case 0: // T: red 31 + 3
                block[0] = 0xFB;
                block[3] |= 2;
                break;
            case 1: // H: red in range, green 31 + 3
                block[0] = 0x80;
                block[1] = 0xFB;
                block[3] |= 2;
                break;
            case 2: // planar: blue 31 + 3
                block[0] = 0x80;
                block[1] = 0x80;
                block[2] = 0xFB;
                block[3] |= 2;
                break;
            default:
                break;
            }
        }
        else if (i % 2 == 0)
            std::swap(block[0], block[2]), std::swap(block[1], block[3]);
    }
    return data;
}
} // namespace

TEST(MesaDecoderComparisonTest, SoftwareDecodersMatchTheDriverTexelForTexel)
{
    unsetenv("MESA_GLES_VERSION_OVERRIDE");
    HeadlessContext context;
    ASSERT_TRUE(context.Valid()) << "no surfaceless ES 3 context";
    const Comparison comparisons[] = {
        {"DXT1", "GL_EXT_texture_compression_s3tc", 0x83F0, 8, &DecodeDXT1Block},
        {"DXT1 with alpha", "GL_EXT_texture_compression_s3tc", 0x83F1, 8, &DecodeDXT1AlphaBlock},
        {"DXT3", "GL_EXT_texture_compression_s3tc", 0x83F2, 16, &DecodeDXT3Block},
        {"DXT5", "GL_EXT_texture_compression_s3tc", 0x83F3, 16, &DecodeDXT5Block},
        {"ETC1", "GL_OES_compressed_ETC1_RGB8_texture", 0x8D64, 8, &DecodeETC1Block},
        {"ETC2 RGB", nullptr, GL_COMPRESSED_RGB8_ETC2, 8, &DecodeETC2RGBBlock},
        {"ETC2 RGBA1", nullptr, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 8, &DecodeETC2RGBA1Block},
        {"ETC2 RGBA8", nullptr, GL_COMPRESSED_RGBA8_ETC2_EAC, 16, &DecodeETC2RGBA8Block},
    };
    const int width = 64, height = 40;
    for (const Comparison& c : comparisons)
    {
        ASSERT_TRUE(c.extension == nullptr || context.HasExtension(c.extension)) << c.name;
        const bool etc2 = c.extension == nullptr;
        const std::vector<uint8_t> data = TestBlocks(c.blockBytes, (width / 4) * (height / 4), etc2);
        const std::vector<uint8_t> expected = DecodeWithGL(c.glFormat, data, width, height);
        std::vector<uint8_t> decoded(expected.size());
        ASSERT_TRUE(DecodeBlockImage(c.decoder, c.blockBytes, data.data(), data.size(), width, height, decoded.data()));
        int reported = 0;
        for (size_t i = 0; i < decoded.size() && reported < 4; i += 4)
            if (std::memcmp(&decoded[i], &expected[i], 4) != 0)
            {
                ++reported;
                ADD_FAILURE() << c.name << " texel (" << (i / 4) % width << ", " << (i / 4) / width << "): driver "
                              << int(expected[i]) << " " << int(expected[i + 1]) << " " << int(expected[i + 2]) << " "
                              << int(expected[i + 3]) << ", ours " << int(decoded[i]) << " " << int(decoded[i + 1])
                              << " " << int(decoded[i + 2]) << " " << int(decoded[i + 3]);
            }
    }
}
