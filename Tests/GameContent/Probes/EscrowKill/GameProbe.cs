using System;
using System.IO;
using System.Text;
using VortaEngine;

// The escrow under kill -9: the play level with every fish at odds 0 (no bullet ever explodes),
// its spread-shot and lock-on launchers taking the shots (a target lock on every seat), and
// random seat keys, the lock key among them, no coin-in. The first run gives every seat the same coins; each run,
// once play has started and the escrow has paid its refunds, appends "ready <seats>" to the
// steps file and holds its fire until the script, having read the store with sqlite3, creates the
// go file; the script then kills it at a random moment.
public class GameProbe : MonoBehaviour
{
    const string StepsName = "escrow-steps.txt";
    const string GoName = "escrow-go";
    // One line per lucky bonus started and per shot of a lent high gun.
    const string LuckyName = "escrow-lucky.txt";
    static int frame;
    bool armed;
    int armedFrame;
    System.Random draws;
    bool[] held;
    // Seats whose lucky bonus has lent no shot of its high gun yet: their triggers stay held.
    static bool[] luckyHeld = new bool[0];
    FishGameManager.GunFiredHandler onFired;
    FishGameManager.FishHandler onSpawned;

    static string Option(string name)
    {
        string value = Environment.GetEnvironmentVariable(name);
        return string.IsNullOrEmpty(value) ? null : value;
    }

    void Awake()
    {
        // Before any fish of the level starts: a hit always sums to odds 0 and lets the bullet fly.
        onSpawned = fish => fish.odds = 0;
        FishGameManager.FishSpawned += onSpawned;
        onFired = (player, gun, cost) => {
            if (gun != null && gun.IsHighLevel())
            {
                File.AppendAllText(LuckyName, "high gun shot " + player.seatIndex + "\n");
                if (player.seatIndex >= 0 && player.seatIndex < luckyHeld.Length)
                    luckyHeld[player.seatIndex] = false;
            }
        };
        FishGameManager.GunFired += onFired;
    }

    void OnDestroy()
    {
        FishGameManager.FishSpawned -= onSpawned;
        FishGameManager.GunFired -= onFired;
    }

    void OnApplicationQuit()
    {
        Debug.LogMessage("GameProbe: done");
    }

    void Update()
    {
        if (Application.loadedLevel == 0)
        {
            if (++frame == 2)
                Application.LoadLevel(1);
            return;
        }
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || FishGameManager.GameState == 0 || manager.Players == null)
            return;
        KeepEveryFishAtOddsZero();
        ++frame;
        if (!armed)
            Arm(manager);
        if (File.Exists(GoName) && frame > armedFrame + 2)
            PlaySeats(manager);
    }

    // Some fish set their odds after they spawn: a growing fish takes the class-wide running odds
    // when it starts, a combo fish the sum of its parts'. Before each physics step and after each
    // frame's updates all of them are back at 0, so that no bullet ever explodes here.
    void FixedUpdate()
    {
        if (Application.loadedLevel != 0)
            KeepEveryFishAtOddsZero();
    }

    void LateUpdate()
    {
        if (Application.loadedLevel != 0)
            KeepEveryFishAtOddsZero();
    }

    static void KeepEveryFishAtOddsZero()
    {
        GrowingFish.CurrentOdds = 0;
        foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(Fish)))
            ((Fish)found).odds = 0;
    }

    void Arm(FishGameManager manager)
    {
        armed = true;
        // The hunter and collection rules raise the odds of fish they count, so that they could be
        // killed: they leave, and no bullet here ever explodes.
        foreach (Type rule in new[] { typeof(HunterFishReward), typeof(FishCollectionBonus) })
            foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(rule))
                VortaEngine.Object.DestroyZeroDelay(found);
        GameDataStore store = manager.GetDataStore();
        string coins = Option("VORTA_ESCROW_COINS");
        if (coins != null)
        {
            for (int s = 0; s < manager.Players.Length; ++s)
                store.Coins[s].SetNow(int.Parse(coins));
            BulletCostEscrow.FlushMoney();
        }
        // The play level's spread-shot and lock-on launchers take the shots.
        if (!SpreadShotLauncher.TakesShots() || VortaEngine.Object.FindFirstObjectOfType(typeof(LockOnLauncher)) == null)
            Debug.LogErrorMessage("GameProbe: the play level lacks its spread-shot or lock-on launcher");
        armedFrame = frame;
        draws = new System.Random(int.Parse(Option("VORTA_ESCROW_SEED") ?? "1"));
        held = new bool[manager.Players.Length];
        luckyHeld = new bool[manager.Players.Length];
        var line = new StringBuilder("ready ").Append(manager.Players.Length);
        for (int s = 0; s < manager.Players.Length; ++s)
            line.Append(' ').Append(store.Coins[s].Value).Append('/').Append(store.InFlightCost[s].Value);
        File.AppendAllText(StepsName, line.ToString() + "\n");
        Debug.LogMessage("GameProbe: " + line);
    }

    void PlaySeats(FishGameManager manager)
    {
        Player[] players = manager.Players;
        for (int s = 0; s < players.Length; ++s)
        {
            if (players[s] == null)
                continue;
            if (luckyHeld[s] && !held[s])
            {
                held[s] = true;
                FishGameManager.SeatKey(s, 4, true);
            }
            else if (!luckyHeld[s] && draws.NextDouble() < 0.05)
            {
                held[s] = !held[s];
                FishGameManager.SeatKey(s, 4, held[s]);
            }
            if (draws.NextDouble() < 0.02)
            {
                FishGameManager.SeatKey(s, 5, true);
                FishGameManager.SeatKey(s, 5, false);
            }
            if (draws.NextDouble() < 0.03)
                FishGameManager.SeatKey(s, 2 + draws.Next(2), draws.NextDouble() < 0.5);
            if (draws.NextDouble() < 0.03)
                FishGameManager.SeatKey(s, GameDesignData.LockOn.lockKey, draws.NextDouble() < 0.6);
            // The lucky bonus comes only after kills, and no fish dies here: it is started as a
            // kill would start it, lending the seat its high gun while bullets fly.
            if (draws.NextDouble() < 0.003)
            {
                var lucky = (LuckyBonusShow)players[s].GetComponent(typeof(LuckyBonusShow));
                if (lucky == null)
                    Debug.LogErrorMessage("GameProbe: seat " + s + " has no lucky-bonus show");
                else if (players[s].gun != null && !players[s].gun.IsHighLevel())
                {
                    lucky.Play(players[s].transform.position + new Vector3(0, 200, 0));
                    File.AppendAllText(LuckyName, "lucky " + s + "\n");
                    // Held until the lent gun fires, so that its shots come whatever the frame rate.
                    luckyHeld[s] = true;
                }
            }
        }
    }
}
