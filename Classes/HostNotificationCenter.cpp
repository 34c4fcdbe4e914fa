/*
 * Keeps observers under rising tokens and, on each post, calls the matching ones one after another
 * before the post returns.
 */
#include "Classes/HostNotificationCenter.h"

#include <vector>

HostNotificationCenter& HostNotificationCenter::Default()
{
    static HostNotificationCenter center;
    return center;
}

int HostNotificationCenter::AddObserver(const std::string& name, Observer observer)
{
    const int token = m_NextToken++;
    m_Entries.emplace(token, Entry{token, name, std::move(observer)});
    return token;
}

void HostNotificationCenter::RemoveObserver(int token)
{
    // A token already removed, or never given out, erases nothing.
    m_Entries.erase(token);
}

void HostNotificationCenter::Post(const std::string& name, const void* object, std::map<std::string, std::string> userInfo,
                                  std::any payload)
{
    HostNotification notification{name, object, std::move(userInfo), std::move(payload)};
    // Observers may add or remove observers while they run: the ones present at the post hear it,
    // unless removed before their turn.
    std::vector<int> tokens;
    // Tokens only rise and the map is sorted by them, so this walk yields the order of adding.
    for (const auto& [token, entry] : m_Entries)
    {
        if (entry.name.empty() || entry.name == name)
            tokens.push_back(token);
    }
    for (int token : tokens)
    {
        auto found = m_Entries.find(token);
        if (found == m_Entries.end())
            continue;
        // Called through a copy: an observer that removes itself would otherwise destroy the
        // function while it runs.
        const Observer observer = found->second.observer;
        observer(notification);
    }
}
