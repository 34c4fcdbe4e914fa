// VORTA_OWN_UNIT: its kRed and kGreen are defined by other tests of this folder too.
#include "Classes/HostDisplay.h"
#include "Classes/LaunchScreen.h"
#include "Platform/Host/PngFile.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Tests/Runtime/Loading/ManagerTestSupport.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
LaunchInfo Listing(std::vector<std::string> orientations)
{
    LaunchInfo info;
    info.supportedOrientations = std::move(orientations);
    return info;
}

const char* const kPortrait = "UIInterfaceOrientationPortrait";
const char* const kUpsideDown = "UIInterfaceOrientationPortraitUpsideDown";
const char* const kLandscapeRight = "UIInterfaceOrientationLandscapeRight";
const char* const kLandscapeLeft = "UIInterfaceOrientationLandscapeLeft";
} // namespace

TEST(LaunchScreenTest, TheLaunchImageFollowsDeviceScreenAndOrientation)
{
    struct Case
    {
        bool tablet;
        float scale;
        float heightPoints;
        int orientation;
        std::vector<std::string> listed;
        const char* name;
    };
    const Case cases[] = {
        {true, 2.0F, 1024.0F, 3, {kPortrait, kUpsideDown}, "Default-Portrait@2x"},
        {true, 1.0F, 1024.0F, 3, {kPortrait, kLandscapeRight}, "Default-Landscape"},
        {true, 1.0F, 1024.0F, 1, {kPortrait, kLandscapeRight}, "Default-Portrait"},
        {true, 1.0F, 1024.0F, 1, {kLandscapeLeft}, "Default-Landscape"},
        {false, 2.0F, 568.0F, 1, {kPortrait}, "Default-568h@2x"},
        {false, 1.0F, 480.0F, 3, {kLandscapeRight}, "Default"},
        {false, 2.0F, 480.0F, 1, {}, "Default@2x"},
    };
    for (const Case& c : cases)
    {
        const LaunchOrientationFlags flags = ReadLaunchOrientationFlags(Listing(c.listed));
        EXPECT_EQ(LaunchImageName(c.tablet, c.scale, c.heightPoints, c.orientation, flags), c.name) << c.name;
    }
}

TEST(LaunchScreenTest, TheSplashRotatesOnlyToListedOrientations)
{
    const LaunchOrientationFlags one = ReadLaunchOrientationFlags(Listing({kLandscapeRight}));
    EXPECT_FALSE(SplashShouldAutorotate(one));
    EXPECT_EQ(SplashSupportedInterfaceOrientations(one), 8);
    EXPECT_TRUE(SplashShouldAutorotateTo(3, one));
    EXPECT_FALSE(SplashShouldAutorotateTo(4, one));
    EXPECT_FALSE(SplashShouldAutorotateTo(7, one));

    const LaunchOrientationFlags all = ReadLaunchOrientationFlags(Listing({kPortrait, kUpsideDown, kLandscapeRight, kLandscapeLeft}));
    EXPECT_TRUE(SplashShouldAutorotate(all));
    EXPECT_EQ(SplashSupportedInterfaceOrientations(all), 2 + 4 + 8 + 16);
    for (int orientation = 1; orientation <= 4; ++orientation)
        EXPECT_TRUE(SplashShouldAutorotateTo(orientation, all)) << orientation;
}

TEST(LaunchScreenTest, TheListedOrientationsComeFromThePlayerSettings)
{
    ScopedManager<PlayerSettings> scoped;
    PlayerSettings& settings = *scoped.get();
    settings.defaultScreenOrientation = 3; // landscape left: the platform's landscape right
    settings.iosShowActivityIndicatorOnLoading = 1;
    LaunchInfo fixed = LaunchInfoFromPlayerSettings(settings);
    EXPECT_EQ(fixed.supportedOrientations, std::vector<std::string>{kLandscapeRight});
    EXPECT_EQ(fixed.loadingIndicatorStyle, 1);

    settings.defaultScreenOrientation = 4; // automatic rotation
    settings.allowedAutorotateToPortraitUpsideDown = false;
    settings.allowedAutorotateToLandscapeRight = false;
    const std::vector<std::string> expected = {kPortrait, kLandscapeRight};
    EXPECT_EQ(LaunchInfoFromPlayerSettings(settings).supportedOrientations, expected);
}

TEST(LaunchScreenTest, TheStatusBarIsHiddenUnlessToldAndBlackStylesAreStyleOne)
{
    LaunchInfo info;
    EXPECT_TRUE(PrefersStatusBarHidden(info)) << "a missing entry hides it";
    info.statusBarHidden = false;
    EXPECT_FALSE(PrefersStatusBarHidden(info));
    EXPECT_FALSE(IsStatusBarHidden());
    info.statusBarHidden = true;
    EXPECT_TRUE(PrefersStatusBarHidden(info));

    info.statusBarStyle = "UIStatusBarStyleDefault";
    EXPECT_EQ(PreferredStatusBarStyle(info), 0);
    info.statusBarStyle = "UIStatusBarStyleBlackTranslucent";
    EXPECT_EQ(PreferredStatusBarStyle(info), 1);
    info.statusBarStyle = "UIStatusBarStyleBlackOpaque";
    EXPECT_EQ(PreferredStatusBarStyle(info), 1);
    EXPECT_EQ(GetStatusBarStyle(), 1);
}

namespace
{
constexpr int kWidth = 64;
constexpr int kHeight = 32;

// A headless 64 x 32 display with the device on it, kept frames, and a bundle folder.
class SplashScreenTest : public ::testing::Test
{
protected:
    SplashScreenTest()
    {
        std::string error;
        display = HostDisplay::Create(HostDisplay::Mode::kHeadless, kWidth, kHeight, true, &error);
        EXPECT_NE(display, nullptr) << error;
        if (display == nullptr)
            return;
        GfxDeviceSetup setup;
        setup.surface = display.get();
        ready = InitializeGfxDevice(setup);
        EXPECT_TRUE(ready);
    }
    ~SplashScreenTest() override
    {
        StopActivityIndicator();
        HideSplashScreen();
        DestroyGfxDeviceGLES20();
    }

    // A launch image: left half red, right half green, 4 x 2.
    void WriteImage(const std::string& name)
    {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                const bool left = x < 2;
                pixels.insert(pixels.end(), {static_cast<uint8_t>(left ? 255 : 0), static_cast<uint8_t>(left ? 0 : 255), 0, 255});
            }
        }
        std::string error;
        ASSERT_TRUE(WritePngRGBA(bundle / name, 4, 2, pixels, &error)) << error;
    }

    std::vector<uint8_t> Pixel(int x, int y)
    {
        std::vector<uint8_t> pixels;
        int width = 0;
        int height = 0;
        if (!display->ReadLastFrame(pixels, width, height))
            return {};
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }

    TemporaryFolder bundle;
    std::unique_ptr<HostDisplay> display;
    bool ready = false;
};

const std::vector<uint8_t> kRed = {255, 0, 0, 255};
const std::vector<uint8_t> kGreen = {0, 255, 0, 255};
const std::vector<uint8_t> kBlack = {0, 0, 0, 255};
} // namespace

TEST_F(SplashScreenTest, TheLaunchImageIsShownOverTheWholeDisplayUntilHidden)
{
    ASSERT_TRUE(ready);
    WriteImage("Default.png");
    ShowSplashScreen(*display, bundle.Path(), Listing({kLandscapeRight}), 3);
    const SplashScreen& splash = SplashScreen::Instance();
    EXPECT_TRUE(splash.IsShown());
    EXPECT_EQ(splash.GetImagePath(), bundle / "Default.png");
    EXPECT_EQ(splash.GetSplashImageOrient(), 3);
    EXPECT_EQ(display->GetPresentedFrames(), 1);
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(10, kHeight - 1), kRed);
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), kGreen);
    EXPECT_EQ(Pixel(50, 3), kGreen);

    HideSplashScreen();
    EXPECT_FALSE(splash.IsShown());
    EXPECT_TRUE(splash.GetImagePath().empty());
}

TEST_F(SplashScreenTest, WithoutALaunchImageTheDisplayIsCleared)
{
    ASSERT_TRUE(ready);
    std::string error;
    ASSERT_TRUE(WritePngRGBA(bundle / "Default-568h.png", 1, 1, {255, 255, 255, 255}, &error));
    ShowSplashScreen(*display, bundle.Path(), LaunchInfo(), 1);
    EXPECT_TRUE(SplashScreen::Instance().GetImagePath().empty()) << "a 32-pixel-high screen takes no -568h image";
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), kBlack);
}

TEST_F(SplashScreenTest, AnUnreadableLaunchImageIsLeftOut)
{
    ASSERT_TRUE(ready);
    const std::string path = bundle / "Default.png";
    // Text in place of the picture, then a folder, which opens like a file and fails when read.
    for (const bool folder : {false, true})
    {
        SCOPED_TRACE(folder ? "a folder" : "not a picture");
        std::filesystem::remove_all(path);
        if (folder)
        {
            ASSERT_TRUE(std::filesystem::create_directory(path));
        }
        else
        {
            FILE* file = fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            fputs("not a picture", file);
            fclose(file);
        }
        ShowSplashScreen(*display, bundle.Path(), LaunchInfo(), 1);
        EXPECT_TRUE(SplashScreen::Instance().GetImagePath().empty());
        EXPECT_EQ(Pixel(0, 0), kBlack);
        HideSplashScreen();
    }
}

TEST_F(SplashScreenTest, TheLoadingIndicatorSpinsAtTheCentreOnceStarted)
{
    ASSERT_TRUE(ready);
    StartActivityIndicatorOnView(kWidth, kHeight, -1);
    EXPECT_FALSE(ActivityIndicator::Instance().IsAnimating()) << "a negative style shows nothing";

    StartActivityIndicatorOnView(kWidth, kHeight, 0);
    ActivityIndicator& indicator = ActivityIndicator::Instance();
    ASSERT_TRUE(indicator.IsAnimating());
    EXPECT_EQ(indicator.GetCentreX(), kWidth / 2);
    EXPECT_EQ(indicator.GetCentreY(), kHeight / 2);
    StartActivityIndicatorOnView(10, 10, 2);
    EXPECT_EQ(indicator.GetStyle(), 0) << "a second start changes nothing";
    EXPECT_EQ(indicator.GetCentreX(), kWidth / 2);

    ShowSplashScreen(*display, bundle.Path(), LaunchInfo(), 1);
    // Mark 0 (lit, white) lies on the circle to the right of the centre; mark 2 (dim) above it.
    EXPECT_EQ(Pixel(kWidth / 2 + 14, kHeight / 2), (std::vector<uint8_t>{255, 255, 255, 255}));
    const std::vector<uint8_t> dim = Pixel(kWidth / 2, kHeight / 2 + 14);
    ASSERT_EQ(dim.size(), 4U);
    EXPECT_GT(dim[0], 0);
    EXPECT_LT(dim[0], 255);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), kBlack) << "the centre stays clear";
    EXPECT_EQ(indicator.GetStep(), 1) << "the lit mark advanced";

    StopActivityIndicator();
    EXPECT_FALSE(indicator.IsAnimating());
    SplashScreen::Instance().Draw();
    display->Present();
    EXPECT_EQ(Pixel(kWidth / 2 + 14, kHeight / 2), kBlack);
}
