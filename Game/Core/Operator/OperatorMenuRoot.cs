using System.Collections.Generic;
using VortaEngine;

// The one owner of the operator menu: its cursor, main list, pages, dialog and digit popup, and
// its camera split over the cabinet's screens. It waits inactive in the play level; the game
// manager opens it on the operator's menu key and the leave target closes it. Opening locks the
// seats' keys; closing opens them again.
public class OperatorMenuRoot : MonoBehaviour
{
    /// The highlight cursor that frames the selected entry.
    public MenuCursor cursor;
    /// The menu's main page.
    public OperatorMenu mainList;
    /// The digit-entry popup's prefab; its instance is made by GetPopup on first use and owned by
    /// the root (a child of it).
    public DigitEntryPopup popupPrefab;
    public DigitEntryPopup popup;
    /// Where the popup is placed.
    public Transform popupPlacement;
    /// Shown with the main list at each opening.
    public GameObject shownAtStart;
    /// The pages the main list's entries 0, 1 and 2 open.
    public GameObject[] settingsPages;
    /// Shown after the accounts are cleared.
    public GameObject afterClearingPage;
    /// Shown by the main list's leave entry; it closes the menu.
    public GameObject leaveTarget;
    public ConfirmDialog confirmDialog;
    /// Shown when an operation is refused.
    public TimedNotice notice;
    /// The unit texts of the settings and accounts pages.
    public LocalizedText betUnit;
    public LocalizedText firstUnit;
    public LocalizedText secondUnit;
    /// The menu's camera; on two screens it covers the first and a copy the second.
    public Camera rootCamera;

    static OperatorMenuRoot s_Instance;
    // The holders of the camera copies for the second and later screens, made by the split; a
    // closing hides them with the rest of the menu and every opening shows them again.
    readonly List<GameObject> extraCameras = new List<GameObject>();
    bool started;
    bool open;
    bool keysWereLocked;

    /// The scene's root, found once and cached; found again when the cached one is gone.
    public static OperatorMenuRoot Instance
    {
        get
        {
            if (s_Instance == null)
                s_Instance = (OperatorMenuRoot)Object.FindFirstObjectOfType(typeof(OperatorMenuRoot));
            return s_Instance;
        }
    }

    /// True while the menu is shown.
    public static bool IsOpen { get { return s_Instance != null && s_Instance.open; } }

    /// Shows the menu from its main list and locks the seats' keys. The first opening splits
    /// the camera (at the root's Start); later ones only prepare the objects again.
    public void Open()
    {
        if (open)
            return;
        s_Instance = this;
        open = true;
        FishGameManager manager = FishGameManager.Instance;
        if (manager != null)
        {
            keysWereLocked = manager.PlayerKeysLocked;
            manager.PlayerKeysLocked = true;
        }
        if (started)
        {
            Prepare();
            return;
        }
        // Nothing of the menu wakes before the root's Start shows what it shows.
        gameObject.SetActiveRecursively(false);
        gameObject.SetActive(true);
    }

    /// Hides the whole menu and gives the seats' keys back as they were.
    public void Close()
    {
        if (!open)
            return;
        open = false;
        FishGameManager manager = FishGameManager.Instance;
        if (manager != null)
            manager.PlayerKeysLocked = keysWereLocked;
        gameObject.SetActiveRecursively(false);
    }

    void Start()
    {
        started = true;
        s_Instance = this;
        Prepare();
        SplitCamera();
    }

    void OnDestroy()
    {
        if (s_Instance == this)
            s_Instance = null;
    }

    // Only the root, the cameras of the other screens, the start object, the main list and the
    // cursor are shown; the popup is made when missing; the menu sound plays.
    void Prepare()
    {
        gameObject.SetActiveRecursively(false);
        gameObject.SetActive(true);
        foreach (GameObject extra in extraCameras)
            if (extra != null)
                extra.SetActiveRecursively(true);
        if (shownAtStart != null)
            shownAtStart.SetActiveRecursively(true);
        if (mainList != null)
            mainList.gameObject.SetActiveRecursively(true);
        if (cursor != null)
            cursor.gameObject.SetActiveRecursively(true);
        DigitEntryPopup made = GetPopup();
        if (made != null)
            made.DigitCount = GameConstants.Six;
        PlaySound();
    }

    void SplitCamera()
    {
        FishGameManager manager = FishGameManager.Instance;
        int n = manager != null ? manager.FieldCount : 1;
        if (n <= 1 || rootCamera == null)
            return;
        Rect r = rootCamera.rect;
        rootCamera.rect = new Rect(r.x, r.y, 1.0F / n, r.height);
        for (int i = 1; i < n; ++i)
        {
            var holder = new GameObject(GameDesignData.OperatorMenu.extraCameraName);
            extraCameras.Add(holder);
            holder.transform.parent = transform;
            holder.transform.localPosition = Vector3.zero;
            var copy = (Camera)holder.AddComponent("Camera");
            copy.CopyFrom(rootCamera);
            Rect c = copy.rect;
            copy.rect = new Rect((float)i / n, c.y, 1.0F / n, c.height);
        }
    }

    /// The digit-entry popup, made on the first call: under the root at the placement, inactive.
    public DigitEntryPopup GetPopup()
    {
        if (popup != null || popupPrefab == null)
            return popup;
        popup = Object.Instantiate(popupPrefab) as DigitEntryPopup;
        if (popup == null)
            return null;
        Transform t = popup.transform;
        t.parent = transform;
        if (popupPlacement != null)
        {
            t.position = popupPlacement.position;
            t.rotation = popupPlacement.rotation;
        }
        popup.gameObject.SetActiveRecursively(false);
        return popup;
    }

    /// Frames the entry with the highlight cursor.
    public void MoveCursorTo(MenuEntry entry)
    {
        if (cursor == null || entry == null)
            return;
        cursor.transform.position = entry.transform.position;
        cursor.SetSize(entry.width, entry.height);
    }

    /// The menu clip of the game's sound player, once; nothing when it is not set.
    public static void PlaySound()
    {
        FishGameManager manager = FishGameManager.Instance;
        GameSoundPlayer sound = manager != null ? manager.Sound : null;
        if (sound != null && sound.menuClip != null)
            sound.PlayOneShot(sound.menuClip);
    }

    /// The game manager's data store, or null.
    public static GameDataStore Store()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.GetDataStore() : null;
    }

    /// The text of a unit, empty when the root has none.
    public static string UnitText(LocalizedText unit)
    {
        return unit != null ? unit.Get() : "";
    }

    /// The text of the stored language from a table of texts per language.
    public static string Localized(string[] texts)
    {
        if (texts == null || texts.Length == 0)
            return "";
        int language = LanguageSwitch.StoredLanguage() % texts.Length;
        return texts[language < 0 ? 0 : language] ?? "";
    }

    /// Sets a label's text and commits it; nothing without a label.
    public static void SetLabel(qirnLabelMesh label, string text)
    {
        if (label == null)
            return;
        label.text = text;
        label.DoCommit();
    }

    /// Hides a page and shows the main list again.
    public static void BackToMainList(GameObject page)
    {
        if (page != null)
            page.SetActiveRecursively(false);
        OperatorMenuRoot root = Instance;
        if (root != null && root.mainList != null)
            root.mainList.gameObject.SetActiveRecursively(true);
    }

    /// Every seat shows the bet the menu stored for it and takes that bet's gun.
    public static void SeatsTakeStoredBets()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || manager.Players == null)
            return;
        foreach (Player player in manager.Players)
            if (player != null)
                player.TakeStoredBet();
    }

    /// Tells the displays of every seat whose coins or second value a clearing zeroed (the badge
    /// of the coin limit, the side stack of the second value), by the events of any change.
    public static void SeatsShowClearedValues(int[] coinsBefore, int[] secondBefore)
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || manager.Players == null)
            return;
        foreach (Player player in manager.Players)
        {
            if (player == null || player.seatIndex < 0 || player.seatIndex >= coinsBefore.Length)
                continue;
            int coins = coinsBefore[player.seatIndex], second = secondBefore[player.seatIndex];
            if (coins != 0 && FishGameManager.CoinsChanged != null)
                FishGameManager.CoinsChanged(player, 0, -coins);
            if (second != 0 && FishGameManager.SecondValueChanged != null)
                FishGameManager.SecondValueChanged(player, 0);
        }
    }

    /// Joins or leaves the manager's seat keys.
    public static void JoinSeatKeys(FishGameManager.SeatKeyHandler handler, bool join)
    {
        if (join)
            FishGameManager.SeatKey += handler;
        else
            FishGameManager.SeatKey -= handler;
    }
}
