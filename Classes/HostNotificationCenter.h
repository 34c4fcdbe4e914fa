#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>

// The host's default notification centre: parts of the host (and native plug-ins) observe
// named notifications that others post. Observers run on the posting thread (the main thread
// for every notification the host posts), in the order they were added.
struct HostNotification
{
    std::string name;
    // The poster (not owned).
    const void* object = nullptr;
    std::map<std::string, std::string> userInfo;
    // What a notification carries beyond texts (a received notification's record, a device
    // token, an error's description); empty when nothing.
    std::any payload;
};

class HostNotificationCenter
{
public:
    using Observer = std::function<void(const HostNotification&)>;

    static HostNotificationCenter& Default();

    // The observer hears every notification of that name; an empty name hears all. Answers a
    // token for RemoveObserver (never 0).
    int AddObserver(const std::string& name, Observer observer);
    void RemoveObserver(int token);
    void Post(const std::string& name, const void* object, std::map<std::string, std::string> userInfo = {},
              std::any payload = {});

private:
    struct Entry
    {
        int token;
        std::string name;
        Observer observer;
    };
    std::multimap<int, Entry> m_Entries;
    int m_NextToken = 1;
};

// Posted around a rotation of the main display, with the application as object.
constexpr const char* kVortaViewWillRotate = "kVortaViewWillRotate";
constexpr const char* kVortaViewDidRotate = "kVortaViewDidRotate";
// Posted by the application as it receives them, before the received lists are told; the
// payload is the LocalNotificationData, the RemoteNotificationData, the device token
// (std::vector<uint8_t>) or the error's description (std::string).
constexpr const char* kVortaDidReceiveLocalNotification = "kVortaDidReceiveLocalNotification";
constexpr const char* kVortaDidReceiveRemoteNotification = "kVortaDidReceiveRemoteNotification";
constexpr const char* kVortaDidRegisterForRemoteNotificationsWithDeviceToken =
    "kVortaDidRegisterForRemoteNotificationsWithDeviceToken";
constexpr const char* kVortaDidFailToRegisterForRemoteNotificationsWithError =
    "kVortaDidFailToRegisterForRemoteNotificationsWithError";
// Posted when the application is asked to open an address; the user information holds "url" and,
// when known, "sourceApplication" and "annotation".
constexpr const char* kVortaOnOpenURL = "kVortaOnOpenURL";
