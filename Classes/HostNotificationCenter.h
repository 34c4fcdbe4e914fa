#pragma once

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
    void Post(const std::string& name, const void* object, std::map<std::string, std::string> userInfo = {});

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
