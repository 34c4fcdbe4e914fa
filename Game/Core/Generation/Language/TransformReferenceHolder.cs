using VortaEngine;

/// Holds one transform (a place or a parent) for whoever looks it up on its object; it does
/// nothing itself.
public class TransformReferenceHolder : MonoBehaviour
{
    public Transform reference;
}
