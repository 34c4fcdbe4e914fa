using VortaEngine;

/// Holds one game object (a prefab or a scene object) for whoever looks it up on its object; it
/// does nothing itself.
public class GameObjectReferenceHolder : MonoBehaviour
{
    public GameObject reference;
}
