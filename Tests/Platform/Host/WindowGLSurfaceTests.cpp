/*
 * Runs the window, its OpenGL ES context and its event handling against a virtual X server, so no
 * real display is needed. Drawing is checked by reading pixels back. Input is checked by pushing
 * SDL events, letting PumpEvents translate them, and looking at what a recording handler received.
 * The server has to be up before a window is created and must outlive it.
 */
#include "Platform/Host/WindowGLSurface.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/XvfbServer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// Records what the window reports.
struct RecordingHandler final : WindowEventHandler
{
    void OnCloseRequested() override { ++closes; }
    void OnFocusChanged(bool focused) override { focus.push_back(focused); }
    // The parameter hides the member of the same name, hence this->.
    void OnMinimized(bool minimized) override { this->minimized.push_back(minimized); }
    void OnResized(int width, int height) override { sizes.push_back({width, height}); }
    // The touches pile up over the whole pump, while down is replaced each time and ends as the
    // list that came with the last touch.
    void OnTouch(const PlatformTouch& touch, const std::vector<uintptr_t>& downNow) override
    {
        touches.push_back(touch);
        down = downNow;
    }
    // A release is stored as the negative code, so one list keeps both the order and the
    // direction: 97 pressed, -97 released.
    void OnKey(int keyCode, bool isDown) override { keys.push_back(isDown ? keyCode : -keyCode); }
    void OnText(const char* text) override { typed += text; }

    int closes = 0;
    std::vector<bool> focus;
    std::vector<bool> minimized;
    std::vector<std::pair<int, int>> sizes;
    std::vector<PlatformTouch> touches;
    std::vector<uintptr_t> down;
    std::vector<int> keys;
    std::string typed;
};

class WindowGLSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use surface
        // without a null check.
        ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
        std::string error;
        surface = WindowGLSurface::Create(96, 64, "WindowGLSurfaceTest", &error);
        ASSERT_NE(surface, nullptr) << error;
    }

    void TearDown() override { surface.reset(); }

    // Declared before surface, so it starts first and is destroyed last.
    XvfbServer server;
    std::unique_ptr<WindowGLSurface> surface;
};
} // namespace

TEST_F(WindowGLSurfaceTest, TheContextIsOpenGLES2AndAPresentedClearShowsInTheWindow)
{
    EXPECT_EQ(surface->GetWidth(), 96);
    EXPECT_EQ(surface->GetHeight(), 64);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version).rfind("OpenGL ES 2.0", 0), 0U) << version;
    EXPECT_NE(surface->GetProcAddress("glBindFramebuffer"), nullptr);

    // Binds the framebuffer the surface names instead of assuming it is 0.
    glBindFramebuffer(GL_FRAMEBUFFER, surface->GetFramebuffer());
    glClearColor(1.0F, 0.5F, 0.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    surface->Present();
    // After the swap the front buffer holds the frame; drawing the same again makes the back
    // buffer agree, which is what a read-back sees.
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(surface->ReadPixels(pixels));
    ASSERT_EQ(pixels.size(), 96U * 64U * 4U);
    // Four bytes per pixel in the order red, green, blue, alpha. Half intensity is 127.5 of 255,
    // so green may round either way.
    EXPECT_EQ(pixels[0], 255);
    EXPECT_NEAR(pixels[1], 128, 1);
    EXPECT_EQ(pixels[2], 0);
}

TEST_F(WindowGLSurfaceTest, AResizeGivesTheDrawableItsNewSize)
{
    // A size with a zero side is refused, and the surface stays usable: the valid resize right
    // after it must work.
    EXPECT_FALSE(surface->Resize(0, 10));
    ASSERT_TRUE(surface->Resize(48, 40));
    EXPECT_EQ(surface->GetWidth(), 48);
    EXPECT_EQ(surface->GetHeight(), 40);
    glViewport(0, 0, 48, 40);
    glClearColor(0.0F, 0.0F, 1.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(surface->ReadPixels(pixels));
    EXPECT_EQ(pixels.size(), 48U * 40U * 4U);
    EXPECT_EQ(pixels[2], 255);
}

// Events pushed into SDL's queue as the window system would deliver them.
TEST_F(WindowGLSurfaceTest, MouseFingersKeysAndClosingReachTheHandler)
{
    // Mouse and window events name their window by id, which is taken here from the window of the
    // current GL context.
    const uint32_t window = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    // What the X server itself sent so far (mapping, focus) is not this test's.
    RecordingHandler early;
    surface->PumpEvents(early);
    // SDL copies the event into its queue, so the caller can reuse the variable. The ASSERT
    // returns from the lambda only; the test itself goes on.
    auto push = [](SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); };
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = window;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 10;
    event.button.y = 20;
    push(event);
    // Clears the whole union, so that no field of the previous event shows through in the next
    // one.
    event = {};
    event.type = SDL_MOUSEMOTION;
    // Only the absolute position is set and the relative motion stays 0. The previousX of 10
    // expected below must therefore come from the position of the press.
    event.motion.windowID = window;
    event.motion.x = 15;
    event.motion.y = 25;
    push(event);
    // The finger goes down while the mouse button is still held, so two touches are alive at once
    // and must not share an identity.
    event = {};
    event.type = SDL_FINGERDOWN;
    event.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window: 0.5 * 96 = 48 and 0.25 * 64 = 16.
    event.tfinger.x = 0.5F;
    event.tfinger.y = 0.25F;
    push(event);
    event = {};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.windowID = window;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 15;
    event.button.y = 25;
    push(event);
    event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_LEFT;
    push(event);
    event = {};
    event.type = SDL_KEYUP;
    // A capital letter is folded to its small one, so the release is reported as 97.
    event.key.keysym.sym = 'A';
    push(event);
    event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(event);
    for (const Uint8 change : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_CLOSE})
    {
        event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window;
        event.window.event = change;
        push(event);
    }

    RecordingHandler handler;
    surface->PumpEvents(handler);
    // Mouse press, mouse move, finger press and mouse release, in the order they were pushed.
    ASSERT_EQ(handler.touches.size(), 4U);
    EXPECT_EQ(handler.touches[0].phase, kTouchBegan);
    EXPECT_EQ(handler.touches[0].x, 10.0F);
    EXPECT_EQ(handler.touches[1].phase, kTouchMoved);
    EXPECT_EQ(handler.touches[1].previousX, 10.0F);
    EXPECT_EQ(handler.touches[2].phase, kTouchBegan);
    EXPECT_EQ(handler.touches[2].x, 48.0F);
    EXPECT_EQ(handler.touches[2].y, 16.0F);
    EXPECT_NE(handler.touches[2].identity, handler.touches[0].identity);
    EXPECT_EQ(handler.touches[3].phase, kTouchEnded);
    EXPECT_EQ(handler.touches[3].identity, handler.touches[0].identity);
    ASSERT_EQ(handler.down.size(), 1U) << "the finger is still down after the mouse let go";
    EXPECT_EQ(handler.down[0], handler.touches[2].identity);
    EXPECT_EQ(handler.keys, (std::vector<int>{276, -97}));
    // Focus is searched and not compared as a whole list, because the X server may add focus
    // events of its own.
    EXPECT_NE(std::find(handler.focus.begin(), handler.focus.end(), false), handler.focus.end());
    EXPECT_EQ(handler.minimized, (std::vector<bool>{true, false}));
    EXPECT_EQ(handler.closes, 1);
}

// The mouse's tap count is SDL's click count of the press, for the whole touch; fingers count
// their taps within the mouse's double-click time and distance.
TEST_F(WindowGLSurfaceTest, TapCountsComeFromTheClickCountAndFingerTapsCloseInTimeAndPlace)
{
    const uint32_t window = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    RecordingHandler early;
    surface->PumpEvents(early);
    auto push = [](SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); };
    // Sets the click count SDL would have worked out, so the mouse part of the test does not
    // depend on timing.
    auto button = [&](Uint32 type, Uint8 clicks) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = window;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.clicks = clicks;
        event.button.x = 10;
        event.button.y = 10;
        push(event);
    };
    button(SDL_MOUSEBUTTONDOWN, 2);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window;
    motion.motion.x = 12;
    motion.motion.y = 10;
    push(motion);
    button(SDL_MOUSEBUTTONUP, 2);
    button(SDL_MOUSEBUTTONDOWN, 3);
    button(SDL_MOUSEBUTTONUP, 3);
    RecordingHandler mouse;
    surface->PumpEvents(mouse);
    std::vector<int32_t> taps;
    for (const PlatformTouch& touch : mouse.touches)
        taps.push_back(touch.tapCount);
    // Press, move and release of the first click, then press and release of the second. A motion
    // event has no click count, so its 2 is remembered from the press.
    EXPECT_EQ(taps, (std::vector<int32_t>{2, 2, 2, 3, 3}));

    // The window is 96 x 64: a finger at (0.5, 0.5) is at (48, 32).
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        push(event);
    };
    // Each place gives a press and a release, so each tap shows up as two equal counts in the
    // result.
    auto fingerTaps = [&](std::initializer_list<std::pair<float, float>> places) {
        for (const auto& [x, y] : places)
        {
            finger(SDL_FINGERDOWN, 5, x, y);
            finger(SDL_FINGERUP, 5, x, y);
        }
        RecordingHandler handler;
        surface->PumpEvents(handler);
        std::vector<int32_t> counts;
        for (const PlatformTouch& touch : handler.touches)
            counts.push_back(touch.tapCount);
        return counts;
    };
    // The long time limit keeps a slow machine from breaking the series, so only distance matters
    // in the first check. A step of 0.05 is 4.8 pixels across or 3.2 down, both within 8. The last
    // tap lies 6.4 pixels below the one before it and so counts as its second.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "8");
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "100000");
    // Three taps at one place, then one 9.6 pixels to the side (farther than 8), then one beside it.
    EXPECT_EQ(fingerTaps({{0.5F, 0.5F}, {0.55F, 0.5F}, {0.5F, 0.55F}, {0.6F, 0.5F}, {0.6F, 0.6F}}),
              (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2}));
    // Later than the double-click time: a first tap again.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "20");
    // Waits longer than the 20 ms limit. The next tap is at the same place as the last one, so
    // only the elapsed time can set the count back to 1.
    SDL_Delay(50);
    EXPECT_EQ(fingerTaps({{0.6F, 0.6F}}), (std::vector<int32_t>{1, 1}));
    // Hints hold for the whole process and would otherwise change the tap counts of later tests.
    SDL_ResetHints();
}

TEST(SdlKeyCodeTest, KeysMapToTheEngineCodes)
{
    // Letters give the small letter's code in either case, and a key without a counterpart gives
    // 0. Both ends of the function and keypad ranges are listed: F1 to F15 is 282 to 296. SDL
    // numbers keypad 0 after keypad 9 while the engine puts it first, so it cannot follow from a
    // single offset.
    const std::pair<int32_t, int> cases[] = {
        {SDLK_a, 97}, {'Z', 122}, {SDLK_SPACE, 32}, {SDLK_RETURN, 13}, {SDLK_ESCAPE, 27}, {SDLK_1, 49},
        {SDLK_F1, 282}, {SDLK_F15, 296}, {SDLK_KP_0, 256}, {SDLK_KP_9, 265}, {SDLK_UP, 273}, {SDLK_LSHIFT, 304},
        {SDLK_RALT, 307}, {SDLK_VOLUMEUP, 0},
    };
    for (const auto& [sdl, engine] : cases)
        EXPECT_EQ(SdlKeyToKeyCode(sdl), engine) << sdl;
}

// A window asked for 16-bit colour asks SDL for RGB565; what it got is what it reports (SDL
// 2.26 with Mesa's EGL takes an 8-bit configuration even on a 16-bit screen that offers 565
// ones), and a window that did not get what was asked says so.
TEST(WindowGLSurfaceColorTest, TheWindowReportsTheColourDepthItGotAndSaysWhenItIsNotTheAskedOne)
{
    struct Case
    {
        const char* screen;
        bool color32Asked;
    };
    const Case cases[] = {
        {"320x240x16", false},
        {"320x240x24", false},
        {"320x240x24", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.screen) + (c.color32Asked ? " 32-bit asked" : " 16-bit asked"));
        // The colour depth of a screen is fixed when the server starts, so each case gets its own
        // server. It is declared before the window and so outlives it.
        XvfbServer server(c.screen);
        ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
        // Has to exist before Create, which is where the message about the depth is expected.
        LogCapture log;
        std::string error;
        std::unique_ptr<WindowGLSurface> window = WindowGLSurface::Create(48, 32, "Colour", &error, c.color32Asked);
        ASSERT_NE(window, nullptr) << error;
        GLint red = 0;
        glGetIntegerv(GL_RED_BITS, &red);
        // IsColor32 is held against what OpenGL itself reports, not against what was asked for.
        EXPECT_EQ(window->IsColor32(), red >= 8) << red << " red bits";
        EXPECT_EQ(log.AnyMessageContains("32-bit colour buffer where 16-bit was asked for"),
                  !c.color32Asked && window->IsColor32());
        // Whatever the depth, a cleared colour reads back as that colour within its precision.
        glClearColor(0.5F, 0.25F, 1.0F, 1.0F);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(window->ReadPixels(pixels));
        // With 5 bits, red can be 15 or 16 of 31, which reads back as about 123 or 132, hence the
        // tolerance of 5. Green has 6 bits and finer steps: 16 of 63 is about 65. Full blue is
        // exact at either depth.
        EXPECT_NEAR(pixels[0], 128, window->IsColor32() ? 1 : 5);
        EXPECT_NEAR(pixels[1], 64, window->IsColor32() ? 1 : 3);
        EXPECT_EQ(pixels[2], 255);
    }
}
