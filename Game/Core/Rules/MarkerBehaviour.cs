using VortaEngine;

// Marks an object for the scene's authors; it does nothing.
public class MarkerBehaviour : MonoBehaviour
{
}
