using VortaEngine;

// Carried by a bullet prefab: the size of the volley the bullet belongs to. The spread launcher
// writes it at every shot and its kill-odds modifier reads it.
public class VolleyMarker : MonoBehaviour
{
    /// Bullets in the volley, 1 or more.
    public int count = 1;

    void Start()
    {
        if (count <= 0)
            Debug.LogErrorMessage(name + ": " + GameDesignData.SpreadShot.volleyCountText + count);
    }
}
