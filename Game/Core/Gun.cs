using System;
using System.Runtime.CompilerServices;
using VortaEngine;

// A seat's gun: every frame it turns the held trigger into a paid shot (trigger, bullet cap,
// interval, the seat's coins) and tells the fire event, whose launcher makes the bullet. It also
// shows and steps the seat's bet, turns while a turn key is held and switches to a rapid interval
// after a quick double press. Its coroutines are in Gun.Coroutines.cs.
public partial class Gun : MonoBehaviour
{
    /// The part whose rotation bullets take; the recoil moves it.
    public Component body;
    /// The transform the turn routine turns.
    public Transform turret;
    /// Shows the seat's bet.
    public qirnLabelMesh BetLabel;
    /// Where bullets appear.
    public Transform Muzzle;
    /// The fire effect copies its local scale, position and rotation.
    public Transform Barrel;
    /// Instantiated at every shot, under the owner.
    public GameObject FireEffectPrefab;
    /// Offset of the body along its up axis over a recoil, sampled over 0..1.
    public AnimationCurve recoilCurve;
    /// Played at every shot when set.
    public AudioClip FireSound;
    /// The seat's player, set by Start.
    public Player Owner;
    /// Degrees per second.
    public float turnSpeed = 100;
    /// Degrees; the gun turns at most half of it to either side.
    public float turnRange = 180;
    /// Seconds between shots.
    public float BaseInterval = 0.5F;
    /// 1, or 1 / RapidDivisor in rapid mode.
    public float IntervalFactor = 1.0F;
    /// Bullet cap: a shot leaves while InFlight is not above it, so one more can be in flight.
    public int MaxInFlight = 15;
    /// 0..5; levels above 2 are the high levels.
    public int Level;
    /// Bullets of this gun in flight: a launch adds one, a bullet's return to the pool takes one.
    public int InFlight;
    /// The gun may fire.
    public bool Enabled = true;
    /// While clear the turn routine holds the gun still.
    public bool canTurn = true;
    /// Authored; copied with the settings.
    public int extraValue = 1;
    /// 0 still, 1 or 2 turning one way or the other.
    public int TurnState;
    /// Interval in force, seconds; recomputed after each shot.
    public float CurrentInterval;
    /// Engine time of the last shot, seconds.
    public float LastShotTime;
    /// Trigger held.
    public bool Held;
    /// Rapid mode by double press allowed.
    public bool DoubleTapEnabled;
    public float RapidDivisor = 1.5F;
    /// Presses counted within the tap window.
    public int TapCount;
    /// Engine time of the last press, seconds.
    public float LastPressTime;
    /// Rapid mode on.
    public bool Rapid;
    /// Set while the recoil runs; a shot meanwhile starts no second recoil.
    public bool Recoiling;
    /// Played once when the seat takes this gun; may be null.
    public AudioClip changeSound;

    /// Seconds within which a second press counts as a double press.
    public static float TapWindow = 0.3F;
    public static int TapsForRapid = 2;
    /// Seconds rapid mode lasts after the last double press.
    public static float RapidDuration = 1.5F;

    /// Level of a power (0..2) and tier (0..1): power + 3 x tier; any other input gives 0.
    public static int LevelOf(int power, int tier)
    {
        if (power < 0 || power > 2 || tier < 0 || tier > 1)
            return 0;
        return power + 3 * tier;
    }

    /// Levels above 2 are the high levels.
    public bool IsHighLevel()
    {
        return Level > 2;
    }

    GameDataStore Store()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.GetDataStore() : null;
    }

    /// The owner's stored bet.
    int StoredBet(GameDataStore store)
    {
        return store.Bet[Owner.seatIndex].Value;
    }

    void Start()
    {
        Transform parent = transform.parent;
        Owner = parent != null ? (Player)parent.gameObject.GetComponent(typeof(Player)) : null;
        GameDataStore store = Store();
        if (Owner != null && store != null)
            ShowBet(StoredBet(store));
        if (TurnState != 0)
            StartCoroutine(kTurnRoutineName, TurnState == 1);
        if (Rapid)
            StartCoroutineByName(kRapidTimerName);
    }

    // Never inlined, so that the engine calls this short per-frame body directly, as it does
    // longer ones, with its frame kept for exceptions.
    [MethodImpl(MethodImplOptions.NoInlining)]
    void Update()
    {
        TryFire();
    }

    /// The fire test: trigger or rapid mode, the bullet cap, the gun's switch and the interval;
    /// then the shot costs the bet, or the seat's last coins when they are fewer, and is told to
    /// the fire event. The interval starts before the event, so a failing handler cannot charge
    /// the seat again on the next frame.
    public void TryFire()
    {
        if (!Rapid && !Held)
            return;
        if (InFlight > MaxInFlight || !Enabled)
            return;
        float now = Time.time;
        if (now - LastShotTime < CurrentInterval)
            return;
        int cost = ChargeShot();
        if (cost < 1)
            return;
        CurrentInterval = BaseInterval * IntervalFactor;
        LastShotTime = now;
        ShowShot();
        if (FishGameManager.GunFired != null)
            FishGameManager.GunFired(Owner, this, cost);
    }

    // Charges a shot to the owner: the bet, or the seat's last coins when they are fewer.
    // Answers the cost, or 0 when nothing was charged.
    int ChargeShot()
    {
        GameDataStore store = Store();
        if (Owner == null || store == null)
            return 0;
        int coins = store.Coins[Owner.seatIndex].Value;
        if (coins <= 0)
            return 0;
        int cost = Math.Min(coins, StoredBet(store));
        if (cost < 1)
        {
            // A bet below 1 would give free shots, or add coins.
            if (cost != m_RefusedCost)
                Debug.LogErrorMessage("Seat " + Owner.seatIndex + ": a shot costing " + cost + " is not fired; the bet must be 1 or more.");
            m_RefusedCost = cost;
            return 0;
        }
        m_RefusedCost = 1;
        return Owner.ChangeCoins(-cost) ? cost : 0;
    }

    // Last refused cost, logged once until a shot goes out again; 1 while none was refused.
    int m_RefusedCost = 1;

    // The recoil, the fire effect at the barrel and the fire sound of a paid shot.
    void ShowShot()
    {
        if (!Recoiling)
            StartCoroutineFromEnumerator(RecoilRoutine());
        if (FireEffectPrefab != null && Barrel != null)
        {
            var effect = (GameObject)VortaEngine.Object.Instantiate(FireEffectPrefab);
            effect.transform.parent = Owner.transform;
            effect.transform.localScale = Barrel.localScale;
            effect.transform.position = Barrel.position;
            effect.transform.rotation = Barrel.rotation;
        }
        FishGameManager manager = FishGameManager.Instance;
        if (FireSound != null && manager != null && manager.Sound != null)
            manager.Sound.PlayOneShot(FireSound);
    }

    /// Holds the trigger; with the double press allowed, a second press within the tap window
    /// switches rapid mode on. A press outside the window is the first of a new count.
    public void PressTrigger()
    {
        Held = true;
        if (!DoubleTapEnabled)
            return;
        float now = Time.time;
        if (now - LastPressTime < TapWindow)
        {
            TapCount += 1;
            if (TapCount >= TapsForRapid)
            {
                Rapid = true;
                IntervalFactor = 1 / RapidDivisor;
                StopCoroutine(kRapidTimerName);
                StartCoroutineByName(kRapidTimerName);
            }
        }
        else
            TapCount = 1;
        LastPressTime = now;
    }

    public void ReleaseTrigger()
    {
        Held = false;
        TapCount = 0;
        Rapid = false;
        IntervalFactor = 1.0F;
        StopCoroutine(kRapidTimerName);
    }

    /// Clears the held trigger only; rapid mode goes on.
    public void ClearHeld()
    {
        Held = false;
    }

    /// Raises the seat's bet one step; past the largest bet it starts again at the initial bet.
    public void BetUp()
    {
        GameDataStore store = Store();
        if (Owner == null || store == null)
            return;
        long bet = (long)StoredBet(store) + store.BetStep.Value;
        if (bet > store.MaxBet.Value)
            bet = store.GetInitialBet();
        StoreBet(store, (int)bet);
    }

    /// Shows the bet, stores it as the seat's bet and plays the bet sound.
    public void SetLevelDisplay(int bet)
    {
        GameDataStore store = Store();
        if (Owner == null || store == null)
            return;
        StoreBet(store, bet);
    }

    void StoreBet(GameDataStore store, int bet)
    {
        ShowBet(bet);
        store.Bet[Owner.seatIndex].SetDeferred(bet);
        FishGameManager manager = FishGameManager.Instance;
        if (manager != null && manager.Sound != null && manager.Sound.betClip != null)
            manager.Sound.PlayOneShot(manager.Sound.betClip);
    }

    void ShowBet(int bet)
    {
        if (BetLabel == null)
            return;
        BetLabel.text = bet.ToString();
        BetLabel.DoCommit();
    }

    public void StartTurning(bool direction)
    {
        if (TurnState == 1 || TurnState == 2)
            return;
        TurnState = direction ? 1 : 2;
        StartCoroutine(kTurnRoutineName, direction);
    }

    public void StopTurning()
    {
        StopCoroutine(kTurnRoutineName);
        TurnState = 0;
    }

    /// Carries the gun's state over to the gun that replaces it; the level, the authored int,
    /// the last press time and the recoil stay the other gun's own.
    public void CopySettingsTo(Gun other)
    {
        other.turnSpeed = turnSpeed;
        other.turnRange = turnRange;
        other.BaseInterval = BaseInterval;
        other.MaxInFlight = MaxInFlight;
        other.InFlight = InFlight;
        other.Enabled = Enabled;
        other.canTurn = canTurn;
        other.TurnState = TurnState;
        other.CurrentInterval = CurrentInterval;
        other.LastShotTime = LastShotTime;
        other.Held = Held;
        other.Owner = Owner;
        other.DoubleTapEnabled = DoubleTapEnabled;
        other.TapCount = TapCount;
        other.Rapid = Rapid;
        other.IntervalFactor = IntervalFactor;
        other.RapidDivisor = RapidDivisor;
    }

    /// The index of the seat's stored bet among the bet steps.
    public int BetLevelIndex()
    {
        GameDataStore store = Store();
        return Owner != null && store != null ? StepIndexOf(StoredBet(store)) : 0;
    }

    /// The index of the first bet step not below the bet; the steps' count when every step is.
    public static int StepIndexOf(int bet)
    {
        FishGameManager manager = FishGameManager.Instance;
        int[] steps = manager != null ? manager.BetSteps : null;
        if (steps == null)
            return 0;
        for (int i = 0; i < steps.Length; ++i)
            if (steps[i] >= bet)
                return i;
        return steps.Length;
    }
}
