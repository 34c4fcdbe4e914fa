using System;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;
using Names = GameDesignData.Session.RewardPanels;

// The achievements, daily-reward and free-gift panels on prefabs of the design's child names.
public static class TestRewardPanels
{
    static GameObject Child(Transform parent, string name, params Type[] components)
    {
        GameObject child = new GameObject(name);
        foreach (Type component in components)
            child.AddComponentOfType(component);
        child.transform.parent = parent;
        return child;
    }

    public static void TheAchievementsPanelShowsTheWonMarksAndClosesOncePerClick()
    {
        SessionTestKit.Begin("AchievementsPanel");
        try
        {
            BehaviourProbe.ResetFrames();
            new GameObject("Profile").AddComponentOfType(typeof(PlayerProfile));
            PlayerProfile.Achievement1.SetNow(true);
            PlayerProfile.Achievement2.SetNow(true);
            PlayerProfile.Achievement15.SetNow(true);
            GameObject prefab = new GameObject("AchievementsPrefab");
            Child(prefab.transform, Names.closeButtonChild, typeof(BoxCollider), typeof(qirnUIItem));
            for (int n = 1; n <= 19; ++n)
                Child(prefab.transform, Names.markPrefix + n + Names.markSuffix).SetActive(false);
            var panel = (AchievementsPanel)new GameObject("Achievements").AddComponentOfType(typeof(AchievementsPanel));
            panel.panelPrefab = prefab;
            BehaviourProbe.RunFrames(1);
            for (int i = 0; i < 3; ++i)
                RankPanel.Raise(RankPanel.OpenAchievements);
            string shown = "";
            for (int n = 1; n <= 19; ++n)
                if (AchievementsPanel.Panel.transform.Find(Names.markPrefix + n + Names.markSuffix).gameObject.activeSelf)
                    shown += (shown.Length > 0 ? " " : "") + n;
            Assert.AreEqual("1 2 15", shown, "exactly the won marks");
            int back = 0;
            Action counter = () => ++back;
            RankPanel.BackToMenu += counter;
            ((qirnUIItem)AchievementsPanel.Panel.transform.Find(Names.closeButtonChild).GetComponent(typeof(qirnUIItem))).RaiseFullClick();
            RankPanel.BackToMenu -= counter;
            Assert.AreEqual(1, back, "one close after three openings");
            Assert.IsFalse(AchievementsPanel.Panel.activeSelf, "closed");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    static DailyRewardPanel DailyPanel()
    {
        GameObject prefab = new GameObject("DailyPrefab");
        Child(prefab.transform, Names.claimButtonChild, typeof(BoxCollider), typeof(qirnUIItem));
        Child(prefab.transform, Names.dayMarkerChild);
        var panel = (DailyRewardPanel)new GameObject("Daily").AddComponentOfType(typeof(DailyRewardPanel));
        panel.panelPrefab = prefab;
        return panel;
    }

    public static void TheDayMarkerStandsAtItsDayAndTheRewardIsPaidOnce()
    {
        SessionTestKit.Begin("DailyReward");
        try
        {
            BehaviourProbe.ResetFrames();
            SessionTestKit.SeatedGame();
            new GameObject("Profile").AddComponentOfType(typeof(PlayerProfile));
            var cases = new[] { new { day = 1, x = -365F }, new { day = 4, x = -2F }, new { day = 7, x = 361F }, new { day = 0, x = -365F },
                                new { day = 9, x = 361F } };
            foreach (var c in cases)
            {
                PlayerProfile.DailyRewardDay.SetNow(c.day);
                DailyRewardPanel panel = DailyPanel();
                panel.Show();
                Assert.AreEqual(c.x, panel.panel.transform.Find(Names.dayMarkerChild).localPosition.x, "day " + c.day);
            }
            PlayerProfile.DailyRewardDay.SetNow(4);
            DailyRewardPanel daily = DailyPanel();
            daily.Show();
            SessionManager.DailyRewardPending = true;
            int before = GameFacade.GetCoins();
            var claim = (qirnUIItem)daily.panel.transform.Find(Names.claimButtonChild).GetComponent(typeof(qirnUIItem));
            claim.RaiseFullClick();
            claim.RaiseFullClick();
            Assert.AreEqual(before + GameDesignData.Progression.dailyRewards[3], GameFacade.GetCoins(), "day 4's coins, once");
            Assert.IsFalse(SessionManager.DailyRewardPending, "no longer pending");
            Assert.IsFalse(daily.panel.activeSelf, "the panel is gone");
            // A later reward shows the same panel with the marker on the day its claim pays.
            PlayerProfile.DailyRewardDay.SetNow(7);
            SessionManager.DailyRewardPending = true;
            daily.Show();
            Assert.IsTrue(daily.panel.activeSelf, "shown again");
            Assert.AreEqual(361F, daily.panel.transform.Find(Names.dayMarkerChild).localPosition.x, "the marker moved to day 7");
            before = GameFacade.GetCoins();
            claim.RaiseFullClick();
            Assert.AreEqual(before + GameDesignData.Progression.dailyRewards[6], GameFacade.GetCoins(), "day 7's coins, once");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void TheFreeGiftPaysStartsFourHoursAndCannotBeTouchedAgain()
    {
        SessionTestKit.Begin("FreeGift");
        try
        {
            BehaviourProbe.ResetFrames();
            SessionTestKit.SeatedGame();
            new GameObject("Profile").AddComponentOfType(typeof(PlayerProfile));
            GameObject holder = new GameObject("Gift");
            var collider = (Collider)holder.AddComponentOfType(typeof(BoxCollider));
            holder.AddComponentOfType(typeof(FreeGiftButton));
            int before = GameFacade.GetCoins();
            holder.SendMessage("OnClick", null, (SendMessageOptions)0);
            Assert.AreEqual(before + Names.freeGiftCoins, GameFacade.GetCoins(), "the gift's coins");
            Assert.AreEqual("4:0:0", PlayerProfile.GiftHours.Value + ":" + PlayerProfile.GiftMinutes.Value + ":" + PlayerProfile.GiftSeconds.Value,
                            "four hours to go");
            Assert.IsFalse(collider.enabled, "no touch reaches it now");
            Assert.IsFalse(PlayerProfile.FirstGiftPending.Value, "the first gift is taken");
            Assert.IsTrue(SessionManager.GiftCountdownRunning, "the countdown runs");
        }
        finally
        {
            SessionTestKit.End();
        }
    }
}
