using System.Collections;
using VortaEngine;

// The operator's settings page. Its fields edit copies of the stored settings; only the save
// item writes them, each one that changed, in one durable commit after the whole set is
// checked. Keys 9 and 10 move between the items, 11 and 12 change the selected one (held, they
// repeat), 13 acts on it. The first extra setting is edited in a mode of its own, in which the
// cursor stays.
public class SettingsPage : MonoBehaviour
{
    public MenuEntry[] items;
    public OptionField difficultyField;
    public NumberField firstExtraField;
    /// Shown; changed only by restoring the defaults.
    public NumberField secondExtraField;
    /// Option 0 no, 1 yes.
    public OptionField crossingField;
    public NumberField betStepField;
    public NumberField maxBetField;
    public NumberField minBetField;
    public OptionField modeField;
    public OptionField layoutField;
    public OptionField languageField;
    /// One picture per cabinet layout.
    public GameObject[] layoutPreviews;
    public Transform previewParent;
    /// The preview shown now (owned by the page), or null.
    public GameObject preview;
    /// The number field in edit mode, or null.
    public NumberField editedField;
    public int selected;
    public bool navigationAllowed = true;
    // The stored values as the page was enabled.
    public DifficultyLevel difficultySnapshot;
    public int firstExtraSnapshot;
    public int secondExtraSnapshot;
    public bool crossingSnapshot;
    public int betStepSnapshot;
    public int maxBetSnapshot;
    public int minBetSnapshot;
    public GameMode modeSnapshot;
    public CabinetLayout layoutSnapshot;
    public Language languageSnapshot;

    /// What an item of the page is; a page variant orders them in its own way.
    protected enum Item { Difficulty, FirstExtra, Mode, Layout, Crossing, BetStep, MinBet, MaxBet, Language, Restore, Save, Leave }

    static readonly Item[] kItems = {
        Item.Difficulty, Item.FirstExtra, Item.Mode, Item.Layout, Item.Crossing, Item.BetStep, Item.MinBet, Item.MaxBet,
        Item.Language, Item.Restore, Item.Save, Item.Leave
    };

    /// The page's items in order.
    protected virtual Item[] Items { get { return kItems; } }

    /// True when a changed bet limit sets every seat's bet to the initial bet.
    protected virtual bool ResetsSeatBets { get { return true; } }

    Item RoleOf(int index)
    {
        Item[] order = Items;
        return index >= 0 && index < order.Length ? order[index] : Item.Leave;
    }

    int IndexOf(Item role)
    {
        return System.Array.IndexOf(Items, role);
    }

    static System.Func<int, int> s_BetStepUp;
    static System.Func<int, int> s_BetStepDown;
    FishGameManager.SeatKeyHandler keyHandler;
    FishGameManager.LanguageHandler languageHandler;
    System.Action<bool> layoutHandler;

    /// The bet fields' step up from v.
    public static int BetStepUp(int v)
    {
        if (v < 100 || v >= 10000)
            return 1;
        if (v < 500)
            return 10;
        if (v < 1000)
            return 50;
        return 100;
    }

    /// The bet fields' step down from v (a size; the field steps by its negation), so that
    /// stepping down passes the values stepping up does.
    public static int BetStepDown(int v)
    {
        if (v <= 100 || v > 10000)
            return 1;
        if (v <= 500)
            return 10;
        if (v <= 1000)
            return 50;
        return 100;
    }

    static System.Func<int, int> StepFunction(bool up)
    {
        if (s_BetStepUp == null)
            s_BetStepUp = BetStepUp;
        if (s_BetStepDown == null)
            s_BetStepDown = v => -BetStepDown(v);
        return up ? s_BetStepUp : s_BetStepDown;
    }

    void Start()
    {
        languageHandler = OnLanguageChanged;
        FishGameManager.LanguageChanged += languageHandler;
    }

    void OnDestroy()
    {
        FishGameManager.LanguageChanged -= languageHandler;
        if (preview != null)
            Object.DestroyZeroDelay(preview);
    }

    void OnEnable()
    {
        keyHandler = OnSeatKey;
        OperatorMenuRoot.JoinSeatKeys(keyHandler, true);
        layoutHandler = forward => OnLayoutChanged();
        if (layoutField != null)
            layoutField.changed += layoutHandler;
        Load();
    }

    void OnDisable()
    {
        OperatorMenuRoot.JoinSeatKeys(keyHandler, false);
        if (layoutField != null)
            layoutField.changed -= layoutHandler;
    }

    static bool DisplayFlag()
    {
        GameDataStore store = OperatorMenuRoot.Store();
        return store == null || store.DisplayFlag.Value;
    }

    void Load()
    {
        GameDataStore store = OperatorMenuRoot.Store();
        if (store == null)
            return;
        difficultySnapshot = store.Difficulty.Value;
        firstExtraSnapshot = store.ExtraSetting1.Value;
        secondExtraSnapshot = store.ExtraSetting2.Value;
        crossingSnapshot = store.BulletsCrossScreens.Value;
        betStepSnapshot = store.BetStep.Value;
        maxBetSnapshot = store.MaxBet.Value;
        minBetSnapshot = store.MinBet.Value;
        modeSnapshot = store.Mode.Value;
        layoutSnapshot = store.Layout.Value;
        languageSnapshot = store.Language.Value;
        Show(difficultySnapshot, firstExtraSnapshot, secondExtraSnapshot, crossingSnapshot, betStepSnapshot, maxBetSnapshot,
             minBetSnapshot, modeSnapshot, layoutSnapshot, languageSnapshot);
        SetFormats();
        bool shown = store.DisplayFlag.Value;
        int languageItem = IndexOf(Item.Language);
        if (items != null && languageItem >= 0 && languageItem < items.Length && items[languageItem] != null)
        {
            Transform item = items[languageItem].transform;
            SetRenderer(item, shown);
            Transform child = item.Find(GameDesignData.OperatorMenu.languageChildName);
            if (child != null)
                SetRenderer(child, shown);
        }
        MoveCursor();
    }

    static void SetRenderer(Transform t, bool shown)
    {
        var renderer = t.gameObject.renderer as Renderer;
        if (renderer != null)
            renderer.enabled = shown;
    }

    void Show(DifficultyLevel difficulty, int firstExtra, int secondExtra, bool crossing, int betStep, int maxBet, int minBet,
              GameMode mode, CabinetLayout layout, Language language)
    {
        SetIndex(difficultyField, (int)difficulty);
        SetValue(firstExtraField, firstExtra);
        SetValue(secondExtraField, secondExtra);
        SetIndex(crossingField, crossing ? 1 : 0);
        SetValue(betStepField, betStep);
        SetValue(maxBetField, maxBet);
        SetValue(minBetField, minBet);
        SetIndex(modeField, (int)mode);
        SetIndex(layoutField, (int)layout);
        SetIndex(languageField, (int)language);
    }

    static void SetIndex(OptionField field, int index)
    {
        if (field != null)
            field.SetIndex(index);
    }

    static void SetValue(NumberField field, int value)
    {
        if (field != null)
            field.SetValue(value);
    }

    void SetFormats()
    {
        OperatorMenuRoot root = OperatorMenuRoot.Instance;
        string bet = OperatorMenuRoot.UnitText(root != null ? root.betUnit : null);
        SetFormat(firstExtraField, OperatorMenuRoot.UnitText(root != null ? root.firstUnit : null));
        SetFormat(secondExtraField, OperatorMenuRoot.UnitText(root != null ? root.secondUnit : null));
        SetFormat(betStepField, bet);
        SetFormat(maxBetField, bet);
        SetFormat(minBetField, bet);
    }

    // The design's prefix (a format holding the value) and the unit text, whose braces are text.
    static void SetFormat(NumberField field, string unit)
    {
        if (field == null)
            return;
        field.format = GameDesignData.OperatorMenu.fieldPrefix + unit.Replace("{", "{{").Replace("}", "}}");
        field.SetValue(field.Value);
    }

    void MoveCursor()
    {
        OperatorMenuRoot root = OperatorMenuRoot.Instance;
        if (root != null && items != null && selected >= 0 && selected < items.Length)
            root.MoveCursorTo(items[selected]);
    }

    public void OnSeatKey(int seat, int key, bool down)
    {
        switch (key)
        {
        case 9:
            if (down)
                MoveUp();
            break;
        case 10:
            if (down)
                MoveDown();
            break;
        case 11:
        case 12:
            if (down)
                Change(key == 12 ? 1 : -1);
            else
                StopChange();
            break;
        case 13:
            if (down)
                Act();
            break;
        }
    }

    public void MoveUp() { Move(-1); }

    public void MoveDown() { Move(1); }

    void Move(int step)
    {
        OperatorMenuRoot.PlaySound();
        if (!navigationAllowed || items == null || items.Length == 0)
            return;
        int n = items.Length;
        selected = ((selected + step) % n + n) % n;
        if (RoleOf(selected) == Item.Language && !DisplayFlag())
            selected = ((selected + step) % n + n) % n;
        MoveCursor();
        if (RoleOf(selected) == Item.Layout)
            ShowPreview();
        else
            RemovePreview();
    }

    public void OnLayoutChanged()
    {
        ShowPreview();
    }

    void ShowPreview()
    {
        RemovePreview();
        int index = layoutField != null ? layoutField.Index : -1;
        GameObject prefab = layoutPreviews != null && index >= 0 && index < layoutPreviews.Length ? layoutPreviews[index] : null;
        if (prefab == null)
            return;
        preview = Object.Instantiate(prefab) as GameObject;
        if (preview != null && previewParent != null)
        {
            preview.transform.parent = previewParent;
            preview.transform.localPosition = Vector3.zero;
        }
    }

    void RemovePreview()
    {
        if (preview != null)
            Object.DestroyZeroDelay(preview);
        preview = null;
    }

    public void OnLanguageChanged(Language language)
    {
        SetFormats();
        foreach (OptionField field in new[] { difficultyField, crossingField, modeField, layoutField, languageField })
            if (field != null)
                field.Refresh();
    }

    OptionField OptionOf(int item)
    {
        switch (RoleOf(item))
        {
        case Item.Difficulty: return difficultyField;
        case Item.Mode: return modeField;
        case Item.Layout: return layoutField;
        case Item.Crossing: return crossingField;
        case Item.Language: return languageField;
        default: return null;
        }
    }

    NumberField BetFieldOf(int item)
    {
        switch (RoleOf(item))
        {
        case Item.BetStep: return betStepField;
        case Item.MinBet: return minBetField;
        case Item.MaxBet: return maxBetField;
        default: return null;
        }
    }

    void Change(int direction)
    {
        if (RoleOf(selected) == Item.FirstExtra)
        {
            if (editedField == null)
            {
                EnterEditMode();
                return;
            }
            if (editedField.blinker != null)
                editedField.blinker.StopBlink();
            editedField.StartRepeat(direction);
            return;
        }
        OptionField option = OptionOf(selected);
        if (option != null)
        {
            option.StartRepeat(direction);
            return;
        }
        NumberField bet = BetFieldOf(selected);
        if (bet != null)
            bet.StartRepeatBy(StepFunction(direction > 0));
    }

    void StopChange()
    {
        if (RoleOf(selected) == Item.FirstExtra)
        {
            if (editedField != null)
            {
                editedField.StopRepeat();
                if (editedField.blinker != null)
                    editedField.blinker.StartBlink();
            }
            return;
        }
        OptionField option = OptionOf(selected);
        if (option != null)
            option.StopRepeat();
        NumberField bet = BetFieldOf(selected);
        if (bet != null)
            bet.StopRepeat();
    }

    void EnterEditMode()
    {
        if (firstExtraField == null)
            return;
        editedField = firstExtraField;
        if (editedField.blinker != null)
            editedField.blinker.StartBlink();
        navigationAllowed = false;
    }

    void LeaveEditMode()
    {
        editedField.StopRepeat();
        if (editedField.blinker != null)
            editedField.blinker.StopBlink();
        editedField = null;
        navigationAllowed = true;
    }

    void Act()
    {
        switch (RoleOf(selected))
        {
        case Item.FirstExtra:
            if (editedField == null)
                EnterEditMode();
            else
                LeaveEditMode();
            break;
        case Item.Restore:
            Show(GameDataStore.DefaultDifficulty, GameDataStore.DefaultExtraSetting1, GameDataStore.DefaultExtraSetting2,
                 GameDataStore.DefaultBulletsCrossScreens, GameDataStore.DefaultBetStep, GameDataStore.DefaultMaxBet,
                 GameDataStore.DefaultMinBet, GameDataStore.DefaultMode, GameDataStore.DefaultLayout, GameDataStore.DefaultLanguage);
            break;
        case Item.Save:
            Save();
            break;
        case Item.Leave:
            OperatorMenuRoot.PlaySound();
            Close();
            break;
        }
    }

    static int IndexOf(OptionField field, int fallback) { return field != null ? field.Index : fallback; }

    static int ValueOf(NumberField field, int fallback) { return field != null ? field.Value : fallback; }

    /// Writes each setting that differs from its snapshot, after checking the whole set; a set
    /// the store could not hold is refused with the timed notice and nothing is written.
    public bool Save()
    {
        GameDataStore store = OperatorMenuRoot.Store();
        if (store == null)
            return false;
        var difficulty = (DifficultyLevel)IndexOf(difficultyField, (int)difficultySnapshot);
        int firstExtra = ValueOf(firstExtraField, firstExtraSnapshot);
        int secondExtra = ValueOf(secondExtraField, secondExtraSnapshot);
        bool crossing = IndexOf(crossingField, crossingSnapshot ? 1 : 0) == 1;
        int betStep = ValueOf(betStepField, betStepSnapshot);
        int maxBet = ValueOf(maxBetField, maxBetSnapshot);
        // The compact page's one bet field sets both the bet step and the minimum bet.
        int minBet = minBetField == null && IndexOf(Item.MinBet) < 0 ? betStep : ValueOf(minBetField, minBetSnapshot);
        var mode = (GameMode)IndexOf(modeField, (int)modeSnapshot);
        var layout = (CabinetLayout)IndexOf(layoutField, (int)layoutSnapshot);
        var language = (Language)IndexOf(languageField, (int)languageSnapshot);
        string fault = Check(difficulty, betStep, maxBet, minBet, mode, layout, language);
        if (fault != null)
        {
            Debug.LogWarningMessage("The operator's settings are not saved: " + fault + ".");
            OperatorMenuRoot root = OperatorMenuRoot.Instance;
            if (root != null && root.notice != null)
                root.notice.Show();
            return false;
        }
        bool gameChanged = false;
        if (difficulty != difficultySnapshot) { store.Difficulty.SetDeferred(difficulty); gameChanged = true; }
        if (firstExtra != firstExtraSnapshot) { store.ExtraSetting1.SetDeferred(firstExtra); gameChanged = true; }
        if (secondExtra != secondExtraSnapshot) { store.ExtraSetting2.SetDeferred(secondExtra); gameChanged = true; }
        if (crossing != crossingSnapshot)
            store.BulletsCrossScreens.SetDeferred(crossing);
        if (betStep != betStepSnapshot)
            store.BetStep.SetDeferred(betStep);
        bool betsChanged = false;
        if (maxBet != maxBetSnapshot) { store.MaxBet.SetDeferred(maxBet); betsChanged = true; }
        if (minBet != minBetSnapshot) { store.MinBet.SetDeferred(minBet); betsChanged = true; }
        if (betsChanged && ResetsSeatBets)
        {
            int bet = store.GetInitialBet();
            for (int k = 0; k < GameConstants.SeatCapacity; ++k)
                store.Bet[k].SetDeferred(bet);
            OperatorMenuRoot.SeatsTakeStoredBets();
        }
        if (mode != modeSnapshot)
            store.Mode.SetDeferred(mode);
        if (layout != layoutSnapshot)
            store.Layout.SetDeferred(layout);
        if (language != languageSnapshot)
            store.Language.SetDeferred(language);
        if (gameChanged)
        {
            store.UntouchedSinceReset.SetDeferred(false);
            store.SettingsChangedSinceReset.SetDeferred(true);
        }
        PersistentDataCoroWriter.EnsureInstance();
        PersistentDataCoroWriter.Instance.FlushAll();
        if (language != languageSnapshot && FishGameManager.LanguageChanged != null)
            FishGameManager.LanguageChanged(language);
        Close();
        return true;
    }

    // What the store cannot hold, or null.
    static string Check(DifficultyLevel difficulty, int betStep, int maxBet, int minBet, GameMode mode, CabinetLayout layout,
                        Language language)
    {
        if ((int)difficulty < 0 || (int)difficulty > 4)
            return "the difficulty " + (int)difficulty + " is outside 0..4";
        if ((int)mode < 0 || (int)mode > 3)
            return "the game mode " + (int)mode + " is outside 0..3";
        if ((int)layout < 0 || (int)layout > 31)
            return "the layout " + (int)layout + " is outside 0..31";
        if ((int)language < 0 || (int)language > 1)
            return "the language " + (int)language + " is outside 0..1";
        if (betStep < 1 || maxBet < 1 || minBet < 1)
            return "a bet setting (step " + betStep + ", maximum " + maxBet + ", minimum " + minBet + ") is below 1";
        return null;
    }

    /// Hides the page and shows the main list.
    public void Close()
    {
        RemovePreview();
        OperatorMenuRoot root = OperatorMenuRoot.Instance;
        bool listed = root != null && root.settingsPages != null && root.settingsPages.Length > 0 && root.settingsPages[0] != null;
        OperatorMenuRoot.BackToMainList(listed ? root.settingsPages[0] : gameObject);
    }
}
