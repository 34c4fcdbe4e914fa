using System;
using System.Collections.Generic;
using VortaEngine;

// The front end's panels in the game's level 0, played by touch: the menu's help and achievements
// (won achievements 1, 2 and 15 marked), then the login, with a daily reward of the cycle's first
// day granted, which the game's start opens and a tap claims, and in play the top bar's info and
// help, the help's tour from its first page to its end and its single page; then two later
// rewards, of days 4 and 7, which a game started from the arena selection (raised here, as no
// script raises it) shows on the same panel with the marker on their day, each claimed once. At set
// frames it reports which panels show, and before that where each button it taps lies on the
// display.
public class GameProbe : MonoBehaviour
{
    static readonly Dictionary<int, string> States = new Dictionary<int, string> {
        {10, "at the start"}, {30, "help from the menu"}, {50, "help closed"}, {70, "achievements"},
        {90, "achievements closed"}, {120, "daily reward"}, {150, "playing"}, {170, "info"}, {190, "info closed"}, {220, "tour"},
        {240, "tour next"}, {260, "tour next"}, {280, "tour next"}, {300, "tour finished"}, {330, "help page"},
        {350, "back from the page"}, {370, "help closed"}, {420, "a later reward"}, {450, "claimed"},
        {490, "a later reward"}, {520, "claimed"}};
    // The frames at which a reward of the day is granted and the arena selection raised.
    static readonly Dictionary<int, int> LaterRewards = new Dictionary<int, int> { {385, 4}, {455, 7} };

    void Start()
    {
        if (Application.loadedLevel != 0)
            return;
        PlayerProfile.Achievement1.SetNow(true);
        PlayerProfile.Achievement2.SetNow(true);
        PlayerProfile.Achievement15.SetNow(true);
        // As a server's daily reward leaves it: day 1 of the cycle, pending until claimed.
        PlayerProfile.DailyRewardDay.SetNow(1);
        SessionManager.DailyRewardPending = true;
    }

    void Update()
    {
        if (Application.loadedLevel != 0)
            return;
        if (Time.frameCount == 2)
            ReportButtons();
        string state;
        if (States.TryGetValue(Time.frameCount, out state))
            Debug.LogMessage("GameProbe: " + state + ": " + Shown());
        if (Time.frameCount == 120 || Time.frameCount == 420 || Time.frameCount == 490)
            ReportDailyReward();
        if (Time.frameCount == 150 || Time.frameCount == 450 || Time.frameCount == 520)
            Debug.LogMessage("GameProbe: coins " + GameFacade.GetCoins() + ", reward pending " + SessionManager.DailyRewardPending);
        int day;
        if (LaterRewards.TryGetValue(Time.frameCount, out day))
        {
            PlayerProfile.DailyRewardDay.SetNow(day);
            SessionManager.DailyRewardPending = true;
            RankPanel.Raise(RankPanel.OpenArenaSelection);
        }
        if (Time.frameCount == 530)
            Debug.LogMessage("GameProbe: done");
    }

    static T Find<T>(string name) where T : Component
    {
        GameObject holder = GameObject.Find(name);
        return holder != null ? holder.GetComponent(typeof(T)) as T : null;
    }

    static bool Active(GameObject shown)
    {
        return shown != null && shown.activeSelf;
    }

    static void ReportDailyReward()
    {
        DailyRewardPanel daily = Find<DailyRewardPanel>("Daily Reward Panel");
        Transform marker = daily != null && daily.panel != null ? daily.panel.transform.Find(GameDesignData.Session.RewardPanels.dayMarkerChild) : null;
        Debug.LogMessage("GameProbe: coins " + GameFacade.GetCoins() + ", the day's marker at " + (marker != null ? marker.localPosition.x.ToString() : "none"));
    }

    static string Shown()
    {
        MainMenuPanel main = Find<MainMenuPanel>("Module_MainStart");
        HelpPanel help = Find<HelpPanel>("Help Panel");
        InfoPanel info = Find<InfoPanel>("Info Panel");
        DailyRewardPanel daily = Find<DailyRewardPanel>("Daily Reward Panel");
        RankPanel hub = RankPanel.Instance;
        int tour = 0;
        for (int i = 1; help != null && i < help.pages.Length; ++i)
            if (Active(help.pages[i]))
                tour = i;
        string marks = "";
        for (int n = 1; Active(AchievementsPanel.Panel) && n <= 19; ++n)
        {
            Transform mark = AchievementsPanel.Panel.transform.Find(GameDesignData.Session.RewardPanels.markPrefix + n +
                                                                   GameDesignData.Session.RewardPanels.markSuffix);
            if (mark != null && mark.gameObject.activeSelf)
                marks += " " + n;
        }
        return "mode " + RankPanel.Mode + ", menu " + Active(main != null ? main.menu : null) + ", help " + Active(HelpPanel.Menu) +
               ", page " + Active(help != null ? help.pages[0] : null) + ", tour " + tour + ", info " + Active(info != null ? info.panel : null) +
               ", achievements " + Active(AchievementsPanel.Panel) + (marks.Length > 0 ? " (marks" + marks + ")" : "") +
               ", daily reward " + Active(daily != null ? daily.panel : null) +
               ", backdrop " + Active(hub != null ? hub.backdrop : null);
    }

    static void Report(string name, GameObject panel, string child)
    {
        TouchPoints.ReportChild(name, panel, child);
    }

    static void ReportButtons()
    {
        MainMenuPanel main = Find<MainMenuPanel>("Module_MainStart");
        HelpPanel help = Find<HelpPanel>("Help Panel");
        InfoPanel info = Find<InfoPanel>("Info Panel");
        AchievementsPanel achievements = Find<AchievementsPanel>("Achievements Panel");
        SessionManager session = Find<SessionManager>("Session Manager");
        GameObject menu = main != null ? main.menu : null;
        Report("menuHelp", menu, GameDesignData.MainMenu.MenuButtons.help);
        Report("menuAchievements", menu, GameDesignData.MainMenu.MenuButtons.achievements);
        Report("login", menu, GameDesignData.MainMenu.MenuButtons.login);
        Report("achievementsClose", achievements != null ? achievements.panelPrefab : null, GameDesignData.Session.RewardPanels.closeButtonChild);
        Report("barInfo", session != null ? session.topBarPrefab : null, GameDesignData.Session.TopBarButtons.info);
        Report("barHelp", session != null ? session.topBarPrefab : null, GameDesignData.Session.TopBarButtons.help);
        Report("infoClose", info != null ? info.panelPrefab : null, GameDesignData.Session.Help.infoCloseButton);
        DailyRewardPanel daily = Find<DailyRewardPanel>("Daily Reward Panel");
        Report("claim", daily != null ? daily.panelPrefab : null, GameDesignData.Session.RewardPanels.claimButtonChild);
        GameObject helpMenu = help != null ? help.menuPrefab : null;
        string[] buttons = GameDesignData.Session.Help.menuButtons;
        Report("helpClose", helpMenu, buttons[0]);
        Report("helpPage", helpMenu, buttons[1]);
        Report("helpTour", helpMenu, buttons[2]);
        GameObject[] pages = help != null ? help.pagePrefabs : new GameObject[5];
        Report("pageBack", pages[0], GameDesignData.Session.Help.backButton);
        Report("tourNext", pages[1], GameDesignData.Session.Help.nextButton);
        Report("tourFinish", pages[4], GameDesignData.Session.Help.finishButton);
        ArenaSelectPanel arenas = Find<ArenaSelectPanel>("Arena Select Panel");
        Report("arena1", arenas != null ? arenas.panelPrefab : null, GameDesignData.Session.Arenas.buttons[0]);
    }
}
