using System;
using System.Collections.Generic;
using VortaEngine;

// The operator menu of level 0 driven by the cabinet keys of the operator panel (position 21,
// through the CabinetKeys probe and the player's -keyboard file): the game starts as the login's
// start would, and the probe reports at frame 60 whether the menu is open, the stored bet step
// and the unit balance, and the accounts page's labels when it shows.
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
