using System;
using System.Linq;
using VortaEngine;

// The front end's login gate, played by touch: where the menu's login button stands on the
// display, then, once the touch has had time to log in, whether the menu is gone, the front end
// has started a game and play has begun in the front end's own level (fish swimming, the session
// manager's top bar shown), and what the start-up told the analytics service.
public class GameProbe : MonoBehaviour
{
    bool started;
    System.Action onStarted;

    void Start()
    {
        onStarted = () => started = true;
        RankPanel.GameStarted += onStarted;
    }

    void OnDestroy()
    {
        RankPanel.GameStarted -= onStarted;
    }

    void Update()
    {
        if (Application.loadedLevel != 0)
            return;
        if (Time.frameCount == 3)
            ReportButton();
        if (Time.frameCount == 20)
            Debug.LogMessage("GameProbe: before the login: fish " + FishCount() + ", top bar " + TopBarShown());
        // The badge follows the level only in a game started from the arena selection.
        if (Time.frameCount == 70 && started)
            PlayerProfile.Level.SetNow(12);
        if (Time.frameCount == 85 && started)
            Debug.LogMessage("GameProbe: level 12 without an arena choice: started from an arena " + ArenaSelectPanel.GameStarted + ", badge " + Badge());
        if (Time.frameCount == 90)
        {
            MainMenuPanel panel = FindMenu();
            bool menuShown = panel != null && panel.menu != null && panel.menu.activeSelf;
            Debug.LogMessage("GameProbe: front-end mode " + RankPanel.Mode + ", menu shown " + menuShown + ", game started " + started);
            if (started)
                Debug.LogMessage("GameProbe: play began: game state " + FishGameManager.GameState + ", fish swim " + (FishCount() > 0) +
                                 ", top bar " + TopBarShown() + ", coins label " + Shown(CoinsLabel()));
            ReportTopBarClearsTheSeats();
            ReportAnalytics();
            Debug.LogMessage("GameProbe: done");
        }
    }

    static int FishCount()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.FishCount : -1;
    }

    static bool TopBarShown()
    {
        return SessionManager.TopBar != null && SessionManager.TopBar.activeInHierarchy;
    }

    static string Badge()
    {
        GameObject holder = GameObject.Find("Session Manager");
        SessionManager session = holder != null ? holder.GetComponent(typeof(SessionManager)) as SessionManager : null;
        qirnBaseSprite badge = session != null ? session.levelBadge : null;
        return badge != null && badge.CurrentSprite != null ? badge.CurrentSprite.name : "none";
    }

    static GameObject CoinsLabel()
    {
        GameObject holder = GameObject.Find("Session Manager");
        SessionManager session = holder != null ? holder.GetComponent(typeof(SessionManager)) as SessionManager : null;
        return session != null ? session.coinsLabel : null;
    }

    static bool Shown(GameObject shown)
    {
        return shown != null && shown.activeInHierarchy;
    }

    // The top bar's line (the bar, its labels, the experience bar and the gift button) against the
    // seats at the top of the field: in the frame, no part of it may cover a part of theirs.
    static void ReportTopBarClearsTheSeats()
    {
        GameObject holder = GameObject.Find("Session Manager");
        SessionManager session = holder != null ? holder.GetComponent(typeof(SessionManager)) as SessionManager : null;
        if (session == null)
            return;
        GameObject[] line = { SessionManager.TopBar, session.coinsLabel, session.levelLabel, session.freeMinutesLabel,
                              session.freeSecondsLabel, session.experienceBar, SessionManager.GiftButton };
        int seats = 0;
        string covered = "";
        foreach (Player player in VortaEngine.Object.FindObjectsOfType(typeof(Player)))
        {
            if (player.transform.position.y <= 0)
                continue;
            ++seats;
            foreach (Renderer seat in player.GetActiveComponentsInChildren(typeof(Renderer)))
                foreach (GameObject part in line)
                    foreach (Renderer bar in part != null && part.activeInHierarchy ? part.GetActiveComponentsInChildren(typeof(Renderer)) : new Component[0])
                        if (Overlap(seat.bounds, bar.bounds))
                            covered += " " + bar.gameObject.name + "/" + seat.gameObject.name;
        }
        Debug.LogMessage("GameProbe: top seats " + seats + ", covered by the top bar:" + (covered.Length > 0 ? covered : " nothing"));
    }

    // In the frame's plane: both cameras look down z from the same place at the same size.
    static bool Overlap(Bounds a, Bounds b)
    {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }

    // The analytics log's lines of the start-up: the session and the level it started.
    static void ReportAnalytics()
    {
        string[] lines = AnalyticsLog.Lines();
        if (lines == null)
        {
            Debug.LogMessage("GameProbe: no analytics log");
            return;
        }
        foreach (string line in lines.Where(l => l.StartsWith("_Start")))
            Debug.LogMessage("GameProbe: analytics " + line);
    }

    static MainMenuPanel FindMenu()
    {
        GameObject module = GameObject.Find("Module_MainStart");
        return module != null ? module.GetComponent(typeof(MainMenuPanel)) as MainMenuPanel : null;
    }

    static void ReportButton()
    {
        MainMenuPanel panel = FindMenu();
        Transform button = panel != null && panel.menu != null ? panel.menu.transform.Find(GameDesignData.MainMenu.MenuButtons.login) : null;
        GameObject ui = GameObject.Find("UI Camera");
        Camera camera = ui != null ? ui.GetComponent(typeof(Camera)) as Camera : null;
        if (button == null || camera == null)
        {
            Debug.LogMessage("GameProbe: no login button or UI camera");
            return;
        }
        Vector3 screen = camera.WorldToScreenPoint(button.position);
        TouchPoints.Report("login", screen.x, Screen.height - screen.y);
    }
}
