using VortaEngine;

// Takes bullet creation over from the standard launcher for every seat: each shot fires a volley
// of bullets side by side, two at the lowest bet step and one more per step above it. Every
// bullet carries the shot's whole cost as its multiplier and its share of the cost in the
// escrow; the volley's kill-odds modifier multiplies a hit's kill odds by the volley size, so a
// shot's return stays that of one bullet. A seat locked on a live fish is left to the lock-on
// launcher.
public class SpreadShotLauncher : MonoBehaviour
{
    /// The scene's standard launcher: its prefab choice is used and its seats are switched off.
    public BulletLauncher launcher;
    /// Distance between neighbouring bullets of a volley, world units, by the gun's bet level.
    public float[] spacingByBetLevel;
    /// The per-seat animation names of the bullets of guns of levels 0 to 2.
    public string[] normalClipTable;
    /// The same for guns above level 2.
    public string[] powerClipTable;
    /// The visual every bullet of a volley carries.
    public GameObject bulletVisual;

    FishGameManager.GunFiredHandler m_OnGunFired;
    HitProcessor.OddsModifier m_VolleyOdds;
    bool m_TookOver;
    // The scene's launcher once it has taken the shots over.
    static SpreadShotLauncher s_Live;

    /// Whether a spread-shot launcher fires the scene's unlocked shots.
    public static bool TakesShots()
    {
        return s_Live != null;
    }

    void Start()
    {
        if (powerClipTable == null || normalClipTable == null || bulletVisual == null || launcher == null)
        {
            Debug.LogErrorMessage(name + ": " + GameDesignData.SpreadShot.missingText);
            return;
        }
        StartCoroutineFromEnumerator(TakeOver());
    }

    // The standard launcher makes its seat flags at its own start, which may come after this one.
    System.Collections.IEnumerator TakeOver()
    {
        while (launcher != null && launcher.SeatEnabled == null)
            yield return null;
        if (launcher == null)
            yield break;
        for (int i = 0; i < launcher.SeatEnabled.Length; ++i)
            launcher.SeatEnabled[i] = false;
        m_OnGunFired = OnGunFired;
        m_VolleyOdds = VolleyOdds;
        FishGameManager.GunFired += m_OnGunFired;
        HitProcessor.AddOddsModifiers(m_VolleyOdds, null);
        m_TookOver = true;
        s_Live = this;
    }

    // A scene's reload makes another launcher: this one's handler and modifier go with it, and the
    // standard launcher, when it stays, fires again.
    void OnDestroy()
    {
        if (m_OnGunFired != null)
            FishGameManager.GunFired -= m_OnGunFired;
        if (m_VolleyOdds != null)
            HitProcessor.RemoveOddsModifiers(m_VolleyOdds, null);
        m_OnGunFired = null;
        m_VolleyOdds = null;
        if (m_TookOver && launcher != null && launcher.SeatEnabled != null)
            for (int i = 0; i < launcher.SeatEnabled.Length; ++i)
                launcher.SeatEnabled[i] = true;
        m_TookOver = false;
        if (s_Live == this)
            s_Live = null;
    }

    public void OnGunFired(Player player, Gun gun, int cost)
    {
        if (player == null || gun == null || LockOnLauncher.IsSeatLocked(player.seatIndex))
            return;
        Bullet prefab = launcher != null ? launcher.SelectBulletPrefab(gun) : null;
        int level = gun.BetLevelIndex();
        if (prefab == null || spacingByBetLevel == null || level < 0 || level >= spacingByBetLevel.Length)
        {
            Refund(player, cost, level, prefab == null ? GameDesignData.SpreadShot.noPrefabText : GameDesignData.SpreadShot.noSpacingText);
            return;
        }
        int power = gun.IsHighLevel() ? 1 : 0;
        int count = level + 2;
        float spacing = spacingByBetLevel[level];
        Vector3 offset = new Vector3(-(spacing * count) / 2, 0, 0);
        Transform muzzle = gun.Muzzle != null ? gun.Muzzle : gun.transform;
        Transform aim = gun.body != null ? gun.body.transform : gun.transform;
        Quaternion rotation = aim.rotation;
        int held = 0;
        for (int i = 0; i < count; ++i)
        {
            GameObject made = Pool_GameObj.Spawn(prefab.gameObject);
            var bullet = made != null ? (Bullet)made.GetComponent(typeof(Bullet)) : null;
            if (bullet == null)
            {
                if (made != null)
                    Pool_GameObj.Recycle(prefab.gameObject, made);
                Refund(player, cost - held, level, GameDesignData.SpreadShot.noBulletText);
                return;
            }
            bullet.attachmentPrefab = bulletVisual;
            bullet.attachmentAnimations = power == 1 ? powerClipTable : normalClipTable;
            MarkVolley(made, count);
            bullet.transform.position = muzzle.position + rotation * offset;
            offset.x += spacing;
            bullet.multiplier = cost;
            // The shares sum to the cost: the remainder of the division rides on the last bullet.
            bullet.share = cost / count + (i == count - 1 ? cost % count : 0);
            held += bullet.share;
            bullet.Launch(player, null, rotation);
        }
    }

    static void MarkVolley(GameObject bullet, int count)
    {
        var marker = (VolleyMarker)bullet.GetComponent(typeof(VolleyMarker));
        // A prefab without its marker would fire the volley at full odds per bullet.
        if (marker == null)
            marker = (VolleyMarker)bullet.AddComponentOfType(typeof(VolleyMarker));
        marker.count = count;
    }

    static void Refund(Player player, int amount, int level, string reason)
    {
        bool paid = BulletCostEscrow.RefundShot(player, amount);
        Debug.LogErrorMessage("Seat " + player.seatIndex + ": a spread shot at bet index " + level + " made no bullet (" + reason +
                              "); " + amount + (paid ? " coins are paid back." : " coins could not be paid back."));
    }

    /// A bullet of a volley multiplies the kill odds by the volley's size; any other bullet is
    /// left alone.
    public HitProcessor.OperatorOddFix VolleyOdds(Player player, Bullet bullet, Fish evaluated, Fish hit)
    {
        var marker = bullet != null ? (VolleyMarker)bullet.GetComponent(typeof(VolleyMarker)) : null;
        if (marker == null)
            return null;
        return new HitProcessor.OperatorOddFix(0, marker.count);
    }
}
