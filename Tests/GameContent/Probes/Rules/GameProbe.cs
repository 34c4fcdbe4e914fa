using System.Collections.Generic;
using VortaEngine;

// The money rules placed in the play level, driven through seat keys in the real player: seat 0
// fires a spread volley at the lowest bet step, and the level's odds rules decide a volley bullet's
// hit on the multiplier fish and on an ordinary one; seat 1 locks a fish with its lock key and fires
// one homing bullet (and its new gun turns toward the fish), then, its fish gone, the volley again; seat 2's lucky bonus lends it the high
// gun after the bounce, the pause and the flight home, and gives back the ordinary gun of the bet it
// has by then 20 s later. Frames are 1/50 s of game time; the rules run one after the other.
public class GameProbe : MonoBehaviour
{
    const int FrameRate = 50;
    const int SpreadSeat = 0, LockSeat = 1, LuckySeat = 2;
    static int frames;

    FishGameManager manager;
    GameDataStore store;
    BulletLauncher standard;
    LockOnLauncher lockOn;
    LuckyBonus lucky;
    FishGameManager.GunFiredHandler onFired;
    int setUpAt = -1;

    // Per seat, the bullets of the seat's last shot and the shot's cost, told by GunFired.
    readonly List<Bullet>[] shot = { null, null, null, null };
    readonly int[] shotCost = new int[4];
    readonly bool[] lockedAtShot = new bool[4];
    // Where each bullet of a shot was placed in the gun's frame, read before its first flight step.
    readonly Dictionary<Bullet, Vector3> placed = new Dictionary<Bullet, Vector3>();
    readonly Vector3[] muzzleAtShot = new Vector3[4];
    readonly Quaternion[] aimAtShot = new Quaternion[4];

    int spreadStep, lockStep, luckyStep;
    Fish lockTarget;
    int lockPressedAt;
    float aimBefore;
    float luckyStart, luckyHigh = -1, flightTime, bounceStartY, bounceTop;
    Transform bouncing;
    bool betChanged;

    void Start()
    {
        Time.captureFramerate = FrameRate;
        if (Application.loadedLevel == 0)
            Application.LoadLevel(1);
    }

    void OnDestroy()
    {
        if (onFired != null)
            FishGameManager.GunFired -= onFired;
    }

    void Update()
    {
        if (Application.loadedLevel != 1)
            return;
        ++frames;
        manager = FishGameManager.Instance;
        if (manager == null || FishGameManager.GameState != 1 || manager.Players == null)
            return;
        if (setUpAt < 0)
        {
            SetUp();
            return;
        }
        if (frames < setUpAt + 5)
            return;
        // One rule after the other, so that the lines come in one order.
        if (spreadStep >= 0)
            StepSpread();
        else if (lockStep >= 0)
            StepLock();
        else if (luckyStep >= 0)
            StepLucky();
        else
        {
            Debug.LogMessage("GameProbe: done");
            Application.Quit();
        }
        if (frames > setUpAt + 5800)
        {
            Debug.LogMessage("GameProbe: unfinished after 5800 frames: spread " + spreadStep + ", lock " + lockStep + ", lucky " + luckyStep);
            Application.Quit();
        }
    }

    void SetUp()
    {
        setUpAt = frames;
        store = manager.GetDataStore();
        for (int s = 0; s < manager.Players.Length; ++s)
        {
            store.Coins[s].SetNow(100000);
            store.Bet[s].SetNow(manager.BetSteps[0]);
            manager.Players[s].SwitchGunLevel(0, 0);
        }
        BulletCostEscrow.FlushMoney();
        standard = (BulletLauncher)Object.FindFirstObjectOfType(typeof(BulletLauncher));
        lockOn = (LockOnLauncher)Object.FindFirstObjectOfType(typeof(LockOnLauncher));
        lucky = (LuckyBonus)Object.FindFirstObjectOfType(typeof(LuckyBonus));
        // Joined after the level's launchers: their bullets are out when this handler runs.
        onFired = OnGunFired;
        FishGameManager.GunFired += onFired;
        ReportRules();
    }

    void ReportRules()
    {
        int off = 0, shows = 0, selectors = 0, seats = manager.Players.Length;
        for (int s = 0; s < seats; ++s)
        {
            if (standard != null && standard.SeatEnabled != null && !standard.SeatEnabled[s])
                ++off;
            if (lucky != null && lucky.shows != null && lucky.shows[s] != null)
                ++shows;
            if (lockOn != null && lockOn.selectors != null && lockOn.selectors[s] != null)
                ++selectors;
        }
        string multiplied = "none";
        foreach (Fish kind in manager.Generator.GetFishPrefabs())
        {
            var multiplier = kind != null ? (FishMultiplier)kind.GetComponent(typeof(FishMultiplier)) : null;
            if (multiplier != null)
                multiplied = GameDesignData.Generation.catalogue[kind.KindIndex].name + " x" + multiplier.multiplier;
        }
        Debug.LogMessage("GameProbe: the spread launcher takes the shots " + SpreadShotLauncher.TakesShots() + ", the standard launcher off at " +
                         off + " of " + seats + " seats, multiplier fish " + multiplied + ", lucky shows " + shows + " of " + seats +
                         ", lock-on selectors " + selectors + " of " + seats);
    }

    void Fire(int seat)
    {
        shot[seat] = null;
        FishGameManager.SeatKey(seat, 4, true);
    }

    void OnGunFired(Player player, Gun gun, int cost)
    {
        int seat = player.seatIndex;
        if (seat > LuckySeat)
            return;
        // One shot per press.
        FishGameManager.SeatKey(seat, 4, false);
        muzzleAtShot[seat] = (gun.Muzzle != null ? gun.Muzzle : gun.transform).position;
        aimAtShot[seat] = (gun.body != null ? gun.body.transform : gun.transform).rotation;
        // The shot's bullets lie on the gun's x axis through the muzzle, not yet moved; a pooled
        // bullet of an earlier shot may be among them again.
        var made = new List<Bullet>();
        foreach (Bullet bullet in Object.FindObjectsOfTypeGeneric<Bullet>())
        {
            if (!bullet.gameObject.activeInHierarchy || bullet.owner != player || bullet.exploded)
                continue;
            Vector3 offset = Quaternion.Inverse(aimAtShot[seat]) * (bullet.transform.position - muzzleAtShot[seat]);
            if (Mathf.Abs(offset.y) > 1e-3F || Mathf.Abs(offset.z) > 1e-3F)
                continue;
            made.Add(bullet);
            placed[bullet] = offset;
        }
        shot[seat] = made;
        shotCost[seat] = cost;
        lockedAtShot[seat] = lockOn != null && lockOn.IsLocked(seat);
    }

    // The volley's bullets: count, multipliers, shares, markers and places along the gun's x axis.
    string Volley(int seat)
    {
        List<Bullet> made = shot[seat];
        int shares = 0, fullCost = 0, marked = 0;
        var places = new List<string>();
        foreach (Bullet bullet in made)
        {
            shares += bullet.share;
            if (bullet.multiplier == shotCost[seat])
                ++fullCost;
            var marker = (VolleyMarker)bullet.GetComponent(typeof(VolleyMarker));
            if (marker != null && marker.count == made.Count)
                ++marked;
            places.Add(placed[bullet].x.ToString("F0"));
        }
        places.Sort((a, b) => float.Parse(a).CompareTo(float.Parse(b)));
        return made.Count + " bullets at " + string.Join(" ", places.ToArray()) + ", " + fullCost + " of multiplier = cost, " +
               marked + " marked " + made.Count + ", shares " + (shares == shotCost[seat] ? "sum to the cost" : shares + " of " + shotCost[seat]);
    }

    void StepSpread()
    {
        switch (spreadStep)
        {
            case 0:
                Fire(SpreadSeat);
                spreadStep = 1;
                break;
            case 1:
                if (shot[SpreadSeat] == null)
                    return;
                Debug.LogMessage("GameProbe: seat 0 at bet level " + manager.Players[SpreadSeat].gun.BetLevelIndex() + " fires " + Volley(SpreadSeat));
                ReportOdds(shot[SpreadSeat][0]);
                spreadStep = -1;
                break;
        }
    }

    // The level's kill-odds and reward rules on a volley bullet's hit of the multiplier fish and of
    // a fish without a multiplier that no other rule counts.
    void ReportOdds(Bullet bullet)
    {
        Player player = manager.Players[SpreadSeat];
        var parts = new List<string>();
        foreach (string name in new[] { "octopus", "snapper" })
            foreach (Fish kind in manager.Generator.GetFishPrefabs())
                if (kind != null && GameDesignData.Generation.catalogue[kind.KindIndex].name == name)
                    parts.Add(name + " of odds " + kind.odds + " at " + HitProcessor.ApplyKillOddsModifiers(player, bullet, kind, kind) +
                              " paying " + HitProcessor.ComputeReward(player, bullet, kind, kind));
        Debug.LogMessage("GameProbe: a volley bullet decides the " + string.Join(", the ", parts.ToArray()));
    }

    void StepLock()
    {
        switch (lockStep)
        {
            case 0:
                RemoveLockableFish();
                FishGameManager.SeatKey(LockSeat, GameDesignData.LockOn.lockKey, true);
                Debug.LogMessage("GameProbe: seat 1's lock key with no lockable fish leaves it locked " + lockOn.IsLocked(LockSeat) +
                                 ", the standard launcher on " + standard.SeatEnabled[LockSeat]);
                FishGameManager.SeatKey(LockSeat, GameDesignData.LockOn.lockKey, false);
                lockStep = 1;
                break;
            case 1:
                // The lock key, pressed again every 20 frames until a lockable fish swims in.
                if (lockOn.IsLocked(LockSeat))
                {
                    lockPressedAt = frames;
                    lockStep = 2;
                }
                else if (frames % 20 == 0)
                {
                    FishGameManager.SeatKey(LockSeat, GameDesignData.LockOn.lockKey, false);
                    FishGameManager.SeatKey(LockSeat, GameDesignData.LockOn.lockKey, true);
                }
                break;
            case 2:
                if (frames < lockPressedAt + 3)
                    return;
                if (!lockOn.IsLocked(LockSeat))
                {
                    lockStep = 1;
                    return;
                }
                lockTarget = lockOn.targets[LockSeat];
                Fire(LockSeat);
                lockStep = 3;
                break;
            case 3:
                if (shot[LockSeat] == null)
                    return;
                List<Bullet> made = shot[LockSeat];
                bool homing = made.Count == 1 && made[0].locked && made[0].lockTarget == lockTarget && made[0].multiplier == shotCost[LockSeat] &&
                              made[0].share == shotCost[LockSeat];
                Debug.LogMessage("GameProbe: locked seat 1 fires " + (homing ? "one bullet homing on its fish, the standard launcher none"
                                                                              : made.Count + " bullets, locked " + lockedAtShot[LockSeat]));
                // A new gun object: the seat's aiming goes on with its turning transform.
                manager.Players[LockSeat].SwitchGunLevel(0, 1);
                aimBefore = AimError();
                lockPressedAt = frames;
                lockStep = 4;
                break;
            case 4:
                if (frames < lockPressedAt + 15)
                    return;
                float after = AimError();
                Debug.LogMessage("GameProbe: seat 1's new gun turns toward its fish " + (lockOn.IsLocked(LockSeat) && after < aimBefore - 1));
                manager.Players[LockSeat].SwitchGunLevel(0, 0);
                // Every lockable fish leaves: the seat's lock has nothing to go on to.
                RemoveLockableFish();
                lockPressedAt = frames;
                lockStep = 5;
                break;
            case 5:
                if (frames < lockPressedAt + 2)
                    return;
                Fire(LockSeat);
                lockStep = 6;
                break;
            case 6:
                if (shot[LockSeat] == null)
                    return;
                Debug.LogMessage("GameProbe: seat 1, its fish gone, fires " + Volley(LockSeat) + ", locked " + lockedAtShot[LockSeat]);
                FishGameManager.SeatKey(LockSeat, GameDesignData.LockOn.lockKey, false);
                Debug.LogMessage("GameProbe: seat 1 released its lock key: locked " + lockOn.IsLocked(LockSeat) + ", the standard launcher on " +
                                 standard.SeatEnabled[LockSeat]);
                lockStep = -1;
                break;
        }
    }

    // Degrees between seat 1's gun's turning axis and the way to its locked fish.
    float AimError()
    {
        Gun gun = manager.Players[LockSeat].gun;
        Fish target = lockOn.targets[LockSeat];
        if (gun == null || target == null)
            return 180;
        Transform turning = gun.turret != null ? gun.turret : gun.transform;
        Vector3 way = TargetLock.TargetPoint(target) - turning.position;
        way.z = 0;
        return Vector3.AngleDegrees(turning.rotation * Vector3.axisY, way);
    }

    void RemoveLockableFish()
    {
        foreach (Fish kind in TargetLock.LockableKinds)
        {
            Dictionary<int, Fish> live = manager.Generator.liveByKind[kind.KindIndex];
            if (live != null)
                foreach (Fish fish in new List<Fish>(live.Values))
                    if (fish != null && fish.Alive)
                        fish.Remove();
        }
    }

    // The bonus objects the seat's show has made, under its player.
    List<Transform> Pickups(Player player)
    {
        var found = new List<Transform>();
        foreach (Transform child in player.GetComponentsInChildrenGeneric<Transform>(false))
            if (child.name.StartsWith("Lucky Bonus Pickup"))
                found.Add(child);
        return found;
    }

    Fish OrdinaryFish()
    {
        foreach (Fish fish in Object.FindObjectsOfTypeGeneric<Fish>())
            if (fish.Alive && fish.kind == GameDesignData.Hits.kindStrings[0] && fish.transform.position.y > -200)
                return fish;
        return null;
    }

    void StepLucky()
    {
        Player player = manager.Players[LuckySeat];
        float now = Time.time;
        switch (luckyStep)
        {
            case 0:
                Fish fish = OrdinaryFish();
                if (fish == null)
                    return;
                // The level's rule, at a chance of 1 for this one kill.
                float chance = lucky.chance;
                lucky.chance = 1;
                lucky.OnFishKilled(player, 0, fish, null);
                lucky.OnFishKilled(player, 0, fish, null);
                lucky.chance = chance;
                luckyStart = now;
                List<Transform> pickups = Pickups(player);
                flightTime = pickups.Count > 0 ? pickups[0].localPosition.magnitude / GameDesignData.LuckyBonus.flySpeed : -1;
                bouncing = pickups.Count > 0 ? pickups[0] : null;
                bounceStartY = bouncing != null ? bouncing.localPosition.y : 0;
                Debug.LogMessage("GameProbe: seat 2's lucky bonus shows " + pickups.Count + " bonus object, busy " + lucky.shows[LuckySeat].busy);
                luckyStep = 1;
                break;
            case 1:
                // The bounce: up the curve and back over its half second.
                if (bouncing != null && now - luckyStart <= GameDesignData.LuckyBonus.bounceTime)
                    bounceTop = Mathf.Max(bounceTop, bouncing.localPosition.y - bounceStartY);
                if (player.gun.IsHighLevel() && luckyHigh < 0)
                    luckyHigh = now - luckyStart;
                // The bet changes while the high gun is lent.
                if (luckyHigh >= 0 && !betChanged && now - luckyStart > luckyHigh + 5)
                {
                    store.Bet[LuckySeat].SetNow(manager.BetSteps[1]);
                    betChanged = true;
                }
                if (luckyHigh < 0 || player.gun.IsHighLevel())
                {
                    if (now - luckyStart > 30)
                    {
                        Debug.LogMessage("GameProbe: seat 2's lucky bonus: high gun at " + luckyHigh + " s, still high after 30 s");
                        luckyStep = -1;
                    }
                    return;
                }
                float back = now - luckyStart;
                float frame = 1.0F / FrameRate;
                bool highOnTime = Mathf.Abs(luckyHigh - (1 + flightTime)) <= 3 * frame;
                bool backOnTime = Mathf.Abs(back - (21 + flightTime)) <= 4 * frame;
                Debug.LogMessage("GameProbe: seat 2's lucky bonus: " + (highOnTime ? "the high gun 1 s plus the flight after the start"
                                                                                 : "the high gun at " + luckyHigh + " s for a flight of " + flightTime) +
                                 ", " + (backOnTime ? "the ordinary gun 21 s plus the flight after it" : "the ordinary gun at " + back + " s") +
                                 ", level " + player.gun.Level + " of the bet's step " + Gun.StepIndexOf(store.Bet[LuckySeat].Value) +
                                 ", busy " + lucky.shows[LuckySeat].busy + ", bonus objects " + Pickups(player).Count);
                float height = GameDesignData.LuckyBonus.bounceHeight;
                Debug.LogMessage("GameProbe: seat 2's bonus object bounced " + (Mathf.Abs(bounceTop - height) <= 0.01F * height
                                                                                   ? "to the curve's top" : "to " + bounceTop + " of " + height));
                luckyStep = -1;
                break;
        }
    }
}
