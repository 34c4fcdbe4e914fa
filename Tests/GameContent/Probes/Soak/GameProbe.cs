using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;
using VortaEngine;

// The money soak on the play level: random seat keys and coin-ins through the inert cabinet's
// coin-in handler, frame after frame, while every frame the probe checks the books. Each seat's
// coins (or, in the payout modes, second value) are its start plus every change told by the
// coins-changed (second-value) event; none is below 0; every charge is a shot told by GunFired and
// every credit a coin-in, a kill told by FishKilled, a hunter's catch (its prey's odds times the
// catch's bullet's multiplier, told by the prey's FishDied: a catch raises no FishKilled), a
// collection bonus told by BonusPaid or logged as kept pending, or a logged refund, less the logged
// refused credits; a fish dies at most once, and a kill's total is its bullet's multiplier times the
// reward multiples of the fish that died with it; the live fish count is the fish alive, and the
// guns' in-flight counts are their live bullets; with the escrow in the scene, no seat's escrow is
// below 0 and each equals the shares of its bullets in flight plus those that left play unexploded
// this run, and its refunds are counted as its Refunded event tells them. The values each commit of
// the store is about to write go to a file, line by line, as the commit begins, so that a run
// killed at any moment can be checked against what it stored: a coin-in, a hunter's catch or a paid
// bonus commits at once, in the middle of its frame. Every money rule is in the
// scene (the escrow, the spread-shot and lock-on launchers, the multiplier fish, the lucky bonus,
// the hunter and the collection), the lock key among the random keys; the run tells what each
// did. VORTA_SOAK_RELOADS loads the play level that many times more before the run; with
// VORTA_SOAK_RETURN the run is instead the given number of shots of ReturnRun; with
// VORTA_SOAK_KILL_AFTER_COIN_IN the probe kills the run with SIGKILL (through libc) right after the
// first coin-in made once 300 frames are checked, the coin-in's own commit done and its frame's
// still to come.
public class GameProbe : MonoBehaviour
{
    const string LogName = "soak-log.txt";
    const string KillName = "soak-kill.txt";
    const int kSigKill = 9;
    const int FirstCheckedFrame = 3;
    static int frame;
    // Loads of the play level so far: VORTA_SOAK_RELOADS more are made before the run starts.
    static int loads;
    bool reloadAsked;
    ReturnRun returnRun;
    // What the rules did: bullets of volleys and locked bullets launched, lucky shows started,
    // multiplier fish died.
    readonly HashSet<Bullet> volleyBullets = new HashSet<Bullet>(), lockedBullets = new HashSet<Bullet>();
    int luckyShows, multipliedDied;
    bool[] showing;
    System.Random draws;
    bool started;
    bool failed;
    int mode;
    long[] start, changes, charges, fired, coinIns, killed, refunds, refused, startSecond, lastSecond, catches, bonuses;
    FishCollectionBonus collection;
    FishCollectionBonus.AmountHandler onBonus;
    BulletCostEscrow escrow;
    BulletCostEscrow.RefundHandler onRefunded;
    FishGameManager.BulletHandler onExploded;
    long[] lostShares;
    Dictionary<Bullet, KeyValuePair<int, int>> flyingShares = new Dictionary<Bullet, KeyValuePair<int, int>>();
    readonly HashSet<int> died = new HashSet<int>();
    readonly HashSet<Fish> entered = new HashSet<Fish>();
    readonly Dictionary<Bullet, long> dyingRewards = new Dictionary<Bullet, long>();
    bool[] held;
    int checks;
    StreamWriter log;

    FishGameManager.CoinsChangedHandler onCoins;
    FishGameManager.PlayerValueHandler onSecond;
    FishGameManager.GunFiredHandler onFired;
    FishGameManager.FishKilledHandler onKilled;
    FishGameManager.FishDeathHandler onDied;
    FishGameManager.FishHandler onSpawned;
    Action onCommitting;

    [DllImport("libc", EntryPoint = "kill")]
    static extern int SendSignal(int pid, int signal);

    [DllImport("libc", EntryPoint = "getpid")]
    static extern int ProcessId();

    static string Option(string name)
    {
        string value = Environment.GetEnvironmentVariable(name);
        return string.IsNullOrEmpty(value) ? null : value;
    }

    void Start()
    {
        if (Application.loadedLevel == 1)
            ++loads;
    }

    void Awake()
    {
        Application.RegisterLogCallback(OnLog);
        // Joined before any fish of the level starts.
        onSpawned = fish => entered.Add(fish);
        FishGameManager.FishSpawned += onSpawned;
    }

    void Fail(string what)
    {
        if (!failed)
            Debug.LogMessage("GameProbe: books broken at frame " + frame + ": " + what);
        failed = true;
    }

    // Refunds and refused credits are logged by their seats: "Seat N" and the amount.
    void OnLog(string message, string stackTrace, LogType type)
    {
        if (start == null || message.StartsWith("GameProbe:"))
            return;
        // The escrow's refunds are counted from its event.
        if (escrow != null && message.IndexOf(GameDesignData.Refund.refundedText, StringComparison.Ordinal) >= 0)
            return;
        // A collection bonus the coins refused stays pending; the refusal line takes it off again.
        if (message.IndexOf("collection bonus of", StringComparison.Ordinal) >= 0 &&
            message.IndexOf("stays pending", StringComparison.Ordinal) >= 0)
        {
            int bonusSeat;
            long bonus;
            if (SeatAndAmount(message, out bonusSeat, out bonus) && bonusSeat < bonuses.Length)
                bonuses[bonusSeat] += bonus;
            else
                Fail("a pending bonus line names no seat and amount: " + message);
            return;
        }
        bool refund = message.IndexOf("refund", StringComparison.OrdinalIgnoreCase) >= 0;
        bool refusedCredit = message.IndexOf("refused", StringComparison.OrdinalIgnoreCase) >= 0 &&
                             message.IndexOf("credit", StringComparison.OrdinalIgnoreCase) >= 0;
        if (!refund && !refusedCredit)
            return;
        int seat;
        long amount;
        if (!SeatAndAmount(message, out seat, out amount))
        {
            Fail("a money line names no seat and amount: " + message);
            return;
        }
        if (refund)
            refunds[seat] += amount;
        else
            refused[seat] += amount;
    }

    static bool SeatAndAmount(string message, out int seat, out long amount)
    {
        seat = -1;
        amount = 0;
        string[] words = message.Replace(":", " ").Replace(",", " ").Replace("(", " ").Replace(")", " ").Split(' ');
        for (int i = 0; i + 1 < words.Length; ++i)
            if (words[i] == "Seat" && int.TryParse(words[i + 1], out seat))
                break;
        for (int i = 0; i + 1 < words.Length; ++i)
        {
            long n;
            if ((words[i] == "of" || words[i] == "+") && long.TryParse(words[i + 1], out n))
            {
                amount = n;
                return seat >= 0;
            }
        }
        return false;
    }

    void Update()
    {
        if (Application.loadedLevel == 0)
        {
            if (++frame == 2)
                Application.LoadLevel(1);
            return;
        }
        ++frame;
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null)
            return;
        if (!started)
        {
            if (frame == FirstCheckedFrame)
                ReportStored(manager);
            if (FishGameManager.GameState == 0 || manager.Players == null)
                return;
            if (loads <= int.Parse(Option("VORTA_SOAK_RELOADS") ?? "0"))
            {
                if (!reloadAsked)
                    Application.LoadLevel(1);
                reloadAsked = true;
                return;
            }
            string returnShots = Option("VORTA_SOAK_RETURN");
            if (returnShots != null)
            {
                if (returnRun == null)
                    returnRun = new ReturnRun(manager, int.Parse(returnShots));
                returnRun.Step();
                if (returnRun.Finished)
                    Application.Quit();
                return;
            }
            Begin(manager);
        }
        PlaySeats(manager);
        CountRules(manager);
    }

    // What the store holds before this run changes it: the values a killed run left. The coins
    // count with what the start pays into them, as the log does: the escrow of the shots that
    // were in flight and the completed collection sets still to pay, which may be paid before
    // this is read.
    void ReportStored(FishGameManager manager)
    {
        GameDataStore store = manager.GetDataStore();
        var line = new StringBuilder("GameProbe: stored");
        for (int s = 0; s < GameConstants.PlayerCount; ++s)
            line.Append(' ').Append(store.Coins[s].Value + Owed(store, s)).Append('/').Append(store.SecondCounter[s].Value);
        Debug.LogMessage(line.ToString());
    }

    // The escrow and the pending collection payout a start pays into the seat's coins.
    static long Owed(GameDataStore store, int seat)
    {
        long owed = store.InFlightCost != null && seat < store.InFlightCost.Length ? store.InFlightCost[seat].Value : 0;
        var bonus = (FishCollectionBonus)VortaEngine.Object.FindFirstObjectOfType(typeof(FishCollectionBonus));
        if (bonus != null && bonus.pendingPayouts != null && seat < bonus.pendingPayouts.Length && bonus.pendingPayouts[seat] != null)
            owed += bonus.pendingPayouts[seat].Value;
        return owed;
    }

    void Begin(FishGameManager manager)
    {
        started = true;
        GameDataStore store = manager.GetDataStore();
        string modeOption = Option("VORTA_SOAK_MODE");
        if (modeOption != null)
            store.Mode.SetNow((GameMode)int.Parse(modeOption));
        mode = (int)store.Mode.Value;
        int seats = manager.Players.Length;
        start = new long[seats];
        changes = new long[seats];
        charges = new long[seats];
        fired = new long[seats];
        coinIns = new long[seats];
        killed = new long[seats];
        refunds = new long[seats];
        refused = new long[seats];
        held = new bool[seats];
        catches = new long[seats];
        lostShares = new long[seats];
        bonuses = new long[seats];
        startSecond = new long[seats];
        lastSecond = new long[seats];
        for (int s = 0; s < seats; ++s)
        {
            start[s] = store.Coins[s].Value;
            startSecond[s] = lastSecond[s] = store.SecondCounter[s].Value;
        }
        draws = new System.Random(int.Parse(Option("VORTA_SOAK_SEED") ?? "1"));
        log = new StreamWriter(LogName, false);
        onCommitting = LogStored;
        PersistentDataCoroWriter.Committing += onCommitting;
        onCoins = (p, coins, change) => Count(p, change);
        onSecond = (p, value) => { if (Seat(p) >= 0 && Seat(p) < lastSecond.Length) lastSecond[Seat(p)] = value; };
        onFired = (p, gun, cost) => { if (Seat(p) >= 0) fired[Seat(p)] += cost; };
        onKilled = OnKilled;
        onDied = OnDied;
        FishGameManager.CoinsChanged += onCoins;
        FishGameManager.SecondValueChanged += onSecond;
        FishGameManager.GunFired += onFired;
        FishGameManager.FishKilled += onKilled;
        FishGameManager.FishDied += onDied;
        collection = (FishCollectionBonus)VortaEngine.Object.FindFirstObjectOfType(typeof(FishCollectionBonus));
        if (collection != null)
        {
            onBonus = (p, amount) => { if (Seat(p) >= 0 && Seat(p) < bonuses.Length) bonuses[Seat(p)] += amount; };
            collection.BonusPaid += onBonus;
        }
        escrow = (BulletCostEscrow)VortaEngine.Object.FindFirstObjectOfType(typeof(BulletCostEscrow));
        if (escrow != null)
        {
            onRefunded = (seat, amount) => { if (seat >= 0 && seat < refunds.Length) refunds[seat] += amount; };
            BulletCostEscrow.Refunded += onRefunded;
            onExploded = OnExploded;
            FishGameManager.BulletExploded += onExploded;
        }
        showing = new bool[seats];
        // The lucky bonus moves no money but swaps guns under the shots: it comes often here.
        var lucky = (LuckyBonus)VortaEngine.Object.FindFirstObjectOfType(typeof(LuckyBonus));
        if (lucky != null)
            lucky.chance = 0.05F;
        var missing = new List<string>();
        foreach (Type rule in new[] { typeof(BulletCostEscrow), typeof(SpreadShotLauncher), typeof(LockOnLauncher), typeof(MultiplierFishOdds),
                                      typeof(LuckyBonus), typeof(HunterFishReward), typeof(FishCollectionBonus) })
            if (VortaEngine.Object.FindFirstObjectOfType(rule) == null)
                missing.Add(rule.Name);
        if (missing.Count > 0)
            Fail("the scene lacks " + string.Join(", ", missing.ToArray()));
        Debug.LogMessage("GameProbe: soak of " + seats + " seats in mode " + mode + " after " + (loads - 1) + " reloads");
    }

    void OnDestroy()
    {
        PersistentDataCoroWriter.Committing -= onCommitting;
        FishGameManager.CoinsChanged -= onCoins;
        FishGameManager.SecondValueChanged -= onSecond;
        FishGameManager.GunFired -= onFired;
        FishGameManager.FishKilled -= onKilled;
        FishGameManager.FishDied -= onDied;
        FishGameManager.FishSpawned -= onSpawned;
        if (collection != null)
            collection.BonusPaid -= onBonus;
        if (onRefunded != null)
            BulletCostEscrow.Refunded -= onRefunded;
        if (onExploded != null)
            FishGameManager.BulletExploded -= onExploded;
        Application.RegisterLogCallback(null);
    }

    bool PaysCoins()
    {
        return mode == 0 || mode == 1;
    }

    static int Seat(Player player)
    {
        return player != null ? player.seatIndex : -1;
    }

    void Count(Player player, int change)
    {
        int s = Seat(player);
        if (s < 0 || s >= changes.Length)
            return;
        changes[s] += change;
        if (change < 0)
            charges[s] -= change;
    }

    void OnDied(Player player, Bullet bullet, Fish fish)
    {
        if (fish == null)
            return;
        if (!died.Add(fish.Id))
            Fail("the fish " + fish.name + " died twice");
        var multiplier = (FishMultiplier)fish.GetComponent(typeof(FishMultiplier));
        if (multiplier != null && multiplier.multiplier > 1)
            ++multipliedDied;
        if (bullet != null && bullet.gameObject.name == GameDesignData.Hunter.catchBulletName)
        {
            int s = Seat(player);
            if (s >= 0 && s < catches.Length)
                catches[s] += (long)fish.odds * bullet.multiplier;
            return;
        }
        long sum;
        dyingRewards.TryGetValue(bullet, out sum);
        dyingRewards[bullet] = sum + fish.rewardMultiple;
    }

    void OnKilled(Player player, int total, Fish fish, Bullet bullet)
    {
        int s = Seat(player);
        if (s < 0 || s >= killed.Length)
            return;
        killed[s] += total;
        long rewards;
        if (bullet != null && dyingRewards.TryGetValue(bullet, out rewards))
        {
            if (total != bullet.multiplier * rewards)
                Fail("a kill paid " + total + " for a multiplier of " + bullet.multiplier + " and reward multiples " + rewards);
            dyingRewards.Remove(bullet);
        }
    }

    void PlaySeats(FishGameManager manager)
    {
        Player[] players = manager.Players;
        for (int s = 0; s < players.Length; ++s)
        {
            if (players[s] == null)
                continue;
            if (draws.NextDouble() < 0.04)
            {
                held[s] = !held[s];
                FishGameManager.SeatKey(s, 4, held[s]);
            }
            if (draws.NextDouble() < 0.005)
            {
                FishGameManager.SeatKey(s, 5, true);
                FishGameManager.SeatKey(s, 5, false);
            }
            if (draws.NextDouble() < 0.004)
                CoinIn(manager, players[s], 1 + draws.Next(5));
            if (draws.NextDouble() < 0.01)
                FishGameManager.SeatKey(s, GameDesignData.LockOn.lockKey, draws.NextDouble() < 0.7);
        }
    }

    void CountRules(FishGameManager manager)
    {
        foreach (Bullet bullet in VortaEngine.Object.FindObjectsOfTypeGeneric<Bullet>())
        {
            if (!bullet.gameObject.activeInHierarchy || bullet.share == 0)
                continue;
            var marker = (VolleyMarker)bullet.GetComponent(typeof(VolleyMarker));
            if (marker != null && marker.count > 1)
                volleyBullets.Add(bullet);
            if (bullet.locked)
                lockedBullets.Add(bullet);
        }
        Player[] players = manager.Players;
        for (int s = 0; s < players.Length && s < showing.Length; ++s)
        {
            var show = players[s] != null ? (LuckyBonusShow)players[s].GetComponent(typeof(LuckyBonusShow)) : null;
            bool busy = show != null && show.busy;
            if (busy && !showing[s])
                ++luckyShows;
            showing[s] = busy;
        }
    }

    void CoinIn(FishGameManager manager, Player player, int count)
    {
        var driver = manager.GetComponent(typeof(DaskUsbHid_DazuRido)) as DaskUsbHid_DazuRido;
        if (driver == null || driver.CoinInHandler == null)
            return;
        GameDataStore store = manager.GetDataStore();
        long before = store.Coins[player.seatIndex].Value;
        driver.CoinInHandler(count, player.cabinetSeat);
        long credit = (long)count * store.CoinRatio.Value;
        if (store.Coins[player.seatIndex].Value - before == credit)
            coinIns[player.seatIndex] += credit;
        if (checks >= 300 && Option("VORTA_SOAK_KILL_AFTER_COIN_IN") != null)
        {
            File.AppendAllText(KillName, "killed after a coin-in of " + credit + " to seat " + player.seatIndex + " in frame " + frame + "\n");
            SendSignal(ProcessId(), kSigKill);
        }
    }

    void LateUpdate()
    {
        if (!started || failed)
            return;
        FishGameManager manager = FishGameManager.Instance;
        GameDataStore store = manager.GetDataStore();
        Player[] players = manager.Players;
        for (int s = 0; s < players.Length; ++s)
        {
            long coins = store.Coins[s].Value;
            long second = store.SecondCounter[s].Value;
            // Kills pay the coins in modes 0 and 1, the second value in modes 2 and 3.
            long credited = killed[s] + catches[s] + bonuses[s] - refused[s];
            long paidToCoins = PaysCoins() ? credited : 0;
            long paidToSecond = PaysCoins() ? 0 : credited;
            if (coins < 0)
                Fail("seat " + s + " holds " + coins + " coins");
            if (coins != start[s] + changes[s])
                Fail("seat " + s + " holds " + coins + ", its start and told changes " + (start[s] + changes[s]));
            if (charges[s] != fired[s])
                Fail("seat " + s + " was charged " + charges[s] + " for shots told at " + fired[s]);
            if (coins != start[s] + coinIns[s] - fired[s] + refunds[s] + paidToCoins)
                Fail("seat " + s + ": " + coins + " against start " + start[s] + " + coin-ins " + coinIns[s] + " - shots " + fired[s] +
                     " + refunds " + refunds[s] + " + kills " + killed[s] + " + catches " + catches[s] + " + bonuses " + bonuses[s] +
                     " - refused " + refused[s]);
            if (second != lastSecond[s] || second != startSecond[s] + paidToSecond)
                Fail("seat " + s + " holds the second value " + second + ", told " + lastSecond[s] + ", from " + startSecond[s] +
                     " and kills " + paidToSecond);
        }
        CheckFishAndBullets(manager);
        if (escrow != null)
            CheckEscrow(manager);
        ++checks;
    }

    // Every seat's coins with what a start pays into them, and its second value, as the commit
    // that begins now stores them; written out before the commit, so that a run killed within it
    // stored either this line or the one before.
    void LogStored()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (log == null || failed || manager == null)
            return;
        GameDataStore store = manager.GetDataStore();
        var line = new StringBuilder().Append(frame);
        for (int s = 0; s < manager.Players.Length; ++s)
            line.Append(' ').Append(store.Coins[s].Value + Owed(store, s)).Append('/').Append(store.SecondCounter[s].Value);
        log.WriteLine(line.ToString());
        log.Flush();
    }

    void CheckFishAndBullets(FishGameManager manager)
    {
        // The started fish are those that told their entry; one made this frame starts later.
        int alive = 0;
        foreach (VortaEngine.Object o in VortaEngine.Object.FindObjectsOfType(typeof(Fish)))
            if (((Fish)o).Alive && entered.Contains((Fish)o))
                ++alive;
        if (alive != manager.FishCount)
            Fail(alive + " fish are alive but the count says " + manager.FishCount);
        var live = new Dictionary<Player, int>();
        foreach (VortaEngine.Object o in VortaEngine.Object.FindObjectsOfType(typeof(Bullet)))
        {
            var bullet = (Bullet)o;
            if (!bullet.gameObject.activeInHierarchy || bullet.exploded || bullet.owner == null)
                continue;
            int n;
            live.TryGetValue(bullet.owner, out n);
            live[bullet.owner] = n + 1;
        }
        foreach (Player player in manager.Players)
        {
            if (player == null || player.gun == null)
                continue;
            int n;
            live.TryGetValue(player, out n);
            if (n != player.gun.InFlight)
                Fail("seat " + player.seatIndex + " counts " + player.gun.InFlight + " bullets in flight, " + n + " fly");
        }
    }

    // An exploded bullet's share has left the escrow with it. It is let go of here, while it can
    // still be found: the pool may destroy it on its return, after which it no longer compares
    // equal to the bullet that was watched.
    void OnExploded(Bullet bullet)
    {
        if (bullet != null)
            flyingShares.Remove(bullet);
    }

    // A bullet's share leaves the escrow when it explodes, which clears the share; one that left
    // play with its share still set (unexploded) keeps it in the escrow until the next start.
    void CheckEscrow(FishGameManager manager)
    {
        GameDataStore store = manager.GetDataStore();
        var flying = new long[lostShares.Length];
        var now = new Dictionary<Bullet, KeyValuePair<int, int>>();
        foreach (VortaEngine.Object o in VortaEngine.Object.FindObjectsOfType(typeof(Bullet)))
        {
            var bullet = (Bullet)o;
            int s = Seat(bullet.owner);
            if (!bullet.gameObject.activeInHierarchy || bullet.exploded || s < 0 || s >= flying.Length || bullet.share == 0)
                continue;
            flying[s] += bullet.share;
            now[bullet] = new KeyValuePair<int, int>(s, bullet.share);
        }
        foreach (KeyValuePair<Bullet, KeyValuePair<int, int>> was in flyingShares)
        {
            if (now.ContainsKey(was.Key))
                continue;
            Bullet left = was.Key;
            if (left == null)
                lostShares[was.Value.Key] += was.Value.Value;
            else if (left.share != 0)
                lostShares[was.Value.Key] += left.share;
        }
        flyingShares = now;
        for (int s = 0; s < flying.Length && s < store.InFlightCost.Length; ++s)
        {
            long held = store.InFlightCost[s].Value;
            if (held < 0)
                Fail("seat " + s + " holds an escrow of " + held);
            else if (held != flying[s] + lostShares[s])
                Fail("seat " + s + " holds an escrow of " + held + " for shares of " + flying[s] + " in flight and " + lostShares[s] +
                     " left unexploded");
        }
    }

    void OnApplicationQuit()
    {
        PersistentDataCoroWriter.Committing -= onCommitting;
        if (log != null)
            log.Close();
        log = null;
        if (started && !failed)
        {
            long shots = 0, kills = 0, ins = 0, caught = 0, paid = 0;
            for (int s = 0; s < fired.Length; ++s)
            {
                shots += fired[s];
                kills += killed[s];
                ins += coinIns[s];
                caught += catches[s];
                paid += bonuses[s];
            }
            Debug.LogMessage("GameProbe: books kept for " + checks + " frames");
            Debug.LogMessage("GameProbe: figures: coin-ins " + ins + ", shots " + shots + ", kills " + kills + ", hunter catches " + caught +
                             ", collection bonuses " + paid + ", fish died " + died.Count);
            // Pooled bullets come back: the counts are of bullet objects seen in such flights.
            Debug.LogMessage("GameProbe: rules: volley bullets " + volleyBullets.Count + ", locked bullets " + lockedBullets.Count + ", lucky shows " +
                             luckyShows + ", multiplier fish died " + multipliedDied);
            if (checks > 3000 && (volleyBullets.Count == 0 || lockedBullets.Count == 0))
                Debug.LogMessage("GameProbe: books broken: the spread-shot or the lock-on launcher fired nothing in " + checks + " frames");
        }
        Debug.LogMessage("GameProbe: done");
    }
}
