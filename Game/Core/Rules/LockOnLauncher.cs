using System.Collections;
using VortaEngine;

// Lets a seat lock its gun on one fish while its lock key is held: the seat's target lock picks
// the fish, the gun turns toward it every frame (never more than half the swing range from its
// rest), and each of the seat's shots is one bullet aimed at the fish and homing on it. Exactly
// one launcher fires each shot: while a seat is locked the standard launcher's flag for it is
// off (its earlier value is restored at the unlock) and the spread launcher leaves the seat
// alone while the target lives; a locked seat whose target is gone fires as if unlocked (the
// spread launcher's volley, or one straight bullet from here). A shot that gets no bullet is
// paid back.
public class LockOnLauncher : MonoBehaviour
{
    /// The standard launcher; found in the scene at start when not set.
    public BulletLauncher launcher;
    /// Per seat: the player's target lock, taken when the game's setup is done.
    public TargetLock[] selectors;
    /// Per seat: the locked fish, or none.
    public Fish[] targets;
    /// The game manager.
    public FishGameManager manager;
    /// Degrees the gun may swing in all, half to either side of its rest.
    public float swingRange = 180;

    // Per seat: the standard launcher's flag as it was before the seat locked, and the seat's
    // one aiming routine.
    bool[] m_SavedFlags;
    bool[] m_Aiming;
    int[] m_AimGeneration;
    static LockOnLauncher s_Live;

    FishGameManager.SeatKeyHandler m_OnInputKey;
    FishGameManager.PlayerGunHandler m_OnGunReplaced;
    FishGameManager.GunFiredHandler m_OnGunFired;
    HitProcessor.HitHandler m_OnHitResult;
    FishGameManager.NoArgumentHandler m_OnSetupDone;
    TargetLock.FishHandler m_OnTargetChosen;
    TargetLock.PlayerHandler m_OnTargetLost;

    void Start()
    {
        if (launcher == null)
            launcher = (BulletLauncher)Object.FindFirstObjectOfType(typeof(BulletLauncher));
        manager = FishGameManager.Instance;
        m_OnInputKey = OnInputKey;
        m_OnGunReplaced = OnGunReplaced;
        m_OnGunFired = OnGunFired;
        m_OnHitResult = OnHitResult;
        m_OnSetupDone = OnSetupDone;
        m_OnTargetChosen = OnTargetChosen;
        m_OnTargetLost = OnTargetLost;
        FishGameManager.SeatKey += m_OnInputKey;
        FishGameManager.PlayerNotice += m_OnGunReplaced;
        FishGameManager.GunFired += m_OnGunFired;
        HitProcessor.HitResult += m_OnHitResult;
        FishGameManager.SetupDone += m_OnSetupDone;
        selectors = new TargetLock[GameConstants.SeatCapacity];
        targets = new Fish[GameConstants.SeatCapacity];
        m_SavedFlags = new bool[GameConstants.SeatCapacity];
        m_Aiming = new bool[GameConstants.SeatCapacity];
        m_AimGeneration = new int[GameConstants.SeatCapacity];
        s_Live = this;
    }

    void OnDestroy()
    {
        if (m_OnInputKey != null)
        {
            FishGameManager.SeatKey -= m_OnInputKey;
            FishGameManager.PlayerNotice -= m_OnGunReplaced;
            FishGameManager.GunFired -= m_OnGunFired;
            HitProcessor.HitResult -= m_OnHitResult;
            FishGameManager.SetupDone -= m_OnSetupDone;
        }
        if (selectors != null)
            foreach (TargetLock selector in selectors)
                Leave(selector);
        m_OnInputKey = null;
        if (s_Live == this)
            s_Live = null;
    }

    void Leave(TargetLock selector)
    {
        if (selector == null)
            return;
        selector.Retargeted -= m_OnTargetChosen;
        selector.Unlocked -= m_OnTargetLost;
    }

    /// Whether the scene's lock-on launcher holds the seat on a live fish: its shots are this
    /// launcher's then.
    public static bool IsSeatLocked(int seat)
    {
        return s_Live != null && s_Live.IsLocked(seat);
    }

    public bool IsLocked(int seat)
    {
        if (targets == null || seat < 0 || seat >= targets.Length)
            return false;
        Fish fish = targets[seat];
        return fish != null && fish.Alive;
    }

    public void OnSetupDone()
    {
        if (manager == null || manager.Players == null || selectors == null)
            return;
        foreach (Player player in manager.Players)
        {
            int seat = SeatOf(player);
            if (seat < 0)
                continue;
            Leave(selectors[seat]);
            selectors[seat] = (TargetLock)player.GetComponent(typeof(TargetLock));
            if (selectors[seat] == null)
                continue;
            selectors[seat].Retargeted += m_OnTargetChosen;
            selectors[seat].Unlocked += m_OnTargetLost;
        }
    }

    int SeatOf(Player player)
    {
        if (player == null || targets == null)
            return -1;
        int seat = player.seatIndex;
        if (seat < 0 || seat >= targets.Length)
        {
            Debug.LogErrorMessage(GameDesignData.LockOn.noSeatText + seat);
            return -1;
        }
        return seat;
    }

    Player PlayerAt(int seat)
    {
        Player[] players = manager != null ? manager.Players : null;
        if (players == null)
            return null;
        foreach (Player player in players)
            if (player != null && player.seatIndex == seat)
                return player;
        return null;
    }

    public void OnInputKey(int seat, int key, bool down)
    {
        if (key != GameDesignData.LockOn.lockKey || selectors == null || seat < 0 || seat >= selectors.Length)
            return;
        Player player = PlayerAt(seat);
        if (player == null)
            return;
        if (down)
        {
            Fish fish = selectors[seat] != null ? selectors[seat].LockNext() : null;
            if (fish != null)
                Lock(player, fish);
        }
        else
        {
            if (selectors[seat] != null)
                selectors[seat].Unlock();
            Unlock(player);
        }
    }

    public void OnTargetChosen(Fish fish, Player player)
    {
        Lock(player, fish);
    }

    public void OnTargetLost(Player player)
    {
        Unlock(player);
    }

    /// Locks the seat on the fish; a seat already locked only takes the new fish.
    public void Lock(Player player, Fish fish)
    {
        int seat = SeatOf(player);
        if (seat < 0 || fish == null)
            return;
        bool wasLocked = targets[seat] != null;
        targets[seat] = fish;
        if (!wasLocked && launcher != null && launcher.SeatEnabled != null && seat < launcher.SeatEnabled.Length)
        {
            m_SavedFlags[seat] = launcher.SeatEnabled[seat];
            launcher.SeatEnabled[seat] = false;
        }
        if (!m_Aiming[seat])
            StartCoroutineFromEnumerator(AimAtTarget(player));
    }

    /// Returns the seat to its firing before the lock.
    public void Unlock(Player player)
    {
        int seat = SeatOf(player);
        if (seat < 0 || targets[seat] == null)
            return;
        targets[seat] = null;
        if (launcher != null && launcher.SeatEnabled != null && seat < launcher.SeatEnabled.Length)
            launcher.SeatEnabled[seat] = m_SavedFlags[seat];
    }

    /// A new gun object has a new turning transform: the seat's aiming starts again with it.
    public void OnGunReplaced(Player player, Gun gun)
    {
        int seat = SeatOf(player);
        if (seat >= 0 && targets[seat] != null)
            StartCoroutineFromEnumerator(AimAtTarget(player));
    }

    public void OnGunFired(Player player, Gun gun, int cost)
    {
        int seat = SeatOf(player);
        if (seat < 0 || gun == null || targets[seat] == null)
            return;
        Fish target = targets[seat];
        bool alive = target != null && target.Alive;
        // A seat whose target is gone fires unlocked: the spread launcher's volley when it has
        // taken the shots over, else one straight bullet from here.
        if (!alive && SpreadShotLauncher.TakesShots())
            return;
        Bullet prefab = launcher != null ? launcher.SelectBulletPrefab(gun) : null;
        GameObject made = prefab != null ? Pool_GameObj.Spawn(prefab.gameObject) : null;
        var bullet = made != null ? (Bullet)made.GetComponent(typeof(Bullet)) : null;
        if (bullet == null)
        {
            if (made != null)
                Pool_GameObj.Recycle(prefab.gameObject, made);
            bool paid = BulletCostEscrow.RefundShot(player, cost);
            Debug.LogErrorMessage("Seat " + seat + ": " + GameDesignData.LockOn.noBulletText + cost +
                                  (paid ? GameDesignData.LockOn.paidBackText : GameDesignData.LockOn.notPaidBackText));
            return;
        }
        Transform muzzle = gun.Muzzle != null ? gun.Muzzle : gun.transform;
        bullet.transform.position = muzzle.position;
        bullet.multiplier = cost;
        bullet.share = cost;
        if (alive)
        {
            Transform turning = Turning(gun);
            Vector3 direction = target.transform.position - turning.position;
            direction.z = 0;
            bullet.Launch(player, target, Quaternion.FromToRotation(Vector3.axisY, direction));
        }
        else
        {
            Transform aim = gun.body != null ? gun.body.transform : gun.transform;
            bullet.Launch(player, null, aim.rotation);
        }
    }

    static Transform Turning(Gun gun)
    {
        return gun.turret != null ? gun.turret : gun.transform;
    }

    /// A locked bullet whose hit had odds of 0 flies on free, so that it can hit other fish.
    public void OnHitResult(bool zeroOdds, Player player, Bullet bullet, Fish fish)
    {
        if (zeroOdds && bullet != null && bullet.locked)
            bullet.locked = false;
    }

    /// Turns the seat's gun toward its target every frame, at most half the swing range from its
    /// rest; ends when the seat is unlocked, its target (or a new one) is gone, or a newer aiming
    /// routine takes the seat over.
    public IEnumerator AimAtTarget(Player player)
    {
        int seat = SeatOf(player);
        if (seat < 0)
            yield break;
        int mine = ++m_AimGeneration[seat];
        m_Aiming[seat] = true;
        var aim = new AimState();
        while (m_AimGeneration[seat] == mine && AimStep(player, seat, aim))
            yield return null;
        if (m_AimGeneration[seat] == mine)
            m_Aiming[seat] = false;
    }

    sealed class AimState
    {
        public Fish held;
        public OffsetPoint point;
        public Transform heldTransform;
    }

    // One frame of the aiming; false when the aiming ends.
    bool AimStep(Player player, int seat, AimState aim)
    {
        Fish fish = targets[seat];
        if (fish == null || (aim.held != null && aim.heldTransform == null))
            return false;
        if (aim.held == null || fish.Id != aim.held.Id)
        {
            if (!fish.Alive)
                return false;
            aim.held = fish;
            aim.point = (OffsetPoint)fish.GetComponent(typeof(OffsetPoint));
            aim.heldTransform = fish.transform;
        }
        Gun gun = player != null ? player.gun : null;
        if (gun == null)
            return false;
        float half = swingRange * 0.5F;
        Transform turning = Turning(gun);
        Vector3 at = aim.point != null ? aim.point.WorldPoint() : aim.heldTransform.position;
        Vector3 d = at - turning.position;
        d.z = 0;
        Quaternion wanted = Quaternion.FromToRotation(Vector3.axisY, d);
        turning.rotation = Quaternion.Slerp(turning.rotation, wanted, 10 * Time.deltaTime);
        float e = turning.localEulerAngles.z;
        if (half < e && e < 360 - half)
            turning.RotateXYZSelf(0, 0, e < 180 ? -(e - half) : 360 - half - e);
        return true;
    }
}
