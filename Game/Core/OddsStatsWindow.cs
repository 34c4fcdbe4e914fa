using System.Globalization;
using VortaEngine;

/// A development window over the kill odds: the difficulty cut table, the stored difficulty's
/// entry, the cut in force and the coins of every seat summed. Dev setting only.
public class OddsStatsWindow : MonoBehaviour
{
    public Rect windowRect = new Rect(20, 20, 120, 50);
    /// The test scene's skin; the built-in one when unset.
    public GUISkin skin;
    /// The window's literal texts: title, then the labels of its four areas.
    public string[] texts = { "Odds", "Cut table", "Difficulty's cut", "Cut now", "Coins of all seats" };
    FishGameManager manager;

    void Start()
    {
        manager = FishGameManager.Instance;
    }

    void OnGUI()
    {
        if (!GameDesignData.devSettings)
            return;
        if (skin != null)
            GUI.skin = skin;
        windowRect = GUIAutoLayout.WindowText(0, windowRect, DrawWindow, Text(0));
    }

    void DrawWindow(int id)
    {
        string[] areas = Areas();
        for (int i = 0; i < areas.Length; ++i)
        {
            GUIAutoLayout.LabelText(Text(i + 1));
            GUIAutoLayout.EditTextMultiLine(areas[i]);
        }
        GUI.DragWindowWhole();
    }

    // A scene that stores fewer texts leaves the missing labels empty.
    string Text(int index)
    {
        return texts != null && index < texts.Length && texts[index] != null ? texts[index] : "";
    }

    /// The four areas' texts: the table's five entries, the entry at the store's difficulty, the
    /// current cut, the seats' coins summed in 64 bits.
    public string[] Areas()
    {
        float[] table = KillDecision.CutTable;
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        int difficulty = store != null ? (int)store.Difficulty.Value : -1;
        string entry = table != null && difficulty >= 0 && difficulty < table.Length ? table[difficulty].ToString(CultureInfo.InvariantCulture) : "-";
        long coins = 0;
        if (store != null && store.Coins != null)
            for (int seat = 0; seat < GameConstants.PlayerCount && seat < store.Coins.Length; ++seat)
                coins += store.Coins[seat].Value;
        return new[] {
            table != null ? string.Join(" ", System.Array.ConvertAll(table, v => v.ToString(CultureInfo.InvariantCulture))) : "-", entry,
            KillDecision.Cut.ToString(CultureInfo.InvariantCulture), coins.ToString()
        };
    }
}
