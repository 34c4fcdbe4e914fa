using System.Collections;
using VortaEngine;

// The operator menu's main list: keys 9 and 10 move through the entries, 13 opens the entry's
// page, asks before clearing the accounts, or leaves. It is inactive while the confirmation dialog
// is up and active again through the dialog's events.
public class OperatorMenu : MonoBehaviour
{
    public MenuEntry[] entries;
    public LocalizedText[] entryLabels;
    /// Shows the selected entry's text.
    public qirnLabelMesh label;
    public OperatorMenuRoot root;
    public int selected;
    /// False while the confirmation dialog is up.
    public bool keysActive;

    const int kClearEntry = 3;
    const int kLeaveEntry = 4;
    FishGameManager.SeatKeyHandler keyHandler;
    System.Action<int> chosenHandler;
    System.Action closedHandler;

    OperatorMenuRoot Root { get { return root != null ? root : OperatorMenuRoot.Instance; } }

    void OnEnable()
    {
        keyHandler = OnSeatKey;
        OperatorMenuRoot.JoinSeatKeys(keyHandler, true);
        keysActive = true;
        ConfirmDialog dialog = Root != null ? Root.confirmDialog : null;
        if (dialog != null)
        {
            chosenHandler = OnConfirmChosen;
            closedHandler = OnConfirmClosed;
            dialog.chosen += chosenHandler;
            dialog.closed += closedHandler;
        }
        ShowLabel();
        StartCoroutineFromEnumerator(MoveCursorNextFrame());
    }

    void OnDisable()
    {
        OperatorMenuRoot.JoinSeatKeys(keyHandler, false);
        ConfirmDialog dialog = Root != null ? Root.confirmDialog : null;
        if (dialog != null)
        {
            dialog.chosen -= chosenHandler;
            dialog.closed -= closedHandler;
        }
    }

    IEnumerator MoveCursorNextFrame()
    {
        yield return null;
        MoveCursor();
    }

    void ShowLabel()
    {
        LocalizedText text = entryLabels != null && selected >= 0 && selected < entryLabels.Length ? entryLabels[selected] : null;
        OperatorMenuRoot.SetLabel(label, text != null ? text.Get() : "");
    }

    void MoveCursor()
    {
        if (Root != null && entries != null && selected >= 0 && selected < entries.Length)
            Root.MoveCursorTo(entries[selected]);
    }

    public void Select(int index)
    {
        if (entries == null || index < 0 || index >= entries.Length)
            return;
        selected = index;
        MoveCursor();
    }

    public void OnSeatKey(int seat, int key, bool down)
    {
        if (!keysActive || !down || entries == null || entries.Length == 0)
            return;
        if (key == 9 || key == 10)
        {
            selected = key == 9 ? (selected == 0 ? entries.Length - 1 : selected - 1) : (selected + 1) % entries.Length;
            ShowLabel();
            MoveCursor();
            OperatorMenuRoot.PlaySound();
        }
        else if (key == 13)
        {
            OperatorMenuRoot.PlaySound();
            Confirm();
        }
    }

    void Confirm()
    {
        OperatorMenuRoot r = Root;
        if (r == null)
            return;
        if (selected < kClearEntry)
        {
            GameObject page = r.settingsPages != null && selected < r.settingsPages.Length ? r.settingsPages[selected] : null;
            if (page == null)
                return;
            gameObject.SetActiveRecursively(false);
            page.SetActiveRecursively(true);
        }
        else if (selected == kClearEntry)
        {
            if (r.confirmDialog == null)
                return;
            r.confirmDialog.Select(1);
            r.confirmDialog.gameObject.SetActiveRecursively(true);
            keysActive = false;
        }
        else if (selected == kLeaveEntry)
        {
            gameObject.SetActiveRecursively(false);
            if (r.leaveTarget != null)
                r.leaveTarget.SetActiveRecursively(true);
            if (r.cursor != null)
                r.cursor.gameObject.SetActiveRecursively(false);
        }
    }

    public void OnConfirmChosen(int index)
    {
        keysActive = true;
        OperatorMenuRoot r = Root;
        if (index == 0)
        {
            if (AnySeatPaysOut())
            {
                r.confirmDialog.gameObject.SetActiveRecursively(false);
                if (r.notice != null)
                    r.notice.Show();
                MoveCursor();
                return;
            }
            gameObject.SetActiveRecursively(false);
            r.confirmDialog.gameObject.SetActiveRecursively(false);
            GameDataStore store = OperatorMenuRoot.Store();
            if (store != null && store.NetIn.Value != 0)
                ClearAccounts(store);
            if (r.afterClearingPage != null)
                r.afterClearingPage.SetActiveRecursively(true);
        }
        else if (index == 1)
        {
            r.confirmDialog.gameObject.SetActiveRecursively(false);
            MoveCursor();
        }
    }

    public void OnConfirmClosed()
    {
        keysActive = true;
        MoveCursor();
    }

    // A payout's debit would land on a cleared seat. A payout paused for its retry debits
    // nothing until it starts again, and then finds the cleared value.
    static bool AnySeatPaysOut()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || manager.Players == null)
            return false;
        foreach (Player player in manager.Players)
            if (player != null && player.PayoutItemOut())
                return true;
        return false;
    }

    /// Zeroes the accounts: the counters, every seat's coins, second value and cost of shots in
    /// flight (paid back at the next play start, it would credit the cleared seat), the bets back
    /// to the initial bet (which the seats show at once), and both reset flags, all in one durable
    /// commit. The seats' coin and second-value displays hear of the zeroed values as of any
    /// other change.
    public static void ClearAccounts(GameDataStore store)
    {
        var coinsBefore = new int[GameConstants.SeatCapacity];
        var secondBefore = new int[GameConstants.SeatCapacity];
        for (int k = 0; k < GameConstants.SeatCapacity; ++k)
        {
            coinsBefore[k] = store.Coins[k].Value;
            secondBefore[k] = store.SecondCounter[k].Value;
        }
        if (FishGameManager.AccountsCleared != null)
            FishGameManager.AccountsCleared();
        store.UntouchedSinceReset.SetDeferred(false);
        store.SettingsChangedSinceReset.SetDeferred(false);
        foreach (ScrambledPersistentValue<long, long> counter in new[] {
                     store.TotalIn, store.ExtraIn, store.NetIn, store.KeyInTotal, store.KeyOutTotal, store.CoinInTotal,
                     store.AccountsValue2, store.AccountsValue3, store.CoinsPaidOut, store.TicketsPaidOut, store.TicketRemainder })
            counter.SetDeferred(0);
        int bet = store.GetInitialBet();
        for (int k = 0; k < GameConstants.SeatCapacity; ++k)
        {
            store.Coins[k].SetDeferred(0);
            store.Bet[k].SetDeferred(bet);
            store.SecondCounter[k].SetDeferred(0);
            store.InFlightCost[k].SetDeferred(0);
        }
        store.AccountsValue.SetDeferred(0);
        OperatorMenuRoot.SeatsTakeStoredBets();
        OperatorMenuRoot.SeatsShowClearedValues(coinsBefore, secondBefore);
        PersistentDataCoroWriter.EnsureInstance();
        PersistentDataCoroWriter.Instance.FlushAll();
    }
}
