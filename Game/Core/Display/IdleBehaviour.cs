using VortaEngine;

/// Scene data only: a component that does nothing.
public class IdleBehaviour : MonoBehaviour
{
    void Start()
    {
    }

    void Update()
    {
    }
}
