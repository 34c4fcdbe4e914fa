using VortaEngine;

// Drags its object with the pointer: a press on the item grabs it, every frame after input the
// object follows the pointer keeping the grab offset, in its own plane, and the release lets go.
// The per-frame handler is on the pointer manager only while a drag is in progress.
public class qirnUIDragMover : qirnUIControlBase
{
    /// Object position minus pointer position, taken when the drag begins.
    public Vector3 grabOffset;
    public bool dragging;

    void OnEnable()
    {
        if (item == null)
            return;
        item.OnDown += BeginDrag;
        item.OnRelease += EndDrag;
    }

    // Leaves the pointer manager only if one exists: disabling never creates one.
    void OnDisable()
    {
        if (item != null)
        {
            item.OnDown -= BeginDrag;
            item.OnRelease -= EndDrag;
        }
        if (dragging)
        {
            qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
            if (manager != null)
                manager.AfterInput -= FollowPointer;
            dragging = false;
        }
    }

    // The object's world position for the item's last touch. Without a UI camera for the layer
    // (the manager logs it) the object stays where it is.
    public Vector3 PointerWorldPosition()
    {
        Vector3 own = transform.position;
        Camera uiCamera = qirnUIPointerManager.Instance.GetUICameraForLayer(gameObject);
        if (uiCamera == null)
            return own;
        Vector2 screen = item.lastTouch.position;
        Vector3 world = uiCamera.ScreenToWorldPoint(new Vector3(screen.x, screen.y, own.z - uiCamera.transform.position.z));
        world.z = own.z;
        return world + grabOffset;
    }

    public void BeginDrag()
    {
        if (!dragging)
            qirnUIPointerManager.Instance.AfterInput += FollowPointer;
        dragging = true;
        grabOffset = Vector3.zero;
        grabOffset = transform.position - PointerWorldPosition();
    }

    public void FollowPointer()
    {
        transform.position = PointerWorldPosition();
    }

    public void EndDrag()
    {
        if (dragging)
            qirnUIPointerManager.Instance.AfterInput -= FollowPointer;
        dragging = false;
    }
}
