using VortaEngine;

/// Only hosts its game object: start and update do nothing.
public class EmptyBehaviour : MonoBehaviour
{
    void Start()
    {
    }

    void Update()
    {
    }
}
