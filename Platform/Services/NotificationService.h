#pragma once

#include "Runtime/Core/DeviceServices.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The notification centre of this host, simulated: it keeps the scheduled local notifications
// and delivers each at its fire date by the clock it is given (the wall clock unless a test
// injects one), and answers remote-notification registration itself. Delivered notifications
// and remote payloads go to the receiver, as the platform hands them to the application.
// Main thread only.
class NotificationReceiver
{
public:
    virtual ~NotificationReceiver() = default;
    virtual void ReceivedLocalNotification(const LocalNotificationData& notification) = 0;
    virtual void ReceivedRemoteNotification(const RemoteNotificationData& notification) = 0;
    virtual void RegisteredForRemoteNotifications(const std::vector<uint8_t>& deviceToken) = 0;
    // An empty description stands for an error that gave none.
    virtual void FailedToRegisterForRemoteNotifications(const std::string& description) = 0;
};

// The calendar units of a repetition, as the platform numbers them.
enum CalendarUnitBits : int64_t
{
    kCalendarUnitEra = 2,
    kCalendarUnitYear = 4,
    kCalendarUnitMonth = 8,
    kCalendarUnitDay = 16,
    kCalendarUnitHour = 32,
    kCalendarUnitMinute = 64,
    kCalendarUnitSecond = 128,
    kCalendarUnitWeek = 256,
    kCalendarUnitWeekday = 512,
    kCalendarUnitWeekdayOrdinal = 1024,
    kCalendarUnitQuarter = 2048,
};

class NotificationService
{
public:
    // Seconds since 2001-01-01 00:00:00 UTC.
    using Clock = std::function<double()>;
    static constexpr double kSecondsFrom1970To2001 = 978307200.0;
    // Gregorian, Buddhist, Chinese, Hebrew, Islamic, Islamic civil, Japanese, Republic of China,
    // Persian, Indian, ISO 8601.
    static constexpr int kCalendarCount = 11;
    static constexpr const char* kDefaultSoundName = "default";

    static NotificationService& Instance();

    void SetReceiver(NotificationReceiver* receiver) { m_Receiver = receiver; }
    // Null puts the wall clock back.
    void SetClock(Clock clock) { m_Clock = std::move(clock); }
    double Now() const;
    // Remote registration: answered at the next update with this token, or with this error when
    // there is one (an empty one is an error that gave no description).
    void SetRegistrationAnswer(const std::vector<uint8_t>& token, const std::optional<std::string>& error);
    // Back to the start: nothing scheduled, no receiver, the wall clock, a fresh token.
    void Reset();

    uint64_t NewIdentity() { return ++m_LastIdentity; }
    void Schedule(const LocalNotificationData& notification);
    void PresentNow(const LocalNotificationData& notification);
    // Removes every scheduled copy of the notification.
    void Cancel(const LocalNotificationData& notification);
    void CancelAll();
    const std::vector<LocalNotificationData>& GetScheduled() const { return m_Scheduled; }

    void RegisterForRemoteNotificationTypes(int types);
    void UnregisterForRemoteNotifications();
    int GetEnabledRemoteNotificationTypes() const { return m_EnabledTypes; }
    // A push that reached the device.
    void DeliverRemotePayload(const NotificationValue& payload);

    // Delivers what is due by the clock, and the answer of a pending registration.
    void Update();

    // The fire date after this one for the repeat interval; none for no known repetition.
    static std::optional<double> NextFireDate(double fireDate, int64_t repeatInterval);

private:
    NotificationReceiver* m_Receiver = nullptr;
    Clock m_Clock;
    std::vector<LocalNotificationData> m_Scheduled;
    uint64_t m_LastIdentity = 0;
    std::vector<uint8_t> m_Token;
    std::optional<std::string> m_RegistrationError;
    bool m_RegistrationPending = false;
    int m_PendingTypes = 0;
    int m_EnabledTypes = 0;
};

// The record of a received push payload: "aps" gives the alert (a text, or a dictionary with
// "body" and "show-view"), "badge" and "sound"; every other entry goes to the user info.
RemoteNotificationData RemoteNotificationFromPayload(const NotificationValue& payload);
