using VortaEngine;

// Puts its fish at a fixed depth once, then goes.
public class DepthOverride : MonoBehaviour
{
    /// World z.
    public float depth = -5;

    void Start()
    {
        if (GetComponent(typeof(Fish)) != null)
        {
            Transform own = transform;
            Vector3 p = own.position;
            own.position = new Vector3(p.x, p.y, depth);
        }
        Object.DestroyZeroDelay(this);
    }
}
