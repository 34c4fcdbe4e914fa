#pragma once

#include "Runtime/Core/DeviceServices.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The device's game-centre service, simulated on this host: its players, achievements and
// leaderboards live in memory, and every operation completes on the service's own thread after
// a set delay, in the order the operations were started. It shows no screens.
class GameCenterService final : public PlatformGameCenter
{
public:
    // The one service object; its thread starts with the first operation.
    static GameCenterService& Instance();
    ~GameCenterService() override;

    bool IsSupported() override { return true; }
    bool IsAuthenticated() override;
    std::string GetAlias() override;
    std::string GetPlayerID() override;
    bool IsUnderage() override;
    void Authenticate(Done<const std::string&> done) override;
    void LoadFriendIDs(Done<const std::vector<std::string>&> done) override;
    void LoadPlayers(const std::vector<std::string>& playerIDs, Done<const std::vector<GameCenterPlayer>&> done) override;
    void LoadPlayerPhoto(const std::string& playerID, Done<const GameCenterImage&, const std::string&> done) override;
    void LoadAchievementDescriptions(Done<const std::vector<GameCenterAchievementDescription>&> done) override;
    void LoadAchievementImage(const std::string& identifier, Done<const GameCenterImage&> done) override;
    void LoadAchievements(Done<const std::vector<GameCenterAchievement>&> done) override;
    void ReportAchievement(const std::string& identifier, double percent, bool showsBanner, Done<> done) override;
    void ReportScore(const std::string& category, int64_t value, Done<> done) override;
    void ResetAchievements(Done<> done) override;
    void LoadScores(const GameCenterLeaderboardQuery& query, Done<const GameCenterLeaderboard&> done) override;

    // What the service holds. A player is a friend of the local player when listed as one.
    struct Data
    {
        GameCenterPlayer localPlayer{"Simulated Player", "G:1", false};
        bool underage = false;
        // Whether an authentication succeeds, and the text of its refusal.
        bool acceptsLogin = true;
        std::string refusal = "The requested operation has been cancelled.";
        std::vector<GameCenterPlayer> players;
        // Player identifier to photo; a player without one has none.
        std::map<std::string, GameCenterImage> photos;
        std::vector<GameCenterAchievementDescription> descriptions;
        // Achievement identifier to image.
        std::map<std::string, GameCenterImage> achievementImages;
        std::vector<GameCenterAchievement> achievements;
        // Leaderboard category to its title.
        std::map<std::string, std::string> leaderboardTitles;
        std::vector<GameCenterScore> scores;
    };

    // Replaces the data and logs the player out; operations already started still complete.
    void SetData(const Data& data);
    // Operations waiting, and those started from now on, complete this long after now.
    void SetDelay(std::chrono::milliseconds delay);
    // How many operations have completed since the start.
    uint64_t GetCompletedCount();
    // Waits (a bounded time) until every started operation has completed; false on time-out.
    bool WaitUntilIdle(std::chrono::milliseconds bound);

private:
    GameCenterService() = default;
    // Runs `work` on the service thread once the delay has passed; it reads the data under the lock.
    void Post(std::function<void()> work);
    void Run();
    bool IsFriend(const std::string& playerID) const;

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> m_Work;
    std::thread m_Thread;
    bool m_Stopping = false;
    bool m_Busy = false;
    uint64_t m_Completed = 0;
    std::chrono::milliseconds m_Delay{100};
    Data m_Data;
    bool m_Authenticated = false;
};
