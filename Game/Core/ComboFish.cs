using System.Collections.Generic;
using VortaEngine;

/// One part a combo fish may carry: the fish it counts as, what shows at its anchor, and what
/// shows there when the combo dies.
[System.Serializable]
public class ComboPart
{
    public Fish partFish;
    public GameObject visualPrefab;
    public GameObject deathVisualPrefab;
}

// A fish made of parts drawn at random from its candidates, one per anchor and none twice: its
// odds are the parts' odds summed and a group kill of it gathers the parts' kinds. When it dies
// each part's death visual shows at its anchor for the fish's death time.
public class ComboFish : MonoBehaviour
{
    /// The parts chosen, by anchor; made at start.
    public ComboPart[] partObjects;
    public Transform[] anchors;
    public List<ComboPart> candidates = new List<ComboPart>();
    public Fish fish;
    public Transform ownTransform;

    const int kFewestCandidates = 3;
    Fish.DeathHandler onDeath;

    void Start()
    {
        ownTransform = transform;
        int anchorCount = anchors != null ? anchors.Length : 0;
        int candidateCount = candidates != null ? candidates.Count : 0;
        if (anchorCount == 0)
            Debug.LogErrorMessage(name + ": a combo fish has no anchors.");
        if (candidateCount < kFewestCandidates)
            Debug.LogErrorMessage(name + ": a combo fish has " + candidateCount + " candidates, fewer than " + kFewestCandidates + ".");
        fish = (Fish)GetComponent(typeof(Fish));
        if (fish == null)
        {
            Debug.LogErrorMessage(name + ": a combo fish needs a fish on its object.");
            return;
        }
        onDeath = OnDeath;
        fish.deathEvent += onDeath;
        partObjects = new ComboPart[anchorCount];
        var working = candidateCount > 0 ? new List<ComboPart>(candidates) : new List<ComboPart>();
        var parts = new List<Fish>();
        int sum = 0;
        // Each candidate is used once at most: anchors beyond the candidates stay empty.
        int filled = anchorCount < candidateCount ? anchorCount : candidateCount;
        for (int j = 0; j < filled; ++j)
        {
            int pick = Random.RangeInt(0, working.Count);
            ComboPart part = working[pick];
            working.RemoveAt(pick);
            partObjects[j] = part;
            if (part == null)
                continue;
            if (part.partFish != null)
            {
                sum += part.partFish.odds;
                parts.Add(part.partFish);
            }
            if (part.visualPrefab != null && anchors[j] != null)
            {
                var visual = (GameObject)Object.Instantiate(part.visualPrefab);
                Transform v = visual.transform;
                v.parent = anchors[j];
                v.localPosition = Vector3.zero;
                v.localRotation = Quaternion.identity;
            }
        }
        fish.odds = sum;
        fish.partFish = parts.ToArray();
    }

    void OnDestroy()
    {
        if (fish != null && onDeath != null)
            fish.deathEvent -= onDeath;
        onDeath = null;
    }

    /// Shows the chosen parts' death visuals where their anchors are, under the game manager, for
    /// the fish's death time.
    public void OnDeath(Player killer, Bullet bullet, Fish dying)
    {
        if (dying == null)
            dying = fish;
        Transform at = dying.transform;
        var holder = new GameObject(GameDesignData.SpecialFish.comboDeathName);
        Transform h = holder.transform;
        FishGameManager manager = FishGameManager.Instance;
        if (manager != null)
            h.parent = manager.transform;
        Vector3 p = at.position;
        h.position = new Vector3(p.x, p.y, GameConstants.Depth420);
        h.rotation = at.rotation;
        if (partObjects != null)
            for (int j = 0; j < partObjects.Length; ++j)
            {
                ComboPart part = partObjects[j];
                if (part == null || part.deathVisualPrefab == null || anchors == null || j >= anchors.Length || anchors[j] == null)
                    continue;
                var visual = (GameObject)Object.Instantiate(part.deathVisualPrefab);
                Transform v = visual.transform;
                v.parent = h;
                v.position = anchors[j].position;
                v.rotation = anchors[j].rotation;
            }
        var timer = (TimedDestroyer)holder.AddComponentOfType(typeof(TimedDestroyer));
        timer.DestroyAfter(dying.deathTime);
    }
}
