#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <mono/metadata/object-forward.h>

// The native side of the managed game-centre platform, over the installed PlatformGameCenter.
// Results travel back by calling static methods of the managed GameCenterPlatform by name:
// answers known at once are given inside the call; whatever the service completes later, on
// whichever thread, is queued whole (its data calls, then its final signal) and delivered on the
// main thread, one entry per frame. Main thread only, except the queueing.
namespace GameCenterServices
{
// The value of a queued signal that takes no argument.
constexpr int kNoValue = -1000;

void Authenticate();
bool IsAuthenticated();
std::string GetUserName();
std::string GetUserID();
bool IsUnderage();
// The local user's image: kept while the player is authenticated, else made anew (76 x 76).
MonoObject* GetUserImage();
void LoadFriends();
void LoadUsers(const std::vector<std::string>& playerIDs);
void LoadAchievementDescriptions();
void LoadAchievements();
void ReportProgress(const std::string& identifier, double percent);
void ReportScore(int64_t value, const std::string& category);
// The all-time entry of rank 1 of that leaderboard.
void LoadScores(const std::string& category);
void ShowAchievementsUI();
void ShowLeaderboardUI();
void ShowSpecificLeaderboardUI(const std::string& category, int timeScope);
void ResetAllAchievements();
void SetShowsDefaultAchievementBanner(bool shows);

// Leaderboard requests of a managed GcLeaderboard, held in its native-pointer field.
void LoadLeaderboard(MonoObject* leaderboard, const std::string& category, int from, int count, int playerScope, int timeScope);
void LoadLeaderboardWithUsers(MonoObject* leaderboard, const std::string& category, int timeScope, const std::vector<std::string>& playerIDs);
bool IsLeaderboardLoading(MonoObject* leaderboard);
void DisposeLeaderboard(MonoObject* leaderboard);

// The player loop's end-of-frame call: delivers the oldest queued entry, if any.
void DeliverQueuedGameCenterCallback();
size_t GetQueuedCount();
// Back to the start: nothing queued, the support decided again at the next use, no cache.
void Reset();
} // namespace GameCenterServices
