// VORTA_OWN_UNIT: its SetError() is defined by other sources of this library too.
#include "Platform/Host/WindowGLSurface.h"

#include "Runtime/Core/LogAssert.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// The switch as last asked for, kept here because SDL can only take it while its video runs; both
// window creators apply it again through ApplyScreenSaverSwitch().
bool s_ScreenSaverAllowed = true;

void ApplyScreenSaverSwitch()
{
    // With no video running there is nothing to switch; the kept value waits for the next window.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (s_ScreenSaverAllowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}
} // namespace

void SetDesktopScreenSaverAllowed(bool allowed)
{
    s_ScreenSaverAllowed = allowed;
    ApplyScreenSaverSwitch();
}

bool IsDesktopScreenSaverAllowed()
{
    // While video runs SDL's own state is the answer, so a change made elsewhere through SDL shows
    // here too.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_IsScreenSaverEnabled() == SDL_TRUE : s_ScreenSaverAllowed;
}

namespace
{
// The left mouse button is touch 0's finger; SDL fingers get the identities after it.
constexpr uintptr_t kMouseTouchIdentity = 1;

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

SDL_Window* AsWindow(void* window)
{
    return static_cast<SDL_Window*>(window);
}
} // namespace

// Builds the surface in steps: driver hints, then SDL's video, then window and context, then the
// readback of what the display really gave. The hints come before SDL_InitSubSystem because SDL
// picks its video driver there. Once the window is stored in the surface, its destructor undoes
// everything on a failed return.
std::unique_ptr<WindowGLSurface> WindowGLSurface::Create(int width, int height, const char* title, std::string* error,
                                                         bool color32)
{
    if (width <= 0 || height <= 0)
    {
        SetError(error, "the window size " + std::to_string(width) + " x " + std::to_string(height) + " is not positive");
        return nullptr;
    }
    // Without the override Mesa hands out the newest ES version; the engine is an ES 2.0 one.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // A DISPLAY that is set but empty counts as no X11 display, so Wayland is chosen.
    const char* x11Display = getenv("DISPLAY");
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, x11Display != nullptr && *x11Display != '\0' ? "x11" : "wayland",
                            SDL_HINT_DEFAULT);
    // Touches and the mouse are told apart here; neither stands in for the other in SDL.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        SetError(error, std::string("SDL could not start its video: ") + SDL_GetError());
        return nullptr;
    }
    ApplyScreenSaverSwitch();
    std::unique_ptr<WindowGLSurface> surface(new WindowGLSurface());
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // A 16-bit colour buffer where asked and offered; else (or when it cannot be had) 32-bit.
    for (const bool wide : {color32, true})
    {
        // SDL keeps these attributes globally, and they outlive the window they were set for.
        // Starting from the defaults keeps values left by CreateOnDisplay() or by the first pass
        // out of this one.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        // Sizes are minimums, not exact demands: asking for 5, 6 and 5 bits may still give 8 a
        // channel, which is why the red size is read back below.
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, wide ? 8 : 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, wide ? 8 : 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, wide ? 8 : 5);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        // The second pass ends here whatever it got, so after the loop a null window and a window
        // without a context are two separate failures. With color32 set the first pass is already
        // the wide one and there is no second.
        if (context != nullptr || wide)
            break;
        // Logged before the window is destroyed, while SDL's error text still belongs to the
        // failed attempt.
        VORTA_WARNING("No 16-bit colour buffer for a window on this display (%s): the window's is 32-bit", SDL_GetError());
        if (window != nullptr)
            SDL_DestroyWindow(window);
        window = nullptr;
    }
    // The surface does not hold a window yet and its destructor would do nothing, so the video
    // reference taken above is given back by hand.
    if (window == nullptr)
    {
        SetError(error, std::string("the window could not be created: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // From here the surface owns the window: the returns below destroy it and release SDL's video
    // through the destructor.
    surface->m_Window = window;
    surface->m_WindowID = SDL_GetWindowID(window);
    if (context == nullptr)
    {
        SetError(error, std::string("no OpenGL ES 2.0 context for the window: ") + SDL_GetError());
        return nullptr;
    }
    surface->m_Context = context;
    if (SDL_GL_MakeCurrent(window, context) != 0)
    {
        SetError(error, std::string("the window's context cannot be made current: ") + SDL_GetError());
        return nullptr;
    }
    surface->UpdateDrawableSize();
    // Needs the context current, since SDL asks GL for the real size. A red size of 5 makes
    // m_Color32 false and 8 makes it true, whatever was requested.
    int redBits = 8;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &redBits);
    surface->m_Color32 = redBits >= 8;
    if (!color32 && surface->m_Color32)
        VORTA_WARNING("The display gave the window a 32-bit colour buffer where 16-bit was asked for");
    return surface;
}

// Works only while SDL's video already runs, because GetDisplaySize() finds no screens before
// that; in practice a window from Create() comes first. The context to share with must be current
// on this thread at the call.
std::unique_ptr<WindowGLSurface> WindowGLSurface::CreateOnDisplay(int displayIndex, const char* title, std::string* error)
{
    int width = 0;
    int height = 0;
    if (!GetDisplaySize(displayIndex, width, height))
    {
        SetError(error, "there is no screen " + std::to_string(displayIndex));
        return nullptr;
    }
    // SDL counts these starts. This one is matched by the destructor's quit, so closing this
    // window leaves the video running for the others.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        SetError(error, std::string("SDL could not start its video: ") + SDL_GetError());
        return nullptr;
    }
    ApplyScreenSaverSwitch();
    std::unique_ptr<WindowGLSurface> surface(new WindowGLSurface());
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED_DISPLAY(displayIndex),
                                          SDL_WINDOWPOS_UNDEFINED_DISPLAY(displayIndex), width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (window == nullptr)
    {
        SetError(error, std::string("no window on screen ") + std::to_string(displayIndex) + ": " + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    surface->m_Window = window;
    surface->m_WindowID = SDL_GetWindowID(window);
    // SDL shares with whatever context is current at this moment. The attribute is global, so it
    // is put back to 0 straight after and does not leak into contexts made later.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (context == nullptr)
    {
        SetError(error, std::string("no OpenGL ES 2.0 context sharing with the main one: ") + SDL_GetError());
        return nullptr;
    }
    surface->m_Context = context;
    SDL_GL_MakeCurrent(window, context);
    surface->UpdateDrawableSize();
    return surface;
}

int WindowGLSurface::CountDisplays()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return 0;
    // SDL reports failure as a negative number, which becomes no screens at all; the index checks
    // below then refuse every index.
    return std::max(SDL_GetNumVideoDisplays(), 0);
}

// Leaves width and height untouched when there is no such screen. A screen with empty bounds also
// returns false, but only after both have been written.
bool WindowGLSurface::GetDisplaySize(int displayIndex, int& width, int& height)
{
    SDL_Rect bounds{};
    if (displayIndex < 0 || displayIndex >= CountDisplays() || SDL_GetDisplayBounds(displayIndex, &bounds) != 0)
        return false;
    width = bounds.w;
    height = bounds.h;
    return width > 0 && height > 0;
}

// Unlike GetDisplaySize(), this accepts empty bounds. The place can be negative, as for a screen
// to the left of the primary one.
bool WindowGLSurface::GetDisplayBounds(int displayIndex, int& x, int& y, int& width, int& height)
{
    SDL_Rect bounds{};
    if (displayIndex < 0 || displayIndex >= CountDisplays() || SDL_GetDisplayBounds(displayIndex, &bounds) != 0)
        return false;
    x = bounds.x;
    y = bounds.y;
    width = bounds.w;
    height = bounds.h;
    return true;
}

int WindowGLSurface::GetDisplayIndex() const
{
    return SDL_GetWindowDisplayIndex(AsWindow(m_Window));
}

void WindowGLSurface::GetPosition(int& x, int& y) const
{
    SDL_GetWindowPosition(AsWindow(m_Window), &x, &y);
}

// The context goes before the window it was made for, and SDL's video is released last. The quit
// hangs on m_Window because a surface holds a video reference exactly when it holds a window.
WindowGLSurface::~WindowGLSurface()
{
    if (m_Context != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    if (m_Window != nullptr)
    {
        SDL_DestroyWindow(AsWindow(m_Window));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

bool WindowGLSurface::MakeCurrent()
{
    return SDL_GL_MakeCurrent(AsWindow(m_Window), static_cast<SDL_GLContext>(m_Context)) == 0;
}

void WindowGLSurface::Present()
{
    SDL_GL_SwapWindow(AsWindow(m_Window));
}

// The size is in window points, while GetWidth() and GetHeight() give pixels afterwards. The
// window system may grant another size than the one asked for, so the stored size is read back,
// not copied from the arguments.
bool WindowGLSurface::Resize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    SDL_SetWindowSize(AsWindow(m_Window), width, height);
    UpdateDrawableSize();
    return true;
}

// Pixels, not window points: on a display scaled by two, a high-DPI window of 800 x 600 points has
// a drawable of 1600 x 1200.
void WindowGLSurface::UpdateDrawableSize()
{
    SDL_GL_GetDrawableSize(AsWindow(m_Window), &m_Width, &m_Height);
}

void* WindowGLSurface::GetProcAddress(const char* name) const
{
    return SDL_GL_GetProcAddress(name);
}

// SDL applies the interval to the context that is current, so this surface's must be current
// first. False when the driver refuses the interval.
bool WindowGLSurface::SetSwapInterval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

// Reads through GL functions looked up by name, so this surface's context must be current. Call it
// before Present(), as a swap leaves the back buffer's content undefined. When it returns false,
// out is unchanged.
bool WindowGLSurface::ReadPixels(std::vector<uint8_t>& out) const
{
    using ReadPixelsFunction = void (*)(int, int, int, int, unsigned, unsigned, void*);
    using BindFramebufferFunction = void (*)(unsigned, unsigned);
    auto readPixels = reinterpret_cast<ReadPixelsFunction>(SDL_GL_GetProcAddress("glReadPixels"));
    auto bindFramebuffer = reinterpret_cast<BindFramebufferFunction>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    if (readPixels == nullptr || bindFramebuffer == nullptr || m_Width <= 0 || m_Height <= 0)
        return false;
    constexpr unsigned kFramebuffer = 0x8D40;
    constexpr unsigned kRGBA = 0x1908;
    constexpr unsigned kUnsignedByte = 0x1401;
    // Four bytes a pixel, so 800 x 600 takes 1,920,000 bytes. Such rows are always a multiple of
    // four long, and GL's default pack alignment adds no padding. The product is taken in size_t
    // so that a large window does not overflow int.
    out.assign(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4, 0);
    // The read must come from the window and not from an offscreen target that may be bound.
    // Framebuffer 0 stays bound afterwards.
    bindFramebuffer(kFramebuffer, 0);
    readPixels(0, 0, m_Width, m_Height, kRGBA, kUnsignedByte, out.data());
    return true;
}

namespace
{
// The mouse's double-click time (seconds) and distance (pixels) as SDL counts clicks: its hints
// where they are set, else its defaults.
double DoubleClickSeconds()
{
    const char* hint = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
    // A missing hint, one that is not a number and one of 0 or less all end in the default; "250"
    // gives 0.25 seconds.
    const int ms = hint != nullptr ? atoi(hint) : 0;
    return ms > 0 ? ms / 1000.0 : TapCounter::kDefaultDoubleClickSeconds;
}

float DoubleClickDistance()
{
    const char* hint = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS);
    // The missing hint is -1 here and not 0, because a distance of 0 is a valid setting.
    const int pixels = hint != nullptr ? atoi(hint) : -1;
    return pixels >= 0 ? static_cast<float>(pixels) : TapCounter::kDefaultDoubleClickDistance;
}
} // namespace

// Turns one mouse change into a touch and updates the stored mouse state. The order matters: the
// previous location is taken from m_MouseX and m_MouseY before they are overwritten, and
// m_MouseDown is updated before the list of touches still down is built, so an ended touch is not
// in it.
void WindowGLSurface::SendMouseTouch(WindowEventHandler& handler, int32_t phase, float x, float y, uint32_t timestampMs,
                                     int32_t tapCount)
{
    PlatformTouch touch;
    touch.identity = kMouseTouchIdentity;
    touch.phase = phase;
    touch.x = x;
    touch.y = y;
    // A touch that begins has no earlier location, so it reports its own and the movement is zero.
    touch.previousX = phase == kTouchBegan ? x : m_MouseX;
    touch.previousY = phase == kTouchBegan ? y : m_MouseY;
    touch.tapCount = tapCount;
    touch.timestamp = timestampMs / 1000.0;
    m_MouseX = x;
    m_MouseY = y;
    m_MouseDown = phase != kTouchEnded && phase != kTouchCanceled;
    std::vector<uintptr_t> down;
    if (m_MouseDown)
        down.push_back(kMouseTouchIdentity);
    for (const Finger& finger : m_Fingers)
        down.push_back(finger.identity);
    handler.OnTouch(touch, down);
}

// Drains SDL's queue and calls the handler synchronously, in the order the events came. Mouse and
// finger events keep their state in this object between calls, so a drag may span many pumps.
void WindowGLSurface::PumpEvents(WindowEventHandler& handler)
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        switch (event.type)
        {
        case SDL_QUIT:
            // SDL also sends a quit when its last window is closed, so one click on the close
            // button can reach the handler twice: here and from the window event below.
            handler.OnCloseRequested();
            break;
        case SDL_DISPLAYEVENT:
            if (event.display.event == SDL_DISPLAYEVENT_CONNECTED)
                handler.OnDisplayChanged(static_cast<int>(event.display.display), true);
            else if (event.display.event == SDL_DISPLAYEVENT_DISCONNECTED)
                handler.OnDisplayChanged(static_cast<int>(event.display.display), false);
            break;
        case SDL_WINDOWEVENT:
            // SDL has one queue for all its windows; window events of another surface are passed
            // over here.
            if (event.window.windowID != m_WindowID)
                break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                handler.OnCloseRequested();
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                handler.OnFocusChanged(true);
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                handler.OnFocusChanged(false);
            else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                handler.OnMinimized(true);
            else if (event.window.event == SDL_WINDOWEVENT_RESTORED)
                handler.OnMinimized(false);
            else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            {
                // The event itself carries window points, so the pixel size is read again before
                // the handler hears of it.
                UpdateDrawableSize();
                handler.OnResized(m_Width, m_Height);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A press while the button already counts as down is ignored, so a touch never begins
            // twice without an end.
            if (event.button.button == SDL_BUTTON_LEFT && !m_MouseDown)
            {
                // Kept for the moves and the release of this press, so they all report the same
                // tap count.
                m_MouseClicks = std::max<int32_t>(event.button.clicks, 1);
                SendMouseTouch(handler, kTouchBegan, static_cast<float>(event.button.x), static_cast<float>(event.button.y),
                               event.button.timestamp, m_MouseClicks);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && m_MouseDown)
                SendMouseTouch(handler, kTouchEnded, static_cast<float>(event.button.x), static_cast<float>(event.button.y),
                               event.button.timestamp, m_MouseClicks);
            break;
        case SDL_MOUSEMOTION:
            // Without the button held, mouse movement is no touch and is dropped.
            if (m_MouseDown)
                SendMouseTouch(handler, kTouchMoved, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
                               event.motion.timestamp, m_MouseClicks);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        {
            int windowWidth = 0;
            int windowHeight = 0;
            // SDL gives finger locations and movements as fractions of the window. Multiplied by
            // its size in points they match the mouse: in a window 800 wide, x 0.5 with dx 0.1
            // becomes 400, with 320 as the previous x.
            SDL_GetWindowSize(AsWindow(m_Window), &windowWidth, &windowHeight);
            const SDL_TouchFingerEvent& finger = event.tfinger;
            auto known = std::find_if(m_Fingers.begin(), m_Fingers.end(), [&](const Finger& f) { return f.sdlId == finger.fingerId; });
            PlatformTouch touch;
            touch.x = finger.x * static_cast<float>(windowWidth);
            touch.y = finger.y * static_cast<float>(windowHeight);
            touch.timestamp = finger.timestamp / 1000.0;
            if (event.type == SDL_FINGERDOWN)
            {
                // A new finger gets the next identity, never one used before: the counter starts
                // at 1, the mouse's own, so the first finger is 2. A finger SDL reports down again
                // without a release keeps its entry and identity.
                if (known == m_Fingers.end())
                    known = m_Fingers.insert(m_Fingers.end(), Finger{finger.fingerId, ++m_NextFingerIdentity, 1});
                known->tapCount =
                    m_FingerTaps.CountBegin(touch.timestamp, touch.x, touch.y, DoubleClickSeconds(), DoubleClickDistance());
                touch.phase = kTouchBegan;
            }
            else if (known == m_Fingers.end())
                break;
            else
                touch.phase = event.type == SDL_FINGERUP ? kTouchEnded : kTouchMoved;
            touch.identity = known->identity;
            touch.previousX = touch.x - finger.dx * static_cast<float>(windowWidth);
            touch.previousY = touch.y - finger.dy * static_cast<float>(windowHeight);
            touch.tapCount = known->tapCount;
            // Erasing makes the iterator invalid, so identity and tap count were copied first. It
            // also comes before the list is built, which must leave out the finger that was
            // lifted.
            if (event.type == SDL_FINGERUP)
                m_Fingers.erase(known);
            std::vector<uintptr_t> down;
            if (m_MouseDown)
                down.push_back(kMouseTouchIdentity);
            for (const Finger& f : m_Fingers)
                down.push_back(f.identity);
            handler.OnTouch(touch, down);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped, so a held key is reported down once. Repeated characters
            // still arrive as text input.
            if (event.key.repeat == 0)
            {
                const int key = SdlKeyToKeyCode(event.key.keysym.sym);
                if (key != 0)
                    handler.OnKey(key, event.type == SDL_KEYDOWN);
            }
            break;
        case SDL_TEXTINPUT:
            // The text lies inside the event, which the next poll overwrites; a handler that needs
            // it later must copy it.
            handler.OnText(event.text.text);
            break;
        default:
            break;
        }
    }
}

// Ranges are mapped by offset where SDL's codes run without gaps, and the rest one by one. A
// result of 0 makes PumpEvents() drop the key.
int SdlKeyToKeyCode(int32_t sdlKey)
{
    // Printable keys and the control characters the engine names share their codes.
    if (sdlKey > 0 && sdlKey < 128)
        return (sdlKey >= 'A' && sdlKey <= 'Z') ? sdlKey + ('a' - 'A') : sdlKey;
    // F1 to F12 become 282 to 293. F13 to F15 continue at 294 but need their own range, since
    // SDL's codes jump between F12 and F13.
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return 282 + (sdlKey - SDLK_F1);
    if (sdlKey >= SDLK_F13 && sdlKey <= SDLK_F15)
        return 294 + (sdlKey - SDLK_F13);
    // SDL puts keypad 0 after keypad 9, while the engine's codes have it first, so 0 is handled in
    // the switch: 256, then 257 to 265 for 1 to 9.
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9)
        return 257 + (sdlKey - SDLK_KP_1);
    switch (sdlKey)
    {
    case SDLK_KP_0: return 256;
    case SDLK_KP_PERIOD: return 266;
    case SDLK_KP_DIVIDE: return 267;
    case SDLK_KP_MULTIPLY: return 268;
    case SDLK_KP_MINUS: return 269;
    case SDLK_KP_PLUS: return 270;
    case SDLK_KP_ENTER: return 271;
    case SDLK_KP_EQUALS: return 272;
    case SDLK_UP: return 273;
    case SDLK_DOWN: return 274;
    case SDLK_RIGHT: return 275;
    case SDLK_LEFT: return 276;
    case SDLK_INSERT: return 277;
    case SDLK_HOME: return 278;
    case SDLK_END: return 279;
    case SDLK_PAGEUP: return 280;
    case SDLK_PAGEDOWN: return 281;
    case SDLK_NUMLOCKCLEAR: return 300;
    case SDLK_CAPSLOCK: return 301;
    case SDLK_SCROLLLOCK: return 302;
    case SDLK_RSHIFT: return 303;
    case SDLK_LSHIFT: return 304;
    case SDLK_RCTRL: return 305;
    case SDLK_LCTRL: return 306;
    case SDLK_RALT: return 307;
    case SDLK_LALT: return 308;
    default: return 0;
    }
}
