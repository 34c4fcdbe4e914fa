using VortaEngine;

// The seat's state: its gun, the prefabs its guns come from, its numbers on the store and on the
// cabinet, the bounce rectangle of its bullets and the flags of its held keys.
public partial class Player : MonoBehaviour
{
    /// The seat's current gun, a child of the seat; made by Start, replaced whole by SwitchGun.
    public Gun gun;
    /// The six gun prefabs: levels 0-2 of the plain variant, then levels 0-2 of the power variant.
    public Gun[] gunPrefabs;
    /// Seat decoration, placed by the seat spawner.
    public Component decoration;
    /// Played under a new gun; may be null.
    public ParticleSystem gunChangeEffect;
    /// The payout and payout-fault displays.
    public GameObject[] payOutPrefabs;
    /// The seat's sprite; its collection supplies the seat-colour sprites.
    public qirnBaseSprite seatSprite;
    /// Held state of the two turn keys; made by Awake.
    public bool[] turnKeys;
    /// The payout or fault display shown beside the seat, or null.
    public GameObject payOutDisplay;
    /// Index of the seat in the store's per-seat arrays.
    public int seatIndex;
    /// Number of this seat on the cabinet I/O.
    public int cabinetSeat;
    /// The screen rectangle holding the seat: the bounce area of its bullets, world units.
    public Rect seatRect;
    /// The bet-up repeat runs only while it is set.
    public bool betRepeatAllowed = true;
    /// Coin floor that ChangeCoins keeps; above 0 only while a coin payout reserves coins.
    public uint minimumCoins;
    /// A held coin-in key has already credited its large step.
    public bool coinInHeld;
    /// A held payout key has already paid out everything.
    public bool payOutHeld;
    /// A payout through the cabinet I/O is in progress.
    public bool payOutBusy;
}
