using System;
using VortaEngine;

/// The help menu: close, one help page, and a guided tour of four pages shown one after another.
public class HelpPanel : MonoBehaviour
{
    public GameObject menuPrefab;
    /// The single help page, then tour pages 1-4.
    public GameObject[] pagePrefabs = new GameObject[5];
    /// Their instances, made on first use.
    public GameObject[] pages = new GameObject[5];
    public bool firstShow = true;
    /// The help menu's instance.
    public static GameObject Menu;

    Action showHandler;
    readonly Action[] tourSteps = new Action[4];

    void Start()
    {
        showHandler = Show;
        RankPanel.OpenHelp += showHandler;
        tourSteps[0] = () => NextTourPage(1);
        tourSteps[1] = () => NextTourPage(2);
        tourSteps[2] = () => NextTourPage(3);
        tourSteps[3] = FinishTour;
    }

    void OnDestroy()
    {
        RankPanel.OpenHelp -= showHandler;
    }

    static qirnUIItem Item(GameObject parent, string name)
    {
        Transform child = parent != null ? parent.transform.Find(name) : null;
        return child != null ? child.GetComponent(typeof(qirnUIItem)) as qirnUIItem : null;
    }

    static void SetActive(GameObject shown, bool on)
    {
        if (shown != null)
            shown.SetActive(on);
    }

    // The menu's three handlers, taken off before they are put on, so there is one per button
    // however often the menu opens.
    void WireMenu(bool on)
    {
        Action[] handlers = { Close, OpenPage, OpenTour };
        string[] buttons = GameDesignData.Session.Help.menuButtons;
        for (int i = 0; i < handlers.Length && i < buttons.Length; ++i)
        {
            qirnUIItem item = Item(Menu, buttons[i]);
            if (item == null)
                continue;
            item.OnClick -= handlers[i];
            if (on)
                item.OnClick += handlers[i];
        }
    }

    public void Show()
    {
        if (firstShow || Menu == null)
        {
            firstShow = false;
            Menu = menuPrefab != null ? Instantiate(menuPrefab) as GameObject : null;
            pages[0] = Page(0);
            SetActive(pages[0], false);
            qirnUIItem back = Item(pages[0], GameDesignData.Session.Help.backButton);
            if (back != null)
                back.OnClick += BackFromPage;
        }
        SetActive(Menu, true);
        WireMenu(true);
    }

    GameObject Page(int index)
    {
        if (pages[index] == null && pagePrefabs != null && index < pagePrefabs.Length && pagePrefabs[index] != null)
            pages[index] = Instantiate(pagePrefabs[index]) as GameObject;
        return pages[index];
    }

    public void OpenPage()
    {
        LogHelper.Write(GameDesignData.Session.Help.logLines[0]);
        SetActive(pages[0], true);
        SetActive(Menu, false);
    }

    public void BackFromPage()
    {
        SetActive(pages[0], false);
        SetActive(Menu, true);
    }

    /// The tour starts at its first page whatever page it was left on.
    public void OpenTour()
    {
        LogHelper.Write(GameDesignData.Session.Help.logLines[1]);
        SetActive(Menu, false);
        for (int i = 2; i < pages.Length; ++i)
            SetActive(pages[i], false);
        ShowTourPage(0);
    }

    // Tour page `step` (0-3): made and its button wired on first use.
    void ShowTourPage(int step)
    {
        bool made = pages[step + 1] != null;
        GameObject page = Page(step + 1);
        SetActive(page, true);
        if (made)
            return;
        qirnUIItem button = Item(page, step < 3 ? GameDesignData.Session.Help.nextButton : GameDesignData.Session.Help.finishButton);
        if (button != null)
            button.OnClick += tourSteps[step];
    }

    /// Hides tour page `step` and shows the next.
    public void NextTourPage(int step)
    {
        SetActive(pages[step], false);
        ShowTourPage(step);
    }

    public void FinishTour()
    {
        if (RankPanel.Mode == 0)
            RankPanel.Raise(RankPanel.BackToMenu);
        SetActive(pages[4], false);
        RankPanel.ShowBackdrop(false);
        WireMenu(false);
    }

    public void Close()
    {
        SetActive(Menu, false);
        if (RankPanel.Mode == 0)
            RankPanel.Raise(RankPanel.BackToMenu);
        WireMenu(false);
        RankPanel.ShowBackdrop(false);
    }
}
