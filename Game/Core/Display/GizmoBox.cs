using VortaEngine;

/// Marks a place in the editor with a yellow box that starts at the object and extends along x.
public class GizmoBox : MonoBehaviour
{
    public Vector3 size = new Vector3(0.3F, 0.1F, 0);

    void OnDrawGizmos()
    {
        Gizmos.color = Color.yellow;
        Gizmos.DrawWireCube(transform.position + new Vector3(size.x * 0.5F, 0, 0), size);
    }
}
