using System.Collections;
using System.Globalization;
using System.Security.Cryptography;
using System.Text;
using VortaEngine;

// The operator menu's second settings page: the two setup values, entered with the digit popup;
// the ticket rate (tickets per units), stepped with keys 11 and 12 and saved only when both are
// at least 1; and the operator code, entered twice, whose digest goes to its record log. Keys 9
// and 10 move at once and again every half second while held.
public class SetupPage : MonoBehaviour
{
    public MenuEntry[] items;
    public NumberField setupValue1Field;
    public NumberField setupValue2Field;
    public NumberField ticketRateUnitsField;
    public NumberField ticketRateTicketsField;
    public SetupMessagePage message;
    public int selected;
    /// Set when an entry was taken.
    public bool confirmed;
    /// The popup while it is up for this page, else null.
    public DigitEntryPopup dialog;

    public const int kValue1 = 0, kValue2 = 1, kUnits = 2, kTickets = 3, kSave = 4, kLeave = 5, kCode = 6;
    const string kPreviousName = "RepeatPrevious";
    const string kNextName = "RepeatNext";
    const string kAdjustName = "AdjustRepeat";

    FishGameManager.SeatKeyHandler keyHandler;
    System.Action<int[]> completedHandler;
    System.Action closedHandler;
    ValueEntryHandler valueEntry;
    CodeChangeHandler codeChange;
    int dialogItem;
    HotFileBinaryLowIO<ulong> codeLog;

    void OnEnable()
    {
        keyHandler = OnSeatKey;
        OperatorMenuRoot.JoinSeatKeys(keyHandler, true);
        Refresh();
        MoveCursor();
    }

    void OnDisable()
    {
        OperatorMenuRoot.JoinSeatKeys(keyHandler, false);
        CloseDialog();
    }

    void OnDestroy()
    {
        if (codeLog != null)
            codeLog.Close();
    }

    /// Shows the stored values.
    public void Refresh()
    {
        GameDataStore store = OperatorMenuRoot.Store();
        if (store == null)
            return;
        SetValue(setupValue1Field, store.SetupValue1.Value);
        SetValue(setupValue2Field, store.SetupValue2.Value);
        SetValue(ticketRateUnitsField, store.TicketRateUnits.Value);
        SetValue(ticketRateTicketsField, store.TicketRateTickets.Value);
    }

    static void SetValue(NumberField field, int value)
    {
        if (field != null)
            field.SetValue(value);
    }

    void MoveCursor()
    {
        OperatorMenuRoot root = OperatorMenuRoot.Instance;
        if (root != null && items != null && selected >= 0 && selected < items.Length)
            root.MoveCursorTo(items[selected]);
    }

    public void OnSeatKey(int seat, int key, bool down)
    {
        if (dialog != null)
        {
            // The popup takes the keys; the back key hides it.
            if (key == 14 && down)
                CloseDialog();
            return;
        }
        switch (key)
        {
        case 9:
        case 10:
            string routine = key == 9 ? kPreviousName : kNextName;
            StopCoroutine(routine);
            if (down)
                StartCoroutineByName(routine);
            break;
        case 11:
        case 12:
            StopCoroutine(kAdjustName);
            if (down && (selected == kUnits || selected == kTickets))
                StartCoroutine(kAdjustName, key == 12 ? 1 : -1);
            break;
        case 13:
            if (down)
                Act();
            break;
        case 14:
            if (down)
                Close();
            break;
        }
    }

    void Previous()
    {
        OperatorMenuRoot.PlaySound();
        int n = items != null ? items.Length : 0;
        if (n == 0)
            return;
        selected = selected <= 0 ? n - 1 : selected - 1;
        MoveCursor();
    }

    void Next()
    {
        OperatorMenuRoot.PlaySound();
        int n = items != null ? items.Length : 0;
        if (n == 0)
            return;
        selected = (selected + 1) % n;
        MoveCursor();
    }

    /// The previous item at once, then every half second until stopped.
    public IEnumerator RepeatPrevious()
    {
        while (true)
        {
            Previous();
            yield return new WaitForSeconds(GameConstants.PointFive);
        }
    }

    public IEnumerator RepeatNext()
    {
        while (true)
        {
            Next();
            yield return new WaitForSeconds(GameConstants.PointFive);
        }
    }

    NumberField Adjusted()
    {
        return selected == kUnits ? ticketRateUnitsField : selected == kTickets ? ticketRateTicketsField : null;
    }

    /// Steps the selected ticket-rate field every 0.3 s; ends when no such item is selected.
    public IEnumerator AdjustRepeat(int step)
    {
        while (true)
        {
            NumberField field = Adjusted();
            if (field == null)
                yield break;
            if (field.blinker != null)
                field.blinker.StopBlink();
            field.SetValue(field.Value + step);
            yield return new WaitForSeconds(0.3F);
        }
    }

    void Act()
    {
        OperatorMenuRoot.PlaySound();
        switch (selected)
        {
        case kValue1:
        case kValue2:
            valueEntry = new ValueEntryHandler(this, selected, selected == kValue2);
            codeChange = null;
            OpenDialog();
            break;
        case kCode:
            valueEntry = null;
            OpenDialog();
            codeChange = new CodeChangeHandler(this, dialog);
            break;
        case kSave:
            Save();
            break;
        case kLeave:
            Close();
            break;
        }
    }

    void OpenDialog()
    {
        OperatorMenuRoot root = OperatorMenuRoot.Instance;
        DigitEntryPopup popup = root != null ? root.GetPopup() : null;
        if (popup == null)
            return;
        dialog = popup;
        dialogItem = selected;
        completedHandler = OnEntry;
        closedHandler = OnDialogClosed;
        popup.completed += completedHandler;
        popup.closed += closedHandler;
        popup.gameObject.SetActiveRecursively(true);
    }

    void OnEntry(int[] digits)
    {
        long number = 0;
        foreach (int d in digits)
            number = number * 10 + d;
        if (number > int.MaxValue)
        {
            ShowMessage(GameDesignData.OperatorMenu.valueTryAgain);
            return;
        }
        if (valueEntry != null)
            valueEntry.Invoke(dialogItem, (int)number);
        else if (codeChange != null)
            codeChange.Invoke(dialogItem, (int)number);
    }

    void OnDialogClosed()
    {
        if (dialog == null)
            return;
        dialog.completed -= completedHandler;
        dialog.closed -= closedHandler;
        dialog = null;
    }

    /// Hides the popup the page opened (the root keeps it for the next entry).
    public void CloseDialog()
    {
        DigitEntryPopup shown = dialog;
        OnDialogClosed();
        if (shown != null && shown.gameObject.activeSelf)
            shown.gameObject.SetActiveRecursively(false);
    }

    /// Shows a text of the stored language on the page's message line.
    public void ShowMessage(string[] texts)
    {
        if (message != null)
            message.ShowText(OperatorMenuRoot.Localized(texts));
    }

    public void ShowMessage(string format, int value)
    {
        if (message != null)
            message.ShowText(string.Format(CultureInfo.InvariantCulture, format, value));
    }

    /// The first eight bytes of the text's SHA-256, little-endian.
    public static ulong Digest(string text)
    {
        using (SHA256 sha = SHA256.Create())
        {
            byte[] hash = sha.ComputeHash(Encoding.UTF8.GetBytes(text));
            ulong digest = 0;
            for (int i = 7; i >= 0; --i)
                digest = (digest << 8) | hash[i];
            return digest;
        }
    }

    /// Appends the code's digest to its record log in the persistent folder.
    public void WriteCodeDigest(ulong digest)
    {
        if (codeLog == null)
            codeLog = new HotFileBinaryLowIO<ulong>(GameDesignData.OperatorMenu.codeLogFile, Application.persistentDataPath + "/");
        codeLog.Append(digest);
    }

    /// Writes the ticket rate when both of its numbers are at least 1; otherwise nothing.
    public bool Save()
    {
        GameDataStore store = OperatorMenuRoot.Store();
        if (store == null)
            return false;
        int units = ticketRateUnitsField != null ? ticketRateUnitsField.Value : store.TicketRateUnits.Value;
        int tickets = ticketRateTicketsField != null ? ticketRateTicketsField.Value : store.TicketRateTickets.Value;
        if (units < 1 || tickets < 1)
        {
            Debug.LogWarningMessage("The ticket rate " + tickets + " tickets for " + units + " units is not saved: both must be at least 1.");
            ShowMessage(GameDesignData.OperatorMenu.saveRefused);
            return false;
        }
        store.ChangeTicketRate(units, tickets);
        PersistentDataCoroWriter.EnsureInstance();
        PersistentDataCoroWriter.Instance.FlushAll();
        ShowMessage(GameDesignData.OperatorMenu.valueDone);
        return true;
    }

    /// Hides the page and shows the main list.
    public void Close()
    {
        StopAllCoroutines();
        OperatorMenuRoot.BackToMainList(gameObject);
    }
}
