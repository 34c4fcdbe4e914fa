#pragma once

#include "Runtime/Core/DeviceServices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What platform callbacks deliver while no script runs, kept until scripts or the player loop
// pick it up: received notifications (each an own copy, in arrival order), the
// remote-notification token and registration error, and four event flags the player loop turns
// into calls of managed callbacks. Main thread only.
class PlatformEvents
{
public:
    enum Flag
    {
        kDisplaysUpdated = 0,
        kBannerClicked = 1,
        kBannerLoaded = 2,
        kInterstitialLoaded = 3,
        kFlagCount = 4,
    };

    void SignalDisplaysUpdated() { m_Flags[kDisplaysUpdated] = true; }
    void SignalBannerClicked() { m_Flags[kBannerClicked] = true; }
    void SignalBannerLoaded() { m_Flags[kBannerLoaded] = true; }
    void SignalInterstitialLoaded() { m_Flags[kInterstitialLoaded] = true; }
    bool IsSignalled(Flag flag) const { return m_Flags[flag]; }

    // Once per player-loop iteration: each raised flag, in flag order, calls its managed
    // callback once (when the managed API has it); every flag is cleared.
    using Callback = void (*)(Flag flag);
    void Deliver(Callback callback);

    void AddReceivedLocalNotification(const LocalNotificationData& notification) { m_Local.push_back(notification); }
    void AddReceivedRemoteNotification(const RemoteNotificationData& notification) { m_Remote.push_back(notification); }
    const std::vector<LocalNotificationData>& GetLocalNotifications() const { return m_Local; }
    const std::vector<RemoteNotificationData>& GetRemoteNotifications() const { return m_Remote; }
    void ClearLocalNotifications() { m_Local.clear(); }
    void ClearRemoteNotifications() { m_Remote.clear(); }
    void SetRemoteNotificationDeviceToken(const std::vector<uint8_t>& token) { m_DeviceToken = token; }
    const std::optional<std::vector<uint8_t>>& GetRemoteNotificationDeviceToken() const { return m_DeviceToken; }
    // An error without a description reads as "unknown error".
    void SetRemoteNotificationError(const std::string& description);
    const std::string& GetRemoteNotificationError() const { return m_RegistrationError; }
    // A new registration starts without token and error.
    void ClearRemoteNotificationRegistration()
    {
        m_DeviceToken.reset();
        m_RegistrationError.clear();
    }

private:
    bool m_Flags[kFlagCount] = {};
    std::vector<LocalNotificationData> m_Local;
    std::vector<RemoteNotificationData> m_Remote;
    std::optional<std::vector<uint8_t>> m_DeviceToken;
    std::string m_RegistrationError;
};

PlatformEvents& GetPlatformEvents();
// The player loop's delivery step: the managed Display, ADBannerView and ADInterstitialAd
// callbacks, each only where the managed API defines it.
void DeliverPlatformEvents();
