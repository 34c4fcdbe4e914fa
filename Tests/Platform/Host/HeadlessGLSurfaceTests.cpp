/*
 * Exercises an offscreen OpenGL ES 2.0 display by drawing into it and asking GL itself what
 * happened. Most tests make a surface, clear its framebuffer to a known colour and compare the
 * pixels read back, so they rely on the right context being current and the right framebuffer
 * being bound. The rest cover resizing, presenting, refused sizes, entry point lookup, context
 * recreation and colour depth.
 */
#include "Platform/Host/HeadlessGLSurface.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A failed creation is reported here with its reason but does not stop the caller, which still
// gets null. Tests that go on to use the surface therefore assert on it first.
std::unique_ptr<HeadlessGLSurface> MakeSurface(int width, int height)
{
    std::string error;
    std::unique_ptr<HeadlessGLSurface> surface = HeadlessGLSurface::Create(width, height, &error);
    EXPECT_NE(surface, nullptr) << error;
    return surface;
}

// Clears the bound framebuffer to one colour and reads every pixel back.
std::vector<uint8_t> ClearAndRead(int width, int height, const float rgba[4])
{
    glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The fill value, 90 in decimal, matches no channel these tests expect, so a read that fails
    // and leaves the buffer alone cannot pass for a good one. Rows of four-byte pixels also meet
    // GL's default pack alignment of 4 at any width, so no padding is needed.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0x5A);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Compares four bytes at a time, so the size must be a multiple of 4. An empty buffer counts as a
// mismatch, otherwise a frame that was never captured would pass.
bool AllPixelsAre(const std::vector<uint8_t>& pixels, const uint8_t expected[4])
{
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (memcmp(&pixels[i], expected, 4) != 0)
            return false;
    return !pixels.empty();
}

GLint BoundFramebuffer()
{
    // No framebuffer name equals -1, so a query that fails cannot look like a match.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}
} // namespace

TEST(HeadlessGLSurfaceTest, GivesAnES2ContextDrawingIntoItsOwnCompleteFramebufferThatClearsReadBack)
{
    auto surface = MakeSurface(17, 9);
    ASSERT_NE(surface, nullptr);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the driver's own text may follow the version.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).rfind("OpenGL ES 2.0", 0), 0u);
    EXPECT_NE(surface->GetFramebuffer(), 0u);
    // Creation leaves the context current and the framebuffer bound, which is why the tests can
    // draw without calling MakeCurrent first.
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(surface->GetFramebuffer()));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(surface->GetWidth(), 17);
    EXPECT_EQ(surface->GetHeight(), 9);

    GLint depthBits = 0;
    GLint stencilBits = 0;
    GLint alphaBits = 0;
    // These queries describe the framebuffer bound at the moment, here the surface's own.
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);
    EXPECT_EQ(alphaBits, 8);

    // Fractions of 255 convert to exact bytes at 8 bits a channel: 128/255 reads back as 128, so
    // no tolerance is needed.
    const float colour[4] = {1.0f, 0.0f, 128.0f / 255.0f, 64.0f / 255.0f};
    const uint8_t expected[4] = {255, 0, 128, 64};
    EXPECT_TRUE(AllPixelsAre(ClearAndRead(17, 9, colour), expected));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(HeadlessGLSurfaceTest, ResizeMakesANewFramebufferOfTheNewSizeAndRefusesSizesThatAreNotPositive)
{
    auto surface = MakeSurface(8, 8);
    ASSERT_NE(surface, nullptr);
    const unsigned int first = surface->GetFramebuffer();

    ASSERT_TRUE(surface->Resize(20, 6));
    EXPECT_NE(surface->GetFramebuffer(), first);
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(surface->GetFramebuffer()));
    EXPECT_EQ(surface->GetWidth(), 20);
    EXPECT_EQ(surface->GetHeight(), 6);
    GLint width = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLint colourName = 0;
    // The width is taken from GL's storage, not from the surface's own record: the attachment
    // gives the renderbuffer's name, which is then bound and measured. Binding a renderbuffer does
    // not alter the framebuffer, so the clear below still draws into the display.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &colourName);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(colourName));
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    EXPECT_EQ(width, 20);
    const float green[4] = {0, 1, 0, 1};
    const uint8_t expected[4] = {0, 255, 0, 255};
    EXPECT_TRUE(AllPixelsAre(ClearAndRead(20, 6, green), expected));

    const unsigned int resized = surface->GetFramebuffer();
    // Zero, negative and too large: a refused resize must leave the framebuffer and the recorded
    // width as they were after the 20x6 resize.
    for (const auto& size : {std::pair{0, 6}, std::pair{20, -1}, std::pair{1 << 30, 4}})
    {
        EXPECT_FALSE(surface->Resize(size.first, size.second)) << size.first << "x" << size.second;
        EXPECT_EQ(surface->GetFramebuffer(), resized);
        EXPECT_EQ(surface->GetWidth(), 20);
    }
}

TEST(HeadlessGLSurfaceTest, PresentCountsFramesAndKeepsTheLastOneOnlyWhenAsked)
{
    auto surface = MakeSurface(4, 3);
    ASSERT_NE(surface, nullptr);
    const float red[4] = {1, 0, 0, 1};
    ClearAndRead(4, 3, red);
    surface->Present();
    EXPECT_EQ(surface->GetPresentedFrames(), 1);
    EXPECT_TRUE(surface->GetLastPresentedFrame().empty());

    // Keeping applies to later presents; the red frame above was counted but not stored.
    surface->SetKeepsPresentedFrames(true);
    const float blue[4] = {0, 0, 1, 1};
    ClearAndRead(4, 3, blue);
    // Presenting reads the display even while another framebuffer is bound, and rebinds that one.
    GLuint other = 0;
    // This framebuffer has no attachments, so blue pixels can only have come from the display.
    glGenFramebuffers(1, &other);
    glBindFramebuffer(GL_FRAMEBUFFER, other);
    surface->Present();
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(other));
    // Deleting a bound framebuffer would reset the binding to 0, so the display is bound again
    // first.
    glBindFramebuffer(GL_FRAMEBUFFER, surface->GetFramebuffer());
    glDeleteFramebuffers(1, &other);
    EXPECT_EQ(surface->GetPresentedFrames(), 2);
    EXPECT_EQ(surface->GetLastPresentedWidth(), 4);
    EXPECT_EQ(surface->GetLastPresentedHeight(), 3);
    const uint8_t expected[4] = {0, 0, 255, 255};
    EXPECT_EQ(surface->GetLastPresentedFrame().size(), 4u * 3u * 4u);
    EXPECT_TRUE(AllPixelsAre(surface->GetLastPresentedFrame(), expected));
}

TEST(HeadlessGLSurfaceTest, RefusesSizesThatAreNotPositiveWithTheReason)
{
    for (const auto& size : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-3, 2}})
    {
        std::string error;
        EXPECT_EQ(HeadlessGLSurface::Create(size.first, size.second, &error), nullptr);
        EXPECT_NE(error.find("is not positive"), std::string::npos) << error;
    }
    std::string error;
    // This size is positive, so it passes the first check and is refused for the renderbuffer
    // limit, with a message of its own.
    EXPECT_EQ(HeadlessGLSurface::Create(1 << 30, 4, &error), nullptr);
    EXPECT_NE(error.find("exceeds the largest renderbuffer"), std::string::npos) << error;
    // The display survives the refusals.
    EXPECT_NE(MakeSurface(2, 2), nullptr);
}

TEST(HeadlessGLSurfaceTest, ResolvesExtensionEntryPointsThroughEGL)
{
    auto surface = MakeSurface(2, 2);
    ASSERT_NE(surface, nullptr);
    // A non-null answer shows that the name resolves; EGL does not promise by it that the context
    // supports the extension.
    EXPECT_NE(surface->GetProcAddress("glDiscardFramebufferEXT"), nullptr);
    EXPECT_NE(surface->GetProcAddress("glMapBufferOES"), nullptr);
    EXPECT_EQ(surface->GetProcAddress(nullptr), nullptr);
}

TEST(HeadlessGLSurfaceTest, TwoSurfacesKeepTheirOwnContextsAndARecreatedContextStartsWithNothing)
{
    auto first = MakeSurface(3, 3);
    // The surface made last has the current context, so the white clear below lands in this one.
    auto second = MakeSurface(5, 5);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const float white[4] = {1, 1, 1, 1};
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    EXPECT_TRUE(AllPixelsAre(ClearAndRead(5, 5, white), whitePixel));

    ASSERT_TRUE(first->MakeCurrent());
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(first->GetFramebuffer()));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A generated name becomes a texture only once it is bound; without this glIsTexture would be
    // false even before the context is recreated.
    glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_TRUE(glIsTexture(texture));

    std::string error;
    ASSERT_TRUE(first->RecreateContext(&error)) << error;
    // The new context is already current here and does not know the old one's texture name. GL
    // objects made by the caller have to be made again after a recreation.
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(first->GetFramebuffer()));
    const float black[4] = {0, 0, 0, 1};
    const uint8_t blackPixel[4] = {0, 0, 0, 255};
    EXPECT_TRUE(AllPixelsAre(ClearAndRead(3, 3, black), blackPixel));

    // Nothing is cleared again before this read, so white pixels show that neither the black clear
    // nor the recreation of the first context reached the second surface.
    ASSERT_TRUE(second->MakeCurrent());
    std::vector<uint8_t> pixels(5 * 5 * 4);
    glReadPixels(0, 0, 5, 5, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_TRUE(AllPixelsAre(pixels, whitePixel));
}

// The display's colour buffer at either depth: 16-bit holds 5-6-5 bits, a change of depth is a
// new framebuffer of the same size, and a resize keeps the depth.
TEST(HeadlessGLSurfaceColorTest, SixteenOrThirtyTwoBitColourAndAChangeOfDepthIsANewFramebuffer)
{
    std::string error;
    // The last argument asks for 16-bit colour.
    std::unique_ptr<HeadlessGLSurface> surface = HeadlessGLSurface::Create(8, 4, &error, false);
    ASSERT_NE(surface, nullptr) << error;
    struct Expect
    {
        bool color32;
        GLint red, green, blue, alpha;
    };
    // Binds the surface's current framebuffer itself, so it can run after any resize or change of
    // depth. A failed assertion inside ends only this lambda, not the test.
    auto check = [&](const Expect& e) {
        SCOPED_TRACE(e.color32 ? "32-bit" : "16-bit");
        EXPECT_EQ(surface->IsColor32(), e.color32);
        glBindFramebuffer(GL_FRAMEBUFFER, surface->GetFramebuffer());
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        GLint bits[4] = {};
        glGetIntegerv(GL_RED_BITS, &bits[0]);
        glGetIntegerv(GL_GREEN_BITS, &bits[1]);
        glGetIntegerv(GL_BLUE_BITS, &bits[2]);
        glGetIntegerv(GL_ALPHA_BITS, &bits[3]);
        EXPECT_EQ(bits[0], e.red);
        EXPECT_EQ(bits[1], e.green);
        EXPECT_EQ(bits[2], e.blue);
        EXPECT_EQ(bits[3], e.alpha);
        const float color[4] = {0.5F, 0.25F, 1.0F, 1.0F};
        const std::vector<uint8_t> pixels = ClearAndRead(surface->GetWidth(), surface->GetHeight(), color);
        ASSERT_FALSE(pixels.empty());
        // Five bits cannot hold one half: 0.5 x 31 is 15.5, and steps 15 and 16 read back as about
        // 123 and 132, both within 5 of 128. Six-bit green at 0.25 falls on step 15 or 16 of 63,
        // about 61 or 65, within 3 of 64. Full blue is exact at either depth.
        EXPECT_NEAR(pixels[0], 128, e.color32 ? 1 : 5);
        EXPECT_NEAR(pixels[1], 64, e.color32 ? 1 : 3);
        EXPECT_EQ(pixels[2], 255);
    };
    check({false, 5, 6, 5, 0});
    const unsigned int sixteen = surface->GetFramebuffer();
    ASSERT_TRUE(surface->Resize(16, 8));
    check({false, 5, 6, 5, 0});
    // The size set by the resize, 16x8, has to survive the change of depth.
    ASSERT_TRUE(surface->SetColor32(true));
    EXPECT_NE(surface->GetFramebuffer(), sixteen);
    EXPECT_EQ(surface->GetWidth(), 16);
    check({true, 8, 8, 8, 8});
    const unsigned int same = surface->GetFramebuffer();
    ASSERT_TRUE(surface->SetColor32(true));
    EXPECT_EQ(surface->GetFramebuffer(), same) << "no change, no new framebuffer";
}
