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
}
