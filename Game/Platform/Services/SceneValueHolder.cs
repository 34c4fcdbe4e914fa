using VortaEngine;

/// Carries one serialized integer for the scene; no behaviour of its own.
public class SceneValueHolder : MonoBehaviour
{
    public int value = 1;
}
