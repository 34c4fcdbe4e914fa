using VortaEngine;

// The free gift as a game start finds it, in level 0, over starts of the player on one data
// folder (gift_restart_run.py): the login's game starts at frame 30, and at frames 120 and 170 the
// probe reports what of the gift shows; the claim's touch, where a run makes it, comes between.
// Before that it reports where the login and gift buttons lie on the display.
public class GameProbe : MonoBehaviour
{
    void Update()
    {
        if (Application.loadedLevel != 0)
            return;
        int frame = Time.frameCount;
        if (frame == 2)
        {
            GameObject holder = GameObject.Find("Module_MainStart");
            MainMenuPanel main = holder != null ? holder.GetComponent(typeof(MainMenuPanel)) as MainMenuPanel : null;
            holder = GameObject.Find("Session Manager");
            SessionManager session = holder != null ? holder.GetComponent(typeof(SessionManager)) as SessionManager : null;
            TouchPoints.ReportChild("login", main != null ? main.menu : null, GameDesignData.MainMenu.MenuButtons.login);
            TouchPoints.ReportChild("gift", session != null ? session.giftButtonPrefab : null, "");
        }
        if (frame == 120 || frame == 170)
            Debug.LogMessage("GameProbe: gift at frame " + frame + ": " + Gift());
        if (frame == 175)
            Debug.LogMessage("GameProbe: done");
    }

    static bool Active(GameObject shown)
    {
        return shown != null && shown.activeInHierarchy;
    }

    static bool ActiveChild(GameObject parent, string name)
    {
        Transform child = parent != null ? parent.transform.Find(name) : null;
        return child != null && Active(child.gameObject);
    }

    static string Gift()
    {
        string clock = "";
        foreach (string child in GameDesignData.Session.topBarGiftHiddenChildren)
            clock += " " + ActiveChild(SessionManager.TopBar, child);
        return GiftState.Report() + ", top bar's clock" + clock;
    }
}
