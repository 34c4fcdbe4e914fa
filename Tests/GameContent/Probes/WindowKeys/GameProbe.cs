using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;
using VortaEngine;

// Plays the play level in a window with keyboard keys: a coin-in through the inert cabinet's
// coin-in handler at seats 0 and 1, then keys pressed in the player's window through the native
// key hook, which the game's own keyboard map turns into seat keys (J the trigger, D a turn, K the
// bet, O the next seat). Every frame the probe checks what the road of a shot must keep: the live
// fish stay under the generator's cap; a shot is fired only with the trigger held, below the
// bullet cap and after the gun's interval, and costs the bet or the seat's last coins; live
// bullets stay in their bounce rectangle; each seat's coins are its start, plus its coin-ins, less
// its shots, plus its paid kills. Its lines go to the log as "GameProbe: ...", the last one
// "GameProbe: coins A B" with what seats 0 and 1 hold at the end, which a second run, started on
// the same data folder, must report as "GameProbe: stored A B" before it changes anything.
// Without a window (a headless run) the hook pushes nothing and the probe says so.
public class GameProbe : MonoBehaviour
{
    [DllImport("GameKeyHook")]
    static extern int GameKeyHook_Push(int key, int down);

    // SDL key codes of the letters are their lower-case characters.
    const int KeyJ = 'j', KeyK = 'k', KeyD = 'd', KeyO = 'o';

    // The key script, in frames after the manager's set-up: frame, key, down.
    static readonly int[,] Script = {
        { 10, KeyJ, 1 }, { 40, KeyD, 1 }, { 55, KeyD, 0 }, { 130, KeyJ, 0 },
        { 140, KeyK, 1 }, { 141, KeyK, 0 }, { 150, KeyO, 1 }, { 151, KeyO, 0 },
        { 160, KeyJ, 1 }, { 250, KeyJ, 0 },
    };
    const int ReportFrame = 300;
    const int CoinsIn = 10;

    static int loadFrame;
    int frame = -1;
    bool failed, reported, window;
    readonly bool[] triggerHeld = new bool[2];
    long[] start, coinIn, shots, paid;
    int[] shotCount;
    float[] lastShot;
    int betBefore, betAfter;
    float turnBefore, turnAfter;
    int maxFishSeen, bouncedBullets;
    readonly HashSet<Bullet> flownBullets = new HashSet<Bullet>();
    int reusedBullets;
    readonly Dictionary<Bullet, Vector3> lastStep = new Dictionary<Bullet, Vector3>();
    readonly Dictionary<Bullet, Vector3> lastPosition = new Dictionary<Bullet, Vector3>();
    readonly HashSet<Bullet> bounced = new HashSet<Bullet>();
    Fish watched;
    Vector3 watchedFrom;
    float watchedMoved;

    FishGameManager.GunFiredHandler onFired;
    FishGameManager.FishKilledHandler onKilled;

    void Fail(string what)
    {
        if (!failed)
            Debug.LogMessage("GameProbe: broken at frame " + frame + ": " + what);
        failed = true;
    }

    void Update()
    {
        if (Application.loadedLevel == 0)
        {
            if (++loadFrame == 2)
                Application.LoadLevel(1);
            return;
        }
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || FishGameManager.GameState == 0 || manager.Players == null || manager.Players.Length < 2)
            return;
        if (frame < 0)
            Begin(manager);
        ++frame;
        for (int i = 0; i < Script.GetLength(0); ++i)
            if (Script[i, 0] == frame)
                Push(manager, Script[i, 1], Script[i, 2] != 0);
        if (frame == 141)
            betAfter = Bet(manager, 0);
        if (frame == 40)
            turnBefore = TurnOf(manager.Players[0]);
        if (frame == 56)
            turnAfter = TurnOf(manager.Players[0]);
        if (frame == ReportFrame)
            Report(manager);
    }

    void Begin(FishGameManager manager)
    {
        GameDataStore store = manager.GetDataStore();
        start = new long[2];
        coinIn = new long[2];
        shots = new long[2];
        paid = new long[2];
        shotCount = new int[2];
        lastShot = new[] { -1F, -1F };
        var stored = new StringBuilder("GameProbe: stored");
        for (int s = 0; s < 2; ++s)
            stored.Append(' ').Append(store.Coins[s].Value);
        Debug.LogMessage(stored.ToString());
        var driver = manager.GetComponent(typeof(DaskUsbHid_DazuRido)) as DaskUsbHid_DazuRido;
        for (int s = 0; s < 2; ++s)
        {
            start[s] = store.Coins[s].Value;
            coinIn[s] = (long)CoinsIn * store.CoinRatio.Value;
            if (driver != null && driver.CoinInHandler != null)
                driver.CoinInHandler(CoinsIn, s);
            else
                Fail("the manager has no inert cabinet driver to put coins in");
        }
        betBefore = Bet(manager, 0);
        onFired = (player, gun, cost) => OnFired(manager, player, gun, cost);
        onKilled = (player, total, fish, bullet) => { int s = Seat(player); if (s >= 0 && s < 2) paid[s] += total; };
        FishGameManager.GunFired += onFired;
        FishGameManager.FishKilled += onKilled;
        window = GameKeyHook_Push(KeyJ, 0) == 1;
        Debug.LogMessage(window ? "GameProbe: the key hook reaches the window" : "GameProbe: no window, the key hook pushes nothing");
    }

    void OnDestroy()
    {
        FishGameManager.GunFired -= onFired;
        FishGameManager.FishKilled -= onKilled;
    }

    static int Seat(Player player)
    {
        return player != null ? player.seatIndex : -1;
    }

    static int Bet(FishGameManager manager, int seat)
    {
        return manager.GetDataStore().Bet[seat].Value;
    }

    static float TurnOf(Player player)
    {
        Gun gun = player != null ? player.gun : null;
        Transform turning = gun != null ? (gun.turret != null ? gun.turret : gun.transform) : null;
        return turning != null ? turning.eulerAngles.z : 0;
    }

    void Push(FishGameManager manager, int key, bool down)
    {
        if (!window)
            return;
        if (key == KeyJ)
            triggerHeld[manager.KeyboardSeat < 2 ? manager.KeyboardSeat : 0] = down;
        if (GameKeyHook_Push(key, down ? 1 : 0) != 1)
            Fail("the key hook refused the key " + (char)key);
    }

    // Called while the gun charges the shot: the coins are already down by its cost.
    void OnFired(FishGameManager manager, Player player, Gun gun, int cost)
    {
        int s = Seat(player);
        if (s < 0 || s >= 2)
            return;
        GameDataStore store = manager.GetDataStore();
        int before = store.Coins[s].Value + cost;
        int expected = Math.Min(store.Bet[s].Value, before);
        if (cost != expected)
            Fail("seat " + s + " paid " + cost + " for a shot at a bet of " + store.Bet[s].Value + " with " + before + " coins");
        // The key arrives at the next frame's event pump: the held flag may lead by one frame.
        if (!gun.Held && !gun.Rapid)
            Fail("seat " + s + " fired without its trigger held");
        if (gun.InFlight > gun.MaxInFlight + 1)
            Fail("seat " + s + " fired with " + gun.InFlight + " bullets in flight");
        float now = Time.time;
        if (lastShot[s] >= 0 && now - lastShot[s] < gun.BaseInterval * 0.999F)
            Fail("seat " + s + " fired " + (now - lastShot[s]) + " s after its last shot, under its interval of " + gun.BaseInterval);
        lastShot[s] = now;
        shots[s] += cost;
        ++shotCount[s];
    }

    void LateUpdate()
    {
        if (frame < 0)
            return;
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || manager.Players == null)
            return;
        CheckFish(manager);
        CheckBullets(manager);
        GameDataStore store = manager.GetDataStore();
        for (int s = 0; s < 2; ++s)
        {
            long expected = start[s] + coinIn[s] - shots[s] + paid[s];
            if (store.Coins[s].Value != expected)
                Fail("seat " + s + " holds " + store.Coins[s].Value + " coins, its books say " + expected);
            if (store.Coins[s].Value < 0)
                Fail("seat " + s + " holds " + store.Coins[s].Value + " coins");
        }
    }

    void CheckFish(FishGameManager manager)
    {
        int cap = manager.Generator != null ? manager.Generator.maxFish : int.MaxValue;
        if (manager.FishCount > cap)
            Fail(manager.FishCount + " fish swim, the cap is " + cap);
        maxFishSeen = Math.Max(maxFishSeen, manager.FishCount);
        if (watched == null || !watched.Alive)
        {
            watched = (Fish)VortaEngine.Object.FindFirstObjectOfType(typeof(Fish));
            if (watched != null && watched.Alive)
                watchedFrom = watched.transform.position;
            return;
        }
        watchedMoved = Math.Max(watchedMoved, (watched.transform.position - watchedFrom).magnitude);
    }

    void CheckBullets(FishGameManager manager)
    {
        foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(Bullet)))
        {
            var bullet = (Bullet)found;
            if (!bullet.gameObject.activeInHierarchy || bullet.owner == null)
                continue;
            if (!flownBullets.Add(bullet) && !lastPosition.ContainsKey(bullet))
                ++reusedBullets;
            Vector3 p = bullet.transform.position;
            Rect rect = bullet.bounceRect;
            float slack = bullet.speed * Time.deltaTime + 1;
            if (p.x < rect.x - slack || p.x > rect.xMax + slack || p.y < rect.y - slack || p.y > rect.yMax + slack)
                Fail("a bullet of seat " + bullet.owner.seatIndex + " is at " + p + ", out of its rectangle " + rect);
            Vector3 last, step;
            if (lastPosition.TryGetValue(bullet, out last))
            {
                // A bounce puts the bullet back where its frame began, so its step that frame is
                // nothing: the turn shows against the last step that moved it.
                Vector3 now = p - last;
                if (lastStep.TryGetValue(bullet, out step) && (now.x * step.x < 0 || now.y * step.y < 0) && bounced.Add(bullet))
                    ++bouncedBullets;
                if (now.x != 0 || now.y != 0)
                    lastStep[bullet] = now;
            }
            lastPosition[bullet] = p;
        }
        // A bullet that went back to its pool is seen again as a new flight.
        var gone = new List<Bullet>();
        foreach (Bullet b in lastPosition.Keys)
            if (b == null || !b.gameObject.activeInHierarchy)
                gone.Add(b);
        foreach (Bullet b in gone)
        {
            lastPosition.Remove(b);
            lastStep.Remove(b);
            bounced.Remove(b);
        }
    }

    void Report(FishGameManager manager)
    {
        reported = true;
        if (!window)
            return;
        if (maxFishSeen > 0 && watchedMoved > 1)
            Debug.LogMessage("GameProbe: fish swim in under the cap");
        else
            Fail("no fish swam: at most " + maxFishSeen + " fish, one moved " + watchedMoved);
        if (turnAfter != turnBefore)
            Debug.LogMessage("GameProbe: D turned seat 0's gun");
        else
            Fail("D left seat 0's gun at " + turnBefore + " degrees");
        if (betAfter != betBefore)
            Debug.LogMessage("GameProbe: K changed seat 0's bet");
        else
            Fail("K left seat 0's bet at " + betBefore);
        for (int s = 0; s < 2; ++s)
            if (shotCount[s] >= 2)
                Debug.LogMessage("GameProbe: J fired seat " + s + "'s gun");
            else
                Fail("seat " + s + " fired " + shotCount[s] + " shots");
        if (reusedBullets > 0 && bouncedBullets > 0)
            Debug.LogMessage("GameProbe: pooled bullets bounce");
        else
            Fail(reusedBullets + " bullets came back from the pool, " + bouncedBullets + " bounced");
        Debug.LogMessage("GameProbe: " + shotCount[0] + " and " + shotCount[1] + " shots, " + paid[0] + " and " + paid[1] + " coins won so far");
    }

    // Bullets still in flight after the report may yet kill, so the books are kept, and the coins
    // told, up to the quit.
    void OnApplicationQuit()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (!window || !reported || manager == null)
            return;
        GameDataStore store = manager.GetDataStore();
        Debug.LogMessage("GameProbe: coins " + store.Coins[0].Value + " " + store.Coins[1].Value);
        if (!failed)
            Debug.LogMessage("GameProbe: done");
    }
}
