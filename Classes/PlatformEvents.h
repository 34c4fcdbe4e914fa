#pragma once

#include <string>
#include <vector>

// What platform callbacks deliver while no script runs, kept until scripts or the player loop
// pick it up: received notifications (their payload as text on this host, which has no
// notification service of its own), the remote-notification token and registration error, and
// four event flags the player loop turns into calls of managed callbacks. Main thread only.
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

    void AddReceivedLocalNotification(const std::string& notification) { m_Local.push_back(notification); }
    void AddReceivedRemoteNotification(const std::string& notification) { m_Remote.push_back(notification); }
    const std::vector<std::string>& GetLocalNotifications() const { return m_Local; }
    const std::vector<std::string>& GetRemoteNotifications() const { return m_Remote; }
    void ClearLocalNotifications() { m_Local.clear(); }
    void ClearRemoteNotifications() { m_Remote.clear(); }
    void SetRemoteNotificationDeviceToken(const std::string& token) { m_DeviceToken = token; }
    const std::string& GetRemoteNotificationDeviceToken() const { return m_DeviceToken; }
    // An error without a description reads as "unknown error".
    void SetRemoteNotificationError(const std::string& description);
    const std::string& GetRemoteNotificationError() const { return m_RegistrationError; }

private:
    bool m_Flags[kFlagCount] = {};
    std::vector<std::string> m_Local;
    std::vector<std::string> m_Remote;
    std::string m_DeviceToken;
    std::string m_RegistrationError;
};

PlatformEvents& GetPlatformEvents();
// The player loop's delivery step: the managed Display, ADBannerView and ADInterstitialAd
// callbacks, each only where the managed API defines it.
void DeliverPlatformEvents();
