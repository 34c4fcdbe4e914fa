using System;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// The top bar's free-coins countdown and the free gift's countdown in the player loop (50 frames a
// second of game time), on a seated local player.
public static class TestTopBar
{
    sealed class Scene : IDisposable
    {
        public SessionManager manager;
        public GameDataStore store;
        public ServerKit server;

        public Scene(string caseName, bool online, Action<SessionManager> configure = null)
        {
            SessionTestKit.Begin(caseName);
            if (online)
                server = new ServerKit();
            TestSessionManager.UsePort(online ? server.port : 1);
            BehaviourProbe.ResetFrames();
            var game = SessionTestKit.SeatedGame();
            store = game.GetDataStore();
            new GameObject("Profile").AddComponentOfType(typeof(PlayerProfile));
            GameObject sessionHolder = new GameObject("Session");
            sessionHolder.SetActive(false);
            manager = (SessionManager)sessionHolder.AddComponentOfType(typeof(SessionManager));
            if (configure != null)
                configure(manager);
            sessionHolder.SetActive(true);
            BehaviourProbe.RunFrames(1);
        }

        public void Seconds(float seconds)
        {
            BehaviourProbe.RunFrames((int)Math.Round(seconds * 50));
        }

        public void Dispose()
        {
            manager.Quit();
            if (server != null)
                server.Dispose();
            SessionManager.TopBar = null;
            SessionTestKit.End();
        }
    }

    public static void TheFreeCoinsCountdownTicksAtTwoHundredCoinsAndHoldsAbove()
    {
        var cases = new[] { new { coins = 200, minutes = 5, seconds = 8 }, new { coins = 201, minutes = 6, seconds = 0 } };
        foreach (var c in cases)
            using (var scene = new Scene("FreeCoins" + c.coins, false))
            {
                scene.store.Coins[0].SetNow(c.coins);
                scene.manager.OnGameStarted();
                scene.Seconds(1.5F);
                Assert.AreEqual(c.minutes + ":" + c.seconds, scene.manager.freeMinutes + ":" + scene.manager.freeSeconds, c.coins + " coins");
            }
    }

    public static void AFullCycleOfTheFreeCoinsCountdownPaysTenOnItsSixtyFirstTick()
    {
        using (var scene = new Scene("FreeCoinsCycle", false))
        {
            scene.store.Coins[0].SetNow(0);
            scene.manager.OnGameStarted();
            scene.manager.OnGameStarted();
            scene.Seconds(59.5F);
            Assert.AreEqual(0, GameFacade.GetCoins(), "nothing after 60 ticks (two starts make one countdown)");
            // A one-second wait ends on the first frame at or past its second, so ticks drift late.
            scene.Seconds(2.5F);
            Assert.AreEqual(GameDesignData.Session.freeCoins, GameFacade.GetCoins(), "10 coins on the 61st (at " + scene.manager.freeMinutes + ":" + scene.manager.freeSeconds + ")");
            Assert.IsTrue(scene.manager.freeMinutes == 6 || scene.manager.freeMinutes == 5, "and the countdown starts again");
        }
    }

    public static void TwoGameStartsMakeOneTopBar()
    {
        using (var scene = new Scene("OneTopBar", false, m => m.topBarPrefab = new GameObject("TopBarPrefab")))
        {
            scene.manager.OnGameStarted();
            GameObject first = SessionManager.TopBar;
            scene.manager.OnGameStarted();
            Assert.IsTrue(first != null && SessionManager.TopBar == first, "the same top bar");
        }
    }

    static GameObject GiftButtonPrefab()
    {
        GameObject button = new GameObject("GiftButtonPrefab");
        button.AddComponentOfType(typeof(BoxCollider));
        foreach (string name in new[] { GameDesignData.Session.giftHoursChild, GameDesignData.Session.giftMinutesChild })
        {
            GameObject label = new GameObject(name);
            label.AddComponentOfType(typeof(TextMesh));
            label.transform.parent = button.transform;
        }
        return button;
    }

    static string Label(GameObject holder)
    {
        return ((TextMesh)holder.GetComponent(typeof(TextMesh))).text;
    }

    public static void WhileOfflineTheGiftCountdownHoldsButItsLabelsAreRefreshed()
    {
        using (var scene = new Scene("GiftOffline", false, m => m.giftButtonPrefab = GiftButtonPrefab()))
        {
            // The gift's countdown runs from the first game start.
            scene.manager.OnGameStarted();
            PlayerProfile.GiftHours.SetNow(2);
            PlayerProfile.GiftMinutes.SetNow(5);
            PlayerProfile.GiftSeconds.SetNow(30);
            scene.Seconds(3F);
            Assert.AreEqual("2:5:30", PlayerProfile.GiftHours.Value + ":" + PlayerProfile.GiftMinutes.Value + ":" + PlayerProfile.GiftSeconds.Value,
                            "no tick while not alive");
            Assert.AreEqual("2", Label(SessionManager.GiftHoursLabel), "hours shown");
            Assert.AreEqual(GameDesignData.Progression.minutesPrefix + "5", Label(SessionManager.GiftMinutesLabel), "minutes below 10 with the prefix");
        }
    }

    public static void FromZeroOneTickEndsTheGiftCountdownAndTheGiftCanBeClaimed()
    {
        using (var scene = new Scene("GiftOnline", true, m => m.giftButtonPrefab = GiftButtonPrefab()))
        {
            scene.manager.OnGameStarted();
            Assert.IsTrue(scene.server.Next("\"event\":\"connected\"") != null, "connected");
            DateTime until = DateTime.UtcNow.AddSeconds(10);
            while (!SessionManager.transport.IsAlive() && DateTime.UtcNow < until)
                BehaviourProbe.RunFrames(1);
            Assert.IsTrue(SessionManager.transport.IsAlive(), "the transport came alive");
            ((Collider)SessionManager.GiftButton.GetComponent(typeof(Collider))).enabled = false;
            PlayerProfile.GiftHours.SetNow(0);
            PlayerProfile.GiftMinutes.SetNow(0);
            PlayerProfile.GiftSeconds.SetNow(0);
            SessionManager.GiftCountdownRunning = true;
            // How many frames the connection took sets where in its second the countdown stands,
            // and a one-second wait can take 51 frames: step until its next tick, at most two seconds.
            for (int frame = 0; frame < 100 && SessionManager.GiftCountdownRunning; frame++)
                BehaviourProbe.RunFrames(1);
            Assert.AreEqual("-1:59:59", PlayerProfile.GiftHours.Value + ":" + PlayerProfile.GiftMinutes.Value + ":" + PlayerProfile.GiftSeconds.Value,
                            "one tick past zero");
            Assert.IsFalse(SessionManager.GiftCountdownRunning, "the countdown ended");
            Assert.IsTrue(SessionManager.GiftButton.activeSelf, "the gift button shows");
            Assert.IsTrue(((Collider)SessionManager.GiftButton.GetComponent(typeof(Collider))).enabled, "and can be touched");
            Assert.IsFalse(SessionManager.GiftHoursLabel.activeSelf, "the hours are hidden");
        }
    }
}
