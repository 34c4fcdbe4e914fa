using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// The main menu in the player loop on prefabs of the design's button names: Escape and the exit
// panel, the first-start bonus paid once per installation, a second start while a game runs,
// and the one-background arena; the message "start" from outside reaches `start` only.
public static class TestMainMenuPanel
{
    static GameObject Panel(string name, params string[] buttons)
    {
        GameObject panel = new GameObject(name);
        foreach (string button in buttons)
        {
            GameObject child = new GameObject(button);
            child.AddComponentOfType(typeof(BoxCollider));
            child.AddComponentOfType(typeof(qirnUIItem));
            child.transform.parent = panel.transform;
        }
        return panel;
    }

    sealed class Scene : IDisposable
    {
        public MainMenuPanel menu;
        public FishGameManager game;
        public int started;
        Action counter;

        public Scene(string caseName)
        {
            SessionTestKit.Begin(caseName);
            BehaviourProbe.ResetFrames();
            game = SessionTestKit.SeatedGame();
            new GameObject("Profile").AddComponentOfType(typeof(PlayerProfile));
            new GameObject("RankPanel").AddComponentOfType(typeof(RankPanel));
            GameObject menuHolder = new GameObject("Module_MainStart");
            menuHolder.SetActive(false);
            menu = (MainMenuPanel)menuHolder.AddComponentOfType(typeof(MainMenuPanel));
            menu.menuPrefab = Panel("MenuPrefab", GameDesignData.MainMenu.MenuButtons.login, GameDesignData.MainMenu.MenuButtons.help,
                                    GameDesignData.MainMenu.MenuButtons.achievements, GameDesignData.MainMenu.MenuButtons.ranking);
            menu.exitPrefab = Panel("ExitPrefab", GameDesignData.MainMenu.ExitButtons.quit, GameDesignData.MainMenu.ExitButtons.cancel);
            menuHolder.SetActive(true);
            counter = () => ++started;
            RankPanel.GameStarted += counter;
            BehaviourProbe.RunFrames(2);
        }

        public void Dispose()
        {
            RankPanel.GameStarted -= counter;
            SessionTestKit.End();
        }
    }

    public static void EscapeWhileAGameRunsAsksAndCancellingLeavesTheMenuHidden()
    {
        using (var scene = new Scene("MenuEscape"))
        {
            Assert.IsTrue(scene.menu.menu.activeSelf, "the menu shows at start");
            Assert.IsFalse(scene.menu.exitPanel.activeSelf, "the exit panel waits");
            scene.menu.StartRandom();
            Assert.AreEqual(1, RankPanel.Mode, "a game runs");
            InputProbe.Install();
            try
            {
                InputProbe.SetKey((int)KeyCode.Escape, true);
                BehaviourProbe.RunFrames(1);
                InputProbe.SetKey((int)KeyCode.Escape, false);
                BehaviourProbe.RunFrames(1);
            }
            finally
            {
                InputProbe.Uninstall();
            }
            Assert.IsTrue(scene.menu.exitPanel.activeSelf, "Escape shows the exit panel");
            scene.menu.CancelExit();
            Assert.IsFalse(scene.menu.exitPanel.activeSelf, "cancelled");
            Assert.IsFalse(scene.menu.menu.activeSelf, "the menu stays hidden while a game runs");
        }
    }

    public static void TheFirstStartBonusIsPaidOncePerInstallation()
    {
        using (var scene = new Scene("MenuBonus"))
        {
            int before = GameFacade.GetCoins();
            scene.menu.StartGame(0);
            Assert.AreEqual(before + GameDesignData.MainMenu.firstStartBonus, GameFacade.GetCoins(), "paid at the first start");
            scene.menu.StartGame(0);
            Assert.AreEqual(before + GameDesignData.MainMenu.firstStartBonus, GameFacade.GetCoins(), "not at the second");
            // The application again: the profile's values are read from the store anew.
            PlayerProfile.FirstStartBonusGiven = null;
            List<string> log = LogCapture.During(() => new GameObject("Profile2").AddComponentOfType(typeof(PlayerProfile)));
            Assert.IsTrue(PlayerProfile.FirstStartBonusGiven.Value, "read back as given: " + string.Join(" / ", log.ToArray()));
            scene.menu.StartGame(0);
            Assert.AreEqual(before + GameDesignData.MainMenu.firstStartBonus, GameFacade.GetCoins(), "nor after a restart");
            Assert.AreEqual(3, scene.started, "each start is announced");
        }
    }

    public static void ASecondStartLeavesTheMenuAloneAndOneBackgroundIsArenaZero()
    {
        using (var scene = new Scene("MenuSecondStart"))
        {
            var background = (SceneBackground)new GameObject("Background").AddComponentOfType(typeof(SceneBackground));
            background.backgrounds = new[] { new GameObject("OnlyBackground") };
            scene.game.background = background;
            RankPanel.Mode = 1;
            scene.menu.menu.SetActive(true);
            scene.menu.StartRandom();
            Assert.IsTrue(scene.menu.menu.activeSelf, "the menu is not touched");
            Assert.AreEqual(1, scene.started, "but a game starts");
            Assert.AreEqual(0, background.index, "on arena 0");
        }
    }

    public static void TheStartMessageReachesStartAndTheEnginesStartNeverDoes()
    {
        using (var scene = new Scene("MenuStartMessage"))
        {
            Assert.AreEqual(0, scene.started, "the engine's Start began no game");
            scene.menu.gameObject.SendMessage("start", null, (SendMessageOptions)0);
            Assert.AreEqual(1, scene.started, "the message \"start\" did");
            Assert.AreEqual(1, RankPanel.Mode, "and the menu gave way");
        }
    }
}
