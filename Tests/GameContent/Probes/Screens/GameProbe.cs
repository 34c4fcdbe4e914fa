using System;
using System.Collections.Generic;
using System.Globalization;
using VortaEngine;

// Every screen of the front end and the play HUD in one run against the test server, in the
// language VORTA_SCREENS_LANGUAGE names (the data store's value, changed as the operator's setting
// changes it): the main menu, the help menu, its page and the tour's four pages, the achievements
// (1, 2 and 15 won), Escape's exit panel, the ranking with the server's names and its rename
// dialog, then the login's game with the pending daily reward of day 3, the HUD, the free gift once
// its countdown ran out and its countdown once claimed, the info panel and the arena selection.
// Each is reached by a click of its button's UI item and, 30 frames later, reported: "GameProbe:
// screen NAME W H", then every active UI item whose collider is on ("item PATH X0 Y0 X1 Y1", the
// collider's rectangle in pixels from the top left), every caption ("caption OWNER PATH|TEXT|X0 Y0
// X1 Y1 Z", the owner the UI item it captions or "-"), every text mesh drawn ("text
// PATH|TEXT|..."), and every panel ("panel PATH X0 Y0 X1 Y1 Z", the nine-slice sprites of 300 units
// and wider, the backdrop among them; an item's line ends in its z too), with a screenshot NAME.png in the documents folder
// (Application.persistentDataPath). What waits for the server (its connection, the rank reply, the
// gift) waits in steps of 60 frames, so that the once-a-second countdowns keep their phase and
// the pictures do not depend on the machine's speed; the fish are not drawn.
public class GameProbe : MonoBehaviour
{
    // Frame: what the probe does then. Screens are reported 30 frames after their click.
    SortedDictionary<int, Action> steps = new SortedDictionary<int, Action>();
    Action rankHandler;
    bool rankArrived;
    Camera uiCamera;

    void Start()
    {
        if (Application.loadedLevel != 0)
            return;
        PlayerProfile.Achievement1.SetNow(true);
        PlayerProfile.Achievement2.SetNow(true);
        PlayerProfile.Achievement15.SetNow(true);
        PlayerProfile.DailyRewardDay.SetNow(3);
        SessionManager.DailyRewardPending = true;
        rankHandler = () => rankArrived = true;
        MyRankPanel.RankDataArrived += rankHandler;
        int frame = 5;
        steps[frame] = SetLanguage;
        Screen(ref frame, "menu", null);
        Screen(ref frame, "help", () => Click(Menu(), GameDesignData.MainMenu.MenuButtons.help));
        Screen(ref frame, "help_page", () => Click(HelpPanel.Menu, GameDesignData.Session.Help.menuButtons[1]));
        steps[frame++] = () => Click(Help().pages[0], GameDesignData.Session.Help.backButton);
        Screen(ref frame, "tour_1", () => Click(HelpPanel.Menu, GameDesignData.Session.Help.menuButtons[2]));
        for (int page = 1; page <= 3; ++page)
        {
            int shown = page;
            Screen(ref frame, "tour_" + (page + 1), () => Click(Help().pages[shown], GameDesignData.Session.Help.nextButton));
        }
        steps[frame++] = () => Click(Help().pages[4], GameDesignData.Session.Help.finishButton);
        Screen(ref frame, "achievements", () => Click(Menu(), GameDesignData.MainMenu.MenuButtons.achievements));
        steps[frame++] = () => Click(AchievementsPanel.Panel, GameDesignData.Session.RewardPanels.closeButtonChild);
        // Escape goes down at frame 260 (the touch file): the exit panel.
        frame = 260;
        Screen(ref frame, "exit", null);
        steps[frame++] = () => Click(Main().exitPanel, GameDesignData.MainMenu.ExitButtons.cancel);
        // Escape is behind (the rename dialog's on-screen keyboard would take it): from here on the
        // steps may wait for the server.
        int connected = frame++;
        steps[connected] = () => WaitFor(connected, () => SessionManager.transport != null && SessionManager.transport.IsAlive(), "the server's connection");
        steps[frame] = () => Click(Menu(), GameDesignData.MainMenu.MenuButtons.ranking);
        int replied = frame + 1;
        steps[replied] = () => WaitFor(replied, () => rankArrived, "the rank reply");
        frame += 2;
        Screen(ref frame, "ranking", null);
        Screen(ref frame, "rename", () => Click(MyRankPanel.Panel, GameDesignData.Session.MyRank.renameButtonChild));
        steps[frame++] = () => Click(RenameDialog(), GameDesignData.Session.MyRank.cancelButtonChild);
        steps[frame++] = () => Click(MyRankPanel.Panel, GameDesignData.Session.MyRank.closeButtonChild);
        // The login's game opens the pending daily reward.
        frame += 30;
        Screen(ref frame, "daily_reward", () => Click(Menu(), GameDesignData.MainMenu.MenuButtons.login));
        Screen(ref frame, "play", () => Click(DailyReward().panel, GameDesignData.Session.RewardPanels.claimButtonChild));
        int ready = frame;
        steps[ready] = () => WaitFor(ready, GiftReady, "the free gift");
        frame += 1;
        Screen(ref frame, "gift", null);
        Screen(ref frame, "gift_countdown", () => ClickItem(SessionManager.GiftButton));
        Screen(ref frame, "info", () => Click(SessionManager.TopBar, GameDesignData.Session.TopBarButtons.info));
        steps[frame++] = () => Click(Info().panel, GameDesignData.Session.Help.infoCloseButton);
        // No script raises the arena selection: the probe raises it, as a game of the front end would.
        Screen(ref frame, "arenas", () => RankPanel.Raise(RankPanel.OpenArenaSelection));
        steps[frame + 5] = () => {
            Debug.LogMessage("GameProbe: done");
            Application.Quit();
        };
    }

    // The action at `frame`, the report 30 frames later; `frame` moves past both.
    void Screen(ref int frame, string name, Action action)
    {
        if (action != null)
            steps[frame] = action;
        steps[frame + 30] = () => Report(name);
        frame += 31;
    }

    void Update()
    {
        if (Application.loadedLevel != 0)
            return;
        Action step;
        if (steps.TryGetValue(Time.frameCount, out step))
            step();
    }

    // The fish swim on under the HUD but are not drawn: the pictures are of the screens, and stay
    // the same whatever the fish do.
    void LateUpdate()
    {
        if (Application.loadedLevel != 0)
            return;
        foreach (Fish fish in VortaEngine.Object.FindObjectsOfTypeGeneric<Fish>())
            HideDrawing(fish.transform);
    }

    static void HideDrawing(Transform t)
    {
        Renderer drawn = t.GetComponent(typeof(Renderer)) as Renderer;
        if (drawn != null)
            drawn.enabled = false;
        for (int i = 0; i < t.childCount; ++i)
            HideDrawing(t.GetChild(i));
    }

    void OnDestroy()
    {
        MyRankPanel.RankDataArrived -= rankHandler;
    }

    static void SetLanguage()
    {
        string wanted = Environment.GetEnvironmentVariable("VORTA_SCREENS_LANGUAGE") ?? "0";
        int language = int.Parse(wanted, CultureInfo.InvariantCulture);
        FishGameManager.Instance.GetDataStore().Language.SetNow((Language)language);
        if (FishGameManager.LanguageChanged != null)
            FishGameManager.LanguageChanged((Language)language);
        Debug.LogMessage("GameProbe: language " + LanguageSwitch.StoredLanguage());
    }

    static T Find<T>(string name) where T : Component
    {
        GameObject holder = GameObject.Find(name);
        return holder != null ? holder.GetComponent(typeof(T)) as T : null;
    }

    static MainMenuPanel Main() { return Find<MainMenuPanel>("Module_MainStart"); }
    static GameObject Menu() { return Main().menu; }
    static HelpPanel Help() { return Find<HelpPanel>("Help Panel"); }
    static InfoPanel Info() { return Find<InfoPanel>("Info Panel"); }
    static DailyRewardPanel DailyReward() { return Find<DailyRewardPanel>("Daily Reward Panel"); }

    static GameObject RenameDialog()
    {
        Transform dialog = MyRankPanel.Panel != null ? MyRankPanel.Panel.transform.Find(GameDesignData.Session.renameDialogChild) : null;
        return dialog != null ? dialog.gameObject : null;
    }

    static void Click(GameObject parent, string child)
    {
        Transform found = parent != null ? parent.transform.Find(child) : null;
        if (found == null)
        {
            Debug.LogMessage("GameProbe: no button " + child + " to click");
            return;
        }
        ClickItem(found.gameObject);
    }

    static void ClickItem(GameObject button)
    {
        qirnUIItem item = button != null ? button.GetComponent(typeof(qirnUIItem)) as qirnUIItem : null;
        if (item == null)
            Debug.LogMessage("GameProbe: no UI item to click on " + (button != null ? button.name : "nothing"));
        else
            item.RaiseFullClick();
    }

    // Holds every later step back by 60 frames until the condition holds.
    void WaitFor(int frame, Func<bool> condition, string what)
    {
        if (condition())
            return;
        var later = new SortedDictionary<int, Action>();
        foreach (KeyValuePair<int, Action> step in steps)
            later[step.Key > frame ? step.Key + 60 : step.Key] = step.Value;
        steps = later;
        steps[frame + 60] = () => WaitFor(frame + 60, condition, what);
        if (Time.frameCount % 600 == frame % 600)
            Debug.LogMessage("GameProbe: waiting for " + what);
    }

    static bool GiftReady()
    {
        GameObject gift = SessionManager.GiftButton;
        Collider box = gift != null ? gift.GetComponent(typeof(Collider)) as Collider : null;
        return gift != null && gift.activeInHierarchy && box != null && box.enabled;
    }

    static string Path(Transform t)
    {
        string path = t.name;
        for (Transform up = t.parent; up != null; up = up.parent)
            path = up.name + "/" + path;
        return path.Replace(' ', '_');
    }

    static bool Shown(GameObject o)
    {
        return o.activeInHierarchy;
    }

    // A world box through the UI camera: pixels from the top left.
    string Rect(Bounds bounds)
    {
        Vector3 min = bounds.min, max = bounds.max;
        float x0 = float.MaxValue, y0 = float.MaxValue, x1 = float.MinValue, y1 = float.MinValue;
        for (int corner = 0; corner < 8; ++corner)
        {
            Vector3 p = new Vector3((corner & 1) != 0 ? max.x : min.x, (corner & 2) != 0 ? max.y : min.y, (corner & 4) != 0 ? max.z : min.z);
            Vector3 s = uiCamera.WorldToScreenPoint(p);
            x0 = Math.Min(x0, s.x);
            x1 = Math.Max(x1, s.x);
            y0 = Math.Min(y0, VortaEngine.Screen.height - s.y);
            y1 = Math.Max(y1, VortaEngine.Screen.height - s.y);
        }
        return string.Format(CultureInfo.InvariantCulture, "{0:0.#} {1:0.#} {2:0.#} {3:0.#}", x0, y0, x1, y1);
    }

    // Nine-slice sprites this wide are panels; buttons are narrower.
    const float PanelWidth = 300;

    static string Depth(Transform t)
    {
        return t.position.z.ToString("0.##", CultureInfo.InvariantCulture);
    }

    // The UI item a caption belongs to: the nearest one at or above it.
    static string Owner(Transform t)
    {
        for (Transform up = t; up != null; up = up.parent)
            if (up.GetComponent(typeof(qirnUIItem)) != null)
                return Path(up);
        return "-";
    }

    void Report(string name)
    {
        GameObject ui = GameObject.Find("UI Camera");
        uiCamera = ui != null ? ui.GetComponent(typeof(Camera)) as Camera : null;
        Debug.LogMessage("GameProbe: screen " + name + " " + VortaEngine.Screen.width + " " + VortaEngine.Screen.height);
        foreach (qirnUIItem item in VortaEngine.Object.FindObjectsOfTypeGeneric<qirnUIItem>())
        {
            Collider box = item.GetComponent(typeof(Collider)) as Collider;
            if (Shown(item.gameObject) && box != null && box.enabled)
                Debug.LogMessage("GameProbe: item " + Path(item.transform) + " " + Rect(box.bounds) + " " + Depth(item.transform));
        }
        foreach (qirnLabelMesh label in VortaEngine.Object.FindObjectsOfTypeGeneric<qirnLabelMesh>())
        {
            if (!Shown(label.gameObject) || label.GetComponent(typeof(LocalizedText)) == null)
                continue;
            Renderer drawn = label.GetComponent(typeof(Renderer)) as Renderer;
            Debug.LogMessage("GameProbe: caption " + Owner(label.transform) + " " + Path(label.transform) + "|" + label.text + "|" +
                             (drawn != null && drawn.enabled ? Rect(drawn.bounds) + " " + Depth(label.transform) : "not drawn"));
        }
        foreach (TextMesh mesh in VortaEngine.Object.FindObjectsOfTypeGeneric<TextMesh>())
        {
            Renderer drawn = mesh.GetComponent(typeof(Renderer)) as Renderer;
            if (Shown(mesh.gameObject) && drawn != null && mesh.text.Length > 0)
                Debug.LogMessage("GameProbe: text " + Path(mesh.transform) + "|" + mesh.text + "|" + Rect(drawn.bounds) + " " + Depth(mesh.transform));
        }
        // Panels and the backdrop: what lies behind one of them (and is not part of it) is hidden.
        foreach (qirnNineSliceSprite panel in VortaEngine.Object.FindObjectsOfTypeGeneric<qirnNineSliceSprite>())
        {
            Renderer drawn = panel.GetComponent(typeof(Renderer)) as Renderer;
            if (Shown(panel.gameObject) && drawn != null && drawn.enabled && panel.dimensions.x >= PanelWidth)
                Debug.LogMessage("GameProbe: panel " + Path(panel.transform) + " " + Rect(drawn.bounds) + " " + Depth(panel.transform));
        }
        Application.CaptureScreenshot(name + ".png");
    }
}
