/*
 * Checks that raised event flags are handed to a callback once and then forgotten, and that an
 * empty error text is replaced.
 */
#include "Classes/PlatformEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<PlatformEvents::Flag> s_Delivered;
}

TEST(PlatformEventsTest, EachRaisedFlagIsDeliveredOnceInFlagOrderAndCleared)
{
    PlatformEvents events;
    // Raised twice but delivered once, and after the displays flag although that one is raised
    // later: flags keep no count and no order of arrival.
    events.SignalBannerLoaded();
    events.SignalBannerLoaded();
    events.SignalDisplaysUpdated();
    s_Delivered.clear();
    events.Deliver([](PlatformEvents::Flag flag) { s_Delivered.push_back(flag); });
    EXPECT_EQ(s_Delivered, (std::vector<PlatformEvents::Flag>{PlatformEvents::kDisplaysUpdated, PlatformEvents::kBannerLoaded}));
    EXPECT_FALSE(events.IsSignalled(PlatformEvents::kBannerLoaded));
    // Emptied so that the second Deliver must show by itself that no flag was left.
    s_Delivered.clear();
    events.Deliver([](PlatformEvents::Flag flag) { s_Delivered.push_back(flag); });
    EXPECT_TRUE(s_Delivered.empty());
}

TEST(PlatformEventsTest, ARegistrationErrorWithoutADescriptionReadsAsUnknown)
{
    PlatformEvents events;
    events.SetRemoteNotificationError("");
    EXPECT_EQ(events.GetRemoteNotificationError(), "unknown error");
    events.SetRemoteNotificationError("no network");
    EXPECT_EQ(events.GetRemoteNotificationError(), "no network");
}
