using System.Collections;
using System.Collections.Generic;
using VortaEngine;

/// The per-seat collection game: a seat collects an item by killing a fish of its kind, every
/// collected kill adds to the seat's pot, and a completed set is cleared and its pot paid as a
/// bonus after the payout delay. Uncollected items are harder to kill by the odds increase.
/// Masks, pots and completed but unpaid amounts are persistent per seat; a completed amount is
/// paid exactly once, by the delayed payout or, after a stop, when play starts again.
public class FishCollectionBonus : MonoBehaviour
{
    public delegate void ItemHandler(Player player, Fish item, int index);
    public delegate void AmountHandler(Player player, int amount);

    /// An item collected earlier, announced when the seats are set up.
    public event ItemHandler ItemRestored;
    /// An item newly collected.
    public event ItemHandler ItemCollected;
    /// A seat completed its set (no fish, index -1).
    public event ItemHandler SetCompleted;
    /// A completed set's amount was credited.
    public event AmountHandler BonusPaid;

    /// The item kinds; an item's index is its place here.
    public Fish[] items;
    /// The manager's players, taken when the seats are set up.
    public Player[] players;
    /// Per seat: bit i set = item i collected.
    public ScrambledPersistentValue<int, int>[] storedMasks;
    /// Per seat: the pot of the set being collected.
    public ScrambledPersistentValue<int, int>[] pots;
    /// Per seat: in-memory copy of the mask.
    public HashSet<int>[] collected;
    /// Kind index to item index.
    public Dictionary<int, int> indexByKind;
    /// Added to an uncollected item's odds; also the pot's growth per collected kill and multiplier.
    public int oddsIncrease = 10;
    /// Seconds between completing a set and its payout; also the set's closing flash.
    public float payoutDelay = 4.0F;
    /// Collecting is ignored while false. (The behaviour's own enabled flag is another thing.)
    public bool collectingEnabled = true;
    /// Per seat: completed amounts not yet credited; written with the set's clearing.
    public ScrambledPersistentValue<int, int>[] pendingPayouts;

    // Per seat: the part of the pending payout a running delayed payout will credit.
    readonly long[] scheduled = new long[GameConstants.SeatCapacity];
    HitProcessor.OddsModifier collectionOdds;
    FishGameManager.FishDeathHandler fishDied;
    FishGameManager.NoArgumentHandler accountsCleared, setupDone, playStarted;
    bool joined;
    bool playersReady;

    /// True once the seats were set up and the collected items replayed.
    internal bool PlayersReady { get { return playersReady; } }

    /// The number of items.
    public int ItemCount
    {
        get { return items != null ? items.Length : 0; }
    }

    void Awake()
    {
        Initialize();
    }

    /// Checks the items, then joins the hit processor and the manager's events and reads every
    /// seat's records. A null item, a kind listed twice or more items than a mask holds turn the
    /// feature off with one error: nothing is registered, joined or stored.
    public void Initialize()
    {
        if (joined)
            return;
        // The items' kind indexes are the manager's numbering, which may not have run yet.
        FishGameManager manager = FishGameManager.Instance;
        if (manager != null)
            manager.NumberFishKinds();
        string fault = ItemFault();
        if (fault != null)
        {
            Debug.LogErrorMessage(gameObject.name + ": the fish collection is off: " + fault + ".");
            collectingEnabled = false;
            return;
        }
        collectionOdds = CollectionOdds;
        HitProcessor.AddOddsModifiers(collectionOdds, null);
        fishDied = OnFishDied;
        accountsCleared = OnAccountsCleared;
        setupDone = OnSetupDone;
        playStarted = OnPlayStarted;
        FishGameManager.FishDied += fishDied;
        FishGameManager.AccountsCleared += accountsCleared;
        FishGameManager.SetupDone += setupDone;
        FishGameManager.PlayStarted += playStarted;
        joined = true;
        indexByKind = new Dictionary<int, int>();
        for (int i = 0; i < items.Length; ++i)
            indexByKind.Add(items[i].KindIndex, i);
        int seats = GameConstants.SeatCapacity;
        if (storedMasks == null)
        {
            storedMasks = new ScrambledPersistentValue<int, int>[seats];
            pots = new ScrambledPersistentValue<int, int>[seats];
            pendingPayouts = new ScrambledPersistentValue<int, int>[seats];
            for (int s = 0; s < seats; ++s)
            {
                storedMasks[s] = new ScrambledPersistentValue<int, int>(GameDesignData.Collection.maskKeyPrefix + s);
                pots[s] = new ScrambledPersistentValue<int, int>(GameDesignData.Collection.potKeyPrefix + s);
                pendingPayouts[s] = new ScrambledPersistentValue<int, int>(GameDesignData.Payout.pendingKeyPrefix + s);
            }
        }
        collected = new HashSet<int>[seats];
        for (int s = 0; s < seats; ++s)
        {
            collected[s] = new HashSet<int>();
            int mask = storedMasks[s].Value;
            for (int i = 0; i < items.Length; ++i)
                if ((mask & (1 << (i % 32))) != 0)
                    collected[s].Add(i);
        }
    }

    // What keeps the items from making a set, or null.
    string ItemFault()
    {
        if (items == null || items.Length == 0)
            return "it lists no items";
        if (items.Length > 32)
            return items.Length + " items are listed, and a seat's mask holds 32";
        var kinds = new HashSet<int>();
        for (int i = 0; i < items.Length; ++i)
        {
            if (items[i] == null)
                return "item " + i + " is missing";
            if (!kinds.Add(items[i].KindIndex))
                return "item " + i + " (" + items[i].name + ") repeats the kind " + items[i].KindIndex;
        }
        return null;
    }

    // The class-wide events and the registry outlive the scene: a reloaded scene's bonus joins
    // them anew, so this one leaves what it joined.
    void OnDestroy()
    {
        // The values go with the scene; the next scene's bonus makes its own.
        ScrambledPersistentValue<int, int>.Release(storedMasks);
        ScrambledPersistentValue<int, int>.Release(pots);
        ScrambledPersistentValue<int, int>.Release(pendingPayouts);
        if (!joined)
            return;
        HitProcessor.RemoveOddsModifiers(collectionOdds, null);
        FishGameManager.FishDied -= fishDied;
        FishGameManager.AccountsCleared -= accountsCleared;
        FishGameManager.SetupDone -= setupDone;
        FishGameManager.PlayStarted -= playStarted;
        joined = false;
    }

    // The players exist once the manager's set-up built them, after every behaviour woke.
    void TakePlayers()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager != null && manager.Players != null)
            players = manager.Players;
    }

    /// The seats are set up: takes the players, makes the display's anchors and replays the
    /// collected items onto them.
    public void OnSetupDone()
    {
        TakePlayers();
        if (playersReady)
            return;
        playersReady = true;
        var display = (CollectionSetDisplay)GetComponent(typeof(CollectionSetDisplay));
        if (display != null)
            display.MakeAnchors();
        ReplayCollected();
    }

    /// Announces every seat's collected items.
    public void ReplayCollected()
    {
        if (ItemRestored == null || collected == null || players == null)
            return;
        for (int s = 0; s < collected.Length && s < players.Length; ++s)
        {
            if (players[s] == null)
                continue;
            foreach (int i in SortedIndexes(collected[s]))
                ItemRestored(players[s], items[i], i);
        }
    }

    internal static List<int> SortedIndexes(HashSet<int> set)
    {
        var list = new List<int>(set);
        list.Sort();
        return list;
    }

    /// Play starts: an amount a stop kept from its payout is paid now.
    public void OnPlayStarted()
    {
        TakePlayers();
        for (int s = 0; pendingPayouts != null && s < pendingPayouts.Length; ++s)
        {
            long left = pendingPayouts[s].Value - scheduled[s];
            if (left > 0)
                Credit(s, (int)left);
        }
    }

    /// Kill-odds modifier: an uncollected item, while collecting, is harder to kill.
    public HitProcessor.OperatorOddFix CollectionOdds(Player player, Bullet bullet, Fish evaluated, Fish hit)
    {
        int i, seat;
        if (!collectingEnabled || !Uncollected(player, evaluated, out seat, out i))
            return null;
        return new HitProcessor.OperatorOddFix(1, oddsIncrease);
    }

    bool Uncollected(Player player, Fish fish, out int seat, out int index)
    {
        index = -1;
        seat = player != null ? player.seatIndex : -1;
        if (fish == null || indexByKind == null || !indexByKind.TryGetValue(fish.KindIndex, out index))
            return false;
        if (collected == null || seat < 0 || seat >= collected.Length || collected[seat] == null)
            return false;
        return !collected[seat].Contains(index);
    }

    /// A kill of an uncollected item collects it; the kill that completes the set clears it,
    /// makes its amount pending and starts the delayed payout.
    public void OnFishDied(Player player, Bullet bullet, Fish fish)
    {
        int seat, i;
        if (!collectingEnabled || !Uncollected(player, fish, out seat, out i))
            return;
        long gain = (long)(bullet != null ? bullet.multiplier : 0) * oddsIncrease;
        if (collected[seat].Count + 1 == ItemCount)
        {
            long amount = pots[seat].Value + gain;
            long pending = pendingPayouts[seat].Value + amount;
            if (amount > int.MaxValue || pending > int.MaxValue)
            {
                Debug.LogErrorMessage("Seat " + seat + ": a completed set of " + amount + " would pass the stored range; the set stays open.");
                return;
            }
            // The clearing and the pending amount land in one commit.
            pendingPayouts[seat].SetDeferred((int)pending);
            SetCollected(seat, 0, true);
            pots[seat].SetDeferred(0);
            scheduled[seat] += amount;
            StartCoroutineFromEnumerator(PayBonus(seat, (int)amount));
            if (ItemCollected != null)
                ItemCollected(players != null && seat < players.Length ? players[seat] : player, items[i], i);
            if (SetCompleted != null)
                SetCompleted(players != null && seat < players.Length ? players[seat] : player, null, -1);
            StartCoroutineFromEnumerator(PauseCollecting());
            return;
        }
        long pot = pots[seat].Value + gain;
        if (pot > int.MaxValue)
        {
            Debug.LogErrorMessage("Seat " + seat + ": a pot of " + pot + " would pass the stored range; the item stays uncollected.");
            return;
        }
        SetCollected(seat, i, false);
        pots[seat].SetDeferred((int)pot);
        if (ItemCollected != null)
            ItemCollected(players != null && seat < players.Length ? players[seat] : player, items[i], i);
    }

    /// Adds the item to the seat's set, or empties the set, and stores the mask.
    public void SetCollected(int seat, int index, bool clear)
    {
        if (collected == null || storedMasks == null || seat < 0 || seat >= collected.Length || seat >= storedMasks.Length ||
            collected[seat] == null || storedMasks[seat] == null)
        {
            Debug.LogErrorMessage("The fish collection has no records for seat " + seat + ".");
            return;
        }
        if (clear)
        {
            collected[seat].Clear();
            storedMasks[seat].SetDeferred(0);
            return;
        }
        collected[seat].Add(index);
        int mask = 0;
        foreach (int i in collected[seat])
            mask |= 1 << (i % 32);
        storedMasks[seat].SetDeferred(mask);
    }

    /// Collecting stops for a second after any completion, for every seat.
    public IEnumerator PauseCollecting()
    {
        collectingEnabled = false;
        yield return new WaitForSeconds(1);
        collectingEnabled = true;
    }

    /// Pays a completed set after the payout delay.
    public IEnumerator PayBonus(int seat, int amount)
    {
        yield return new WaitForSeconds(payoutDelay);
        scheduled[seat] -= amount;
        Credit(seat, amount);
    }

    // Credits the amount from the seat's pending payout and takes it off in the same step; a
    // refused credit stays pending for the next start of play.
    void Credit(int seat, int amount)
    {
        Player player = players != null && seat < players.Length ? players[seat] : null;
        if (player == null || player.seatIndex != seat)
        {
            Debug.LogErrorMessage("The collection bonus of seat " + seat + " is not paid: " +
                                  (player == null ? "the seat has no player" : "its player has seat " + player.seatIndex) + ".");
            return;
        }
        if (!player.AddWinnings(amount))
        {
            Debug.LogErrorMessage("Seat " + seat + ": the collection bonus of " + amount + " was not credited; it stays pending.");
            return;
        }
        pendingPayouts[seat].SetDeferred(pendingPayouts[seat].Value - amount);
        PersistentDataCoroWriter writer = PersistentDataCoroWriter.Instance;
        if (writer != null)
            writer.FlushAll();
        if (BonusPaid != null)
            BonusPaid(player, amount);
    }

    /// The operator's clear empties every seat's set and pot; amounts already won stay pending.
    public void OnAccountsCleared()
    {
        for (int s = 0; collected != null && s < collected.Length; ++s)
        {
            SetCollected(s, 0, true);
            pots[s].SetDeferred(0);
        }
    }
}
