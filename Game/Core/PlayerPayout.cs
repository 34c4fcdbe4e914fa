using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// The seat's cabinet money: key-in and coin-out of credit in units of the coin ratio, and the
// payout of coins or tickets through the cabinet's hopper and dispenser, one item at a time, each
// confirmed by the board. Every operation that moves money commits with a full sync in its frame.
// A paid item is debited first; the counters follow only a debit the seat accepted.
public partial class Player : MonoBehaviour
{
    /// Where every payout display sits under the seat.
    public static Vector3 PayOutOffset = new Vector3(192, 26.88F, 0);

    const string kCoinInHoldName = "CoinInHold";
    const string kPayOutHoldName = "PayOutHold";
    /// Seconds a coin payout waits for the board; a second-value payout waits the same, then
    /// retries after the longer pause.
    const float kPayOutTimeOut = 10;
    const float kFaultShownSeconds = 5;
    const float kSecondValueRetrySeconds = 30;
    /// A unit no seat can hold: the payout of an unknown mode.
    const long kNoPayoutUnit = 100000000;

    // One item's wait for the board's report. It stays joined after a time-out, so that a late
    // report for the seat is told and debits nothing, until the seat's next payout or its end.
    sealed class PayoutWait
    {
        public Player owner;
        public bool tickets;
        public bool done;
        public bool timedOut;
        public CountNoticeHandler handler;
        public CabinetIO cabinet;

        public void OnPaid(int reported)
        {
            if (reported != owner.cabinetSeat)
            {
                // Another seat's item: its own wait takes it. One wait tells a report no seat waits for.
                if (!AnyWaitOf(reported, tickets) && FirstJoined(tickets) == this)
                    Debug.LogWarningMessage("The cabinet reported a paid " + (tickets ? "ticket" : "coin") + " for seat " + reported +
                                            ", which waits for none; nothing is debited.");
                return;
            }
            if (timedOut)
            {
                Debug.LogWarningMessage("Seat " + owner.seatIndex + ": the cabinet reported a paid " + (tickets ? "ticket" : "coin") +
                                        " after the payout had timed out; nothing is debited.");
                Leave();
                return;
            }
            done = true;
        }

        public void Leave()
        {
            if (cabinet != null)
            {
                if (tickets)
                    cabinet.PayoutBDoneHandler = (CountNoticeHandler)System.Delegate.Remove(cabinet.PayoutBDoneHandler, handler);
                else
                    cabinet.PayoutADoneHandler = (CountNoticeHandler)System.Delegate.Remove(cabinet.PayoutADoneHandler, handler);
            }
            cabinet = null;
            s_Joined.Remove(this);
            if (owner.payoutWait == this)
                owner.payoutWait = null;
        }
    }

    // Every wait joined to a cabinet, in joining order.
    static readonly List<PayoutWait> s_Joined = new List<PayoutWait>();
    PayoutWait payoutWait;
    // The fault display while it is the one shown: a payout started during its 5 s takes its
    // place with the payout display, since the hopper is paying again.
    GameObject faultDisplay;

    /// True while a payout item is out with the board or its report is being booked. A
    /// second-value payout that timed out keeps `payOutBusy` through its pause before the retry,
    /// but nothing can be debited then (a late report is refused), so it does not count.
    internal bool PayoutItemOut()
    {
        return payOutBusy && (payoutWait == null || !payoutWait.timedOut);
    }

    static bool AnyWaitOf(int cabinetSeat, bool tickets)
    {
        foreach (PayoutWait w in s_Joined)
            if (w.tickets == tickets && w.owner.cabinetSeat == cabinetSeat)
                return true;
        return false;
    }

    static PayoutWait FirstJoined(bool tickets)
    {
        foreach (PayoutWait w in s_Joined)
            if (w.tickets == tickets)
                return w;
        return null;
    }

    // A seat that goes mid-payout leaves the board's report.
    void OnDestroy()
    {
        if (payoutWait != null)
            payoutWait.Leave();
    }

    static void FlushNow()
    {
        PersistentDataCoroWriter.EnsureInstance();
        PersistentDataCoroWriter.Instance.FlushAll();
    }

    void PlayCoinSound()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager != null && manager.Sound != null && manager.Sound.coinClip != null)
            manager.Sound.PlayOneShot(manager.Sound.coinClip);
    }

    /// The seat's key-in: 10 units, or 100 with `hundred`, of the coin ratio's coins each. A key-in
    /// that would bring the coins to the coin limit (`GameConstants.MaxCoins`) is refused and told;
    /// otherwise the coins grow, the key-in and net-in totals count the units, the coin sound plays
    /// and the store is written at once. True when the coins were credited.
    public bool InsertCoins(bool hundred)
    {
        GameDataStore store = Store();
        if (store == null)
        {
            Debug.LogErrorMessage("Seat " + seatIndex + ": no game data store; a key-in is refused.");
            return false;
        }
        int units = hundred ? 100 : 10;
        long add = (long)units * store.CoinRatio.Value;
        if ((long)Coins + add >= GameConstants.MaxCoins || add > int.MaxValue || !ChangeCoins((int)add))
        {
            Debug.LogWarningMessage("Seat " + seatIndex + ": a key-in of " + add + " coins to " + Coins +
                                    " would reach the coin limit of " + GameConstants.MaxCoins + "; it is refused.");
            return false;
        }
        store.KeyInTotal.SetDeferred(store.KeyInTotal.Value + units);
        store.NetIn.SetDeferred(store.NetIn.Value + units);
        store.RecomputeTotalIn();
        FlushNow();
        PlayCoinSound();
        return true;
    }

    /// The seat's coin-out: every whole unit with `all`, else 10 units when the coins hold them.
    /// The counters move only when the seat accepted the debit (a payout's reserved unit may
    /// refuse it); the coin sound plays either way. True when coins were given out.
    public bool PayOut(bool all)
    {
        GameDataStore store = Store();
        if (store == null)
            return false;
        int ratio = store.CoinRatio.Value;
        if (ratio < 1)
            return false;
        long units = all ? Coins / ratio : 10;
        long amount = units * ratio;
        bool paid = false;
        if (amount > 0 && amount <= Coins && ChangeCoins((int)-amount))
        {
            store.KeyOutTotal.SetDeferred(store.KeyOutTotal.Value + units);
            store.NetIn.SetDeferred(store.NetIn.Value - units);
            store.RecomputeTotalIn();
            FlushNow();
            paid = true;
        }
        PlayCoinSound();
        return paid;
    }

    /// One payout item's worth in coins (or second value) for the store's mode; below 1 (a ticket
    /// rate worth less than a coin) no payout can run, and an unknown mode's unit is out of reach.
    public long PayOutUnitValue()
    {
        GameDataStore store = Store();
        if (store == null)
            return kNoPayoutUnit;
        switch (store.Mode.Value)
        {
        case GameMode.Mode0:
        case GameMode.Mode2:
            return store.CoinRatio.Value;
        case GameMode.Mode1:
        case GameMode.Mode3:
            return (long)(store.CoinRatio.Value * (float)store.TicketRateUnits.Value / store.TicketRateTickets.Value);
        default:
            return kNoPayoutUnit;
        }
    }

    /// Starts paying the seat's coins out through the cabinet.
    public void StartPayOut()
    {
        StartCoroutineFromEnumerator(PayOutUnit());
    }

    CabinetIO PayoutCabinet()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.Cabinet : null;
    }

    // Issues one item on the hopper (coins) or the dispenser (tickets) and joins its report.
    PayoutWait IssueItem(bool tickets)
    {
        CabinetIO cabinet = PayoutCabinet();
        if (payoutWait != null)
            payoutWait.Leave();
        var wait = new PayoutWait { owner = this, tickets = tickets, cabinet = cabinet };
        wait.handler = wait.OnPaid;
        payoutWait = wait;
        if (cabinet == null)
        {
            Debug.LogWarningMessage("Seat " + seatIndex + ": no cabinet I/O pays the item; the payout will time out.");
            return wait;
        }
        // Joined before the item is issued: a cabinet may report it from inside the call.
        s_Joined.Add(wait);
        if (tickets)
        {
            cabinet.PayoutBDoneHandler = (CountNoticeHandler)System.Delegate.Combine(cabinet.PayoutBDoneHandler, wait.handler);
            cabinet.StartPayoutB(1, cabinetSeat);
        }
        else
        {
            cabinet.PayoutADoneHandler = (CountNoticeHandler)System.Delegate.Combine(cabinet.PayoutADoneHandler, wait.handler);
            cabinet.StartPayoutA(1, cabinetSeat);
        }
        return wait;
    }

    GameObject ShowDisplay(int prefabIndex)
    {
        GameObject prefab = payOutPrefabs != null && prefabIndex < payOutPrefabs.Length ? payOutPrefabs[prefabIndex] : null;
        if (prefab == null)
            return null;
        var made = Object.Instantiate(prefab) as GameObject;
        if (made == null)
            return null;
        made.transform.parent = transform;
        made.transform.localPosition = PayOutOffset;
        made.transform.localRotation = Quaternion.identity;
        return made;
    }

    void DestroyDisplay()
    {
        if (payOutDisplay != null)
            Object.DestroyZeroDelay(payOutDisplay);
        payOutDisplay = null;
        faultDisplay = null;
    }

    // The counters of one paid item: a coin lowers the unit balance by one; tickets lower it by
    // the ticket rate's units each time the rate's tickets are paid.
    void CountPaidItem(GameDataStore store, bool tickets)
    {
        if (!tickets)
        {
            store.CoinsPaidOut.SetDeferred(store.CoinsPaidOut.Value + 1);
            store.NetIn.SetDeferred(store.NetIn.Value - 1);
        }
        else
        {
            store.TicketsPaidOut.SetDeferred(store.TicketsPaidOut.Value + 1);
            long remainder = store.TicketRemainder.Value + 1;
            long q = remainder / store.TicketRateTickets.Value;
            if (q > 0)
            {
                store.NetIn.SetDeferred(store.NetIn.Value - q * store.TicketRateUnits.Value);
                remainder -= q * store.TicketRateTickets.Value;
            }
            store.TicketRemainder.SetDeferred(remainder);
        }
        store.RecomputeTotalIn();
    }

    /// One reported item paid from the coins: the unit debited, then the item counted, all
    /// committed with a full sync. False (logged, nothing counted) when the seat refused the debit.
    public bool PaidFromCoins(long unit, bool tickets)
    {
        GameDataStore store = Store();
        if (store == null)
            return false;
        bool debited = unit <= int.MaxValue && ChangeCoins((int)-unit);
        if (debited)
            CountPaidItem(store, tickets);
        else
            Debug.LogErrorMessage("Seat " + seatIndex + ": a paid " + (tickets ? "ticket" : "coin") + " of " + unit +
                                  " coins could not be debited from " + Coins + "; the counters are left as they are.");
        FlushNow();
        return debited;
    }

    static bool PaysTickets(GameMode mode)
    {
        return mode == GameMode.Mode1 || mode == GameMode.Mode3;
    }

    /// Pays one unit of the seat's coins (modes 0 and 1), then the next while the coins hold one.
    /// The unit is reserved from the first frame (shots cannot spend it) until the board reports
    /// the item or 10 s pass.
    public IEnumerator PayOutUnit()
    {
        GameDataStore store = Store();
        if (payOutBusy || store == null)
            yield break;
        GameMode mode = store.Mode.Value;
        long unit = PayOutUnitValue();
        if ((mode != GameMode.Mode0 && mode != GameMode.Mode1) || unit < 1 || Coins < unit)
            yield break;
        bool tickets = PaysTickets(mode);
        if (payOutDisplay == null || payOutDisplay == faultDisplay)
        {
            DestroyDisplay();
            payOutDisplay = ShowDisplay(tickets ? 1 : 0);
        }
        minimumCoins = (uint)unit;
        payOutBusy = true;
        PayoutWait wait = IssueItem(tickets);
        for (float elapsed = 0; !wait.done; elapsed += Time.deltaTime)
        {
            if (elapsed > kPayOutTimeOut)
            {
                wait.timedOut = true;
                StartCoroutineFromEnumerator(ShowPayOutFault());
                payOutBusy = false;
                minimumCoins = 0;
                yield break;
            }
            yield return null;
        }
        wait.Leave();
        payOutBusy = false;
        minimumCoins = 0;
        PaidFromCoins(unit, tickets);
        if (Coins >= unit)
            StartCoroutineFromEnumerator(PayOutUnit());
        else
            DestroyDisplay();
    }

    /// The coin or ticket fault display in place of the payout display, for 5 s.
    public IEnumerator ShowPayOutFault()
    {
        GameDataStore store = Store();
        bool tickets = store != null && PaysTickets(store.Mode.Value);
        DestroyDisplay();
        GameObject shown = ShowDisplay(tickets ? 3 : 2);
        payOutDisplay = shown;
        faultDisplay = shown;
        yield return new WaitForSeconds(kFaultShownSeconds);
        if (shown != null)
            Object.DestroyZeroDelay(shown);
        if (payOutDisplay == shown)
            payOutDisplay = null;
        if (faultDisplay == shown)
            faultDisplay = null;
    }

    /// Pays one unit of the seat's second value (modes 2 and 3), then the next while it holds
    /// one. Without the board's report in 10 s the fault display stays and the item is tried
    /// again 30 s later.
    public IEnumerator PayOutSecondUnit()
    {
        GameDataStore store = Store();
        if (payOutBusy || store == null)
            yield break;
        GameMode mode = store.Mode.Value;
        long unit = PayOutUnitValue();
        ScrambledPersistentValue<int, int> second = store.SecondCounter[seatIndex];
        if ((mode != GameMode.Mode2 && mode != GameMode.Mode3) || unit < 1 || second.Value < unit)
            yield break;
        bool tickets = PaysTickets(mode);
        payOutBusy = true;
        PayoutWait wait = IssueItem(tickets);
        for (float elapsed = 0; !wait.done; elapsed += Time.deltaTime)
        {
            if (elapsed > kPayOutTimeOut)
            {
                wait.timedOut = true;
                DestroyDisplay();
                payOutDisplay = ShowDisplay(tickets ? 3 : 2);
                yield return new WaitForSeconds(kSecondValueRetrySeconds);
                payOutBusy = false;
                StartCoroutineFromEnumerator(PayOutSecondUnit());
                yield break;
            }
            yield return null;
        }
        wait.Leave();
        // The item left the cabinet: it is counted even when the value cannot pay for it.
        CountPaidItem(store, tickets);
        if (second.Value < unit)
        {
            FlushNow();
            Debug.LogErrorMessage("Seat " + seatIndex + ": a paid " + (tickets ? "ticket" : "coin") + " is worth " + unit +
                                  " but the second value fell to " + second.Value + " meanwhile; it is left unchanged.");
            payOutBusy = false;
            yield break;
        }
        int left = (int)(second.Value - unit);
        second.SetDeferred(left);
        FlushNow();
        if (FishGameManager.SecondValueChanged != null)
            FishGameManager.SecondValueChanged(this, left);
        payOutBusy = false;
        if (left >= unit)
            StartCoroutineFromEnumerator(PayOutSecondUnit());
        DestroyDisplay();
    }

    /// A held coin-in key credits the large step once, after 1 s.
    public IEnumerator CoinInHold()
    {
        yield return new WaitForSeconds(1);
        InsertCoins(true);
        coinInHeld = true;
    }

    /// A held payout key gives out every whole unit once, after 1 s.
    public IEnumerator PayOutHold()
    {
        yield return new WaitForSeconds(1);
        PayOut(true);
        payOutHeld = true;
    }

    // Keys 6 (coin in) and 7 (payout) of OnInputKey: a tap acts at the release, a hold of 1 s
    // through its coroutine, and a release after a completed hold does nothing more.
    void OnMoneyKey(int key, bool down)
    {
        string routine = key == 6 ? kCoinInHoldName : kPayOutHoldName;
        if (down)
        {
            StartCoroutineByName(routine);
            if (key == 6)
                coinInHeld = false;
            else
                payOutHeld = false;
            return;
        }
        StopCoroutine(routine);
        if (key == 6 && !coinInHeld)
            InsertCoins(false);
        else if (key == 7 && !payOutHeld)
            PayOut(false);
    }
}
