using System.Collections.Generic;
using VortaEngine;

// Shows a bullet's explosion where it ends: the tier for its multiplier from the list of its
// type (special bullets, of level factor 2, have their own), the effect's particle parts set
// from the tier and, for ordinary bullets, coloured by the shooter's seat.
public class BulletEffectSpawner : MonoBehaviour
{
    /// Ordered by rising threshold: the first tier whose threshold reaches the multiplier is used.
    public List<BulletEffectTier> ordinaryTiers = new List<BulletEffectTier>();
    public List<BulletEffectTier> specialTiers = new List<BulletEffectTier>();
    /// Indexed by seat index modulo its length.
    public Color[] seatColours;

    FishGameManager.BulletHandler handler;
    bool warnedDefaultTier;

    void Start()
    {
        handler = OnBulletExploded;
        FishGameManager.BulletExploded += handler;
    }

    void OnDestroy()
    {
        if (handler != null)
            FishGameManager.BulletExploded -= handler;
    }

    /// The tier for the bullet, or null when its multiplier is above every threshold.
    public BulletEffectTier TierFor(Bullet bullet)
    {
        List<BulletEffectTier> tiers = bullet.levelFactor == 2 ? specialTiers : ordinaryTiers;
        if (tiers == null)
            return null;
        foreach (BulletEffectTier tier in tiers)
            if (tier != null && tier.multiplierThreshold >= bullet.multiplier)
                return tier;
        return null;
    }

    // Runs inside the bullet's Explode, before the bullet goes back to its pool: a failure here
    // would keep it out of the pool, so a missing effect is told and skipped.
    void OnBulletExploded(Bullet bullet)
    {
        if (bullet == null)
            return;
        BulletEffectTier tier = TierFor(bullet);
        if (tier == null || tier.effectPrefab == null)
        {
            if (!warnedDefaultTier)
            {
                warnedDefaultTier = true;
                Debug.LogWarningMessage(name + ": a bullet of multiplier " + bullet.multiplier + " (level factor " + bullet.levelFactor +
                                        ") has no explosion effect: " +
                                        (tier == null ? "its multiplier is above every tier's threshold" : "its tier has no effect prefab") +
                                        "; such explosions show nothing (told once).");
            }
            return;
        }
        Show(tier, bullet);
    }

    GameObject Show(BulletEffectTier tier, Bullet bullet)
    {
        var effect = (GameObject)VortaEngine.Object.Instantiate(tier.effectPrefab);
        Transform root = effect.transform;
        root.parent = transform;
        var main = (SphereCollider)effect.GetComponent(typeof(SphereCollider));
        if (main != null)
            main.radius = tier.radius;
        bool seatColoured = bullet.levelFactor != 2 && seatColours != null && seatColours.Length > 0 && bullet.owner != null;
        Color colour = seatColoured ? seatColours[(bullet.owner.seatIndex % seatColours.Length + seatColours.Length) % seatColours.Length] : Color.white;
        foreach (Component found in root.GetComponentsInChildren(typeof(ParticleSystem), true))
        {
            var part = (ParticleSystem)found;
            part.startSpeed = tier.partValueA;
            part.startLifetime = tier.partValueB;
            part.startSize = tier.partSize;
            part.transform.localPosition = part.transform.localPosition * tier.positionScale;
            if (seatColoured)
                part.startColor = colour;
        }
        Vector3 at = bullet.transform.position;
        root.position = new Vector3(at.x, at.y, GameDesignData.BulletEffects.effectDepth);
        root.rotation = bullet.transform.rotation;
        return effect;
    }
}
