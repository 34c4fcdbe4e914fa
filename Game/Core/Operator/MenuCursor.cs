using VortaEngine;

/// The operator menu's highlight cursor: a frame of one unit size scaled to the framed entry.
public class MenuCursor : MonoBehaviour
{
    /// The main frame, which the confirmation dialog hides while it is up.
    public Renderer frame;
    /// Not read by the cursor: the frame's tint, kept for the scene.
    public Color colour = Color.white;
    /// The frame's size at scale 1, world units.
    public float unitWidth = 1;
    public float unitHeight = 1;

    public void SetSize(float width, float height)
    {
        transform.localScale = new Vector3(width / unitWidth, height / unitHeight, 0);
    }
}
