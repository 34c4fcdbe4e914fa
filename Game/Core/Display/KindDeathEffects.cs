using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// Where a fish of a listed kind dies: each entry that lists its kind places its effect there and
// runs the full-screen overlay once (a kind in two entries gives two effects and two overlays).
public class KindDeathEffects : MonoBehaviour
{
    /// A kind list and the effect placed where one of its fish dies.
    [System.Serializable]
    public class EffectEntry
    {
        public Fish[] fishPrefabs;
        public GameObject effectPrefab;
    }

    /// The overlay's animation, played on a copy of the manager's overlay prefab.
    public AnimationClip overlayClip;
    public EffectEntry[] entries;
    /// Per entry, the kind indexes of its prefabs.
    public HashSet<int>[] kindSets;

    const float kOverlayTime = 1.1F;

    FishGameManager.FishDeathHandler fishDiedHandler;

    void Start()
    {
        int count = entries != null ? entries.Length : 0;
        kindSets = new HashSet<int>[count];
        for (int i = 0; i < count; ++i)
        {
            kindSets[i] = new HashSet<int>();
            if (entries[i] != null && entries[i].fishPrefabs != null)
                foreach (Fish prefab in entries[i].fishPrefabs)
                    if (prefab != null)
                        kindSets[i].Add(prefab.KindIndex);
        }
        fishDiedHandler = OnFishDied;
        FishGameManager.FishDied += fishDiedHandler;
    }

    void OnDestroy()
    {
        FishGameManager.FishDied -= fishDiedHandler;
    }

    public void OnFishDied(Player player, Bullet bullet, Fish fish)
    {
        if (fish == null || kindSets == null)
            return;
        Vector3 at = fish.transform.position;
        for (int i = 0; i < kindSets.Length; ++i)
        {
            if (!kindSets[i].Contains(fish.KindIndex))
                continue;
            PlayOverlay();
            GameObject effect = entries[i].effectPrefab != null ? Object.Instantiate(entries[i].effectPrefab) as GameObject : null;
            if (effect != null)
                effect.transform.position = new Vector3(at.x, at.y, GameConstants.Depth300);
        }
    }

    /// Runs the overlay once, with or without a kill.
    public void PlayOverlay()
    {
        StartCoroutineFromEnumerator(ShowOverlay());
    }

    IEnumerator ShowOverlay()
    {
        var holder = new GameObject(GameDesignData.KillEffects.overlayObjectName);
        holder.transform.position = new Vector3(0, 0, GameConstants.Depth940);
        FishGameManager manager = FishGameManager.Instance;
        GameObject prefab = manager != null ? manager.flashPrefab : null;
        GameObject overlay = prefab != null ? Object.Instantiate(prefab) as GameObject : null;
        Animation animation = overlay != null ? overlay.GetComponent(typeof(Animation)) as Animation : null;
        string clipName = GameDesignData.KillEffects.overlayClipName;
        if (overlay != null)
            overlay.transform.parent = holder.transform;
        if (animation == null || overlayClip == null)
            Debug.LogWarningMessage("KindDeathEffects: the overlay needs the manager's overlay prefab with an Animation " +
                                    "and an overlay clip; it shows nothing.");
        else
        {
            animation.AddClip(overlayClip, clipName);
            animation.wrapMode = WrapMode.Once;
            animation.Play(clipName);
        }
        yield return new WaitForSeconds(kOverlayTime);
        // Under another name the animation holds a copy of the clip, which goes with the
        // overlay; under the clip's own name it holds the asset itself, which later overlays
        // still need.
        AnimationClip added = animation != null ? animation.GetClipOfState(clipName) : null;
        if (added != null && added != overlayClip)
            Object.DestroyZeroDelay(added);
        if (holder != null)
            Object.DestroyZeroDelay(holder);
    }
}
