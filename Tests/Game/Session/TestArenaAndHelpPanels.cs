using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;
using Arenas = GameDesignData.Session.Arenas;
using Help = GameDesignData.Session.Help;

// The arena selection (raised by the test, as no script raises it) and the help and info panels
// on prefabs of the design's child names.
public static class TestArenaAndHelpPanels
{
    static GameObject Button(Transform parent, string name)
    {
        GameObject child = new GameObject(name);
        child.AddComponentOfType(typeof(BoxCollider));
        child.AddComponentOfType(typeof(qirnUIItem));
        child.transform.parent = parent;
        return child;
    }

    static ArenaSelectPanel ArenaPanel()
    {
        GameObject prefab = new GameObject("ArenaPrefab");
        foreach (string name in Arenas.buttons)
            Button(prefab.transform, name);
        var panel = (ArenaSelectPanel)new GameObject("Arenas").AddComponentOfType(typeof(ArenaSelectPanel));
        panel.panelPrefab = prefab;
        BehaviourProbe.RunFrames(1);
        return panel;
    }

    static string Open(ArenaSelectPanel panel)
    {
        RankPanel.Raise(RankPanel.OpenArenaSelection);
        string open = "";
        for (int i = 0; i < 4; ++i)
            open += ((Collider)panel.panel.transform.Find(Arenas.buttons[i]).GetComponent(typeof(Collider))).enabled ? "1" : "0";
        return open;
    }

    public static void ArenasUnlockByLevelAndKillsAndAChoiceStartsTheGame()
    {
        SessionTestKit.Begin("Arenas");
        try
        {
            BehaviourProbe.ResetFrames();
            SessionTestKit.SeatedGame();
            new GameObject("Profile").AddComponentOfType(typeof(PlayerProfile));
            ArenaSelectPanel panel = ArenaPanel();
            var cases = new[] { new { level = 9, kills = 0, open = "1000" }, new { level = 10, kills = 0, open = "1100" },
                                new { level = 15, kills = 2999, open = "1110" }, new { level = 0, kills = 3000, open = "1001" } };
            foreach (var c in cases)
            {
                PlayerProfile.Level.SetNow(c.level);
                PlayerProfile.TotalKills.SetNow(c.kills);
                Assert.AreEqual(c.open, Open(panel), "level " + c.level + ", " + c.kills + " kills");
            }
            GameObject first = panel.panel;
            Open(panel);
            Assert.IsTrue(first != panel.panel, "each opening makes a panel");
            int before = GameFacade.GetCoins();
            Assert.IsFalse(ArenaSelectPanel.GameStarted, "no game yet");
            ((qirnUIItem)panel.panel.transform.Find(Arenas.buttons[0]).GetComponent(typeof(qirnUIItem))).RaiseFullClick();
            Open(panel);
            ((qirnUIItem)panel.panel.transform.Find(Arenas.buttons[3]).GetComponent(typeof(qirnUIItem))).RaiseFullClick();
            Assert.AreEqual(before + GameDesignData.MainMenu.firstStartBonus, GameFacade.GetCoins(), "the first-start bonus once");
            Assert.IsTrue(ArenaSelectPanel.GameStarted, "a game was started from the selection");
            Assert.IsFalse(panel.panel.activeSelf, "the panel hides");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    static HelpPanel NewHelp()
    {
        BehaviourProbe.ResetFrames();
        HelpPanel.Menu = null;
        GameObject menu = new GameObject("HelpMenuPrefab");
        foreach (string name in Help.menuButtons)
            Button(menu.transform, name);
        var prefabs = new GameObject[5];
        for (int i = 0; i < 5; ++i)
        {
            prefabs[i] = new GameObject("HelpPage" + i);
            Button(prefabs[i].transform, i == 0 ? Help.backButton : i < 4 ? Help.nextButton : Help.finishButton);
        }
        var help = (HelpPanel)new GameObject("Help").AddComponentOfType(typeof(HelpPanel));
        help.menuPrefab = menu;
        help.pagePrefabs = prefabs;
        BehaviourProbe.RunFrames(1);
        return help;
    }

    static void Click(GameObject parent, string name)
    {
        ((qirnUIItem)parent.transform.Find(name).GetComponent(typeof(qirnUIItem))).RaiseFullClick();
    }

    public static void AfterThreeOpeningsEachHelpButtonActsOnceAndTheTourStartsAtPageOne()
    {
        SessionTestKit.Begin("AfterThreeOpeningsEachHelpButtonActsOnceAndTheTourStartsAtPageOne");
        try
        {
            HelpPanel help = NewHelp();
            RankPanel.Mode = 0;
            int back = 0;
            Action counter = () => ++back;
            RankPanel.BackToMenu += counter;
            for (int i = 0; i < 3; ++i)
            {
                RankPanel.Raise(RankPanel.OpenHelp);
                Click(HelpPanel.Menu, Help.menuButtons[0]);
            }
            Assert.AreEqual(3, back, "each close goes back to the menu once");
            RankPanel.Raise(RankPanel.OpenHelp);
            List<string> log = LogCapture.During(() => Click(HelpPanel.Menu, Help.menuButtons[1]));
            Assert.AreEqual(1, log.FindAll(l => l.Contains(Help.logLines[0])).Count, "one click opens the page once");
            Assert.IsTrue(help.pages[0].activeSelf && !HelpPanel.Menu.activeSelf, "the page, not the menu");
            Click(help.pages[0], Help.backButton);
            Click(HelpPanel.Menu, Help.menuButtons[2]);
            Click(help.pages[1], Help.nextButton);
            Click(help.pages[2], Help.nextButton);
            Assert.IsTrue(help.pages[3].activeSelf, "on tour page 3");
            Click(help.pages[3], Help.nextButton);
            back = 0;
            Click(help.pages[4], Help.finishButton);
            Assert.AreEqual(1, back, "the finish goes back to the menu");
            RankPanel.Raise(RankPanel.OpenHelp);
            Click(HelpPanel.Menu, Help.menuButtons[2]);
            Assert.IsTrue(help.pages[1].activeSelf && !help.pages[2].activeSelf && !help.pages[4].activeSelf, "the tour starts at page 1");
            RankPanel.BackToMenu -= counter;
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void ClosingTheHelpDuringAGameDoesNotBringTheMenuBack()
    {
        SessionTestKit.Begin("ClosingTheHelpDuringAGameDoesNotBringTheMenuBack");
        try
        {
            NewHelp();
            RankPanel.Mode = 1;
            int back = 0;
            Action counter = () => ++back;
            RankPanel.BackToMenu += counter;
            RankPanel.Raise(RankPanel.OpenHelp);
            Click(HelpPanel.Menu, Help.menuButtons[0]);
            RankPanel.BackToMenu -= counter;
            Assert.AreEqual(0, back, "no back-to-menu while a game runs");
            Assert.IsFalse(HelpPanel.Menu.activeSelf, "the help menu is hidden");
            RankPanel.Mode = 0;
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void TheInfoPanelOpensAndClosesOncePerClick()
    {
        SessionTestKit.Begin("TheInfoPanelOpensAndClosesOncePerClick");
        try
        {
            BehaviourProbe.ResetFrames();
            GameObject prefab = new GameObject("InfoPrefab");
            Button(prefab.transform, Help.infoCloseButton);
            var info = (InfoPanel)new GameObject("Info").AddComponentOfType(typeof(InfoPanel));
            info.panelPrefab = prefab;
            BehaviourProbe.RunFrames(1);
            RankPanel.Raise(RankPanel.OpenInfo);
            RankPanel.Raise(RankPanel.OpenInfo);
            Assert.IsTrue(info.panel.activeSelf, "open");
            Click(info.panel, Help.infoCloseButton);
            Assert.IsFalse(info.panel.activeSelf, "closed");
            RankPanel.Raise(RankPanel.OpenInfo);
            Assert.IsTrue(info.panel.activeSelf, "opens again, the same panel");
        }
        finally
        {
            SessionTestKit.End();
        }
    }
}
