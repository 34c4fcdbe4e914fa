using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// Shows what a caught fish paid (its reward times the bullet's multiplier) as a pooled label
// that rises and fades from where the fish died, under the catching seat; kinds listed in the
// entries are shown larger. Nothing is shown for the excluded kind or a catch worth nothing.
public class CatchPopupSpawner : MonoBehaviour
{
    /// Pooled; the instances go back to the pool when their popup ends.
    public GameObject labelPrefab;
    public List<CatchPopupEntry> entries = new List<CatchPopupEntry>();
    /// Kind index to the scale of its popups; built by Start from the entries.
    public Dictionary<int, float> enlargedKinds = new Dictionary<int, float>();
    /// The kind string whose catches show no popup.
    public string excludedKind = GameDesignData.CatchPopups.excludedKind;
    /// Seconds a popup lasts.
    public float duration = GameDesignData.CatchPopups.duration;
    /// World units above the fish, by the popup's elapsed share of its duration.
    public AnimationCurve heightCurve = AnimationCurve.MakeLinear(0, 0, 1, GameDesignData.CatchPopups.rise);
    /// The label's alpha, by the popup's elapsed share of its duration.
    public AnimationCurve alphaCurve = new AnimationCurve(new Keyframe(0, 1), new Keyframe(GameDesignData.CatchPopups.fadeFrom, 1),
                                                          new Keyframe(1, 0));

    FishGameManager.FishDeathHandler handler;

    void Start()
    {
        handler = OnFishDied;
        FishGameManager.FishDied += handler;
        enlargedKinds.Clear();
        if (entries != null)
            foreach (CatchPopupEntry entry in entries)
                if (entry != null && entry.fishPrefab != null)
                    enlargedKinds[entry.fishPrefab.KindIndex] = entry.scale;
    }

    void OnDestroy()
    {
        if (handler != null)
            FishGameManager.FishDied -= handler;
    }

    void OnFishDied(Player player, Bullet bullet, Fish fish)
    {
        // Without the bullet the catch's stake is unknown: nothing to show.
        if (fish == null || bullet == null || fish.kind == excludedKind)
            return;
        long amount = (long)fish.rewardMultiple * bullet.multiplier;
        if (amount == 0)
            return;
        StartCoroutineFromEnumerator(Show(amount, fish.transform.position, player != null ? player.transform : null, fish.KindIndex));
    }

    /// Rises and fades the amount from the position under the parent, then returns the label to
    /// its pool.
    public IEnumerator Show(long value, Vector3 position, Transform parent, int kind)
    {
        GameObject shown = labelPrefab != null ? Pool_GameObj.Spawn(labelPrefab) : null;
        var label = shown != null ? (qirnLabelMesh)shown.GetComponent(typeof(qirnLabelMesh)) : null;
        if (label == null)
        {
            Debug.LogWarningMessage(name + ": the catch popup has no label prefab with a label; the catch of " + value + " shows nothing.");
            if (shown != null)
                Pool_GameObj.Recycle(labelPrefab, shown);
            yield break;
        }
        shown.SetActive(true);
        label.text = value.ToString();
        label.DoCommit();
        Transform t = shown.transform;
        t.parent = parent;
        t.localRotation = Quaternion.identity;
        float scale;
        if (!enlargedKinds.TryGetValue(kind, out scale))
            scale = 1.0F;
        t.localScale = new Vector3(scale, scale, 1);
        Vector3 start = new Vector3(position.x, position.y, GameConstants.Depth210);
        t.position = start;
        Color colour = label.color;
        for (float elapsed = 0; elapsed < duration; elapsed += Time.deltaTime)
        {
            float u = elapsed / duration;
            t.position = start + new Vector3(0, heightCurve.Evaluate(u), 0);
            colour.a = alphaCurve.Evaluate(u);
            label.color = colour;
            label.DoCommit();
            yield return null;
        }
        shown.SetActive(false);
        Pool_GameObj.Recycle(labelPrefab, shown);
    }
}
