using System;
using System.Collections.Generic;
using System.Net.Sockets;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// The session manager's progression in the player loop: experience and levels from kills, the
// kinds caught, the hit streaks, the achievements paid once in the frame their condition holds,
// the last level and the pop-ups.
public static class TestProgression
{
    sealed class Scene : IDisposable
    {
        public SessionManager manager;
        public GameDataStore store;
        public List<Fish> kinds = new List<Fish>();
        // Offline: the server port refuses connections while the scene holds it.
        readonly Socket refusing;

        public Scene(string caseName, params int[] kindIds)
        {
            SessionTestKit.Begin(caseName);
            int port;
            refusing = SessionTestKit.RefusingSocket(out port);
            TestSessionManager.UsePort(port);
            BehaviourProbe.ResetFrames();
            var game = SessionTestKit.SeatedGame();
            store = game.GetDataStore();
            GameObject profileHolder = new GameObject("Profile");
            profileHolder.SetActive(false);
            var profile = (PlayerProfile)profileHolder.AddComponentOfType(typeof(PlayerProfile));
            foreach (int id in kindIds)
                kinds.Add(NewFish(id));
            profile.fishKinds = kinds.ToArray();
            profileHolder.SetActive(true);
            manager = (SessionManager)new GameObject("Session").AddComponentOfType(typeof(SessionManager));
            BehaviourProbe.RunFrames(1);
        }

        public void Dispose()
        {
            manager.Quit();
            SessionTestKit.End();
            refusing.Close();
        }
    }

    static Fish NewFish(int kind)
    {
        GameObject holder = new GameObject("Fish" + kind);
        holder.SetActive(false);
        var fish = (Fish)holder.AddComponentOfType(typeof(Fish));
        fish.KindIndex = kind;
        return fish;
    }

    public static void AKillPastTheThresholdLevelsUpKeepingTheRemainder()
    {
        using (var scene = new Scene("ProgressionLevelUp"))
        {
            scene.manager.experienceTable[0] = 1000F;
            PlayerProfile.Level.SetNow(0);
            PlayerProfile.Experience.SetNow(900F);
            scene.store.Bet[0].SetNow(5);
            scene.manager.OnFishKilled(null, 10, NewFish(2), null);
            Assert.AreEqual(1, PlayerProfile.Level.Value, "level 1");
            Assert.AreEqual(200F, PlayerProfile.Experience.Value, "1200 less the threshold");
            Assert.AreEqual(5, scene.store.Bet[0].Value, "the bet is not raised: 0 x 10 is 0");
            Assert.AreEqual(1, PlayerProfile.TotalKills.Value, "one kill counted");
        }
    }

    public static void OnlyConfiguredKindsAreMarkedCaught()
    {
        using (var scene = new Scene("ProgressionKinds", 3, 21))
        {
            scene.manager.OnFishKilled(null, 10, NewFish(7), null);
            Assert.AreEqual("0 0", PlayerProfile.KindValues[0].Value + " " + PlayerProfile.KindValues[1].Value, "an unknown kind marks none");
            Assert.IsFalse(scene.manager.allKindsCaught, "not all caught");
            scene.manager.OnFishKilled(null, 10, NewFish(3), null);
            scene.manager.OnFishKilled(null, 10, NewFish(21), null);
            Assert.AreEqual("1 1", PlayerProfile.KindValues[0].Value + " " + PlayerProfile.KindValues[1].Value, "both caught");
            Assert.IsTrue(scene.manager.allKindsCaught, "all caught");
            Assert.AreEqual(1, PlayerProfile.KindAKills.Value, "kind 21 counted");
        }
    }

    public static void TenMissesPayOnceAndAKillResetsTheStreak()
    {
        using (var scene = new Scene("ProgressionMisses"))
        {
            BehaviourProbe.RunFrames(2);
            int coins = GameFacade.GetCoins();
            for (int i = 0; i < 10; ++i)
                scene.manager.OnHitResolved(false, null, null, null);
            Assert.AreEqual(10, PlayerProfile.ConsecutiveMisses.Value, "ten misses");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(coins + 30, GameFacade.GetCoins(), "30 coins");
            scene.manager.OnHitResolved(true, null, null, null);
            Assert.AreEqual(0, PlayerProfile.ConsecutiveMisses.Value, "a kill resets");
            Assert.AreEqual(1, PlayerProfile.ConsecutiveKills.Value, "and counts");
            for (int i = 0; i < 10; ++i)
                scene.manager.OnHitResolved(false, null, null, null);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(coins + 30, GameFacade.GetCoins(), "ten again pay nothing");
        }
    }

    public static void CoinsRisingInOneFramePayEveryCoinAchievementReached()
    {
        using (var scene = new Scene("ProgressionCoins"))
        {
            scene.store.Coins[0].SetNow(400);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(400, GameFacade.GetCoins(), "below the first coin achievement");
            scene.store.Coins[0].SetNow(100000);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(100000 + 50 + 100 + 500 + 4000, GameFacade.GetCoins(), "500, 1000, 10000 and 100000 paid together");
            Assert.IsTrue(PlayerProfile.Achievement18.Value && !PlayerProfile.Achievement19.Value, "not the million");
        }
    }

    public static void TheLastLevelLevelsNoFurtherWithAFullBarAndLevelDownStopsAtZero()
    {
        using (var scene = new Scene("ProgressionEnds"))
        {
            scene.manager.experienceBar = new GameObject("Bar");
            int last = scene.manager.experienceTable.Length;
            PlayerProfile.Level.SetNow(last);
            PlayerProfile.Experience.SetNow(1e9F);
            scene.manager.OnFishKilled(null, 10, NewFish(2), null);
            Assert.AreEqual(last, PlayerProfile.Level.Value, "no level past the table");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(1F, scene.manager.experienceBar.transform.localScale.x, "the bar shows full");
            PlayerProfile.Level.SetNow(0);
            scene.manager.LevelDown();
            Assert.AreEqual(0, PlayerProfile.Level.Value, "level down stops at 0");
            PlayerProfile.Level.SetNow(3);
            scene.manager.LevelDown();
            Assert.AreEqual(2, PlayerProfile.Level.Value, "and steps down otherwise");
        }
    }

    public static void ASecondPopUpDestroysTheFirst()
    {
        using (var scene = new Scene("ProgressionPopUps"))
        {
            GameObject prefab = new GameObject("PopUp");
            scene.manager.achievementPrefabs[5] = prefab;
            scene.manager.achievementPrefabs[7] = prefab;
            scene.manager.StartCoroutineFromEnumerator(scene.manager.ShowAchievement(5));
            GameObject first = scene.manager.achievementInstances[5];
            scene.manager.StartCoroutineFromEnumerator(scene.manager.ShowAchievement(7));
            BehaviourProbe.RunFrames(2);
            Assert.IsTrue(first == null, "the first pop-up is gone");
            Assert.IsTrue(scene.manager.achievementInstances[7] != null, "the second shows");
            BehaviourProbe.RunFrames(300);
            Assert.IsTrue(scene.manager.achievementInstances[7] == null, "for five seconds");
        }
    }
}
