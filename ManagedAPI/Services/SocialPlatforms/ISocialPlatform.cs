using System;
using System.Runtime.InteropServices;

namespace VortaEngine.SocialPlatforms
{
    // The values cross to the platforms unchanged.
    // Profiles made here are all Unknown (3); the other values come from platforms.
    public enum PresenceState
    {
        Available = 0,
        Away = 1,
        Busy = 2,
        Unknown = 3,
        InGame = 4,
    }

    // Which users a leaderboard query covers.
    public enum PlayerScope
    {
        Everyone = 0,
        Friends = 1,
    }

    // The period a leaderboard query covers.
    public enum TimeScope
    {
        Day = 0,
        Week = 1,
        Ever = 2,
    }

    // A block of leaderboard ranks; native code reads it as two 32-bit integers.
    [StructLayout(LayoutKind.Sequential)]
    public struct Range
    {
        // 1-based rank of the first entry.
        public int from;
        // The number of entries.
        public int count;

        public Range(int fromValue, int valueCount)
        {
            from = fromValue;
            count = valueCount;
        }
    }

    public interface ISocialPlatform
    {
        ILocalPlayer localPlayer { get; }
        void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback);
        void ReportProgress(string achievementID, double progress, Action<bool> callback);
        void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback);
        void LoadAchievements(Action<IAchievement[]> callback);
        IAchievement CreateAchievement();
        void ReportScore(long score, string board, Action<bool> callback);
        void LoadScores(string leaderboardID, Action<IScore[]> callback);
        ILeaderboard CreateLeaderboard();
        void ShowAchievementsUI();
        void ShowLeaderboardUI();
        void Authenticate(ILocalPlayer user, Action<bool> callback);
        void LoadFriends(ILocalPlayer user, Action<bool> callback);
        // Fills the leaderboard object itself.
        void LoadScores(ILeaderboard board, Action<bool> callback);
        // Whether a load of that leaderboard is in flight.
        bool GetLoading(ILeaderboard board);
    }

    public interface IUserProfile
    {
        string userName { get; }
        string id { get; }
        bool isFriend { get; }
        PresenceState state { get; }
        Texture2D image { get; }
    }

    public interface ILocalPlayer : IUserProfile
    {
        void Authenticate(Action<bool> callback);
        void LoadFriends(Action<bool> callback);
        IUserProfile[] friends { get; }
        bool authenticated { get; }
        bool underage { get; }
    }

    public interface IAchievement
    {
        void ReportProgress(Action<bool> callback);
        string id { get; set; }
        double percentComplete { get; set; }
        bool completed { get; }
        bool hidden { get; }
        DateTime lastReportedDate { get; }
    }

    public interface IAchievementDescription
    {
        string id { get; set; }
        string title { get; }
        Texture2D image { get; }
        string achievedDescription { get; }
        string unachievedDescription { get; }
        bool hidden { get; }
        int points { get; }
    }

    public interface IScore
    {
        void ReportScore(Action<bool> callback);
        string leaderboardID { get; set; }
        long value { get; set; }
        DateTime date { get; }
        string formattedValue { get; }
        string userID { get; }
        int rank { get; }
    }

    public interface ILeaderboard
    {
        void SetPlayerFilter(string[] userIDs);
        void LoadScores(Action<bool> callback);
        bool loading { get; }
        string id { get; set; }
        PlayerScope playerScope { get; set; }
        Range range { get; set; }
        TimeScope timeScope { get; set; }
        IScore localPlayerScore { get; }
        uint maxRange { get; }
        IScore[] scores { get; }
        string title { get; }
    }
}
