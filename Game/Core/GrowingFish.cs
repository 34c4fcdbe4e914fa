using System.Collections.Generic;
using VortaEngine;

// Sits on a child of a fish and lets that fish eat the edible fish it touches: each prey's odds
// are added to a class-wide running value, the owner's odds follow it, and the prey leaves play
// without a kill. Growth stops once the value has reached its maximum; the value starts again
// only when an owner dies, so a growing fish that leaves or is cleared hands its odds on to the
// next one.
public class GrowingFish : MonoBehaviour
{
    public delegate void EatenHandler(Fish eater, Fish prey);

    /// Told before the prey's odds are added.
    public EatenHandler eatenEvent;
    /// The kinds this fish eats, by prefab.
    public List<Fish> ediblePrefabs = new List<Fish>();
    /// Shows the running odds; may be none.
    public qirnLabelMesh oddsLabel;
    /// The parent fish; found at start.
    public Fish owner;

    public const int StartOdds = 40;
    public const int MaxOdds = 300;
    /// The running odds, shared by every growing fish.
    public static int CurrentOdds = StartOdds;
    /// Kind indices of the edible prefabs, built once by the first growing fish.
    public static HashSet<int> EdibleSet;

    bool joined;

    void Start()
    {
        if (EdibleSet == null)
        {
            EdibleSet = new HashSet<int>();
            if (ediblePrefabs != null)
                foreach (Fish prefab in ediblePrefabs)
                    if (prefab != null)
                        EdibleSet.Add(prefab.KindIndex);
        }
        FindOwner();
        if (owner == null)
        {
            Debug.LogErrorMessage(name + ": a growing fish needs a fish as its parent; it eats nothing.");
            return;
        }
        owner.odds = CurrentOdds;
        owner.deathEvent += OnOwnerDied;
        joined = true;
        ShowOdds();
    }

    void OnDestroy()
    {
        if (joined && owner != null)
            owner.deathEvent -= OnOwnerDied;
        joined = false;
    }

    Fish FindOwner()
    {
        if (owner == null)
        {
            Transform parent = transform.parent;
            owner = parent != null ? (Fish)parent.GetComponent(typeof(Fish)) : null;
        }
        return owner;
    }

    public void OnOwnerDied(Player killer, Bullet bullet, Fish fish)
    {
        CurrentOdds = StartOdds;
    }

    public void ShowOdds()
    {
        if (oddsLabel == null)
            return;
        oddsLabel.text = CurrentOdds.ToString();
        oddsLabel.DoCommit();
    }

    void OnTriggerEnter(Collider other)
    {
        OnTouch(other);
    }

    /// A contact: an edible live fish is eaten while the odds are below the maximum.
    public void OnTouch(Collider other)
    {
        if (other == null)
            return;
        var prey = (Fish)other.gameObject.GetComponent(typeof(Fish));
        if (prey == null || !prey.Alive || EdibleSet == null || !EdibleSet.Contains(prey.KindIndex))
            return;
        // The limit is tested before adding: the last prey may carry the odds past it.
        if (CurrentOdds >= MaxOdds)
            return;
        Fish eater = FindOwner();
        if (eater == null || !eater.Alive || eater == prey)
            return;
        if (eatenEvent != null)
            eatenEvent(eater, prey);
        CurrentOdds += prey.odds;
        eater.odds = CurrentOdds;
        prey.Remove();
        ShowOdds();
    }

    /// Back to the start odds with no edible set, as before any growing fish started.
    internal static void ResetClassState()
    {
        CurrentOdds = StartOdds;
        EdibleSet = null;
    }
}
