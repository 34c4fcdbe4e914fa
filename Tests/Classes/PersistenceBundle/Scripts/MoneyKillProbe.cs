using System;
using System.IO;
using VortaEngine;

// The seat's money operations every frame, so that a run can be killed at any moment around one:
// with MONEY_PROBE_OP "keyin" a key-in of 10 units, "paid" a paid coin of the seat's payout,
// "clear" the operator menu's clearing after the balance and the seat's coins were stored as the
// frame's number in one commit, "save" a save of the settings page with a bet step and a maximum
// bet made from the frame's number (the maximum always 199 above the step). Each frame appends "begin n" to the run's log (PERSISTENCE_PROBE_LOG, one
// unbuffered write) before the operation and "done n" once it returned. Its start reports what the
// run before left ("MoneyKillProbe: start ..."); "check" only reports. Without MONEY_PROBE_OP it
// does nothing.
public class MoneyKillProbe : MonoBehaviour
{
    public const int kRatio = 10;
    public const int kPaidStart = 1000000;
    string op;
    FileStream log;
    GameDataStore store;
    Player player;
    SettingsPage page;
    int frame;

    void Awake()
    {
        op = Environment.GetEnvironmentVariable("MONEY_PROBE_OP");
        if (string.IsNullOrEmpty(op))
        {
            enabled = false;
            return;
        }
        SqlitePersistentValueBase.databaseFileName = "PersistenceProbe.db";
        log = new FileStream(Environment.GetEnvironmentVariable("PERSISTENCE_PROBE_LOG"), FileMode.Append, FileAccess.Write,
                             FileShare.ReadWrite, 1, FileOptions.WriteThrough);
    }

    void Start()
    {
        if (log == null)
            return;
        var holder = new GameObject("Money Manager");
        holder.AddComponentOfType(typeof(GameDataStore));
        var manager = (FishGameManager)holder.AddComponentOfType(typeof(FishGameManager));
        // Awake made it the manager; inactive, it runs no play cycle.
        holder.SetActive(false);
        store = manager.GetDataStore();
        var seat = new GameObject("Money Seat");
        seat.SetActive(false);
        player = (Player)seat.AddComponentOfType(typeof(Player));
        player.seatIndex = 0;
        Debug.LogMessage("MoneyKillProbe: start step " + store.BetStep.Value + " max " + store.MaxBet.Value + " keyin " + store.KeyInTotal.Value + " net " + store.NetIn.Value + " coins " +
                         store.Coins[0].Value + " paid " + store.CoinsPaidOut.Value + " total " + store.TotalIn.Value + " untouched " +
                         (store.UntouchedSinceReset.Value ? 1 : 0) + " changed " + (store.SettingsChangedSinceReset.Value ? 1 : 0));
        if (op == "check")
        {
            Debug.LogMessage("MoneyKillProbe: running");
            return;
        }
        if (store.CoinRatio.Value != kRatio)
            store.CoinRatio.SetNow(kRatio);
        if (op == "paid" && store.CoinsPaidOut.Value == 0 && store.Coins[0].Value == 0)
            store.Coins[0].SetNow(kPaidStart);
        if (op == "save")
            page = NewSettingsPage();
        if (op == "clear")
        {
            store.UntouchedSinceReset.SetNow(true);
            store.SettingsChangedSinceReset.SetNow(true);
        }
    }

    // A settings page of two bet fields on an inactive object: its save compares them with its
    // snapshots and writes what changed.
    SettingsPage NewSettingsPage()
    {
        var holder = new GameObject("Money Settings");
        holder.SetActive(false);
        var made = (SettingsPage)holder.AddComponentOfType(typeof(SettingsPage));
        made.betStepField = (NumberField)holder.AddComponentOfType(typeof(NumberField));
        made.betStepField.maximum = 100000;
        made.maxBetField = (NumberField)new GameObject("Money Max Bet").AddComponentOfType(typeof(NumberField));
        made.maxBetField.maximum = 100000;
        made.minBetSnapshot = store.MinBet.Value;
        return made;
    }

    void Append(string line)
    {
        byte[] bytes = System.Text.Encoding.ASCII.GetBytes(line + "\n");
        log.Write(bytes, 0, bytes.Length);
        log.Flush();
    }

    void Update()
    {
        if (log == null || op == "check")
            return;
        ++frame;
        Append("begin " + frame);
        if (op == "keyin")
            player.InsertCoins(false);
        else if (op == "paid")
            player.PaidFromCoins(kRatio, false);
        else if (op == "save")
        {
            page.betStepSnapshot = store.BetStep.Value;
            page.maxBetSnapshot = store.MaxBet.Value;
            page.betStepField.SetValue(frame % 100 + 1);
            page.maxBetField.SetValue(frame % 100 + 200);
            page.Save();
        }
        else if (op == "clear")
        {
            // Both stored together, so that only a clearing that is not whole could mix them.
            store.NetIn.SetDeferred(frame);
            store.Coins[0].SetDeferred(frame);
            PersistentDataCoroWriter.Instance.FlushAll();
            OperatorMenu.ClearAccounts(store);
        }
        Append("done " + frame);
        if (frame == 1)
            Debug.LogMessage("MoneyKillProbe: running");
    }
}
