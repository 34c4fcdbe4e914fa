using VortaEngine;

// Demo mover: circles its object round the pivot's position about the world up axis, speed
// degrees a second.
public class qirnOrbiter : MonoBehaviour
{
    public Transform pivot;
    public float speed;

    void Update()
    {
        if (pivot != null)
            transform.RotateAroundPoint(pivot.position, new Vector3(0, 1, 0), speed * Time.deltaTime);
    }
}
