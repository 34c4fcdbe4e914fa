using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// Locks a seat onto one fish: a marker flies from the seat to the fish, then sits on it with a
// slow wobble. The lock-on launcher calls LockNext while the seat's lock key is held and Unlock
// when it is released. When the locked fish dies or leaves the keep rectangle the lock moves to
// the next lockable fish, or the marker flies back. The search walks the lockable kinds round
// from a cursor, so that repeated requests cycle through the kinds. A formation's warning gives
// the lock up and blocks new ones until the formation starts.
public class TargetLock : MonoBehaviour
{
    public delegate void FishHandler(Fish fish, Player player);
    public delegate void ReleaseHandler();
    public delegate void PlayerHandler(Player player);

    // The coroutines are started and stopped by these names.
    const string kFollow = "Follow";
    const string kFlyBack = "FlyBack";

    /// The marker that flies to and sits on the target.
    public Transform marker;
    /// Shown while the lock is held (wobbling).
    public qirnBaseSprite lockedSprite;
    /// Shown while the marker flies.
    public qirnBaseSprite flyingSprite;
    /// The seat's digit (seat index mod 10) is appended to these to name the two sprites.
    public string lockedSpritePrefix = GameDesignData.TargetLock.lockedSpritePrefix;
    public string flyingSpritePrefix = GameDesignData.TargetLock.flyingSpritePrefix;
    /// The lock moved to another fish (the new fish, the seat's player).
    public FishHandler Retargeted;
    /// The marker reached its fish.
    public FishHandler Locked;
    /// The marker starts flying back.
    public ReleaseHandler Released;
    /// The lock was given up.
    public PlayerHandler Unlocked;
    /// This behaviour's transform, cached by Start.
    public Transform ownTransform;
    /// The seat's player, on the same object.
    public Player player;
    /// Locking allowed; cleared while a formation is announced.
    public bool lockEnabled = true;
    /// Index into LockableKinds where the next search starts.
    public int kindCursor;
    /// The marker's z: the lock layer plus 0.001 per seat index.
    public float depth;
    /// A new target must be inside it: the seat rectangle.
    public Rect searchRect;
    /// A held target stays locked inside it: the whole fish area on a wide layout whose bullets
    /// cross screens, else the seat rectangle.
    public Rect keepRect;

    /// The rate per second at which a flight's parameter runs from 1 to 0: a flight lasts 0.5 s.
    public static float FlySpeed = 2.0F;
    /// The catalogue's fish prefabs whose lockable flag is set, in catalogue order; built by the
    /// first Start of a scene, emptied when the scene's last lock goes.
    public static Fish[] LockableKinds;

    // The locks alive, so that the last one to go empties LockableKinds for the next scene.
    static int s_Live;

    FishGameManager.NoArgumentHandler enableHandler;
    FishGameManager.NoArgumentHandler disableHandler;

    void Awake()
    {
        ++s_Live;
        enableHandler = Enable;
        disableHandler = Disable;
        FishGameManager.SceneChangeShown += enableHandler;
        FishGameManager.SceneChangeBegan += disableHandler;
    }

    void OnDestroy()
    {
        FishGameManager.SceneChangeShown -= enableHandler;
        FishGameManager.SceneChangeBegan -= disableHandler;
        if (--s_Live <= 0)
        {
            s_Live = 0;
            LockableKinds = null;
        }
    }

    void Start()
    {
        if (LockableKinds == null)
            LockableKinds = FindLockableKinds();
        ownTransform = transform;
        player = (Player)GetComponent(typeof(Player));
        int seat = player != null ? player.seatIndex : 0;
        if (player == null)
            Debug.LogWarningMessage("The target lock on " + name + " has no Player beside it; it locks for seat 0 in an empty rectangle.");
        depth = GameConstants.Depth540 + 0.001F * seat;
        searchRect = player != null ? player.seatRect : new Rect(0, 0, 0, 0);
        keepRect = KeepsTheWholeArea() ? FishGameManager.Instance.FishArea : searchRect;
        int digit = (seat % 10 + 10) % 10;
        SetUpSprite(lockedSprite, lockedSpritePrefix + digit);
        SetUpSprite(flyingSprite, flyingSpritePrefix + digit);
    }

    static Fish[] FindLockableKinds()
    {
        FishGameManager manager = FishGameManager.Instance;
        FishGenerator generator = manager != null ? manager.Generator : null;
        var kinds = new List<Fish>();
        if (generator == null)
        {
            Debug.LogWarningMessage("The target lock finds no fish generator: no fish kind can be locked.");
            return kinds.ToArray();
        }
        foreach (Fish prefab in generator.GetFishPrefabs())
            if (prefab != null && prefab.lockable)
                kinds.Add(prefab);
        return kinds.ToArray();
    }

    static bool KeepsTheWholeArea()
    {
        FishGameManager manager = FishGameManager.Instance;
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        return store != null && FishGameManager.IsLayoutAtLeast17() && store.BulletsCrossScreens.Value;
    }

    static void SetUpSprite(qirnBaseSprite sprite, string spriteName)
    {
        if (sprite == null)
            return;
        sprite.SetSpriteByName(spriteName);
        Show(sprite, false);
    }

    static void Show(qirnBaseSprite sprite, bool shown)
    {
        if (sprite != null && sprite.CachedRenderer != null)
            sprite.CachedRenderer.enabled = shown;
    }

    static bool Showing(qirnBaseSprite sprite)
    {
        return sprite != null && sprite.CachedRenderer != null && sprite.CachedRenderer.enabled;
    }

    /// Where the lock aims on a fish: its aim point when it has one, else its position.
    public static Vector3 TargetPoint(Fish fish)
    {
        var aim = (OffsetPoint)fish.GetComponent(typeof(OffsetPoint));
        return aim != null ? aim.WorldPoint() : fish.transform.position;
    }

    // A lock without a marker still locks, follows and calls back; it only shows nothing.
    Vector3 MarkerPosition()
    {
        return marker != null ? marker.position : transform.position;
    }

    void PlaceMarker(Vector3 position)
    {
        if (marker != null)
            marker.position = position;
    }

    bool StillHeld(Fish fish)
    {
        return fish != null && fish.Alive && keepRect.ContainsVector3Point(TargetPoint(fish));
    }

    /// Locks onto the fish (when there is one and locking is allowed), dropping any flight.
    public void LockOn(Fish fish)
    {
        if (fish == null || !lockEnabled)
            return;
        StopCoroutine(kFollow);
        StopCoroutine(kFlyBack);
        StartCoroutine(kFollow, fish);
    }

    /// Locks onto the first live fish inside the seat rectangle of the next lockable kind that
    /// has one, from the cursor round; null (the cursor back where it started) when none has.
    public Fish LockNext()
    {
        if (!lockEnabled || LockableKinds == null || LockableKinds.Length == 0)
            return null;
        FishGameManager manager = FishGameManager.Instance;
        FishGenerator generator = manager != null ? manager.Generator : null;
        int count = LockableKinds.Length;
        if (kindCursor < 0 || kindCursor >= count)
            kindCursor = 0;
        int start = kindCursor;
        Fish found = null;
        do
        {
            found = FirstInSearchRect(generator, LockableKinds[kindCursor]);
            kindCursor = (kindCursor + 1) % count;
        }
        while (found == null && kindCursor != start);
        if (found == null)
            return null;
        StopCoroutine(kFollow);
        StopCoroutine(kFlyBack);
        StartCoroutine(kFollow, found);
        return found;
    }

    Fish FirstInSearchRect(FishGenerator generator, Fish kind)
    {
        if (generator == null || generator.liveByKind == null || kind == null)
            return null;
        int index = kind.KindIndex;
        if (index < 0 || index >= generator.liveByKind.Length)
            return null;
        Dictionary<int, Fish> live = generator.liveByKind[index];
        if (live == null)
            return null;
        foreach (Fish fish in live.Values)
            if (fish != null && fish.Alive && searchRect.ContainsVector3Point(TargetPoint(fish)))
                return fish;
        return null;
    }

    /// Gives the lock up (when locking is allowed): the marker flies back to the seat.
    public void Unlock()
    {
        if (!lockEnabled)
            return;
        if (Unlocked != null)
            Unlocked(player);
        StopCoroutine(kFollow);
        // A second flight back would fight the first over the marker.
        StopCoroutine(kFlyBack);
        StartCoroutine(kFlyBack, null);
    }

    public void Enable()
    {
        lockEnabled = true;
    }

    public void Disable()
    {
        Unlock();
        lockEnabled = false;
    }

    IEnumerator Follow(Fish fish)
    {
        Show(flyingSprite, true);
        Show(lockedSprite, false);
        float t = 1;
        Vector3 start = MarkerPosition();
        start.z = depth;
        while (true)
        {
            if (!StillHeld(fish))
            {
                Fish next = LockNext();
                if (next != null)
                {
                    if (Retargeted != null)
                        Retargeted(next, player);
                }
                else
                    Unlock();
                yield break;
            }
            Vector3 offset = TargetPoint(fish) - start;
            offset.z = 0;
            float s = 1 - t * t;
            t -= FlySpeed * Time.deltaTime;
            PlaceMarker(start + offset * s);
            if (t < 0)
                break;
            yield return null;
        }
        Show(flyingSprite, false);
        Show(lockedSprite, true);
        if (Locked != null)
            Locked(fish, player);
        float w = 0;
        while (true)
        {
            if (!StillHeld(fish))
            {
                Fish next = LockNext();
                if (next != null)
                {
                    if (Released != null)
                        Released();
                    if (Retargeted != null)
                        Retargeted(next, player);
                }
                else
                    Unlock();
                yield break;
            }
            Vector3 point = TargetPoint(fish);
            point.z = depth;
            PlaceMarker(point);
            if (lockedSprite != null)
                lockedSprite.transform.localRotation = Quaternion.EulerDegrees(0, 0, 25 * Mathf.Cos(2 * Mathf.PI * w));
            w += 0.5F * Time.deltaTime;
            yield return null;
        }
    }

    IEnumerator FlyBack()
    {
        if (Released != null)
            Released();
        if (Showing(lockedSprite))
        {
            Show(lockedSprite, false);
            Show(flyingSprite, true);
        }
        float t = 1;
        Vector3 home = ownTransform != null ? ownTransform.position : transform.position;
        Vector3 offset = MarkerPosition() - home;
        offset.z = 0;
        while (true)
        {
            home = transform.position;
            float s = t * t;
            t -= FlySpeed * Time.deltaTime;
            Vector3 at = home + offset * s;
            at.z = GameConstants.Depth540;
            PlaceMarker(at);
            yield return null;
            if (t < 0)
                break;
        }
        PlaceMarker(transform.position);
        Show(lockedSprite, false);
        Show(flyingSprite, false);
    }
}
