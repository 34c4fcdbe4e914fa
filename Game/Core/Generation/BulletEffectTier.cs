using VortaEngine;

/// One explosion look of a bullet: the effect shown for bullets whose multiplier is at most the
/// threshold, and the settings its particle parts take.
[System.Serializable]
public class BulletEffectTier
{
    /// Each part's start speed, world units per second.
    public float partValueA;
    /// Each part's start lifetime, seconds.
    public float partValueB;
    public GameObject effectPrefab;
    /// The largest bullet multiplier this tier serves.
    public int multiplierThreshold;
    /// Each part's start size, world units.
    public float partSize = 1.0F;
    /// Each part's local position is multiplied by it.
    public float positionScale = 1.0F;
    /// The radius of the effect root's sphere collider, world units.
    public float radius = 1.0F;
}
