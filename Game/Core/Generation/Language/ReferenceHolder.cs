using VortaEngine;

/// Holds one reference for whoever looks it up on its object; it does nothing itself.
public class ReferenceHolder : MonoBehaviour
{
    public VortaEngine.Object reference;
}
