using VortaEngine;

/// A knob that follows the finger within `radius` of its rest position and reports the
/// direction and the share of the radius it is pushed.
public class VirtualJoystick : qirnUIControlBase
{
    /// The item that catches the touch.
    public qirnUIItem button;
    /// The knob; the own transform when not set.
    public Transform thumb;
    public Camera uiCamera;
    /// World units.
    public float radius = 10.0F;
    /// Knob position minus `home`.
    public Vector3 direction;
    /// |direction| / radius, 0 to 1.
    public float amount;
    /// Knob position minus the touch point when the finger came down.
    public Vector3 grabOffset;
    public bool dragging;
    /// The knob's rest position.
    public Vector3 home;

    bool wired;

    void Start()
    {
        if (button != null && !wired)
        {
            wired = true;
            button.OnDown += OnDown;
            button.OnRelease += OnRelease;
        }
        if (thumb == null)
        {
            thumb = transform;
            home = thumb.position;
        }
        if (uiCamera == null && qirnUIPointerManager.Instance != null)
            uiCamera = qirnUIPointerManager.Instance.GetUICameraForLayer(gameObject);
    }

    void OnDisable()
    {
        if (button != null && wired)
        {
            wired = false;
            button.OnDown -= OnDown;
            button.OnRelease -= OnRelease;
        }
        if (dragging && qirnUIPointerManager.Instance != null)
            qirnUIPointerManager.Instance.AfterInput -= OnInputUpdate;
        dragging = false;
    }

    // Where the knob goes for the finger: on its plane, kept within the radius.
    Vector3 KnobTarget()
    {
        if (button == null || uiCamera == null)
            return thumb.position;
        qirnUITouch touch = button.LastTouch;
        float z = thumb.position.z - uiCamera.transform.position.z;
        Vector3 world = uiCamera.ScreenToWorldPoint(new Vector3(touch.position.x, touch.position.y, z));
        world.z = thumb.position.z;
        world += grabOffset;
        Vector3 offset = world - home;
        if (offset.magnitude > radius)
            world = home + offset / offset.magnitude * radius;
        return world;
    }

    public void OnDown()
    {
        if (!dragging && qirnUIPointerManager.Instance != null)
            qirnUIPointerManager.Instance.AfterInput += OnInputUpdate;
        dragging = true;
        grabOffset = Vector3.zero;
        grabOffset = thumb.position - KnobTarget();
    }

    public void OnInputUpdate()
    {
        thumb.position = KnobTarget();
        direction = thumb.position - home;
        amount = direction.magnitude / radius;
    }

    public void OnRelease()
    {
        if (dragging)
        {
            if (qirnUIPointerManager.Instance != null)
                qirnUIPointerManager.Instance.AfterInput -= OnInputUpdate;
            thumb.position = home;
            direction = Vector3.zero;
            amount = 0;
        }
        dragging = false;
    }
}
