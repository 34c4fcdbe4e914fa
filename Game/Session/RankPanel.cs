using System;
using VortaEngine;

/// How the front-end panels find one another: the front end's mode, the shared backdrop that dims
/// the screen behind an open pop-up, and the events a panel raises to have another opened. Each
/// panel joins the event of its own show operation when it starts.
public class RankPanel : MonoBehaviour
{
    public GameObject backdropPrefab;
    /// Made at start from `backdropPrefab`; shown while a pop-up is open.
    public GameObject backdrop;

    /// 0: the main menu is the base screen; 1: a game runs and the menu stays hidden.
    public static int Mode;
    public static Action BackToMenu;
    public static Action GameStarted;
    public static Action OpenArenaSelection;
    public static Action OpenHelp;
    public static Action OpenMyRank;
    public static Action OpenInfo;
    public static Action OpenAchievements;
    public static Action OpenDailyReward;

    static RankPanel instance;

    /// The scene's rank panel, looked up again once the cached one was destroyed; null when the
    /// scene has none.
    public static RankPanel Instance
    {
        get
        {
            if (instance == null)
                instance = FindFirstObjectOfType(typeof(RankPanel)) as RankPanel;
            return instance;
        }
    }

    /// Raises an event when it has handlers.
    public static void Raise(Action panelEvent)
    {
        if (panelEvent != null)
            panelEvent();
    }

    /// Shows or hides the backdrop of the scene's rank panel, when there is one.
    public static void ShowBackdrop(bool shown)
    {
        RankPanel panel = Instance;
        if (panel != null && panel.backdrop != null)
            panel.backdrop.SetActive(shown);
    }

    /// Whether the backdrop of the scene's rank panel shows.
    public static bool BackdropShown()
    {
        RankPanel panel = Instance;
        return panel != null && panel.backdrop != null && panel.backdrop.activeSelf;
    }

    void Start()
    {
        Mode = 0;
        backdrop = backdropPrefab != null ? Instantiate(backdropPrefab) as GameObject : null;
        if (backdrop != null)
            backdrop.SetActive(false);
    }
}
