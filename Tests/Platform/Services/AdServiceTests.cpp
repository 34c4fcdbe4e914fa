/*
 * Drives the one shared AdService through its life of creating, showing, ticking, tapping and
 * destroying ads. Time passes only through Tick, so a load that takes three ticks is stepped by
 * hand and its outcome read from the ad's fields. What the service tells its delegate lands in one
 * list of strings, which lets a test compare the order of calls as well as their number. As the
 * service is a singleton, the fixture resets it before and after a test, and the tests count on
 * starting without ads.
 */
#include "Platform/Services/AdService.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// The kinds of call share one list, so a test sees that "resume" came before "clicked", which
// separate counters could not show.
struct RecordingDelegate final : AdServiceDelegate
{
    void PausePlayer(bool pause) override { events.push_back(pause ? "pause" : "resume"); }
    void BannerClicked() override { events.push_back("clicked"); }
    void BannerLoaded() override { events.push_back("banner loaded"); }
    void InterstitialLoaded() override { events.push_back("interstitial loaded"); }
    std::vector<std::string> events;
};

class AdServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset comes first so that it cannot undo the delegate, size and load ticks set after it.
        service.Reset();
        service.SetDelegate(&delegate);
        service.SetParentSize(480.0F, 320.0F);
        service.SetLoadTicks(3);
    }
    // The service outlives the fixture while the delegate is a member of it, so the reset runs
    // here, before the members are destroyed.
    void TearDown() override { service.Reset(); }

    AdService& service = AdService::Instance();
    RecordingDelegate delegate;
};
} // namespace

TEST_F(AdServiceTest, ABannerLoadsAfterItsTicksAndTellsTheDelegateOnce)
{
    AdService::Banner* banner = service.CreateBanner(0, 1);
    service.Tick();
    // Two of the three ticks have passed, so the banner must still be loading and the delegate
    // must have heard nothing.
    service.Tick();
    EXPECT_FALSE(banner->loaded);
    EXPECT_TRUE(delegate.events.empty());
    service.Tick();
    EXPECT_TRUE(banner->loaded);
    // A fourth tick would add a second "banner loaded" if the service reported the state instead
    // of the change.
    service.Tick();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"banner loaded"}));
}

TEST_F(AdServiceTest, BannersSitWhereTheirLayoutSaysWhileShownAndBelowTheScreenOtherwise)
{
    struct Case
    {
        int type;
        int layout;
        float centerX;
        float centerY;
    };
    // Landscape parent: the banner is 480 x 32, the medium rectangle 300 x 250.
    const Case cases[] = {
        {0, 0, 240.0F, 16.0F},         // top
        {0, 1, 240.0F, 304.0F},        // bottom: its bottom edge on the parent's
        {0, 2, 240.0F, 16.0F},         // a banner reads only bit 0
        {0, 4 | 1, 240.0F, 304.0F},    // and is always centred across
        {1, 0, 150.0F, 125.0F},        // medium rectangle top left
        {1, 4 | 1, 330.0F, 195.0F},    // bottom right
        {1, 8 | 2, 240.0F, 160.0F},    // centre
    };
    for (const Case& c : cases)
    {
        AdService::Banner* banner = service.CreateBanner(c.type, c.layout);
        // The centre lies a full height below the parent's edge, so the top edge is still half a
        // height outside: 352 for the banner, 570 for the rectangle.
        EXPECT_EQ(banner->center[1], 320.0F + banner->size.height) << "not shown: below the screen";
        service.ShowBanner(banner, true);
        EXPECT_EQ(banner->center[0], c.centerX) << c.type << " " << c.layout;
        EXPECT_EQ(banner->center[1], c.centerY) << c.type << " " << c.layout;
        service.DestroyBanner(banner);
    }
}

TEST_F(AdServiceTest, AMovedBannerStaysCentredAcrossWithItsTopEdgeAtTheFraction)
{
    AdService::Banner* banner = service.CreateBanner(0, 1);
    service.ShowBanner(banner, true);
    service.MoveBanner(banner, 0.5F);
    // Layout -1 marks a banner placed by hand, which no longer follows one of the numbered
    // layouts.
    EXPECT_EQ(banner->layout, -1);
    float position[2];
    // Position and size come back as fractions of the parent: the left edge at 0, the top edge at
    // 0.5, and a height of 32 / 320 = 0.1.
    service.GetBannerPosition(banner, position);
    EXPECT_FLOAT_EQ(position[0], 0.0F);
    EXPECT_FLOAT_EQ(position[1], 0.5F);
    float size[2];
    service.GetBannerSize(banner, size);
    EXPECT_FLOAT_EQ(size[0], 1.0F);
    EXPECT_FLOAT_EQ(size[1], 32.0F / 320.0F);
    service.SetParentSize(0.0F, 0.0F);
    service.GetBannerPosition(banner, position);
    EXPECT_EQ(position[0], 0.0F) << "a parent without size gives zeros, not a division by zero";
}

TEST_F(AdServiceTest, AFailedLoadPrintsTheErrorAndMovesAShownBannerOffTheScreen)
{
    // The error is set before the ticks run out, because the load ends on the third tick and takes
    // its outcome then.
    service.SetLoadError("no fill");
    AdService::Banner* banner = service.CreateBanner(0, 1);
    service.ShowBanner(banner, true);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        service.Tick();
    EXPECT_TRUE(log.Contains("ADBannerView error: no fill\n"));
    EXPECT_FALSE(banner->showing);
    EXPECT_EQ(banner->center[1], 320.0F + 32.0F);
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(AdServiceTest, ATapThatStaysInTheApplicationPausesUntilTheActionFinishes)
{
    for (const bool leaves : {false, true})
    {
        delegate.events.clear();
        AdService::Banner* banner = service.CreateBanner(0, 0);
        service.ShowBanner(banner, true);
        EXPECT_FALSE(service.TapBanner(banner, leaves)) << "no ad loaded yet";
        for (int i = 0; i < 3; ++i)
            service.Tick();
        // Drops the "banner loaded" event, so that the lists below hold just what the tap and its
        // end caused.
        delegate.events.clear();
        EXPECT_TRUE(service.TapBanner(banner, leaves));
        // Finishing reports "resume" and "clicked" in both cases; a tap that leaves the
        // application differs only in having sent no "pause".
        service.FinishBannerAction(banner);
        if (leaves)
            EXPECT_EQ(delegate.events, (std::vector<std::string>{"resume", "clicked"}));
        else
            EXPECT_EQ(delegate.events, (std::vector<std::string>{"pause", "resume", "clicked"}));
        service.DestroyBanner(banner);
    }
}

TEST_F(AdServiceTest, InterstitialsExistOnlyWhereAvailableAndReloadAfterClosingWhenAsked)
{
    LogCapture log;
    // Relies on the reset in SetUp leaving interstitials unavailable; creation then gives null and
    // a log line.
    EXPECT_EQ(service.CreateInterstitial(false), nullptr);
    EXPECT_TRUE(log.Contains("ADInterstitialAd is not available.\n"));
    service.SetInterstitialsAvailable(true);
    for (const bool autoReload : {false, true})
    {
        delegate.events.clear();
        AdService::Interstitial* ad = service.CreateInterstitial(autoReload);
        ASSERT_NE(ad, nullptr);
        service.ShowInterstitial(ad);
        EXPECT_TRUE(delegate.events.empty()) << "nothing to show before an ad loaded";
        for (int i = 0; i < 3; ++i)
            service.Tick();
        EXPECT_TRUE(ad->loaded);
        service.ShowInterstitial(ad);
        service.CloseInterstitial(ad);
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"interstitial loaded", "pause", "resume"}));
        // Closing uses up the ad. With autoReload a new one is under way at once, and three more
        // ticks load it; without it those ticks change nothing.
        EXPECT_EQ(ad->hasAd, autoReload);
        for (int i = 0; i < 3; ++i)
            service.Tick();
        EXPECT_EQ(ad->loaded, autoReload);
        service.DestroyInterstitial(ad);
    }
}

TEST_F(AdServiceTest, DestroyingFromAnotherThreadTakesEffectOnTheMainThread)
{
    AdService::Banner* banner = service.CreateBanner(0, 0);
    service.SetInterstitialsAvailable(true);
    AdService::Interstitial* ad = service.CreateInterstitial(false);
    std::thread finalizer([&] {
        service.DestroyBanner(banner);
        service.DestroyInterstitial(ad);
    });
    // Joining before the counts are read keeps the two threads from touching the service at the
    // same time. The counts are already 0 before a Tick has run, and the Tick at the end must cope
    // with both ads being gone.
    finalizer.join();
    EXPECT_EQ(service.GetBannerCount(), 0U);
    EXPECT_EQ(service.GetInterstitialCount(), 0U);
    service.Tick();
}

TEST_F(AdServiceTest, ALateReleaseOfABannerGoneWithAResetLeavesNewBannersAlone)
{
    const uint64_t old = service.CreateBanner(0, 0)->id;
    service.Reset();
    AdService::Banner* fresh = service.CreateBanner(0, 0);
    EXPECT_NE(fresh->id, old) << "identities are not reused";
    // Destroying by identity has to be harmless when the banner no longer exists. Had the numbers
    // started again after Reset, this call would remove the fresh banner and the count would be 0.
    service.DestroyBanner(old);
    EXPECT_EQ(service.GetBannerCount(), 1U);
    EXPECT_EQ(service.FindBanner(fresh->id), fresh);
    EXPECT_EQ(service.FindBanner(old), nullptr);
}

TEST_F(AdServiceTest, BannersHideWhileTheViewTurnsAndOnlyShowingOnesComeBackLaidOutAnew)
{
    AdService::Banner* shown = service.CreateBanner(0, 1);
    service.ShowBanner(shown, true);
    AdService::Banner* waiting = service.CreateBanner(0, 1);
    service.OrientationWillChange();
    EXPECT_TRUE(shown->hidden);
    EXPECT_TRUE(waiting->hidden);
    // The new size is set between the two orientation calls, so the layout made in
    // OrientationDidChange already uses it: a 50 high banner at the bottom has its centre at 480 -
    // 25 = 455.
    service.SetParentSize(320.0F, 480.0F);
    service.OrientationDidChange();
    EXPECT_FALSE(shown->hidden);
    EXPECT_TRUE(waiting->hidden) << "a banner not meant to show stays hidden";
    EXPECT_EQ(shown->size.width, 320.0F) << "the portrait banner";
    EXPECT_EQ(shown->center[1], 480.0F - 25.0F);
}
