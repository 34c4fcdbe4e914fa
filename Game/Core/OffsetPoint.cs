using VortaEngine;

// A point fixed to an object (a fish's aim point): its offset turns and moves with the object.
public class OffsetPoint : MonoBehaviour
{
    /// The object's transform, cached in Awake.
    public Transform cachedTransform;
    /// The point in the object's rotated frame, world units (the object's scale does not apply).
    public Vector3 offset;

    void Awake()
    {
        cachedTransform = transform;
    }

    /// The point in world space: the object's position plus its rotation applied to the offset.
    public Vector3 WorldPoint()
    {
        Transform t = cachedTransform != null ? cachedTransform : transform;
        return t.position + t.rotation * offset;
    }
}
