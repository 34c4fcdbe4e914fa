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
        if (Time.frameCount == 90)
        {
            MainMenuPanel panel = FindMenu();
            bool menuShown = panel != null && panel.menu != null && panel.menu.activeSelf;
            Debug.LogMessage("GameProbe: front-end mode " + RankPanel.Mode + ", menu shown " + menuShown + ", game started " + started);
            if (started)
                Debug.LogMessage("GameProbe: play began: game state " + FishGameManager.GameState + ", fish swim " + (FishCount() > 0) +
                                 ", top bar " + TopBarShown() + ", coins label " + Shown(CoinsLabel()));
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
