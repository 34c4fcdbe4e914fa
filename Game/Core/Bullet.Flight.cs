using VortaEngine;

// A shot's flight: a pooled bullet is spawned with its prefab's settings, launched from a gun's
// muzzle, moves straight or homes on a locked fish, bounces in its rectangle and hands the fish
// it touches to the hit processor; exploding returns it to the pool once.
public partial class Bullet : MonoBehaviour, IPoolItem
{
    // Set by Launch, cleared by the return to the pool: only a launched bullet was counted in
    // its owner's bullets in flight, so only it takes one off again.
    bool m_Launched;

    public GameObject PoolKey
    {
        get { return poolKey; }
        set { poolKey = value; }
    }

    void Awake()
    {
        cachedTransform = transform;
    }

    public void OnSpawned(GameObject prefab)
    {
        gameObject.SetActive(true);
        Bullet source = prefab != null ? (Bullet)prefab.GetComponent(typeof(Bullet)) : null;
        if (source != null)
            source.CopySettings(this);
        m_Launched = false;
        share = 0;
        // A single shot until a volley launcher says otherwise.
        var marker = (VolleyMarker)GetComponent(typeof(VolleyMarker));
        if (marker != null)
            marker.count = 1;
    }

    /// Copies the prefab's settings to a spawned instance; smooth steering stays the instance's.
    public void CopySettings(Bullet other)
    {
        other.speed = speed;
        other.multiplier = multiplier;
        other.levelFactor = levelFactor;
        other.hitRadius = hitRadius;
        other.prefabValue = prefabValue;
        other.exploded = exploded;
        other.bounceRect = bounceRect;
    }

    public void OnRecycled()
    {
        gameObject.SetActive(false);
        if (attachment != null)
        {
            attachment.SetActive(false);
            Pool_GameObj.Recycle(attachmentPrefab, attachment);
            attachment = null;
        }
        if (!m_Launched)
            return;
        m_Launched = false;
        // The owner's current gun: a gun change carries the count over to the new gun.
        Gun gun = owner != null ? owner.gun : null;
        if (gun == null)
            return;
        gun.InFlight -= 1;
        if (gun.InFlight < 0)
            Debug.LogErrorMessage(GameDesignData.Bullets.negativeInFlightText + gun.InFlight);
    }

    /// Starts the flight from the bullet's position: toward the target when one is given (turned
    /// by up to 90 degrees either way, then homing), else along the given rotation's up axis.
    public void Launch(Player shooter, Fish target, Quaternion rotation)
    {
        Transform t = cachedTransform != null ? cachedTransform : transform;
        if (target != null)
        {
            lockTarget = target;
            locked = true;
            Vector3 d = target.transform.position - t.position;
            d.z = 0;
            d = d.normalized;
            Vector3 turned = Quaternion.AngleAxis(Random.Range(-90.0F, 90.0F), Vector3.axisZ) * d;
            Vector3 up = turned + (shooter != null ? shooter.transform.worldAxisY : Vector3.zero);
            t.rotation = Quaternion.FromToRotation(Vector3.axisY, up);
        }
        else
        {
            locked = false;
            t.rotation = rotation;
        }
        FishGameManager manager = FishGameManager.Instance;
        Transform container = manager != null ? manager.transform : null;
        if (container != null)
            t.parent = container;
        if (valueLabel != null)
        {
            valueLabel.text = multiplier.ToString();
            valueLabel.DoCommit();
        }
        owner = shooter;
        if (shooter != null && shooter.gun != null)
        {
            shooter.gun.InFlight += 1;
            m_Launched = true;
        }
        bounceRect = BounceRectOf(manager, shooter);
        Attach(shooter);
    }

    static Rect BounceRectOf(FishGameManager manager, Player shooter)
    {
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        if (store != null && store.BulletsCrossScreens.Value && (int)store.Layout.Value >= 17)
            return manager.FishArea;
        return shooter != null ? shooter.seatRect : new Rect(0, 0, 0, 0);
    }

    void Attach(Player shooter)
    {
        if (attachment != null || attachmentPrefab == null)
            return;
        attachment = Pool_GameObj.Spawn(attachmentPrefab);
        if (attachment == null)
            return;
        var animator = (qirnSpriteAnimator)attachment.GetComponent(typeof(qirnSpriteAnimator));
        if (animator != null && attachmentAnimations != null && attachmentAnimations.Length > 0 && shooter != null)
        {
            int seat = shooter.seatIndex % attachmentAnimations.Length;
            animator.Play(attachmentAnimations[seat < 0 ? seat + attachmentAnimations.Length : seat]);
        }
        attachment.SetActive(true);
        Transform at = attachment.transform;
        at.parent = cachedTransform != null ? cachedTransform : transform;
        at.localPosition = Vector3.zero;
        at.localRotation = Quaternion.identity;
    }

    void Update()
    {
        if (exploded)
            return;
        Transform t = cachedTransform != null ? cachedTransform : transform;
        previousPosition = t.position;
        if (locked && lockTarget != null)
            Steer(t);
        // Steering turns the bullet and leaves it where it was.
        t.position = previousPosition + t.worldAxisY * (speed * Time.deltaTime);
        Vector3 p = t.position;
        if (p.y < bounceRect.y || p.y > bounceRect.y + bounceRect.height)
            Bounce(t, new Vector3(1, -1, 1));
        if (p.x < bounceRect.x || p.x > bounceRect.x + bounceRect.width)
            Bounce(t, new Vector3(-1, 1, 1));
    }

    // Turns toward the lock target: at once, or by a spherical step that is faster within one
    // unit of the target.
    void Steer(Transform t)
    {
        Vector3 d = lockTarget.transform.position - t.position;
        d.z = 0;
        if (!smoothSteering)
        {
            t.rotation = Quaternion.FromToRotation(Vector3.axisY, d.normalized);
            return;
        }
        Quaternion goal = Quaternion.FromToRotation(Vector3.axisY, d);
        float k = 1 / d.sqrMagnitude;
        if (k < 1.0F)
            k = 1.0F;
        t.rotation = Quaternion.Slerp(t.rotation, goal, Time.deltaTime * speed * 0.0065100002F * k);
    }

    // Mirrors the heading on one axis, goes back to the frame's start and ends homing for good.
    // The bullet is also turned half round its y axis, which mirrors the x of its up axis; the
    // turn toward the heading is mirrored the same way first, so that the bullet flies on with
    // the bounced heading rather than back out of the rectangle.
    void Bounce(Transform t, Vector3 mirror)
    {
        Vector3 up = t.worldAxisY;
        var heading = new Vector3(up.x * mirror.x, up.y * mirror.y, 0);
        t.rotation = Quaternion.AngleAxis(180, Vector3.axisY) * Quaternion.FromToRotation(Vector3.axisY, new Vector3(-heading.x, heading.y, 0));
        t.position = previousPosition;
        locked = false;
    }

    void OnTriggerEnter(Collider other)
    {
        OnHit(other);
    }

    /// A contact with another collider: a fish is handed to the hit processor, unless the bullet
    /// is locked on another fish that still exists.
    public void OnHit(Collider other)
    {
        if (exploded || other == null)
            return;
        var fish = (Fish)other.gameObject.GetComponent(typeof(Fish));
        if (fish == null)
            return;
        if (locked && lockTarget != null && lockTarget.Id != fish.Id)
            return;
        HitProcessor.OnBulletHitFish(this, fish);
    }

    /// Ends the bullet once: tells the bullet-exploded event and returns the bullet to its pool.
    public void Explode()
    {
        if (exploded)
            return;
        if (FishGameManager.BulletExploded != null)
            FishGameManager.BulletExploded(this);
        Pool_GameObj.Recycle(null, gameObject);
        exploded = true;
    }
}
