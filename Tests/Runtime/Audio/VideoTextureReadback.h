#pragma once

#include "Runtime/Audio/BaseVideoTexture.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/TextureIdMap.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

// A video texture's device pixels (width x height from its origin, R, G, B, A bytes each) read
// through a framebuffer of its own; the surface's framebuffer is bound again and the device told
// that its GL state moved.
inline std::vector<uint32_t> ReadVideoTexture(const BaseVideoTexture& texture, int width, int height,
                                              const HeadlessDisplaySurface& surface, GfxDeviceGLES20& device)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, TextureIdMap::Find(texture.GetTextureID()), 0);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xEEEEEEEEu);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, surface.GetFramebuffer());
    glDeleteFramebuffers(1, &framebuffer);
    device.InvalidateState();
    return pixels;
}
