using VortaEngine;

// The fish kinds of a scene: a kind's index is its place here, below 256.
public class FishCatalogue : MonoBehaviour
{
    public GameObject[] prefabs;
}
