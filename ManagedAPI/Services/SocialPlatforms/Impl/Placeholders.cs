namespace VortaEngine.SocialPlatforms.Impl
{
    // The texts a new record carries until a platform fills it, and the pieces of the records'
    // text forms.
    internal static class Placeholders
    {
        // Also how the game-centre platform tells a local player it has not refreshed yet.
        public const string UserID = "no-user-id";
        public const string UserName = "no-user-name";
        public const string Leaderboard = "no-leaderboard";
        public const string AchievementID = "no-achievement-id";
        public const string ScoreLeaderboardID = "no-score-leaderboard";
        public const string Separator = " - ";
    }
}
