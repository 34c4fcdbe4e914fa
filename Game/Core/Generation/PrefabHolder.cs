using VortaEngine;

// Keeps one object referenced from the scene (so that the build keeps it), nothing more.
public class PrefabHolder : MonoBehaviour
{
    public Object prefab;
}
