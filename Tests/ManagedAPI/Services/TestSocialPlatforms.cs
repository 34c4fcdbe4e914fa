using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngine.SocialPlatforms;
using VortaEngine.SocialPlatforms.GameCenter;
using VortaEngine.SocialPlatforms.Impl;

namespace VortaEngineTests
{
    // The platform-neutral social records and the local platform, which answers inside each call.
    public static class TestSocialPlatforms
    {
        public static void TheActivePlatformIsOneGameCentrePlatformUntilAScriptInstallsAnother()
        {
            ISocialPlatform first = SocialApi.Active;
            Assert.IsTrue(first is GameCenterPlatform, "the default is the game centre: " + first);
            Assert.IsTrue(ReferenceEquals(first, SocialApi.Active), "the same object on every read");
            LocalSocialPlatform local = new LocalSocialPlatform();
            try
            {
                SocialApi.Active = local;
                Assert.IsTrue(ReferenceEquals(local, ActiveSocialPlatform.Instance), "installed");
                Assert.IsTrue(ReferenceEquals(local.localPlayer, SocialApi.localPlayer), "the facade forwards");
            }
            finally
            {
                SocialApi.Active = first;
            }
        }

        public static void NewRecordsCarryTheirDefaults()
        {
            Leaderboard board = new Leaderboard();
            Assert.AreEqual(1, board.range.from, "range from");
            Assert.AreEqual(10, board.range.count, "range count");
            Assert.AreEqual(TimeScope.Ever, board.timeScope, "all time");
            Assert.AreEqual(2, (int)board.timeScope, "all time is 2");
            Assert.AreEqual(0, (int)board.playerScope, "player scope 0");
            Assert.AreEqual(0, board.GetPlayerFilter().Length, "an empty user filter");
            Assert.AreEqual(0, board.scores.Length, "no scores");
            Assert.AreEqual(0L, board.localPlayerScore.value, "the local score is a new score of 0");
            string[] filter = { "a", "b" };
            board.SetPlayerFilter(filter);
            Assert.IsTrue(ReferenceEquals(filter, board.GetPlayerFilter()), "the filter is the array given");

            Score score = new Score("board", 42);
            Assert.AreEqual(-1, score.rank, "rank -1");
            Assert.AreEqual("", score.formattedValue, "no formatted value");
            Assert.AreEqual(new UserProfile().id, score.userID, "the placeholder user");
            Assert.AreEqual(-1L, new Score().value, "a blank score is -1");

            Achievement achievement = new Achievement("id", 50.0);
            Assert.IsFalse(achievement.completed, "not completed");
            Assert.IsFalse(achievement.hidden, "not hidden");
            Assert.AreEqual(DateTime.MinValue, achievement.lastReportedDate, "the minimum date");

            UserProfile profile = new UserProfile();
            Assert.AreEqual(PresenceState.Unknown, profile.state, "state 3");
            Assert.AreEqual(32, profile.image.width, "a 32 x 32 image");
            Assert.AreEqual(0, new UserProfile("n", "i", true).image.width, "a 0 x 0 image");
            Assert.AreEqual(0, new LocalPlayer().friends.Length, "no friends");
        }

        // A platform whose local player starts signed out.
        private static LocalSocialPlatform SignedOut()
        {
            LocalSocialPlatform platform = new LocalSocialPlatform();
            ((LocalPlayer)platform.localPlayer).SetAuthenticated(false);
            return platform;
        }

        private static LocalSocialPlatform SignedIn()
        {
            LocalSocialPlatform platform = SignedOut();
            bool answered = false;
            platform.Authenticate(platform.localPlayer, ok => answered = ok);
            Assert.IsTrue(answered, "authentication answers true inside the call");
            return platform;
        }

        public static void TheLocalPlatformAnswersNothingBeforeAuthentication()
        {
            LocalSocialPlatform platform = SignedOut();
            int answers = 0;
            List<string> logged = LogCapture.During(() =>
            {
                platform.LoadUsers(new[] { "user-1" }, users => ++answers);
                platform.ReportProgress("first-catch", 10.0, ok => ++answers);
                platform.LoadAchievementDescriptions(list => ++answers);
                platform.LoadAchievements(list => ++answers);
                platform.ReportScore(5, "sample-board", ok => ++answers);
                platform.LoadScores("sample-board", scores => ++answers);
                platform.LoadFriends(platform.localPlayer, ok => ++answers);
                platform.LoadScores(platform.CreateLeaderboard(), ok => ++answers);
            });
            Assert.AreEqual(0, answers, "no callback is answered");
            Assert.AreEqual(8, logged.Count, "each refusal is logged: " + string.Join("\n", logged.ToArray()));
            Assert.IsFalse(platform.GetLoading(platform.CreateLeaderboard()), "nothing loads");
        }

        public static void TheLocalPlatformFindsItsSampleUsersByIdentifier()
        {
            LocalSocialPlatform platform = SignedIn();
            Assert.IsTrue(platform.localPlayer.authenticated, "signed in");
            Assert.IsFalse(platform.localPlayer.underage, "not underage");
            var cases = new[]
            {
                new { ids = new[] { "user-1" }, expected = "Wanda" },
                new { ids = new[] { "friend-2" }, expected = "Coral" },
                new { ids = new[] { "nobody" }, expected = "" },
                new { ids = new[] { "friend-3", "nobody", "user-2" }, expected = "Pearl,Finn" },
            };
            foreach (var c in cases)
            {
                IUserProfile[] found = null;
                platform.LoadUsers(c.ids, users => found = users);
                List<string> names = new List<string>();
                foreach (IUserProfile user in found)
                    names.Add(user.userName);
                Assert.AreEqual(c.expected, string.Join(",", names.ToArray()), string.Join(",", c.ids));
            }
        }

        public static void AProgressReportAppendsAnAchievementThenUpdatesIt()
        {
            LocalSocialPlatform platform = SignedIn();
            bool reported = false;
            platform.ReportProgress("big-catch", 100.0, ok => reported = ok);
            Assert.IsTrue(reported, "a sample description's identifier is accepted");
            IAchievement[] achievements = null;
            platform.LoadAchievements(list => achievements = list);
            Assert.AreEqual(1, achievements.Length, "one achievement");
            Assert.IsTrue(achievements[0].completed, "completed at 100");

            platform.ReportProgress("big-catch", 100.0, ok => reported = ok);
            platform.LoadAchievements(list => achievements = list);
            Assert.AreEqual(1, achievements.Length, "the second report updates the same achievement");

            bool unknown = true;
            List<string> logged = LogCapture.During(() => platform.ReportProgress("no-such", 1.0, ok => unknown = ok));
            Assert.IsFalse(unknown, "an unknown identifier answers false");
            Assert.AreEqual(1, logged.Count, "and is logged");
        }

        public static void AReportedScoreIsRankedByItsValueAmongTheSampleScores()
        {
            LocalSocialPlatform platform = SignedIn();
            bool reported = false;
            platform.ReportScore(400, "sample-board", ok => reported = ok);
            Assert.IsTrue(reported, "reported");
            IScore[] scores = null;
            platform.LoadScores("sample-board", list => scores = list);
            Assert.AreEqual(5, scores.Length, "five scores");
            long[] values = { 300, 255, 55, 10, 400 };
            int[] ranks = { 2, 3, 4, 5, 1 };
            for (int i = 0; i < values.Length; ++i)
            {
                Assert.AreEqual(values[i], scores[i].value, "array order " + i);
                Assert.AreEqual(ranks[i], scores[i].rank, "rank of " + values[i]);
            }
            Assert.AreEqual(platform.localPlayer.id, scores[4].userID, "the local player's score");

            bool missing = true;
            platform.ReportScore(1, "no-board", ok => missing = ok);
            Assert.IsFalse(missing, "an unknown leaderboard answers false");
            IScore[] none = null;
            platform.LoadScores("no-board", list => none = list);
            Assert.AreEqual(0, none.Length, "and loads no scores");
        }

        public static void LoadingALeaderboardObjectCopiesEveryMatchAndRanksIt()
        {
            LocalSocialPlatform platform = SignedIn();
            ILeaderboard unmatched = platform.CreateLeaderboard();
            unmatched.id = "no-board";
            bool answered = false;
            platform.LoadScores(unmatched, ok => answered = ok);
            Assert.IsTrue(answered, "true even when nothing matched");
            Assert.AreEqual(0, unmatched.scores.Length, "its scores stay empty");

            platform.ReportScore(400, "sample-board", null);
            ILeaderboard board = platform.CreateLeaderboard();
            board.id = "sample-board";
            platform.LoadScores(board, ok => answered = ok);
            Assert.AreEqual(5, board.scores.Length, "the sample board with the new score");
            Assert.AreEqual(5U, board.maxRange, "the range is the score count");
            Assert.AreEqual(400L, board.localPlayerScore.value, "the local player's score is found");
            Assert.AreEqual(1, board.localPlayerScore.rank, "and ranked first");
        }

        // Each authentication appends the sample data again.
        public static void AuthenticatingTwiceDoublesTheSampleData()
        {
            LocalSocialPlatform platform = SignedIn();
            platform.Authenticate(platform.localPlayer, null);
            bool loaded = false;
            platform.LoadFriends(platform.localPlayer, ok => loaded = ok);
            Assert.IsTrue(loaded, "friends loaded");
            Assert.AreEqual(6, platform.localPlayer.friends.Length, "six friends");

            // A report goes to the first of the two boards of one identifier; loading a board
            // object copies every match in turn, so the second, untouched one is what remains.
            platform.ReportScore(400, "sample-board", null);
            IScore[] first = null;
            platform.LoadScores("sample-board", list => first = list);
            ILeaderboard board = platform.CreateLeaderboard();
            board.id = "sample-board";
            platform.LoadScores(board, null);
            Assert.AreEqual(5, first.Length, "the first board has the report");
            Assert.AreEqual(4, board.scores.Length, "the second board of that identifier has not");
        }

        public static void TheDefaultImageIsWhereXAndYShareABit()
        {
            LocalSocialPlatform platform = SignedIn();
            Texture2D image = platform.localPlayer.image;
            Assert.AreEqual(32, image.width, "32 wide");
            var cases = new[] { new { x = 0, y = 0, white = false }, new { x = 3, y = 1, white = true },
                                new { x = 2, y = 1, white = false }, new { x = 31, y = 16, white = true } };
            foreach (var c in cases)
            {
                Color pixel = image.GetPixel(c.x, c.y);
                Assert.AreEqual(c.white ? 1.0f : 0.5f, (float)Math.Round(pixel.r, 1), "(" + c.x + ", " + c.y + ")");
            }
        }
    }
}
