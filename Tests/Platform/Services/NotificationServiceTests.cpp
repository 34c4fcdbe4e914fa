/*
 * Runs the shared NotificationService against a clock that the test sets by hand. Schedule stores
 * a notification, and Update compares the stored ones with the clock, hands those that are due to
 * the receiver and keeps a repeating one at its next date. Registration for remote notifications
 * is also answered in Update, so nothing arrives until a test calls it; PresentNow is the
 * exception and delivers within the call. The last test needs no service, as it turns a payload
 * into a record with a free function.
 */
#include "Platform/Services/NotificationService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Keeps a copy of what it is given, so the tests can look at notifications after the call that
// delivered them has ended.
struct RecordingReceiver final : NotificationReceiver
{
    void ReceivedLocalNotification(const LocalNotificationData& n) override { local.push_back(n); }
    void ReceivedRemoteNotification(const RemoteNotificationData& n) override { remote.push_back(n); }
    void RegisteredForRemoteNotifications(const std::vector<uint8_t>& deviceToken) override { tokens.push_back(deviceToken); }
    void FailedToRegisterForRemoteNotifications(const std::string& description) override { errors.push_back(description); }
    std::vector<LocalNotificationData> local;
    std::vector<RemoteNotificationData> remote;
    std::vector<std::vector<uint8_t>> tokens;
    std::vector<std::string> errors;
};

class NotificationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.Reset();
        service.SetReceiver(&receiver);
        // The clock reads the fixture's own field, so a test moves time by assigning to now. The
        // function holds this pointer, which is why TearDown resets the service while the fixture
        // still exists.
        service.SetClock([this] { return now; });
    }
    void TearDown() override { service.Reset(); }

    LocalNotificationData At(double fireDate, const char* body)
    {
        LocalNotificationData n;
        // Each call takes a new identity. To schedule the same notification twice, a test has to
        // keep the result and pass it again, as the cancel test does.
        n.identity = service.NewIdentity();
        n.fireDate = fireDate;
        n.alertBody = body;
        return n;
    }

    // Gives the bodies in order of arrival, with "(none)" standing in for a missing one so that it
    // still shows in a comparison.
    std::vector<std::string> Bodies() const
    {
        std::vector<std::string> bodies;
        for (const LocalNotificationData& n : receiver.local)
            bodies.push_back(n.alertBody.value_or("(none)"));
        return bodies;
    }

    NotificationService& service = NotificationService::Instance();
    RecordingReceiver receiver;
    double now = 1000.0;
};
} // namespace

TEST_F(NotificationServiceTest, ScheduledNotificationsArriveAtTheirFireDateByTheClockInOrder)
{
    service.Schedule(At(1060.0, "second"));
    service.Schedule(At(1030.0, "first"));
    service.Schedule(At(5000.0, "later"));
    service.Update();
    EXPECT_TRUE(receiver.local.empty());
    // At 1059 only the notification for 1030 is due, although it was scheduled after the one for
    // 1060.
    now = 1059.0;
    service.Update();
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"first"}));
    // A notification is due when the clock equals its date, not just once the clock has passed it.
    // The second Update shows that a delivered one is not sent again.
    now = 1060.0;
    service.Update();
    service.Update();
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(service.GetScheduled().size(), 1U);
}

TEST_F(NotificationServiceTest, ANotificationWithoutFireDateOrPresentedNowArrivesAtOnce)
{
    // Built without At, so fireDate stays unset; such a notification still waits for the next
    // Update.
    LocalNotificationData undated;
    undated.alertBody = "undated";
    service.Schedule(undated);
    // The date 99999 lies far ahead of the clock at 1000 and is ignored.
    service.PresentNow(At(99999.0, "now"));
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"now"}));
    service.Update();
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"now", "undated"}));
    EXPECT_TRUE(service.GetScheduled().empty());
}

TEST_F(NotificationServiceTest, CancelRemovesEveryScheduledCopyOfThatNotificationOnly)
{
    const LocalNotificationData a = At(2000.0, "a");
    service.Schedule(a);
    // Both copies carry the identity given by At, and Cancel goes by it; "b" has the same date but
    // another identity and stays.
    service.Schedule(a);
    service.Schedule(At(2000.0, "b"));
    service.Cancel(a);
    ASSERT_EQ(service.GetScheduled().size(), 1U);
    EXPECT_EQ(*service.GetScheduled()[0].alertBody, "b");
    service.CancelAll();
    EXPECT_TRUE(service.GetScheduled().empty());
}

TEST_F(NotificationServiceTest, ARepeatingNotificationStaysScheduledAtItsNextDate)
{
    struct Case
    {
        int64_t unit;
        double first;
        double next;
    };
    // 2001-01-31 00:00 UTC is 2592000 seconds after the reference date; a month on is the last
    // day of February.
    const double jan31 = 30.0 * 86400.0;
    // The first four units add a fixed number of seconds, while month and year follow the
    // calendar: 31 January plus a month gives 28 February, 28 days on, and 2001 has 365 days.
    const Case cases[] = {
        {kCalendarUnitMinute, 100.0, 160.0},
        {kCalendarUnitHour, 100.0, 3700.0},
        {kCalendarUnitDay, 100.0, 86500.0},
        {kCalendarUnitWeek, 100.0, 100.0 + 7 * 86400.0},
        {kCalendarUnitMonth, jan31, jan31 + 28.0 * 86400.0},
        {kCalendarUnitYear, 0.0, 365.0 * 86400.0},
    };
    for (const Case& c : cases)
    {
        // The cases set the clock back as well as forward, from 31 January to 0 for the year, so
        // whatever the last case left scheduled has to go first.
        service.CancelAll();
        receiver.local.clear();
        LocalNotificationData n = At(c.first, "repeat");
        n.repeatInterval = c.unit;
        service.Schedule(n);
        // With the clock exactly on the first date, one delivery is due and the next date is one
        // unit later.
        now = c.first;
        service.Update();
        ASSERT_EQ(receiver.local.size(), 1U) << c.unit;
        ASSERT_EQ(service.GetScheduled().size(), 1U) << c.unit;
        EXPECT_DOUBLE_EQ(*service.GetScheduled()[0].fireDate, c.next) << c.unit;
    }
    // A unit that cannot be repeated and an interval of 0 give no next date, which is how a
    // notification ends after one delivery.
    EXPECT_FALSE(NotificationService::NextFireDate(0.0, kCalendarUnitEra).has_value());
    EXPECT_FALSE(NotificationService::NextFireDate(0.0, 0).has_value());
}

TEST_F(NotificationServiceTest, ARepetitionFromLongAgoArrivesOnceAndMovesPastTheClockAtOnce)
{
    struct Case
    {
        int64_t unit;
        double period;
    };
    // The first day of year 1, as a date of the scripts' calendar left at its default gives it.
    const double longAgo = -63113904000.0;
    const Case cases[] = {
        {kCalendarUnitSecond, 1.0},
        {kCalendarUnitMinute, 60.0},
        {kCalendarUnitWeek, 7.0 * 86400.0},
    };
    // Half a second off the grid, so the next date cannot coincide with the clock. From 1000.5 the
    // next second is 1001, the next minute 1020 and the next week 604800, since longAgo is a whole
    // number of weeks before 0.
    now = 1000.5;
    for (const Case& c : cases)
    {
        service.CancelAll();
        receiver.local.clear();
        LocalNotificationData n = At(longAgo, "old");
        n.repeatInterval = c.unit;
        service.Schedule(n);
        // One Update must skip the missed dates by arithmetic. Stepping through them one second at
        // a time would take about 63 thousand million steps, and delivering them would flood the
        // receiver.
        service.Update();
        ASSERT_EQ(receiver.local.size(), 1U) << c.unit;
        ASSERT_EQ(service.GetScheduled().size(), 1U) << c.unit;
        // The first repetition after the clock, still on the repetition's grid.
        const double next = *service.GetScheduled()[0].fireDate;
        EXPECT_GT(next, now) << c.unit;
        // Together with the check above, this pins the date to the first one after the clock: one
        // period earlier would already be past, as 1001 - 1 = 1000 is.
        EXPECT_LE(next - c.period, now) << c.unit;
        EXPECT_DOUBLE_EQ(std::fmod(next - longAgo, c.period), 0.0) << c.unit;
    }
}

TEST_F(NotificationServiceTest, RegistrationIsAnsweredAtTheNextUpdateWithATokenOrTheError)
{
    service.RegisterForRemoteNotificationTypes(7);
    EXPECT_TRUE(receiver.tokens.empty()) << "the answer comes later";
    // The types count as enabled once the answer has arrived, not when they are asked for.
    EXPECT_EQ(service.GetEnabledRemoteNotificationTypes(), 0);
    service.Update();
    ASSERT_EQ(receiver.tokens.size(), 1U);
    EXPECT_EQ(receiver.tokens[0].size(), 32U);
    EXPECT_EQ(service.GetEnabledRemoteNotificationTypes(), 7);
    service.UnregisterForRemoteNotifications();
    EXPECT_EQ(service.GetEnabledRemoteNotificationTypes(), 0);

    // From here on a registration is answered with an error, so the receiver hears the description
    // and the enabled types remain 0.
    service.SetRegistrationAnswer({}, std::string("no network"));
    service.RegisterForRemoteNotificationTypes(1);
    service.Update();
    EXPECT_EQ(receiver.errors, (std::vector<std::string>{"no network"}));
    EXPECT_EQ(service.GetEnabledRemoteNotificationTypes(), 0);
}

TEST(RemoteNotificationPayloadTest, ApsGivesAlertBadgeAndSoundAndEveryOtherKeyGoesToUserInfo)
{
    NotificationValue aps = NotificationValue::Dictionary();
    aps.Set("alert", NotificationValue::String("Your fish is ready"));
    aps.Set("badge", NotificationValue::Int32(3));
    aps.Set("sound", NotificationValue::String("bubble.caf"));
    NotificationValue payload = NotificationValue::Dictionary();
    payload.Set("aps", aps);
    payload.Set("level", NotificationValue::Int32(3));
    // 2 to the power of 40 does not fit in 32 bits, so a value cut short on its way to userInfo
    // would show.
    payload.Set("score", NotificationValue::Int64(int64_t{1} << 40));
    RemoteNotificationData record = RemoteNotificationFromPayload(payload);
    EXPECT_EQ(record.alertBody, "Your fish is ready");
    EXPECT_TRUE(record.hasAction) << "a plain-text alert keeps the action";
    EXPECT_EQ(record.badgeNumber, 3);
    EXPECT_EQ(record.soundName, "bubble.caf");
    ASSERT_EQ(record.userInfo.kind, NotificationValue::kDictionary);
    // The keys keep the order in which they were set, and "aps" is not among them.
    EXPECT_EQ(record.userInfo.keys, (std::vector<std::string>{"level", "score"}));
    EXPECT_EQ(*record.userInfo.Find("level"), NotificationValue::Int32(3));
    EXPECT_EQ(record.userInfo.Find("score")->integer, int64_t{1} << 40);

    NotificationValue alert = NotificationValue::Dictionary();
    alert.Set("body", NotificationValue::String("Body"));
    // An alert given as a dictionary can switch the action off; the plain string above has no
    // place for that, so its record keeps it.
    alert.Set("show-view", NotificationValue::Bool(false));
    NotificationValue apsDictionary = NotificationValue::Dictionary();
    apsDictionary.Set("alert", alert);
    NotificationValue onlyAps = NotificationValue::Dictionary();
    onlyAps.Set("aps", apsDictionary);
    // The record is assigned anew, so the sound must come out empty here and not remain
    // "bubble.caf" from the first payload.
    record = RemoteNotificationFromPayload(onlyAps);
    EXPECT_EQ(record.alertBody, "Body");
    EXPECT_FALSE(record.hasAction);
    EXPECT_EQ(record.userInfo.kind, NotificationValue::kNull) << "no other keys: no user info";
    EXPECT_EQ(record.soundName, "");
}
