#include "Platform/Services/NotificationService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <random>

namespace
{
constexpr int kDeviceTokenBytes = 32;

std::vector<uint8_t> FreshToken()
{
    std::random_device entropy;
    std::vector<uint8_t> token(kDeviceTokenBytes);
    for (uint8_t& byte : token)
        byte = static_cast<uint8_t>(entropy());
    return token;
}

// The length of a repetition that does not follow the calendar; 0 for one that does or none.
double FixedRepeatSeconds(int64_t repeatInterval)
{
    switch (repeatInterval)
    {
    case kCalendarUnitSecond: return 1.0;
    case kCalendarUnitMinute: return 60.0;
    case kCalendarUnitHour: return 3600.0;
    case kCalendarUnitDay:
    case kCalendarUnitWeekday: return 86400.0;
    case kCalendarUnitWeek: return 7.0 * 86400.0;
    default: return 0.0;
    }
}

// Months added on the UTC calendar, the day kept where the month has it (else its last day).
double AddMonths(double fireDate, int months)
{
    const double unixSeconds = fireDate + NotificationService::kSecondsFrom1970To2001;
    const time_t whole = static_cast<time_t>(unixSeconds);
    const double fraction = unixSeconds - static_cast<double>(whole);
    tm date{};
    gmtime_r(&whole, &date);
    const int day = date.tm_mday;
    int month = date.tm_mon + months;
    date.tm_year += month / 12;
    date.tm_mon = month % 12;
    date.tm_mday = 1;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = date.tm_year + 1900;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = kDays[date.tm_mon] + (date.tm_mon == 1 && leap ? 1 : 0);
    date.tm_mday = std::min(day, last);
    return static_cast<double>(timegm(&date)) + fraction - NotificationService::kSecondsFrom1970To2001;
}
} // namespace

NotificationService& NotificationService::Instance()
{
    static NotificationService service;
    return service;
}

double NotificationService::Now() const
{
    if (m_Clock)
        return m_Clock();
    const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since1970).count() - kSecondsFrom1970To2001;
}

void NotificationService::SetRegistrationAnswer(const std::vector<uint8_t>& token, const std::optional<std::string>& error)
{
    m_Token = token;
    m_RegistrationError = error;
}

void NotificationService::Reset()
{
    m_Receiver = nullptr;
    m_Clock = nullptr;
    m_Scheduled.clear();
    m_Token = FreshToken();
    m_RegistrationError.reset();
    m_RegistrationPending = false;
    m_PendingTypes = 0;
    m_EnabledTypes = 0;
}

void NotificationService::Schedule(const LocalNotificationData& notification)
{
    m_Scheduled.push_back(notification);
}

void NotificationService::PresentNow(const LocalNotificationData& notification)
{
    if (m_Receiver != nullptr)
        m_Receiver->ReceivedLocalNotification(notification);
}

void NotificationService::Cancel(const LocalNotificationData& notification)
{
    m_Scheduled.erase(std::remove_if(m_Scheduled.begin(), m_Scheduled.end(),
                                     [&](const LocalNotificationData& n) { return n.identity == notification.identity; }),
                      m_Scheduled.end());
}

void NotificationService::CancelAll()
{
    m_Scheduled.clear();
}

void NotificationService::RegisterForRemoteNotificationTypes(int types)
{
    if (m_Token.empty())
        m_Token = FreshToken();
    m_RegistrationPending = true;
    m_PendingTypes = types;
}

void NotificationService::UnregisterForRemoteNotifications()
{
    m_RegistrationPending = false;
    m_EnabledTypes = 0;
}

void NotificationService::DeliverRemotePayload(const NotificationValue& payload)
{
    if (m_Receiver != nullptr)
        m_Receiver->ReceivedRemoteNotification(RemoteNotificationFromPayload(payload));
}

std::optional<double> NotificationService::NextFireDate(double fireDate, int64_t repeatInterval)
{
    if (const double period = FixedRepeatSeconds(repeatInterval); period > 0.0)
        return fireDate + period;
    switch (repeatInterval)
    {
    case kCalendarUnitMonth:
        return AddMonths(fireDate, 1);
    case kCalendarUnitQuarter:
        return AddMonths(fireDate, 3);
    case kCalendarUnitYear:
        return AddMonths(fireDate, 12);
    default:
        return std::nullopt;
    }
}

void NotificationService::Update()
{
    if (m_RegistrationPending)
    {
        m_RegistrationPending = false;
        if (!m_RegistrationError.has_value())
        {
            m_EnabledTypes = m_PendingTypes;
            if (m_Receiver != nullptr)
                m_Receiver->RegisteredForRemoteNotifications(m_Token);
        }
        else if (m_Receiver != nullptr)
            m_Receiver->FailedToRegisterForRemoteNotifications(*m_RegistrationError);
    }
    const double now = Now();
    // Due in fire-date order; one that repeats stays with its next date (at most one delivery
    // of it per update, however long the clock jumped).
    std::vector<LocalNotificationData> due;
    std::vector<LocalNotificationData> kept;
    for (LocalNotificationData& notification : m_Scheduled)
    {
        if (notification.fireDate.has_value() && *notification.fireDate > now)
        {
            kept.push_back(std::move(notification));
            continue;
        }
        due.push_back(notification);
        if (notification.fireDate.has_value())
        {
            std::optional<double> next = NextFireDate(*notification.fireDate, notification.repeatInterval);
            // A date long past with a short repetition skips the missed repetitions in one step:
            // stepping through them one by one would hold the frame for hours.
            if (const double period = FixedRepeatSeconds(notification.repeatInterval); period > 0.0 && *next <= now)
                next = *notification.fireDate + (std::floor((now - *notification.fireDate) / period) + 1.0) * period;
            while (next.has_value() && *next <= now)
                next = NextFireDate(*next, notification.repeatInterval);
            if (next.has_value())
            {
                notification.fireDate = next;
                kept.push_back(std::move(notification));
            }
        }
    }
    m_Scheduled = std::move(kept);
    std::stable_sort(due.begin(), due.end(), [](const LocalNotificationData& a, const LocalNotificationData& b) {
        return a.fireDate.value_or(-1e300) < b.fireDate.value_or(-1e300);
    });
    for (const LocalNotificationData& notification : due)
        if (m_Receiver != nullptr)
            m_Receiver->ReceivedLocalNotification(notification);
}

RemoteNotificationData RemoteNotificationFromPayload(const NotificationValue& payload)
{
    RemoteNotificationData record;
    if (payload.kind != NotificationValue::kDictionary)
        return record;
    for (size_t i = 0; i < payload.keys.size(); ++i)
    {
        const std::string& key = payload.keys[i];
        const NotificationValue& value = payload.values[i];
        if (key != "aps")
        {
            if (record.userInfo.kind != NotificationValue::kDictionary)
                record.userInfo = NotificationValue::Dictionary();
            record.userInfo.Set(key, value);
            continue;
        }
        if (value.kind != NotificationValue::kDictionary)
            continue;
        if (const NotificationValue* alert = value.Find("alert"))
        {
            if (alert->kind == NotificationValue::kDictionary)
            {
                const NotificationValue* body = alert->Find("body");
                if (body != nullptr && body->kind == NotificationValue::kString)
                    record.alertBody = body->text;
                if (const NotificationValue* showView = alert->Find("show-view"))
                    record.hasAction = showView->kind == NotificationValue::kBool ? showView->boolean : showView->integer != 0 || showView->real != 0.0;
            }
            else if (alert->kind == NotificationValue::kString)
                record.alertBody = alert->text;
        }
        if (const NotificationValue* badge = value.Find("badge"))
            record.badgeNumber = static_cast<int>(badge->kind == NotificationValue::kFloat || badge->kind == NotificationValue::kDouble
                                                      ? badge->real
                                                      : static_cast<double>(badge->integer));
        if (const NotificationValue* sound = value.Find("sound"); sound != nullptr && sound->kind == NotificationValue::kString)
            record.soundName = sound->text;
    }
    return record;
}
