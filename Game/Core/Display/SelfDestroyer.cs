using VortaEngine;

/// Removes itself (the component, not its game object) when asked.
public class SelfDestroyer : MonoBehaviour
{
    public void DestroySelf()
    {
        DestroyZeroDelay(this);
    }
}
