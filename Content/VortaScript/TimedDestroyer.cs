using VortaEngine;

/// Destroys its own game object lifetime seconds after it starts.
public class TimedDestroyer : MonoBehaviour
{
    /// s
    public float lifetime = 5.0f;

    void Start()
    {
        Object.Destroy(gameObject, lifetime);
    }

    public void Main()
    {
    }
}
