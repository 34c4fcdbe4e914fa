using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// Beside a seat's target lock: a small sprite of the locked fish's kind circling a fixed spot
// while a fish is locked, hidden when the lock is released.
public class LockTargetMarker : MonoBehaviour
{
    /// A fish prefab and the name of the marker sprite shown for its kind.
    [System.Serializable]
    public class KindSprite
    {
        public Fish fishPrefab;
        public string spriteName;
    }

    public KindSprite[] kindSprites;
    public qirnBaseSprite markerPrefab;
    /// Kind index to sprite name, filled at start.
    public Dictionary<int, string> spriteByKind;
    /// Made from the prefab at start, under this object.
    public qirnBaseSprite marker;
    public Transform markerTransform;
    public Renderer markerRenderer;

    static readonly Vector3 kCentre = new Vector3(98.56155F, 55.57428F, -19.67065F);
    const float kRadius = 4.427628F;
    /// Degrees per second.
    const float kSpeed = 640;
    const string kRoutine = "Run";

    TargetLock targetLock;
    TargetLock.FishHandler lockedHandler;
    TargetLock.ReleaseHandler releasedHandler;

    void Start()
    {
        spriteByKind = new Dictionary<int, string>();
        if (kindSprites != null)
            foreach (KindSprite entry in kindSprites)
            {
                if (entry == null || entry.fishPrefab == null)
                    continue;
                int kind = entry.fishPrefab.KindIndex;
                if (spriteByKind.ContainsKey(kind))
                {
                    Debug.LogErrorMessage("LockTargetMarker on " + name + ": kind " + kind + " (" + entry.fishPrefab.name +
                                          ") has two sprites; the first, " + spriteByKind[kind] + ", is kept.");
                    continue;
                }
                spriteByKind.Add(kind, entry.spriteName);
            }
        marker = markerPrefab != null ? Object.Instantiate(markerPrefab) as qirnBaseSprite : null;
        if (marker == null)
        {
            Debug.LogErrorMessage("LockTargetMarker on " + name + " has no marker prefab; it shows no marker.");
            return;
        }
        markerTransform = marker.transform;
        markerRenderer = marker.CachedRenderer;
        markerTransform.parent = transform;
        markerTransform.localRotation = Quaternion.identity;
        if (markerRenderer != null)
            markerRenderer.enabled = false;
        targetLock = (TargetLock)GetComponent(typeof(TargetLock));
        if (targetLock == null)
        {
            Debug.LogErrorMessage("LockTargetMarker on " + name + " finds no target lock on its object; the marker stays hidden.");
            return;
        }
        lockedHandler = OnTargetLocked;
        releasedHandler = OnTargetReleased;
        targetLock.Locked += lockedHandler;
        targetLock.Released += releasedHandler;
    }

    void OnDestroy()
    {
        if (targetLock == null)
            return;
        targetLock.Locked -= lockedHandler;
        targetLock.Released -= releasedHandler;
    }

    public void OnTargetLocked(Fish target, Player unused)
    {
        if (marker == null)
            return;
        if (markerRenderer != null)
            markerRenderer.enabled = true;
        StopCoroutine(kRoutine);
        StartCoroutine(kRoutine, target);
    }

    public void OnTargetReleased()
    {
        if (markerRenderer != null)
            markerRenderer.enabled = false;
        StopCoroutine(kRoutine);
    }

    IEnumerator Run(Fish target)
    {
        string sprite;
        if (target != null && spriteByKind.TryGetValue(target.KindIndex, out sprite))
            marker.spriteId = marker.IndexOfSprite(sprite);
        markerTransform.localScale = Vector3.one;
        float angle = 0;
        while (true)
        {
            float radians = angle * Mathf.Deg2Rad;
            markerTransform.localPosition = kCentre + new Vector3(kRadius * Mathf.Sin(radians), kRadius * Mathf.Cos(radians), 0);
            angle += Time.deltaTime * kSpeed;
            yield return null;
        }
    }
}
