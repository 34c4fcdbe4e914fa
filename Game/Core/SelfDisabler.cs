using VortaEngine;

/// Deactivates its own game object when it starts.
public class SelfDisabler : MonoBehaviour
{
    void Start()
    {
        gameObject.SetActive(false);
    }
}
