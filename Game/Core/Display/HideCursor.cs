using VortaEngine;

/// Hides the pointer's cursor when its scene starts.
public class HideCursor : MonoBehaviour
{
    void Start()
    {
        Screen.showCursor = false;
    }
}
