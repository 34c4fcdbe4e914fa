using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// An operator menu built as the play level holds it, under an inactive root: the cursor, a main
// list of five entries, a settings page, two plain pages, the accounts page after clearing, the
// restart countdown as the leave target, the confirmation dialog, the notice and the popup
// prefab, with a manager of one seat (index 0, cabinet seat 2) on the driven clock.
public class OperatorMenuKit
{
    public const int Fps = 100;
    public FishGameManager manager;
    public GameDataStore store;
    public Player player;
    public OperatorMenuRoot root;
    public OperatorMenu mainList;
    public SettingsPage settings;
    public SetupPage setup;
    public SetupClockPage clock;
    public AccountsPage accounts;
    public ConfirmDialog dialog;
    public TimedNotice notice;
    public RestartCountdown countdown;
    public DigitEntryPopup popupPrefab;

    public static void Run(string caseName, Action<OperatorMenuKit> body)
    {
        M.Run(() => body(new OperatorMenuKit(caseName)));
    }

    static GameObject Child(GameObject parent, string name)
    {
        var made = new GameObject(name);
        made.transform.parent = parent.transform;
        return made;
    }

    static T Add<T>(GameObject on) where T : Component
    {
        return (T)on.AddComponentOfType(typeof(T));
    }

    public static MenuEntry Entry(GameObject parent, string name, float x, float y)
    {
        var entry = Add<MenuEntry>(Child(parent, name));
        entry.transform.position = new Vector3(x, y, 0);
        entry.width = 40 + x;
        entry.height = 10 + y;
        return entry;
    }

    public static LocalizedText Text(GameObject parent, string english, string german)
    {
        var text = Add<LocalizedText>(Child(parent, "Text " + english));
        text.texts = new[] { english, german };
        return text;
    }

    public static qirnLabelMesh Label(GameObject parent, string name)
    {
        return Add<qirnLabelMesh>(Child(parent, name));
    }

    OperatorMenuKit(string caseName)
    {
        manager = M.NewManager("Menu" + caseName, 7, false);
        store = manager.GetDataStore();
        player = M.SetUpWithSeats(manager, 0, 2)[0];
        manager.PlayerKeysLocked = false;
        GameObject top = M.Made(new GameObject("OperatorMenuRoot"));
        top.SetActive(false);
        root = Add<OperatorMenuRoot>(top);
        manager.operatorMenu = root;
        GameObject texts = Child(top, "Texts");
        root.betUnit = Text(texts, "CR", "KR");
        root.firstUnit = Text(texts, "U", "E");
        root.secondUnit = Text(texts, "T", "K");

        root.cursor = Add<MenuCursor>(Child(top, "Cursor"));
        root.cursor.unitWidth = 2;
        root.cursor.unitHeight = 4;
        root.cursor.frame = (Renderer)Child(root.cursor.gameObject, "Frame").AddComponent("MeshRenderer");

        GameObject list = Child(top, "MainList");
        mainList = Add<OperatorMenu>(list);
        mainList.root = root;
        mainList.entries = new MenuEntry[5];
        mainList.entryLabels = new LocalizedText[5];
        string[] names = { "SETTINGS", "SETUP", "CLOCK", "CLEAR", "LEAVE" };
        for (int i = 0; i < 5; ++i)
        {
            mainList.entries[i] = Entry(list, "Entry" + i, 10 * i, 5 * i);
            mainList.entryLabels[i] = Text(list, names[i], names[i].ToLower());
        }
        mainList.label = Label(list, "Selected");
        root.mainList = mainList;

        settings = SettingsPageKit.Build(Child(top, "SettingsPage"));
        GameObject second = Child(top, "SetupPage");
        setup = Add<SetupPage>(second);
        setup.items = new MenuEntry[7];
        for (int i = 0; i < 7; ++i)
            setup.items[i] = Entry(second, "SetupItem" + i, 0, -10 * i);
        setup.setupValue1Field = SettingsPageKit.Number(second, "Value1", 0, 999999);
        setup.setupValue2Field = SettingsPageKit.Number(second, "Value2", 0, 999999);
        setup.ticketRateUnitsField = SettingsPageKit.Number(second, "Units", 1, 10);
        setup.ticketRateTicketsField = SettingsPageKit.Number(second, "Tickets", 1, 10);
        GameObject messageObject = Child(second, "Message");
        setup.message = Add<SetupMessagePage>(messageObject);
        setup.message.label = Label(messageObject, "MessageText");
        setup.message.label.gameObject.AddComponent("MeshRenderer");
        GameObject third = Child(top, "ClockPage");
        clock = Add<SetupClockPage>(third);
        clock.clockLabel = Label(third, "Clock");
        clock.marks = new[] { (Renderer)Child(third, "MarkA").AddComponent("MeshRenderer"),
                              (Renderer)Child(third, "MarkB").AddComponent("MeshRenderer") };
        GameObject clockMessage = Child(third, "Message");
        clock.message = Add<SetupMessagePage>(clockMessage);
        clock.message.label = Label(clockMessage, "MessageText");
        clock.message.label.gameObject.AddComponent("MeshRenderer");
        root.settingsPages = new[] { settings.gameObject, second, third };

        GameObject after = Child(top, "AccountsPage");
        accounts = Add<AccountsPage>(after);
        accounts.cursorEntry = Entry(after, "AccountsEntry", 3, 3);
        accounts.labels = new qirnLabelMesh[8];
        for (int i = 0; i < 8; ++i)
            accounts.labels[i] = Label(after, "Counter" + i);
        root.afterClearingPage = after;

        GameObject leave = Child(top, "Leave");
        countdown = Add<RestartCountdown>(leave);
        countdown.label = Label(leave, "Count");
        root.leaveTarget = leave;

        GameObject dialogObject = Child(top, "Confirm");
        dialog = Add<ConfirmDialog>(dialogObject);
        dialog.options = new[] { Entry(dialogObject, "Yes", 100, 0), Entry(dialogObject, "No", 120, 0) };
        root.confirmDialog = dialog;

        GameObject noticeObject = Child(top, "Notice");
        notice = Add<TimedNotice>(noticeObject);
        notice.noticeObject = Label(noticeObject, "NoticeText");
        root.notice = notice;

        GameObject prefab = M.Made(new GameObject("PopupPrefab"));
        prefab.SetActive(false);
        popupPrefab = Add<DigitEntryPopup>(prefab);
        root.popupPrefab = popupPrefab;
        root.popupPlacement = Child(top, "PopupPlace").transform;
        root.popupPlacement.position = new Vector3(7, 8, 9);
    }

    public void Key(int key, bool down)
    {
        if (FishGameManager.SeatKey != null)
            FishGameManager.SeatKey(0, key, down);
    }

    public void Press(int key)
    {
        Key(key, true);
        Key(key, false);
    }

    public void Frames(int n)
    {
        BehaviourProbe.RunFrames(n);
    }

    public void OpenMenu()
    {
        Assert.IsTrue(manager.OpenOperatorMenu(), "the menu opens");
        Frames(2);
    }

    public static bool Shown(Component c)
    {
        return c != null && c.gameObject.activeInHierarchy;
    }

    public static bool Shown(GameObject g)
    {
        return g != null && g.activeInHierarchy;
    }
}

// A settings page with all ten fields, their options as localized texts and the bet fields
// authored over 1..20000.
public static class SettingsPageKit
{
    static T Add<T>(GameObject parent, string name) where T : Component
    {
        var made = new GameObject(name);
        made.transform.parent = parent.transform;
        return (T)made.AddComponentOfType(typeof(T));
    }

    static OptionField Options(GameObject parent, string name, int count)
    {
        var field = Add<OptionField>(parent, name);
        field.label = (qirnLabelMesh)field.gameObject.AddComponentOfType(typeof(qirnLabelMesh));
        field.options = new LocalizedText[count];
        for (int i = 0; i < count; ++i)
            field.options[i] = OperatorMenuKit.Text(field.gameObject, name + i, name + "-de" + i);
        return field;
    }

    public static NumberField Number(GameObject parent, string name, int minimum, int maximum)
    {
        var field = Add<NumberField>(parent, name);
        field.label = (qirnLabelMesh)field.gameObject.AddComponentOfType(typeof(qirnLabelMesh));
        field.minimum = minimum;
        field.maximum = maximum;
        field.gameObject.AddComponent("MeshRenderer");
        field.blinker = (Blinker)field.gameObject.AddComponentOfType(typeof(Blinker));
        return field;
    }

    public static SettingsPage Build(GameObject page)
    {
        return Build(page, typeof(SettingsPage), 12);
    }

    public static SettingsPage Build(GameObject page, Type kind, int itemCount)
    {
        var s = (SettingsPage)page.AddComponentOfType(kind);
        s.items = new MenuEntry[itemCount];
        for (int i = 0; i < itemCount; ++i)
            s.items[i] = OperatorMenuKit.Entry(page, "Item" + i, 0, -10 * i);
        var language = new GameObject(GameDesignData.OperatorMenu.languageChildName);
        int languageItem = itemCount == 12 ? 8 : 6;
        language.transform.parent = s.items[languageItem].transform;
        language.AddComponent("MeshRenderer");
        s.items[languageItem].gameObject.AddComponent("MeshRenderer");
        s.difficultyField = Options(page, "Difficulty", 5);
        s.firstExtraField = Number(page, "Extra1", 1, 10);
        s.secondExtraField = Number(page, "Extra2", 1, 100);
        s.crossingField = Options(page, "Crossing", 2);
        s.betStepField = Number(page, "BetStep", 1, 20000);
        s.maxBetField = Number(page, "MaxBet", 1, 20000);
        s.minBetField = Number(page, "MinBet", 1, 20000);
        s.modeField = Options(page, "Mode", 4);
        s.layoutField = Options(page, "Layout", 32);
        s.languageField = Options(page, "Language", 2);
        s.layoutPreviews = new GameObject[32];
        for (int i = 0; i < 32; ++i)
        {
            s.layoutPreviews[i] = new GameObject("Preview" + i);
            s.layoutPreviews[i].transform.parent = page.transform;
        }
        s.previewParent = new GameObject("PreviewParent").transform;
        s.previewParent.parent = page.transform;
        return s;
    }
}
