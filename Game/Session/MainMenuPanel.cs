using System.Runtime.CompilerServices;
using VortaEngine;

/// The front end's main menu and its exit confirmation, built from prefabs at start: the login,
/// help, achievements and ranking buttons, the start of a game in an arena with the one-time
/// first-start bonus, and the Escape key's question whether to quit.
public class MainMenuPanel : MonoBehaviour
{
    public GameObject menuPrefab;
    /// The menu, made at start; shown and hidden, never destroyed.
    public GameObject menu;
    public GameObject exitPrefab;
    /// The exit confirmation, made at start and hidden until Escape.
    public GameObject exitPanel;

    System.Action backToMenuHandler;
    // What showed when Escape brought the exit confirmation up.
    bool menuBeforeExit = true;
    bool backdropBeforeExit;

    void Start()
    {
        menu = menuPrefab != null ? Instantiate(menuPrefab) as GameObject : null;
        OnClick(menu, GameDesignData.MainMenu.MenuButtons.login, Login);
        OnClick(menu, GameDesignData.MainMenu.MenuButtons.help, OpenHelp);
        OnClick(menu, GameDesignData.MainMenu.MenuButtons.achievements, OpenAchievements);
        OnClick(menu, GameDesignData.MainMenu.MenuButtons.ranking, OpenRanking);
        backToMenuHandler = ShowMenuIfIdle;
        RankPanel.BackToMenu += backToMenuHandler;
        RankPanel.Raise(RankPanel.BackToMenu);
        exitPanel = exitPrefab != null ? Instantiate(exitPrefab) as GameObject : null;
        Show(exitPanel, false);
        OnClick(exitPanel, GameDesignData.MainMenu.ExitButtons.quit, LogoutAndQuit);
        OnClick(exitPanel, GameDesignData.MainMenu.ExitButtons.cancel, CancelExit);
    }

    void OnDestroy()
    {
        RankPanel.BackToMenu -= backToMenuHandler;
    }

    static void OnClick(GameObject panel, string child, System.Action handler)
    {
        Transform button = panel != null ? panel.transform.Find(child) : null;
        var item = button != null ? button.GetComponent(typeof(qirnUIItem)) as qirnUIItem : null;
        if (item != null)
            item.OnClick += handler;
        else if (panel != null)
            Debug.LogErrorMessage("MainMenuPanel: \"" + panel.name + "\" has no button \"" + child + "\"");
    }

    static void Show(GameObject shown, bool on)
    {
        if (shown != null)
            shown.SetActive(on);
    }

    public void ShowMenuIfIdle()
    {
        if (RankPanel.Mode == 0)
            Show(menu, true);
    }

    public void Login()
    {
        SDKHelp.UserLogin();
    }

    void OpenPopUp(int logLine, System.Action open)
    {
        LogHelper.Write(GameDesignData.MainMenu.logLines[logLine]);
        RankPanel.ShowBackdrop(true);
        if (RankPanel.Mode == 0)
            Show(menu, false);
        RankPanel.Raise(open);
    }

    public void OpenHelp()
    {
        OpenPopUp(0, RankPanel.OpenHelp);
    }

    public void OpenAchievements()
    {
        OpenPopUp(1, RankPanel.OpenAchievements);
    }

    /// Commits the score and asks for the ranking (sent whether or not the session is connected),
    /// then opens the my-rank panel.
    public void OpenRanking()
    {
        LogHelper.Write(GameDesignData.MainMenu.logLines[2]);
        RankPanel.ShowBackdrop(true);
        if (RankPanel.Mode == 0)
            Show(menu, false);
        if (SessionManager.packer != null)
        {
            SessionManager.packer.Send(SessionManager.session, new tulServer.CS_CommitScore { score = GameFacade.GetCoins() });
            SessionManager.packer.Send(SessionManager.session, new tulServer.CS_RequestRank());
        }
        RankPanel.Raise(RankPanel.OpenMyRank);
    }

    // The engine message "start" that the store-channel glue sends after a login. Message names
    // match with case: this is not the engine's Start.
    public void start()
    {
        StartRandom();
    }

    /// Hides the menu for good (the front end's mode becomes 1) and starts a game on a background
    /// drawn at random.
    public void StartRandom()
    {
        if (RankPanel.Mode == 0)
        {
            Show(menu, false);
            RankPanel.Mode = 1;
        }
        FishGameManager manager = FishGameManager.Instance;
        SceneBackground background = manager != null ? manager.background : null;
        int count = background != null && background.backgrounds != null ? background.backgrounds.Length : 0;
        StartGame(count > 0 ? Random.Range(0, count) : 0);
    }

    public void StartGame(int arena)
    {
        GameFacade.StartGame(arena);
        GameFacade.RestartFishGeneration();
        RankPanel.Raise(RankPanel.GameStarted);
        if (PlayerProfile.FirstStartBonusGiven != null && !PlayerProfile.FirstStartBonusGiven.Value)
        {
            GameFacade.AddCoins(GameDesignData.MainMenu.firstStartBonus);
            PlayerProfile.FirstStartBonusGiven.SetNow(true);
        }
        if (RankPanel.OpenDailyReward != null && SessionManager.DailyRewardPending)
        {
            RankPanel.Raise(RankPanel.OpenDailyReward);
            RankPanel.ShowBackdrop(true);
        }
    }

    // Never inlined, so that the engine calls this short per-frame body directly, as it does
    // longer ones, with its frame kept for exceptions.
    [MethodImpl(MethodImplOptions.NoInlining)]
    void Update()
    {
        CheckEscape();
    }

    public void CheckEscape()
    {
        if (!Input.GetKeyDownByCode(KeyCode.Escape))
            return;
        // A second Escape keeps what the first one covered.
        if (exitPanel == null || !exitPanel.activeSelf)
        {
            menuBeforeExit = menu != null && menu.activeSelf;
            backdropBeforeExit = RankPanel.BackdropShown();
        }
        RankPanel.ShowBackdrop(true);
        Show(menu, false);
        Show(exitPanel, true);
    }

    public void LogoutAndQuit()
    {
        SDKHelp.LoginOut();
        Application.Quit();
    }

    /// Puts back what the exit confirmation covered: the menu only where it showed, and a panel
    /// that was open keeps its backdrop.
    public void CancelExit()
    {
        Show(exitPanel, false);
        if (RankPanel.Mode == 0 && menuBeforeExit)
            Show(menu, true);
        RankPanel.ShowBackdrop(backdropBeforeExit);
    }
}
