using VortaEngine;

/// Holds no settings and answers no message.
public class EmptyBehaviour : MonoBehaviour
{
    public void Main()
    {
    }
}
