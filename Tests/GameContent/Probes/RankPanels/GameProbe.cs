using System;
using System.Collections.Generic;
using VortaEngine;

// The front end's ranking, rename, arena and gift panels in the game's level 0, played by touch
// against the test server (its score table puts a player of 0 coins at place 57, of 100 at place
// 2 and of more than 1000 at place 1): the menu's ranking three times, the rename dialog with an empty name
// and then a typed one, the arena selection (raised here, as no script raises it) at level 10 and
// 2999 kills and again at level 15 and 3000 kills, the login, the top bar's ranking, the free
// gift twice, the level badge, and Escape with the exit panel, whose quit ends the run. At set
// frames it reports what shows; before that, where each button it taps lies on the display.
public class GameProbe : MonoBehaviour
{
    static readonly Dictionary<int, string> States = new Dictionary<int, string> {
        {110, "ranking at 0 coins"}, {135, "rename opened"}, {155, "empty name confirmed"}, {175, "rename cancelled"},
        {200, "ranking closed"}, {445, "name typed"}, {520, "name sent"}, {760, "ranking at 100 coins"},
        {910, "ranking after the gift"}, {970, "escape"}, {1000, "exit cancelled"}};

    // The arena panel of the first opening: the second opening makes another.
    static GameObject firstArenaPanel;

    void Start()
    {
        if (Application.loadedLevel != 0)
            return;
        Debug.LogMessage("GameProbe: a fresh player: needs an id " + PlayerProfile.NeedUserId.Value + ", no name " + PlayerProfile.NameNotSet.Value);
    }

    void Update()
    {
        if (Application.loadedLevel != 0)
            return;
        int frame = Time.frameCount;
        if (frame == 2)
            ReportButtons();
        if (frame == 60)
            Debug.LogMessage("GameProbe: the session has a user id " + !PlayerProfile.NeedUserId.Value);
        string state;
        if (States.TryGetValue(frame, out state))
            Debug.LogMessage("GameProbe: " + state + ": " + Shown());
        if (frame == 550)
            OpenArenas(10, 2999);
        if (frame == 560 || frame == 630)
            Debug.LogMessage("GameProbe: arenas: " + Arenas());
        if (frame == 610 || frame == 660 || frame == 690)
            Debug.LogMessage("GameProbe: game: " + Game(frame < 670));
        if (frame == 620)
            OpenArenas(15, 3000);
        if (frame == 780 || frame == 810 || frame == 840)
            Debug.LogMessage("GameProbe: gift: " + Gift());
        if (frame == 930)
            PlayerProfile.Level.SetNow(12);
        if (frame == 940)
            Debug.LogMessage("GameProbe: level 12 badge " + Badge());
        if (frame == 1020)
            Debug.LogMessage("GameProbe: done");
    }

    // The exit panel's quit ends the run before its last frame (1100).
    void OnApplicationQuit()
    {
        if (Application.loadedLevel == 0)
            Debug.LogMessage("GameProbe: quit before the last frame " + (Time.frameCount < 1090));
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

    static Transform Child(GameObject parent, string path)
    {
        return parent != null ? parent.transform.Find(path) : null;
    }

    static string Text(Transform holder)
    {
        if (holder == null)
            return "none";
        var label = holder.GetComponent(typeof(qirnLabelMesh)) as qirnLabelMesh;
        if (label != null)
            return label.text;
        var mesh = holder.GetComponent(typeof(TextMesh)) as TextMesh;
        return mesh != null ? mesh.text : "none";
    }

    static string Shown()
    {
        MainMenuPanel main = Find<MainMenuPanel>("Module_MainStart");
        RankPanel hub = RankPanel.Instance;
        string text = "mode " + RankPanel.Mode + ", menu " + Active(main != null ? main.menu : null) + ", exit " +
                      Active(main != null ? main.exitPanel : null) + ", backdrop " + Active(hub != null ? hub.backdrop : null) +
                      ", ranking " + Active(MyRankPanel.Panel);
        GameObject panel = MyRankPanel.Panel;
        if (panel == null)
            return text;
        string rows = "";
        foreach (string row in GameDesignData.Session.MyRank.rows)
        {
            Transform shown = Child(panel, row);
            if (shown != null && shown.gameObject.activeSelf)
                rows += " " + Text(shown.Find(GameDesignData.Session.MyRank.rankChild)) + ":" +
                        Text(shown.Find(GameDesignData.Session.MyRank.nameChild)) + ":" +
                        Text(shown.Find(GameDesignData.Session.MyRank.scoreChild));
        }
        Transform marker = Child(panel, GameDesignData.Session.MyRank.markerChild);
        Transform ownName = Child(panel, GameDesignData.Session.MyRank.ownNameChild);
        Transform dialog = Child(panel, GameDesignData.Session.renameDialogChild);
        string typed = Text(dialog != null ? dialog.Find(GameDesignData.Session.MyRank.nameTextChild) : null);
        if (typed.EndsWith(GameDesignData.Session.MyRank.cursor))
            typed = typed.Substring(0, typed.Length - GameDesignData.Session.MyRank.cursor.Length);
        return text + ", rank " + SessionManager.MyRank + ", rows" + rows + ", marker " +
               (marker != null && marker.gameObject.activeSelf ? marker.localPosition.y.ToString() : "none") +
               ", rename button " + Active(MyRankPanel.RenameButton != null ? MyRankPanel.RenameButton.gameObject : null) +
               ", own name " + (ownName != null && ownName.gameObject.activeSelf ? "\"" + Text(ownName) + "\"" : "hidden") +
               ", dialog " + (dialog != null && dialog.gameObject.activeSelf ? "\"" + typed + "\"" : "hidden");
    }

    static void OpenArenas(int level, int kills)
    {
        PlayerProfile.Level.SetNow(level);
        PlayerProfile.TotalKills.SetNow(kills);
        RankPanel.Raise(RankPanel.OpenArenaSelection);
    }

    static string Arenas()
    {
        ArenaSelectPanel arenas = Find<ArenaSelectPanel>("Arena Select Panel");
        GameObject panel = arenas != null ? arenas.panel : null;
        if (firstArenaPanel == null)
            firstArenaPanel = panel;
        string text = (panel == null ? "no panel" : panel == firstArenaPanel ? "the first panel" : "a new panel, the first kept " + (firstArenaPanel != null)) +
                      ", level " + PlayerProfile.Level.Value + ", kills " + PlayerProfile.TotalKills.Value + ", touchable";
        string[] buttons = GameDesignData.Session.Arenas.buttons;
        for (int i = 0; i < buttons.Length; ++i)
        {
            Transform button = Child(panel, buttons[i]);
            var collider = button != null ? button.GetComponent(typeof(Collider)) as Collider : null;
            text += " " + (collider != null && collider.enabled);
        }
        text += ", tints";
        for (int i = 0; i < GameDesignData.Session.Arenas.pictures.Length; ++i)
        {
            foreach (string child in new[] { GameDesignData.Session.Arenas.pictures[i], GameDesignData.Session.Arenas.frames[i] })
            {
                Transform holder = Child(panel, child);
                var sprite = holder != null ? holder.GetComponent(typeof(qirnBaseSprite)) as qirnBaseSprite : null;
                text += " " + (sprite != null ? sprite.color.r + "/" + sprite.color.a : "none");
            }
        }
        return text;
    }

    // The arena chosen shows as the background; the login's game takes one at random.
    static string Game(bool chosen)
    {
        ArenaSelectPanel arenas = Find<ArenaSelectPanel>("Arena Select Panel");
        FishGameManager manager = FishGameManager.Instance;
        string background = !chosen ? "drawn" : manager != null && manager.background != null ? manager.background.index.ToString() : "none";
        return "state " + FishGameManager.GameState + ", background " + background +
               ", coins " + GameFacade.GetCoins() + ", started from an arena " + ArenaSelectPanel.GameStarted + ", arena panel " +
               Active(arenas != null ? arenas.panel : null) + ", mode " + RankPanel.Mode + ", top bar " + Active(SessionManager.TopBar);
    }

    static string Gift()
    {
        GameObject button = SessionManager.GiftButton;
        Transform notice = Child(button, GameDesignData.Session.giftShownChildren[0]);
        return GiftState.Report() + ", first notice " + Active(notice != null ? notice.gameObject : null) +
               ", coin achievements 15 16 " + PlayerProfile.Achievement15.Value + " " + PlayerProfile.Achievement16.Value;
    }

    static string Badge()
    {
        SessionManager session = Find<SessionManager>("Session Manager");
        qirnBaseSprite badge = session != null ? session.levelBadge : null;
        return badge != null && badge.CurrentSprite != null ? badge.CurrentSprite.name : "none";
    }

    static void ReportButtons()
    {
        MainMenuPanel main = Find<MainMenuPanel>("Module_MainStart");
        MyRankPanel rank = Find<MyRankPanel>("My Rank Panel");
        ArenaSelectPanel arenas = Find<ArenaSelectPanel>("Arena Select Panel");
        SessionManager session = Find<SessionManager>("Session Manager");
        GameObject menu = main != null ? main.menu : null;
        GameObject rankPrefab = rank != null ? rank.panelPrefab : null;
        string dialog = GameDesignData.Session.renameDialogChild + "/";
        TouchPoints.ReportChild("menuRanking", menu, GameDesignData.MainMenu.MenuButtons.ranking);
        TouchPoints.ReportChild("login", menu, GameDesignData.MainMenu.MenuButtons.login);
        TouchPoints.ReportChild("rankRename", rankPrefab, GameDesignData.Session.MyRank.renameButtonChild);
        TouchPoints.ReportChild("rankClose", rankPrefab, GameDesignData.Session.MyRank.closeButtonChild);
        TouchPoints.ReportChild("renameOk", rankPrefab, dialog + GameDesignData.Session.MyRank.okButtonChild);
        TouchPoints.ReportChild("renameCancel", rankPrefab, dialog + GameDesignData.Session.MyRank.cancelButtonChild);
        GameObject arenaPrefab = arenas != null ? arenas.panelPrefab : null;
        for (int i = 1; i < 4; ++i)
            TouchPoints.ReportChild("arena" + (i + 1), arenaPrefab, GameDesignData.Session.Arenas.buttons[i]);
        TouchPoints.ReportChild("barRanking", session != null ? session.topBarPrefab : null, GameDesignData.Session.TopBarButtons.ranking);
        TouchPoints.ReportChild("gift", session != null ? session.giftButtonPrefab : null, "");
        GameObject exit = main != null ? main.exitPanel : null;
        TouchPoints.ReportChild("exitCancel", exit, GameDesignData.MainMenu.ExitButtons.cancel);
        TouchPoints.ReportChild("exitQuit", exit, GameDesignData.MainMenu.ExitButtons.quit);
    }
}
