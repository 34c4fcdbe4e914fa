#include "Runtime/Loading/ScreenManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records the immediate resolution changes the requests lead to.
class RecordingScreenManager final : public ScreenManager
{
public:
    struct Call
    {
        int width, height;
        bool fullscreen;
        int refreshRate;
    };

    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override
    {
        calls.push_back({width, height, fullscreen, refreshRate});
        m_Width = width;
        m_Height = height;
        m_Fullscreen = fullscreen;
        return true;
    }

    std::vector<Call> calls;
};

int s_AutorotationSignals = 0;
} // namespace

TEST(ScreenManagerTest, RequestsWaitForTheNextApplyAndCarryALaterFullscreenRequest)
{
    RecordingScreenManager screen;
    screen.RequestResolution(640, 480, false, 60);
    screen.RequestFullscreen(true);
    EXPECT_TRUE(screen.calls.empty());
    screen.ApplyRequestedResolution();
    ASSERT_EQ(screen.calls.size(), 1U);
    EXPECT_EQ(screen.calls[0].width, 640);
    EXPECT_TRUE(screen.calls[0].fullscreen);
    EXPECT_EQ(screen.calls[0].refreshRate, 60);
    EXPECT_EQ(screen.GetRequestedWidth(), -1);
    screen.ApplyRequestedResolution();
    EXPECT_EQ(screen.calls.size(), 1U);

    // A fullscreen request alone changes only that, and only when it differs.
    screen.RequestFullscreen(true);
    screen.ApplyRequestedResolution();
    EXPECT_EQ(screen.calls.size(), 1U);
    screen.RequestFullscreen(false);
    screen.ApplyRequestedResolution();
    ASSERT_EQ(screen.calls.size(), 2U);
    EXPECT_EQ(screen.calls[1].width, 640);
    EXPECT_FALSE(screen.calls[1].fullscreen);
    EXPECT_EQ(screen.calls[1].refreshRate, 0);
}

TEST(ScreenManagerTest, SizesRoundAndOrientationsFollowTheirSettings)
{
    RecordingScreenManager screen;
    screen.SetWidthHeight(1023.5F, 767.4F);
    EXPECT_EQ(screen.GetWidth(), 1024);
    EXPECT_EQ(screen.GetHeight(), 767);

    const int requested[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& c : requested)
    {
        RecordingScreenManager fresh;
        fresh.SetRequestedOrientationFromDefault(c[0]);
        EXPECT_EQ(fresh.GetRequestedOrientation(), c[1]) << c[0];
    }

    s_AutorotationSignals = 0;
    ScreenManager::SetAutorotationChangedHook([] { ++s_AutorotationSignals; });
    screen.InitAutorotation(true, false, true, false);
    EXPECT_EQ(screen.GetAllowedOrientations(), ScreenManager::kAllowPortrait | ScreenManager::kAllowLandscapeRight);
    EXPECT_EQ(s_AutorotationSignals, 4);
    screen.SetAutorotate(ScreenManager::kAllowPortrait, false);
    EXPECT_EQ(screen.GetAllowedOrientations(), ScreenManager::kAllowLandscapeRight);
    ScreenManager::SetAutorotationChangedHook(nullptr);
}
