#include "Classes/HostDisplay.h"
#include "Classes/LaunchScreen.h"
#include "Classes/WebViewController.h"
#include "Platform/Host/TouchTable.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/Player.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TemporaryFolder.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace
{
// A desktop whose opener writes down the arguments it got, on a display.
class WebViewControllerTest : public ::testing::Test
{
protected:
    WebViewControllerTest()
    {
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << ".tmp'\nmv '"
                              << record << ".tmp' '" << record << "'\n";
        chmod(opener.c_str(), 0755);
        SetStatusBarHidden(true);
        ManagerTable::SetManager(kBuildSettingsSlot, build.get());
    }
    ~WebViewControllerTest() override
    {
        SetPauseState(kPlayerRunning);
        ManagerTable::SetManager(kBuildSettingsSlot, nullptr);
    }

    std::vector<std::string> OpenerArguments()
    {
        for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    TemporaryFolder folder;
    const std::string record = folder.Path() + "/arguments.txt";
    const std::string opener = folder.Path() + "/xdg-open";
    ScopedEnvironmentVariable path{"PATH", folder.Path() + ":/usr/bin:/bin"};
    ScopedEnvironmentVariable display{"DISPLAY", ":77"};
    // The player's pause state needs the build settings.
    ScopedManager<BuildSettings> build;
};

// Hears the web view's loads after the controller (which it stands in front of).
struct LoadRecorder : HostWebViewDelegate
{
    explicit LoadRecorder(HostWebViewDelegate& next) : next(next) {}
    void WebViewDidStartLoad(HostWebView& view) override { heard += "start;"; next.WebViewDidStartLoad(view); }
    void WebViewDidFinishLoad(HostWebView& view) override { heard += "finish;"; next.WebViewDidFinishLoad(view); }
    void WebViewDidFailLoadWithError(HostWebView& view, const std::string& description) override
    {
        heard += "fail " + description + ";";
        next.WebViewDidFailLoadWithError(view, description);
    }
    HostWebViewDelegate& next;
    std::string heard;
};
} // namespace

TEST_F(WebViewControllerTest, ANewControllerHasItsViewsReadyButNotShown)
{
    WebViewController controller;
    HostWebView& web = controller.GetWebView();
    HostButton& close = controller.GetCloseButton();
    EXPECT_EQ(web.GetFrame().y, 16.0F);
    EXPECT_EQ(web.GetFrame().width, 320.0F);
    EXPECT_EQ(web.GetFrame().height, 432.0F);
    EXPECT_EQ(web.GetBackgroundColor()[0], 1.0F);
    EXPECT_EQ(web.GetBackgroundColor()[3], 1.0F);
    EXPECT_TRUE(web.GetScalesPageToFit());
    EXPECT_EQ(close.GetButtonType(), 1);
    EXPECT_EQ(close.GetFrame().y, 448.0F);
    EXPECT_EQ(close.GetFrame().height, 32.0F);
    EXPECT_EQ(close.GetTitle(0), "Close");
    EXPECT_EQ(close.GetBackgroundColor()[3], 0.0F) << "clear";
    EXPECT_FALSE(web.HasSuperview());
    EXPECT_FALSE(close.HasSuperview());
    EXPECT_TRUE(HostKeyWindow::Instance().GetSubviews().empty());
}

TEST_F(WebViewControllerTest, LoadingShowsThePageControlsAndHandsTheAddressToTheDesktopAsOneArgument)
{
    WebViewController controller;
    LoadRecorder recorder(controller);
    controller.GetWebView().SetDelegate(&recorder);
    const std::string url = "https://example.org/news?a=1&b=$(touch%20x);touch%20x";
    controller.Load(url);
    EXPECT_EQ(recorder.heard, "start;finish;");
    const std::vector<HostView*> expected = {&controller.GetWebView(), &controller.GetCloseButton()};
    EXPECT_EQ(HostKeyWindow::Instance().GetSubviews(), expected) << "the button over the page";
    EXPECT_FALSE(IsStatusBarHidden());
    EXPECT_EQ(controller.GetWebView().GetURL(), url);
    EXPECT_EQ(OpenerArguments(), std::vector<std::string>{url});
    EXPECT_FALSE(std::filesystem::exists("x")) << "no shell saw the address";
}

// Each failure shows the red error page with the reason; the controls stay for closing.
TEST_F(WebViewControllerTest, APageThatCannotBeShownGivesTheRedErrorPage)
{
    struct Case
    {
        const char* url;
        bool display;
        const char* reason;
    };
    const Case cases[] = {
        {"file:///etc/passwd", true, HostWebView::kUnsupportedURL},
        {"not an address", true, HostWebView::kUnsupportedURL},
        {"", true, HostWebView::kUnsupportedURL},
        {"https://example.org/", false, HostWebView::kNotOpened},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        ScopedEnvironmentVariable noDisplay{"DISPLAY", c.display ? ":77" : ""};
        ScopedEnvironmentVariable noWayland{"WAYLAND_DISPLAY", ""};
        WebViewController controller;
        LoadRecorder recorder(controller);
        controller.GetWebView().SetDelegate(&recorder);
        controller.Load(c.url);
        EXPECT_EQ(recorder.heard, std::string("start;fail ") + c.reason + ";");
        EXPECT_EQ(controller.GetWebView().GetHTML(), WebViewErrorPage(c.reason));
        EXPECT_NE(controller.GetWebView().GetHTML().find("color='red'>An error occurred:<br>"), std::string::npos);
        EXPECT_TRUE(controller.GetCloseButton().HasSuperview());
    }
    EXPECT_FALSE(std::filesystem::exists(record)) << "nothing was handed to the desktop";
}

TEST(WebViewErrorPageTest, TheDescriptionCannotBecomeMarkup)
{
    EXPECT_EQ(WebViewErrorPage("a <b onclick=\"x()\">&'c'"),
              "<html><center><font size=+5 color='red'>An error occurred:<br>a &lt;b onclick=&quot;x()&quot;&gt;&amp;&#39;c&#39;"
              "</font></center></html>");
}

// Touch up inside the button closes the page and lets the player run, paused or not; a touch
// that leaves the button first does nothing; touches on the page are the page's.
TEST_F(WebViewControllerTest, TheCloseButtonClosesOnTouchUpInsideAndResumesThePlayer)
{
    HostKeyWindow& window = HostKeyWindow::Instance();
    for (const int pause : {kPlayerRunning, kPlayerPaused})
    {
        SCOPED_TRACE(pause);
        WebViewController controller;
        controller.Load("https://example.org/");
        SetPauseState(pause);
        EXPECT_TRUE(window.HandleTouch(kTouchBegan, 100.0F, 200.0F)) << "the page takes it";
        EXPECT_TRUE(window.HandleTouch(kTouchEnded, 100.0F, 200.0F));
        EXPECT_FALSE(window.HandleTouch(kTouchBegan, 400.0F, 200.0F)) << "beside the page: the game's";
        EXPECT_TRUE(window.HandleTouch(kTouchBegan, 10.0F, 460.0F));
        EXPECT_TRUE(window.HandleTouch(kTouchMoved, 10.0F, 500.0F));
        EXPECT_TRUE(window.HandleTouch(kTouchEnded, 10.0F, 500.0F)) << "ended outside: no close";
        EXPECT_TRUE(controller.GetWebView().HasSuperview());
        EXPECT_EQ(GetPauseState(), pause);
        EXPECT_TRUE(window.HandleTouch(kTouchBegan, 10.0F, 460.0F));
        EXPECT_TRUE(window.HandleTouch(kTouchEnded, 300.0F, 470.0F));
        EXPECT_FALSE(controller.GetWebView().HasSuperview());
        EXPECT_FALSE(controller.GetCloseButton().HasSuperview());
        EXPECT_TRUE(window.GetSubviews().empty());
        EXPECT_TRUE(IsStatusBarHidden());
        EXPECT_EQ(GetPauseState(), kPlayerRunning);
        EXPECT_FALSE(window.HandleTouch(kTouchBegan, 10.0F, 460.0F)) << "gone: the game's again";
    }
}

TEST_F(WebViewControllerTest, AControllerThatGoesTakesItsViewsFromTheDisplay)
{
    {
        WebViewController controller;
        controller.Load("https://example.org/");
        EXPECT_EQ(HostKeyWindow::Instance().GetSubviews().size(), 2U);
    }
    EXPECT_TRUE(HostKeyWindow::Instance().GetSubviews().empty());
}

// Over a presented frame the page is its white background in the display's pixels (points from
// the top left); the clear close button shows the frame beneath.
TEST_F(WebViewControllerTest, TheOpenPageIsDrawnOverThePresentedFrame)
{
    std::string error;
    std::unique_ptr<HostDisplay> display = HostDisplay::Create(HostDisplay::Mode::kHeadless, 480, 320, true, &error);
    ASSERT_NE(display, nullptr) << error;
    WebViewController controller;
    controller.Load("https://example.org/");
    glBindFramebuffer(GL_FRAMEBUFFER, display->GetFramebuffer());
    glClearColor(0.0F, 0.0F, 1.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    display->Present();
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(display->ReadLastFrame(pixels, width, height));
    auto pixel = [&](int x, int yFromTop) {
        const size_t at = (static_cast<size_t>(height - 1 - yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return std::vector<uint8_t>{pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    };
    const std::vector<uint8_t> white = {255, 255, 255, 255};
    const std::vector<uint8_t> blue = {0, 0, 255, 255};
    EXPECT_EQ(pixel(0, 16), white);
    EXPECT_EQ(pixel(319, 319), white);
    EXPECT_EQ(pixel(0, 15), blue) << "above the page";
    EXPECT_EQ(pixel(320, 100), blue) << "right of the page";
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), display->GetFramebuffer());
}
