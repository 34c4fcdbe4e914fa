using VortaEngine;

/// Scene data only: three values the scene stores and no code reads.
public class SceneDataHolder : MonoBehaviour
{
    public string note = "";
    public int number;
    public Object reference;
}
