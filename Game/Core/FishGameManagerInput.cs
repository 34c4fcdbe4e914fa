using System.Collections;
using VortaEngine;

// The manager's inputs: the cabinet's keys and coin-ins, the seat keys it hands to the players,
// the keyboard's emulation of the cabinet keys, the accounts panel and the board notices.
public partial class FishGameManager
{
    /// The cabinet position of the operator panel.
    public const int OperatorPosition = 21;

    // Cabinet keys 0..9 to game keys; -1 raises nothing.
    static readonly int[] kCabinetToGameKey = { 0, 1, 2, 3, 5, 4, 7, 6, -1, 8 };

    // The seat a cabinet position maps to, or -1 (logged with what came from it) when none does.
    int SeatOfPosition(int position, string what)
    {
        int seat = PositionToSeat != null && position >= 0 && position < PositionToSeat.Length ? PositionToSeat[position] : -1;
        if (seat < 0 || Players == null || seat >= Players.Length || Players[seat] == null)
        {
            Debug.LogWarningMessage("The cabinet position " + position + " maps to no seat; " + what + " from it reaches no seat.");
            return -1;
        }
        return seat;
    }

    /// A key of a cabinet panel went down or up.
    public void OnCabinetKey(int position, DaskCtrlIO_Key key, bool down)
    {
        if (position == OperatorPosition)
        {
            OnOperatorKey(key, down);
            return;
        }
        if (PlayerKeysLocked)
            return;
        int cabinetKey = (int)key;
        int gameKey = cabinetKey >= 0 && cabinetKey < kCabinetToGameKey.Length ? kCabinetToGameKey[cabinetKey] : -1;
        if (gameKey < 0)
            return;
        int seat = SeatOfPosition(position, "the key " + cabinetKey);
        if (seat >= 0 && SeatKey != null)
            SeatKey(seat, gameKey, down);
    }

    /// Keys 0..6 of the operator panel are the operator keys 9..15 of seat 0.
    public void OnOperatorKey(DaskCtrlIO_Key key, bool down)
    {
        if (OperatorKeysLocked)
            return;
        int k = (int)key;
        if (k < 0 || k > 6)
            return;
        if (SeatKey != null)
            SeatKey(0, 9 + k, down);
    }

    /// Coins came in at a cabinet position: the seat is credited count times the coin ratio,
    /// the totals count the coins, and the store is written at once, durably.
    public void OnCoinIn(int count, int position)
    {
        if (count <= 0)
        {
            Debug.LogWarningMessage("A coin-in of " + count + " coins at the cabinet position " + position + " is ignored.");
            return;
        }
        GameDataStore store = GetDataStore();
        int seat = SeatOfPosition(position, "a coin-in of " + count + " coins");
        if (seat >= 0)
        {
            long credit = (long)count * (store != null ? store.CoinRatio.Value : 1);
            if (credit > int.MaxValue || !Players[seat].ChangeCoins((int)credit))
                Debug.LogWarningMessage("The seat " + seat + " refused the coin-in of " + count + " coins (" + credit + " credits).");
        }
        if (store == null)
            return;
        store.CoinInTotal.SetDeferred(store.CoinInTotal.Value + count);
        store.NetIn.SetDeferred(store.NetIn.Value + count);
        store.RecomputeTotalIn();
        PersistentDataCoroWriter writer = PersistentDataCoroWriter.Instance;
        if (writer != null)
            writer.FlushAll();
    }

    public void OnStateA(int index, bool on)
    {
        CloseNotice();
        CabinetIO cabinet = CabinetOrWarn("the state report's refresh");
        if (cabinet != null)
            cabinet.Refresh();
    }

    public void OnStateB(int index, bool on)
    {
        CloseNotice();
    }

    /// A board report: any open notice closes a second later.
    public void OnBoardReport(int first, int second, int third, bool flag)
    {
        StartCoroutineFromEnumerator(ReportRoutine());
    }

    IEnumerator ReportRoutine()
    {
        yield return new WaitForSeconds(1);
        CloseNotice();
    }

    /// A board notice: shown a second later over each field.
    public void OnBoardNotice(int notice)
    {
        StartCoroutineFromEnumerator(BoardNoticeRoutine(notice));
    }

    IEnumerator BoardNoticeRoutine(int notice)
    {
        yield return new WaitForSeconds(1);
        CloseNotice();
        string[] texts = GameDesignData.Manager.boardNoticeTexts;
        string format = LocalizedText(texts);
        Rect r = GameConstants.ScreenRect;
        // Listed layouts show one notice over the first field; the others one over each field.
        int shown = IsListedLayout() ? 1 : FieldCount;
        for (int i = 0; i < shown; ++i)
        {
            var position = new Vector3(FishArea.x + r.width * (0.5F + i), r.y + r.height * 0.5F, NoticeDepth);
            GameObject board = ShowNotice(position, string.Format(format, notice));
            if (board != null && i > 0 && Notice != null && board != Notice)
                board.transform.parent = Notice.transform;
            if (i == 0)
                Notice = board;
        }
    }

    // The text of the store's language, the first when there is none for it.
    string LocalizedText(string[] texts)
    {
        if (texts == null || texts.Length == 0)
            return "";
        GameDataStore store = GetDataStore();
        int language = store != null ? (int)store.Language.Value : 0;
        return language >= 0 && language < texts.Length ? texts[language] : texts[0];
    }

    /// Instantiates the board notice under the manager at the local position with its text in
    /// every text mesh; the board, or null without a prefab.
    public GameObject ShowNotice(Vector3 localPosition, string text)
    {
        if (NoticePrefab == null)
            return null;
        var board = VortaEngine.Object.Instantiate(NoticePrefab) as GameObject;
        if (board == null)
            return null;
        board.transform.parent = transform;
        board.transform.localPosition = localPosition;
        foreach (Component label in board.GetComponentsInChildrenOfType(typeof(qirnLabelMesh), true))
        {
            var mesh = (qirnLabelMesh)label;
            mesh.text = text;
            mesh.DoCommit();
        }
        return board;
    }

    /// Destroys the open board notice.
    public void CloseNotice()
    {
        if (Notice != null)
            VortaEngine.Object.DestroyZeroDelay(Notice);
        Notice = null;
    }

    /// The manager's own seat-key handler: the seat's player takes the key; key 8 down starts the
    /// seat's payout; operator keys 9 and 10 open or close the accounts panel while the operator
    /// menu is closed (open, they move its cursor); operator key 15 opens the menu.
    public void OnSeatKey(int seat, int key, bool down)
    {
        Player player = Players != null && seat >= 0 && seat < Players.Length ? Players[seat] : null;
        if (player != null)
            player.OnInputKey(key, down);
        if (!down)
            return;
        if (key == PayOutKey)
        {
            if (player != null)
                player.StartPayOut();
        }
        else if ((key == 9 || key == 10) && !OperatorMenuRoot.IsOpen)
            ToggleAccountsPanel(key == 10);
        else if (key == OperatorMenuKey)
            OpenOperatorMenu();
    }

    /// The seat key that starts paying the seat's coins out through the cabinet's hopper or
    /// dispenser (the modes that pay from the second value pay by themselves).
    public const int PayOutKey = 8;

    /// The operator key that opens the operator menu.
    public const int OperatorMenuKey = 15;

    /// Opens the operator menu unless it is open or a seat has a payout item out (its debit and
    /// the menu's clearing must not meet); a jammed payout waiting to retry lets the operator in.
    /// True when it opened.
    public bool OpenOperatorMenu()
    {
        if (OperatorMenuRoot.IsOpen)
            return false;
        if (operatorMenu == null)
        {
            Debug.LogWarningMessage("The play level has no operator menu; the menu key does nothing.");
            return false;
        }
        if (Players != null)
            foreach (Player player in Players)
                if (player != null && player.PayoutItemOut())
                {
                    Debug.LogWarningMessage("Seat " + player.seatIndex + " is paying out; the operator menu opens after the payout.");
                    return false;
                }
        if (AccountsPanel != null)
            ToggleAccountsPanel(false);
        operatorMenu.Open();
        return true;
    }

    void ToggleAccountsPanel(bool secondMode)
    {
        if (AccountsPanel != null)
        {
            VortaEngine.Object.DestroyZeroDelay(AccountsPanel);
            AccountsPanel = null;
            return;
        }
        if (AccountsPanelPrefab == null)
            return;
        float depth = GameDesignData.Manager.accountsPanelDepth;
        float y = FishArea.y + FishArea.height;
        GameObject first = NewAccountsPanel(secondMode, new Vector3(FishArea.x, y, depth));
        if (first == null)
            return;
        for (int k = 1; k < FieldCount; ++k)
        {
            GameObject copy = NewAccountsPanel(secondMode, new Vector3(FishArea.x + GameConstants.ScreenRect.width * k, y, depth));
            if (copy != null)
                copy.transform.parent = first.transform;
        }
        AccountsPanel = first;
    }

    // The panel's accounts displays show the second set of formats for operator key 10.
    GameObject NewAccountsPanel(bool secondMode, Vector3 position)
    {
        var panel = VortaEngine.Object.Instantiate(AccountsPanelPrefab) as GameObject;
        if (panel == null)
            return null;
        panel.transform.position = position;
        foreach (Component display in panel.GetComponentsInChildrenOfType(typeof(AccountsDisplay), true))
            ((AccountsDisplay)display).useSecondSet = secondMode;
        return panel;
    }

    // ---- The keyboard's emulation of the cabinet keys ----

    static bool Down(KeyCode key) { return Input.GetKeyDownByCode(key); }
    static bool Up(KeyCode key) { return Input.GetKeyUpByCode(key); }
    static bool Held(KeyCode key) { return Input.GetKeyByCode(key); }

    void SendSeat(int seat, int key, bool down)
    {
        if (SeatKey != null)
            SeatKey(seat, key, down);
    }

    void SendAll(int key, bool down)
    {
        int seats = Players != null ? Players.Length : 0;
        for (int s = 0; s < seats; ++s)
            SendSeat(s, key, down);
    }

    void Update()
    {
        if (!PlayerKeysLocked)
            SeatKeysFromKeyboard();
        if (!OperatorKeysLocked)
            OperatorKeysFromKeyboard();
    }

    void SeatKeysFromKeyboard()
    {
        int s = KeyboardSeat;
        bool shift = Held(KeyCode.LeftShift);
        if (Down(KeyCode.P))
        {
            SendAll(4, AllFireToggle);
            AllFireToggle = !AllFireToggle;
        }
        if (Down(KeyCode.J)) SendSeat(s, 4, true);
        else if (shift && Down(KeyCode.K)) SendAll(5, true);
        else if (Down(KeyCode.K)) SendSeat(s, 5, true);
        else if (Down(KeyCode.L)) SendSeat(s, 8, true);
        else if (Down(KeyCode.W)) SendSeat(s, 0, true);
        else if (Down(KeyCode.S)) SendSeat(s, 1, true);
        else if (Down(KeyCode.A)) SendSeat(s, 2, true);
        else if (Down(KeyCode.D)) SendSeat(s, 3, true);
        else if (Down(KeyCode.O)) KeyboardSeat = (s + 1) % (GameConstants.PlayerCount > 0 ? GameConstants.PlayerCount : 1);
        else if (shift && Down(KeyCode.LeftBracket)) SendAll(7, true);
        else if (Held(KeyCode.LeftControl) && shift && Down(KeyCode.Equals)) KeyInEverySeat();
        else if (shift && Down(KeyCode.RightBracket)) SendAll(6, true);
        else if (Down(KeyCode.LeftBracket)) SendSeat(s, 7, true);
        else if (Down(KeyCode.RightBracket)) SendSeat(s, 6, true);
        else if (Down(KeyCode.E)) SendSeat(s, 8, true);

        if (Up(KeyCode.J)) SendSeat(s, 4, false);
        else if (shift && Up(KeyCode.K)) SendAll(5, false);
        else if (Up(KeyCode.K)) SendSeat(s, 5, false);
        else if (Up(KeyCode.W)) SendSeat(s, 0, false);
        else if (Up(KeyCode.S)) SendSeat(s, 1, false);
        else if (Up(KeyCode.A)) SendSeat(s, 2, false);
        else if (Up(KeyCode.D)) SendSeat(s, 3, false);
        else if (shift && Up(KeyCode.LeftBracket)) SendAll(7, false);
        else if (shift && Up(KeyCode.RightBracket)) SendAll(6, false);
        else if (Up(KeyCode.LeftBracket)) SendSeat(s, 7, false);
        else if (Up(KeyCode.RightBracket)) SendSeat(s, 6, false);
        else if (Up(KeyCode.E)) SendSeat(s, 8, false);
    }

    // Credits from nothing: a developer's back door, acting only with the design's dev flag on.
    void KeyInEverySeat()
    {
        if (!GameDesignData.devSettings)
        {
            Debug.LogWarningMessage("The keyboard's key-in on every seat acts only with the developer settings on; it is ignored.");
            return;
        }
        if (Players == null)
            return;
        foreach (Player player in Players)
        {
            if (player == null)
                continue;
            for (int i = 0; i < 10; ++i)
                player.InsertCoins(true);
        }
    }

    static readonly KeyCode[] kOperatorKeys = { KeyCode.N, KeyCode.M, KeyCode.F, KeyCode.V, KeyCode.C, KeyCode.B };
    static readonly int[] kOperatorGameKeys = { 13, 14, 9, 10, 11, 12 };

    static readonly KeyCode kMenuKey = (KeyCode)System.Enum.Parse(typeof(KeyCode), GameDesignData.OperatorMenu.openKey);

    void OperatorKeysFromKeyboard()
    {
        int s = KeyboardSeat;
        if (Down(kMenuKey))
            SendSeat(s, OperatorMenuKey, true);
        else if (Up(kMenuKey))
            SendSeat(s, OperatorMenuKey, false);
        for (int i = 0; i < kOperatorKeys.Length; ++i)
        {
            if (Down(kOperatorKeys[i]))
            {
                SendSeat(s, kOperatorGameKeys[i], true);
                break;
            }
        }
        for (int i = 0; i < kOperatorKeys.Length; ++i)
        {
            if (Up(kOperatorKeys[i]))
            {
                SendSeat(s, kOperatorGameKeys[i], false);
                break;
            }
        }
    }
}
