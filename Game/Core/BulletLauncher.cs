using VortaEngine;

// Turns every paid shot into a flying bullet from the pool, and ends a bullet once its hit is
// resolved. A shot that gets no bullet (no prefab for the gun's level and bet) is paid back, and
// its cost leaves the escrow with the refund.
public class BulletLauncher : MonoBehaviour
{
    /// One per seat, all set at start; a cleared seat gets no bullet from this launcher (its shot
    /// stays charged: another launcher makes the bullet).
    public bool[] SeatEnabled;
    /// Bullet prefabs for guns of level 0..2, by the seat's bet level.
    public Bullet[] LowBullets;
    /// Bullet prefabs for guns above level 2, by the seat's bet level.
    public Bullet[] HighBullets;

    FishGameManager.GunFiredHandler m_OnFire;
    HitProcessor.HitHandler m_OnHitResult;

    void Start()
    {
        SeatEnabled = new bool[GameConstants.PlayerCount];
        for (int i = 0; i < SeatEnabled.Length; ++i)
            SeatEnabled[i] = true;
        m_OnFire = OnFire;
        m_OnHitResult = OnHitResult;
        FishGameManager.GunFired += m_OnFire;
        HitProcessor.HitResult += m_OnHitResult;
    }

    void OnDestroy()
    {
        if (m_OnFire != null)
            FishGameManager.GunFired -= m_OnFire;
        if (m_OnHitResult != null)
            HitProcessor.HitResult -= m_OnHitResult;
        m_OnFire = null;
        m_OnHitResult = null;
    }

    public void OnFire(Player player, Gun gun, int cost)
    {
        if (player == null || gun == null)
            return;
        if (SeatEnabled == null || player.seatIndex < 0 || player.seatIndex >= SeatEnabled.Length)
        {
            Debug.LogErrorMessage("The bullet launcher has no seat " + player.seatIndex + "; the shot makes no bullet.");
            return;
        }
        if (!SeatEnabled[player.seatIndex])
            return;
        Bullet prefab = SelectBulletPrefab(gun);
        if (prefab == null)
        {
            Refund(player, gun, cost, "there is no bullet prefab");
            return;
        }
        GameObject made = Pool_GameObj.Spawn(prefab.gameObject);
        var bullet = made != null ? (Bullet)made.GetComponent(typeof(Bullet)) : null;
        bool launched = false;
        try
        {
            if (bullet != null)
            {
                Transform muzzle = gun.Muzzle != null ? gun.Muzzle : gun.transform;
                bullet.transform.position = muzzle.position;
                bullet.multiplier = cost;
                bullet.share = cost;
                Transform aim = gun.body != null ? gun.body.transform : gun.transform;
                bullet.Launch(player, null, aim.rotation);
                launched = true;
            }
        }
        finally
        {
            if (!launched)
            {
                // Taken but not flying: it goes back to its pool, and the shot is paid back.
                if (made != null)
                    Pool_GameObj.Recycle(prefab.gameObject, made);
                Refund(player, gun, cost, "its bullet could not be launched");
            }
        }
    }

    static void Refund(Player player, Gun gun, int cost, string reason)
    {
        bool paid = BulletCostEscrow.RefundShot(player, cost);
        Debug.LogErrorMessage("Seat " + player.seatIndex + ": a shot of gun level " + gun.Level + " at bet index " + gun.BetLevelIndex() +
                              " made no bullet (" + reason + "); its cost of " + cost + (paid ? " is paid back." : " could not be paid back."));
    }

    /// A resolved hit ends the bullet, unless the fish's odds summed to 0: then it flies on.
    public void OnHitResult(bool zeroOdds, Player player, Bullet bullet, Fish fish)
    {
        if (!zeroOdds && bullet != null)
            bullet.Explode();
    }

    /// The prefab for the gun: the high or low array by the gun's level, at the seat's bet level;
    /// none when the array has no such entry.
    public Bullet SelectBulletPrefab(Gun gun)
    {
        Bullet[] prefabs = gun.IsHighLevel() ? HighBullets : LowBullets;
        int index = gun.BetLevelIndex();
        if (prefabs == null || index < 0 || index >= prefabs.Length)
            return null;
        return prefabs[index];
    }
}
