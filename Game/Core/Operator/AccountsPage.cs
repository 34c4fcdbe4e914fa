using System.Collections;
using System.Globalization;
using VortaEngine;

// The operator menu's read-only accounts page: one counter a label, set as the page is shown.
// Keys 9 and 10 click while held; 13 goes back to the main list.
public class AccountsPage : MonoBehaviour
{
    /// The entry the highlight cursor frames while the page is shown.
    public MenuEntry cursorEntry;
    /// TotalIn, ExtraIn, NetIn, KeyInTotal, KeyOutTotal, CoinInTotal, AccountsValue2, AccountsValue3.
    public qirnLabelMesh[] labels;

    const string kRepeatName = "RepeatSound";
    FishGameManager.SeatKeyHandler keyHandler;

    void OnEnable()
    {
        keyHandler = OnSeatKey;
        OperatorMenuRoot.JoinSeatKeys(keyHandler, true);
        Fill();
    }

    void OnDisable()
    {
        OperatorMenuRoot.JoinSeatKeys(keyHandler, false);
    }

    void Fill()
    {
        GameDataStore store = OperatorMenuRoot.Store();
        OperatorMenuRoot root = OperatorMenuRoot.Instance;
        if (store == null || labels == null)
            return;
        long[] values = {
            store.TotalIn.Value, store.ExtraIn.Value, store.NetIn.Value, store.KeyInTotal.Value, store.KeyOutTotal.Value,
            store.CoinInTotal.Value, store.AccountsValue2.Value, store.AccountsValue3.Value
        };
        string first = OperatorMenuRoot.UnitText(root != null ? root.firstUnit : null);
        string second = OperatorMenuRoot.UnitText(root != null ? root.secondUnit : null);
        for (int i = 0; i < labels.Length && i < values.Length; ++i)
        {
            if (labels[i] == null)
                continue;
            labels[i].text = values[i].ToString(CultureInfo.InvariantCulture) + GameDesignData.OperatorMenu.accountsSeparator +
                             (i == values.Length - 1 ? second : first);
        }
        foreach (qirnLabelMesh label in labels)
            if (label != null)
                label.DoCommit();
        if (root != null)
            root.MoveCursorTo(cursorEntry);
    }

    public void OnSeatKey(int seat, int key, bool down)
    {
        if (key == 9 || key == 10)
        {
            StopCoroutine(kRepeatName);
            if (down)
                StartCoroutineByName(kRepeatName);
        }
        else if (key == 13 && down)
        {
            OperatorMenuRoot.PlaySound();
            Close();
        }
    }

    /// Clicks at once and every half second until stopped.
    public IEnumerator RepeatSound()
    {
        while (true)
        {
            OperatorMenuRoot.PlaySound();
            yield return new WaitForSeconds(GameConstants.PointFive);
        }
    }

    public void Close()
    {
        OperatorMenuRoot.BackToMainList(gameObject);
    }
}
