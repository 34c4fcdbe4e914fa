using VortaEngine;

/// A selectable entry of the operator menu: the highlight cursor frames it at its size.
public class MenuEntry : MonoBehaviour
{
    /// World units.
    public float width = 100;
    public float height = 20;
}
