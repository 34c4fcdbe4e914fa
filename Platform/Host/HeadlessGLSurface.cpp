/*
 * Gives the engine an OpenGL ES 2.0 context without a window, with a framebuffer object in place
 * of the screen. Create takes the shared display, then makes the context, then the framebuffer;
 * the destructor gives them back in reverse order. Resize, SetColor32 and RecreateContext go
 * through the same CreateFramebuffer, which finishes the new object before it drops the old one.
 * The GL calls act on whichever context is current, so the surface's own must be current for
 * Present, Resize and SetColor32. The display and its user count are process-wide and have no
 * lock.
 */
#include "Platform/Host/HeadlessGLSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
// Every surface shares the one surfaceless display. It stays initialised for the life of the
// process once made: terminating it unloads the driver, whose allocations then show up as
// leaks of an unknown module, and the next surface would pay for loading it again.
EGLDisplay s_Display = EGL_NO_DISPLAY;
// Surfaces now holding the display. At 0 s_Display stays set, so the next AcquireDisplay only
// counts up.
int s_DisplayUsers = 0;

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

std::string EGLErrorText(const char* what)
{
    // eglGetError reports the latest EGL call and resets the code, so this must run before any
    // other EGL call follows the failed one.
    char buffer[96];
    snprintf(buffer, sizeof(buffer), "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
    return buffer;
}

bool HasWord(const char* list, const char* word)
{
    if (list == nullptr)
        return false;
    const size_t length = strlen(word);
    for (const char* hit = strstr(list, word); hit != nullptr; hit = strstr(hit + length, word))
    {
        // A hit counts only as a whole word: looking for "EGL_KHR_image" in "EGL_KHR_image_base
        // EGL_KHR_image" rejects the first hit, which goes on with an underscore, and accepts the
        // second. hit[-1] is read only when the hit is not at the start of the list.
        const bool starts = hit == list || hit[-1] == ' ';
        const bool ends = hit[length] == '\0' || hit[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

bool AcquireDisplay(std::string* error)
{
    if (s_Display != EGL_NO_DISPLAY)
    {
        ++s_DisplayUsers;
        return true;
    }
    // Without the override Mesa hands out the newest ES version; the engine is an ES 2.0 one.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    // Asked without a display, EGL lists its client extensions. An EGL that cannot do so returns
    // null, which HasWord treats as an empty list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasWord(clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        SetError(error, "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        SetError(error, "eglGetPlatformDisplayEXT is missing");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        SetError(error, EGLErrorText("eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA)"));
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor))
    {
        SetError(error, EGLErrorText("eglInitialize"));
        return false;
    }
    // Stored only after eglInitialize succeeded, so a failed attempt leaves no display behind and
    // the next Create starts afresh.
    s_Display = display;
    s_DisplayUsers = 1;
    return true;
}

void ReleaseDisplay()
{
    // The zero test keeps the count from going negative; the decrement then returns early while
    // other surfaces remain.
    if (s_DisplayUsers == 0 || --s_DisplayUsers > 0)
        return;
    eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
} // namespace

void TuneHeapForSoftwareGL()
{
    static bool s_Tuned = false;
    if (s_Tuned)
        return;
    s_Tuned = true;
    // Blocks below 32 MB now come from the heap instead of a mapping of their own that is returned
    // on every free: a 1920x1080 RGBA buffer takes about 8 MB and is reused. The trim threshold
    // leaves up to 256 MB free at the heap's top, and the top pad makes each growth 16 MB larger
    // than needed.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
}

std::unique_ptr<HeadlessGLSurface> HeadlessGLSurface::Create(int width, int height, std::string* error, bool color32)
{
    if (width <= 0 || height <= 0)
    {
        SetError(error, "the display size " + std::to_string(width) + "x" + std::to_string(height) +
                            " is not positive");
        return nullptr;
    }
    // Comes before the display, since initialising that loads the driver, which allocates from the
    // same heap.
    TuneHeapForSoftwareGL();
    if (!AcquireDisplay(error))
        return nullptr;
    std::unique_ptr<HeadlessGLSurface> surface(new HeadlessGLSurface());
    // Set before the steps that can fail, so the destructor releases the display exactly when it
    // was acquired.
    surface->m_HoldsDisplay = true;
    // On failure the destructor gives the context and the display back.
    if (!surface->CreateContext(error) || !surface->CreateFramebuffer(width, height, color32, error))
        return nullptr;
    return surface;
}

HeadlessGLSurface::~HeadlessGLSurface()
{
    // The context goes first, while this surface still counts as a user of the display it belongs
    // to.
    DestroyContext();
    if (m_HoldsDisplay)
        ReleaseDisplay();
}

bool HeadlessGLSurface::CreateContext(std::string* error)
{
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        SetError(error, EGLErrorText("eglBindAPI(EGL_OPENGL_ES_API)"));
        return false;
    }
    const char* displayExtensions = eglQueryString(s_Display, EGL_EXTENSIONS);
    if (!HasWord(displayExtensions, "EGL_KHR_surfaceless_context"))
    {
        SetError(error, "EGL cannot make a context current without a surface (EGL_KHR_surfaceless_context)");
        return false;
    }
    // With no EGL surface to match, a context can do without a config where the extension allows
    // it; otherwise one that can render ES 2.0 has to be chosen.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!HasWord(displayExtensions, "EGL_KHR_no_config_context"))
    {
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(s_Display, configAttributes, &config, 1, &count) || count < 1)
        {
            SetError(error, "EGL offers no OpenGL ES 2.0 configuration");
            return false;
        }
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(s_Display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        SetError(error, EGLErrorText("eglCreateContext (OpenGL ES 2.0)"));
        return false;
    }
    if (!eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    {
        SetError(error, EGLErrorText("eglMakeCurrent"));
        eglDestroyContext(s_Display, context);
        return false;
    }
    // Stored last: on each failure above m_Context stays null, and the destructor has no context
    // to destroy.
    m_Context = context;
    return true;
}

void HeadlessGLSurface::DestroyContext()
{
    if (m_Context == nullptr)
        return;
    // GL names belong to a context, so they are deleted only with this one current; under another
    // context the same numbers could name its objects. If it cannot be made current, they go with
    // the context.
    if (eglGetCurrentContext() == m_Context)
        DeleteFramebuffer();
    else if (eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context))
        DeleteFramebuffer();
    // Unbound first, because EGL puts off destroying a context that is still current. No context
    // is current on this thread afterwards, so another surface must call MakeCurrent before it
    // draws.
    eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(s_Display, m_Context);
    m_Context = nullptr;
    m_Framebuffer = 0;
    m_ColorRenderbuffer = 0;
    m_DepthStencilRenderbuffer = 0;
}

bool HeadlessGLSurface::CreateFramebuffer(int width, int height, bool color32, std::string* error)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize)
    {
        SetError(error, "the display size " + std::to_string(width) + "x" + std::to_string(height) +
                            " exceeds the largest renderbuffer (" + std::to_string(maxSize) + ")");
        return false;
    }
    GLint previousFramebuffer = 0;
    GLint previousRenderbuffer = 0;
    // Remembered so that a refused size or format leaves the caller's bindings as they were.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);

    GLuint renderbuffers[2] = {0, 0};
    GLuint framebuffer = 0;
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, color32 ? GL_RGBA8_OES : GL_RGB565, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    // ES 2.0 has no combined attachment point, so the one packed renderbuffer is attached twice,
    // for depth and for stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    // The storage calls are not checked one by one; an attachment left without storage makes the
    // framebuffer incomplete and is caught here.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(2, renderbuffers);
        char text[96];
        snprintf(text, sizeof(text), "the display framebuffer is incomplete (status 0x%04x)", status);
        SetError(error, text);
        return false;
    }
    // Only now is the old object dropped, so the failures above leave it and the recorded size
    // untouched. As both exist until here, the new name always differs from the old. On first
    // creation the members are 0 and nothing is deleted.
    DeleteFramebuffer();
    m_Framebuffer = framebuffer;
    m_ColorRenderbuffer = renderbuffers[0];
    m_DepthStencilRenderbuffer = renderbuffers[1];
    m_Width = width;
    m_Height = height;
    m_Color32 = color32;
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    // A context made current without a surface starts with an empty viewport, so it is set here.
    // After success the display framebuffer is bound, whatever was bound before.
    glViewport(0, 0, width, height);
    return true;
}

void HeadlessGLSurface::DeleteFramebuffer()
{
    if (m_Framebuffer != 0)
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        if (static_cast<GLuint>(bound) == m_Framebuffer)
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_Framebuffer);
    }
    const GLuint renderbuffers[2] = {m_ColorRenderbuffer, m_DepthStencilRenderbuffer};
    if (renderbuffers[0] != 0 || renderbuffers[1] != 0)
        glDeleteRenderbuffers(2, renderbuffers);
    m_Framebuffer = 0;
    m_ColorRenderbuffer = 0;
    m_DepthStencilRenderbuffer = 0;
}

bool HeadlessGLSurface::MakeCurrent()
{
    if (m_Context == nullptr)
        return false;
    return eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context) == EGL_TRUE;
}

void HeadlessGLSurface::Present()
{
    if (m_Context == nullptr)
        return;
    ++m_PresentedFrames;
    if (!m_KeepsPresentedFrames)
    {
        // There is no buffer swap to end the frame, so this waits for the drawing. The keeping
        // path needs no such call, since glReadPixels waits for the pixels it returns.
        glFinish();
        return;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Reads the display even if another framebuffer was left bound; that binding is put back
    // below.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // RGBA rows are a multiple of 4 bytes, so this alignment adds no padding and the buffer is
    // exactly width x height x 4: 640x480 takes 1,228,800 bytes. RGB565 displays are read as RGBA
    // too.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    m_LastFrame.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4);
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, m_LastFrame.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    // Kept with the pixels, because a later Resize changes m_Width and m_Height but not the stored
    // frame.
    m_LastFrameWidth = m_Width;
    m_LastFrameHeight = m_Height;
}

bool HeadlessGLSurface::Resize(int width, int height)
{
    if (m_Context == nullptr || width <= 0 || height <= 0)
        return false;
    // An unchanged size keeps the framebuffer's name and contents.
    if (width == m_Width && height == m_Height)
        return true;
    return CreateFramebuffer(width, height, m_Color32, nullptr);
}

bool HeadlessGLSurface::SetColor32(bool color32)
{
    if (m_Context == nullptr)
        return false;
    if (color32 == m_Color32)
        return true;
    return CreateFramebuffer(m_Width, m_Height, color32, nullptr);
}

void* HeadlessGLSurface::GetProcAddress(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool HeadlessGLSurface::RecreateContext(std::string* error)
{
    // DestroyContext leaves the size and colour format alone, so even after a failure here a later
    // call can try again with the same ones.
    const int width = m_Width;
    const int height = m_Height;
    DestroyContext();
    if (!CreateContext(error))
        return false;
    if (!CreateFramebuffer(width, height, m_Color32, error))
    {
        // Drops the new context as well, so the surface is never left with a context but no
        // display framebuffer. With m_Context null, MakeCurrent, Resize and SetColor32 return
        // false and Present does nothing.
        DestroyContext();
        return false;
    }
    return true;
}
