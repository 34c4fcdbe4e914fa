using System;
using System.Collections.Generic;
using System.Net.Sockets;
using System.Threading;
using tulServer;
using VortaEngine;
using VortaEngineTests;

// The session manager in the player loop against the test game server on an ephemeral loopback
// port: the id request and login, commits on the game clock, the rank table, daily rewards,
// renames, the logout, and reconnection after the server restarts.
public static class TestSessionManager
{
    static string prefsFolder;

    // The host's preferences in a folder of the test's, holding the server's port. It sits in the
    // test program's own home, which the next run of the suite empties: the folder outlives the
    // cases that share it, so nothing here could remove it.
    public static void UsePort(int port)
    {
        if (prefsFolder == null)
        {
            string home = Environment.GetEnvironmentVariable("HOME");
            string root = string.IsNullOrEmpty(home) ? System.IO.Path.GetTempPath() : home;
            prefsFolder = System.IO.Path.Combine(root, "vorta-session-" + Guid.NewGuid().ToString("N"));
            System.IO.Directory.CreateDirectory(prefsFolder);
            PreferencesProbe.Install(prefsFolder);
        }
        PlayerPrefs.SetInt(GameDesignData.Session.serverPortKey, port);
    }

    sealed class Run : IDisposable
    {
        public ServerKit server;
        public SessionManager manager;

        public Run(bool returning = false, int storedId = -1, params string[] policy)
        {
            SessionTestKit.Begin("Session");
            server = new ServerKit();
            // Daily rewards come only when a test sends one.
            server.Ok("{\"command\":\"set\",\"policy\":{\"dailyReward\":\"never\"}}");
            foreach (string p in policy)
                server.Ok("{\"command\":\"set\",\"policy\":" + p + "}");
            UsePort(server.port);
            BehaviourProbe.ResetFrames();
            new GameObject("Profile").AddComponentOfType(typeof(PlayerProfile));
            if (returning)
            {
                PlayerProfile.NeedUserId.SetNow(false);
                PlayerProfile.UserId.SetNow(storedId);
            }
            manager = (SessionManager)new GameObject("Session").AddComponentOfType(typeof(SessionManager));
        }

        /// Runs frames until the server writes a line holding all the texts; the line. A wait of
        /// game time (a commit is ten seconds, 500 frames, away) takes as long in real time as the
        /// machine needs for that many frames: the deadline is for a lost line, not a slow one.
        public string FramesUntil(string texts, int timeoutMs = 60000)
        {
            DateTime until = DateTime.UtcNow.AddMilliseconds(timeoutMs);
            while (DateTime.UtcNow < until)
            {
                BehaviourProbe.RunFrames(1);
                string line = server.Next(texts, 2);
                if (line != null)
                    return line;
            }
            return null;
        }

        public void Expect(string texts, string what)
        {
            string line = FramesUntil(texts);
            Assert.IsTrue(line != null, what + ": no server line with " + texts + " in " + string.Join("\n", server.Lines()));
        }

        /// Frames for a while of real time (the server's answers cross a real socket).
        public void Settle(int ms = 300)
        {
            DateTime until = DateTime.UtcNow.AddMilliseconds(ms);
            while (DateTime.UtcNow < until)
            {
                BehaviourProbe.RunFrames(1);
                Thread.Sleep(2);
            }
        }

        public void Send(string kind, string fields)
        {
            server.Ok("{\"command\":\"send\",\"conn\":1,\"kind\":\"" + kind + "\",\"fields\":" + fields + "}");
        }

        public void Dispose()
        {
            manager.Quit();
            server.Dispose();
            SessionTestKit.End();
        }
    }

    public static void AFreshInstallAsksForAnIdAndLogsInWithTheOneGivenOnce()
    {
        using (var run = new Run(false, -1, "{\"firstUserId\":1234}"))
        {
            Assert.IsTrue(PlayerProfile.NeedUserId.Value, "a fresh install needs an id");
            run.Expect("\"kind\":\"CS_RequestUserID\"|\"resolution\":\"" + Screen.currentResolution.width + "x" + Screen.currentResolution.height + "\"",
                       "the id request with the resolution");
            run.Expect("\"event\":\"received\"|\"kind\":\"CS_GamePlayerLogin\"|\"userId\":1234", "the login with the id given");
            run.Expect("\"event\":\"login\"|\"user\":1234", "which the server takes");
            Assert.AreEqual(1234, PlayerProfile.UserId.Value, "the id is stored");
            Assert.IsFalse(PlayerProfile.NeedUserId.Value, "and the flag cleared");
            run.Send("SC_AllocUserID", "{\"userId\":99}");
            run.Settle();
            Assert.IsTrue(run.server.Next("\"event\":\"received\"|\"kind\":\"CS_GamePlayerLogin\"", 0) == null, "a second id is ignored: no second login");
            Assert.AreEqual(1234, PlayerProfile.UserId.Value, "and not stored");
        }
    }

    public static void AReturningUserLogsInWithTheStoredId()
    {
        using (var run = new Run(true, 55))
        {
            run.Expect("\"event\":\"login\"|\"user\":55", "the login with the stored id");
            Assert.IsTrue(run.server.Next("\"kind\":\"CS_RequestUserID\"", 0) == null, "no id request");
        }
    }

    static int CommittedScore(string line)
    {
        int at = line.IndexOf("\"score\":") + 8;
        int end = at;
        while (end < line.Length && (char.IsDigit(line[end]) || line[end] == '-'))
            ++end;
        return int.Parse(line.Substring(at, end - at));
    }

    // The coins are a base plus the number of the frame about to run, so each commit carries the
    // frame it was sent in, however long its line takes to reach the test.
    public static void CommitsComeEveryTenSecondsOfGameTimeAndTheRankButtonCommitsThenAsks()
    {
        using (var run = new Run(true, 8))
        {
            const int kBase = 1000000;
            GameDataStore store = SessionTestKit.SeatedGame().GetDataStore();
            run.Expect("\"event\":\"login\"", "logged in");
            var stamps = new List<int>();
            DateTime until = DateTime.UtcNow.AddSeconds(60);
            for (int frame = 1; stamps.Count < 4 && DateTime.UtcNow < until; ++frame)
            {
                store.Coins[0].SetNow(kBase + frame);
                BehaviourProbe.RunFrames(1);
                string line;
                while ((line = run.server.Next("\"kind\":\"CS_CommitScore\"", 0)) != null)
                    if (CommittedScore(line) > kBase)
                        stamps.Add(CommittedScore(line) - kBase);
            }
            Assert.AreEqual(4, stamps.Count, "four commits in 60 s: " + string.Join(",", stamps));
            // A ten-second wait ends on the first frame at or past its time: 500 frames, or 501.
            for (int i = 1; i < stamps.Count; ++i)
                Assert.IsTrue(stamps[i] - stamps[i - 1] == 500 || stamps[i] - stamps[i - 1] == 501,
                              "ten seconds of game time between commits, in frames: " + string.Join(",", stamps));
            store.Coins[0].SetNow(777777);
            run.manager.CommitScoreAndRequestRank();
            run.Expect("\"kind\":\"CS_CommitScore\"|\"score\":777777", "the button commits");
            run.Expect("\"kind\":\"CS_RequestRank\"", "then asks for the ranking");
            run.Expect("\"event\":\"sent\"|\"kind\":\"SC_ResponRank\"", "which the server answers");
        }
    }

    public static void NoCommitIsSentWhileDisconnected()
    {
        SessionTestKit.Begin("NoCommitIsSentWhileDisconnected");
        int port;
        Socket refusing = SessionTestKit.RefusingSocket(out port);
        try
        {
            UsePort(port);
            BehaviourProbe.ResetFrames();
            new GameObject("Profile").AddComponentOfType(typeof(PlayerProfile));
            var manager = (SessionManager)new GameObject("Session").AddComponentOfType(typeof(SessionManager));
            // Past the commit at ten seconds, and until a refused attempt was seen.
            List<string> log = FramesUntilLogged(l => l.Contains("cannot connect"), 600);
            Assert.IsTrue(log.Exists(l => l.Contains("cannot connect")), "the connection is refused: " + string.Join(" / ", log));
            Assert.IsFalse(log.Exists(l => l.Contains("send") && l.Contains("dropped")), "no send is tried: " + string.Join(" / ", log));
            manager.Quit();
        }
        finally
        {
            refusing.Close();
            SessionTestKit.End();
        }
    }

    // Each row: the own rank sent, then the names the five rows hold afterwards (rows not filled
    // keep "old").
    public static void RankRepliesFillTheRowsByTheOwnRank()
    {
        var cases = new[] {
            new { rank = 1, names = "me,b1,b2,old,old", scores = "0,31,32,-1,-1" },
            new { rank = 2, names = "a1,me,b1,b2,old", scores = "21,0,31,32,-1" },
            new { rank = 7, names = "a2,a1,me,b1,b2", scores = "22,21,0,31,32" },
            new { rank = 57, names = "a2,a1,me,b1,b2", scores = "22,21,0,31,32" },
            new { rank = 0, names = "old,old,old,old,old", scores = "-1,-1,-1,-1,-1" },
            new { rank = -2, names = "old,old,old,old,old", scores = "-1,-1,-1,-1,-1" },
        };
        using (var run = new Run(true, 3))
        {
            run.Expect("\"event\":\"login\"", "logged in");
            int arrived = 0;
            MyRankPanel.RankDataArrived += () => ++arrived;
            foreach (var c in cases)
            {
                for (int i = 0; i < 5; ++i)
                {
                    SessionManager.RankNames[i] = "old";
                    SessionManager.RankScores[i] = -1;
                }
                run.Send("SC_ResponRank", "{\"ownRank\":" + c.rank + ",\"ownName\":\"me\",\"nameTwoAbove\":\"a2\",\"nameOneAbove\":\"a1\"," +
                                          "\"nameOneBelow\":\"b1\",\"nameTwoBelow\":\"b2\",\"scoreTwoAbove\":22,\"scoreOneAbove\":21," +
                                          "\"scoreOneBelow\":31,\"scoreTwoBelow\":32}");
                int before = arrived;
                DateTime until = DateTime.UtcNow.AddSeconds(10);
                while (arrived == before && DateTime.UtcNow < until)
                    BehaviourProbe.RunFrames(1);
                Assert.AreEqual(c.rank, SessionManager.MyRank, "rank " + c.rank);
                Assert.AreEqual(c.names, string.Join(",", SessionManager.RankNames), "rank " + c.rank + ": names");
                Assert.AreEqual(c.scores, string.Join(",", SessionManager.RankScores), "rank " + c.rank + ": scores (own: the local coins)");
            }
        }
    }

    public static void DailyRewardsCycleThroughSevenDays()
    {
        using (var run = new Run(true, 4))
        {
            run.Expect("\"event\":\"login\"", "logged in");
            PlayerProfile.DailyRewardDay.SetNow(6);
            SessionManager.DailyRewardPending = false;
            foreach (int day in new[] { 7, 1 })
            {
                run.Send("SC_RewardDaily", "{}");
                DateTime until = DateTime.UtcNow.AddSeconds(10);
                while (PlayerProfile.DailyRewardDay.Value != day && DateTime.UtcNow < until)
                    BehaviourProbe.RunFrames(1);
                Assert.AreEqual(day, PlayerProfile.DailyRewardDay.Value, "the day");
                Assert.IsTrue(SessionManager.DailyRewardPending, "and the reward pends");
            }
            PlayerProfile.DailyRewardDay.SetNow(40);
            run.Send("SC_RewardDaily", "{}");
            DateTime end = DateTime.UtcNow.AddSeconds(10);
            while (PlayerProfile.DailyRewardDay.Value == 40 && DateTime.UtcNow < end)
                BehaviourProbe.RunFrames(1);
            Assert.AreEqual(1, PlayerProfile.DailyRewardDay.Value, "a stored day out of the cycle is held to 7 first");
        }
    }

    public static void ARefusedRenameChangesNothingAndAnAcceptedOneCommitsAndAsks()
    {
        using (var run = new Run(true, 5))
        {
            run.Expect("\"event\":\"login\"", "logged in");
            run.Expect("\"kind\":\"CS_CommitScore\"", "the first commit");
            run.Send("SC_RequestChangeNameResp", "{\"result\":0}");
            run.Settle();
            Assert.IsTrue(PlayerProfile.NameNotSet.Value, "refused: the name is still not set");
            Assert.IsTrue(run.server.Next("\"kind\":\"CS_RequestRank\"", 0) == null, "and nothing is asked");
            run.Send("SC_RequestChangeNameResp", "{\"result\":1}");
            run.Expect("\"kind\":\"CS_CommitScore\"", "accepted: a commit");
            run.Expect("\"kind\":\"CS_RequestRank\"", "then the rank request");
            Assert.IsFalse(PlayerProfile.NameNotSet.Value, "the name is set");
        }
    }

    public static void QuitsLogoutReachesTheServer()
    {
        using (var run = new Run(true, 6))
        {
            run.Expect("\"event\":\"login\"", "logged in");
            run.manager.Quit();
            Assert.IsTrue(run.server.Next("\"event\":\"logout\"|\"reason\":\"logout\"", 10000) != null,
                          "the logout arrives: " + string.Join("\n", run.server.Lines()));
            Assert.IsTrue(run.server.Next("\"event\":\"disconnected\"|\"reason\":\"peer closed\"", 10000) != null, "then the close");
        }
    }

    public static void AfterTheServerRestartsItReconnectsAndLogsInOnce()
    {
        using (var run = new Run(true, 9))
        {
            run.Expect("\"event\":\"login\"", "logged in");
            // The login leaves from the update's poll that announces the connection; when the
            // connection was made within the frame the manager started in, its loop first looks
            // at the link a frame later, and a link it never saw alive is not lost to it.
            DateTime until = DateTime.UtcNow.AddSeconds(30);
            while (!(SessionManager.transport != null && SessionManager.transport.IsAlive()) && DateTime.UtcNow < until)
                BehaviourProbe.RunFrames(1);
            BehaviourProbe.RunFrames(2);
            Assert.IsTrue(SessionManager.transport.IsAlive(), "the session holds its link");
            run.server.Dispose();
            List<string> log = FramesUntilLogged(l => l.StartsWith("Warning:") && l.Contains("lost"));
            Assert.IsTrue(log.Exists(l => l.StartsWith("Warning:") && l.Contains("lost")), "the loss is logged: " + string.Join(" / ", log));
            // The server comes back where the preferences say, which the manager reads again for
            // every attempt; a port of its own, as a port given up may be taken by another program.
            run.server = new ServerKit();
            UsePort(run.server.port);
            run.Expect("\"event\":\"login\"|\"user\":9", "a login on the new server");
            run.Settle(500);
            Assert.IsTrue(run.server.Next("\"event\":\"login\"", 0) == null, "only one");
        }
    }

    // Runs at least the frames given and until a logged line matches, at most 30 s of real time;
    // what was logged meanwhile.
    static List<string> FramesUntilLogged(Predicate<string> wanted, int atLeastFrames = 0)
    {
        var seen = new List<string>();
        Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(type + ":" + message));
        try
        {
            DateTime until = DateTime.UtcNow.AddSeconds(30);
            for (int frame = 0; (frame < atLeastFrames || !seen.Exists(wanted)) && DateTime.UtcNow < until; ++frame)
                BehaviourProbe.RunFrames(1);
        }
        finally
        {
            Application.RegisterLogCallback(null);
        }
        return seen;
    }

    // Faults of the server's frames: each one costs at most its own frame, with a clear log line,
    // and the session goes on (a rank request still gets its answer).
    public static void TheServersFaultHooksAreSurvived()
    {
        string[] faults = { "{\"name\":\"splitEvery\",\"delayMs\":1}", "{\"name\":\"garbage\"}", "{\"name\":\"badEnd\"}",
                            "{\"name\":\"unknownId\"}", "{\"name\":\"shortLength\"}", "{\"name\":\"padBody\"}",
                            "{\"name\":\"bigPrefix\"}", "{\"name\":\"longPrefix\"}", "{\"name\":\"longLength\"}" };
        using (var run = new Run(true, 10))
        {
            run.Expect("\"event\":\"login\"", "logged in");
            foreach (string fault in faults)
            {
                int arrived = 0;
                Action counter = () => ++arrived;
                MyRankPanel.RankDataArrived += counter;
                run.server.Ok("{\"command\":\"fault\",\"fault\":" + fault + "}");
                List<string> log = LogCapture.During(() => {
                    run.manager.CommitScoreAndRequestRank();
                    run.Settle(400);
                    run.manager.CommitScoreAndRequestRank();
                    DateTime until = DateTime.UtcNow.AddSeconds(10);
                    while (arrived == 0 && DateTime.UtcNow < until)
                        BehaviourProbe.RunFrames(1);
                });
                MyRankPanel.RankDataArrived -= counter;
                Assert.IsTrue(arrived >= 1, fault + ": a later reply still arrives");
                Assert.IsTrue(transportAlive(), fault + ": the connection lives");
                Assert.IsFalse(log.Exists(l => l.StartsWith("Exception") || l.StartsWith("Error:")), fault + ": no error: " + string.Join(" / ", log));
            }
        }
    }

    static bool transportAlive()
    {
        return SessionManager.transport != null && SessionManager.transport.IsAlive();
    }
}
