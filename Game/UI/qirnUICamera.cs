using VortaEngine;

// Marks the camera on its game object as one through which the UI is touched: while enabled it
// stands in the pointer manager's camera registry, and rays through it hit only the layers of
// FilteredMask.
public class qirnUICamera : MonoBehaviour
{
    // Layers that input rays through this camera may hit.
    public int rayMask = -1;

    public void AssignRaycastLayerMask(int mask)
    {
        rayMask = mask;
    }

    // Computed on every request, so a change of the camera's culling mask counts at the next ray.
    public int FilteredMask
    {
        get
        {
            Camera host = HostCamera;
            return host == null ? 0 : rayMask & host.cullingMask;
        }
    }

    public Camera HostCamera { get { return camera as Camera; } }

    protected virtual void OnEnable()
    {
        if (HostCamera == null)
        {
            Debug.LogErrorMessage("The UI camera " + name + " has no camera on its game object: it stays off");
            enabled = false;
            return;
        }
        qirnUIPointerManager.RegisterUICamera(this);
    }

    protected virtual void OnDisable()
    {
        qirnUIPointerManager.UnregisterUICamera(this);
    }
}
