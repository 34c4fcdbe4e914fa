using System;
using VortaEngine;

/// The one doorway through which the front end drives the fish game core; always on the local
/// player, the game manager's first seat. Placed once in the game scene: at start it stops the
/// background's own changes, so that only `StartGame` changes it, and joins the hit processor's
/// hit events, which it raises again as its own.
public class GameFacade : MonoBehaviour
{
    public delegate void FishHitHandler(Player player, Bullet bullet, Fish fish);
    public delegate void HitResolvedHandler(bool killed, Player player, Bullet bullet, Fish fish);

    /// Raised for every hit on a live fish whose adjusted odds are not zero.
    public static FishHitHandler FishHit;
    /// Raised at the end of every hit resolution; `killed` when the fish is dead afterwards.
    public static HitResolvedHandler HitResolved;

    /// The first seat's player, looked up again once the cached one was destroyed.
    static Player localPlayer;

    static FishGameManager Manager()
    {
        return FishGameManager.Instance;
    }

    /// The local player; null while the game manager has no seats.
    public static Player GetLocalPlayer()
    {
        if (localPlayer == null)
        {
            FishGameManager manager = Manager();
            if (manager != null && manager.Players != null && manager.Players.Length > 0)
                localPlayer = manager.Players[0];
        }
        return localPlayer;
    }

    /// Changes the local player's coins by a signed amount (the player refuses what would take
    /// them below its floor).
    public static void AddCoins(int amount)
    {
        Player player = GetLocalPlayer();
        if (player != null)
            player.ChangeCoins(amount);
    }

    /// Seat 0's coins from the game data store; 0 while the scene has no game manager.
    public static int GetCoins()
    {
        FishGameManager manager = Manager();
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        return store != null && store.Coins != null && store.Coins.Length > 0 ? store.Coins[0].Value : 0;
    }

    /// The local player's bet; 0 without a local player.
    public static int GetBet()
    {
        Player player = GetLocalPlayer();
        FishGameManager manager = Manager();
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        if (player == null || store == null || store.Bet == null || player.seatIndex < 0 || player.seatIndex >= store.Bet.Length)
            return 0;
        return store.Bet[player.seatIndex].Value;
    }

    /// Sets the local player's bet (the gun's level) and its display; a bet of 0 or less is
    /// ignored.
    public static void ChangeGun(int bet)
    {
        Player player = GetLocalPlayer();
        if (player != null && bet > 0)
            player.ChangeGun(bet);
    }

    public static void PressTrigger()
    {
        Player player = GetLocalPlayer();
        if (player != null && player.gun != null)
            player.gun.PressTrigger();
    }

    public static void ReleaseTrigger()
    {
        Player player = GetLocalPlayer();
        if (player != null && player.gun != null)
            player.gun.ReleaseTrigger();
    }

    /// Turns the local gun's aiming transform in the screen plane so that its up axis points at
    /// the target; the target's z does not matter.
    public static void AimAt(Vector3 target)
    {
        Player player = GetLocalPlayer();
        if (player == null || player.gun == null || player.gun.turret == null)
            return;
        Transform aim = player.gun.turret;
        Vector3 from = aim.position;
        Vector3 toward = new Vector3(target.x, target.y, from.z) - from;
        aim.rotation = Quaternion.LookRotation(new Vector3(0, 0, 1), toward);
    }

    /// Music and sound volume together: 1 when on, else 0.
    public static void SetVolumes(bool on)
    {
        FishGameManager manager = Manager();
        if (manager != null && manager.Sound != null)
            manager.Sound.SetVolumes(on ? 1F : 0F);
    }

    /// One volume, 1 when on, else 0: the music's when `music`, else the sound effects'.
    public static void SetVolumeOnOff(bool on, bool music)
    {
        FishGameManager manager = Manager();
        if (manager != null && manager.Sound != null)
            manager.Sound.SetVolume(music, on ? 1F : 0F);
    }

    /// Sets the game up once and changes the background (a negative index picks one at random).
    public static void StartGame(int backgroundIndex)
    {
        FishGameManager manager = Manager();
        if (manager == null)
            return;
        manager.SetupOnce();
        if (manager.background != null)
            manager.background.Change(backgroundIndex);
    }

    /// Restarts the fish generator, in ordinary play only.
    public static void RestartFishGeneration()
    {
        FishGameManager manager = Manager();
        if (manager != null && FishGameManager.GameState == FishGameManager.StatePlaying && manager.Generator != null)
            FishGameManagerCalls.RestartGeneration(manager.Generator);
    }

    HitProcessor.HitHandler hitResultHandler;
    HitProcessor.HitHandler hitDoneHandler;

    /// Stops the background's own changes and passes the hit processor's hits on as the facade's
    /// own events, for front-end code that does not know the game core.
    void Start()
    {
        FishGameManager manager = Manager();
        if (manager != null && manager.background != null)
            manager.background.changeOnEvent = false;
        hitResultHandler = OnHitResult;
        hitDoneHandler = OnHitDone;
        HitProcessor.HitResult += hitResultHandler;
        HitProcessor.HitDone += hitDoneHandler;
    }

    void OnDestroy()
    {
        HitProcessor.HitResult -= hitResultHandler;
        HitProcessor.HitDone -= hitDoneHandler;
    }

    // A hit whose adjusted odds are 0 is no hit on the fish for the front end.
    void OnHitResult(bool oddsZero, Player player, Bullet bullet, Fish fish)
    {
        FishHitHandler hit = FishHit;
        if (!oddsZero && hit != null)
            hit(player, bullet, fish);
    }

    void OnHitDone(bool killed, Player player, Bullet bullet, Fish fish)
    {
        HitResolvedHandler resolved = HitResolved;
        if (resolved != null)
            resolved(killed, player, bullet, fish);
    }
}
