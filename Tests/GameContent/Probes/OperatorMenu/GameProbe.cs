using System;
using System.Collections.Generic;
using VortaEngine;

// The operator menu of level 0 driven by the cabinet keys of the operator panel (position 21,
// through the CabinetKeys probe and the player's -keyboard file): the game starts as the login's
// start would, and the probe reports at frame 60 the bet each seat shows, stores and has the gun
// of, the seats showing a side column (a second value) or the coin limit's badge, whether the menu
// is open, the stored bet step and the unit balance, and the accounts page's labels when it shows.
public class GameProbe : MonoBehaviour
{
    void Awake()
    {
        if (Application.loadedLevel == 0)
            gameObject.AddComponentOfType(typeof(CabinetKeys));
    }

    void Update()
    {
        if (Application.loadedLevel != 0)
            return;
        int frame = Time.frameCount;
        if (frame == 2)
            GameFacade.StartGame(0);
        GameDataStore store = FishGameManager.Instance != null ? FishGameManager.Instance.GetDataStore() : null;
        if (frame == 3 && store != null)
            Debug.LogMessage("GameProbe: started: bet step " + store.BetStep.Value + ", net in " + store.NetIn.Value);
        if (frame == 10 && store != null)
            Debug.LogMessage("GameProbe: before the menu: net in " + store.NetIn.Value);
        if (frame != 60 || store == null)
            return;
        // What each seat shows against what its shots cost.
        var shown = new List<string>();
        var stored = new List<string>();
        var levels = new List<string>();
        foreach (Player player in FishGameManager.Instance.Players)
        {
            if (player == null || player.gun == null)
                continue;
            shown.Add(player.gun.BetLabel != null ? player.gun.BetLabel.text : "?");
            stored.Add(store.Bet[player.seatIndex].Value.ToString());
            levels.Add(player.gun.Level.ToString());
        }
        Debug.LogMessage("GameProbe: seats show bets " + string.Join("/", shown.ToArray()) + ", stored " +
                         string.Join("/", stored.ToArray()) + ", gun levels " + string.Join("/", levels.ToArray()));
        // The seats' displays of their coins at the limit and of their second values.
        var sideColumns = new List<string>();
        var badges = new List<string>();
        var badge = FishGameManager.Instance.GetComponent(typeof(HighCoinsBadge)) as HighCoinsBadge;
        foreach (Player player in FishGameManager.Instance.Players)
        {
            if (player == null)
                continue;
            if (player.GetComponentInChildren(typeof(SideCoinColumn)) != null)
                sideColumns.Add(player.seatIndex.ToString());
            if (badge != null && badge.badges != null && player.seatIndex < badge.badges.Length && badge.badges[player.seatIndex] != null)
                badges.Add(player.seatIndex.ToString());
        }
        Debug.LogMessage("GameProbe: seat displays: side columns at " + (sideColumns.Count > 0 ? string.Join("/", sideColumns.ToArray()) : "none") +
                         ", coin-limit badges at " + (badges.Count > 0 ? string.Join("/", badges.ToArray()) : "none"));
        Debug.LogMessage("GameProbe: menu open " + OperatorMenuRoot.IsOpen + ", bet step " + store.BetStep.Value + ", net in " +
                         store.NetIn.Value + ", seat 0 coins " + store.Coins[0].Value);
        OperatorMenuRoot root = OperatorMenuRoot.Instance;
        AccountsPage page = root != null && root.afterClearingPage != null && root.afterClearingPage.activeInHierarchy
                                ? (AccountsPage)root.afterClearingPage.GetComponent(typeof(AccountsPage))
                                : null;
        if (page != null)
        {
            var texts = new List<string>();
            foreach (qirnLabelMesh label in page.labels)
                texts.Add(label != null ? label.text : "?");
            Debug.LogMessage("GameProbe: accounts page " + string.Join("|", texts.ToArray()));
        }
        Debug.LogMessage("GameProbe: done");
    }
}
