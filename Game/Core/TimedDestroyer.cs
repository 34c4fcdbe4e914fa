using VortaEngine;

/// Destroys its own game object after a while.
public class TimedDestroyer : MonoBehaviour
{
    public void DestroyAfter(float seconds)
    {
        Destroy(gameObject, seconds);
    }
}
