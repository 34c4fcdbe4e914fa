using System;
using VortaEngine;

// The front end's login gate, played by touch: where the menu's login button stands on the
// screen, then, once the touch has had time to log in, whether the menu is gone and the front end
// has started a game.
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
        if (Time.frameCount == 5)
            ReportButton();
        if (Time.frameCount == 90)
        {
            MainMenuPanel panel = FindMenu();
            bool menuShown = panel != null && panel.menu != null && panel.menu.activeSelf;
            Debug.LogMessage("GameProbe: front-end mode " + RankPanel.Mode + ", menu shown " + menuShown + ", game started " + started);
            Debug.LogMessage("GameProbe: done");
        }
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
        Debug.LogMessage("GameProbe: login button at " + Mathf.RoundToInt(screen.x) + " " + Mathf.RoundToInt(Screen.height - screen.y) +
                         " of " + Screen.width + "x" + Screen.height);
    }
}
