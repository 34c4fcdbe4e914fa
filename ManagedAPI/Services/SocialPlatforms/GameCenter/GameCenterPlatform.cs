using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VortaEngine.SocialPlatforms.Impl;

namespace VortaEngine.SocialPlatforms.GameCenter
{
    // The social platform of the device's game-centre service. Operations keep the script's
    // callback and start a native operation; the engine later calls the static methods below by
    // name with the data and the result. Only the latest caller of an operation hears its result.
    public class GameCenterPlatform : ISocialPlatform
    {
        private static Action<bool> authenticateCallback;
        private static Action<bool> friendsCallback;
        private static Action<IAchievementDescription[]> descriptionsCallback;
        private static Action<IAchievement[]> achievementsCallback;
        private static Action<bool> progressCallback;
        private static Action<bool> scoreCallback;
        private static Action<IScore[]> scoresCallback;
        private static Action<bool> leaderboardCallback;
        private static Action<IUserProfile[]> usersCallback;
        private static AchievementDescription[] receivedDescriptions = new AchievementDescription[0];
        private static UserProfile[] receivedFriends = new UserProfile[0];
        private static UserProfile[] receivedUsers = new UserProfile[0];
        private static Action<bool> resetCallback;
        private static LocalPlayer cachedLocalPlayer;
        // Every leaderboard request made, for the rest of the run.
        private static List<GcLeaderboard> leaderboardRequests = new List<GcLeaderboard>();

        public ILocalPlayer localPlayer
        {
            get
            {
                if (cachedLocalPlayer == null)
                    cachedLocalPlayer = new LocalPlayer();
                if (Internal_Authenticated() && cachedLocalPlayer.id == Placeholders.UserID)
                    RefreshLocalPlayer();
                return cachedLocalPlayer;
            }
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(new UserProfile[0]);
                return;
            }
            usersCallback = callback;
            Internal_LoadUsers(userIDs);
        }

        public void ReportProgress(string id, double progress, Action<bool> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(false);
                return;
            }
            progressCallback = callback;
            Internal_ReportProgress(id, progress);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(new AchievementDescription[0]);
                return;
            }
            descriptionsCallback = callback;
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(new Achievement[0]);
                return;
            }
            achievementsCallback = callback;
            Internal_LoadAchievements();
        }

        public IAchievement CreateAchievement()
        {
            return new Achievement();
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(false);
                return;
            }
            scoreCallback = callback;
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string category, Action<IScore[]> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(new Score[0]);
                return;
            }
            scoresCallback = callback;
            Internal_LoadScores(category);
        }

        public ILeaderboard CreateLeaderboard()
        {
            return new Leaderboard();
        }

        public void ShowAchievementsUI()
        {
            Internal_ShowAchievementsUI();
        }

        public void ShowLeaderboardUI()
        {
            Internal_ShowLeaderboardUI();
        }

        public void Authenticate(ILocalPlayer user, Action<bool> callback)
        {
            authenticateCallback = callback;
            Internal_Authenticate();
        }

        public void LoadFriends(ILocalPlayer user, Action<bool> callback)
        {
            friendsCallback = callback;
            Internal_LoadFriends();
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            if (!CheckAuthenticated())
            {
                callback(false);
                return;
            }
            leaderboardCallback = callback;
            Leaderboard genericBoard = (Leaderboard)board;
            GcLeaderboard request = new GcLeaderboard(genericBoard);
            leaderboardRequests.Add(request);
            string[] filter = genericBoard.GetPlayerFilter();
            if (filter != null && filter.Length > 0)
                request.Internal_LoadScoresWithUsers(board.id, (int)board.timeScope, filter);
            else
                request.Internal_LoadScores(board.id, board.range.from, board.range.count, (int)board.playerScope, (int)board.timeScope);
        }

        public bool GetLoading(ILeaderboard board)
        {
            if (!CheckAuthenticated())
                return false;
            foreach (GcLeaderboard request in leaderboardRequests)
            {
                if (request.IsFor((Leaderboard)board))
                    return request.Loading();
            }
            return false;
        }

        public static void ResetAllAchievements(Action<bool> callback)
        {
            resetCallback = callback;
            Internal_ResetAllAchievements();
        }

        public static void SetDefaultAchievementBanner(bool value)
        {
            Internal_ShowDefaultAchievementBanner(value);
        }

        public static void ShowSpecificLeaderboardUI(string leaderboardID, TimeScope timeScope)
        {
            Internal_ShowSpecificLeaderboardUI(leaderboardID, (int)timeScope);
        }

        private bool CheckAuthenticated()
        {
            if (!localPlayer.authenticated)
            {
                Debug.LogMessage("Not authenticated to the game centre: authenticate the local player first");
                return false;
            }
            return true;
        }

        private static void RefreshLocalPlayer()
        {
            cachedLocalPlayer.SetAuthenticated(Internal_Authenticated());
            cachedLocalPlayer.SetUserName(Internal_UserName());
            cachedLocalPlayer.SetUserID(Internal_UserID());
            cachedLocalPlayer.SetUnderage(Internal_Underage());
            cachedLocalPlayer.SetImage(Internal_UserImage());
        }

        private static void ResizeReceiveArray(ref UserProfile[] array, int size)
        {
            if (array == null || array.Length != size)
                array = new UserProfile[size];
        }

        private static void SetProfileImage(ref UserProfile[] array, Texture2D texture, int index)
        {
            if (array == null || index < 0 || index >= array.Length)
            {
                Debug.LogMessage("Game centre image for profile " + index + " is outside the profiles received; dropped");
                return;
            }
            array[index].SetImage(texture);
        }

        // ---- Called by the engine by name ----------------------------------------------------

        private static void AuthenticateCallbackWrapper(int result)
        {
            if (authenticateCallback == null)
                return;
            if (cachedLocalPlayer == null)
                cachedLocalPlayer = new LocalPlayer();
            RefreshLocalPlayer();
            authenticateCallback(result == 1);
        }

        private static void ClearFriends(int size) { ResizeReceiveArray(ref receivedFriends, size); }
        private static void ClearUsers(int size) { ResizeReceiveArray(ref receivedUsers, size); }
        private static void SetFriends(GcUserProfileData data, int index) { data.PutInArray(ref receivedFriends, index); }
        private static void SetUser(GcUserProfileData data, int index) { data.PutInArray(ref receivedUsers, index); }
        private static void SetFriendImage(Texture2D texture, int index) { SetProfileImage(ref receivedFriends, texture, index); }
        private static void SetUserImage(Texture2D texture, int index) { SetProfileImage(ref receivedUsers, texture, index); }

        private static void TriggerFriendsCallbackWrapper(int result)
        {
            if (receivedFriends != null && cachedLocalPlayer != null)
                cachedLocalPlayer.SetFriends(receivedFriends);
            if (friendsCallback != null)
                friendsCallback(result == 1);
        }

        private static void TriggerUsersCallbackWrapper()
        {
            if (usersCallback != null)
                usersCallback(receivedUsers);
        }

        private static void ClearAchievementDescriptions(int size)
        {
            if (receivedDescriptions == null || receivedDescriptions.Length != size)
                receivedDescriptions = new AchievementDescription[size];
        }

        private static void SetAchievementDescription(GcAchievementDescriptionData data, int index)
        {
            receivedDescriptions[index] = data.MakeDescription();
        }

        private static void SetAchievementDescriptionImage(Texture2D texture, int index)
        {
            if (receivedDescriptions == null || index < 0 || index >= receivedDescriptions.Length)
            {
                Debug.LogMessage("Game centre image for achievement description " + index + " is outside the descriptions received; dropped");
                return;
            }
            receivedDescriptions[index].SetImage(texture);
        }

        private static void TriggerAchievementDescriptionCallback()
        {
            if (descriptionsCallback == null || receivedDescriptions == null)
                return;
            if (receivedDescriptions.Length == 0)
                Debug.LogMessage("The game centre returned no achievement descriptions");
            descriptionsCallback(receivedDescriptions);
        }

        private static void AchievementCallbackWrapper(GcAchievementData[] result)
        {
            if (achievementsCallback == null)
                return;
            if (result.Length == 0)
                Debug.LogMessage("The game centre returned no achievements");
            Achievement[] achievements = new Achievement[result.Length];
            for (int i = 0; i < result.Length; ++i)
                achievements[i] = result[i].MakeAchievement();
            achievementsCallback(achievements);
        }

        private static void ProgressCallbackWrapper(bool success)
        {
            if (progressCallback != null)
                progressCallback(success);
        }

        private static void ScoreCallbackWrapper(bool success)
        {
            if (scoreCallback != null)
                scoreCallback(success);
        }

        private static void ScoreLoaderCallbackWrapper(GcScoreData[] result)
        {
            if (scoresCallback == null)
                return;
            Score[] scores = new Score[result.Length];
            for (int i = 0; i < result.Length; ++i)
                scores[i] = result[i].MakeScore();
            scoresCallback(scores);
        }

        private static void LeaderboardCallbackWrapper(bool success)
        {
            if (leaderboardCallback != null)
                leaderboardCallback(success);
        }

        private static void TriggerResetAchievementCallback(bool result)
        {
            if (resetCallback != null)
                resetCallback(result);
        }

        // ---- Internal calls ------------------------------------------------------------------

        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Authenticate();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_Authenticated();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string Internal_UserName();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string Internal_UserID();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_Underage();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Texture2D Internal_UserImage();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LoadFriends();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LoadAchievementDescriptions();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LoadAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ReportProgress(string id, double progress);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ReportScore(long score, string category);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LoadScores(string category);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ShowAchievementsUI();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ShowLeaderboardUI();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_LoadUsers(string[] userIds);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ResetAllAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ShowDefaultAchievementBanner(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_ShowSpecificLeaderboardUI(string leaderboardID, int timeScope);
    }
}
