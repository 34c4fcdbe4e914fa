using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;
using VortaEngine.SocialPlatforms;
using VortaEngine.SocialPlatforms.GameCenter;
using VortaEngine.SocialPlatforms.Impl;

namespace VortaEngineTests
{
    // The game-centre platform over the engine's result queue, with and without the host's
    // simulated service (the probe's sample: the local player "Captain" G:100, friends G:201 and
    // G:202, stranger G:300, achievement "first-catch" at 60 %, leaderboard "reef").
    public static class TestGameCenterPlatform
    {
        // Delivers queued results frame by frame until none is left; the number of frames used.
        private static int EndFramesUntilEmpty()
        {
            Assert.IsTrue(GameCenterProbe.WaitForService(), "the service completes");
            int frames = 0;
            while (GameCenterProbe.Queued() > 0 && frames < 1000)
            {
                GameCenterProbe.EndFrame();
                ++frames;
            }
            return frames;
        }

        private static GameCenterPlatform SignedIn()
        {
            GameCenterProbe.UseService(1);
            GameCenterPlatform platform = new GameCenterPlatform();
            bool? answer = null;
            platform.Authenticate(platform.localPlayer, ok => answer = ok);
            Assert.IsTrue(answer == null, "the service answers later");
            EndFramesUntilEmpty();
            Assert.IsTrue(answer == true, "signed in");
            return platform;
        }

        public static void WithoutAGameCentreAuthenticationAnswersFalseAtOnce()
        {
            GameCenterProbe.UseService(0);
            try
            {
                GameCenterPlatform platform = new GameCenterPlatform();
                NativeProbe.StartConsoleCapture();
                bool? answer = null;
                platform.Authenticate(platform.localPlayer, ok => answer = ok);
                string console = NativeProbe.StopConsoleCapture();
                Assert.IsTrue(answer == false, "false inside the call");
                Assert.Contains("Warning, GameCenter is not supported on this device", console, "the warning");
                Assert.AreEqual(0, GameCenterProbe.Queued(), "nothing queued");
                Assert.IsFalse(platform.localPlayer.authenticated, "not authenticated");
                Assert.AreEqual("", platform.localPlayer.userName, "no name");

                bool? friends = null;
                NativeProbe.StartConsoleCapture();
                platform.LoadFriends(platform.localPlayer, ok => friends = ok);
                Assert.Contains("Must authenticate first", NativeProbe.StopConsoleCapture(), "friends need a player");
                Assert.IsTrue(friends == false, "friends answer false at once");

                // The guarded operations answer at once without reaching the engine.
                bool? reported = null;
                IScore[] scores = null;
                List<string> logged = LogCapture.During(() =>
                {
                    platform.ReportScore(1, "reef", ok => reported = ok);
                    platform.LoadScores("reef", list => scores = list);
                });
                Assert.IsTrue(reported == false, "a score report answers false");
                Assert.AreEqual(0, scores.Length, "a score load answers empty");
                Assert.AreEqual(2, logged.Count, "one message each");
                Assert.IsFalse(platform.GetLoading(platform.CreateLeaderboard()), "nothing loads");
            }
            finally
            {
                GameCenterProbe.UseService(1);
            }
        }

        public static void AuthenticationRefreshesTheLocalPlayerAndARepeatAnswersAtOnce()
        {
            GameCenterPlatform platform = SignedIn();
            ILocalPlayer player = platform.localPlayer;
            Assert.IsTrue(player.authenticated, "authenticated");
            Assert.AreEqual("Captain", player.userName, "the alias");
            Assert.AreEqual("G:100", player.id, "the identifier");
            Assert.AreEqual(76, player.image.width, "the empty 76 x 76 image");

            bool? again = null;
            platform.Authenticate(player, ok => again = ok);
            Assert.IsTrue(again == true, "already authenticated: true inside the call");
            Assert.AreEqual(0, GameCenterProbe.Queued(), "and nothing queued");

            GameCenterProbe.UseService(1);
            GameCenterProbe.RefuseLogin(true);
            bool? refused = null;
            platform.Authenticate(player, ok => refused = ok);
            NativeProbe.StartConsoleCapture();
            EndFramesUntilEmpty();
            Assert.IsTrue(refused == false, "a refused login answers false");
            Assert.IsFalse(platform.localPlayer.authenticated, "and the player is signed out");
        }

        // Completions of one frame are delivered one a frame, in the order they completed, on
        // the thread that runs the frame. The friends' load takes two service round trips, so it
        // is left to finish before the reset starts: otherwise which of the two completes first
        // depends on the service thread's timing.
        public static void ThreeCompletionsOfOneFrameArriveOverThreeFramesInOrder()
        {
            GameCenterPlatform platform = SignedIn();
            List<string> heard = new List<string>();
            int thread = System.Threading.Thread.CurrentThread.ManagedThreadId;
            bool otherThread = false;
            Action<string> hear = what =>
            {
                otherThread |= System.Threading.Thread.CurrentThread.ManagedThreadId != thread;
                heard.Add(what);
            };
            // Each of these completes in one step of the service, so they complete in this order.
            ILeaderboard board = platform.CreateLeaderboard();
            board.id = "reef";
            platform.ReportScore(10, "reef", ok => hear("score " + ok));
            board.LoadScores(ok => hear("board " + ok));
            GameCenterPlatform.ResetAllAchievements(ok => hear("reset " + ok));
            Assert.IsTrue(GameCenterProbe.WaitForService(), "the service completes");
            Assert.AreEqual(3, GameCenterProbe.Queued(), "three results wait for the frame");
            Assert.AreEqual(0, heard.Count, "none before the frame ends");
            string[] expected = { "score True", "board True", "reset True" };
            for (int frame = 0; frame < 3; ++frame)
            {
                GameCenterProbe.EndFrame();
                Assert.AreEqual(frame + 1, heard.Count, "one result in frame " + frame);
                Assert.AreEqual(expected[frame], heard[frame], "in order");
            }
            Assert.IsFalse(otherThread, "every callback ran on the frame's thread");
            Assert.AreEqual(5, board.scores.Length, "the board's data arrived with its signal, the new score among them");
        }

        // Friends arrive as profiles, then each photo as it comes, the signal after the last one.
        public static void FriendsArriveWithTheirPhotosBeforeTheirSignal()
        {
            GameCenterPlatform platform = SignedIn();
            bool? loaded = null;
            NativeProbe.StartConsoleCapture();
            platform.LoadFriends(platform.localPlayer, ok => loaded = ok);
            Assert.IsTrue(GameCenterProbe.WaitForService(), "the service completes");
            Assert.AreEqual(3, GameCenterProbe.Queued(), "the profiles, then a photo each, the last with the signal");
            for (int frame = 0; frame < 2; ++frame)
            {
                GameCenterProbe.EndFrame();
                Assert.IsTrue(loaded == null, "no signal before the last photo, frame " + frame);
            }
            GameCenterProbe.EndFrame();
            string console = NativeProbe.StopConsoleCapture();
            Assert.IsTrue(loaded == true, "the signal");
            IUserProfile[] friends = platform.localPlayer.friends;
            Assert.AreEqual(2, friends.Length, "two friends");
            Assert.AreEqual("Angler", friends[0].userName, "in order");
            Assert.IsTrue(friends[1].isFriend, "as friends");
            Assert.AreEqual(2, friends[0].image.width, "the first friend's own photo");
            Color left = friends[0].image.GetPixel(0, 0);
            Assert.AreEqual(1.0f, left.r, "its left pixel is red");
            Assert.AreEqual(1.0f, friends[0].image.GetPixel(1, 0).b, "its right pixel blue");
            Assert.AreEqual(76, friends[1].image.width, "no photo: the empty 76 x 76 image");
            Assert.Contains("Failed to download image: The requested photo is not available.", console, "and says so");
        }

        public static void UsersAndAchievementsArriveAsRecords()
        {
            GameCenterPlatform platform = SignedIn();
            IUserProfile[] users = null;
            platform.LoadUsers(new[] { "G:300", "G:201" }, list => users = list);
            EndFramesUntilEmpty();
            Assert.AreEqual(2, users.Length, "two users");
            Assert.AreEqual("Stranger", users[0].userName, "in the order asked");
            Assert.IsFalse(users[0].isFriend, "a stranger");

            // No identifiers: the trigger alone, with what the last load received.
            IUserProfile[] again = null;
            platform.LoadUsers(new string[0], list => again = list);
            Assert.AreEqual(1, GameCenterProbe.Queued(), "only the trigger is queued");
            GameCenterProbe.EndFrame();
            Assert.IsTrue(ReferenceEquals(users, again), "the previous users, not a cleared array");

            IAchievementDescription[] descriptions = null;
            platform.LoadAchievementDescriptions(list => descriptions = list);
            IAchievement[] achievements = null;
            platform.LoadAchievements(list => achievements = list);
            EndFramesUntilEmpty();
            Assert.AreEqual(2, descriptions.Length, "two descriptions");
            Assert.AreEqual("secret-reef", descriptions[1].id, "in order");
            Assert.IsTrue(descriptions[1].hidden, "hidden");
            Assert.AreEqual(25, descriptions[1].points, "its points");
            Assert.AreEqual(2, descriptions[0].image.height, "the first description's image");
            Assert.AreEqual(1.0f, descriptions[0].image.GetPixel(0, 1).g, "its top pixel green");
            Assert.IsNull(descriptions[1].image, "no image for the second");
            Assert.AreEqual(1, achievements.Length, "one achievement");
            Assert.AreEqual(60.0, achievements[0].percentComplete, "at 60");
            Assert.AreEqual(new DateTime(1970, 1, 2, 0, 0, 0), achievements[0].lastReportedDate, "86400 s after 1970");
        }

        public static void AProgressBelowTheCachedOneIsRefusedWithoutReachingTheService()
        {
            GameCenterPlatform platform = SignedIn();
            bool? progress = null;
            NativeProbe.StartConsoleCapture();
            platform.ReportProgress("first-catch", 50.0, ok => progress = ok);
            EndFramesUntilEmpty();
            string console = NativeProbe.StopConsoleCapture();
            Assert.IsTrue(progress == false, "50 under a cached 60 answers false");
            Assert.Contains("Already reported first-catch", console, "and says so");
            Assert.IsFalse(console.Contains("Reporting achievement"), "nothing is sent: " + console);

            platform.ReportProgress("first-catch", 80.0, ok => progress = ok);
            EndFramesUntilEmpty();
            Assert.IsTrue(progress == true, "80 is sent");
            IAchievement[] achievements = null;
            platform.LoadAchievements(list => achievements = list);
            EndFramesUntilEmpty();
            Assert.AreEqual(80.0, achievements[0].percentComplete, "the service holds 80");
        }

        public static void TwoScoreReportsBeforeTheFirstResultBothAnswerTheSecondCallback()
        {
            GameCenterPlatform platform = SignedIn();
            int first = 0, second = 0;
            platform.ReportScore(1, "reef", ok => ++first);
            platform.ReportScore(2, "reef", ok => ++second);
            EndFramesUntilEmpty();
            Assert.AreEqual(0, first, "the first caller hears nothing");
            Assert.AreEqual(2, second, "the second hears both");
        }

        public static void ScoresByIdentifierAreTheAllTimeFirstRankWithTheirFullValue()
        {
            GameCenterPlatform platform = SignedIn();
            IScore[] scores = null;
            platform.LoadScores("reef", list => scores = list);
            EndFramesUntilEmpty();
            Assert.AreEqual(1, scores.Length, "one entry from rank 1");
            Assert.AreEqual(9000000000L, scores[0].value, "both halves of the value");
            Assert.AreEqual(1, scores[0].rank, "rank 1");
        }

        public static void ALeaderboardObjectIsFilledByItsRequest()
        {
            GameCenterPlatform platform = SignedIn();
            ILeaderboard board = platform.CreateLeaderboard();
            board.id = "reef";
            Assert.IsFalse(platform.GetLoading(board), "never loaded: not loading");
            bool? loaded = null;
            board.LoadScores(ok => loaded = ok);
            EndFramesUntilEmpty();
            Assert.IsTrue(loaded == true, "loaded");
            Assert.AreEqual("Reef records", board.title, "its title");
            Assert.AreEqual(4U, board.maxRange, "its range");
            Assert.AreEqual(4, board.scores.Length, "ranks 1 to 10 hold the four scores");
            Assert.AreEqual(2147483648L, board.localPlayerScore.value, "the local score, low half unsigned");
            Assert.AreEqual(2, board.localPlayerScore.rank, "ranked second");
            Assert.IsFalse(board.loading, "done");

            // A filter of two users asks for their scores only, with the time scope alone.
            ILeaderboard filtered = platform.CreateLeaderboard();
            filtered.id = "reef";
            filtered.playerScope = PlayerScope.Friends;
            filtered.range = new Range(3, 1);
            ((Leaderboard)filtered).SetPlayerFilter(new[] { "G:300", "G:202" });
            filtered.LoadScores(null);
            EndFramesUntilEmpty();
            Assert.AreEqual(2, filtered.scores.Length, "both users, whatever the range and scope");
            Assert.AreEqual(9000000000L, filtered.scores[0].value, "the stranger too");

            bool? failed = null;
            ILeaderboard missing = platform.CreateLeaderboard();
            missing.id = "no-such-board";
            missing.LoadScores(ok => failed = ok);
            EndFramesUntilEmpty();
            Assert.IsTrue(failed == false, "an unknown board answers false");
        }

        public static void RecordsConvertAsTheirFieldsSay()
        {
            GcScoreData score = new GcScoreData();
            score.valueLow = unchecked((int)0x80000000);
            score.valueHigh = 0;
            Assert.AreEqual(2147483648L, score.MakeScore().value, "the low half is unsigned");
            score.valueLow = -1;
            score.valueHigh = -1;
            Assert.AreEqual(-1L, score.MakeScore().value, "both halves make -1");

            GcAchievementData achievement = new GcAchievementData();
            achievement.lastReportedDate = 86400;
            Assert.AreEqual(new DateTime(1970, 1, 2), achievement.MakeAchievement().lastReportedDate, "a day after 1970");

            GcUserProfileData profile = new GcUserProfileData();
            profile.isFriend = 2;
            Assert.IsFalse(profile.MakeProfile().isFriend, "2 is not a friend");
            profile.isFriend = 1;
            Assert.IsTrue(profile.MakeProfile().isFriend, "1 is");

            UserProfile[] array = new UserProfile[1];
            List<string> logged = LogCapture.During(() => profile.PutInArray(ref array, 1));
            Assert.IsNull(array[0], "an index outside the array stores nothing");
            Assert.AreEqual(1, logged.Count, "and says so");
        }

        public static void GetLoadingAnswersFromTheFirstRequestMadeForABoard()
        {
            GameCenterPlatform platform = SignedIn();
            ILeaderboard board = platform.CreateLeaderboard();
            board.id = "reef";
            board.LoadScores(null);
            EndFramesUntilEmpty();
            ILeaderboard slow = platform.CreateLeaderboard();
            slow.id = "reef";
            GameCenterProbe.SetDelay(600000);
            try
            {
                slow.LoadScores(null);
                board.LoadScores(null);
                Assert.IsTrue(slow.loading, "a request the service has not answered is loading");
                Assert.IsFalse(board.loading, "a board loaded twice answers from its first, finished request");
            }
            finally
            {
                GameCenterProbe.SetDelay(0);
                EndFramesUntilEmpty();
            }
        }

        private static GcLeaderboard NewRequest(Leaderboard board)
        {
            ConstructorInfo constructor = typeof(GcLeaderboard).GetConstructor(BindingFlags.Instance | BindingFlags.NonPublic,
                null, new[] { typeof(Leaderboard) }, null);
            return (GcLeaderboard)constructor.Invoke(new object[] { board });
        }

        private static IntPtr NativeRequest(GcLeaderboard request)
        {
            FieldInfo field = typeof(GcLeaderboard).GetField("nativeRequest", BindingFlags.Instance | BindingFlags.NonPublic);
            return (IntPtr)field.GetValue(request);
        }

        public static void DisposingARequestReleasesItAndLeavesTheFieldEmpty()
        {
            SignedIn();
            Leaderboard board = new Leaderboard();
            GcLeaderboard idle = NewRequest(board);
            idle.Dispose();
            Assert.AreEqual(IntPtr.Zero, NativeRequest(idle), "a request that never loaded stays empty");
            Assert.IsTrue(idle.IsFor(board), "it is for its board");
            Assert.IsFalse(idle.IsFor(new Leaderboard()), "and no other");

            GcLeaderboard used = NewRequest(board);
            GameCenterProbe.SetDelay(600000);
            try
            {
                MethodInfo load = typeof(GcLeaderboard).GetMethod("Internal_LoadScores", BindingFlags.Instance | BindingFlags.NonPublic);
                load.Invoke(used, new object[] { "reef", 1, 10, 0, 2 });
                Assert.IsTrue(NativeRequest(used) != IntPtr.Zero, "a load sets the field");
                used.Dispose();
                Assert.AreEqual(IntPtr.Zero, NativeRequest(used), "disposing clears it");
            }
            finally
            {
                GameCenterProbe.SetDelay(0);
            }
            // The answer of a disposed request still signals the platform and touches nothing else.
            EndFramesUntilEmpty();
            Assert.AreEqual(0, board.scores.Length, "the disposed request filled nothing");
        }
    }
}
