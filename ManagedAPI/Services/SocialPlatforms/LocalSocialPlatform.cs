using System;
using System.Collections.Generic;
using VortaEngine.SocialPlatforms.Impl;

namespace VortaEngine.SocialPlatforms
{
    // A social platform that needs no service: a signed-in local player and sample friends,
    // users, achievements and one leaderboard, all in memory, every answer given inside the call.
    // Scripts install it through SocialApi.Active.
    public class LocalSocialPlatform : ISocialPlatform
    {
        private const string kLocalPlayerID = "local-player";
        private const string kLocalPlayerName = "Local Player";
        private const string kLeaderboardID = "sample-board";
        private const string kScoreSuffix = " points";

        private static LocalPlayer m_LocalPlayer;
        private static Comparison<IScore> m_SortByValue;

        private List<UserProfile> friends = new List<UserProfile>();
        private List<UserProfile> users = new List<UserProfile>();
        private List<AchievementDescription> descriptions = new List<AchievementDescription>();
        private List<Achievement> achievements = new List<Achievement>();
        private List<Leaderboard> leaderboards = new List<Leaderboard>();
        // Made at authentication; every sample image is this one.
        private Texture2D defaultImage;

        public ILocalPlayer localPlayer
        {
            get
            {
                if (m_LocalPlayer == null)
                    m_LocalPlayer = new LocalPlayer();
                return m_LocalPlayer;
            }
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!CheckLocalPlayer())
                return;
            List<UserProfile> found = new List<UserProfile>();
            foreach (string userID in userIDs)
            {
                foreach (UserProfile user in users)
                {
                    if (user.id == userID)
                        found.Add(user);
                }
                foreach (UserProfile friend in friends)
                {
                    if (friend.id == userID)
                        found.Add(friend);
                }
            }
            callback(found.ToArray());
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!CheckLocalPlayer())
                return;
            foreach (Achievement achievement in achievements)
            {
                if (achievement.id != id || achievement.percentComplete > progress)
                    continue;
                if (progress >= 100.0)
                    achievement.SetCompleted(true);
                achievement.SetHidden(false);
                achievement.SetLastReportedDate(DateTime.Now);
                achievement.percentComplete = progress;
                if (callback != null)
                    callback(true);
                return;
            }
            // A report below the stored progress reaches this walk too and appends a further
            // achievement of that identifier: the latest report is kept either way.
            foreach (AchievementDescription description in descriptions)
            {
                if (description.id != id)
                    continue;
                achievements.Add(new Achievement(id, progress, progress >= 100.0, false, DateTime.Now));
                if (callback != null)
                    callback(true);
                return;
            }
            Debug.LogErrorMessage("Achievement ID not found: " + id);
            if (callback != null)
                callback(false);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (CheckLocalPlayer() && callback != null)
                callback(descriptions.ToArray());
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (CheckLocalPlayer() && callback != null)
                callback(achievements.ToArray());
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!CheckLocalPlayer())
                return;
            foreach (Leaderboard leaderboard in leaderboards)
            {
                if (leaderboard.id != board)
                    continue;
                List<IScore> scores = new List<IScore>(leaderboard.scores);
                scores.Add(new Score(board, score, localPlayer.id, DateTime.Now, score + kScoreSuffix, 0));
                leaderboard.SetScores(scores.ToArray());
                if (callback != null)
                    callback(true);
                return;
            }
            Debug.LogErrorMessage("Leaderboard not found: " + board);
            if (callback != null)
                callback(false);
        }

        public void LoadScores(string leaderboardID, Action<IScore[]> callback)
        {
            if (!CheckLocalPlayer())
                return;
            foreach (Leaderboard leaderboard in leaderboards)
            {
                if (leaderboard.id != leaderboardID)
                    continue;
                RankScores(leaderboard);
                if (callback != null)
                    callback(leaderboard.scores);
                return;
            }
            Debug.LogErrorMessage("Leaderboard not found: " + leaderboardID);
            if (callback != null)
                callback(new Score[0]);
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new Leaderboard();
        }

        public void ShowAchievementsUI()
        {
            Debug.LogMessage("The local social platform has no achievements screen");
        }

        public void ShowLeaderboardUI()
        {
            Debug.LogMessage("The local social platform has no leaderboard screen");
        }

        public void Authenticate(ILocalPlayer user, Action<bool> callback)
        {
            LocalPlayer player = (LocalPlayer)user;
            defaultImage = MakeDefaultImage(32, 32);
            PopulateSampleData();
            player.SetAuthenticated(true);
            player.SetUnderage(false);
            player.SetUserID(kLocalPlayerID);
            player.SetUserName(kLocalPlayerName);
            player.SetImage(defaultImage);
            if (callback != null)
                callback(true);
        }

        public void LoadFriends(ILocalPlayer user, Action<bool> callback)
        {
            if (!CheckLocalPlayer())
                return;
            ((LocalPlayer)user).SetFriends(friends.ToArray());
            if (callback != null)
                callback(true);
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!CheckLocalPlayer())
                return;
            Leaderboard target = (Leaderboard)board;
            foreach (Leaderboard leaderboard in leaderboards)
            {
                if (leaderboard.id != target.id)
                    continue;
                target.SetTitle(leaderboard.title);
                target.SetScores(leaderboard.scores);
                target.SetMaxRange((uint)leaderboard.scores.Length);
            }
            RankScores(target);
            SetLocalPlayerScore(target);
            if (callback != null)
                callback(true);
        }

        public bool GetLoading(ILeaderboard board)
        {
            return false;
        }

        private bool CheckLocalPlayer()
        {
            if (!localPlayer.authenticated)
            {
                Debug.LogErrorMessage("The local player must be authenticated first");
                return false;
            }
            return true;
        }

        // Ranks by value, highest first; the scores array keeps its order.
        private void RankScores(Leaderboard board)
        {
            List<IScore> sorted = new List<IScore>(board.scores);
            if (m_SortByValue == null)
                m_SortByValue = (first, second) => second.value.CompareTo(first.value);
            sorted.Sort(m_SortByValue);
            for (int i = 0; i < sorted.Count; ++i)
                ((Score)sorted[i]).SetRank(i + 1);
        }

        private void SetLocalPlayerScore(Leaderboard board)
        {
            foreach (IScore score in board.scores)
            {
                if (score.userID == localPlayer.id)
                {
                    board.SetLocalPlayerScore(score);
                    return;
                }
            }
        }

        private void PopulateSampleData()
        {
            friends.Add(new UserProfile("Marlin", "friend-1", true, PresenceState.Available, defaultImage));
            friends.Add(new UserProfile("Coral", "friend-2", true, PresenceState.Available, defaultImage));
            friends.Add(new UserProfile("Pearl", "friend-3", true, PresenceState.Available, defaultImage));
            users.Add(new UserProfile("Wanda", "user-1", false, PresenceState.Unknown, defaultImage));
            users.Add(new UserProfile("Finn", "user-2", false, PresenceState.Unknown, defaultImage));
            descriptions.Add(new AchievementDescription("first-catch", "First catch", defaultImage, "You caught a fish",
                "Catch a fish", false, 10));
            descriptions.Add(new AchievementDescription("big-catch", "Big catch", defaultImage, "You caught a big fish",
                "Catch a big fish", false, 20));
            descriptions.Add(new AchievementDescription("full-net", "Full net", defaultImage, "You filled your net",
                "Fill your net", false, 15));

            Leaderboard board = new Leaderboard();
            board.SetTitle("Sample leaderboard");
            board.id = kLeaderboardID;
            DateTime yesterday = DateTime.Now.AddDays(-1.0);
            board.SetScores(new Score[]
            {
                new Score(kLeaderboardID, 300, "friend-1", yesterday, "300" + kScoreSuffix, 1),
                new Score(kLeaderboardID, 255, "friend-2", yesterday, "255" + kScoreSuffix, 2),
                new Score(kLeaderboardID, 55, "friend-3", yesterday, "55" + kScoreSuffix, 3),
                new Score(kLeaderboardID, 10, "user-1", yesterday, "10" + kScoreSuffix, 4),
            });
            leaderboards.Add(board);
        }

        // White where x AND y is above 0, grey elsewhere.
        private Texture2D MakeDefaultImage(int width, int height)
        {
            Texture2D texture = new Texture2D(width, height);
            Color white = new Color(1.0f, 1.0f, 1.0f, 1.0f);
            Color grey = new Color(0.5f, 0.5f, 0.5f, 1.0f);
            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                    texture.SetPixel(x, y, (x & y) > 0 ? white : grey);
            }
            texture.Apply();
            return texture;
        }
    }
}
