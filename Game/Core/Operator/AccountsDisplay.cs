using System;
using System.Globalization;
using VortaEngine;

// The accounts panel's text: the bookkeeping counters of the data store in one formatted text of
// the stored language, in the first or the second set of formats, refreshed in the frame a
// counter changes.
public class AccountsDisplay : MonoBehaviour
{
    public qirnLabelMesh label;
    /// The counters shown, in the formats' order: TotalIn, NetIn, KeyInTotal, KeyOutTotal,
    /// CoinInTotal, AccountsValue2, AccountsValue3 (64-bit, as the store keeps them).
    public long[] values;
    public GameDataStore dataStore;
    /// Language 0, language 1, then the second set in both.
    public string[] formats;
    /// Set by the game manager when its second operator key opened the panel.
    public bool useSecondSet;
    /// 0 or 1.
    public int languageIndex;

    public AccountsDisplay()
    {
        formats = (string[])GameDesignData.OperatorMenu.accountsFormats.Clone();
    }

    void Start()
    {
        FishGameManager manager = FishGameManager.Instance;
        dataStore = manager != null ? manager.GetDataStore() : null;
        if (dataStore == null)
            return;
        languageIndex = (int)dataStore.Language.Value != 0 ? 1 : 0;
        values = new long[kCounterCount];
        for (int i = 0; i < values.Length; ++i)
            values[i] = Counter(dataStore, i);
        Refresh();
    }

    const int kCounterCount = 7;

    static long Counter(GameDataStore store, int i)
    {
        switch (i)
        {
        case 0: return store.TotalIn.Value;
        case 1: return store.NetIn.Value;
        case 2: return store.KeyInTotal.Value;
        case 3: return store.KeyOutTotal.Value;
        case 4: return store.CoinInTotal.Value;
        case 5: return store.AccountsValue2.Value;
        default: return store.AccountsValue3.Value;
        }
    }

    /// Shows the values in the chosen format.
    public void Refresh()
    {
        if (label == null || values == null || formats == null)
            return;
        int index = languageIndex + (useSecondSet ? 2 : 0);
        string format = index >= 0 && index < formats.Length ? formats[index] : "";
        var shown = new object[values.Length];
        for (int i = 0; i < values.Length; ++i)
            shown[i] = values[i];
        try
        {
            label.text = string.Format(CultureInfo.InvariantCulture, format ?? "", shown);
        }
        catch (FormatException e)
        {
            Debug.LogErrorMessage("The accounts display's format " + index + " does not fit its " + values.Length + " values: " + e.Message);
            return;
        }
        label.DoCommit();
    }

    void Update()
    {
        if (dataStore == null || values == null)
            return;
        bool changed = false;
        for (int i = 0; i < values.Length && i < kCounterCount; ++i)
        {
            long now = Counter(dataStore, i);
            if (now == values[i])
                continue;
            values[i] = now;
            changed = true;
        }
        if (changed)
            Refresh();
    }
}
