using VortaEngine;

// Keeps, per seat, the cost of the shots whose bullets are still flying, in the store's
// persistent InFlightCost: a shot adds its cost in the frame it is charged, a bullet's
// explosion takes its share back out, and a shot that gets no bullet takes its cost out with
// its refund. Each change is deferred into the frame's one flush beside the coin change it goes
// with, so a stop between frames finds coins and escrow agreeing. What is left when play starts
// (bullets that were flying when the process ended) is paid back to the seats.
public class BulletCostEscrow : MonoBehaviour
{
    public delegate void RefundHandler(int seat, int amount);

    /// The manager's data store, fetched at start.
    public GameDataStore store;
    /// A seat was paid back the cost of its shots still in flight at the last stop: the seat
    /// index and the coins; raised once the coins are credited.
    public static RefundHandler Refunded;

    // The scene's running escrow, if any: a shot refunded without a bullet takes its cost back
    // out only when an escrow counted it in.
    static BulletCostEscrow s_Live;

    FishGameManager.GunFiredHandler m_OnGunFired;
    FishGameManager.BulletHandler m_OnBulletExploded;
    FishGameManager.NoArgumentHandler m_OnPlayStarted;

    void Start()
    {
        FishGameManager manager = FishGameManager.Instance;
        store = manager != null ? manager.GetDataStore() : null;
        if (store == null)
        {
            Debug.LogErrorMessage(GameDesignData.Refund.noStoreText);
            return;
        }
        m_OnGunFired = OnGunFired;
        m_OnBulletExploded = OnBulletExploded;
        m_OnPlayStarted = RefundPending;
        // First in the fire event's list: a launcher that refunds a shot without a bullet takes
        // its cost back out after it was counted in, so no flush between them finds it negative.
        FishGameManager.GunFired = m_OnGunFired + FishGameManager.GunFired;
        FishGameManager.BulletExploded += m_OnBulletExploded;
        FishGameManager.PlayStarted += m_OnPlayStarted;
        s_Live = this;
    }

    void OnDestroy()
    {
        if (m_OnGunFired != null)
            FishGameManager.GunFired -= m_OnGunFired;
        if (m_OnBulletExploded != null)
            FishGameManager.BulletExploded -= m_OnBulletExploded;
        if (m_OnPlayStarted != null)
            FishGameManager.PlayStarted -= m_OnPlayStarted;
        m_OnGunFired = null;
        m_OnBulletExploded = null;
        m_OnPlayStarted = null;
        if (s_Live == this)
            s_Live = null;
    }

    public void OnGunFired(Player player, Gun gun, int cost)
    {
        if (player != null)
            Adjust(player.seatIndex, cost);
    }

    /// The bullet's share of its shot leaves the escrow as the bullet ends; the share is cleared,
    /// so it is taken out once.
    public void OnBulletExploded(Bullet bullet)
    {
        if (bullet == null || bullet.share == 0)
            return;
        if (bullet.owner == null)
        {
            Debug.LogErrorMessage(GameDesignData.Refund.ownerlessShareText + bullet.share);
            return;
        }
        Adjust(bullet.owner.seatIndex, -bullet.share);
        bullet.share = 0;
    }

    /// Changes the seat's escrow by delta with a deferred write, committed with the frame's other
    /// money changes. The sum is taken in 64 bits; one outside the stored range is refused.
    public bool Adjust(int seat, int delta)
    {
        ScrambledPersistentValue<int, int> pending = Pending(store, seat);
        if (pending == null)
            return false;
        long sum = (long)pending.Value + delta;
        if (sum < int.MinValue || sum > int.MaxValue)
        {
            Debug.LogErrorMessage("Seat " + seat + ": " + GameDesignData.Refund.rangeText + pending.Value + " + " + delta);
            return false;
        }
        pending.SetDeferred((int)sum);
        return true;
    }

    static ScrambledPersistentValue<int, int> Pending(GameDataStore store, int seat)
    {
        if (store == null || store.InFlightCost == null)
            return null;
        if (seat < 0 || seat >= store.InFlightCost.Length)
        {
            Debug.LogErrorMessage(GameDesignData.Refund.noSeatText + seat);
            return null;
        }
        return store.InFlightCost[seat];
    }

    /// Pays back the cost of a charged shot that made no bullet and takes it out of the escrow in
    /// the same step; both are written durably at once. A refund the coins refuse leaves the
    /// cost in the escrow, to be paid back at the next start. Answers whether it was paid.
    public static bool RefundShot(Player player, int cost)
    {
        if (player == null || cost <= 0)
            return false;
        if (!player.ChangeCoins(cost))
            return false;
        if (s_Live != null)
            s_Live.Adjust(player.seatIndex, -cost);
        FlushMoney();
        return true;
    }

    /// Commits every queued write with a full sync, as a coin-in does.
    public static void FlushMoney()
    {
        PersistentDataCoroWriter writer = PersistentDataCoroWriter.Instance;
        if (writer != null)
            writer.FlushAll();
    }

    /// Pays every seat its positive escrow and clears it in the same step; a negative escrow
    /// (never the sum of shares) is logged and reset to 0. A refund the coins refuse is logged
    /// and stays in the escrow.
    public void RefundPending()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || manager.Players == null || store == null)
            return;
        bool changed = false;
        foreach (Player player in manager.Players)
        {
            if (player == null)
                continue;
            int seat = player.seatIndex;
            ScrambledPersistentValue<int, int> pending = Pending(store, seat);
            if (pending == null)
                continue;
            int v = pending.Value;
            if (v < 0)
            {
                Debug.LogErrorMessage("Seat " + seat + ": " + GameDesignData.Refund.negativeText + v);
                pending.SetDeferred(0);
                changed = true;
                continue;
            }
            if (v == 0)
                continue;
            if (!player.ChangeCoins(v))
            {
                Debug.LogErrorMessage("Seat " + seat + ": " + GameDesignData.Refund.refusedText + v);
                continue;
            }
            pending.SetDeferred(0);
            changed = true;
            Debug.LogMessage("Seat " + seat + ": " + GameDesignData.Refund.refundedText + v);
            if (Refunded != null)
                Refunded(seat, v);
        }
        if (changed)
            FlushMoney();
    }
}
