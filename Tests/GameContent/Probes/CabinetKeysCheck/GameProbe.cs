using System;
using VortaEngine;

// Puts an inert cabinet driver and the keyboard probe into level 0 and reports every coin-in and
// key the driver's handlers receive, subscribed as the game subscribes (read, combine, write back).
public class GameProbe : MonoBehaviour
{
    int frames;

    void Awake()
    {
        if (Application.loadedLevel != 0)
            return;
        var driver = (DaskUsbHid_DazuRido)new GameObject("Cabinet Driver").AddComponentOfType(typeof(DaskUsbHid_DazuRido));
        driver.CoinInHandler = (CoinInHandlerType)Delegate.Combine(driver.CoinInHandler,
            new CoinInHandlerType((coins, seat) => Debug.LogMessage("GameProbe: coin-in " + coins + " at " + seat)));
        driver.KeyHandler = (CabinetKeyHandler)Delegate.Combine(driver.KeyHandler,
            new CabinetKeyHandler((seat, key, down) =>
                Debug.LogMessage("GameProbe: key " + key + (down ? " down" : " up") + " at " + seat)));
        gameObject.AddComponentOfType(typeof(CabinetKeys));
    }

    void Update()
    {
        if (++frames == 30)
        {
            Debug.LogMessage("GameProbe: done");
            Application.Quit();
        }
    }
}
