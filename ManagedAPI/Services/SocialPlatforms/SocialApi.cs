using System;
using VortaEngine.SocialPlatforms.GameCenter;

namespace VortaEngine.SocialPlatforms
{
    // The one platform the social API talks to: the game centre unless a script installs another.
    public static class ActiveSocialPlatform
    {
        private static ISocialPlatform s_Active;

        public static ISocialPlatform Instance
        {
            get
            {
                if (s_Active == null)
                    s_Active = CreateDefaultPlatform();
                return s_Active;
            }
            set { s_Active = value; }
        }

        public static ISocialPlatform CreateDefaultPlatform()
        {
            return new GameCenterPlatform();
        }
    }
}

namespace VortaEngine
{
    using VortaEngine.SocialPlatforms;

    // Scripts' door to the active social platform; every member forwards to it.
    public static class SocialApi
    {
        public static ISocialPlatform Active
        {
            get { return ActiveSocialPlatform.Instance; }
            set { ActiveSocialPlatform.Instance = value; }
        }

        public static ILocalPlayer localPlayer { get { return Active.localPlayer; } }

        public static void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback) { Active.LoadUsers(userIDs, callback); }
        public static void ReportProgress(string achievementID, double progress, Action<bool> callback) { Active.ReportProgress(achievementID, progress, callback); }
        public static void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback) { Active.LoadAchievementDescriptions(callback); }
        public static void LoadAchievements(Action<IAchievement[]> callback) { Active.LoadAchievements(callback); }
        public static void ReportScore(long score, string board, Action<bool> callback) { Active.ReportScore(score, board, callback); }
        public static void LoadScores(string leaderboardID, Action<IScore[]> callback) { Active.LoadScores(leaderboardID, callback); }
        public static ILeaderboard CreateLeaderboard() { return Active.CreateLeaderboard(); }
        public static IAchievement CreateAchievement() { return Active.CreateAchievement(); }
        public static void ShowAchievementsUI() { Active.ShowAchievementsUI(); }
        public static void ShowLeaderboardUI() { Active.ShowLeaderboardUI(); }
    }
}
