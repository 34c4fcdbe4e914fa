using VortaEngine;

// Pop-up panels over the front end in level 0, played by touch and key: the menu's help, then
// Escape and the exit panel's stay, the help closed; then the login's game, the top bar's help,
// Escape and stay again; with the help still open, the top bar's info and a touch on the sea;
// then, the help closed, the top bar's info. At set frames it reports what shows, the coins and
// whether the exit panel is drawn in front of every other part of the front end it covers;
// before that, where each button it taps lies on the display.
public class GameProbe : MonoBehaviour
{
    void Update()
    {
        if (Application.loadedLevel != 0)
            return;
        int frame = Time.frameCount;
        MainMenuPanel main = Main();
        if (frame == 2)
        {
            SessionManager session = Find<SessionManager>("Session Manager");
            TouchPoints.ReportChild("menuHelp", main.menu, GameDesignData.MainMenu.MenuButtons.help);
            TouchPoints.ReportChild("login", main.menu, GameDesignData.MainMenu.MenuButtons.login);
            TouchPoints.ReportChild("exitStay", main.exitPanel, GameDesignData.MainMenu.ExitButtons.cancel);
            var help = VortaEngine.Object.FindFirstObjectOfType(typeof(HelpPanel)) as HelpPanel;
            TouchPoints.ReportChild("helpClose", help != null ? help.menuPrefab : null, GameDesignData.Session.Help.menuButtons[0]);
            TouchPoints.ReportChild("barHelp", session != null ? session.topBarPrefab : null, GameDesignData.Session.TopBarButtons.help);
            TouchPoints.ReportChild("barInfo", session != null ? session.topBarPrefab : null, GameDesignData.Session.TopBarButtons.info);
        }
        if (frame == 70 || frame == 100 || frame == 220 || frame == 250 || frame == 300 || frame == 360)
        {
            var info = VortaEngine.Object.FindFirstObjectOfType(typeof(InfoPanel)) as InfoPanel;
            Debug.LogMessage("GameProbe: frame " + frame + ": mode " + RankPanel.Mode + ", menu " + Active(main.menu) + ", help " +
                             Active(HelpPanel.Menu) + ", info " + Active(info != null ? info.panel : null) + ", backdrop " +
                             RankPanel.BackdropShown() + ", coins " + GameFacade.GetCoins() + ", exit " + Active(main.exitPanel) +
                             (Active(main.exitPanel) ? ", in front " + InFront(main.exitPanel) : ""));
        }
        if (frame == 365)
            Debug.LogMessage("GameProbe: done");
    }

    static MainMenuPanel Main()
    {
        return Find<MainMenuPanel>("Module_MainStart");
    }

    static T Find<T>(string name) where T : Component
    {
        GameObject holder = GameObject.Find(name);
        return holder != null ? holder.GetComponent(typeof(T)) as T : null;
    }

    static bool Active(GameObject shown)
    {
        return shown != null && shown.activeInHierarchy;
    }

    // Every part of the exit panel nearer the UI camera (lower z) than every other shown part of
    // the UI layer that its background covers in the screen's plane; names those it is not in
    // front of.
    static string InFront(GameObject exit)
    {
        Renderer background = exit.GetComponent(typeof(Renderer)) as Renderer;
        float farthest = float.MinValue;
        foreach (Renderer part in exit.GetActiveComponentsInChildren(typeof(Renderer)))
            farthest = Mathf.Max(farthest, part.bounds.min.z);
        string behind = "";
        foreach (Renderer other in VortaEngine.Object.FindObjectsOfType(typeof(Renderer)))
        {
            if (!other.gameObject.activeInHierarchy || other.gameObject.layer != exit.layer || other.transform.IsChildOf(exit.transform))
                continue;
            Bounds a = background.bounds, b = other.bounds;
            bool covered = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
            if (covered && other.bounds.min.z <= farthest)
                behind += " " + other.gameObject.name;
        }
        return behind.Length == 0 ? "True" : "False, not in front of" + behind;
    }
}
