using VortaEngine;

// One target in the sea: it shows a pooled body, swims by its Swimmer and carries what the hit
// resolution needs (kind string, odds, the reward multiple of a kill). A kill raises the death
// events, hides the fish, shows its pooled death effect, sends its coins to the killer's seat and
// plays the coin and death sounds; a fish that swims out of its area is only removed.
public class Fish : MonoBehaviour
{
    public delegate void DeathHandler(Player killer, Bullet bullet, Fish fish);

    /// Raised by Die before the class-wide FishDied.
    public DeathHandler deathEvent;
    /// Prefabs whose live fish a group kill of this fish gathers.
    public Fish[] partFish;
    /// The hit resolution's dispatch key.
    public string kind = "";
    /// Pooled sprite and animation; the pool owns the instances.
    public GameObject bodyPrefab;
    /// Pooled effect shown where the fish died; may be none.
    public GameObject deathEffectPrefab;
    /// One is played at random on death; may be none.
    public AudioClip[] deathSounds;
    Transform fishTransform;
    Swimmer swimmer;
    /// The body instance's animator; set while a body is shown.
    public qirnSpriteAnimator bodyAnimator;
    /// The pooled body instance, parented under the fish while it lives.
    public GameObject body;
    /// Base odds: the kill odds and the number of coins a kill drops.
    public int odds = 1;
    /// Written by the hit resolution on a kill.
    public int rewardMultiple = 1;
    /// Seconds the death effect stays; also the delay before the coins fly.
    public float deathTime = 1.38F;
    /// Place in the generator's catalogue, numbered by the game manager at set-up; below 256.
    public int KindIndex;
    /// A net kill leaves this fish out of its neighbours.
    public bool netExempt;
    /// Radius of a bomb fish's blast, world units.
    public float bombRadius = 1.6F;
    /// A bomb fish gathers no more victims once its reward passed this.
    public int bombRewardCap = 300;
    /// The generator lists the fish by id.
    public bool idListing = true;
    /// A seat's target lock may lock onto fish of this kind (set on the catalogue's prefabs).
    public bool lockable;
    /// True while the fish is in play.
    public bool Alive = true;
    int id;

    // Class-wide: the next id; 0 is never handed out.
    static int s_NextId = 1;
    // Start announced the fish (and counted it when a manager was there); Remove undoes that,
    // once: a formation or a clear may reach a fish that is already dying.
    bool started;
    bool counted;
    bool removed;

    /// The fish's id, taken from the class-wide counter on the first request and kept; never 0.
    public int Id
    {
        get
        {
            if (id == 0)
            {
                id = s_NextId;
                ++s_NextId;
                if (s_NextId == 0)
                    s_NextId = 1;
            }
            return id;
        }
    }

    internal static int NextId
    {
        get { return s_NextId; }
        set { s_NextId = value; }
    }

    public Swimmer GetSwimmer()
    {
        if (swimmer == null)
            swimmer = (Swimmer)GetComponent(typeof(Swimmer));
        return swimmer;
    }

    void Start()
    {
        fishTransform = transform;
        Swimmer own = GetSwimmer();
        if (own != null)
            own.OutOfRange += OnLeftArea;
        FishGameManager manager = FishGameManager.Instance;
        if (manager != null)
        {
            ++manager.FishCount;
            counted = true;
        }
        started = true;
        ShowBody();
        if (FishGameManager.FishSpawned != null)
            FishGameManager.FishSpawned(this);
    }

    /// Takes a body from the pool when the fish shows none yet and puts it under the fish.
    public qirnSpriteAnimator ShowBody()
    {
        if (bodyAnimator != null)
            return bodyAnimator;
        if (bodyPrefab == null)
            return null;
        body = Pool_GameObj.Spawn(bodyPrefab);
        if (body == null)
            return null;
        body.SetActive(true);
        bodyAnimator = (qirnSpriteAnimator)body.GetComponent(typeof(qirnSpriteAnimator));
        if (bodyAnimator == null)
            bodyAnimator = (qirnSpriteAnimator)body.transform.GetComponentInChildren(typeof(qirnSpriteAnimator));
        foreach (Component renderer in body.transform.GetComponentsInChildren(typeof(Renderer), true))
            ((Renderer)renderer).enabled = true;
        Transform bodyTransform = body.transform;
        bodyTransform.parent = transform;
        bodyTransform.localPosition = Vector3.zero;
        bodyTransform.localRotation = Quaternion.identity;
        return bodyAnimator;
    }

    /// Kills the fish for the killer's seat: nothing happens to a fish no longer alive.
    public void Die(Player killer, Bullet bullet, float extraDelay)
    {
        if (!Alive)
            return;
        if (deathEvent != null)
            deathEvent(killer, bullet, this);
        if (FishGameManager.FishDied != null)
            FishGameManager.FishDied(killer, bullet, this);
        // A handler may already have taken the fish out of play.
        if (removed)
            return;
        DeathHandling(killer, extraDelay, bullet != null ? bullet.levelFactor : 1);
    }

    void DeathHandling(Player killer, float extraDelay, int levelFactor)
    {
        Alive = false;
        if (fishTransform == null)
            fishTransform = transform;
        Vector3 position = fishTransform.position;
        Collider own = collider;
        if (own != null)
            own.enabled = false;
        foreach (Component renderer in fishTransform.GetComponentsInChildren(typeof(Renderer), true))
            ((Renderer)renderer).enabled = false;
        float delay = extraDelay + deathTime;
        if (deathEffectPrefab != null)
            ShowDeathEffect(position, delay);
        if (odds != 0)
        {
            CoinDropEffect drop = CoinDropOf(killer);
            if (drop != null)
                drop.Spawn(position, odds * levelFactor, delay);
        }
        FishGameManager manager = FishGameManager.Instance;
        GameSoundPlayer sound = manager != null ? manager.Sound : null;
        if (sound != null)
        {
            if (sound.coinSounds != null)
            {
                int entry = odds <= GameDesignData.Fish.coinSoundOddsSteps[0] ? 0 : odds <= GameDesignData.Fish.coinSoundOddsSteps[1] ? 1 : 2;
                if (entry < sound.coinSounds.Length && sound.coinSounds[entry] != null)
                    sound.PlayOneShot(sound.coinSounds[entry]);
            }
            if (deathSounds != null && deathSounds.Length > 0)
            {
                AudioClip clip = deathSounds[Random.RangeInt(0, deathSounds.Length)];
                if (clip != null)
                    sound.PlayOneShot(clip);
            }
        }
        Remove();
    }

    void ShowDeathEffect(Vector3 position, float delay)
    {
        GameObject effect = Pool_GameObj.Spawn(deathEffectPrefab);
        if (effect == null)
            return;
        effect.SetActive(true);
        effect.transform.parent = EffectParent();
        effect.transform.position = new Vector3(position.x, position.y, GameConstants.Depth420);
        effect.transform.rotation = fishTransform.rotation;
        // The recycler removes itself after one use, so an effect taken again from the pool
        // needs a new one.
        var recycle = (PoolAutoRecycle)effect.GetComponent(typeof(PoolAutoRecycle));
        if (recycle == null)
            recycle = (PoolAutoRecycle)effect.AddComponentOfType(typeof(PoolAutoRecycle));
        recycle.prefab = deathEffectPrefab;
        recycle.delay = delay;
    }

    // Every seat has one coin drop effect, placed where its coins fly to.
    static CoinDropEffect CoinDropOf(Player killer)
    {
        return killer != null ? (CoinDropEffect)killer.transform.GetComponentInChildren(typeof(CoinDropEffect)) : null;
    }

    // Death effects live under the game manager, so a scene change takes them with it.
    static Transform EffectParent()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.transform : null;
    }

    public void OnLeftArea()
    {
        if (!Alive)
            return;
        Alive = false;
        Remove();
    }

    /// Takes the fish out of play and destroys it; a second call does nothing.
    public void Remove()
    {
        if (removed)
            return;
        removed = true;
        FishGameManager manager = FishGameManager.Instance;
        if (counted && manager != null)
            --manager.FishCount;
        counted = false;
        if (started && FishGameManager.FishRemoved != null)
            FishGameManager.FishRemoved(this);
        Alive = false;
        if (body != null)
        {
            Pool_GameObj.Recycle(bodyPrefab, body);
            body.SetActive(false);
            Transform bodyTransform = body.transform;
            bodyTransform.position = new Vector3(1000, 0, 0);
            bodyTransform.rotation = Quaternion.identity;
            bodyTransform.localScale = new Vector3(1, 1, 1);
        }
        body = null;
        bodyAnimator = null;
        Object.DestroyZeroDelay(gameObject);
    }

    /// Destroys every pausable motion behaviour of the fish: formations place it themselves.
    public void RemoveMotionBehaviours()
    {
        foreach (Component component in GetComponents(typeof(MonoBehaviour)))
            if (component is IPausableMotion)
                Object.DestroyZeroDelay(component);
    }
}
