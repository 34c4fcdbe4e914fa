using VortaEngine;

// The manager's class-wide events that name a fish or a gun; each is raised only when it has
// subscribers.
public partial class FishGameManager
{
    public delegate void FishDeathHandler(Player player, Bullet bullet, Fish fish);
    public delegate void FishHandler(Fish fish);
    public delegate void FishKilledHandler(Player player, int total, Fish fish, Bullet bullet);
    public delegate void PlayerGunHandler(Player player, Gun gun);
    public delegate void GunFiredHandler(Player player, Gun gun, int cost);

    /// A fish was killed.
    public static FishDeathHandler FishDied;
    /// A fish left play.
    public static FishHandler FishRemoved;
    /// A fish entered play.
    public static FishHandler FishSpawned;
    /// A kill paid a non-zero total: the player, the total, the hit fish, the bullet.
    public static FishKilledHandler FishKilled;
    /// A seat's player took a new gun.
    public static PlayerGunHandler PlayerNotice;
    /// A shot was paid for.
    public static GunFiredHandler GunFired;
}
