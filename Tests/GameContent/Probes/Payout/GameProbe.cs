using System.Collections.Generic;
using VortaEngine;

// The seats' payout key in level 0 (mode 0, coin ratio 10), through the inert cabinet driver, whose
// hopper never reports a paid coin: position 0 gets one coin in (a unit of 10 coins) and presses
// cabinet key 9; the keyboard's O moves the keyboard seat to seat 1, which has a unit too, and E
// presses its key 8; seat 2 holds 5 coins, below a unit, and presses cabinet key 9. The probe
// follows each seat's payout display from frame to frame and reports, once the time-out and the
// fault display are over, what each seat showed, reserved and kept. Game time runs ten times
// faster, so the 10 s time-out and the 5 s fault display take a hundred frames. Seat 3 presses its
// key again while its fault display shows, and the probe reports its items as paid: each is paid
// with the payout display shown, not the fault display.
public class GameProbe : MonoBehaviour
{
    const int Seats = 3;
    const float Report = 18;

    sealed class Seen
    {
        public string display = "";
        public long reserved = -1;
        public long coinsAtStart = -1;
        public float shownAt = -1;
        public string fault = "";
        public float faultAt = -1;
        public long reservedAtFault = -1;
        public float faultGoneAt = -1;
    }

    readonly Seen[] seen = new Seen[Seats];
    bool reported;

    // Seat 3 (two units): its payout times out into the fault display; the keys file presses its
    // key 9 again while that shows, and the probe then reports each item as a paying hopper would.
    const int PayingSeat = 3;
    bool payingSeatFaulted;
    int payingSeatPaid;
    readonly List<string> shownWhilePaid = new List<string>();

    void Awake()
    {
        if (Application.loadedLevel == 0)
            gameObject.AddComponentOfType(typeof(CabinetKeys));
        for (int s = 0; s < Seats; ++s)
            seen[s] = new Seen();
    }

    void Update()
    {
        if (Application.loadedLevel != 0 || reported)
            return;
        int frame = Time.frameCount;
        if (frame == 2)
            GameFacade.StartGame(0);
        FishGameManager manager = FishGameManager.Instance;
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        if (store == null || manager.Players == null || manager.Players.Length < Seats)
            return;
        if (frame == 3)
        {
            Time.timeScale = 10;
            manager.Players[2].ChangeCoins(5);
            manager.Players[PayingSeat].ChangeCoins(20);
            Debug.LogMessage("GameProbe: mode " + (int)store.Mode.Value + ", coin ratio " + store.CoinRatio.Value + ", unit " +
                             manager.Players[0].PayOutUnitValue() + ", seats at positions " + manager.Players[0].cabinetSeat + " " +
                             manager.Players[1].cabinetSeat + " " + manager.Players[2].cabinetSeat);
        }
        for (int s = 0; s < Seats; ++s)
            Follow(manager.Players[s], seen[s]);
        PayAgainAfterTheFault(manager.Players[PayingSeat]);
        if (Time.time < Report)
            return;
        reported = true;
        string[] how = { "cabinet key 9", "the keyboard's E", "cabinet key 9 below a unit" };
        for (int s = 0; s < Seats; ++s)
        {
            Seen v = seen[s];
            Player player = manager.Players[s];
            string shown = v.display == "" ? "no display"
                           : "display " + v.display + " with " + v.reserved + " of " + v.coinsAtStart + " coins reserved, fault display " +
                             (v.fault == "" ? "none" : v.fault + " after " + Seconds(v.faultAt - v.shownAt) + " s with " + v.reservedAtFault +
                                                       " reserved, gone after " + Seconds(v.faultGoneAt - v.faultAt) + " s");
            // No semicolons: the test's expected lines are a CMake list.
            Debug.LogMessage("GameProbe: seat " + s + " (" + how[s] + "): " + shown + ", now coins " + player.Coins + ", reserved " +
                             player.minimumCoins + ", busy " + player.payOutBusy);
        }
        Player paying = manager.Players[PayingSeat];
        Debug.LogMessage("GameProbe: seat 3 (cabinet key 9 again during its fault display): faulted " + payingSeatFaulted + ", " +
                         payingSeatPaid + " items paid showing " + (shownWhilePaid.Count > 0 ? string.Join("/", shownWhilePaid.ToArray()) : "nothing") +
                         ", now coins " + paying.Coins + ", display " + (paying.payOutDisplay != null ? paying.payOutDisplay.name : "none"));
        Debug.LogMessage("GameProbe: coins paid out " + store.CoinsPaidOut.Value);
        Debug.LogMessage("GameProbe: done");
        Application.Quit();
    }

    void PayAgainAfterTheFault(Player player)
    {
        GameObject shown = player.payOutDisplay;
        if (shown != null && player.payOutPrefabs[2] != null && shown.name == player.payOutPrefabs[2].name + "(Clone)")
            payingSeatFaulted = true;
        if (!payingSeatFaulted || !player.PayoutItemOut())
            return;
        string name = shown != null ? shown.name : "none";
        if (!shownWhilePaid.Contains(name))
            shownWhilePaid.Add(name);
        var driver = CabinetIOLocator.GetDriver() as DaskUsbHid_DazuRido;
        if (driver != null && driver.PayoutADoneHandler != null)
        {
            ++payingSeatPaid;
            driver.PayoutADoneHandler(player.cabinetSeat);
        }
    }

    static string Seconds(float span)
    {
        return Mathf.RoundToInt(span).ToString();
    }

    // The first payout display, the fault display that takes its place, and the frame it goes.
    static void Follow(Player player, Seen v)
    {
        GameObject shown = player.payOutDisplay;
        string name = shown != null ? shown.name : "";
        if (v.display == "" && name != "")
        {
            v.display = name;
            v.reserved = player.minimumCoins;
            v.coinsAtStart = player.Coins;
            v.shownAt = Time.time;
        }
        else if (v.display != "" && v.fault == "" && name != v.display)
        {
            v.fault = name;
            v.faultAt = Time.time;
            v.reservedAtFault = player.minimumCoins;
        }
        else if (v.fault != "" && v.faultGoneAt < 0 && name == "")
            v.faultGoneAt = Time.time;
    }
}
