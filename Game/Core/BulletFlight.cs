using VortaEngine;

// The state of one shot in flight: what it shows, whom it belongs to, how it moves and the
// rectangle it bounces in. The settings block (speed to the bounce rectangle) is copied from the
// prefab's bullet at every spawn; the flight itself is in Bullet's other files.
public partial class Bullet : MonoBehaviour
{
    /// Shows the multiplier.
    public qirnLabelMesh valueLabel;
    /// Pooled attachment (a trail or a glow) the bullet carries; none for a bare bullet.
    public GameObject attachmentPrefab;
    /// Clip names of the attachment's animator, picked by the owner's seat index.
    public string[] attachmentAnimations;
    /// The player who fired; set by Launch.
    public Player owner;
    /// Fish the bullet is locked on; none for a free shot.
    public Fish lockTarget;
    /// The bullet's transform, cached by Awake.
    public Transform cachedTransform;
    /// The attachment instance while attached; it goes back to its pool with the bullet.
    public GameObject attachment;
    /// World units per second.
    public float speed = 1.0F;
    /// The cost paid for the shot: shown on the label and multiplying the reward.
    public int multiplier = 1;
    /// Radius of the hit processor's area hits, world units.
    public float hitRadius = 0.175F;
    /// Copied with the settings; read by nothing of the bullet's own.
    public float prefabValue = 0.5F;
    /// Area the bullet stays in, world units.
    public Rect bounceRect;
    /// Steering toward the lock target.
    public bool locked;
    /// Position at the start of the current frame.
    public Vector3 previousPosition;
    /// Set once the bullet has exploded; cleared by every spawn.
    public bool exploded;
    /// Homing turns gradually (set) or snaps (clear); not copied from the prefab.
    public bool smoothSteering = true;

    GameObject poolKey;

    /// Far along the view axis: where the hit processor's casts start.
    public static readonly Vector3 FarOffset = new Vector3(0, 0, 1) * 3000;
}
