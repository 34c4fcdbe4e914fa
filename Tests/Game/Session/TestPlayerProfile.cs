using System.Collections.Generic;
using System.Reflection;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// The player profile's persistent values: the first run's defaults, every value kept across a
// restart, and the level and coin achievements at their thresholds.
public static class TestPlayerProfile
{
    // A restart of the application: the class-wide values are made again from the store.
    static List<string> Restart()
    {
        foreach (FieldInfo field in typeof(PlayerProfile).GetFields(BindingFlags.Public | BindingFlags.Static))
            field.SetValue(null, null);
        return LogCapture.During(() => new GameObject("Profile").AddComponentOfType(typeof(PlayerProfile)));
    }

    static GameDataStore Store()
    {
        GameObject holder = new GameObject("Manager");
        holder.AddComponentOfType(typeof(GameDataStore));
        var game = (FishGameManager)holder.AddComponentOfType(typeof(FishGameManager));
        return game.GetDataStore();
    }

    public static void TheFirstRunWritesTheDefaultsAndARestartKeepsEveryValue()
    {
        SessionTestKit.Begin("ProfileRestart");
        try
        {
            BehaviourProbe.ResetFrames();
            List<string> log = Restart();
            Assert.AreEqual(0, log.FindAll(l => l.StartsWith("Error:")).Count, "no value is refused: " + string.Join(" / ", log.ToArray()));
            Assert.IsTrue(PlayerProfile.NeedUserId.Value && PlayerProfile.NameNotSet.Value && PlayerProfile.FirstGiftPending.Value, "flags set");
            Assert.AreEqual("-1 0 0", PlayerProfile.UserId.Value + " " + PlayerProfile.Level.Value + " " + PlayerProfile.DailyRewardDay.Value, "defaults");
            PlayerProfile.UserId.SetNow(1234);
            PlayerProfile.NeedUserId.SetNow(false);
            PlayerProfile.Level.SetNow(7);
            PlayerProfile.Experience.SetNow(12.5F);
            PlayerProfile.Achievement3.SetNow(true);
            PlayerProfile.DailyRewardDay.SetNow(4);
            Restart();
            Assert.AreEqual("1234 False 7 12.5 True 4", PlayerProfile.UserId.Value + " " + PlayerProfile.NeedUserId.Value + " " +
                            PlayerProfile.Level.Value + " " + PlayerProfile.Experience.Value + " " + PlayerProfile.Achievement3.Value + " " +
                            PlayerProfile.DailyRewardDay.Value, "nothing is reset at the second start");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void AFirstRunWithAThousandCoinsGetsTheFirstTwoCoinAchievements()
    {
        SessionTestKit.Begin("ProfileCoins");
        try
        {
            BehaviourProbe.ResetFrames();
            Store().Coins[0].SetNow(1000);
            Restart();
            Assert.IsTrue(PlayerProfile.Achievement15.Value && PlayerProfile.Achievement16.Value, "500 and 1000");
            Assert.IsFalse(PlayerProfile.Achievement17.Value || PlayerProfile.Achievement1.Value, "no more, no level achievement");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void AchievementsAreSetAtTheirThresholdsAndNeverCleared()
    {
        SessionTestKit.Begin("ProfileThresholds");
        try
        {
            BehaviourProbe.ResetFrames();
            GameDataStore store = Store();
            Restart();
            PlayerProfile.Achievement5.SetNow(true);
            PlayerProfile.Level.SetNow(25);
            PlayerProfile.CheckLevelAchievements();
            Assert.AreEqual("True True True False True", PlayerProfile.Achievement1.Value + " " + PlayerProfile.Achievement2.Value + " " +
                            PlayerProfile.Achievement3.Value + " " + PlayerProfile.Achievement4.Value + " " + PlayerProfile.Achievement5.Value,
                            "level 25: 1-3 set, 4 not, 5 kept");
            store.Coins[0].SetNow(99999);
            PlayerProfile.CheckCoinAchievements();
            Assert.IsFalse(PlayerProfile.Achievement18.Value, "99999 is not above 99999");
            store.Coins[0].SetNow(10000);
            PlayerProfile.CheckCoinAchievements();
            Assert.IsTrue(PlayerProfile.Achievement17.Value, "10000 is above 9999");
        }
        finally
        {
            SessionTestKit.End();
        }
    }
}
