using VortaEngine;

// Demo mover: while mouse button 0 is held, puts its object under the mouse, 12 units in front
// of the main camera.
public class qirnMouseDragger : MonoBehaviour
{
    const float kDepth = 12;

    void Update()
    {
        if (!Input.GetMouseButton(0) || Camera.main == null)
            return;
        Vector3 mouse = Input.mousePosition;
        transform.position = Camera.main.ScreenToWorldPoint(new Vector3(mouse.x, mouse.y, kDepth));
    }
}
