using System.Collections.Generic;
using VortaEngine;

// On a fish prefab: when the fish dies, a link stretches from it to every live fish of the kinds
// its part-fish list names (at most the link limit plus one), and all links go after 2 s.
public class ChainLinkEffect : MonoBehaviour
{
    /// One link; its local y axis is stretched to the target.
    public GameObject linkPrefab;
    /// The fish on the same object.
    public Fish fish;
    public Transform ownTransform;
    /// Multiplies a link's x scale.
    public float widthFactor = 0.1F;
    /// Multiplies the link prefab's local scale per axis.
    public Vector3 baseScale = Vector3.one;
    /// A link's position offset, scaled by the link's scale and turned with it.
    public Vector3 offset;
    /// Links stop after this many plus one.
    public int linkLimit = 20;

    const float kLinksLife = 2;

    Fish.DeathHandler deathHandler;

    void Start()
    {
        fish = (Fish)GetComponent(typeof(Fish));
        ownTransform = transform;
        if (fish == null)
        {
            Debug.LogWarningMessage("ChainLinkEffect on " + name + " finds no fish on its object; it draws no links.");
            return;
        }
        deathHandler = OnDeath;
        fish.deathEvent += deathHandler;
    }

    void OnDestroy()
    {
        if (fish != null && deathHandler != null)
            fish.deathEvent -= deathHandler;
    }

    public void OnDeath(Player player, Bullet bullet, Fish deadFish)
    {
        List<Fish> targets = Targets(deadFish);
        var container = new GameObject(GameDesignData.KillEffects.linkContainerName);
        Object.Destroy(container, kLinksLife);
        if (linkPrefab == null)
            return;
        Vector3 own = ownTransform.position;
        int k = 0;
        foreach (Fish target in targets)
        {
            var link = Object.Instantiate(linkPrefab) as GameObject;
            if (link == null)
                break;
            Transform placed = link.transform;
            placed.parent = container.transform;
            Vector3 v = target.transform.position - own;
            float d = v.magnitude;
            Vector3 prefab = placed.localScale;
            var scale = new Vector3(prefab.x * baseScale.x * widthFactor, prefab.y * baseScale.y * d, prefab.z * baseScale.z);
            // The link's y axis points at the target.
            Quaternion rotation = Quaternion.LookRotation(new Vector3(0, 0, 1), v);
            placed.rotation = rotation;
            placed.localScale = scale;
            Vector3 at = own + rotation * Vector3.ScaleComponents(offset, scale);
            at.z = GameConstants.Depth300;
            placed.position = at;
            k += 1;
            if (k > linkLimit)
                break;
        }
    }

    // Every live fish of the dead fish's linked kinds, kind by kind in list order, each kind's
    // fish in the generator's map order. The dying fish itself is no target: a link to it would
    // have no length and no direction.
    List<Fish> Targets(Fish deadFish)
    {
        var targets = new List<Fish>();
        FishGameManager manager = FishGameManager.Instance;
        FishGenerator generator = manager != null ? manager.Generator : null;
        if (deadFish == null || deadFish.partFish == null || generator == null || generator.liveByKind == null)
            return targets;
        foreach (Fish prefab in deadFish.partFish)
        {
            if (prefab == null || prefab.KindIndex < 0 || prefab.KindIndex >= generator.liveByKind.Length)
                continue;
            Dictionary<int, Fish> live = generator.liveByKind[prefab.KindIndex];
            if (live == null)
                continue;
            foreach (Fish target in live.Values)
                if (target != null && target != deadFish)
                    targets.Add(target);
        }
        return targets;
    }
}
